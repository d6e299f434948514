#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// The game's numeric rules, one helper each. Every one is exact and repeatable to the bit:
// no helper depends on the rounding mode, the locale or the compiler's choice of instructions.

/// The nearest whole number, where a value exactly between two goes to the even one
/// (2.5 → 2, 3.5 → 4, -2.5 → -2). Infinities and NaN are returned as they are.
float RoundHalfToEven(float value);
double RoundHalfToEven(double value);

/// Rounds to `decimals` decimal places (0 to 15), halves to even: the value is scaled by
/// 10^decimals in double precision, rounded, and scaled back: 0.125 gives 0.12, while 1.005
/// gives 1.0 because 1.005 * 100 is 100.49999999999999.
double RoundHalfToEven(double value, int decimals);
float RoundHalfToEven(float value, int decimals);

/// Float to integer, clamped to the target's range: NaN gives 0, plus infinity the largest and
/// minus infinity the smallest value. Fractions are truncated toward zero.
int32_t SaturatingToInt32(double value);
int64_t SaturatingToInt64(double value);

/// Float to integer as the x86 conversion instruction does it: truncation toward zero, and the
/// "integer indefinite" value (the smallest integer) for NaN, for infinities of either sign and
/// for everything outside the range. So plus infinity gives -2147483648.
int32_t TruncateToInt32(double value);
int64_t TruncateToInt64(double value);

/// Float to unsigned integer the way the game's wrapping conversions do it: a negative value is
/// truncated as a signed integer of the same width and its bits kept; otherwise truncated as
/// unsigned, with the x86 rule (0 for NaN and out-of-range values on the unsigned side).
uint32_t TruncateToUInt32(double value);
uint64_t TruncateToUInt64(double value);

/// Rounding to whole numbers through the truncating conversion, so out-of-range results give the
/// smallest integer. `RoundToInt32` rounds halves to even.
int32_t RoundToInt32(double value);
int32_t FloorToInt32(double value);
int32_t CeilToInt32(double value);

/// Whether two floats are close: their difference is below a millionth of the larger magnitude,
/// or, near zero, below eight times the smallest positive float.
bool Approximately(float a, float b);

/// Moves `current` toward `target` as a critically damped spring that takes about `smoothTime`
/// seconds to arrive, without overshoot; `velocity` carries the spring's speed between calls.
/// A `maxSpeed` at or below 0 is no limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 0);

/// 32-bit arithmetic that wraps around on overflow, for quantities, seeds and hashes.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrappingMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
/// The absolute value with wrap-around: the smallest integer is its own absolute value.
constexpr int32_t WrappingAbs(int32_t value) { return value < 0 ? WrappingSub(0, value) : value; }

}  // namespace engine
