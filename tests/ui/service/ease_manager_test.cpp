/*
 * Pins the numeric answers of EaseManager's static easing functions, called directly and through
 * Evaluate, which picks one from an EEaseType. Comparisons are exact where the last bit of a float
 * matters and use a tolerance elsewhere. The tests share no fixture, so they can run in any order.
 */
#include "ui/service/tweens/ease_manager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/animation/animation_curve.h"

namespace pellwick::zemtweener {
namespace {

using E = EEaseType;

// Widening a float to double is exact, so these literals fix each constant to its last bit. PI is
// the float one step above the one nearest to pi (3.1415927410125732), so a standard pi constant
// would fail here. c0 is exactly half of PI.
TEST(EaseManager, ConstantsNameTheirSinglePrecisionValues) {
    EXPECT_EQ(double(EaseManager::PI), 3.1415929794311523);
    EXPECT_EQ(double(EaseManager::c0), 1.5707964897155762);
    EXPECT_EQ(double(EaseManager::c2), 2.701580047607422);
    EXPECT_EQ(double(EaseManager::c3), 2.594909429550171);
    EXPECT_EQ(double(EaseManager::c4), 2.094395399093628);
    EXPECT_EQ(double(EaseManager::c5), 1.396263599395752);
}

TEST(EaseManager, LinearAndUnknownValuesAnswerTheTime) {
    for (const int value : {0, 45, -1, 32})
        EXPECT_EQ(EaseManager::Evaluate(E(value), 0.3f, nullptr), 0.3f) << value;
}

TEST(EaseManager, GuardsAndEndsHoldExactly) {
    EXPECT_EQ(EaseManager::EaseInExpo(0), 0);
    // In single precision -0.1f * 10 - 10 is -11, so the answer is 2^-11, about 0.00049, and not
    // 0.
    EXPECT_EQ(EaseManager::EaseInExpo(-0.1f), float(std::pow(2.0, double(-0.1f * 10 - 10))))
        << "the in guard tests equality only";
    for (const float t : {1.0f, 1.5f}) EXPECT_EQ(EaseManager::EaseOutExpo(t), 1) << t;
    for (const E ease : {E::InOutExpo, E::InElastic, E::OutElastic, E::InOutElastic}) {
        EXPECT_EQ(EaseManager::Evaluate(ease, -0.2f, nullptr), 0) << int(ease);
        EXPECT_EQ(EaseManager::Evaluate(ease, 0, nullptr), 0) << int(ease);
        EXPECT_EQ(EaseManager::Evaluate(ease, 1, nullptr), 1) << int(ease);
        EXPECT_EQ(EaseManager::Evaluate(ease, 1.3f, nullptr), 1) << int(ease);
    }
}

TEST(EaseManager, EveryInOutCurveIsHalfWayAtOneHalf) {
    for (const E ease : {E::InOutSine, E::InOutQuad, E::InOutCubic, E::InOutQuart, E::InOutQuint,
                         E::InOutExpo, E::InOutCirc, E::InOutBack, E::InOutElastic, E::InOutBounce})
        EXPECT_NEAR(EaseManager::Evaluate(ease, 0.5f, nullptr), 0.5f, 1e-6f) << int(ease);
}

TEST(EaseManager, NothingIsClamped) {
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(EaseManager::EaseInCirc(1.5f)));
    EXPECT_EQ(EaseManager::EaseInQuad(-1), 1);
    EXPECT_GT(EaseManager::EaseOutBack(0.7f), 1);
    EXPECT_EQ(EaseManager::EaseOutBack(1), 1.0f);
    EXPECT_LT(EaseManager::EaseInBack(0.2f), 0);
    EXPECT_NEAR(EaseManager::EaseOutElastic(0.001f), 0, 0.1f);
}

TEST(EaseManager, BouncesTakeTheirBranches) {
    // 0.5 lies between 1/2.75 and 2/2.75, where 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 gives 0.015625
    // + 0.75.
    EXPECT_NEAR(EaseManager::EaseOutBounce(0.5f), 0.765625f, 1e-6f);
    const float offset = 1.0f - 0.95454543828964233f;
    EXPECT_EQ(EaseManager::EaseOutBounce(1), 7.5625f * offset * offset + 0.984375f);
    // Just below 2.5/2.75 in double but not in single: the third branch.
    const float nearThird = std::nextafter(float(2.5 / 2.75), 0.0f);
    // u is about 0.0909, so the sum is 0.0625 + 0.9375, about 1. The last branch also comes to
    // about 1 here, so only an exact comparison can tell the two apart.
    const float u = nearThird - 0.81818181276321411f;
    EXPECT_EQ(EaseManager::EaseOutBounce(nearThird), 7.5625f * u * u + 0.9375f);
}

TEST(EaseManager, TheTimedFormDividesInSinglePrecision) {
    EXPECT_EQ(EaseManager::Evaluate(E::InQuad, 1.0f, 2.0f, nullptr), 0.25f);
    EXPECT_EQ(EaseManager::Evaluate(E::InQuad, 1.0f, 2.0f, nullptr), EaseManager::EaseInQuad(0.5f));
}

TEST(EaseManager, TheDispatchMatchesEachFunction) {
    const float t = 0.37f;
    const std::pair<E, float (*)(float)> table[] = {
        {E::InSine, EaseManager::EaseInSine},       {E::OutSine, EaseManager::EaseOutSine},
        {E::OutQuint, EaseManager::EaseOutQuint},   {E::InOutCirc, EaseManager::EaseInOutCirc},
        {E::InBounce, EaseManager::EaseInBounce},   {E::InOutBack, EaseManager::EaseInOutBack},
        {E::InElastic, EaseManager::EaseInElastic}, {E::InOutQuart, EaseManager::EaseInOutQuart}};
    // Comparing bits is stricter than ==, which takes 0 and -0 as equal.
    for (const auto& [ease, function] : table)
        EXPECT_EQ(std::bit_cast<uint32_t>(EaseManager::Evaluate(ease, t, nullptr)),
                  std::bit_cast<uint32_t>(function(t)))
            << int(ease);
    // The product is rounded to float before the cosine is taken in double; another order of
    // rounding could change the last bit.
    EXPECT_EQ(EaseManager::EaseInSine(t), 1 - float(std::cos(double(t * EaseManager::c0))));
}

TEST(EaseManager, ACustomCurveIsReadAndAMissingOneIsRefused) {
    // The line runs from (0, 0) to (1, 2), so time 0.25 reads 0.5.
    const auto curve = engine::animation::AnimationCurve::Linear(0, 0, 1, 2);
    EXPECT_NEAR(EaseManager::Evaluate(E::CustomCurve, 0.25f, &curve), 0.5f, 1e-5f);
    EXPECT_THROW(EaseManager::Evaluate(E::CustomCurve, 0.25f, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace pellwick::zemtweener
