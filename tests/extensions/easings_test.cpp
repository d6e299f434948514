/*
 * Pins the easing and interpolation curves to known points, including their ends and selector
 * values outside the enums. Easings and Interpolation each choose a curve by an enum value cast
 * from an int in places, and the time-based calls scale time by a duration first. Exact
 * comparisons are used where a curve must hit a value, and tolerant ones where rounding may show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "extensions/math/easings.h"
#include "extensions/math/interpolation.h"

namespace pellwick::extensions {
namespace {

using E = EasingFunctions;
using T = Interpolation::Type;

TEST(Easings, EndsOnTheirTargetsAndPassUnknownValuesThrough) {
    EXPECT_EQ(Easings::Interpolate(0.3f, static_cast<E>(31)), 0.3f);
    EXPECT_EQ(Easings::Interpolate(0.3f, static_cast<E>(-1)), 0.3f);
    EXPECT_EQ(Easings::Interpolate(2.0f, E::QUADRATIC_EASE_IN), 4.0f) << "no clamping";
    // Near its end the curve jumps to exactly 1. Without that, 1 - 2^(-10p) would stop at about
    // 0.99902 here, as it still does for 0.998.
    EXPECT_EQ(Easings::Interpolate(0.999f, E::EXPONENTIAL_EASE_OUT), 1.0f);
    EXPECT_LT(Easings::Interpolate(0.998f, E::EXPONENTIAL_EASE_OUT), 1.0f);
    EXPECT_EQ(Easings::Interpolate(0.0f, E::EXPONENTIAL_EASE_IN), 0.0f);
    EXPECT_EQ(Easings::Interpolate(0.0f, E::EXPONENTIAL_EASE_IN_OUT), 0.0f);
    EXPECT_EQ(Easings::Interpolate(0.999f, E::EXPONENTIAL_EASE_IN_OUT), 1.0f);
    EXPECT_EQ(Easings::Interpolate(0.0f, E::BOUNCE_EASE_OUT), 0.0f);
    EXPECT_NEAR(Easings::Interpolate(1.0f, E::BOUNCE_EASE_OUT), 1.0f, 1e-6f);
    // Walks the values 0 to 30; 31 and -1, tried above, match no curve and return the input.
    for (int value = 0; value <= 30; ++value) {
        const auto easing = static_cast<E>(value);
        EXPECT_NEAR(Easings::Interpolate(0.0f, easing), 0.0f, 1e-3f) << value;
        EXPECT_NEAR(Easings::Interpolate(1.0f, easing), 1.0f, 1e-3f) << value;
    }
}

TEST(Easings, FollowTheirFormulasInSinglePrecision) {
    // Expected values can be worked out by hand: quadratic in-out at 0.25 is 2 * 0.25^2 = 0.125,
    // at 0.75 it is 1 - 2 * 0.25^2 = 0.875, and quintic in-out at 0.25 is 16 * 0.25^5 = 0.015625.
    const struct {
        E easing;
        float p;
        float expected;
    } cases[] = {
        {E::QUADRATIC_EASE_IN_OUT, 0.25f, 0.125f},
        {E::QUADRATIC_EASE_IN_OUT, 0.75f, 0.875f},
        {E::CUBIC_EASE_OUT, 0.5f, 0.875f},
        {E::QUARTIC_EASE_OUT, 0.5f, 0.9375f},
        {E::QUINTIC_EASE_IN_OUT, 0.25f, 0.015625f},
        {E::SINE_EASE_IN_OUT, 0.5f, 0.5f},
        {E::CIRCULAR_EASE_OUT, 1.0f, 1.0f},
        {E::BACK_EASE_IN, 0.5f, 0.125f - 0.5f},
        {E::BOUNCE_EASE_IN_OUT, 0.5f, 0.5f},
        {E::EXPONENTIAL_EASE_IN, 0.5f, std::exp2(-5.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Easings::Interpolate(c.p, c.easing), c.expected) << int(c.easing);
    }
}

TEST(Interpolation, CurvesMatchTheirDefinitions) {
    EXPECT_EQ(Interpolation::BounceOut(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Interpolation::BounceOut(0.5f), 0.9703114f);
    EXPECT_EQ(Interpolation::BounceOut(0.9f), 1.0f) << "past every width";
    EXPECT_EQ(Interpolation::BounceOut(1.0f), 1.0f);
    EXPECT_EQ(Interpolation::CircleOut(1.0f), 0.0f);
    EXPECT_EQ(Interpolation::CircleOut(0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Interpolation::SwingIn(0.0f), 1.0f);
    EXPECT_EQ(Interpolation::SwingIn(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Interpolation::Exp10Out(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Interpolation::Exp10Out(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Interpolation::Boing(1.0f), 1.0f);
    EXPECT_EQ(Interpolation::Boing(-3.0f), Interpolation::Boing(0.0f)) << "Boing clamps";
    EXPECT_EQ(Interpolation::Smoother(0.5f), 0.5f);
    EXPECT_EQ(Interpolation::Swing(2.0f), Interpolation::Swing(2.0f));
    EXPECT_EQ(Interpolation::Interpolate(T::SWING_6_OUT, 0.5f), Interpolation::Swing6Out(0.5f));
    EXPECT_EQ(Interpolation::Interpolate(T::SWING_8_OUT, 0.5f), Interpolation::Swing8Out(0.5f));
    // The SMOOTH selector leads to the cosine curve.
    EXPECT_EQ(Interpolation::Interpolate(T::SMOOTH, 0.3f), Interpolation::Cos(0.3f));
    EXPECT_EQ(Interpolation::Interpolate(static_cast<T>(40), 0.3f), 0.3f);
}

TEST(Interpolation, LerpScalesTimeByTheDurationAndClamps) {
    const InterpolationParam param;
    EXPECT_FLOAT_EQ(Interpolation::Lerp(0.05f, 10, 20, param), 12.5f);
    EXPECT_EQ(Interpolation::Lerp(0.2f, 10, 20, param), 20.0f);
    // The curve itself is minus infinity at 0, as checked above, yet Lerp must answer the start
    // value 10 and not pass the infinity on.
    EXPECT_EQ(Interpolation::Lerp(0.0f, 10, 20, InterpolationParam{1.0f, T::CIRCLE_OUT}), 10.0f);
    // Time is divided by the duration before the curve applies: 0.2 / 0.5 = 0.4, which type 18
    // returns unchanged.
    EXPECT_FLOAT_EQ(Interpolation::Interpolate(InterpolationParam{0.5f, static_cast<T>(18)}, 0.2f),
                    0.4f);
}

}  // namespace
}  // namespace pellwick::extensions
