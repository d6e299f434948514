/*
 * Checks small helpers for number ranges, screen density, canvas groups, child lookup, grids,
 * billboards and bolts. The number tests need no engine; the rest build scene objects and read
 * back what the helper changed. Components that act over time are driven by hand, through single
 * frames, a direct update call or switching the object on, so each result belongs to a known step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/visual/billboard_fx.h"
#include "core/visual/canvas_group_utility.h"
#include "core/visual/flexible_grid_layout.h"
#include "core/visual/lighting_bolt.h"
#include "core/visual/math_utility.h"
#include "core/visual/screen_utility.h"
#include "core/visual/transform_utiliy.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "support/engine_test.h"

namespace game {
namespace {

using VisualTest = engine::testing::EngineTest;

TEST(MathUtility, ScalesWithoutClampingAndAnswersFromMaxForAnEmptyRange) {
    struct Case {
        float value, fromMin, fromMax, toMin, toMax, expected;
    };
    // The value keeps its place in proportion: 5 is halfway through 0..10 and gives 150, and 20 is
    // twice the range and gives 300. For an empty range the division would be by zero, so the
    // value itself plays no part: both 3 and -7 answer 3.
    const Case cases[] = {
        {5, 0, 10, 100, 200, 150}, {20, 0, 10, 100, 200, 300},  // beyond the range: no clamping
        {3, 3, 3, 100, 200, 3},  // an empty range answers fromMax, not toMax
        {-7, 3, 3, 0, 1, 3},       {0, -100, 100, 2, 4, 3},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathUtility::ScaleBetween(c.value, c.fromMin, c.fromMax, c.toMin, c.toMax),
                        c.expected)
            << c.value << " from " << c.fromMin << ".." << c.fromMax;
    }
}

TEST(MathUtility, LerpTruncatesTowardZeroAndIsZeroIsStrict) {
    EXPECT_EQ(MathUtility::Lerp(0, 10, 0.5f), 5);
    // The exact results are 9.9 and -9.9, and both lose their fraction. Rounding down would give
    // -10 for the second.
    EXPECT_EQ(MathUtility::Lerp(0, 10, 0.99f), 9);
    EXPECT_EQ(MathUtility::Lerp(0, -10, 0.99f), -9);
    EXPECT_EQ(MathUtility::Lerp(10, 20, 2.0f), 30) << "t is not clamped";
    // The magnitude must be smaller than the tolerance; a value equal to it is not zero.
    EXPECT_FALSE(MathUtility::IsZero(0.001f, 0.001f));
    EXPECT_TRUE(MathUtility::IsZero(-0.0009f, 0.001f));
}

TEST_F(VisualTest, ScreenDpiFallsBackWhenThePlatformReportsNone) {
    engine::ui::Screen::SetDpi(0);
    EXPECT_EQ(ScreenUtility::GetDpi(), ScreenUtility::DEFAULT_DPI);
    engine::ui::Screen::SetDpi(160);
    EXPECT_EQ(ScreenUtility::GetDpi(), 160);
    // The density is shared by the whole process, so a usable value is left for the tests that
    // follow.
    engine::ui::Screen::SetDpi(96);
}

TEST_F(VisualTest, CanvasGroupsShowAndHideWholeParts) {
    auto& object = engine::SceneObject::Create("Panel");
    auto& group = object.AddComponent<engine::ui::CanvasGroup>();
    utils::CanvasGroupUtility::SetCompleteActive(group, false);
    EXPECT_EQ(group.Alpha(), 0);
    EXPECT_FALSE(group.Interactable());
    EXPECT_FALSE(group.BlocksRaycasts());
    EXPECT_TRUE(object.ActiveSelf()) << "the plain form leaves the object alone";
    // This form also switches the scene object itself, which the plain form above left active.
    utils::CanvasGroupUtility::SetCompleteActiveAndSetGameObject(group, false);
    EXPECT_FALSE(object.ActiveSelf());
    utils::CanvasGroupUtility::SetCompleteActiveAndSetGameObject(group, true);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_EQ(group.Alpha(), 1);
    EXPECT_TRUE(group.Interactable() && group.BlocksRaycasts());
}

TEST_F(VisualTest, FindsChildrenByNameDepthFirstStrictOrByContainment) {
    auto& root = engine::SceneObject::Create("Chunk").GetTransform();
    auto& a = engine::SceneObject::Create("Fx", &root).GetTransform();
    auto& spark = engine::SceneObject::Create("FxSpark_01", &a).GetTransform();
    auto& b = engine::SceneObject::Create("Fx", &root).GetTransform();

    // Depth first means the spark under the first "Fx" comes before the second "Fx". By
    // containment it is listed under both names, since "FxSpark_01" holds each of them.
    auto loose = utils::TransformUtiliy::FindChildrenWithNames(root, {"Fx", "FxSpark"}, false);
    EXPECT_EQ(loose.at("Fx"), (std::vector<engine::Transform*>{&a, &spark, &b}));
    EXPECT_EQ(loose.at("FxSpark"), (std::vector<engine::Transform*>{&spark}));
    auto strict = utils::TransformUtiliy::FindChildrenWithNames(root, {"Fx", "FxSpark"}, true);
    EXPECT_EQ(strict.at("Fx"), (std::vector<engine::Transform*>{&a, &b}));
    // A name without a match still has an entry with an empty list, so `at` does not throw.
    EXPECT_TRUE(strict.at("FxSpark").empty());
    // The second form extends lists already there, and the root itself is visited.
    utils::TransformUtiliy::FindChildrenWithNames(root, strict, true);
    // The two matches are appended again without a check for duplicates: 2 + 2.
    EXPECT_EQ(strict.at("Fx").size(), 4u);
    auto self = utils::TransformUtiliy::FindChildrenWithNames(root, {"Chunk"}, true);
    EXPECT_EQ(self.at("Chunk"), (std::vector<engine::Transform*>{&root}));
}

TEST_F(VisualTest, AGridUsesNoMoreColumnsThanItHasItems) {
    auto& grid = engine::SceneObject::Create("Grid");
    auto& layout = grid.AddComponent<engine::ui::GridLayoutGroup>();
    layout.SetConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    layout.SetConstraintCount(4);
    auto& flexible = grid.AddComponent<FlexibleGridLayout>();
    // This call makes the component read the grid's count of 4 as its upper limit. It has to come
    // after the count is set and before an update lowers it.
    flexible.NotifyFieldsLoaded();
    EXPECT_EQ(flexible.maxConstraintCount, 4) << "taken from the grid as authored";
    // Two items give 2 columns, six are held to 4, and none gives 0. Going from 2 to 6 also shows
    // that the limit is not lost when the count shrinks.
    for (int children : {2, 6, 0}) {
        // Immediate destruction lowers the child count within the loop; a deferred one would never
        // let it end.
        while (grid.GetTransform().ChildCount() > 0)
            engine::Object::DestroyImmediate(&grid.GetTransform().Child(0)->GetSceneObject());
        for (int i = 0; i < children; ++i)
            engine::SceneObject::Create("Item", &grid.GetTransform());
        flexible.OnGridUpdate();
        EXPECT_EQ(layout.ConstraintCount(), std::min(children, 4)) << children << " children";
    }
}

TEST_F(VisualTest, ABillboardKeepsItsAuthoredTurnRelativeToTheCamera) {
    auto& camera = engine::SceneObject::Create("Camera").GetTransform();
    auto& sign = engine::SceneObject::Create("Sign");
    sign.GetTransform().SetEulerAngles({0, 0, 30});
    sign.AddComponent<BillboardFX>().camTransform = &camera;
    // The first frame runs while the camera is still unturned, so the sign's 30 degrees are taken
    // as its own turn before the camera moves.
    RunFrames(1);
    camera.SetEulerAngles({0, 90, 0});
    RunFrames(1);
    const glm::quat expected = camera.Rotation() * engine::Transform::FromEuler({0, 0, 30});
    const glm::quat actual = sign.GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(expected, actual)), 1.0f, 1e-5f);
}

TEST_F(VisualTest, EachBoltDrawsItsOwnFlickerSpeedsWithinItsRanges) {
    // A fixed seed gives the same draws in each run, so the final check that two bolts differ
    // cannot fail by chance.
    engine::Random::Seed(7);
    std::vector<glm::vec4> drawn;
    for (int i = 0; i < 8; ++i) {
        auto& bolt = engine::SceneObject::Create("Bolt");
        // The object stays off while its components are added, so the bolt wakes with the renderer
        // already in place.
        bolt.SetActive(false);
        auto& renderer = bolt.AddComponent<engine::render::MeshRenderer>();
        bolt.AddComponent<LightingBolt>();
        bolt.SetActive(true);
        drawn.push_back(renderer.GetPropertyBlock().GetVector(LightingBolt::Settings()));
    }
    for (const glm::vec4& settings : drawn) {
        EXPECT_GE(settings.x, 5);
        EXPECT_LE(settings.x, 10);
        EXPECT_GE(settings.y, 0.1f);
        EXPECT_LE(settings.y, 1);
        EXPECT_EQ(settings.z, 0);
    }
    EXPECT_NE(drawn[0], drawn[1]) << "bolts differ";
}

}  // namespace
}  // namespace game
