#include "engine/text/rich_text.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

TEST(RichText, TagsBecomeSpansAndUnknownTagsStayAsText) {
    const RichText rich = RichText::Parse(
        "Win <color=#FFC933>50 <b>gold</b></color> <size=150%>now</size><sprite name=\"kit/coin\"> "
        "<u><link=\"rules\">rules</link></u> <wave>x</wave> <noparse><b></noparse>");
    EXPECT_EQ(rich.plain, "Win 50 gold now\xEF\xBF\xBC rules <wave>x</wave> <b>");
    ASSERT_EQ(rich.sprites.size(), 1u);
    EXPECT_EQ(rich.sprites[0].name, "kit/coin");
    EXPECT_EQ(rich.sprites[0].offset, rich.plain.find(kSpriteMark));
    ASSERT_EQ(rich.links, std::vector<std::string>{"rules"});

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
    EXPECT_EQ(styleAt("rules").link, 0);
    EXPECT_TRUE(styleAt("rules").underline);
    EXPECT_FALSE(styleAt("now").underline);
    EXPECT_FALSE(styleAt("Win").color.has_value());
}

TEST(RichText, MalformedTagsAreKeptLiterally) {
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

}  // namespace
}  // namespace engine::text
