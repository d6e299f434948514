/*
 * Checks that integers wider than 64 bits survive the trip through decimal text, and that their
 * arithmetic, signs and ordering match those of built-in integers.
 */
#include "engine/base/big_integer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(BigInteger, ReadsAndWritesDecimalTextOfAnySize) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"0", "0"},
        {" -12 ", "-12"},
        {"+7", "7"},
        {"-0", "0"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const auto& [text, written] : cases) {
        const auto parsed = BigInteger::Parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->ToString(), written);
    }
    // Blanks may surround a number, as in " -12 " above, but not split it, and a sign needs digits
    // after it.
    for (std::string_view bad : {"", " ", "-", "1.5", "1 2", "abc", "0x10"}) {
        EXPECT_FALSE(BigInteger::Parse(bad)) << bad;
    }
}

TEST(BigInteger, TruncatesDivisionTowardZeroLikeBuiltInIntegers) {
    const BigInteger big = *BigInteger::Parse("1000000000000000000000");
    EXPECT_EQ((big / BigInteger::Pow10(18)).ToString(), "1000");
    EXPECT_EQ(((big + 1) % 7).ToString(), "0");  // 10^21 leaves 6 when divided by 7
    // -7 / 2 is -3.5, cut to -3 and not floored to -4; the remainder takes the dividend's sign, as
    // -3 * 2 - 1 = -7.
    EXPECT_EQ((BigInteger(-7) / 2).ToString(), "-3");
    EXPECT_EQ((BigInteger(-7) % 2).ToString(), "-1");
    EXPECT_EQ((BigInteger(3) * BigInteger::Pow10(20) - 1).ToString(), "299999999999999999999");
    EXPECT_LT(BigInteger(-5), BigInteger(999));
    EXPECT_GT(big, BigInteger(INT64_MAX));
    EXPECT_EQ(BigInteger(-5).Sign(), -1);
    EXPECT_EQ((-BigInteger(5)).ToString(), "-5");
    EXPECT_THROW(big / 0, std::domain_error);
}

}  // namespace
}  // namespace engine
