/*
 * Maps a progress value to an eased one by picking a closed formula per curve, and registers the
 * curve names with the type registry. Interpolate is stateless: one switch goes straight to the
 * chosen formula, with the helpers above it supplying the bounce, back and power-of-two shapes. Up
 * to rounding, the curves run from 0 at p = 0 to 1 at p = 1, and the in-out ones join two halves
 * at p = 0.5. The registered names are tied to the enumeration by position alone.
 */
#include "extensions/math/easings.h"

#include <cmath>

#include "engine/reflect/type_registry.h"

namespace pellwick::extensions {
namespace {

// Gives BackIn, which is not a member of Easings, the same constant that Interpolate sees as a
// class member.
constexpr float PI = Easings::PI;
// 13 half turns, as a single.
constexpr float ELASTIC = 20.420353f;

float Pow2(float exponent) { return std::exp2(exponent); }

// Four parabolas that meet at height 1, at about 4/11, 8/11 and 0.9, so each contact is
// continuous. For p = 0.5 the second gives 2.26875 - 4.95 + 3.4 = 0.71875. Changing one
// coefficient or limit alone opens a jump.
float BounceOut(float p) {
    if (p < 0.36363637f) return 121.0f * p * p * 0.0625f;
    if (p < 0.72727275f) return 9.075f * p * p - 9.9f * p + 3.4f;
    if (p < 0.9f) return 12.066482f * p * p - 19.635458f * p + 8.898061f;
    return 10.8f * p * p - 20.52f * p + 10.72f;
}

// The sine term pulls the cube below zero before it climbs to 1: f = 0.5 gives 0.125 - 0.5 =
// -0.375. Callers must accept results outside [0, 1].
float BackIn(float f) { return f * f * f - f * std::sin(f * PI); }

}  // namespace

float Easings::Interpolate(float p, EasingFunctions easingFunction) {
    using E = EasingFunctions;
    switch (easingFunction) {
        case E::LINEAR:
            return p;
        case E::QUADRATIC_EASE_IN:
            return p * p;
        case E::QUADRATIC_EASE_OUT:
            return (2.0f - p) * p;
        case E::QUADRATIC_EASE_IN_OUT:
            return p < 0.5f ? 2.0f * p * p : -2.0f * p * p + 4.0f * p - 1.0f;
        case E::CUBIC_EASE_IN:
            return p * p * p;
        case E::CUBIC_EASE_OUT: {
            const float f = p - 1.0f;
            return f * f * f + 1.0f;
        }
        // Both halves give 0.5 at p = 0.5: 4 * 0.125 on the left, and f = -1 with 0.5 * -1 + 1 on
        // the right.
        case E::CUBIC_EASE_IN_OUT: {
            if (p < 0.5f) return 4.0f * p * p * p;
            const float f = 2.0f * p - 2.0f;
            return 0.5f * f * f * f + 1.0f;
        }
        case E::QUARTIC_EASE_IN:
            return p * p * p * p;
        case E::QUARTIC_EASE_OUT: {
            const float f = p - 1.0f;
            // The factor (1 - p) is -f, so this is 1 - f^4; p = 0.5 gives 1 - 0.0625 = 0.9375.
            return f * f * f * (1.0f - p) + 1.0f;
        }
        case E::QUARTIC_EASE_IN_OUT: {
            if (p < 0.5f) return 8.0f * p * p * p * p;
            const float f = p - 1.0f;
            return -8.0f * f * f * f * f + 1.0f;
        }
        case E::QUINTIC_EASE_IN:
            return p * p * p * p * p;
        case E::QUINTIC_EASE_OUT: {
            const float f = p - 1.0f;
            return f * f * f * f * f + 1.0f;
        }
        case E::QUINTIC_EASE_IN_OUT: {
            if (p < 0.5f) return 16.0f * p * p * p * p * p;
            const float f = 2.0f * p - 2.0f;
            return 0.5f * f * f * f * f * f + 1.0f;
        }
        case E::SINE_EASE_IN:
            return std::sin((p - 1.0f) * HALF_PI) + 1.0f;
        case E::SINE_EASE_OUT:
            return std::sin(p * HALF_PI);
        case E::SINE_EASE_IN_OUT:
            return 0.5f * (1.0f - std::cos(p * PI));
        case E::CIRCULAR_EASE_IN:
            // Above p = 1 the root's argument turns negative and the result is NaN.
            return 1.0f - std::sqrt(1.0f - p * p);
        case E::CIRCULAR_EASE_OUT:
            return std::sqrt((2.0f - p) * p);
        case E::CIRCULAR_EASE_IN_OUT:
            if (p < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p));
            return 0.5f * (std::sqrt((2.0f * p - 1.0f) * (3.0f - 2.0f * p)) + 1.0f);
        case E::EXPONENTIAL_EASE_IN:
            // The power alone would start at 2^-10, about 0.001, so zero is returned as it is.
            return p == 0.0f ? p : Pow2(10.0f * (p - 1.0f));
        case E::EXPONENTIAL_EASE_OUT:
            // The formula only reaches 1 - 2^-10 at p = 1, so the end is snapped to exactly 1 from
            // 0.999 on.
            return p >= 0.999f ? 1.0f : 1.0f - Pow2(-10.0f * p);
        case E::EXPONENTIAL_EASE_IN_OUT:
            if (p == 0.0f) return 0.0f;
            if (p >= 0.999f) return 1.0f;
            if (p < 0.5f) return 0.5f * Pow2(20.0f * p - 10.0f);
            return -0.5f * Pow2(10.0f - 20.0f * p) + 1.0f;
        case E::ELASTIC_EASE_IN:
            // At p = 1 the sine peaks at 1 and the power is 1, so the swing ends on its target.
            return std::sin(ELASTIC * p) * Pow2(10.0f * (p - 1.0f));
        case E::ELASTIC_EASE_OUT:
            return std::sin(-ELASTIC * (p + 1.0f)) * Pow2(-10.0f * p) + 1.0f;
        case E::ELASTIC_EASE_IN_OUT:
            if (p < 0.5f)
                return 0.5f * std::sin(ELASTIC * (2.0f * p)) * Pow2(10.0f * (2.0f * p - 1.0f));
            return 0.5f *
                   (std::sin(-ELASTIC * (2.0f * p)) * Pow2(-10.0f * (2.0f * p - 1.0f)) + 2.0f);
        case E::BACK_EASE_IN:
            return BackIn(p);
        case E::BACK_EASE_OUT:
            // Ease-out is ease-in turned by half a turn, 1 - f(1 - p), so it overshoots 1 where
            // BackIn dips below 0.
            return 1.0f - BackIn(1.0f - p);
        case E::BACK_EASE_IN_OUT:
            if (p < 0.5f) return 0.5f * BackIn(2.0f * p);
            return 0.5f * (1.0f - BackIn(1.0f - (2.0f * p - 1.0f))) + 0.5f;
        case E::BOUNCE_EASE_IN:
            return 1.0f - BounceOut(1.0f - p);
        case E::BOUNCE_EASE_OUT:
            return BounceOut(p);
        case E::BOUNCE_EASE_IN_OUT:
            // Each half runs a whole bounce at half height: p = 0.25 gives 0.5 * (1 -
            // BounceOut(0.5)) = 0.140625.
            if (p < 0.5f) return 0.5f * (1.0f - BounceOut(1.0f - p * 2.0f));
            return 0.5f * BounceOut(p * 2.0f - 1.0f) + 0.5f;
    }
    return p;
}

REGISTER_TYPE(EasingFunctions) {
    const char* names[] = {"LINEAR",
                           "QUADRATIC_EASE_IN",
                           "QUADRATIC_EASE_OUT",
                           "QUADRATIC_EASE_IN_OUT",
                           "CUBIC_EASE_IN",
                           "CUBIC_EASE_OUT",
                           "CUBIC_EASE_IN_OUT",
                           "QUARTIC_EASE_IN",
                           "QUARTIC_EASE_OUT",
                           "QUARTIC_EASE_IN_OUT",
                           "QUINTIC_EASE_IN",
                           "QUINTIC_EASE_OUT",
                           "QUINTIC_EASE_IN_OUT",
                           "SINE_EASE_IN",
                           "SINE_EASE_OUT",
                           "SINE_EASE_IN_OUT",
                           "CIRCULAR_EASE_IN",
                           "CIRCULAR_EASE_OUT",
                           "CIRCULAR_EASE_IN_OUT",
                           "EXPONENTIAL_EASE_IN",
                           "EXPONENTIAL_EASE_OUT",
                           "EXPONENTIAL_EASE_IN_OUT",
                           "ELASTIC_EASE_IN",
                           "ELASTIC_EASE_OUT",
                           "ELASTIC_EASE_IN_OUT",
                           "BACK_EASE_IN",
                           "BACK_EASE_OUT",
                           "BACK_EASE_IN_OUT",
                           "BOUNCE_EASE_IN",
                           "BOUNCE_EASE_OUT",
                           "BOUNCE_EASE_IN_OUT"};
    // The index serves as the enumerator's value, so the names must stay in declaration order,
    // from 0 to 30. A new curve needs an enumerator, a case in Interpolate, a name at the matching
    // position and a higher loop bound.
    for (int i = 0; i < 31; ++i) type.Value(names[i], static_cast<EasingFunctions>(i));
}

}  // namespace pellwick::extensions
