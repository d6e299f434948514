// Way gates: lane points, names, triggers and the partial paths racers are moved along.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "core/terrain/terrain_type.h"
#include "race/generation/waygates/way_gate.h"
#include "support/engine_test.h"

namespace game {
namespace {

using WayGateTest = engine::testing::EngineTest;

// The gate's width is carried by the x scale, from which CutGate works out the lanes.
WayGate& MakeGate(glm::vec3 at, float width = 14) {
    engine::SceneObject& object = engine::SceneObject::Create("Gate");
    object.GetTransform().SetPosition(at);
    object.GetTransform().SetLocalScale({width, 0, 0});
    return object.AddComponent<WayGate>();
}

std::vector<float> Xs(const std::vector<glm::vec3>& points) {
    std::vector<float> xs;
    for (const glm::vec3& point : points) xs.push_back(point.x);
    return xs;
}

TEST_F(WayGateTest, CutsLanesOutwardFromTheCentreAlternatingRightAndLeft) {
    WayGate& gate = MakeGate({0, 0, 0});
    // Width 14 reaches 7 to each side, and the outermost of two, three or five lanes lies at 6,
    // one unit inside the edge. Odd counts put the first lane on the centre; six lanes leave it
    // free and sit at 1, 3 and 5 on both sides. A negative count gives no lanes.
    const std::pair<int, std::vector<float>> cases[] = {
        {1, {0}}, {2, {6, -6}}, {3, {0, 6, -6}}, {5, {0, 3, -3, 6, -6}}, {6, {1, -1, 3, -3, 5, -5}},
        {-1, {}},
    };
    for (const auto& [cuts, expected] : cases) {
        const auto xs = Xs(gate.CutGate(cuts));
        ASSERT_EQ(xs.size(), expected.size()) << cuts;
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-5f) << cuts;
    }
    gate.cutGate = 3;
    gate.RefreshWayPoint();
    EXPECT_EQ(gate.cutsVectors.size(), 3u);
    // CutGate also replaces the stored lanes, so cutting to zero empties them and a lane lookup
    // throws.
    gate.CutGate(0);
    EXPECT_TRUE(gate.cutsVectors.empty());
    EXPECT_THROW(gate.GetPositionFromCharacter(0), std::out_of_range);
}

TEST_F(WayGateTest, ANarrowGatePutsEveryLaneOnItsCentre) {
    WayGate& gate = MakeGate({4, 1, 2}, 2);
    // Half of width 2 less the one-unit margin leaves 0, so all six lanes fall on the gate's own
    // position.
    for (const glm::vec3& point : gate.CutGate(6)) EXPECT_EQ(point, glm::vec3(4, 1, 2));
}

TEST_F(WayGateTest, NamesTellTheRoleAndReactionsInOrder) {
    WayGate& gate = MakeGate({0, 0, 0});
    auto& swim = engine::New<TerrainType>();
    swim.SetName("Swim");
    gate.changeTerrain = true;
    gate.terrainType = engine::Ref<TerrainType>(&swim);
    gate.changeCamera = true;
    gate.cameraId = 2;
    gate.RenameWayGate(7);
    EXPECT_EQ(gate.GetSceneObject().Name(), "WayGate_7 [Terrain : Swim] [Camera : 2]");

    // changeTerrain is still set, so a missing terrain type is written as NOT FOUND instead of
    // dropping the part.
    gate.terrainType = {};
    gate.changeCamera = false;
    gate.hasReachEvent = true;
    // Just the method reaches the name, taken from between the dot and the parenthesis:
    // Hud:Banner.Show(go) becomes Show.
    gate.onReachWayGateEvent.bindings = {"Fx:Confetti.Play", "Hud:Banner.Show(go)"};
    gate.gateType = GateType::End;
    gate.RenameWayGate(3);
    EXPECT_EQ(gate.GetSceneObject().Name(),
              "End [Terrain : NOT FOUND] [Event Trigger : Play, Show]");
    engine::Object::DestroyImmediate(&swim);
}

TEST_F(WayGateTest, TriggersFollowRankRules) {
    WayGate& gate = MakeGate({0, 0, 0});
    gate.triggerType = TriggerType::OnCharacterPositionBelow;
    // Below includes the gate's own position and Above does not, so rank 3 fires the first and not
    // the second. OnPlayer goes by the player flag and ignores rank.
    gate.position = 3;
    EXPECT_TRUE(gate.ShouldTrigger(false, 1));
    EXPECT_TRUE(gate.ShouldTrigger(false, 3));
    EXPECT_FALSE(gate.ShouldTrigger(false, 4));
    gate.triggerType = TriggerType::OnPlayer;
    EXPECT_TRUE(gate.ShouldTrigger(true, 5));
    EXPECT_FALSE(gate.ShouldTrigger(false, 1));
    gate.triggerType = TriggerType::OnCharacterPositionAbove;
    EXPECT_TRUE(gate.ShouldTrigger(false, 4));
    EXPECT_FALSE(gate.ShouldTrigger(false, 3));
}

TEST_F(WayGateTest, OrdersGatesByDepthThenHeight) {
    WayGate& a = MakeGate({0, 5, 1});
    WayGate& b = MakeGate({0, 0, 2});
    WayGate& c = MakeGate({0, 1, 2});
    // Gate a is higher than b, 5 against 0, yet sorts first because its depth is 1 against 2;
    // height decides only between b and c.
    EXPECT_LT(a.CompareTo(b), 0);
    EXPECT_LT(b.CompareTo(c), 0);
    EXPECT_GT(c.CompareTo(a), 0);
    EXPECT_EQ(c.CompareTo(c), 0);
}

class WayGatesPathTest : public WayGateTest {
protected:
    void SetUp() override {
        WayGateTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            WayGate& gate = MakeGate({0, 0, float(i * 10)});
            // One cut puts the only lane on the gate's centre, so the path runs through 0, 10, 20
            // and 30 along z, and a fraction times 30 gives the depth.
            gate.cutGate = 1;
            gate.RefreshWayPoint();
            gates.push_back(&gate);
        }
    }
    std::vector<WayGate*> gates;
};

TEST_F(WayGatesPathTest, CutsARangeAndReportsTheGatesMet) {
    const WayGatesPath path(gates, 0);
    EXPECT_FLOAT_EQ(path.TotalLength(), 30);
    std::vector<std::pair<WayGate*, float>> crossed;
    const auto points = path.GetPartialPath(0.6f, 1, crossed);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0].z, 18, 1e-4f);
    EXPECT_EQ(points[1].z, 20);
    EXPECT_EQ(points[2].z, 30);
    ASSERT_EQ(crossed.size(), 1u);
    EXPECT_EQ(crossed[0].first, gates[2]);
    // The second value is measured within the cut range, not the whole path: the gate at 20 lies 2
    // units into the 12 from 18 to 30, which is 1/6.
    EXPECT_NEAR(crossed[0].second, 1.0f / 6, 1e-4f);
}

TEST_F(WayGatesPathTest, AGateOnTheRangeStartComesFirstAndOneOnItsEndIsLeftToTheNext) {
    const WayGatesPath path(gates, 0);
    std::vector<std::pair<WayGate*, float>> crossed;
    // The range runs from 10 to 20, both on gates. Reporting the start but not the end lets
    // consecutive ranges cover the path without meeting a gate twice.
    const auto points = path.GetPartialPath(1.0f / 3, 2.0f / 3, crossed);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points.front().z, 10, 1e-4f);
    EXPECT_NEAR(points.back().z, 20, 1e-4f);
    ASSERT_EQ(crossed.size(), 1u);
    EXPECT_EQ(crossed[0].first, gates[1]);
    EXPECT_EQ(crossed[0].second, 0);
}

TEST_F(WayGatesPathTest, TheWholePathListsEveryGateButTheLast) {
    const WayGatesPath path(gates, 0);
    std::vector<std::pair<WayGate*, float>> crossed;
    EXPECT_EQ(path.GetPartialPath(0, 1, crossed).size(), 4u);
    ASSERT_EQ(crossed.size(), 3u);
    EXPECT_NEAR(crossed[2].second, 2.0f / 3, 1e-5f);
}

TEST_F(WayGatesPathTest, AnEmptyRangeGivesNothing) {
    const WayGatesPath path(gates, 0);
    // Begins with a stale entry to show that the output list is cleared even when no points come
    // out.
    std::vector<std::pair<WayGate*, float>> crossed{{nullptr, 1}};
    EXPECT_TRUE(path.GetPartialPath(0.5f, 0.5f, crossed).empty());
    EXPECT_TRUE(crossed.empty());
    EXPECT_TRUE(path.GetOnlyPartialPath(1.5f, 2).empty());
    const WayGatesPath single({gates[0]}, 0);
    EXPECT_EQ(single.TotalLength(), 0);
    EXPECT_TRUE(single.GetOnlyPartialPath(0, 1).empty());
}

}  // namespace
}  // namespace game
