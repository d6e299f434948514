/*
 * Checks interval sets mostly through their printed form, in which an outward-turned bracket marks
 * an open end. Range wraps one interval as a set, the operators combine such sets, and the
 * expected text shows what was merged or cut. The last test covers input that is refused with an
 * exception.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "race/simulation/graph/boundary.h"

namespace game::deterministic {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr auto I = BoundaryMode::Inclusive;
constexpr auto X = BoundaryMode::Exclusive;

BoundaryOutput Range(float a, BoundaryMode am, float b, BoundaryMode bm) {
    return BoundaryOutput{Boundary(BoundaryPoint(a, am), BoundaryPoint(b, bm))};
}

// Ends 0.00005 apart become one closed point even though both were given as exclusive. An infinite
// end prints as open even when given as inclusive, so a point at infinity holds nothing.
TEST(BoundaryOutput, FactoriesCollapseNearlyEqualEnds) {
    EXPECT_EQ(BoundaryOutput::FromTo(2, 2.00005f, X, X).ToString(), "[2 | 2]");
    EXPECT_EQ(BoundaryOutput::FromTo(0, kInf, I, I).ToString(), "[0 | Infinity[");
    EXPECT_TRUE(BoundaryOutput::Point(kInf).IsEmpty());
    EXPECT_EQ(BoundaryOutput::Area(3, 0).ToString(), "[3 | 3]");
    EXPECT_EQ(BoundaryOutput::Area(3, 2).ToString(), "[3 | 5[");
}

TEST(BoundaryOutput, SetOperatorsFollowTheOrderOfEnds) {
    const struct {
        BoundaryOutput value;
        const char* text;
    } cases[] = {
        {!Range(0, I, 3, X), "]-Infinity | 0[ [3 | Infinity["},
        {!Range(0, I, kInf, X), "]-Infinity | 0["},
        {!BoundaryOutput(), "]-Infinity | Infinity["},
        {Range(0, I, 1, X) | Range(1, I, 2, I), "[0 | 2]"},
        {Range(0, I, 1, X) | Range(1, X, 2, I), "[0 | 1[ ]1 | 2]"},
        {BoundaryOutput() | Range(1, X, 2, I), "]1 | 2]"},
        {Range(0, I, 2, I) & Range(2, I, 5, I), "[2 | 2]"},
        {Range(0, I, 2, X) & Range(2, I, 5, I), "Empty"},
        {(!Range(2, I, 5, I)) & BoundaryOutput::ZeroToInfinity(), "[0 | 2[ ]5 | Infinity["},
        {Range(2, I, 4, X) * 0.5f, "[1 | 2["},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
}

TEST(BoundaryOutput, RefusesOverlappingOrUnsortedIntervals) {
    const Boundary a(BoundaryPoint(0, I), BoundaryPoint(2, I));
    const Boundary b(BoundaryPoint(2, I), BoundaryPoint(3, I));
    EXPECT_THROW((BoundaryOutput{a, b}), std::invalid_argument);
    EXPECT_THROW((BoundaryOutput{b, a}), std::invalid_argument);
    // Starting just after 2 leaves no value shared with the first interval, so touching ends are
    // accepted where a shared 2 was refused.
    const Boundary c(BoundaryPoint(2, X), BoundaryPoint(3, I));
    EXPECT_NO_THROW((BoundaryOutput{a, c}));
    EXPECT_THROW((void)(BoundaryPoint(1, I) < BoundaryPoint(2, I)), std::invalid_argument);
}

}  // namespace
}  // namespace game::deterministic
