/*
 * Turns a progress value, normally 0 to 1, into an eased one through a set of stateless formulas.
 * The call by type finds its formula in a constant table, the call by parameter first divides the
 * time by the duration, and Lerp clamps what comes back before blending. The type registration at
 * the end gives the enum values their names, so a new curve needs an enum value, a table entry and
 * a registered name.
 */
#include "extensions/math/interpolation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ordered_map.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::extensions {
namespace {

constexpr float PI = 3.1415927f;
// The bounces in order, as widths in time and depths below 1. BounceOut enters the first one at
// its middle.
constexpr float BOUNCES_WIDTHS[4] = {0.34f, 0.34f, 0.2f, 0.15f};
constexpr float BOUNCES_HEIGHTS[4] = {1.0f, 0.26f, 0.11f, 0.03f};

using Curve = float (*)(float);

const engine::OrderedMap<Interpolation::Type, Curve>& INTERPOLATIONS() {
    using T = Interpolation::Type;
    // Built on the first call and shared by all later ones. SwingOut is overloaded, and the Curve
    // type is what selects its one-argument form here.
    static const engine::OrderedMap<T, Curve> table = {
        {T::LIN, &Interpolation::Lin},
        {T::SIN, &Interpolation::Sin},
        {T::SIN_OUT, &Interpolation::SinOut},
        {T::COS, &Interpolation::Cos},
        {T::EXP, &Interpolation::Exp},
        {T::SMOOTH, &Interpolation::Smooth},
        {T::SMOOTHER, &Interpolation::Smoother},
        {T::BOING, &Interpolation::Boing},
        {T::CIRCLE, &Interpolation::Circle},
        {T::CIRCLE_OUT, &Interpolation::CircleOut},
        {T::SWING, &Interpolation::Swing},
        {T::SWING_IN, &Interpolation::SwingIn},
        {T::SWING_OUT, &Interpolation::SwingOut},
        {T::SWING_4_OUT, &Interpolation::Swing4Out},
        {T::SWING_6_OUT, &Interpolation::Swing6Out},
        {T::SWING_8_OUT, &Interpolation::Swing8Out},
        {T::BOUNCE_OUT, &Interpolation::BounceOut},
        {T::EXP_10_OUT, &Interpolation::Exp10Out},
    };
    return table;
}

}  // namespace

float Interpolation::Interpolate(Type interpolationType, float t) {
    const auto& table = INTERPOLATIONS();
    const auto found = table.find(interpolationType);
    return found == table.end() ? t : found->second(t);
}

float Interpolation::Interpolate(const InterpolationParam& param, float t) {
    return Interpolate(param.type, t / param.duration);
}

float Interpolation::Lerp(float t, float from, float to, const InterpolationParam& param) {
    // The clamp acts on the curve's result, not on the time, so overshoot is cut off: SWING_OUT
    // gives 1.125 halfway, which blends as 1 and yields `to`.
    const float curve = std::clamp(Interpolate(param, t), 0.0f, 1.0f);
    return from + (to - from) * curve;
}

float Interpolation::Lin(float t) { return t; }
float Interpolation::Sin(float t) { return std::sin(t * PI * 0.5f); }
float Interpolation::SinOut(float t) { return std::sin(t * PI * 0.5f); }
float Interpolation::Cos(float t) { return 1.0f - std::cos(t * PI * 0.5f); }
float Interpolation::Smooth(float t) { return 1.0f - std::cos(t * PI * 0.5f); }
// A plain square: 0.5 gives 0.25.
float Interpolation::Exp(float t) { return t * t; }
// 6t^5 - 15t^4 + 10t^3, whose first and second derivatives are 0 at both ends, so motion starts
// and stops without a jerk.
float Interpolation::Smoother(float t) { return t * t * t * ((6.0f * t - 15.0f) * t + 10.0f); }

float Interpolation::Boing(float t) {
    // Past 1 the power below would take a negative base with a fractional exponent and give NaN.
    const float c = std::clamp(t, 0.0f, 1.0f);
    const double factor = 2.5f * static_cast<double>(c) * c * c + 0.2f;
    const double angle = static_cast<double>(c) * PI * factor;
    // The sine speeds up as c grows while the power fades it to 0, so the result is exactly 1 at c
    // = 1.
    const float wave = std::sin(static_cast<float>(angle)) * std::pow(1.0f - c, 2.2f) + c;
    const double stretch = 1.0 + 1.2f * static_cast<double>(1.0f - c);
    return static_cast<float>(wave * stretch);
}

// Two quarter arcs that meet at 0.5. Input below -0.5 or above 1.5 makes the root negative and the
// result NaN.
float Interpolation::Circle(float t) {
    if (t <= 0.5f) {
        const float u = 2.0f * t;
        return (1.0f - std::sqrt(1.0f - u * u)) * 0.5f;
    }
    const float u = 2.0f * (t - 1.0f);
    return (std::sqrt(1.0f - u * u) + 1.0f) * 0.5f;
}

float Interpolation::CircleOut(float t) { return std::log(t); }

// Two mirrored halves that leave the range near the ends: 0.25 gives -0.125 and 0.75 gives 1.125.
float Interpolation::Swing(float t) {
    if (t <= 0.5f) {
        const float u = 2.0f * t;
        return u * u * (4.0f * u - 3.0f) * 0.5f;
    }
    const float u = 2.0f * (t - 1.0f);
    return u * u * (4.0f * u + 3.0f) * 0.5f + 1.0f;
}

// Starts at 0 and ends at 1 for any rate; a larger rate overshoots more. At t = 0.5, rate 2 gives
// 1.125 and rate 8 gives 1.875.
float Interpolation::SwingOut(float t, float rate) {
    const float u = t - 1.0f;
    return u * u * (u * (rate + 1.0f) + rate) + 1.0f;
}

float Interpolation::SwingIn(float t) { return 1.0f - SwingOut(t); }
float Interpolation::SwingOut(float t) { return SwingOut(t, 2.0f); }
float Interpolation::Swing4Out(float t) { return SwingOut(t, 4.0f); }
float Interpolation::Swing6Out(float t) { return SwingOut(t, 6.0f); }
float Interpolation::Swing8Out(float t) { return SwingOut(t, 8.0f); }

float Interpolation::BounceOut(float t) {
    if (t == 1.0f) return 1.0f;
    // Half a width ahead, so t = 0 sits at the bottom of the first parabola: a = 0.17, u = 0.5,
    // result 0.
    float a = t + BOUNCES_WIDTHS[0] * 0.5f;
    float width = BOUNCES_WIDTHS[3];
    float height = 0.0f;
    for (int i = 0; i < 4; ++i) {
        width = BOUNCES_WIDTHS[i];
        if (a <= width) {
            height = BOUNCES_HEIGHTS[i];
            break;
        }
        // What is left is the position inside the next bounce. Beyond t = 0.86 none matches,
        // height stays 0 and the result is 1.
        a -= width;
    }
    const float u = a / width;
    const float z = u * (height * (4.0f / width));
    // A parabola hanging `height` below 1 at its middle: t = 0.34 falls mid-way in the second
    // bounce and gives 1 - 0.26 = 0.74.
    return 1.0f - width * (z - u * z);
}

float Interpolation::Exp10Out(float t) {
    // The power's value at t = 1. Subtracting it and rescaling makes the curve meet 0 and 1 at its
    // ends instead of stopping just short of 1.
    const float m = static_cast<float>(std::exp2(-10.0));
    const float power = static_cast<float>(std::exp2(-10.0 * static_cast<double>(t)));
    return 1.0f - (power - m) * (1.0f / (1.0f - m));
}

REGISTER_TYPE(Interpolation::Type) {
    using T = Interpolation::Type;
    type.FullName("Pellwick.Extensions.Interpolation.Type");
    type.Value("LIN", T::LIN).Value("SIN", T::SIN).Value("COS", T::COS).Value("EXP", T::EXP);
    type.Value("SMOOTH", T::SMOOTH).Value("SMOOTHER", T::SMOOTHER).Value("BOING", T::BOING);
    type.Value("CIRCLE", T::CIRCLE).Value("SWING", T::SWING).Value("SWING_IN", T::SWING_IN);
    type.Value("SWING_OUT", T::SWING_OUT).Value("BOUNCE_OUT", T::BOUNCE_OUT);
    type.Value("CIRCLE_OUT", T::CIRCLE_OUT).Value("EXP_10_OUT", T::EXP_10_OUT);
    type.Value("SWING_4_OUT", T::SWING_4_OUT).Value("SIN_OUT", T::SIN_OUT);
    type.Value("SWING_8_OUT", T::SWING_8_OUT).Value("SWING_6_OUT", T::SWING_6_OUT);
}

}  // namespace pellwick::extensions
