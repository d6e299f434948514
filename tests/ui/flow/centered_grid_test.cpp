// The centred grid on a real canvas: a short last row under a centre alignment moves right by
// half the room it leaves, and nothing else changes from the ordinary grid.

#include "ui/flow/layout/centered_grid_layout_group.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "support/engine_test.h"

namespace game::uiflow {
namespace {

using engine::SceneObject;
using engine::TypeOf;
using engine::ui::Alignment;
using engine::ui::RectTransform;
using Grid = CenteredGridLayoutGroup;
using CenteredGridTest = engine::testing::EngineTest;

RectTransform& Child(engine::Transform& parent, std::string name) {
    return static_cast<RectTransform&>(
        SceneObject::Create(std::move(name), TypeOf<RectTransform>(), &parent).GetTransform());
}

struct Laid {
    RectTransform* group = nullptr;
    Grid* grid = nullptr;
};

/// `count` cells of 100 with a spacing of 10 in a 400 x 400 group, three columns.
Laid Lay(int count, Alignment alignment, Grid::Corner corner = Grid::Corner::UpperLeft) {
    engine::ui::Screen::SetSize({1080, 1920});
    SceneObject& root = SceneObject::Create("Canvas", TypeOf<RectTransform>(), nullptr);
    root.AddComponent<engine::ui::CanvasScaler>();
    root.AddComponent<engine::ui::Canvas>();
    RectTransform& group = Child(root.GetTransform(), "Grid");
    group.SetSizeDelta({400, 400});
    Grid& grid = group.GetSceneObject().AddComponent<Grid>();
    grid.cellSize({100, 100});
    grid.spacing({10, 10});
    grid.constraint(Grid::Constraint::FixedColumnCount);
    grid.constraintCount(3);
    grid.startCorner(corner);
    grid.SetChildAlignment(alignment);
    for (int i = 0; i < count; ++i) Child(group, "Cell");
    engine::ui::CanvasSystem::UpdateLayout();
    return {&group, &grid};
}

/// A child's left edge from the group's left edge, and its top from the group's top.
glm::vec2 At(const Laid& laid, int index) {
    const auto* child = static_cast<RectTransform*>(laid.group->Child(index));
    const auto parent = laid.group->WorldCorners();
    const auto own = child->WorldCorners();
    return {own[1].x - parent[1].x, parent[1].y - own[1].y};
}

TEST_F(CenteredGridTest, AShortLastRowIsCentredOnlyUnderACentreAlignment) {
    // The full row of three is 320 wide; the 400 group leaves 40 on each side when centred.
    struct Case {
        int count;
        Alignment alignment;
        int index;
        glm::vec2 at;
    } cases[] = {
        {5, Alignment::MiddleCenter, 0, {40, 95}},        // (400 - 320) / 2; (400 - 210) / 2
        {5, Alignment::MiddleCenter, 3, {40 + 55, 205}},  // the last row moves by 55
        {5, Alignment::MiddleCenter, 4, {40 + 55 + 110, 205}},
        {6, Alignment::MiddleCenter, 3, {40, 205}},       // a full grid: no shift
        {2, Alignment::UpperCenter, 0, {95, 0}},          // one row: ordinary centring only
        {2, Alignment::UpperCenter, 1, {205, 0}},
        {5, Alignment::UpperLeft, 3, {0, 110}},           // no centring at the left
        {5, Alignment::LowerCenter, 3, {95, 300}},
    };
    for (const Case& c : cases) {
        const Laid laid = Lay(c.count, c.alignment);
        const glm::vec2 at = At(laid, c.index);
        EXPECT_NEAR(at.x, c.at.x, 0.01) << c.count << " children, child " << c.index;
        EXPECT_NEAR(at.y, c.at.y, 0.01) << c.count << " children, child " << c.index;
        const int rows = (c.count + 2) / 3;
        EXPECT_FLOAT_EQ(laid.grid->PreferredSize(1), rows * 110.0f - 10) << "its rows' height";
    }
}

TEST_F(CenteredGridTest, ARightHandStartMirrorsTheColumnsAndTheCountStaysPositive) {
    const Laid laid = Lay(3, Alignment::UpperLeft, Grid::Corner::UpperRight);
    EXPECT_NEAR(At(laid, 0).x, 220, 0.01);
    EXPECT_NEAR(At(laid, 2).x, 0, 0.01);
    for (int value : {0, -4}) {
        laid.grid->constraintCount(value);
        EXPECT_EQ(laid.grid->constraintCount(), 1);
    }
    EXPECT_FALSE(laid.grid->RequireCenterAlignment());
    laid.grid->SetChildAlignment(Alignment::LowerCenter);
    EXPECT_TRUE(laid.grid->RequireCenterAlignment());
}

}  // namespace
}  // namespace game::uiflow
