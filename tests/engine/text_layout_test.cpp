/*
 * Checks text from font choice through shaping to finished layouts, using the fonts and the shaper
 * that the whole process shares. The font cases fix which family serves a character, the shaper
 * cases build on that to check widths, glyph order and byte clusters, and the layout cases check
 * line breaks, alignment, fitting and links. Expected sizes are mostly measured with the same code
 * on plainer text instead of being written as numbers. Two comparisons close the set: the shaper's
 * two paths against each other, and reused layout storage against fresh. Because the shaper is
 * shared, a case that changes its mode has to put it back.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include "engine/text/font_library.h"
#include "engine/text/text_shaper.h"

namespace engine::text {
namespace {

// With wrapping off, a text keeps its natural width, so cases can compare it with measured words;
// those that need wrapping turn it on themselves.
TextSettings Plain(float size = 40) {
    TextSettings settings;
    settings.size = size;
    settings.wrap = false;
    return settings;
}

TEST(FontLibrary, QuicksandFirstAndNotoForOtherScripts) {
    FontLibrary& fonts = FontLibrary::Shared();
    EXPECT_EQ(fonts.Primary().Family(), "Quicksand");
    EXPECT_TRUE(fonts.Primary().Bold());
    const std::pair<char32_t, std::string_view> cases[] = {{U'é', "Quicksand"},
                                                           {U'ש', "Noto Sans Hebrew"},
                                                           {U'ب', "Noto Sans Arabic"},
                                                           {U'Ж', "Noto Sans"},
                                                           {U'क', "Noto Sans Devanagari"}};
    for (const auto& [code, family] : cases) {
        // An ASSERT, because the next line dereferences the result; the character is printed as a
        // number so that a failure names its code point.
        ASSERT_NE(fonts.FontFor(code), nullptr) << static_cast<uint32_t>(code);
        EXPECT_EQ(fonts.FontFor(code)->Family(), family) << static_cast<uint32_t>(code);
    }
    // The same letter is missing with false and found with true: the flag decides whether fonts
    // beyond the primary one count.
    EXPECT_FALSE(fonts.HasGlyph(U'ש', false));
    EXPECT_TRUE(fonts.HasGlyph(U'ש', true));
    EXPECT_FALSE(fonts.HasGlyph(0x10FFFD, true)) << "a private-use point no font has";
}

TEST(TextShaper, MeasuresWithFallbackAndGrowsWithSize) {
    TextShaper& shaper = TextShaper::Shared();
    const float latin = shaper.Shape("Race", {}, 40).width;
    // The band is loose on purpose of shape, not exact metrics: 60 to 120 for four letters at size
    // 40 means 15 to 30 a letter.
    EXPECT_GT(latin, 60);
    EXPECT_LT(latin, 120);
    EXPECT_NEAR(shaper.Shape("Race", {}, 80).width, latin * 2, 1.0);
    // Hebrew falls back to Noto: every letter gets a real glyph with a width.
    const ShapedLine hebrew = shaper.Shape("שלום", {}, 40);
    EXPECT_GT(hebrew.width, 40);
    for (const ShapedGlyph& glyph : hebrew.glyphs) {
        // Glyph 0 is what a font gives for a character it lacks, so a nonzero index shows that the
        // fallback really had the letter.
        EXPECT_NE(glyph.glyph, 0u);
        EXPECT_EQ(glyph.font->Family(), "Noto Sans Hebrew");
    }
    // Sizes split runs within one shaping.
    const SizeRun runs[] = {{0, 2, 40}, {2, 4, 80}};
    const ShapedLine mixed = shaper.Shape("Race", runs, 40);
    EXPECT_NEAR(mixed.width, shaper.Shape("Ra", {}, 40).width + shaper.Shape("ce", {}, 80).width,
                1.0);
}

TEST(TextShaper, RightToLeftRunsComeInVisualOrder) {
    // "abc" then a Hebrew word: the Hebrew glyphs appear right of the Latin, last letter first.
    const std::string text = "abc \xD7\x90\xD7\x91";  // "abc " + alef bet
    const ShapedLine line = TextShaper::Shared().Shape(text, {}, 40);
    // The string has eight bytes but six characters, since each Hebrew letter takes two bytes in
    // UTF-8. Clusters are byte offsets: alef starts at 4 and bet at 6, so visual order gives 6 and
    // then 4 at the end.
    ASSERT_EQ(line.glyphs.size(), 6u);
    EXPECT_EQ(line.glyphs[0].cluster, 0u);
    EXPECT_EQ(line.glyphs[4].cluster, 6u) << "bet is drawn before alef";
    EXPECT_EQ(line.glyphs[5].cluster, 4u);
    // The two strings hold the same words in opposite order, and the line's direction follows the
    // word that comes first.
    EXPECT_FALSE(line.rightToLeft);
    EXPECT_TRUE(TextShaper::Shared().Shape("\xD7\x90\xD7\x91 abc", {}, 40).rightToLeft);
}

TEST(TextShaper, ZeroWidthSpaceAndMissingCharactersTakeNoRoom) {
    TextShaper& shaper = TextShaper::Shared();
    const float plain = shaper.Shape("ab", {}, 40).width;
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows: joined, the last escape would read as 8Bb and no longer fit a byte. The longer
    // escape below is split for the same reason.
    EXPECT_FLOAT_EQ(shaper
                        .Shape("a\xE2\x80\x8B"
                               "b",
                               {}, 40)
                        .width,
                    plain);
    // U+10FFFD is in no font: it is left out, never drawn as a box.
    const ShapedLine missing = shaper.Shape(
        "a\xF4\x8F\xBF\xBD"
        "b",
        {}, 40);
    EXPECT_FLOAT_EQ(missing.width, plain);
}

TEST(TextLayout, WrapsAtSpacesAndZeroWidthSpacesAndAligns) {
    TextSettings settings = Plain();
    settings.wrap = true;
    settings.horizontal = HorizontalAlign::Center;
    const float word = PreferredTextSize("Ready", settings).x;
    // The box is 2.2 words wide, so two words and their space fit and the third wraps. Centred,
    // that single word starts at (2.2 - 1) / 2 = 0.6 of a word from the left. The height of 0 does
    // not limit the lines.
    const TextLayout layout = LayoutText("Ready Ready Ready", settings, {word * 2.2f, 0});
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_NEAR(layout.lines[1].width, word, 0.5);
    EXPECT_NEAR(layout.lines[1].left, (word * 2.2f - word) / 2, 0.5);
    // There is no space here and 1.5 words of room, so the zero-width space is the one place where
    // the line can break.
    const TextLayout zwsp = LayoutText("Ready\xE2\x80\x8BReady", settings, {word * 1.5f, 0});
    EXPECT_EQ(zwsp.lines.size(), 2u);
    // A newline breaks the line even with wrapping off and a box of no size.
    const TextLayout forced = LayoutText("Go\nGo", Plain(), {0, 0});
    EXPECT_EQ(forced.lines.size(), 2u);
}

TEST(TextLayout, EllipsisAndAutoSizeFitTheBox) {
    TextSettings settings = Plain();
    settings.overflow = TextOverflow::Ellipsis;
    const TextLayout cut = LayoutText("Champions of the island", settings, {200, 60});
    EXPECT_TRUE(cut.truncated);
    EXPECT_LE(cut.extent.x, 200.5f);

    TextSettings autoSized = Plain();
    autoSized.autoSize = true;
    autoSized.minSize = 20;
    autoSized.maxSize = 80;
    // Measured at the largest size, 80, then halved for the box. Width grows in step with size, so
    // the fit lies near 40, well inside the limits of 20 and 80; 38 to 45 leaves room for the
    // search's steps and for rounding.
    const float wide = PreferredTextSize("Tournament", Plain(80)).x;
    const TextLayout fitted = LayoutText("Tournament", autoSized, {wide / 2, 200});
    EXPECT_LT(fitted.size, 45);
    EXPECT_GE(fitted.size, 38);
    EXPECT_LE(fitted.extent.x, wide / 2 + 0.5f);
}

TEST(TextLayout, LinksAreFoundUnderThePoint) {
    const TextLayout layout =
        LayoutText("Read the <link=\"rules\">rules</link> now", Plain(), {0, 0});
    // The tags take no room, so the plain words before the link measure where it starts, and half
    // its own width further is its middle.
    const float before = PreferredTextSize("Read the ", Plain()).x;
    const float linkWidth = PreferredTextSize("rules", Plain()).x;
    const float middle = layout.lines[0].top + layout.lines[0].height / 2;
    EXPECT_EQ(layout.LinkAt({before + linkWidth / 2, middle}), "rules");
    EXPECT_EQ(layout.LinkAt({before / 2, middle}), std::nullopt);
    // The same x as the hit, but 200 below the line's middle: the height of the point counts too.
    EXPECT_EQ(layout.LinkAt({before + linkWidth / 2, middle + 200}), std::nullopt);
}

}  // namespace
}  // namespace engine::text

namespace engine::text {
namespace {

TEST(TextShaper, TheSingleRunPathGivesRaqmsGlyphs) {
    TextShaper& shaper = TextShaper::Shared();
    for (const char* text :
         {"Level 12, Fusée", "Tournament \xE2\x80\x8B finals", "AVAWAY fi ffl"}) {
        const ShapedLine fast = shaper.Shape(text, {}, 40);
        shaper.SetFastPath(false);
        const ShapedLine raqm = shaper.Shape(text, {}, 40);
        // Put back before the first ASSERT, which would leave the test and keep the shared shaper
        // in the other mode for later cases.
        shaper.SetFastPath(true);
        ASSERT_EQ(fast.glyphs.size(), raqm.glyphs.size()) << text;
        for (size_t i = 0; i < fast.glyphs.size(); ++i) {
            EXPECT_EQ(fast.glyphs[i].glyph, raqm.glyphs[i].glyph) << text << " " << i;
            EXPECT_FLOAT_EQ(fast.glyphs[i].advance, raqm.glyphs[i].advance) << text << " " << i;
            EXPECT_EQ(fast.glyphs[i].cluster, raqm.glyphs[i].cluster) << text << " " << i;
        }
        EXPECT_FLOAT_EQ(fast.width, raqm.width) << text;
    }
}

}  // namespace
}  // namespace engine::text

namespace engine::text {
namespace {

// Compares two layouts field by field, with the label naming the case. Counts are asserted before
// their elements are indexed, and a failed ASSERT leaves just this helper, so the caller goes on
// to its next case. A glyph's colour is compared only as set or not set.
void ExpectSameLayout(const TextLayout& a, const TextLayout& b, std::string_view what) {
    EXPECT_EQ(a.plain, b.plain) << what;
    EXPECT_EQ(a.links, b.links) << what;
    EXPECT_EQ(a.truncated, b.truncated) << what;
    EXPECT_FLOAT_EQ(a.size, b.size) << what;
    EXPECT_FLOAT_EQ(a.extent.x, b.extent.x) << what;
    EXPECT_FLOAT_EQ(a.extent.y, b.extent.y) << what;
    ASSERT_EQ(a.lines.size(), b.lines.size()) << what;
    for (size_t i = 0; i < a.lines.size(); ++i) {
        EXPECT_FLOAT_EQ(a.lines[i].top, b.lines[i].top) << what << " line " << i;
        EXPECT_FLOAT_EQ(a.lines[i].left, b.lines[i].left) << what << " line " << i;
        EXPECT_FLOAT_EQ(a.lines[i].width, b.lines[i].width) << what << " line " << i;
    }
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << what;
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        EXPECT_EQ(a.glyphs[i].glyph, b.glyphs[i].glyph) << what << " glyph " << i;
        EXPECT_EQ(a.glyphs[i].link, b.glyphs[i].link) << what << " glyph " << i;
        EXPECT_EQ(a.glyphs[i].color.has_value(), b.glyphs[i].color.has_value()) << what;
        EXPECT_FLOAT_EQ(a.glyphs[i].pen.x, b.glyphs[i].pen.x) << what << " glyph " << i;
        EXPECT_FLOAT_EQ(a.glyphs[i].pen.y, b.glyphs[i].pen.y) << what << " glyph " << i;
    }
}

// Laying texts out one after another into the same storage, as a recycled row does, must leave
// nothing of the one before: each result equals a layout made afresh.
TEST(TextLayout, ReusedStorageGivesWhatAFreshLayoutGives) {
    TextSettings wrapped = Plain();
    wrapped.wrap = true;
    TextSettings cut = Plain();
    cut.overflow = TextOverflow::Ellipsis;
    TextSettings fitted = Plain();
    fitted.autoSize = true;
    fitted.minSize = 20;
    fitted.maxSize = 80;
    TextSettings middle = wrapped;
    middle.vertical = VerticalAlign::Middle;
    middle.horizontal = HorizontalAlign::Right;
    struct Case {
        const char* text;
        TextSettings settings;
        glm::vec2 box;
    };
    const Case cases[] = {
        {"Champions of the island, and of every island after it", wrapped, {300, 0}},
        {"Go", Plain(), {0, 0}},
        {"Champions of the island", cut, {200, 60}},
        {"<color=#FF0000>Red</color> and <link=\"rules\">rules</link>", wrapped, {400, 0}},
        {"Tournament", fitted, {120, 200}},
        {"", wrapped, {300, 0}},
        {"Line one\nLine two\nLine three", middle, {500, 400}},
        {"Gold", Plain(30), {0, 0}},
    };
    // Declared outside both loops so that each case is laid over the remains of the one before:
    // "Go" over a wrapped sentence, the empty text over an auto-sized word. The second round adds
    // the first case laid over the last.
    TextLayout reused;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            LayoutTextInto(reused, c.text, c.settings, c.box);
            ExpectSameLayout(reused, LayoutText(c.text, c.settings, c.box), c.text);
        }
    }
}

}  // namespace
}  // namespace engine::text
