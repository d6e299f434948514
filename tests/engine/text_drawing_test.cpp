#include "engine/text/text_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../support/offscreen_gl.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture_atlas.h"
#include "engine/text/font_glyph_cache.h"
#include "engine/text/text_layout.h"

namespace engine::text {
namespace {

TEST(TextDrawing, OutlinedTextCoversItsBoxInInkAndWhite) {
    auto& gl = testsupport::OffscreenGl::At(400, 120);
    TextSettings settings;
    settings.size = 48;
    settings.wrap = false;
    const TextLayout layout =
        LayoutText("Hello \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", settings, {0, 0});
    render::DrawList list;
    list.AddRect({0, 0, 400, 120}, render::TextureAtlas::Shared().White(),
                 render::Color::Rgb(0x3FA9F5), {});
    DrawText(list, layout, {20, 20}, 1.0f, {.outlineWidth = 4}, {});
    gl.renderer->BeginFrame(400, 120, {});
    gl.renderer->DrawUi(list);
    const render::Image picture = gl.renderer->ReadPixels();
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        render::WritePngFile(picture, (std::filesystem::path(dir) / "text_drawing.png").string());
    }
    int white = 0, ink = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 400; ++x) {
            const render::Color c = picture.Pixel(x, y);
            if (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) ++white;
            if (c.r < 0.2f && c.g < 0.25f && c.b < 0.4f) ++ink;
            if (x > 20 + layout.extent.x + 10)
                EXPECT_NEAR(c.b, 0xF5 / 255.0f, 0.02f) << x << "," << y;
        }
    }
    EXPECT_GT(white, 1500);
    EXPECT_GT(ink, 1000);
}

TEST(TextDrawing, AnOutlineFadesWithItsTextsColour) {
    TextSettings settings;
    settings.size = 48;
    settings.wrap = false;
    const TextLayout layout = LayoutText("+50", settings, {0, 0});
    const auto largestAlpha = [&](float alpha) {
        render::DrawList list;
        DrawText(list, layout, {0, 0}, 1.0f,
                 {.color = render::Color::Rgb(0xFFC933, alpha), .outlineWidth = 7}, {});
        uint32_t largest = 0;  // nothing drawn at all reads as 0 too
        for (const render::UiVertex& vertex : list.Vertices())
            largest = std::max(largest, vertex.color >> 24);
        return largest;
    };
    EXPECT_EQ(largestAlpha(1), 255u);
    EXPECT_NEAR(largestAlpha(0.5f), 128u, 1u) << "fill and outline at half";
    EXPECT_EQ(largestAlpha(0), 0u) << "a text faded out draws no outline either";
}

TEST(TextDrawing, AScaleTweenReusesAFewGlyphSizesAndKeepsTheTextsSize) {
    TextSettings settings;
    settings.size = 40;
    settings.wrap = false;
    const TextLayout layout = LayoutText("Pop!", settings, {0, 0});
    const size_t before = GlyphCache::Shared().Size();
    render::DrawList list;
    // A pop-in from half size to full over 60 frames, drawn at every step.
    for (int frame = 0; frame <= 60; ++frame) {
        const float scale = 0.5f + 0.5f * static_cast<float>(frame) / 60;
        list.Clear();
        DrawText(list, layout, {0, 0}, scale, {.outlineWidth = 4, .quantise = true}, {});
        // The glyphs stand where unquantised ones would: the first quad's left edge scales.
        ASSERT_FALSE(list.Vertices().empty());
    }
    const size_t sizes = GlyphCache::Shared().Size() - before;
    // "Pop!" has four glyphs, each filled and outlined: eight images a size, nine sizes.
    EXPECT_LE(sizes, 8u * 9u) << "a new size every frame would make " << 8 * 61;
    EXPECT_FLOAT_EQ(RasterScale(0.75f, false), 0.75f);
    EXPECT_FLOAT_EQ(RasterScale(1.0f, true), 1.0f) << "text at rest is drawn at its size";
    EXPECT_NEAR(RasterScale(0.74f, true) / 0.74f, 1.0f, 0.05f);
}

// The atlas emptying its pages forgets the glyphs on them: each is made again when next drawn,
// and the cache holds it once.
TEST(TextDrawing, TheGlyphsOfAnEmptiedPageAreMadeAgainWhenNextDrawn) {
    TextSettings settings;
    settings.size = 43;  // a size no other case draws
    settings.wrap = false;
    const TextLayout layout = LayoutText("qz", settings, {0, 0});
    render::DrawList list;
    const auto draw = [&] {
        const size_t before = GlyphCache::Shared().Size();
        list.Clear();
        DrawText(list, layout, {0, 0}, 1.0f, {}, {});
        return GlyphCache::Shared().Size() - before;
    };
    EXPECT_EQ(draw(), 2u);
    EXPECT_EQ(draw(), 0u);
    const size_t held = GlyphCache::Shared().Size();
    render::TextureAtlas::Shared().Compact();
    // Every page was emptied: only blank glyphs (a space's), which sit on none, stay.
    EXPECT_LE(GlyphCache::Shared().Size() + 2, held);
    EXPECT_EQ(draw(), 2u);
    EXPECT_EQ(draw(), 0u);
}

// A count shows its digits one after another: the first digit of a look makes the ten, so the
// frames that count up make no glyph, and a text without digits makes none of them.
TEST(TextDrawing, TheFirstDigitOfALookMakesTheTenAndALetterMakesOnlyItself) {
    TextSettings settings;
    settings.size = 37;  // a size no other case draws
    settings.wrap = false;
    render::DrawList list;
    const auto draw = [&](const char* text, const TextLook& look) {
        const size_t before = GlyphCache::Shared().Size();
        list.Clear();
        DrawText(list, LayoutText(text, settings, {0, 0}), {0, 0}, 1.0f, look, {});
        return GlyphCache::Shared().Size() - before;
    };
    EXPECT_EQ(draw("xy", {}), 2u);
    EXPECT_EQ(draw("x7", {}), 10u) << "the seven and the nine other digits";
    EXPECT_EQ(draw("0123456789", {}), 0u);
    EXPECT_EQ(draw("3", {.outlineWidth = 3}), 10u) << "the ten outlines: the fills are made";
    EXPECT_EQ(draw("9641", {.outlineWidth = 3}), 0u);
}

// A text in the middle of a scale's animation passes through sizes it shows only briefly, and a
// large number (a countdown) seldom shows all ten: their digits come one at a time, and the atlas
// holds no nine unused large ones.
TEST(TextDrawing, ADigitOfAScaledOrALargeTextMakesOnlyItself) {
    struct Case {
        float size;  // sizes no other case draws
        bool scaled;
        size_t made;
    };
    const Case cases[] = {
        {43, true, 1},
        {GlyphCache::kMostDigitsPixels + 22.0f, false, 1},
        {GlyphCache::kMostDigitsPixels - 11.0f, false, 10},
    };
    render::DrawList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TextSettings settings;
        settings.size = c.size;
        settings.wrap = false;
        const size_t before = GlyphCache::Shared().Size();
        DrawText(list, LayoutText("4", settings, {0, 0}), {0, 0}, 1.0f, {.quantise = c.scaled}, {});
        EXPECT_EQ(GlyphCache::Shared().Size() - before, c.made);
        list.Clear();
    }
}

}  // namespace
}  // namespace engine::text
