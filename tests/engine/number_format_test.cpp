/*
 * Checks how numbers become text: standard formats such as F2, custom patterns such as #,##0.00,
 * and the shortest form when no format is given. Tables pair a value and a format with the exact
 * text expected. The separators come from a NumberCulture passed in, and one current culture is
 * shared state that a test must put back after changing it.
 */
#include "engine/text/number_format.h"

#include "engine/text/number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace engine {
namespace {

// Rounding works on the exact binary value, not on the digits typed in the source. 0.125 is held
// exactly, so it is a true tie and goes up to 0.13, while 1.005 is held slightly below the tie and
// gives 1.00.
TEST(NumberFormat, RoundsTheExactValueHalfAwayFromZero) {
    // Without a digit count, P shows two decimals and E six. P multiplies by 100 first, and the
    // exponent has at least three digits.
    const std::tuple<double, std::string_view, std::string_view> cases[] = {
        {0.125, "0.##", "0.13"},
        {2.675, "F2", "2.67"},  // held as 2.67499999999999982236431605997495353221893310546875
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.5, "0", "1"},
        {1.005, "F2", "1.00"},
        {-0.001, "F2", "0.00"},  // rounds to zero: no sign
        {-0.001, "0.##", "0"},
        {999.995, "N2", "1,000.00"},
        {1234.5, "N0", "1,235"},
        {-1234567.891, "N2", "-1,234,567.89"},
        {1.5, "F2", "1.50"},
        {3.14159, "F4", "3.1416"},
        {12.0, "F1", "12.0"},
        {0.71 * 100, "F2", "71.00"},
        {0.5, "P0", "50 %"},
        {0.12345, "P", "12.35 %"},
        {1234.5678, "E", "1.234568E+003"},
        {-0.00012, "e2", "-1.20e-004"},
        {0.0, "E2", "0.00E+000"},
    };
    for (const auto& [value, format, text] : cases) {
        EXPECT_EQ(FormatDouble(value, format), text) << value << " " << format;
    }
    EXPECT_EQ(FormatFloat(0.125f, "0.##"), "0.13");
    EXPECT_EQ(FormatFloat(1.35f, "F1"), "1.4");  // 1.35f is 1.35000002384185791015625
}

TEST(NumberFormat, WritesCustomFormatsAsTheGameUsesThem) {
    // The sign goes before the whole pattern, so -5 with a leading space gives "- 5". A comma
    // after the last digit place divides by 1000: 1234567 becomes 1234.567 and then 1,235. A
    // second section takes negative values and writes no sign of its own. A third takes zeros,
    // including values that round to zero, so 0.001 under 0.0 gives "nil". Digits fill the places
    // from the right, which leaves "(12)" in the last case.
    const std::tuple<double, std::string_view, std::string_view> cases[] = {
        {5, "00", "05"},
        {123, "00", "123"},
        {5, "#0", "5"},
        {0, "#0", "0"},
        {7, "#00", "07"},
        {1, "0.##", "1"},
        {1.5, "0.##", "1.5"},
        {12.345, "0.00", "12.35"},
        {12.34, " #0.#", " 12.3"},
        {0.4, " #0.#", " 0.4"},
        {-5, " #0.#", "- 5"},
        {42.6, "{0}%", "{4260}%"},  // the 0 inside the braces is a digit place
        {0.256, "0%", "26%"},
        {0, "#", ""},
        {0.5, "#.##", ".5"},
        {1234567, "#,##0", "1,234,567"},
        {1234567, "#,##0,", "1,235"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {999.5, "#,##0", "1,000"},
        {12, "#,##0", "12"},
        {0.999, "0.0#", "1.0"},
        {-3, "0;(0)", "(3)"},
        {0, "0;(0);zero", "zero"},
        {0.001, "0.0;-0.0;nil", "nil"},
        {1234, "0.0E+00", "1.2E+03"},
        {0.000123, "0.##E0", "1.23E-4"},
        {5, "'#'0 \\#", "#5 #"},
        {123456789, "(###) ###-####", "(12) 345-6789"},
    };
    for (const auto& [value, format, text] : cases) {
        EXPECT_EQ(FormatDouble(value, format), text) << value << " " << format;
    }
    // An unclosed quote or a fourth section throws instead of giving partial text.
    EXPECT_THROW(FormatDouble(1, "'open"), std::invalid_argument);
    EXPECT_THROW(FormatDouble(1, "0;0;0;0"), std::invalid_argument);
}

TEST(NumberFormat, WritesIntegersInEveryStandardForm) {
    // D pads the digits without counting the sign, so -7 under D3 is -007. INT64_MIN is here
    // because its magnitude does not fit in int64_t, so plainly negating it would overflow.
    const std::tuple<int64_t, std::string_view, std::string_view> cases[] = {
        {7, "D2", "07"},
        {-7, "D3", "-007"},
        {123, "d2", "123"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
        {1234, "N0", "1,234"},
        {1234, "F2", "1234.00"},
        {-42, "", "-42"},
        {12345, "G2", "1.2E+04"},
        {INT64_MIN, "", "-9223372036854775808"},
        {5, "0.##", "5"},
        {42, "{0}", "{42}"},
    };
    for (const auto& [value, format, text] : cases) {
        EXPECT_EQ(FormatInteger(value, format), text) << value << " " << format;
    }
    // Hex digits follow the width of the argument's type: eight for int32_t, where the same -1 as
    // int64_t gave sixteen.
    EXPECT_EQ(FormatNumber(int32_t{-1}, "X"), "FFFFFFFF");
    // Above INT64_MAX, so the value must stay unsigned all the way to the text.
    EXPECT_EQ(FormatNumber(uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(FormatNumber(true), "True");
    // D is for integers only, and an unknown letter is refused too.
    EXPECT_THROW(FormatDouble(1.5, "D2"), std::invalid_argument);
    EXPECT_THROW(FormatDouble(1.5, "Q"), std::invalid_argument);
}

TEST(NumberFormat, WritesShortestAndSevenDigitFloatText) {
    // Each row holds a value, its shortest text that reads back the same, and its text at seven
    // significant digits. 16777216 needs eight digits, so the second form rounds it and turns to
    // an exponent.
    const std::tuple<float, std::string_view, std::string_view> floats[] = {
        {1.5f, "1.5", "1.5"},
        {0.1f, "0.1", "0.1"},
        {24.0f, "24", "24"},
        {1.35f, "1.35", "1.35"},
        {1234567.8f, "1234567.8", "1234568"},
        {10000000.0f, "1E+07", "1E+07"},
        {16777216.0f, "16777216", "1.677722E+07"},
        {0.0001f, "0.0001", "0.0001"},
        {0.00001f, "1E-05", "1E-05"},
        {1.0f / 3.0f, "0.33333334", "0.3333333"},
        {-60.0f, "-60", "-60"},
        {3.4028235e38f, "3.4028235E+38", "3.402823E+38"},
        {0.0f, "0", "0"},
    };
    for (const auto& [value, shortest, seven] : floats) {
        EXPECT_EQ(ShortestText(value), shortest) << seven;
        EXPECT_EQ(FormatFloat(value), shortest) << seven;
        EXPECT_EQ(FloatToText7(value), seven) << shortest;
    }
    // The exponent form starts at 1E+15 on the large side and at 1E-05 on the small side.
    const std::pair<double, std::string_view> doubles[] = {
        {1.0, "1"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.2345678901234567e17, "1.2345678901234566E+17"},
        {1e-5, "1E-05"},
        {-2.5e-300, "-2.5E-300"},
        {5e-324, "5E-324"},
    };
    for (const auto& [value, text] : doubles) EXPECT_EQ(ShortestText(value), text) << text;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Values that are not finite ignore the format and are written by name.
    for (const std::string_view format : {"", "F2", "0.##", "G7", "E"}) {
        EXPECT_EQ(FormatFloat(nan, format), "NaN");
        EXPECT_EQ(FormatFloat(inf, format), "Infinity");
        EXPECT_EQ(FormatDouble(-static_cast<double>(inf), format), "-Infinity");
    }
    EXPECT_EQ(BoolText(false), "False");
}

TEST(NumberFormat, ShortestTextReadsBackToTheSameBits) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        // Random bits, rather than random numbers from a range, reach very small and very large
        // exponents and both signs.
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        float single = 0;
        const auto singleBits = static_cast<uint32_t>(bits);
        std::memcpy(&single, &singleBits, sizeof single);
        // NaN is unequal even to itself, so it could not pass the comparison.
        if (std::isfinite(value)) {
            ASSERT_EQ(ParseNumber<double>(ShortestText(value)).value, value) << ShortestText(value);
        }
        if (std::isfinite(single)) {
            ASSERT_EQ(ParseNumber<float>(ShortestText(single)).value, single)
                << ShortestText(single);
        }
    }
}

TEST(NumberFormat, UsesTheSeparatorsOfTheCultureGiven) {
    // The decimal mark comes first, then the group separator.
    const NumberCulture french{',', ' '};
    EXPECT_EQ(FormatDouble(1234.5, "N2", french), "1 234,50");
    EXPECT_EQ(FloatToText7(1.5f, french), "1,5");
    // The pattern keeps its point as the decimal place in any culture; only the output changes.
    EXPECT_EQ(FormatDouble(0.125, "0.##", french), "0,13");
}

TEST(NumberFormat, KeepsTheCurrentCultureInvariantUntilASettingPicksOne) {
    EXPECT_EQ(CurrentCulture(), NumberCulture{});
    SetCurrentCulture({',', ' '});
    EXPECT_EQ(FloatToText7(1.5f, CurrentCulture()), "1,5");
    // The setting outlives the test, and the check at its start needs the default culture.
    SetCurrentCulture({});
    EXPECT_EQ(FloatToText7(1.5f, CurrentCulture()), "1.5");
}

}  // namespace
}  // namespace engine
