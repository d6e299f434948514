// What the canvas leaves out of a frame so that a software renderer shades fewer pixels, without
// changing one: the parts of quads outside their clip rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/quad_crop.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "support/engine_test.h"
#include "support/offscreen_gl.h"

namespace engine {
namespace {

using render::ClipRect;
using render::Color;
using render::DrawList;
using render::Image;
using render::UiVertex;

// The quads' bounds, one per quad.
std::vector<ClipRect> Bounds(const DrawList& list) {
    std::vector<ClipRect> bounds;
    for (size_t quad = 0; quad < list.QuadCount(); ++quad) {
        // Starts inside out, so the first vertex replaces all four sides. Each quad owns four
        // consecutive vertices, and quad 2, for instance, reads vertices 8 to 11.
        ClipRect box{1e9f, 1e9f, -1e9f, -1e9f};
        for (size_t i = quad * 4; i < quad * 4 + 4; ++i) {
            const UiVertex& v = list.Vertices()[i];
            box = {std::min(box.x0, v.x), std::min(box.y0, v.y), std::max(box.x1, v.x),
                   std::max(box.y1, v.y)};
        }
        bounds.push_back(box);
    }
    return bounds;
}

// Both lists of a case go through the same renderer, size and background, so a differing pixel can
// only come from the quads. The size has to match the one the offscreen context is made with.
Image Drawn(render::Renderer& renderer, const DrawList& list) {
    renderer.BeginFrame(64, 48, Color::Rgb(0x203040));
    renderer.DrawUi(list);
    return renderer.ReadPixels();
}

TEST(DrawList, CroppingToClipsChangesNoPixel) {
    auto& gl = testsupport::OffscreenGl::At(64, 48);
    render::TextureAtlas atlas(256);
    // A picture whose every texel differs, so that a shifted picture shows.
    Image checks(8, 8);
    // Red rises with x and green with y, which makes each texel unique, and blue alternates so
    // that neighbours contrast sharply.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            checks.SetPixel(x, y, {float(x) / 7, float(y) / 7, float((x + y) % 2), 1});
    }
    const render::AtlasRegion picture = atlas.Add(checks);
    // A clip is given by its corners, left, top, right and bottom, whereas AddRect below takes a
    // position and a size.
    const ClipRect clip{10, 6, 50, 40};
    // Inside means cut to the clip, Nothing means the quad stays in the list but covers no area,
    // and Whole means its corners are not touched.
    enum class Kept { Inside, Nothing, Whole };
    struct Case {
        const char* what;
        Kept kept;
        // The lambdas capture nothing, so they convert to plain function pointers and must be
        // handed all they use. This lets one case fill two lists alike.
        void (*add)(DrawList&, const render::AtlasRegion&, const ClipRect&);
    };
    const Case cases[] = {
        {"a picture out of the clip's top left", Kept::Inside,
         [](DrawList& list, const render::AtlasRegion& region, const ClipRect& clip) {
             // Spans -6 to 31 across and -10 to 19 down. Cutting the left side at 10 removes 16 of
             // 37 units, so the texture coordinate there has to move by the same share or the
             // picture shifts.
             list.AddRect({-6, -10, 37, 29}, region, {1, 1, 1, 1}, clip);
         }},
        {"a tinted picture out of the clip's bottom right", Kept::Inside,
         [](DrawList& list, const render::AtlasRegion& region, const ClipRect& clip) {
             // Fractional edges, 31.5 to 61.5 and 20.25 to 47.25, test sampling between whole
             // pixels, and the alpha of 0.8 lets the background show through.
             list.AddRect({31.5f, 20.25f, 30, 27}, region, {0.5f, 1, 0.75f, 0.8f}, clip);
         }},
        {"a picture turned upside down", Kept::Inside,
         [](DrawList& list, const render::AtlasRegion& region, const ClipRect& clip) {
             // The corners form an upright box, 4 to 40 by 2 to 44, but begin at its bottom right.
             // Cropping must therefore follow the texture's direction and not assume that it runs
             // right and down.
             const glm::vec2 corners[4] = {{40, 44}, {4, 44}, {4, 2}, {40, 2}};
             list.AddQuad(corners, region, {region.u0, region.v0}, {region.u1, region.v1},
                          {1, 1, 1, 1}, clip);
         }},
        {"a picture wholly outside", Kept::Nothing,
         [](DrawList& list, const render::AtlasRegion& region, const ClipRect& clip) {
             // Vertically it overlaps the clip, but it starts at x 52, past the right edge at 50,
             // so one axis alone must be enough to empty it.
             list.AddRect({52, 0, 10, 10}, region, {1, 1, 1, 1}, clip);
         }},
        {"a gradient, whose corners differ", Kept::Whole,
         [](DrawList& list, const render::AtlasRegion&, const ClipRect& clip) {
             // Static, because the list is drawn after this function has returned, and a local
             // atlas would be gone by then.
             static render::TextureAtlas white(64);
             const Color colours[4] = {Color::Rgb(0xFF0000), Color::Rgb(0x00FF00),
                                       Color::Rgb(0x0000FF), Color::Rgb(0xFFFFFF)};
             // Cutting this quad would need new colours blended for the moved corners, so it is
             // expected to stay as it is although it passes the clip on each side.
             list.AddGradient({0, 0, 64, 48}, white.White(), colours, clip);
         }},
        {"a turned quad", Kept::Whole,
         [](DrawList& list, const render::AtlasRegion& region, const ClipRect& clip) {
             // The sides are slanted, so cutting along the clip would leave a shape with more than
             // four corners. Its bounds, -2 to 62 by -4 to 52, must come through unchanged.
             const glm::vec2 corners[4] = {{30, -4}, {62, 20}, {30, 52}, {-2, 20}};
             list.AddQuad(corners, region, {region.u0, region.v0}, {region.u1, region.v1},
                          {1, 1, 1, 1}, clip);
         }},
    };
    for (const Case& c : cases) {
        DrawList whole, cropped;
        c.add(whole, picture, clip);
        c.add(cropped, picture, clip);
        // Only this list is cropped; the other one stays as the reference for both the bounds and
        // the pixels.
        render::CropToClips(cropped, 0);
        const ClipRect before = Bounds(whole)[0], after = Bounds(cropped)[0];
        switch (c.kept) {
            case Kept::Inside:
                // These checks show only that nothing sticks out. That no visible part was cut
                // away as well is for the pixel comparison below.
                EXPECT_GE(after.x0, clip.x0) << c.what;
                EXPECT_GE(after.y0, clip.y0) << c.what;
                EXPECT_LE(after.x1, clip.x1) << c.what;
                EXPECT_LE(after.y1, clip.y1) << c.what;
                break;
            case Kept::Nothing:
                EXPECT_TRUE(after.Empty()) << c.what;
                break;
            case Kept::Whole:
                EXPECT_EQ(after.x0, before.x0) << c.what;
                EXPECT_EQ(after.y0, before.y0) << c.what;
                EXPECT_EQ(after.x1, before.x1) << c.what;
                EXPECT_EQ(after.y1, before.y1) << c.what;
                break;
        }
        const Image expected = Drawn(*gl.renderer, whole);
        const Image shown = Drawn(*gl.renderer, cropped);
        // Counted over the whole image and compared exactly in all four channels, so a failing
        // case reports one number instead of up to 3072 messages.
        int differing = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Color a = expected.Pixel(x, y), b = shown.Pixel(x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << c.what;
    }
}

using CanvasOverdrawTest = testing::EngineTest;

// A canvas of the screen's size with a 300-unit viewport that masks what it holds.
struct MaskedCanvas {
    // Declared before the viewport, whose initializer uses it as the parent; members are built in
    // this order.
    SceneObject& canvas = SceneObject::Create("Canvas", TypeOf<ui::RectTransform>(), nullptr);
    SceneObject& viewport =
        SceneObject::Create("Viewport", TypeOf<ui::RectTransform>(), &canvas.GetTransform());
    render::NullRenderer renderer;

    MaskedCanvas() {
        ui::Screen::SetSize({540, 960});
        canvas.AddComponent<ui::Canvas>();
        Rect(viewport).SetSizeDelta({300, 300});
        viewport.AddComponent<ui::Mask>();
    }
    // Runs when the test body ends, before the fixture tears the engine down.
    ~MaskedCanvas() { Object::DestroyImmediate(&canvas); }

    static ui::RectTransform& Rect(SceneObject& object) {
        // The cast holds because these objects are created with RectTransform as their transform
        // type.
        return static_cast<ui::RectTransform&>(object.GetTransform());
    }
    // The image becomes a child of the viewport, so the mask applies to it. Positive y moves it
    // up, while the drawn quads count y downwards.
    ui::Image& Add(const std::string& name, glm::vec2 size, glm::vec2 position) {
        SceneObject& object =
            SceneObject::Create(name, TypeOf<ui::RectTransform>(), &viewport.GetTransform());
        Rect(object).SetSizeDelta(size);
        Rect(object).SetAnchoredPosition(position);
        return object.AddComponent<ui::Image>();
    }
    DrawList Draw() {
        render::FramePresenter::Present(renderer, {540, 960});
        DrawList list;
        ui::CanvasSystem::Draw(list);
        return list;
    }
};

TEST_F(CanvasOverdrawTest, ARowHalfOutOfItsMaskIsDrawnOnlyWhereItShows) {
    MaskedCanvas page;
    // The viewport spans screen pixels 120 to 420 across and 330 to 630 down; the row, 310 to
    // 410 down, reaches 20 pixels above it.
    page.Add("Row", {200, 100}, {0, 120});
    const DrawList list = page.Draw();
    // The viewport has a mask but no image, so the row gives the only quad. Asserted because the
    // next line reads the first quad's bounds.
    ASSERT_EQ(list.QuadCount(), 1u);
    const ClipRect drawn = Bounds(list)[0];
    EXPECT_FLOAT_EQ(drawn.y0, 330) << "cut at the viewport's top edge";
    EXPECT_FLOAT_EQ(drawn.y1, 410);
    // The row is 200 wide around the screen's middle at 270, so 170 to 370 lies within the mask
    // and its sides stay uncut.
    EXPECT_FLOAT_EQ(drawn.x0, 170);
    EXPECT_FLOAT_EQ(drawn.x1, 370);
}

}  // namespace
}  // namespace engine
