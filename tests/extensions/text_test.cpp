/*
 * Checks the text helpers mostly through tables that pair an input with its exact expected output:
 * shortened and parsed big integers, clamping and throwing number parsers, culture-independent
 * text and enum lookups. The enum helpers read the members registered at the top for two small
 * enums. The current culture is global state, so tests that switch it to a decimal comma put the
 * default back before they end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "extensions/text/big_integer_extensions.h"
#include "extensions/text/enum_utils.h"
#include "extensions/text/object_extension.h"
#include "extensions/text/string_extensions.h"

namespace pellwick::extensions {

enum class Terrain : int32_t { Run = 0, Swim = 1, Climb = 2 };
enum class Aliased : int32_t { First = 1, Same = 1 };

// Registers the members in neither value nor declaration order, so a list that comes back as Run,
// Swim, Climb must have been sorted by value.
REGISTER_TYPE(Terrain) {
    type.Value("Climb", Terrain::Climb).Value("Run", Terrain::Run).Value("Swim", Terrain::Swim);
}
// Two names share the value 1, which the name cache refuses when it is constructed.
REGISTER_TYPE(Aliased) { type.Value("First", Aliased::First).Value("Same", Aliased::Same); }

namespace {

using engine::BigInteger;

// Dereferences the parse result unchecked, so it is meant for well-formed literals only.
BigInteger Big(std::string_view text) { return *BigInteger::Parse(text); }

TEST(BigIntegerExtensions, ShortensByGroupsOfThreeDigitsTruncating) {
    // Each further group of three digits moves to the next suffix, and digits beyond the requested
    // decimals are cut, not rounded: 999999 gives 999.9k and not 1000.0k. An exact multiple shows
    // ".0" even with 0 decimals, and -5000 is written out in full.
    const struct {
        std::string_view number;
        int decimals;
        std::string_view text;
    } cases[] = {
        {"999", 1, "999"},
        {"0", 1, "0"},
        {"-5000", 1, "-5000"},
        {"1000", 1, "1.0k"},
        {"1500", 1, "1.5k"},
        {"999999", 1, "999.9k"},
        {"1000000", 1, "1.0m"},
        {"1234567", 1, "1.2m"},
        {"1234567", 2, "1.23m"},
        {"1000", 0, "1.0k"},
        {"12000", 0, "12.0k"},
        {"999999999999999999", 1, "999.9q"},
        {"1000000000000000000", 1, "1.0Q"},
        {"1000000000000000000000000", 1, "1.0S"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BigIntegerExtensions::ShortString(Big(c.number), c.decimals), c.text) << c.number;
    }
    EXPECT_EQ(BigIntegerExtensions::ShortString(BigInteger::Pow10(60)), "1.0nd");
    // The leading digits are still cut down to the top group, so 10^63 reads the same as 10^60 and
    // not as 1000.0nd.
    EXPECT_EQ(BigIntegerExtensions::ShortString(BigInteger::Pow10(63)), "1.0nd")
        << "past the table the suffix stays the last one";
    EXPECT_EQ(BigIntegerExtensions::BigIntRepresentations()[14], "Td");
}

TEST(BigIntegerExtensions, WritesDigitsInTheCurrentCultureAndTheWholeMarkWithAPoint) {
    engine::SetCurrentCulture({',', ' '});
    EXPECT_EQ(BigIntegerExtensions::ShortString(BigInteger(1500)), "1,5k");
    // The ".0" after a whole number is fixed text, so it keeps its point while computed decimals
    // use the culture's comma.
    EXPECT_EQ(BigIntegerExtensions::ShortString(BigInteger(1000)), "1.0k");
    engine::SetCurrentCulture({});
}

TEST(BigIntegerExtensions, ParsesDecimalTextRoundingAwayFromZero) {
    // Point and comma both act as a decimal mark, never as a thousands separator, and the first
    // one found ends the whole part. The digit right after it decides the rounding: "1,234" has a
    // 2 and gives 1, "1,500" has a 5 and gives 2, and "-0.5" moves away from zero to -1.
    const std::pair<std::string_view, int64_t> cases[] = {
        {"12", 12},     {"12.4", 12},   {"12.5", 13}, {"12.50", 13}, {"-12.5", -13},
        {"-0.5", -1},   {"-12.4", -12}, {"1,5", 2},   {"1,234", 1},  {"1,500", 2},
        {"1,234.5", 1}, {"1.2.9", 1},   {" 7 ", 7},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(BigIntegerExtensions::ParseBigInt(text), BigInteger(value)) << text;
    }
    // Digits are required before the mark, so ".5" fails, and the message quotes only the part in
    // front of it.
    const std::pair<std::string_view, std::string_view> failures[] = {
        {".5", "Failed to parse BigInt : "},
        {"", "Failed to parse BigInt : "},
        {"abc", "Failed to parse BigInt : abc"}};
    for (const auto& [text, message] : failures) {
        try {
            BigIntegerExtensions::ParseBigInt(text);
            // Reached only when nothing was thrown. The catch is written out because the message
            // is compared as well as the type.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    EXPECT_EQ(BigIntegerExtensions::ParseBigInt(std::vector<std::string>{"1", "2.5"}),
              (std::vector<BigInteger>{BigInteger(1), BigInteger(3)}));
    // One malformed element fails the whole list; there is no partial result.
    EXPECT_THROW(BigIntegerExtensions::ParseBigInt(std::vector<std::string>{"1", "x", "3"}),
                 std::invalid_argument);
}

TEST(StringExtensions, TryParseClampsOverflowAndRefusesMalformedText) {
    uint8_t byte = 1;
    // Numbers beyond the type's range still succeed and are clamped, so for a byte 300 becomes 255
    // and -5 becomes 0. Malformed text returns false and leaves 0 in the output.
    const std::tuple<std::string_view, bool, int> bytes[] = {
        {"12", true, 12}, {"300", true, 255}, {"-5", true, 0}, {"abc", false, 0}, {"", false, 0}};
    for (const auto& [text, ok, value] : bytes) {
        EXPECT_EQ(StringExtensions::TryParse(text, byte), ok) << text;
        EXPECT_EQ(byte, value) << text;
    }
    int32_t number = 0;
    EXPECT_TRUE(StringExtensions::TryParse("99999999999", number));
    EXPECT_EQ(number, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(StringExtensions::TryParse("-99999999999", number));
    EXPECT_EQ(number, std::numeric_limits<int32_t>::min());
    double real = 0;
    EXPECT_TRUE(StringExtensions::TryParse("2.5", real));
    EXPECT_EQ(real, 2.5);
    float single = 0;
    EXPECT_FALSE(StringExtensions::TryParse("2.5.1", single));
}

TEST(StringExtensions, ParseThrowsForMalformedTextAndDefaultsWithoutAReading) {
    EXPECT_THROW(StringExtensions::Parse<int32_t>("abc"), std::invalid_argument);
    // Parse does not clamp as TryParse does: 40000 is above the int16_t maximum of 32767 and
    // throws.
    EXPECT_THROW(StringExtensions::Parse<int16_t>("40000"), ParseOverflowError);
    EXPECT_EQ(StringExtensions::Parse<int64_t>(" -42 "), -42);
    EXPECT_EQ(StringExtensions::Parse<bool>("True"), true);
    EXPECT_EQ(StringExtensions::Parse<Terrain>("Swim"), Terrain::Swim);
    // A type with no way to be read from text comes back default constructed, so the "12" is
    // ignored and value stays 7.
    struct NoReading {
        int value = 7;
    };
    EXPECT_EQ(StringExtensions::Parse<NoReading>("12").value, 7);
    engine::SetCurrentCulture({',', ' '});
    EXPECT_EQ(StringExtensions::Parse<float>("1,5"), 1.5f);
    engine::SetCurrentCulture({});
}

TEST(ObjectExtension, WritesTheSameTextWhateverTheCulture) {
    engine::SetCurrentCulture({',', ' '});
    // The texts are produced here, under the comma culture. Floats keep seven significant digits
    // and switch to an exponent at 1E+07 and at 1E-05, while the double 2.5 follows the culture
    // and gives "2,5".
    const std::pair<std::optional<std::string>, std::string_view> cases[] = {
        {ObjectExtension::ToStringInvariantCulture(1.5f), "1.5"},
        {ObjectExtension::ToStringInvariantCulture(0.1f), "0.1"},
        {ObjectExtension::ToStringInvariantCulture(1234567.8f), "1234568"},
        {ObjectExtension::ToStringInvariantCulture(10000000.0f), "1E+07"},
        {ObjectExtension::ToStringInvariantCulture(0.0001f), "0.0001"},
        {ObjectExtension::ToStringInvariantCulture(0.00001f), "1E-05"},
        {ObjectExtension::ToStringInvariantCulture(std::numeric_limits<float>::quiet_NaN()), "NaN"},
        {ObjectExtension::ToStringInvariantCulture(-std::numeric_limits<float>::infinity()),
         "-Infinity"},
        {ObjectExtension::ToStringInvariantCulture(-3), "-3"},
        {ObjectExtension::ToStringInvariantCulture(true), "True"},
        {ObjectExtension::ToStringInvariantCulture(false), "False"},
        {ObjectExtension::ToStringInvariantCulture(engine::DateTimeOffset{
             engine::DateTime(2024, 6, 15, 14, 3, 9), engine::TimeSpan(0, 2, 0, 0)}),
         "06/15/2024 14:03:09 +02:00"},
        {ObjectExtension::ToStringInvariantCulture(2.5), "2,5"},
        {ObjectExtension::ToStringInvariantCulture("text"), "text"},
    };
    // Restored before the loop, because a failing ASSERT returns from the test at once and would
    // leave the comma culture set.
    engine::SetCurrentCulture({});
    for (const auto& [text, expected] : cases) {
        ASSERT_TRUE(text.has_value()) << expected;
        EXPECT_EQ(*text, expected);
    }
    // A null pointer or an empty optional gives no value at all, as opposed to some text.
    EXPECT_FALSE(ObjectExtension::ToStringInvariantCulture(nullptr).has_value());
    EXPECT_FALSE(ObjectExtension::ToStringInvariantCulture(std::optional<float>()).has_value());
    EXPECT_FALSE(
        ObjectExtension::ToStringInvariantCulture(static_cast<const char*>(nullptr)).has_value());
}

TEST(EnumUtils, ListsMembersByValueAndLoopsAndPicks) {
    EXPECT_EQ(EnumUtils::GetValues<Terrain>(),
              (std::vector<Terrain>{Terrain::Run, Terrain::Swim, Terrain::Climb}));
    EXPECT_EQ(EnumUtils::GetEnumValues(Terrain::Climb).size(), 3u);
    // The index wraps around the three members: 4 mod 3 = 1, which is Swim. Negative indexes throw
    // and do not wrap.
    EXPECT_EQ(EnumUtils::LoopElement<Terrain>(4), Terrain::Swim);
    EXPECT_THROW(EnumUtils::LoopElement<Terrain>(-1), std::out_of_range);
    for (int i = 0; i < 10; ++i) {
        const Terrain picked = EnumUtils::RandomElement<Terrain>();
        // Comparing against the two ends is enough because the values 0 to 2 have no gaps.
        EXPECT_TRUE(picked >= Terrain::Run && picked <= Terrain::Climb);
    }
    // All bits of the flag must be present: 6 is binary 110, which contains 010 but not 011. A
    // flag of 0 asks for nothing and is found in 0.
    EXPECT_TRUE(EnumUtils::HasFlag(6, 2));
    EXPECT_FALSE(EnumUtils::HasFlag(6, 3));
    EXPECT_TRUE(EnumUtils::HasFlag(0, 0));

    const StringToEnumCache<Terrain> cache;
    Terrain terrain = Terrain::Climb;
    EXPECT_TRUE(cache.TryGet("Swim", terrain));
    EXPECT_EQ(terrain, Terrain::Swim);
    EXPECT_FALSE(cache.TryGet("swim", terrain));
    // A miss overwrites the output with the member of value 0, so the Swim found before does not
    // survive. Names are matched by exact case.
    EXPECT_EQ(terrain, Terrain::Run);
    EXPECT_THROW(StringToEnumCache<Aliased>(), std::invalid_argument);
}

}  // namespace
}  // namespace pellwick::extensions
