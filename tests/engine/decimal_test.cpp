/*
 * Pins how decimal text is parsed, rounded, added, compared and converted. Most cases go from text
 * through Read to a Decimal and back through ToText, so that the scale, the number of places kept,
 * is checked along with the value; equality alone would not show it, since 1.50 equals 1.5. The
 * last test reaches the same type through reflection, by ConvertValue and the custom JSON hooks.
 */
#include "engine/base/decimal.h"

#include <gtest/gtest.h>

#include "engine/reflect/boxed_value.h"
#include "engine/reflect/json.h"

namespace engine {
namespace {

// A refused text fails the expectation and is named in the message, but the helper still returns,
// so the caller's own check runs as well.
Decimal Read(std::string_view text) {
    const Parsed<Decimal> parsed = Decimal::Parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value;
}

TEST(Decimal, ReadsTextKeepingItsScaleAndRoundingPastTwentyEightPlaces) {
    // Each pair holds the text read and the text written back. An exponent moves the point (25e-3
    // gives 0.025), and a negative zero loses its sign but keeps its three places.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"0", "0"},
        {" -12.50 ", "-12.50"},
        {"+7", "7"},
        {"-0.000", "0.000"},
        {"1,234.5", "1234.5"},
        {".25", "0.25"},
        {"1.5E3", "1500"},
        {"25e-3", "0.025"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        // Twenty-eight places at most, the last rounded half to even.
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000251", "0.0000000000000000000000000003"},
        // The whole part keeps its digits: the fraction gives way.
        {"7922816251426433759354395033.56", "7922816251426433759354395034"},
        {"1e-1000", "0.0000000000000000000000000000"},
    };
    for (const auto& [text, written] : cases) EXPECT_EQ(Read(text).ToText(), written) << text;

    // Empty text is malformed rather than zero, and a leading comma is refused although the one
    // inside "1,234.5" is accepted.
    for (std::string_view bad : {"", "-", ".", "1.2.3", "abc", "1e", "0x10", "1 2", ",5"}) {
        EXPECT_EQ(Decimal::Parse(bad).status, ParseStatus::Malformed) << bad;
    }
    // The largest value is 2^96 - 1, which ends in 335. With .5 after it, rounding half to even
    // lifts the odd last digit to 336, so that text overflows too.
    for (std::string_view big :
         {"79228162514264337593543950336", "-1e29", "79228162514264337593543950335.5", "1e1000"}) {
        EXPECT_EQ(Decimal::Parse(big).status, ParseStatus::Overflow) << big;
    }
    EXPECT_EQ(Decimal::Parse("1,5", Groups::Refused).status, ParseStatus::Malformed);
    // The separators are given both for reading and for writing: here the comma is the decimal
    // point, so the result is one and a half, not 15.
    EXPECT_EQ(Decimal::Parse("1,5", Groups::Allowed, {',', ' '}).value.ToText({',', ' '}), "1,5");
    // A text of a million digits is read without holding them all.
    EXPECT_EQ(Read("0." + std::string(1'000'000, '3')).ToText(), "0.3333333333333333333333333333");
}

// A sum takes the larger scale of its operands: 1.50 + 1 is 2.50, and -1.5 + 1.5 is 0.0. When 29
// digits leave no room for the fraction, half goes to the even digit, so ...334 + 0.5 stays at
// ...334.
TEST(Decimal, SumsAreExactUntilTheyOverflowTheWholePart) {
    EXPECT_EQ((Read("0.1") + Read("0.2")).ToText(), "0.3");
    EXPECT_EQ((Read("1.50") + Read("1")).ToText(), "2.50");
    EXPECT_EQ((Read("1") - Read("2.25")).ToText(), "-1.25");
    EXPECT_EQ((Read("-1.5") + Read("1.5")).ToText(), "0.0");
    // A sum past 29 digits drops fractional places.
    EXPECT_EQ((Read("79228162514264337593543950334") + Read("0.5")).ToText(),
              "79228162514264337593543950334");
    EXPECT_THROW(Decimal::MaxValue() + Decimal(1), std::overflow_error);
    EXPECT_THROW(Decimal::MinValue() - Decimal(1), std::overflow_error);
    EXPECT_EQ((Decimal::MaxValue() + Decimal::MinValue()).ToText(), "0");
}

TEST(Decimal, ComparesByValueAndConvertsToAndFromOtherNumbers) {
    EXPECT_EQ(Read("1.50"), Read("1.5"));
    EXPECT_LT(Read("-2"), Read("-1.99"));
    EXPECT_GT(Decimal::MaxValue(), Read("1e28"));
    // This value has no positive counterpart in int64_t, so its magnitude can't be had by plain
    // negation in that type.
    EXPECT_EQ(Decimal(INT64_MIN).ToText(), "-9223372036854775808");
    // The short decimal form is wanted here, not the long binary expansion that a double nearest
    // to 0.1 really has.
    EXPECT_EQ(Decimal::FromDouble(0.1)->ToText(), "0.1");
    EXPECT_EQ(Decimal::FromFloat(1.1f)->ToText(), "1.1");
    EXPECT_EQ(Decimal::FromDouble(1e20)->ToText(), "100000000000000000000");
    // A double out of range, or one that is not a number, gives an empty result instead of an
    // exception.
    EXPECT_FALSE(Decimal::FromDouble(1e30));
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_DOUBLE_EQ(Read("-2.5").ToDouble(), -2.5);
    EXPECT_FLOAT_EQ(Decimal::MaxValue().ToFloat(), 7.9228163e28f);

    const TypeInfo& type = TypeOf<Decimal>();
    EXPECT_EQ(type.FullName(), "System.Decimal");
    EXPECT_EQ(ConvertValue(BoxedValue::Of(std::string("12.30")), type).ToText(), "12.30");
    EXPECT_EQ(ConvertValue(BoxedValue::Of(int32_t{-4}), type).ToText(), "-4");
    EXPECT_EQ(ConvertValue(BoxedValue::Of(2.5), type).ToText(), "2.5");
    EXPECT_EQ(*ConvertValue(BoxedValue::Of(Read("2.5")), TypeOf<int32_t>()).As<int32_t>(), 2);
    EXPECT_THROW(ConvertValue(BoxedValue::Of(Decimal::MaxValue()), TypeOf<int64_t>()),
                 std::overflow_error);
    // The two ways a text can fail stay apart in conversion: too large is an overflow_error, not a
    // number is an invalid_argument.
    EXPECT_THROW(ConvertValue(BoxedValue::Of(std::string("1e40")), type), std::overflow_error);
    EXPECT_THROW(ConvertValue(BoxedValue::Of(std::string("ten")), type), std::invalid_argument);

    // Stored as a JSON number with its scale, read back from a number or a text.
    Decimal value;
    JsonValue json;
    const Decimal half = Read("-0.50");
    type.Custom().write(&half, json);
    EXPECT_EQ(json.Text(), "-0.50");
    // The read hook reports by its returned text: empty means success, anything else is the error.
    EXPECT_EQ(type.Custom().read(&value, JsonValue::Parse("\"3.25\"")), "");
    EXPECT_EQ(value.ToText(), "3.25");
    EXPECT_NE(type.Custom().read(&value, JsonValue::Parse("true")), "");
}

}  // namespace
}  // namespace engine
