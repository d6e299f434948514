#pragma once

#include <cstdint>

namespace pellwick::extensions {

struct InterpolationParam;

/// More progress curves, taking their time through a record that divides it by a duration, and
/// a blend between two values clamped to the ends.
class Interpolation {
public:
    enum class Type : int32_t {
        LIN = 0,
        SIN = 1,
        COS = 2,
        EXP = 3,
        SMOOTH = 4,
        SMOOTHER = 5,
        BOING = 6,
        CIRCLE = 7,
        SWING = 8,
        SWING_IN = 9,
        SWING_OUT = 10,
        BOUNCE_OUT = 11,
        CIRCLE_OUT = 12,
        EXP_10_OUT = 13,
        SWING_4_OUT = 14,
        SIN_OUT = 15,
        SWING_8_OUT = 16,
        SWING_6_OUT = 17,
    };

    /// The curve of `interpolationType` at t, or t itself for a value without a curve.
    static float Interpolate(Type interpolationType, float t);
    /// The parameter's curve at t divided by its duration (not clamped).
    static float Interpolate(const InterpolationParam& param, float t);
    /// from + (to - from) times the parameter's curve at t, clamped to [0, 1].
    static float Lerp(float t, float from, float to, const InterpolationParam& param);

    static float Lin(float t);
    static float Sin(float t);
    static float SinOut(float t);
    static float Cos(float t);
    static float Exp(float t);
    static float Smooth(float t);
    static float Smoother(float t);
    /// Overshoots and settles; the input is clamped to [0, 1] first.
    static float Boing(float t);
    static float Circle(float t);
    /// The natural logarithm of t: 0 at 1 and minus infinity at 0.
    static float CircleOut(float t);
    static float Swing(float t);
    /// 1 - SwingOut(t): runs from 1 down to 0.
    static float SwingIn(float t);
    static float SwingOut(float t);
    static float Swing4Out(float t);
    static float Swing6Out(float t);
    static float Swing8Out(float t);
    static float BounceOut(float t);
    static float Exp10Out(float t);

private:
    static float SwingOut(float t, float rate);
};

/// A curve and the time it takes to run from 0 to 1.
struct InterpolationParam {
    float duration = 0.1f;
    Interpolation::Type type = Interpolation::Type::EXP;
};

}  // namespace pellwick::extensions
