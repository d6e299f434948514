// The curves of the dolly cameras: thinned chains of points and the upper hull of a track.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/smooth_path.h"
#include "engine/scene/scene_object.h"
#include "race/generation/cameras/curve_simplifiers.h"
#include "support/engine_test.h"

namespace game {
namespace {

using CurveSimplifiersTest = engine::testing::EngineTest;
using Points = std::vector<glm::vec3>;

// The tolerance of 15 applies to height alone. In the last case the split at 60 leaves the point
// at 30 about 10 above the straight line from the start, which is under 15, so three of the four
// points remain.
TEST_F(CurveSimplifiersTest, DouglasPeuckerKeepsOnlyRisesAndDrops) {
    const DouglasPeuckerCurveSimplifier simplifier(15);
    EXPECT_EQ(simplifier.Simplify({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}}),
              (Points{{0, 0, 0}, {0, 0, 30}}));
    // A sideways turn of any size is ignored; a hill of more than 15 is kept.
    EXPECT_EQ(simplifier.Simplify({{0, 0, 0}, {80, 0, 40}, {0, 0, 80}}),
              (Points{{0, 0, 0}, {0, 0, 80}}));
    EXPECT_EQ(simplifier.Simplify({{0, 0, 0}, {0, 20, 40}, {0, 0, 80}}),
              (Points{{0, 0, 0}, {0, 20, 40}, {0, 0, 80}}));
    EXPECT_EQ(simplifier.Simplify({{0, 0, 0}, {0, 10, 40}, {0, 0, 80}}),
              (Points{{0, 0, 0}, {0, 0, 80}}));
    // Two points at the same height: the later one splits.
    EXPECT_EQ(simplifier.Simplify({{0, 0, 0}, {0, 20, 30}, {0, 20, 60}, {0, 0, 90}}).size(), 3u);
}

TEST_F(CurveSimplifiersTest, VisvalingamWhyattDropsSmallTrianglesButNeverTheEnds) {
    const VisvalingamWhyattCurveSimplifier simplifier(1000);
    // The triangle has a base of 20 and a height of 1, so an area of 10, far below the limit of
    // 1000.
    EXPECT_EQ(simplifier.Simplify({{0, 0, 0}, {0, 1, 10}, {0, 0, 20}}),
              (Points{{0, 0, 0}, {0, 0, 20}}));
    // Here the area is 100 * 100 / 2 = 5000, above the limit, so the middle point stays.
    const Points kept = simplifier.Simplify({{0, 0, 0}, {0, 100, 50}, {0, 0, 100}});
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(VisvalingamWhyattCurveSimplifier::GetArea({0, 0, 0}, {0, 0, 10}, {0, 10, 0}), 50);
    // With two points there is no inner one to drop, however close they are.
    EXPECT_EQ(simplifier.Simplify({{0, 0, 0}, {1, 1, 1}}).size(), 2u);
}

TEST_F(CurveSimplifiersTest, TheConvexCurveKeepsTheUpperHull) {
    // The line from the start to the point at 50 is 18 high at depth 30, and the point there is
    // only 5 high, so it lies under the hull and is left out.
    const Points hull = ConvexCurveGenerator::GenerateConvexCurve(
        {{0, 0, 0}, {0, 5, 30}, {0, 30, 50}, {0, 0, 100}}, {0, 1, 0});
    EXPECT_EQ(hull, (Points{{0, 0, 0}, {0, 30, 50}, {0, 0, 100}}));
    EXPECT_EQ(ConvexCurveGenerator::GenerateConvexCurve({{1, 2, 3}}, {0, 1, 0}).size(), 1u);
}

TEST_F(CurveSimplifiersTest, SamplesTheCurveTheDollyTravels) {
    auto& path = engine::SceneObject::Create("Path").AddComponent<engine::SmoothPath>();
    // A path without waypoints gives no curve, which callers must tell apart from an empty list of
    // samples.
    EXPECT_FALSE(SmoothPathUtility::GenerateSmoothCurve(path).has_value());
    path.resolution = 4;
    path.waypoints = {{{0, 0, 0}, 0}, {{0, 0, 10}, 0}, {{0, 5, 20}, 0}};
    const auto samples = SmoothPathUtility::GenerateSmoothCurve(path);
    ASSERT_TRUE(samples.has_value());
    // Three waypoints make two segments of 4 steps each, plus the closing point: 2 * 4 + 1 = 9.
    ASSERT_EQ(samples->size(), 9u);
    EXPECT_EQ(samples->front(), glm::vec3(0));
    EXPECT_EQ(samples->back(), glm::vec3(0, 5, 20));
    // Steps of 4 land on the waypoints: samples 0, 4 and 8 are the path positions 0, 1 and 2.
    for (size_t i = 0; i < samples->size(); i += 4) {
        const float at = float(i) / 4;
        EXPECT_NEAR(glm::distance((*samples)[i], path.EvaluatePosition(at)), 0, 1e-3f) << i;
    }
}

}  // namespace
}  // namespace game
