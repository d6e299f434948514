/*
 * Pins down the numeric helpers by exact example: rounding, float-to-integer conversion,
 * approximate comparison and wrapping integer arithmetic. Most tests walk a table of input and
 * expected pairs and stream the input into the failure message, so a broken row names itself. The
 * conversions differ mainly in what they do outside the target's range: the saturating ones clamp
 * and turn NaN into 0, while the signed truncating ones give the type's minimum for both. The
 * tests share only two constants and can run in any order.
 */
#include "engine/base/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace engine {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Numeric, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{2.5, 2},   {3.5, 4},      {-2.5, -2},  {-3.5, -4},
                                               {0.5, 0},   {1.5, 2},      {2.4999, 2}, {2.5001, 3},
                                               {-0.4, -0}, {1e300, 1e300}};
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(RoundHalfToEven(value), rounded) << value;
        // The float overload is held to the same table. Equality treats both zeros alike, so the
        // -0.4 row accepts a zero of either sign.
        EXPECT_EQ(RoundHalfToEven(static_cast<float>(value)), static_cast<float>(rounded)) << value;
    }
    // NaN is unequal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(RoundHalfToEven(kNaN)));
    EXPECT_EQ(RoundHalfToEven(-kInf), -kInf);
    // The largest float below one half must not round up through an inexact addition.
    EXPECT_EQ(RoundHalfToEven(0.49999997f), 0.0f);
}

TEST(Numeric, RoundsToDecimalsThroughTheScaledValue) {
    // 0.125 * 100 is exactly 12.5, a tie that goes to the even 12.
    EXPECT_EQ(RoundHalfToEven(0.125, 2), 0.12);
    EXPECT_EQ(RoundHalfToEven(0.135, 2), 0.14);
    EXPECT_EQ(RoundHalfToEven(33.3333, 2), 33.33);
    EXPECT_EQ(RoundHalfToEven(1.005, 2), 1.0);  // 1.005 * 100 is 100.49999999999999
    EXPECT_EQ(RoundHalfToEven(12.5f, 0), 12.0f);
    EXPECT_EQ(RoundHalfToEven(1e20, 3), 1e20);
}

TEST(Numeric, SaturatingConversionsClampAndSendNaNToZero) {
    const std::pair<double, int32_t> cases[] = {{1.9, 1},
                                                {-1.9, -1},
                                                {kNaN, 0},
                                                {kInf, INT32_MAX},
                                                {-kInf, INT32_MIN},
                                                {3e9, INT32_MAX},
                                                {-3e9, INT32_MIN},
                                                {2147483647.9, INT32_MAX},
                                                {-2147483648.9, INT32_MIN}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SaturatingToInt32(value), expected) << value;
    // 1e19 lies above the int64_t maximum of about 9.22e18.
    EXPECT_EQ(SaturatingToInt64(1e19), INT64_MAX);
    EXPECT_EQ(SaturatingToInt64(-1e19), INT64_MIN);
    EXPECT_EQ(SaturatingToInt64(-12345.7), -12345);
}

TEST(Numeric, TruncatingConversionsGiveTheSmallestIntegerWhenOutOfRange) {
    // The fraction goes before the range matters: 2147483647.5 still fits as INT32_MAX, while
    // 2147483648.0 is one too many and gives INT32_MIN.
    const std::pair<double, int32_t> cases[] = {{5.5, 5},
                                                {-5.5, -5},
                                                {kInf, INT32_MIN},
                                                {-kInf, INT32_MIN},
                                                {kNaN, INT32_MIN},
                                                {3e9, INT32_MIN},
                                                {2147483647.5, INT32_MAX},
                                                {-2147483648.5, INT32_MIN},
                                                {2147483648.0, INT32_MIN}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TruncateToInt32(value), expected) << value;
    EXPECT_EQ(TruncateToInt64(kInf), INT64_MIN);
    EXPECT_EQ(TruncateToInt64(9.3e18), INT64_MIN);
    EXPECT_EQ(TruncateToInt64(-9.2e18), static_cast<int64_t>(-9.2e18));
    EXPECT_EQ(RoundToInt32(2.5), 2);
    EXPECT_EQ(RoundToInt32(kInf), INT32_MIN);
    // The exact product is slightly above 3, but float multiplication rounds it to 3, so the
    // ceiling stays at 3.
    EXPECT_EQ(CeilToInt32(0.3f * 10.0f), 3);
    EXPECT_EQ(FloorToInt32(-0.5), -1);
}

TEST(Numeric, UnsignedTruncationKeepsTheBitsOfNegativeValues) {
    EXPECT_EQ(TruncateToUInt32(-1.5), 0xFFFFFFFFu);
    EXPECT_EQ(TruncateToUInt32(4000000000.7), 4000000000u);
    // Not a wrap-around, which would leave 705032704: a value past the unsigned range gives 0.
    EXPECT_EQ(TruncateToUInt32(5e9), 0u);
    EXPECT_EQ(TruncateToUInt64(-2.0), 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(TruncateToUInt64(1e19), 10000000000000000000ull);
}

TEST(Numeric, ApproximatelyUsesARelativeToleranceWithATinyFloor) {
    EXPECT_TRUE(Approximately(1.0f, 1.0000005f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    // Half a unit at a million is a relative difference of 5e-7, about that of the first pair.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Approximately(0.0f, 1e-45f));  // below 8 times the smallest float
    EXPECT_FALSE(Approximately(0.0f, 1e-40f));
    EXPECT_FALSE(Approximately(std::numeric_limits<float>::quiet_NaN(), 0.0f));
}

TEST(Numeric, WrappingArithmeticWrapsAroundTheRange) {
    EXPECT_EQ(WrappingAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrappingSub(INT32_MIN, 1), INT32_MAX);
    // The product is 2 to the 32nd, whose low 32 bits are all zero.
    EXPECT_EQ(WrappingMul(65536, 65536), 0);
    // The positive counterpart, 2147483648, does not fit, so the value wraps back to itself.
    EXPECT_EQ(WrappingAbs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(WrappingAbs(-7), 7);
}

}  // namespace
}  // namespace engine
