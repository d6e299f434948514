/*
 * Runs text through case mapping, case-blind search, sorting, folding and character classification
 * and compares the results with fixed expectations. Strings go in and come out as UTF-8, while the
 * functions about a single character take a char32_t code point. Search positions are therefore
 * bytes, not characters.
 */
#include "engine/text/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/stable_sort.h"

namespace engine {
namespace {

TEST(Unicode, MapsCaseByUnicodeRulesAndTheLanguageGiven) {
    // Each row holds the text, the language and the expected result. An empty language applies no
    // language's special rules: "TITLE" gives a dotted i there and a dotless one under "tr" or
    // "tr-TR".
    const std::tuple<std::string_view, std::string_view, std::string_view> lower[] = {
        {"Start Game", "", "start game"},
        {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2", "",
         "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},      // ПРИВЕТ
        {"\xC4\x90\xE1\xBA\xB6NG", "", "\xC4\x91\xE1\xBA\xB7ng"},  // ĐẶNG, Vietnamese
        {"TITLE", "tr", "t\xC4\xB1tle"},                           // dotless ı in Turkish
        {"TITLE", "tr-TR", "t\xC4\xB1tle"},
        {"TITLE", "", "title"},
        {"\xCE\xA3\xCE\x91\xCE\xA3", "", "\xCF\x83\xCE\xB1\xCF\x82"},  // ΣΑΣ: final sigma
    };
    for (const auto& [text, language, expected] : lower) {
        EXPECT_EQ(ToLower(text, language), expected) << text << " " << language;
    }
    // The literal is split because a hex escape swallows every hex digit after it, and the "e"
    // would be read as part of the number. The sharp s becomes two letters, so the result can have
    // more characters than the input.
    EXPECT_EQ(ToUpper("stra\xC3\x9F"
                      "e"),
              "STRASSE");
    // Turkish maps i to a dotted capital, which takes two bytes in UTF-8.
    EXPECT_EQ(ToUpper("istanbul", "tr"), "\xC4\xB0STANBUL");
    EXPECT_EQ(ToUpper("x1.35 \xC3\xA9t\xC3\xA9"), "X1.35 \xC3\x89T\xC3\x89");
}

TEST(Unicode, ComparesFindsAndReplacesWithoutRegardToCase) {
    EXPECT_TRUE(EqualsIgnoreCase("YOUR CHAMP", "your champ"));
    EXPECT_TRUE(
        EqualsIgnoreCase("Stra\xC3\x9F"
                         "e",
                         "STRASSE"));
    // A text that is only the beginning of the other does not count as equal.
    EXPECT_FALSE(EqualsIgnoreCase("YOU", "YOUR"));
    EXPECT_EQ(FindIgnoreCase("Request timeout after 5 s", "REQUEST TIMEOUT"), 0u);
    // The first word takes bytes 0 to 4 and the space byte 5, so the second word starts at 6. The
    // search starts at byte 1, inside the first letter, and so misses the first word.
    EXPECT_EQ(FindIgnoreCase("\xC3\x89t\xC3\xA9 \xC3\xA9T\xC3\x89", "\xC3\xA9t\xC3\xA9", 1), 6u);
    EXPECT_EQ(FindIgnoreCase("abc", "d"), std::string_view::npos);
    // An empty needle is found right where the search starts.
    EXPECT_EQ(FindIgnoreCase("abc", "", 2), 2u);
    EXPECT_TRUE(ContainsIgnoreCase("Error: Request Timeout", "request timeout"));
    EXPECT_EQ(ReplaceIgnoreCase("Gold and GOLD and gOlD", "gold", "gems"),
              "gems and gems and gems");
    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // third is left over.
    EXPECT_EQ(ReplaceIgnoreCase("aaa", "AA", "b"), "ba");
    // An empty needle replaces nothing, though the search above does find one.
    EXPECT_EQ(ReplaceIgnoreCase("keep", "", "x"), "keep");
}

TEST(Unicode, SortsTextTheWayPeopleDo) {
    std::vector<std::string> names = {"b_swim_2",
                                      "\xC3\xA9"
                                      "clair",
                                      "Zebra",
                                      "a_run_1",
                                      "apple",
                                      "Eclair"};
    // The comparison passes on a negative, zero or positive number, not a less-than answer.
    StableSort(names, [](const std::string& a, const std::string& b) { return CompareText(a, b); });
    // By byte value the capitals would come first and the accented word last. Here case and accent
    // do not pull words apart, so the two spellings of "eclair" stand together.
    EXPECT_EQ(names, (std::vector<std::string>{"a_run_1", "apple", "b_swim_2", "Eclair",
                                               "\xC3\xA9"
                                               "clair",
                                               "Zebra"}));
    EXPECT_EQ(CompareText("same", "same"), 0);
    EXPECT_LT(CompareText("a", "b"), 0);
    EXPECT_GT(CompareText("\xC3\xA4", "z", "sv"), 0);  // in Swedish "ä" comes after "z"
    EXPECT_LT(CompareText("\xC3\xA4", "z"), 0);
}

TEST(Unicode, KnowsCurrencySymbols) {
    for (const char32_t symbol : {U'$', U'\u20AC', U'\u00A3', U'\u00A5', U'\u20B9'}) {
        EXPECT_TRUE(IsCurrencySymbol(symbol)) << static_cast<uint32_t>(symbol);
    }
    for (const char32_t other : {U'a', U'1', U'.', U' ', U'%'})
        EXPECT_FALSE(IsCurrencySymbol(other));
}

TEST(Unicode, FoldsCompatibleFormsAndKnowsWhatKindACharacterIs) {
    // Folding goes further than lower case: variants of a letter or digit turn into the plain one
    // and invisible characters drop out, so that texts which read alike become equal.
    const std::pair<std::string_view, std::string_view> folded[] = {
        {"Admin", "admin"},
        {"\uFF21\uFF24\uFF2D\uFF29\uFF2E", "admin"},  // fullwidth
        {"ad\u200Dmin", "admin"},                     // a joiner draws nothing
        {"\u1D2C\u1D30\u1D39\u1D35\u1D3A", "admin"},  // modifier letters
        {"Stra\u00DFe", "strasse"},
        {"\u2460", "1"},  // a circled digit
    };
    for (const auto& [text, fold] : folded) EXPECT_EQ(FoldCompatible(text), fold) << text;

    // Some rows are close calls: a superscript two is a Number while an Arabic-Indic three is a
    // Digit, and U+3164, a letter by its Unicode category, counts as Invisible because it draws
    // nothing.
    const std::pair<char32_t, CharacterKind> kinds[] = {
        {U'a', CharacterKind::Letter},          {U'\u674E', CharacterKind::Letter},
        {U'\u0301', CharacterKind::Mark},       {U'\u093E', CharacterKind::Mark},
        {U'7', CharacterKind::Digit},           {U'\u0663', CharacterKind::Digit},
        {U'\u00B2', CharacterKind::Number},     {U' ', CharacterKind::Space},
        {U'\u3000', CharacterKind::Space},      {U'-', CharacterKind::Punctuation},
        {U'\U0001F600', CharacterKind::Symbol}, {U'\u200B', CharacterKind::Invisible},
        {U'\u202E', CharacterKind::Invisible},  {U'\u3164', CharacterKind::Invisible},
        {U'\t', CharacterKind::Control},        {U'\u2028', CharacterKind::Control},
        {U'\uE000', CharacterKind::Other},      {U'\u0378', CharacterKind::Other},
    };
    for (const auto& [c, kind] : kinds) EXPECT_EQ(KindOf(c), kind) << static_cast<uint32_t>(c);
}

}  // namespace
}  // namespace engine
