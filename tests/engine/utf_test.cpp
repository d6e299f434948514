/*
 * Compares the UTF-8 and UTF-16 conversions, the length and prefix functions and a text hash with
 * fixed expected values. UTF-8 input beyond ASCII is spelled as byte escapes, so the exact
 * sequence under test is visible. The cases share no state and can run in any order.
 */
#include "engine/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace engine {
namespace {

TEST(Utf, CountsAndCutsInUtf16Units) {
    const std::pair<std::string_view, size_t> lengths[] = {
        {"", 0},
        {"abc", 3},
        {"caf\xC3\xA9", 4},
        {"\xE2\x82\xAC", 1},
        {"\xF0\x9F\x98\x80", 2},  // an emoji beyond the basic plane: a surrogate pair
        {"a\xFF"
         "b",
         3},  // an invalid byte counts as one unit
    };
    for (const auto& [text, units] : lengths) EXPECT_EQ(Utf16Length(text), units) << text;

    const std::string name = "Zo\xC3\xAB\xF0\x9F\x98\x80xy";  // Z o ë 😀 x y: 7 units
    EXPECT_EQ(Utf16Prefix(name, 3), "Zo\xC3\xAB");
    EXPECT_EQ(Utf16Prefix(name, 4), "Zo\xC3\xAB");  // never half a pair
    EXPECT_EQ(Utf16Prefix(name, 5), "Zo\xC3\xAB\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16Prefix(name, 100), name);
    EXPECT_EQ(Utf16Prefix(name, 0), "");
}

TEST(Utf, ConvertsBothWaysAndReplacesWhatIsNotUnicode) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::u16string wide = ToUtf16(text);
    EXPECT_EQ(wide, (std::u16string{u'A', u'\u00E9', u'\u20AC', 0xD83D, 0xDE00}));
    EXPECT_EQ(ToUtf8(wide), text);
    EXPECT_EQ(ToUtf8(std::u16string{0xD83D, u'x'}), "\xEF\xBF\xBDx");              // lone surrogate
    // Each byte of a malformed sequence is replaced on its own: the two bytes here give two
    // U+FFFD, and the three of the encoded surrogate below give three.
    EXPECT_EQ(ToUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));              // overlong
    EXPECT_EQ(ToUtf16("\xED\xA0\x80"), (std::u16string{0xFFFD, 0xFFFD, 0xFFFD}));  // surrogate
    EXPECT_TRUE(IsValidUtf8(text));
    // U+FFFD written out is valid text, so finding it does not prove that something was replaced.
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

TEST(Utf, HashesTextTheSameWayEverywhere) {
    EXPECT_EQ(StableUtf16Hash("abc"), 1099313834);
    EXPECT_EQ(StableUtf16Hash(""), 371857150);
    // The explicit length 5 keeps the null and "cd" in the view, yet the hash must equal that of
    // the part before the null.
    EXPECT_EQ(StableUtf16Hash(std::string_view("ab\0cd", 5)), StableUtf16Hash("ab"));
    EXPECT_NE(StableUtf16Hash("RSCF"), StableUtf16Hash("RSFC"));
}

}  // namespace
}  // namespace engine
