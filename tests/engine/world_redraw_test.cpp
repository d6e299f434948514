// The world is drawn only when what a camera sees changed: a still screen presents no frame, a
// camera that draws into a texture draws it again only when its view moved or changed, a page
// that covers the screen hides the world and the canvases under it, a frame in which only part
// of the screen changed draws that part again and shows what a whole frame would, and the lists
// a frame reads follow cameras and renderers as they are enabled, disabled and destroyed, and
// what went while the screen stands still leaves the GPU all the same.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/render/draw_timing.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"
#include "support/offscreen_gl.h"

namespace engine::render {
namespace {

using WorldRedrawTest = engine::testing::EngineTest;

// A renderer that draws nothing but counts what it was asked to draw, as a GL one would be;
// with `keepsFrames` it draws a changed part of the screen alone, as the GL one does.
class CountingRenderer final : public Renderer {
public:
    void BeginFrame(int, int, Color) override { ++screens; }
    bool BeginPartialFrame(int, int, Color, const ClipRect& area) override {
        if (!keepsFrames) return false;
        areas.push_back(area);
        return true;
    }
    void BeginTargetFrame(Texture&, Color) override { ++pictures; }
    void DrawWorld(const WorldFrame&) override { ++worlds; }
    void DrawUi(const DrawList& list) override { uiQuads = list.QuadCount(); }
    Image ReadPixels() override { throw std::logic_error("nothing to read"); }
    Image ReadTexture(const Texture&) override { throw std::logic_error("nothing to read"); }
    bool Draws() const override { return true; }

    bool keepsFrames = false;
    int screens = 0;
    int pictures = 0;
    int worlds = 0;
    size_t uiQuads = 0;
    std::vector<ClipRect> areas;  // of the partial frames, in order
};

MeshRenderer& Put(const char* name, glm::vec3 at, int layer = 0) {
    SceneObject& object = SceneObject::Create(name);
    object.SetLayer(layer);
    object.GetTransform().SetLocalPosition(at);
    return object.AddComponent<MeshRenderer>();
}

Camera& Eye(const char* name, int priority = 0) {
    SceneObject& object = SceneObject::Create(name);
    object.GetTransform().SetLocalPosition({0, 0, -5});
    Camera& camera = object.AddComponent<Camera>();
    camera.priority = priority;
    return camera;
}

TEST_F(WorldRedrawTest, AStillScreenDrawsNoFrameAndATexturePictureIsDrawnOnlyWhenItsViewChanges) {
    CountingRenderer renderer;
    const glm::ivec2 size{200, 200};
    Camera& screen = Eye("Screen");
    screen.cullingMask = 1u;
    MeshRenderer& box = Put("Box", {0, 0, 0});
    Camera& card = Eye("Card", -10);
    card.cullingMask = 1u << 9;
    card.targetWidth = card.targetHeight = 64;
    MeshRenderer& champ = Put("Champ", {0, 0, 0}, 9);

    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.pictures, 1);
    EXPECT_FALSE(FramePresenter::Present(renderer, size)) << "nothing moved";
    EXPECT_FALSE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.screens, 1);
    EXPECT_EQ(renderer.pictures, 1) << "the card's picture still stands";

    // What the screen camera sees moves or changes: the screen again, not the card.
    const auto drawsAfter = [&](auto change) {
        change();
        return FramePresenter::Present(renderer, size);
    };
    EXPECT_TRUE(drawsAfter([&] { box.GetTransform().SetLocalPosition({1, 0, 0}); }));
    EXPECT_TRUE(drawsAfter([&] { box.color = Color::Rgb(0xFF4D5E); }));
    EXPECT_TRUE(drawsAfter([&] { box.SetEnabled(false); }));
    EXPECT_TRUE(drawsAfter([&] { screen.GetTransform().SetLocalPosition({0, 1, -5}); }));
    EXPECT_TRUE(FramePresenter::Present(renderer, {100, 200})) << "another size";
    EXPECT_FALSE(FramePresenter::Present(renderer, {100, 200}));
    EXPECT_EQ(renderer.pictures, 1);

    // The card's champ moves: its picture is drawn again, but no canvas shows it, so the screen
    // has nothing new to show.
    const int screens = renderer.screens;
    champ.GetTransform().SetLocalPosition({0, 0.5f, 0});
    EXPECT_FALSE(FramePresenter::Present(renderer, {100, 200}));
    EXPECT_EQ(renderer.pictures, 2);
    EXPECT_EQ(renderer.screens, screens);

    // A camera switched off draws nothing, and draws at once when it is switched on again.
    card.SetEnabled(false);
    FramePresenter::Present(renderer, {100, 200});
    EXPECT_EQ(renderer.pictures, 2);
    card.SetEnabled(true);
    EXPECT_TRUE(FramePresenter::Present(renderer, {100, 200}));
    EXPECT_EQ(renderer.pictures, 3);

    // The screen's camera switched off: one frame without the world it drew, then none.
    screen.SetEnabled(false);
    EXPECT_TRUE(FramePresenter::Present(renderer, {100, 200}));
    EXPECT_FALSE(FramePresenter::Present(renderer, {100, 200}));
}

/// A root canvas drawn at `order`, filling the screen, with a graphic of `type` in its lower
/// left corner or, with `whole`, over all of it.
ui::Graphic& CanvasWith(const char* name, int order, const TypeInfo& type, bool whole) {
    SceneObject& canvas = SceneObject::Create(name, TypeOf<ui::RectTransform>(), nullptr);
    canvas.AddComponent<ui::Canvas>().SetSortingOrder(order);
    SceneObject& child =
        SceneObject::Create("Graphic", TypeOf<ui::RectTransform>(), &canvas.GetTransform());
    auto& rect = static_cast<ui::RectTransform&>(child.GetTransform());
    rect.SetAnchors({0, 0}, whole ? glm::vec2{1, 1} : glm::vec2{0, 0});
    rect.SetSizeDelta(whole ? glm::vec2{0, 0} : glm::vec2{50, 50});
    return static_cast<ui::Graphic&>(child.AddComponent(type));
}

TEST_F(WorldRedrawTest, APageThatCoversTheScreenHidesTheWorldAndTheCanvasesUnderIt) {
    CountingRenderer renderer;
    const glm::ivec2 size{200, 200};
    Eye("Screen");
    MeshRenderer& box = Put("Box", {0, 0, 0});
    CanvasWith("Home", 0, TypeOf<ui::Image>(), false);
    auto& page = static_cast<ui::Gradient&>(CanvasWith("Page", 1, TypeOf<ui::Gradient>(), true));
    CanvasWith("Bar", 2, TypeOf<ui::Image>(), false);

    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_TRUE(ui::CanvasSystem::CoversScreen());
    EXPECT_EQ(renderer.worlds, 0) << "the page hides the world";
    EXPECT_EQ(renderer.uiQuads, 2u) << "the page and the bar over it, not the home under it";
    box.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_FALSE(FramePresenter::Present(renderer, size))
        << "what moves under the page is not seen";

    // See-through, the page lets all of it show again.
    page.SetTop(Color::Rgb(0x3FA9F5, 0.5f));
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_FALSE(ui::CanvasSystem::CoversScreen());
    EXPECT_EQ(renderer.worlds, 1);
    EXPECT_EQ(renderer.uiQuads, 3u);
    page.SetTop(Color::Rgb(0x3FA9F5));
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    page.GetSceneObject().SetActive(false);
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.worlds, 2) << "with the page gone the world shows where it moved";
    EXPECT_EQ(renderer.uiQuads, 2u);
}

TEST_F(WorldRedrawTest, ACameraThatDrawsOnlyWhileShownWaitsForACanvasToShowItsPicture) {
    CountingRenderer renderer;
    const glm::ivec2 size{200, 200};
    Camera& card = Eye("Card", -10);
    card.cullingMask = 1u << 9;
    card.targetWidth = card.targetHeight = 64;
    card.drawsOnlyWhileShown = true;
    MeshRenderer& champ = Put("Champ", {0, 0, 0}, 9);
    // The card's picture in a masked list's row, first scrolled below the list's view.
    SceneObject& canvas = SceneObject::Create("List", TypeOf<ui::RectTransform>(), nullptr);
    canvas.AddComponent<ui::Canvas>();
    SceneObject& view =
        SceneObject::Create("View", TypeOf<ui::RectTransform>(), &canvas.GetTransform());
    auto& viewRect = static_cast<ui::RectTransform&>(view.GetTransform());
    viewRect.SetAnchors({0, 0}, {0, 0});
    viewRect.SetSizeDelta({100, 100});
    viewRect.SetAnchoredPosition({50, 50});
    view.AddComponent<ui::Mask>();
    SceneObject& row =
        SceneObject::Create("Row", TypeOf<ui::RectTransform>(), &view.GetTransform());
    auto& rowRect = static_cast<ui::RectTransform&>(row.GetTransform());
    rowRect.SetSizeDelta({64, 64});
    rowRect.SetAnchoredPosition({0, -400});
    auto& picture = row.AddComponent<ui::RawImage>();
    picture.SetCamera(&card);

    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.pictures, 0) << "scrolled away, the picture is not drawn";
    champ.GetTransform().SetLocalPosition({0, 0.5f, 0});
    EXPECT_FALSE(FramePresenter::Present(renderer, size)) << "nor when what it sees moves";

    // Scrolled into view: drawn in the frame that shows it, then only when its view changes.
    rowRect.SetAnchoredPosition({0, 0});
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.pictures, 1);
    EXPECT_FALSE(FramePresenter::Present(renderer, size));
    champ.GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.pictures, 2);

    // Under a page that covers the screen, or hidden, it is not drawn either.
    auto& page = static_cast<ui::Gradient&>(CanvasWith("Page", 1, TypeOf<ui::Gradient>(), true));
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    champ.GetTransform().SetLocalPosition({0, 1.5f, 0});
    EXPECT_FALSE(FramePresenter::Present(renderer, size));
    page.GetSceneObject().SetActive(false);
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.pictures, 3) << "shown again, with what moved meanwhile";
    picture.SetEnabled(false);
    champ.GetTransform().SetLocalPosition({0, 2, 0});
    FramePresenter::Present(renderer, size);
    EXPECT_EQ(renderer.pictures, 3);

    // Without the flag the camera draws whether it is shown or not; the screen, which does not
    // show it, stays as it was.
    card.drawsOnlyWhileShown = false;
    EXPECT_FALSE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.pictures, 4);
}

/// An image of `size` canvas units with its lower left corner at `at`, on a root canvas of the
/// screen's size (one unit a pixel).
template <class T = ui::Image>
T& Picture(SceneObject& canvas, const char* name, glm::vec2 at, glm::vec2 size) {
    SceneObject& child =
        SceneObject::Create(name, TypeOf<ui::RectTransform>(), &canvas.GetTransform());
    auto& rect = static_cast<ui::RectTransform&>(child.GetTransform());
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(size);
    return child.AddComponent<T>();
}

SceneObject& RootCanvas(const char* name, int order = 0) {
    SceneObject& canvas = SceneObject::Create(name, TypeOf<ui::RectTransform>(), nullptr);
    canvas.AddComponent<ui::Canvas>().SetSortingOrder(order);
    return canvas;
}

// Whether `outer` holds `inner` whole.
bool Holds(const ClipRect& outer, const ClipRect& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
           outer.y1 >= inner.y1;
}

bool Meets(const ClipRect& a, const ClipRect& b) { return !a.Intersect(b).Empty(); }

TEST_F(WorldRedrawTest, AFrameDrawsAgainOnlyTheRectangleAroundWhatChanged) {
    CountingRenderer renderer;
    renderer.keepsFrames = true;
    const glm::ivec2 size{200, 200};
    SceneObject& home = RootCanvas("Home");
    // Pixels are y down: the badge lies at 10..50 across and 150..190 down, the coin at 150..190
    // across and 10..50 down.
    ui::Image& badge = Picture(home, "Badge", {10, 10}, {40, 40});
    ui::Image& coin = Picture(home, "Coin", {150, 150}, {40, 40});
    const ClipRect badgePixels{10, 150, 50, 190}, coinPixels{150, 10, 190, 50};
    SceneObject& pageCanvas = RootCanvas("Page", 1);

    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.screens, 1) << "the first frame is drawn whole";

    struct Case {
        const char* what;
        std::function<void()> change;
        ClipRect drawn;  // what the frame must draw again
        ClipRect left;   // what it need not
    };
    const Case cases[] = {
        {"a colour", [&] { badge.SetColor(Color::Rgb(0xFF4D5E)); }, badgePixels, coinPixels},
        {"a move, both where it was and where it is now",
         [&] { coin.GetRectTransform().SetAnchoredPosition({150, 100}); },
         {150, 10, 190, 100},
         badgePixels},
        {"a picture hidden",
         [&] { badge.GetSceneObject().SetActive(false); },
         badgePixels,
         {150, 10, 190, 100}},
        {"a picture shown",
         [&] { badge.GetSceneObject().SetActive(true); },
         badgePixels,
         {150, 10, 190, 100}},
    };
    for (const Case& c : cases) {
        const size_t areas = renderer.areas.size();
        c.change();
        EXPECT_TRUE(FramePresenter::Present(renderer, size)) << c.what;
        ASSERT_EQ(renderer.areas.size(), areas + 1) << c.what;
        const ClipRect& area = renderer.areas.back();
        EXPECT_TRUE(Holds(area, c.drawn)) << c.what;
        EXPECT_FALSE(Meets(area, c.left)) << c.what;
    }
    EXPECT_EQ(renderer.screens, 1);

    // Marked for drawing, but drawing the same quads: nothing to show.
    badge.SetMaterialDirty();
    EXPECT_FALSE(FramePresenter::Present(renderer, size));

    // Under a page that covers the screen, a change is not seen; the page going is.
    Picture<ui::Gradient>(pageCanvas, "Fill", {0, 0}, {200, 200});
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.screens, 2) << "a page that comes to cover the screen draws it whole";
    badge.SetColor(Color::Rgb(0x4CD964));
    EXPECT_FALSE(FramePresenter::Present(renderer, size));
    pageCanvas.SetActive(false);
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.screens, 3);
}

TEST_F(WorldRedrawTest, ACameraPictureThatChangesDrawsAgainOnlyWhereItIsShown) {
    CountingRenderer renderer;
    renderer.keepsFrames = true;
    const glm::ivec2 size{200, 200};
    Camera& card = Eye("Card");
    card.targetWidth = card.targetHeight = 64;
    MeshRenderer& champ = Put("Champ", {0, 0, 0});
    SceneObject& home = RootCanvas("Home");
    Picture<ui::RawImage>(home, "Champ", {20, 20}, {80, 80}).SetCamera(&card);
    Picture(home, "Badge", {150, 150}, {40, 40});

    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_FALSE(FramePresenter::Present(renderer, size));
    champ.GetTransform().SetLocalPosition({0, 0.5f, 0});
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_EQ(renderer.pictures, 2);
    ASSERT_EQ(renderer.areas.size(), 1u);
    EXPECT_TRUE(Holds(renderer.areas[0], {20, 100, 100, 180}));
    EXPECT_FALSE(Meets(renderer.areas[0], {150, 10, 190, 50}));
    EXPECT_EQ(renderer.screens, 1);
}

TEST_F(WorldRedrawTest, WhatMovesInTheWorldDrawsAgainOnlyWhereItWasAndIs) {
    CountingRenderer renderer;
    renderer.keepsFrames = true;
    const glm::ivec2 size{200, 200};
    Camera& screen = Eye("Screen");
    // Seen from five units away, the left box spans about pixels 14 to 57 across, the right
    // one 143 to 186.
    Put("Left", {-1.5f, 0, 0});
    MeshRenderer& right = Put("Right", {1.5f, 0, 0});
    SceneObject::Create("Sun").AddComponent<DirectionalLight>();
    EXPECT_TRUE(FramePresenter::Present(renderer, size));
    EXPECT_FALSE(FramePresenter::Present(renderer, size));

    const ClipRect leftBox{0, 0, 60, 200};
    const auto partial = [&](const char* what, auto change) {
        const size_t areas = renderer.areas.size();
        change();
        EXPECT_TRUE(FramePresenter::Present(renderer, size)) << what;
        if (renderer.areas.size() != areas + 1) return false;
        EXPECT_FALSE(Meets(renderer.areas.back(), leftBox)) << what;
        return true;
    };
    EXPECT_TRUE(partial("a move", [&] { right.GetTransform().SetLocalPosition({1.5f, 0.3f, 0}); }));
    // The box spans about pixels 88 to 112 down before the move and 75 to 99 after it.
    EXPECT_TRUE(Holds(renderer.areas.back(), {145, 78, 185, 110}))
        << "where the box was and where it is";
    EXPECT_TRUE(partial("a colour", [&] { right.color = Color::Rgb(0xFF4D5E); }));
    EXPECT_TRUE(partial("a box hidden", [&] { right.SetEnabled(false); }));
    EXPECT_TRUE(partial("a box shown", [&] { right.SetEnabled(true); }));
    const int screens = renderer.screens;
    EXPECT_FALSE(partial("the camera moving", [&] {
        screen.GetTransform().SetLocalPosition({0, 0.1f, -5});
    })) << "everything moves on the screen";
    EXPECT_EQ(renderer.screens, screens + 1);
    EXPECT_FALSE(FramePresenter::Present(renderer, size));
}

TEST_F(WorldRedrawTest, APartialFrameShowsWhatAWholeFrameWouldShow) {
    auto& gl = testsupport::OffscreenGl::At(160, 120);
    const glm::ivec2 size{160, 120};
    Camera& screen = Eye("Screen");
    screen.cullingMask = 1u;
    Put("Rock", {-2, -1, 1});
    MeshRenderer& ball = Put("Ball", {2, 1, 0});
    ball.mesh = "Sphere";
    SceneObject::Create("Sun").AddComponent<DirectionalLight>();
    Camera& card = Eye("Card");
    card.cullingMask = 1u << 9;
    card.targetWidth = card.targetHeight = 32;
    MeshRenderer& champ = Put("Champ", {0, 0, 0}, 9);
    SceneObject& home = RootCanvas("Home");
    ui::Image& badge = Picture(home, "Badge", {8, 8}, {30, 20});
    ui::Image& coin = Picture(home, "Coin", {120, 80}, {24, 24});
    Picture<ui::RawImage>(home, "Champ", {60, 30}, {40, 40}).SetCamera(&card);
    // Over the changes and half see-through, so that what lies under them is drawn again too.
    Picture(home, "Veil", {0, 0}, {160, 60}).SetColor(Color::Rgb(0xFFF8EC, 0.5f));

    // The window's buffer as it shows the frame, against a picture of the same scene drawn whole.
    const auto differing = [&](Renderer& renderer) {
        gl.window->Present();
        const Image shown = renderer.ReadPixels();
        const Image whole = FramePresenter::Capture(renderer, size);
        int count = 0;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const Color a = shown.Pixel(x, y), b = whole.Pixel(x, y);
                count += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
            }
        }
        return count;
    };
    const auto keeping = MakeGlRenderer(false, /*windowKeepsPictures=*/true);
    const std::pair<const char*, Renderer*> renderers[] = {
        {"drawing into buffers of its own", gl.renderer.get()},
        {"drawing into the window's buffer", keeping.get()},
    };
    float step = 0;
    for (const auto& [what, renderer] : renderers) {
        ASSERT_TRUE(FramePresenter::Present(*renderer, size)) << what;
        EXPECT_EQ(differing(*renderer), 0) << what << ", whole";
        // The picture drew into the screen's buffers: the next frame is whole, and kept again.
        ASSERT_TRUE(FramePresenter::Present(*renderer, size)) << what;
        gl.window->Present();
        step += 1;
        const double area = FramePresenter::PresentedArea();
        badge.SetColor(Color::Lerp(Color::Rgb(0xFF4D5E), Color::Rgb(0x4CD964), step / 2));
        coin.GetRectTransform().SetAnchoredPosition({120 + 3 * step, 80 + 2 * step});
        champ.GetTransform().SetLocalPosition({0.2f * step, 0.1f * step, 0});
        ball.GetTransform().SetLocalPosition({2 - 0.3f * step, 1, 0});
        ASSERT_TRUE(FramePresenter::Present(*renderer, size)) << what;
        EXPECT_LT(FramePresenter::PresentedArea() - area, 0.9) << what << ": drawn in part";
        EXPECT_EQ(differing(*renderer), 0) << what << ", in part";
    }
}

TEST_F(WorldRedrawTest, WhatAClosedPopupShowedLeavesTheGpuWhileTheScreenUnderItStandsStill) {
    auto& gl = testsupport::OffscreenGl::At(160, 120);
    const glm::ivec2 size{160, 120};
    Picture(RootCanvas("Home"), "Badge", {8, 8}, {30, 20});
    // A popup showing a picture and a champ drawn live into a temporary target.
    SceneObject& popup = RootCanvas("Popup", 1);
    auto picture = std::make_shared<Texture>(Image(64, 64, Color::Rgb(0xFFC933)));
    Picture<ui::RawImage>(popup, "Picture", {10, 10}, {40, 40}).SetTexture(picture);
    Camera& coach = Eye("Coach");
    coach.cullingMask = 1u << 9;
    Put("Champ", {0, 0, 0}, 9);
    std::shared_ptr<Texture> target = Texture::GetTemporary(32, 32);
    coach.SetTargetTexture(target);
    Picture<ui::RawImage>(popup, "Coach", {60, 10}, {40, 40}).SetTexture(target);
    ASSERT_TRUE(FramePresenter::Present(*gl.renderer, size));
    const GLuint names[] = {picture->gpuName, target->gpuName};
    for (const GLuint name : names) ASSERT_TRUE(glIsTexture(name)) << name;

    // The popup closes, and the frame that shows the screen without it is drawn; only then do
    // its owners let its pictures go, the target once idle in the pool.
    Object::Destroy(&popup);
    coach.GetSceneObject().SetActive(false);
    RunFrames();
    ASSERT_TRUE(FramePresenter::Present(*gl.renderer, size));
    picture.reset();
    coach.SetTargetTexture(nullptr);
    Texture::ReleaseTemporary(target);
    target.reset();
    Texture::LetIdleTemporariesGo(std::chrono::steady_clock::now() + std::chrono::hours(1));
    EXPECT_FALSE(FramePresenter::Present(*gl.renderer, size)) << "nothing on the screen changed";
    for (const GLuint name : names) EXPECT_FALSE(glIsTexture(name)) << name;
}

TEST_F(WorldRedrawTest, FramesTimedStageByStageDrawWhatUntimedFramesDraw) {
    auto& gl = testsupport::OffscreenGl::At(160, 120);
    const glm::ivec2 size{160, 120};
    Eye("Screen").cullingMask = 1u;
    Put("Rock", {-2, -1, 1}).blobShadow = true;
    Put("Ball", {2, 1, 0}).mesh = "Sphere";
    SceneObject::Create("Sun").AddComponent<DirectionalLight>();
    Picture(RootCanvas("Home"), "Badge", {8, 8}, {30, 20});
    using Stage = DrawTiming::Stage;
    const auto totals = [] {
        std::vector<double> all;
        for (int i = 0; i < int(Stage::Count); ++i) all.push_back(DrawTiming::Total(Stage(i)));
        return all;
    };

    DrawTiming::SetOn(true);
    ASSERT_TRUE(FramePresenter::Present(*gl.renderer, size));
    DrawTiming::SetOn(false);
    const std::vector<double> timed = totals();
    for (const Stage stage : {Stage::Gather, Stage::Clear, Stage::Opaque, Stage::Sky,
                              Stage::Shadows, Stage::Ui, Stage::Show})
        EXPECT_GT(DrawTiming::Total(stage), 0) << DrawTiming::Name(stage);
    const Image shown = gl.renderer->ReadPixels();
    EXPECT_EQ(totals(), timed) << "nothing is timed while timing is off";
    const Image untimed = FramePresenter::Capture(*gl.renderer, size);
    int differing = 0;
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const Color a = shown.Pixel(x, y), b = untimed.Pixel(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(WorldRedrawTest, ASteadyFrameAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    CountingRenderer renderer;
    Eye("Screen");
    Camera& card = Eye("Card", -10);
    card.targetWidth = card.targetHeight = 64;
    for (int i = 0; i < 50; ++i) {
        MeshRenderer& box = Put("Box", {float(i % 7), float(i / 7), 3});
        box.mesh = i % 3 == 0 ? "Sphere" : "Box";
        box.blobShadow = true;
    }
    SceneObject::Create("Sun").AddComponent<DirectionalLight>();
    // The first frames give the lists their room; then a frame in which the boxes move (so that
    // everything is gathered and drawn again) allocates nothing.
    std::vector<MeshRenderer*> boxes;
    MeshRenderer::Live().ForEach([&](MeshRenderer& box) { boxes.push_back(&box); });
    const auto moveAll = [&](float by) {
        for (MeshRenderer* box : boxes) box->GetTransform().SetLocalPosition({by, 0, 3});
    };
    for (int i = 0; i < 3; ++i) {
        moveAll(float(i));
        FramePresenter::Present(renderer, {200, 200});
    }
    moveAll(5);
    const int pictures = renderer.pictures;
    engine::testing::AllocationCounter counter;
    EXPECT_TRUE(FramePresenter::Present(renderer, {200, 200}));
    EXPECT_FALSE(FramePresenter::Present(renderer, {200, 200}));
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(renderer.pictures, pictures + 1);
}

TEST_F(WorldRedrawTest, CamerasAndRenderersJoinAndLeaveTheListsAsTheyAreEnabledAndDestroyed) {
    Camera& a = Eye("A", 5);
    Camera& b = Eye("B", -1);
    Camera& c = Eye("C", 5);
    using List = std::vector<Camera*>;
    EXPECT_EQ(Camera::ByPriority(), (List{&b, &a, &c}));
    a.SetEnabled(false);
    EXPECT_EQ(Camera::ByPriority(), (List{&b, &c}));
    a.SetEnabled(true);
    EXPECT_EQ(Camera::ByPriority(), (List{&b, &c, &a})) << "ties in the order they went live";
    Object::DestroyImmediate(&c.GetSceneObject());
    EXPECT_EQ(Camera::ByPriority(), (List{&b, &a})) << "a destroyed camera leaves the list";
    EXPECT_EQ(Camera::Live().Count(), 2u);

    EXPECT_EQ(Camera::Main(), nullptr);
    a.GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &a);
    b.GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &b) << "the first live one";
    Object::DestroyImmediate(&b);
    EXPECT_EQ(Camera::Main(), &a);
    a.GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_FALSE(Camera::AnyActive());

    // A destroyed renderer is never gathered again.
    a.GetSceneObject().SetActive(true);
    MeshRenderer& kept = Put("Kept", {0, 0, 0});
    MeshRenderer& gone = Put("Gone", {0, 0, 0});
    gone.mesh = "Sphere";
    WorldFrame frame;
    a.BuildFrame(frame, 1);
    EXPECT_EQ(frame.opaque.size(), 2u);
    Object::DestroyImmediate(&gone.GetSceneObject());
    kept.GetSceneObject().SetActive(false);
    a.BuildFrame(frame, 1);
    EXPECT_TRUE(frame.opaque.empty());
    EXPECT_TRUE(MeshRenderer::Live().Empty());
}

}  // namespace
}  // namespace engine::render
