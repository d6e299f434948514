/*
 * Builds small trees of rects under a canvas, gives them layout groups, size fitters and wished
 * sizes, and checks the sizes and corners that come out. The tests set up components first, then
 * call CanvasSystem::UpdateLayout and only then read the layout's results, so a change made after
 * one pass needs another. Expected numbers are sums of child sizes, spacing and padding in canvas
 * units, whatever the screen's size.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "support/engine_test.h"

namespace engine::ui {
namespace {

using LayoutTest = engine::testing::EngineTest;

RectTransform& Child(Transform& parent, std::string name) {
    // The cast is unchecked. It holds because the object is created with RectTransform as its
    // transform type, so the two must change together.
    return static_cast<RectTransform&>(
        SceneObject::Create(std::move(name), TypeOf<RectTransform>(), &parent).GetTransform());
}

// Widths differ from test to test, while heights are fixed at 50 minimum and 80 preferred. The
// flexible height is left unset, which is why the height checks count 80 for a cell or a row.
LayoutElement& Wish(RectTransform& rect, float min, float preferred, float flexible) {
    auto& element = rect.GetSceneObject().AddComponent<LayoutElement>();
    element.SetMinWidth(min);
    element.SetPreferredWidth(preferred);
    element.SetFlexibleWidth(flexible);
    element.SetMinHeight(50);
    element.SetPreferredHeight(80);
    return element;
}

// The scaler's settings are left at their defaults, and the grid test depends on them: a 540 by
// 960 screen has to give a canvas of 1080 by 1920.
Canvas& MakeCanvas() {
    SceneObject& root = SceneObject::Create("Canvas", TypeOf<RectTransform>(), nullptr);
    root.AddComponent<CanvasScaler>();
    return root.AddComponent<Canvas>();
}

TEST_F(LayoutTest, GroupsGiveMinimumThenPreferredThenFlexibleSize) {
    Screen::SetSize({1080, 1920});
    Canvas& canvas = MakeCanvas();
    RectTransform& row = Child(canvas.GetTransform(), "Row");
    auto& group = row.GetSceneObject().AddComponent<HorizontalLayoutGroup>();
    // Left and right come first: 10 before the first child and 20 after the last, so 30 of the
    // row's width is padding.
    group.SetPadding({10, 20, 5, 5});
    group.SetSpacing(10);
    // Only height control is switched on here. The width checks rest on the group controlling its
    // children's width by default.
    group.SetControlChildHeight(true);
    RectTransform& a = Child(row, "A");
    RectTransform& b = Child(row, "B");
    RectTransform& c = Child(row, "C");
    Wish(a, 100, 200, 0);
    Wish(b, 100, 300, 1);
    Wish(c, 50, 50, 3);
    // Sizes at widths: all minimum (250 + 20 spacing + 30 padding), half-way to preferred (600),
    // and preferred plus 400 shared 1 : 3 by the flexible sizes.
    const struct {
        float width;
        float a, b, c;
    } cases[] = {
        {300, 100, 100, 50}, {450, 150, 200, 50}, {1000, 200, 400, 350}, {200, 100, 100, 50}};
    // At 450, padding and spacing leave 400, which is 150 of the 300 between the minimum 250 and
    // the preferred 550. Each child so gets half of its own gap: A 150, B 200 and C 50. At 200
    // only 150 is left, less than the minimums, yet the children keep them and run past the row.
    for (const auto& expected : cases) {
        // A height of 200 leaves 190 inside the padding, so a child stretched to the row could not
        // pass for one at its preferred 80.
        row.SetSizeDelta({expected.width, 200});
        CanvasSystem::UpdateLayout();
        EXPECT_FLOAT_EQ(a.Size().x, expected.a) << expected.width;
        EXPECT_FLOAT_EQ(b.Size().x, expected.b) << expected.width;
        EXPECT_FLOAT_EQ(c.Size().x, expected.c) << expected.width;
        EXPECT_FLOAT_EQ(a.Size().y, 80)
            << "controlled height: the preferred, as nothing is flexible";
    }
    // Children sit left to right after the left padding, with the spacing between them.
    const auto left = [](RectTransform& r) { return r.WorldCorners()[0].x; };
    // The rects still hold the last case, width 200, where A has its minimum of 100. Another case
    // at the end of the table would change this number.
    EXPECT_FLOAT_EQ(left(b) - left(a), 100 + 10);
    EXPECT_FLOAT_EQ(left(a) - row.WorldCorners()[0].x, 10);
}

TEST_F(LayoutTest, NestedGroupsAndFittersSizeFromTheInsideOut) {
    Screen::SetSize({540, 960});
    Canvas& canvas = MakeCanvas();
    RectTransform& column = Child(canvas.GetTransform(), "Column");
    auto& vertical = column.GetSceneObject().AddComponent<VerticalLayoutGroup>();
    vertical.SetSpacing(24);
    vertical.SetPadding({24, 24, 24, 24});
    // The first row is 120 wide in an inner width of 384, so centring puts it 24 + 132 = 156 from
    // the column's edge, with its middle at 216 of 432.
    vertical.SetChildAlignment(Alignment::UpperCenter);
    auto& fitter = column.GetSceneObject().AddComponent<ContentSizeFitter>();
    // The column is given no size by hand. Its fitter takes the group's preferred size, which in
    // turn needs the rows' sizes from their cells.
    fitter.SetHorizontalFit(ContentSizeFitter::Fit::PreferredSize);
    fitter.SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    for (int i = 0; i < 3; ++i) {
        RectTransform& row = Child(column, "Row" + std::to_string(i));
        row.GetSceneObject().AddComponent<HorizontalLayoutGroup>().SetSpacing(12);
        // Row i gets i + 1 cells, so the rows want 120, 252 and 384, and only the last decides the
        // column's width.
        for (int k = 0; k <= i; ++k) Wish(Child(row, "Cell"), 96, 120, 0);
    }
    CanvasSystem::UpdateLayout();
    // The widest row holds three cells: 3 * 120 + 2 * 12; rows are 80 high. Each row gets its
    // preferred width, as none is flexible.
    EXPECT_FLOAT_EQ(column.Size().x, 384 + 48);
    EXPECT_FLOAT_EQ(column.Size().y, 3 * 80 + 2 * 24 + 48);
    auto* first = static_cast<RectTransform*>(column.Child(0));
    EXPECT_FLOAT_EQ(first->Size().x, 120);
    // Centred in the column: its middle is the column's middle.
    EXPECT_NEAR((first->WorldCorners()[0].x + first->WorldCorners()[3].x) / 2,
                (column.WorldCorners()[0].x + column.WorldCorners()[3].x) / 2, 1e-3);
    // An inactive row, or one that ignores layout, takes no room.
    column.Child(2)->GetSceneObject().SetActive(false);
    auto& ignore = column.Child(1)->GetSceneObject().AddComponent<LayoutElement>();
    ignore.SetIgnoreLayout(true);
    CanvasSystem::UpdateLayout();
    // One row of 80 is left with the padding of 48. The spacing goes too, since the skipped rows
    // leave no gap of 24 behind.
    EXPECT_FLOAT_EQ(column.Size().y, 80 + 48);
}

TEST_F(LayoutTest, GridFillsRowsAndScalerMatchesTheReference) {
    Screen::SetSize({540, 960});
    Canvas& canvas = MakeCanvas();
    // The scale is worked out during UpdateLayout, not when the components are added, so the
    // screen's 540 has no effect yet.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f) << "before the first layout";
    RectTransform& grid = Child(canvas.GetTransform(), "Grid");
    auto& cells = grid.GetSceneObject().AddComponent<GridLayoutGroup>();
    cells.SetCellSize({200, 100});
    cells.SetSpacing({24, 24});
    grid.SetSizeDelta({700, 0});
    // Only the height is fitted. The width stays at 700, because the number of columns follows
    // from it, and the height of 0 set above is replaced.
    grid.GetSceneObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
        ContentSizeFitter::Fit::PreferredSize);
    for (int i = 0; i < 7; ++i) Child(grid, "Cell");
    CanvasSystem::UpdateLayout();
    // 540 / 1080 and 960 / 1920 both give 0.5, and the canvas is the screen divided by that
    // factor.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(canvas.GetRectTransform().Size().x, 1080);
    EXPECT_FLOAT_EQ(canvas.GetRectTransform().Size().y, 1920);
    // Three columns fit in 700; seven cells make three rows.
    EXPECT_FLOAT_EQ(grid.Size().y, 3 * 100 + 2 * 24);
    auto* fourth = static_cast<RectTransform*>(grid.Child(3));
    // One cell of 100 and one gap of 24 lie between the tops. The corners are in canvas units, so
    // the scale of 0.5 does not halve the distance.
    EXPECT_FLOAT_EQ(fourth->WorldCorners()[1].y, grid.WorldCorners()[1].y - 124) << "second row";
    EXPECT_FLOAT_EQ(fourth->WorldCorners()[1].x, grid.WorldCorners()[1].x);
}

TEST_F(LayoutTest, AGroupPlacesAChildThatFitsItsContentByItsFittedSize) {
    Screen::SetSize({1080, 1920});
    Canvas& canvas = MakeCanvas();
    // A column that leaves its children's size alone, holding a box that fits a tile it is
    // given after a first pass, as a column of widgets filled later does.
    RectTransform& column = Child(canvas.GetTransform(), "Column");
    auto& vertical = column.GetSceneObject().AddComponent<VerticalLayoutGroup>();
    vertical.SetSpacing(0);
    vertical.SetPadding({0, 0, 0, 0});
    vertical.SetChildAlignment(Alignment::UpperLeft);
    // With both controls off, the group does not set the box's size. It has to place the box by
    // the size that the box's own fitter gives it.
    vertical.SetControlChildWidth(false);
    vertical.SetControlChildHeight(false);
    auto& columnFit = column.GetSceneObject().AddComponent<ContentSizeFitter>();
    columnFit.SetHorizontalFit(ContentSizeFitter::Fit::PreferredSize);
    columnFit.SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    Child(column, "Top").SetSizeDelta({300, 80});
    RectTransform& box = Child(column, "Box");
    auto& inner = box.GetSceneObject().AddComponent<VerticalLayoutGroup>();
    inner.SetSpacing(0);
    inner.SetPadding({0, 0, 0, 0});
    auto& boxFit = box.GetSceneObject().AddComponent<ContentSizeFitter>();
    boxFit.SetHorizontalFit(ContentSizeFitter::Fit::PreferredSize);
    boxFit.SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    // This pass lays the box out while it is still empty, so the next one has to replace a size
    // and a place already worked out.
    CanvasSystem::UpdateLayout();
    Wish(Child(box, "Tile"), 176, 176, 0);
    CanvasSystem::UpdateLayout();
    EXPECT_FLOAT_EQ(box.Size().x, 176);
    // At the column's left edge, under the top row, and inside the column.
    EXPECT_FLOAT_EQ(box.WorldCorners()[0].x, column.WorldCorners()[0].x);
    EXPECT_FLOAT_EQ(box.WorldCorners()[1].y, column.WorldCorners()[1].y - 80);
    // The top row's 80 plus the tile's preferred height of 80, which Wish sets and the box takes
    // over by fitting.
    EXPECT_FLOAT_EQ(column.Size().y, 160);
}

}  // namespace
}  // namespace engine::ui
