/*
 * Checks the reading of numbers and booleans from text. ParseNumber returns a value with a status,
 * which tells text that is no number from a number too large for the type, while TryParseNumber
 * and ParseBool give an empty optional on failure. Spaces around the text are accepted.
 */
#include "engine/text/number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace engine {
namespace {

TEST(NumberParse, ReadsIntegersAndTellsOverflowFromMalformedText) {
    EXPECT_EQ(ParseNumber<int32_t>(" -42 ").value, -42);
    EXPECT_EQ(ParseNumber<int32_t>("+7").value, 7);
    EXPECT_EQ(ParseNumber<int32_t>("-2147483648").value, INT32_MIN);
    EXPECT_EQ(ParseNumber<int32_t>("99999999999").status, ParseStatus::Overflow);
    EXPECT_EQ(ParseNumber<int32_t>("-2147483649").status, ParseStatus::Overflow);
    EXPECT_EQ(ParseNumber<uint8_t>("300").status, ParseStatus::Overflow);
    // A negative number is well formed but out of range for an unsigned type, whereas -0 fits and
    // reads as 0.
    EXPECT_EQ(ParseNumber<uint8_t>("-5").status, ParseStatus::Overflow);
    EXPECT_EQ(ParseNumber<uint8_t>("-0").value, 0);
    EXPECT_EQ(ParseNumber<uint64_t>("18446744073709551615").value, UINT64_MAX);
    EXPECT_EQ(ParseNumber<uint64_t>("18446744073709551616").status, ParseStatus::Overflow);
    // The text is read to its end even after the digits overflow, so the trailing x decides the
    // status.
    EXPECT_EQ(ParseNumber<int64_t>("99999999999999999999999x").status, ParseStatus::Malformed);
    for (const std::string_view bad : {"", " ", "abc", "1.5", "1,000", "12a", "--1", "+", "0x10"}) {
        const auto parsed = ParseNumber<int32_t>(bad);
        EXPECT_EQ(parsed.status, ParseStatus::Malformed) << bad;
        EXPECT_EQ(parsed.value, 0) << bad;
    }
    EXPECT_EQ(TryParseNumber<int16_t>("123"), int16_t{123});
    EXPECT_EQ(TryParseNumber<int16_t>("40000"), std::nullopt);
}

TEST(NumberParse, ReadsFloatsWithGroupsExponentsAndSpecialNames) {
    // Group separators may stand at uneven distances, so 1,2,3 is 123. Out of range is no failure
    // for floats: 1e400 becomes infinity and 1e-400 becomes 0.
    const std::pair<std::string_view, double> cases[] = {
        {"1.5", 1.5},
        {" -0.25 ", -0.25},
        {"1,234.5", 1234.5},
        {"1,2,3", 123},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"2.5E-2", 0.025},
        {"1e400", INFINITY},
        {"-1e400", -INFINITY},
        {"1e-400", 0},
        {"Infinity", INFINITY},
        {"-infinity", -INFINITY},
    };
    for (const auto& [text, value] : cases) {
        const auto parsed = ParseNumber<double>(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed.value, value) << text;
    }
    EXPECT_TRUE(std::isnan(ParseNumber<double>("NaN").value));
    // A comma written as a decimal mark is read as a group separator, or refused.
    EXPECT_EQ(ParseNumber<float>("0,25").value, 25.0f);
    // Refusing groups makes the comma an error, where the line above drops it and reads 25.
    EXPECT_FALSE(ParseNumber<float>("0,25", Groups::Refused));
    EXPECT_EQ(ParseNumber<double>(" 1.5e3 ", Groups::Refused).value, 1500.0);
    // A price written with a comma as its decimal mark.
    const NumberCulture comma{',', '.'};
    EXPECT_EQ(ParseNumber<double>("4,99", Groups::Allowed, comma).value, 4.99);
    EXPECT_EQ(ParseNumber<double>("1.234,5", Groups::Allowed, comma).value, 1234.5);
    // When both marks are the same character, it counts as the decimal mark.
    EXPECT_EQ(ParseNumber<double>("4,99", Groups::Allowed, NumberCulture{',', ','}).value, 4.99);
    EXPECT_EQ(ParseNumber<float>("0.1").value, 0.1f);
    EXPECT_EQ(ParseNumber<float>("3.4028235e38").value, std::numeric_limits<float>::max());
    // The names are strict: "inf" fails though "Infinity" is read. A separator before the first
    // digit and an exponent without digits fail as well.
    for (const std::string_view bad : {"", "abc", ",5", "1.2.3", "inf", "nan(1)", "1e", "0x1p3",
                                       "1 5", "-", "+-5", "1e+", "1e5e5", "e5", "1-2"}) {
        EXPECT_FALSE(ParseNumber<double>(bad)) << bad;
    }
}

TEST(NumberParse, ReadsBooleansByName) {
    EXPECT_EQ(ParseBool("True"), true);
    EXPECT_EQ(ParseBool(" false "), false);
    // Only the names count, so a digit gives no value rather than true.
    EXPECT_EQ(ParseBool("1"), std::nullopt);
}

}  // namespace
}  // namespace engine
