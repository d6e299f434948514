#include "engine/text/text_drawing.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/render/sprite.h"
#include "engine/render/texture_atlas.h"
#include "engine/text/font_glyph_cache.h"
#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

namespace engine::text {
namespace {

// `stretch` is the size on screen over the size rasterised (1 unless quantised).
void AddGlyph(render::DrawList& list, const GlyphImage& image, glm::vec2 pen, float stretch,
              render::Color color, const render::ClipRect& clip) {
    if (image.empty) return;
    const glm::vec4 rect{pen.x + static_cast<float>(image.left) * stretch,
                         pen.y - static_cast<float>(image.top) * stretch,
                         static_cast<float>(image.region.width) * stretch,
                         static_cast<float>(image.region.height) * stretch};
    list.AddRect(rect, image.region, color, clip);
}

}  // namespace

float RasterScale(float scale, bool quantise) {
    if (!quantise || !(scale > 0)) return scale;
    return std::exp2(std::round(std::log2(scale) * 8) / 8);
}

void DrawText(render::DrawList& list, const TextLayout& layout, glm::vec2 origin, float scale,
              const TextLook& look, const render::ClipRect& clip) {
    GlyphCache& cache = GlyphCache::Shared();
    const float raster = RasterScale(scale, look.quantise);
    const float stretch = look.quantise ? scale / raster : 1.0f;
    const int outline = look.outlineWidth > 0
                            ? std::max(1, static_cast<int>(std::lround(look.outlineWidth * raster)))
                            : 0;
    const auto penOf = [&](const PlacedGlyph& glyph) {
        return glm::vec2(std::round(origin.x + glyph.pen.x * scale),
                         std::round(origin.y + glyph.pen.y * scale));
    };
    const size_t shown = look.visibleGlyphs < 0
                             ? layout.glyphs.size()
                             : std::min(layout.glyphs.size(), size_t(look.visibleGlyphs));
    const std::span<const PlacedGlyph> glyphs(layout.glyphs.data(), shown);
    // A text drawn at a scale of its own is in the middle of a scale's animation: the sizes it
    // passes through show only what it shows, so they make no other digit.
    const bool withDigits = !look.quantise;
    // Outlines first, all of them, so that no outline covers a neighbour's fill. An outline
    // fades with its text's colour: a text faded out leaves no ink behind.
    if (outline > 0) {
        const render::Color ink =
            look.outlineColor.WithAlpha(look.outlineColor.a * look.color.a * look.alpha);
        for (const PlacedGlyph& glyph : glyphs) {
            if (!glyph.font || glyph.glyph == 0) continue;
            const int pixels = std::max(1, static_cast<int>(std::lround(glyph.size * raster)));
            AddGlyph(list,
                     cache.Get(*glyph.font, glyph.glyph, pixels, glyph.bold, glyph.italic, outline,
                               withDigits),
                     penOf(glyph), stretch, ink, clip);
        }
    }
    for (const PlacedGlyph& glyph : glyphs) {
        const glm::vec2 pen = penOf(glyph);
        if (glyph.sprite) {
            if (glyph.sprite->evicted) render::SpriteLibrary::Shared().Restore(*glyph.sprite);
            const float side = glyph.size * scale;
            const glm::vec4 rect{pen.x + 0.05f * side, pen.y - 0.85f * side, side, side};
            list.AddRect(rect, glyph.sprite->region, render::Color{1, 1, 1, look.alpha}, clip);
            continue;
        }
        if (!glyph.font || glyph.glyph == 0) continue;
        render::Color color = glyph.color.value_or(look.color);
        color.a *= look.alpha;
        const int pixels = std::max(1, static_cast<int>(std::lround(glyph.size * raster)));
        AddGlyph(
            list,
            cache.Get(*glyph.font, glyph.glyph, pixels, glyph.bold, glyph.italic, 0, withDigits),
            pen, stretch, color, clip);
    }
    // Underlines go over the fills, one bar per glyph, so that a run of them reads as one line.
    for (const PlacedGlyph& glyph : glyphs) {
        if (!glyph.underline || glyph.sprite) continue;
        render::Color color = glyph.color.value_or(look.color);
        color.a *= look.alpha;
        const glm::vec2 pen = penOf(glyph);
        const float thickness = std::max(1.0f, std::round(glyph.size * scale * 0.07f));
        const glm::vec4 bar{pen.x, pen.y + std::round(glyph.size * scale * 0.12f),
                            std::ceil(glyph.advance * scale), thickness};
        list.AddRect(bar, render::TextureAtlas::Shared().White(), color, clip);
    }
}

}  // namespace engine::text
