#pragma once

#include <cstdint>

namespace game {

/// Small single-precision sums shared by screens and the race simulation.
class MathUtility {
public:
    /// Maps `value` from [fromMin, fromMax] onto [toMin, toMax] without clamping. An empty source
    /// range answers fromMax: the race's speed balancing relies on that answer.
    static float ScaleBetween(float value, float fromMin, float fromMax, float toMin, float toMax);
    /// a + (b - a) * t in float, truncated toward zero; t is not clamped.
    static int64_t Lerp(int64_t a, int64_t b, float t);
    /// Whether |value| is strictly below `epsilon`.
    static bool IsZero(float value, float epsilon);
};

}  // namespace game
