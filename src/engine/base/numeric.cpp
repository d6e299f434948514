/*
 * Rounds floating-point numbers, converts them to integers with a defined result for every input,
 * and eases a value towards a target. Out-of-range casts are undefined in C++, so the conversions
 * test the range first. The Truncate family answers the type's lowest value for NaN and signed
 * overflow, while the Saturate family clamps to the nearest end and turns NaN into 0.
 */
#include "engine/base/numeric.h"

#include <algorithm>

namespace engine {
namespace {

template <typename Float>
Float RoundEven(Float value) {
    if (!std::isfinite(value)) return value;
    const Float floor = std::floor(value);
    const Float difference = value - floor;  // exact for every finite float
    if (difference < Float(0.5)) return floor;
    if (difference > Float(0.5)) return floor + 1;
    // A tie goes to the even neighbour: 2.5 has floor 2 and stays there, -2.5 has floor -3 and
    // goes up to -2.
    return std::fmod(floor, Float(2)) == 0 ? floor : floor + 1;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

template <typename Int>
Int Truncate(double value) {
    // 2^(bits-1) is exact as a double; every double in (-2^(bits-1) - 1, 2^(bits-1)) truncates
    // into range.
    constexpr double limit = -static_cast<double>(std::numeric_limits<Int>::min());
    // Written as a negation so that NaN, which fails every comparison, lands here too. For 64
    // bits, -limit - 1 rounds back to -limit, so the lowest value itself fails the test, yet the
    // answer is the same number.
    if (!(value > -limit - 1 && value < limit)) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

template <typename Int>
Int Saturate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = -static_cast<double>(std::numeric_limits<Int>::min());
    // Compared with 2^(bits-1) and not with max(), since the largest int64_t has no exact double.
    if (value >= limit) return std::numeric_limits<Int>::max();
    if (value <= -limit) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

}  // namespace

float RoundHalfToEven(float value) { return RoundEven(value); }
double RoundHalfToEven(double value) { return RoundEven(value); }

double RoundHalfToEven(double value, int decimals) {
    // Keeps the index inside the sixteen entries of the table.
    decimals = std::clamp(decimals, 0, 15);
    if (!std::isfinite(value)) return value;
    const double power = kPowersOfTen[decimals];
    // 0.125 to 2 places scales to 12.5, rounds to 12 and gives 0.12. A product that overflows to
    // infinity is caught by the next test, which hands back the value unchanged.
    const double scaled = value * power;
    // Past 2^52 a double holds no fraction, and scaling back could only lose digits.
    if (std::fabs(scaled) >= 4503599627370496.0) return value;
    return RoundEven(scaled) / power;
}

float RoundHalfToEven(float value, int decimals) {
    return static_cast<float>(RoundHalfToEven(static_cast<double>(value), decimals));
}

int32_t SaturatingToInt32(double value) { return Saturate<int32_t>(value); }
int64_t SaturatingToInt64(double value) { return Saturate<int64_t>(value); }
int32_t TruncateToInt32(double value) { return Truncate<int32_t>(value); }
int64_t TruncateToInt64(double value) { return Truncate<int64_t>(value); }

uint32_t TruncateToUInt32(double value) {
    // Negative values wrap through the signed type: -1 becomes 4294967295.
    if (value < 0) return static_cast<uint32_t>(Truncate<int32_t>(value));
    // Catches NaN as well as values from 2^32 up; both give 0.
    if (!(value < 4294967296.0)) return 0;
    return static_cast<uint32_t>(value);
}

uint64_t TruncateToUInt64(double value) {
    if (value < 0) return static_cast<uint64_t>(Truncate<int64_t>(value));
    if (!(value < 18446744073709551616.0)) return 0;
    return static_cast<uint64_t>(value);
}

// Rounding comes first because the cast only cuts towards zero: -1.5 floors to -2, where
// truncation alone would give -1.
int32_t RoundToInt32(double value) { return TruncateToInt32(RoundHalfToEven(value)); }
int32_t FloorToInt32(double value) { return TruncateToInt32(std::floor(value)); }
int32_t CeilToInt32(double value) { return TruncateToInt32(std::ceil(value)); }

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.001 near 1000. The tiny lower
    // bound lets two zeros pass the strict comparison below.
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     8 * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// One step of a critically damped spring. The velocity is both read and written, so the caller
// keeps it between calls, one per eased value.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // A floor above zero keeps the division below finite.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    // Zero or less means no speed limit. Otherwise the distance is cut and the target moved to
    // match: from 0 to 100 with speed 10 and time 1, this step aims at 10.
    if (maxSpeed > 0) {
        const float maxChange = maxSpeed * smoothTime;
        change = std::clamp(change, -maxChange, maxChange);
    }
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never past the target: a spring that crossed it stops on it.
    if ((originalTarget - current > 0) == (result > originalTarget)) {
        result = originalTarget;
        velocity = deltaTime > 0 ? (result - originalTarget) / deltaTime : 0;
    }
    return result;
}

}  // namespace engine
