/*
 * Parses strings with inline tags and checks the plain text, spans, sprites and links that come
 * out. Most checks find a word in the plain text and take the style of the span covering its first
 * byte, so a probed word must first occur where the test means it. Tags that don't parse are
 * expected back as literal text. The style tag tests also need the static table in TextStyles,
 * which their fixture fills before and empties after each test.
 */
#include "engine/text/rich_text.h"

#include "engine/text/text_styles.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

TEST(RichText, TagsBecomeSpansAndUnknownTagsStayAsText) {
    const RichText rich = RichText::Parse(
        "Win <color=#FFC933>50 <b>gold</b></color> <size=150%>now</size><sprite name=\"kit/coin\"> "
        "<u><link=\"rules\">rules</link></u> <wave>x</wave> <noparse><b></noparse>");
    // The sprite leaves one U+FFFC mark, three bytes in UTF-8. The space after \xBC also ends the
    // hex escape: a digit or a letter from a to f there would be read as part of it.
    EXPECT_EQ(rich.plain, "Win 50 gold now\xEF\xBF\xBC rules <wave>x</wave> <b>");
    ASSERT_EQ(rich.sprites.size(), 1u);
    EXPECT_EQ(rich.sprites[0].name, "kit/coin");
    EXPECT_EQ(rich.sprites[0].offset, rich.plain.find(kSpriteMark));
    ASSERT_EQ(rich.links, std::vector<std::string>{"rules"});

    // Fails when no span covers the word, so even unstyled text such as "Win" must lie in a span.
    const auto styleAt = [&](std::string_view word) {
        const size_t at = rich.plain.find(word);
        for (const RichSpan& span : rich.spans) {
            if (at >= span.begin && at < span.end) return span.style;
        }
        ADD_FAILURE() << word;
        return RichStyle{};
    };
    EXPECT_EQ(styleAt("50").color, render::Color::FromHex("#FFC933"));
    EXPECT_FALSE(styleAt("50").bold);
    EXPECT_TRUE(styleAt("gold").bold);
    EXPECT_EQ(styleAt("gold").color, render::Color::FromHex("#FFC933"));
    EXPECT_FLOAT_EQ(styleAt("now").sizeScale, 1.5f);
    // The link is an index into rich.links, here 0 for "rules".
    EXPECT_EQ(styleAt("rules").link, 0);
    EXPECT_TRUE(styleAt("rules").underline);
    EXPECT_FALSE(styleAt("now").underline);
    EXPECT_FALSE(styleAt("Win").color.has_value());
}

TEST(RichText, AShortColourStandsForEachDigitDoubled) {
    const RichText rich =
        RichText::Parse("<color=#FFF>Unlocks at </color>250 <color=#F008>x</color>");
    EXPECT_EQ(rich.plain, "Unlocks at 250 x");
    // Gives nullopt both for uncoloured text and for a word that isn't found, so the check on
    // "250" means something only because the plain text was compared first.
    const auto colorAt = [&](std::string_view word) -> std::optional<render::Color> {
        const size_t at = rich.plain.find(word);
        for (const RichSpan& span : rich.spans) {
            if (at >= span.begin && at < span.end) return span.style.color;
        }
        return std::nullopt;
    };
    EXPECT_EQ(colorAt("Unlocks"), render::Color::FromHex("#FFFFFF"));
    // #F008 doubles to FF 00 00 88, so the fourth digit becomes the last pair.
    EXPECT_EQ(colorAt("x"), render::Color::FromHex("#FF000088"));
    EXPECT_FALSE(colorAt("250").has_value());
    // Two and five digits are lengths that have no reading; #GGG has a valid length but no hex
    // digits.
    for (const std::string_view text : {"#FF", "#FFFFF", "#GGG"})
        EXPECT_FALSE(render::Color::FromHex(text).has_value()) << text;
}

TEST(RichText, MalformedTagsAreKeptLiterally) {
    // A rejected opening tag leaves its closing tag unmatched, so both stay in the text, as with
    // color=red.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<color=red>x</color>", "<color=red>x</color>"},
        {"<size=-3>x", "<size=-3>x"},
        {"a < b", "a < b"},
        {"</b>x", "</b>x"},
        {"<sprite>", "<sprite>"},
    };
    for (const auto& [markup, plain] : cases)
        EXPECT_EQ(RichText::Parse(markup).plain, plain) << markup;
}

RichStyle StyleAt(const RichText& rich, std::string_view word) {
    const size_t at = rich.plain.find(word);
    for (const RichSpan& span : rich.spans) {
        if (at >= span.begin && at < span.end) return span.style;
    }
    ADD_FAILURE() << word << " in " << rich.plain;
    return RichStyle{};
}

TEST(RichText, UppercaseTagsTurnTheirTextToUpperCaseByUnicodeRules) {
    // Nested tags count: in the third case the inner close leaves "c" upper case, and only the
    // outer one frees "d". An unclosed tag runs to the end of the text, and ß grows into two
    // letters.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<uppercase>must select</uppercase> a perk", "MUST SELECT a perk"},
        {"<uppercase>straße é <b>ça</b></uppercase>", "STRASSE É ÇA"},
        {"<uppercase>a<uppercase>b</uppercase>c</uppercase>d", "ABCd"},
        {"<uppercase>no end", "NO END"},
        {"<uppercase=x>y</uppercase>", "<uppercase=x>y</uppercase>"},
    };
    for (const auto& [markup, plain] : cases)
        EXPECT_EQ(RichText::Parse(markup).plain, plain) << markup;
    // Spans refer to the converted text, so the words are looked up in upper case.
    const RichText rich = RichText::Parse("<uppercase><b>bold</b> plain</uppercase>");
    EXPECT_TRUE(StyleAt(rich, "BOLD").bold);
    EXPECT_FALSE(StyleAt(rich, "PLAIN").bold);
}

class RichTextStyles : public ::testing::Test {
protected:
    void SetUp() override {
        // Shout nests Trophy and puts "!" after the inner close, so "!" is upper-cased but not
        // bold. Loop opens itself, which must not recurse forever.
        TextStyles::Set({
            {"Trophy", "<color=#FFC933><b>", "</b></color>"},
            {"Shout", "<uppercase><style=Trophy>", "</style>!</uppercase>"},
            {"Loop", "<style=Loop>", "</style>"},
            {"Trophy", "<i>", "</i>"},  // a second style of a taken name is ignored
        });
    }
    // Set replaces the whole table, so an empty list keeps these styles from reaching other tests.
    void TearDown() override { TextStyles::Set({}); }
};

TEST_F(RichTextStyles, AStyleTagStandsForItsStylesMarkup) {
    const RichText rich = RichText::Parse("Win <style=\"Trophy\">12</style> now");
    EXPECT_EQ(rich.plain, "Win 12 now");
    EXPECT_EQ(StyleAt(rich, "12").color, render::Color::FromHex("#FFC933"));
    EXPECT_TRUE(StyleAt(rich, "12").bold);
    // Italic would mean that the second Trophy had replaced the first.
    EXPECT_FALSE(StyleAt(rich, "12").italic);
    EXPECT_FALSE(StyleAt(rich, "now").bold);
    EXPECT_FALSE(StyleAt(rich, "now").color.has_value());

    const RichText shout = RichText::Parse("<style=Shout>go</style> on");
    EXPECT_EQ(shout.plain, "GO! on");
    EXPECT_TRUE(StyleAt(shout, "GO").bold);
    EXPECT_FALSE(StyleAt(shout, "!").bold);
}

TEST_F(RichTextStyles, UnknownOrSelfNamingStylesStyleNothing) {
    // A well-formed tag with an unknown name vanishes along with its close, while an empty name or
    // a stray close stays as text.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<style=Nothing>plain</style> text", "plain text"},
        {"<style=Loop>round</style>", "round"},
        {"</style>stray", "</style>stray"},
        {"<style=>x</style>", "<style=>x</style>"},
    };
    for (const auto& [markup, plain] : cases) {
        const RichText rich = RichText::Parse(markup);
        EXPECT_EQ(rich.plain, plain) << markup;
        for (const RichSpan& span : rich.spans) EXPECT_EQ(span.style, RichStyle{}) << markup;
    }
    TextStyles::Set({});
    EXPECT_EQ(RichText::Parse("<style=Trophy>12</style>").plain, "12");
    EXPECT_FALSE(TextStyles::Find("Trophy"));
}

}  // namespace
}  // namespace engine::text
