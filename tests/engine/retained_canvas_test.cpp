// The canvas keeps what it laid out and drew until something changes: these tests count the
// layout and drawing work that frames do, and the allocations of steady frames.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_atlas.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/first_drawing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "engine/ui/widgets/scroll_view.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine::ui {

/// A white rectangle that counts how often the canvas asks it to draw and to size itself.
class CountingGraphic : public Graphic {
public:
    void Populate(const UiDrawContext& context) override {
        ++populated;
        AddLocalQuad(context, GetRectTransform().GetRect(), render::TextureAtlas::Shared().White(),
                     {0, 0}, {1, 1}, GetColor());
    }
    void CalculateLayout(int axis) override { ++laidOut; }
    float PreferredSize(int axis) const override { return preferred; }
    void SetPreferred(float value) { AssignSized(preferred, value); }

    int populated = 0;
    int laidOut = 0;
    float preferred = 100;

private:
    REFLECT(CountingGraphic);
};

REGISTER_TYPE(CountingGraphic, Graphic) { type.FullName("Tests.CountingGraphic"); }

namespace {

using RetainedCanvasTest = engine::testing::EngineTest;

constexpr glm::vec2 kScreen{540, 960};

RectTransform& Rect(SceneObject& object) {
    return static_cast<RectTransform&>(object.GetTransform());
}

SceneObject& Canvas(std::string name, int order = 0) {
    SceneObject& root = SceneObject::Create(std::move(name), TypeOf<RectTransform>(), nullptr);
    root.AddComponent<ui::Canvas>().SetSortingOrder(order);
    return root;
}

/// A child of `parent` of `size` showing every letter and digit, wrapped, at `fontSize`: a
/// screen's worth of glyphs for the atlas.
Text& Alphabet(SceneObject& parent, std::string name, glm::vec2 size, float fontSize) {
    SceneObject& object =
        SceneObject::Create(std::move(name), TypeOf<RectTransform>(), &parent.GetTransform());
    Rect(object).SetSizeDelta(size);
    Text& text = object.AddComponent<Text>();
    text.SetWrap(true);
    text.SetFontSize(fontSize);
    text.SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    return text;
}

/// A canvas "Page" holding a label that stays shown while screens come and go over it.
SceneObject& PageWithAKeptLabel() {
    SceneObject& page = Canvas("Page");
    SceneObject& kept = SceneObject::Create("Kept", TypeOf<RectTransform>(), &page.GetTransform());
    Rect(kept).SetSizeDelta({400, 100});
    kept.AddComponent<Text>().SetText("Kept");
    return page;
}

/// What the canvases draw now.
render::DrawList Drawn() {
    render::DrawList list;
    CanvasSystem::Draw(list);
    return list;
}

CountingGraphic& Counted(SceneObject& parent, std::string name) {
    SceneObject& object =
        SceneObject::Create(std::move(name), TypeOf<RectTransform>(), &parent.GetTransform());
    Rect(object).SetSizeDelta({100, 100});
    return object.AddComponent<CountingGraphic>();
}

// The game's frame, without a window: layout and the draw list, without GL calls.
struct Frames {
    render::NullRenderer renderer;
    glm::ivec2 size{kScreen};
    bool Present() { return render::FramePresenter::Present(renderer, size); }
};

TEST_F(RetainedCanvasTest, AFrameInWhichNothingChangedLaysOutAndRebuildsNothing) {
    Screen::SetSize(kScreen);
    SceneObject& page = Canvas("Page");
    page.AddComponent<VerticalLayoutGroup>();
    CountingGraphic& first = Counted(page, "First");
    CountingGraphic& second = Counted(page, "Second");
    SceneObject& popup = Canvas("Popup", 10);
    CountingGraphic& onPopup = Counted(popup, "OnPopup");
    Frames frames;
    ASSERT_TRUE(frames.Present());
    ASSERT_GT(first.populated, 0);
    ASSERT_GT(first.laidOut, 0);

    const int drawn = first.populated, laidOut = first.laidOut;
    EXPECT_FALSE(frames.Present()) << "the last frame still stands";
    EXPECT_FALSE(frames.Present());
    EXPECT_EQ(first.populated, drawn);
    EXPECT_EQ(first.laidOut, laidOut);

    // A size that one row states lays its group out again, and redraws that canvas alone.
    const int popupDrawn = onPopup.populated, popupLaidOut = onPopup.laidOut;
    second.SetPreferred(160);
    EXPECT_TRUE(frames.Present());
    EXPECT_GT(first.laidOut, laidOut) << "the group places every row again";
    EXPECT_EQ(onPopup.populated, popupDrawn) << "the other canvas keeps its quads";
    EXPECT_EQ(onPopup.laidOut, popupLaidOut) << "and its layout";
    EXPECT_FLOAT_EQ(Rect(second.GetSceneObject()).Size().y, 160);

    // Moving, recolouring, hiding and showing each redraw; the same value twice does not.
    const auto redrawsAfter = [&](auto change) {
        change();
        return frames.Present();
    };
    EXPECT_TRUE(
        redrawsAfter([&] { Rect(onPopup.GetSceneObject()).SetLocalScale({0.5f, 0.5f, 1}); }));
    EXPECT_TRUE(redrawsAfter([&] { onPopup.SetColor(render::Color::Rgb(0xFF4D5E)); }));
    EXPECT_FALSE(redrawsAfter([&] { onPopup.SetColor(render::Color::Rgb(0xFF4D5E)); }));
    EXPECT_TRUE(redrawsAfter([&] { onPopup.GetSceneObject().SetActive(false); }));
    EXPECT_TRUE(redrawsAfter([&] { onPopup.GetSceneObject().SetActive(true); }));
    EXPECT_TRUE(redrawsAfter([&] { popup.GetComponent<ui::Canvas>()->SetSortingOrder(-1); }));
    EXPECT_TRUE(redrawsAfter([&] { frames.size = {1080, 1920}; }));
    EXPECT_FALSE(frames.Present());
}

TEST_F(RetainedCanvasTest, ALayoutChangeReachesOnlyItsOwnLayoutRoot) {
    Screen::SetSize(kScreen);
    SceneObject& page = Canvas("Page");
    SceneObject& left = SceneObject::Create("Left", TypeOf<RectTransform>(), &page.GetTransform());
    Rect(left).SetSizeDelta({200, 800});
    left.AddComponent<VerticalLayoutGroup>();
    SceneObject& right =
        SceneObject::Create("Right", TypeOf<RectTransform>(), &page.GetTransform());
    right.AddComponent<VerticalLayoutGroup>();
    CountingGraphic& a = Counted(left, "A");
    CountingGraphic& b = Counted(right, "B");
    Frames frames;
    frames.Present();
    const int before = b.laidOut;

    a.SetPreferred(50);
    frames.Present();
    EXPECT_EQ(b.laidOut, before) << "a group that did not change is not laid out";
    EXPECT_FLOAT_EQ(Rect(a.GetSceneObject()).Size().y, 50);

    // Adding a row, and setting a group's spacing, both lay the group out.
    CountingGraphic& c = Counted(left, "C");
    frames.Present();
    EXPECT_FLOAT_EQ(Rect(c.GetSceneObject()).AnchoredPosition().y, -50 - 100 / 2.0f);
    left.GetComponent<VerticalLayoutGroup>()->SetSpacing(10);
    frames.Present();
    EXPECT_FLOAT_EQ(Rect(c.GetSceneObject()).AnchoredPosition().y, -60 - 100 / 2.0f);
}

TEST_F(RetainedCanvasTest, AMaskCullsWholeRowsButNotWhatReachesIntoView) {
    Screen::SetSize(kScreen);
    SceneObject& page = Canvas("Page");
    SceneObject& viewport =
        SceneObject::Create("Viewport", TypeOf<RectTransform>(), &page.GetTransform());
    Rect(viewport).SetSizeDelta({400, 300});
    viewport.AddComponent<Mask>();
    SceneObject& content =
        SceneObject::Create("Content", TypeOf<RectTransform>(), &viewport.GetTransform());
    Rect(content).SetAnchors({0, 1}, {1, 1});
    Rect(content).SetPivot({0.5f, 1});
    content.AddComponent<VerticalLayoutGroup>();
    content.AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    std::vector<CountingGraphic*> rows;
    for (int i = 0; i < 200; ++i) rows.push_back(&Counted(content, fmt::format("Row{}", i)));
    // The last row holds a badge that hangs far above it, into the viewport.
    CountingGraphic& badge = Counted(rows.back()->GetSceneObject(), "Badge");
    Rect(badge.GetSceneObject()).SetAnchoredPosition({0, 199 * 100});
    Frames frames;
    frames.Present();

    int drawnRows = 0;
    for (const CountingGraphic* row : rows) drawnRows += row->populated > 0 ? 1 : 0;
    EXPECT_GE(drawnRows, 3);
    EXPECT_LE(drawnRows, 5) << "rows out of the viewport are skipped whole";
    EXPECT_GT(badge.populated, 0) << "a child that reaches into view is drawn with its row";

    // Scrolling moves the content alone: the rows that come into view are drawn, none relaid.
    const int laidOut = rows[100]->laidOut;
    Rect(content).SetAnchoredPosition({0, 100 * 100});
    frames.Present();
    EXPECT_GT(rows[100]->populated, 0);
    EXPECT_EQ(rows[0]->populated, 1) << "the first row left the view";
    EXPECT_EQ(rows[100]->laidOut, laidOut);
    // The viewport's top edge is at screen y 330 and the rows start at its left edge, x 70.
    const auto hits = CanvasSystem::Raycast({100, 330 + 150});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().graphic->GetSceneObject().Name(), "Row101");
}

TEST_F(RetainedCanvasTest, ALayerOfItsOwnIsDrawnAgainWhenAnyRectangleAboveItMoves) {
    Screen::SetSize(kScreen);
    SceneObject& page = Canvas("Page");
    // A masked panel parked off the screen, holding a badge that draws as a layer of its own.
    SceneObject& panel =
        SceneObject::Create("Panel", TypeOf<RectTransform>(), &page.GetTransform());
    Rect(panel).SetSizeDelta({200, 200});
    Rect(panel).SetAnchoredPosition({2000, 0});
    panel.AddComponent<Mask>();
    SceneObject& holder =
        SceneObject::Create("Holder", TypeOf<RectTransform>(), &panel.GetTransform());
    Rect(holder).SetSizeDelta({200, 200});
    SceneObject& layer =
        SceneObject::Create("Layer", TypeOf<RectTransform>(), &holder.GetTransform());
    Rect(layer).SetSizeDelta({100, 100});
    auto& canvas = layer.AddComponent<ui::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(5);
    CountingGraphic& badge = Counted(layer, "Badge");
    Frames frames;
    frames.Present();

    // The holder moves while the panel is away, and that frame finds nothing of the layer to show.
    Rect(holder).SetAnchoredPosition({10, 0});
    frames.Present();
    Rect(holder).SetAnchoredPosition({20, 0});
    frames.Present();
    // Once the panel comes back, the badge is drawn where it now stands.
    const int before = badge.populated;
    Rect(panel).SetAnchoredPosition({0, 0});
    ASSERT_TRUE(frames.Present());
    EXPECT_GT(badge.populated, before) << "the layer was drawn again";
    const render::ClipRect pixels = CanvasSystem::PixelsOf(Rect(badge.GetSceneObject()),
                                                           Rect(badge.GetSceneObject()).GetRect());
    EXPECT_FLOAT_EQ(pixels.x0, kScreen.x / 2 + 20 - 50);
    EXPECT_FLOAT_EQ(pixels.y0, kScreen.y / 2 - 50);
}

TEST_F(RetainedCanvasTest, AtlasPagesThatNoCanvasDrawsFromAreEmptiedAndReused) {
    Screen::SetSize(kScreen);
    render::TextureAtlas& atlas = render::TextureAtlas::Shared();
    Frames frames;
    SceneObject& page = Canvas("Page");
    SceneObject& kept = SceneObject::Create("Kept", TypeOf<RectTransform>(), &page.GetTransform());
    Text& label = kept.AddComponent<Text>();
    label.SetText("Kept");
    frames.Present();
    size_t most = 0;
    // Each round shows large text at sizes that no round used before, then takes it away.
    for (int round = 0; round < 12; ++round) {
        Text& text = Alphabet(page, "Big", {4000, 4000}, 300.0f + round * 4);
        SceneObject& big = text.GetSceneObject();
        for (int step = 0; step < 4; ++step) {
            // About a page of glyphs at each size; without emptying, 24 sizes take 24 pages.
            text.SetFontSize(static_cast<float>(300 + round * 4 + step));
            frames.Present();
        }
        Object::DestroyImmediate(&big);
        frames.Present();
        frames.Present();
        most = std::max(most, atlas.PageCount());
    }
    EXPECT_LE(most, 6u) << "pages are emptied and filled again, not added for ever";
    // What is still shown was kept, or drawn again.
    EXPECT_GE(Drawn().QuadCount(), 4u);
}

TEST_F(RetainedCanvasTest, PicturesStillShownMoveOffAPageFilledByClosedScreensWhichThenGoes) {
    Screen::SetSize(kScreen);
    render::TextureAtlas& atlas = render::TextureAtlas::Shared();
    Frames frames;
    SceneObject& page = PageWithAKeptLabel();
    frames.Present();
    const auto pagesDrawn = [&] {
        std::vector<const render::Texture*> pages;
        const render::DrawList list = Drawn();
        for (const render::DrawBatch& batch : list.Batches()) {
            for (int i = 0; i < batch.textureCount; ++i) pages.push_back(batch.textures[i]);
        }
        return pages;
    };
    // Screens shown and closed one after another leave their glyphs behind, until one that is
    // open fills the page.
    bool opened = false;
    for (int round = 0; round < 60 && !opened; ++round) {
        const size_t pages = atlas.PageCount();
        SceneObject& screen =
            Alphabet(page, "Screen", {2000, 2000}, static_cast<float>(90 + round)).GetSceneObject();
        frames.Present();
        opened = atlas.PageCount() > pages;
        if (opened) {
            for (int frame = 0; frame < 3; ++frame) frames.Present();
            EXPECT_EQ(atlas.PageCount(), 1u) << "the open screen's glyphs moved to the new page";
        }
        Object::DestroyImmediate(&screen);
        frames.Present();
    }
    ASSERT_TRUE(opened) << "the screens' glyphs filled a page";
    EXPECT_EQ(atlas.PageCount(), 1u);
    const std::vector<const render::Texture*> drawn = pagesDrawn();
    ASSERT_FALSE(drawn.empty()) << "what is still shown draws";
    for (const render::Texture* texture : drawn) EXPECT_EQ(texture, &atlas.Page(0));
}

TEST_F(RetainedCanvasTest, ACompactedAtlasHoldsOnOnePageOnlyWhatTheOpenScreensDraw) {
    Screen::SetSize(kScreen);
    render::TextureAtlas& atlas = render::TextureAtlas::Shared();
    Frames frames;
    SceneObject& page = PageWithAKeptLabel();
    frames.Present();
    const auto rowsTaken = [&] {
        int rows = 0;
        for (size_t i = 0; i < atlas.PageCount(); ++i) rows += atlas.RowsTaken(i);
        return rows;
    };
    // Screens shown and closed leave their glyphs on the page, until they fill half of it.
    for (int round = 0; round < 20 && rowsTaken() <= 1024; ++round) {
        SceneObject& screen =
            Alphabet(page, "Screen", {2000, 2000}, static_cast<float>(90 + round)).GetSceneObject();
        frames.Present();
        Object::DestroyImmediate(&screen);
        frames.Present();
    }
    const size_t quadsBefore = Drawn().QuadCount();
    ASSERT_GT(rowsTaken(), 1024) << "the closed screens' glyphs fill half a page";

    CanvasSystem::CompactAtlas();
    frames.Present();
    ASSERT_EQ(atlas.PageCount(), 1u);
    const int rows = atlas.RowsTaken(0);
    EXPECT_LT(rows, 100) << "only the glyphs of what is shown were rasterised again";
    // What is shown was built again from the refilled page: every quad samples it within the
    // rows its pictures now take.
    const render::DrawList list = Drawn();
    EXPECT_EQ(list.QuadCount(), quadsBefore);
    for (const render::DrawBatch& batch : list.Batches()) {
        for (int i = 0; i < batch.textureCount; ++i) EXPECT_EQ(batch.textures[i], &atlas.Page(0));
    }
    const auto stale = std::count_if(
        list.Vertices().begin(), list.Vertices().end(),
        [&](const render::UiVertex& vertex) { return vertex.v * 2048 > static_cast<float>(rows); });
    EXPECT_EQ(stale, 0) << "corners that sample a forgotten picture";
}

TEST_F(RetainedCanvasTest, StillAndScrollingFramesOfALongListAllocateNothing) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "needs the sanitized build";
    Screen::SetSize(kScreen);
    SceneObject& popup = AssetDatabase::Instantiate("kit/popup");
    SceneObject& list =
        AssetDatabase::Instantiate("kit/scroll_list", &popup.Find("Frame/Body")->GetTransform());
    Transform& content = list.Find("Viewport/Content")->GetTransform();
    for (int i = 0; i < 200; ++i) {
        SceneObject& row = AssetDatabase::Instantiate("kit/list_row", &content);
        row.Find("Name")->GetComponent<Text>()->SetText(fmt::format("Gadget {}", i));
        row.Find("Progress")->GetComponent<Gauge>()->SetValue(static_cast<float>(i % 10) / 10);
    }
    Frames frames;
    auto* view = list.GetComponent<ScrollView>();
    // The first frames lay out, shape and rasterise; a scroll down and back warms every row.
    for (float position = 1; position >= 0; position -= 0.01f) {
        view->SetVerticalNormalizedPosition(position);
        testing::EngineTest::RunFrames(1);
        frames.Present();
    }
    view->SetVerticalNormalizedPosition(1);
    testing::EngineTest::RunFrames(1);
    frames.Present();

    {
        testing::AllocationCounter counter;
        for (int i = 0; i < 10; ++i) {
            testing::EngineTest::RunFrames(1);
            frames.Present();
        }
        EXPECT_EQ(counter.Count(), 0u) << "still frames";
    }
    {
        testing::AllocationCounter counter;
        for (float position = 0.99f; position >= 0; position -= 0.01f) {
            view->SetVerticalNormalizedPosition(position);
            testing::EngineTest::RunFrames(1);
            // Each step rebuilds the list's canvas; what it draws may stay the same.
            frames.Present();
        }
        EXPECT_EQ(counter.Count(), 0u) << "scrolling frames";
    }
}

// A part shown at a tap (a banner's face under its wrapping) is made there: the first frame that
// draws it then shapes, rasterises and grows nothing, where without it that frame makes the
// part's glyphs.
TEST_F(RetainedCanvasTest, APartPreparedWhereItIsShownDrawsItsFirstFrameWithoutAllocating) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "needs the sanitized build";
    Screen::SetSize(kScreen);
    SceneObject& page = Canvas("Page");
    Counted(page, "Backdrop");
    Frames frames;
    testing::EngineTest::RunFrames(1);
    frames.Present();
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "not prepared");
        SceneObject& face =
            SceneObject::Create("Face", TypeOf<RectTransform>(), &page.GetTransform());
        Rect(face).SetSizeDelta({480, 200});
        Text& text = face.AddComponent<Text>();
        // A size of its own each time, so that no glyph of it was ever drawn.
        text.SetFontSize(prepared ? 71.0f : 67.0f);
        text.SetText("Snow sprint: win the cup!");
        face.SetActive(false);
        testing::EngineTest::RunFrames(1);
        frames.Present();

        face.SetActive(true);
        if (prepared) PrepareFirstDrawing(Rect(face));
        testing::AllocationCounter counter;
        testing::EngineTest::RunFrames(1);
        frames.Present();
        if (prepared) {
            EXPECT_EQ(counter.Count(), 0u);
        } else {
            EXPECT_GT(counter.Count(), 0u) << "the first drawing makes the glyphs";
        }
        Object::DestroyImmediate(&face);
        testing::EngineTest::RunFrames(1);
        frames.Present();
    }
}

// A screen that opens asks the atlas to start afresh, and a part hidden on it is prepared in the
// same frame (the race's leaderboard as the race loads): its pictures are made on the emptied
// page, and the frame that shows it makes none again.
TEST_F(RetainedCanvasTest, APartPreparedInTheFrameThatAsksACompactionKeepsItsPictures) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "needs the sanitized build";
    Screen::SetSize(kScreen);
    SceneObject& page = Canvas("Page");
    Counted(page, "Backdrop");
    SceneObject& face = SceneObject::Create("Face", TypeOf<RectTransform>(), &page.GetTransform());
    Rect(face).SetSizeDelta({480, 200});
    Text& text = face.AddComponent<Text>();
    text.SetFontSize(73.0f);  // a size of its own: no glyph of it was drawn before
    text.SetText("Third place: a bronze cup");
    face.SetActive(false);
    Frames frames;
    testing::EngineTest::RunFrames(1);
    frames.Present();

    CanvasSystem::CompactAtlas();
    face.SetActive(true);
    PrepareFirstDrawing(Rect(face));
    face.SetActive(false);
    testing::EngineTest::RunFrames(1);
    frames.Present();

    face.SetActive(true);
    testing::AllocationCounter counter;
    testing::EngineTest::RunFrames(1);
    frames.Present();
    EXPECT_EQ(counter.Count(), 0u);
}

// A popup of its own layer, made and prepared hidden while the page shows (the race's leaderboard
// over the race): the frame that shows it over the page grows neither its layer's list nor the
// screen's, nor the list of the layers' changes.
TEST_F(RetainedCanvasTest, APopupPreparedHiddenShowsOverThePageWithoutAllocating) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "needs the sanitized build";
    Screen::SetSize(kScreen);
    SceneObject& page = Canvas("Page");
    Counted(page, "Backdrop");
    SceneObject& popup = Canvas("Popup", 10);
    SceneObject& face = SceneObject::Create("Face", TypeOf<RectTransform>(), &popup.GetTransform());
    Rect(face).SetSizeDelta({480, 400});
    Text& text = face.AddComponent<Text>();
    text.SetWrap(true);
    text.SetFontSize(61.0f);
    text.SetText("Results: first, second, third, fourth, fifth and sixth");
    PrepareFirstDrawing(Rect(popup));
    popup.SetActive(false);
    Frames frames;
    for (int i = 0; i < 3; ++i) {
        testing::EngineTest::RunFrames(1);
        frames.Present();
    }

    popup.SetActive(true);
    testing::AllocationCounter counter;
    testing::EngineTest::RunFrames(1);
    frames.Present();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_GT(Drawn().QuadCount(), text.GetText().size() / 2) << "the popup is drawn";
}

// Laying out needs a picture's size, not its pixels: a picture that no canvas draws (under a
// faded group) and whose page was emptied is laid out again without being rasterised again.
TEST_F(RetainedCanvasTest, LayingOutAPictureWhosePageWasEmptiedMakesItNotAgain) {
    Screen::SetSize(kScreen);
    render::SpriteLibrary& sprites = render::SpriteLibrary::Shared();
    const render::Sprite& square = sprites.AddSvg(
        "tests/laid_out_square",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 32"><rect width="64" )"
        R"(height="32" fill="#FFC933"/></svg>)");
    SceneObject& page = Canvas("Page");
    page.AddComponent<CanvasGroup>().SetAlpha(0);
    page.AddComponent<VerticalLayoutGroup>();
    SceneObject& picture =
        SceneObject::Create("Picture", TypeOf<RectTransform>(), &page.GetTransform());
    Image& image = picture.AddComponent<Image>();
    image.SetSprite("tests/laid_out_square");
    Frames frames;
    frames.Present();
    ASSERT_EQ(image.PreferredSize(0), 64);

    render::TextureAtlas::Shared().Compact();
    ASSERT_TRUE(square.evicted);
    image.SetLayoutDirty();
    frames.Present();
    EXPECT_EQ(image.PreferredSize(1), 32) << "its size stays";
    EXPECT_TRUE(square.evicted) << "the layout rasterised it again";
}

}  // namespace
}  // namespace engine::ui
