/*
 * Stateless arithmetic for rescaling, interpolating and comparing numbers.
 */
#include "core/visual/math_utility.h"

#include <cmath>

namespace game {

float MathUtility::ScaleBetween(float value, float fromMin, float fromMax, float toMin,
                                float toMax) {
    // Also keeps the division below from dividing by zero.
    if (fromMin == fromMax) return fromMax;
    // With 0..10 mapped onto 0..100, 5 gives 50 and 15 gives 150.
    return (value - fromMin) * (toMax - toMin) / (fromMax - fromMin) + toMin;
}

int64_t MathUtility::Lerp(int64_t a, int64_t b, float t) {
    // Float holds whole numbers exactly only up to 2^24: with t = 0, an a of 16777217 comes back
    // as 16777216.
    const float value = static_cast<float>(b - a) * t + static_cast<float>(a);
    return static_cast<int64_t>(value);
}

bool MathUtility::IsZero(float value, float epsilon) { return std::fabs(value) < epsilon; }

}  // namespace game
