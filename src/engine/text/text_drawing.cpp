#include "engine/text/text_drawing.h"

#include <cmath>

#include "engine/render/sprite.h"
#include "engine/text/font_glyph_cache.h"
#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

namespace engine::text {
namespace {

void AddGlyph(render::DrawList& list, const GlyphImage& image, glm::vec2 pen, render::Color color,
              const render::ClipRect& clip) {
    if (image.empty) return;
    const glm::vec4 rect{
        pen.x + static_cast<float>(image.left), pen.y - static_cast<float>(image.top),
        static_cast<float>(image.region.width), static_cast<float>(image.region.height)};
    list.AddRect(rect, image.region, color, clip);
}

}  // namespace

void DrawText(render::DrawList& list, const TextLayout& layout, glm::vec2 origin, float scale,
              const TextLook& look, const render::ClipRect& clip) {
    GlyphCache& cache = GlyphCache::Shared();
    const int outline = look.outlineWidth > 0
                            ? std::max(1, static_cast<int>(std::lround(look.outlineWidth * scale)))
                            : 0;
    const auto penOf = [&](const PlacedGlyph& glyph) {
        return glm::vec2(std::round(origin.x + glyph.pen.x * scale),
                         std::round(origin.y + glyph.pen.y * scale));
    };
    // Outlines first, all of them, so that no outline covers a neighbour's fill.
    if (outline > 0) {
        const render::Color ink = look.outlineColor.WithAlpha(look.outlineColor.a * look.alpha);
        for (const PlacedGlyph& glyph : layout.glyphs) {
            if (!glyph.font || glyph.glyph == 0) continue;
            const int pixels = std::max(1, static_cast<int>(std::lround(glyph.size * scale)));
            AddGlyph(list,
                     cache.Get(*glyph.font, glyph.glyph, pixels, glyph.bold, glyph.italic, outline),
                     penOf(glyph), ink, clip);
        }
    }
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const glm::vec2 pen = penOf(glyph);
        if (glyph.sprite) {
            const float side = glyph.size * scale;
            const glm::vec4 rect{pen.x + 0.05f * side, pen.y - 0.85f * side, side, side};
            list.AddRect(rect, glyph.sprite->region, render::Color{1, 1, 1, look.alpha}, clip);
            continue;
        }
        if (!glyph.font || glyph.glyph == 0) continue;
        render::Color color = glyph.color.value_or(look.color);
        color.a *= look.alpha;
        const int pixels = std::max(1, static_cast<int>(std::lround(glyph.size * scale)));
        AddGlyph(list, cache.Get(*glyph.font, glyph.glyph, pixels, glyph.bold, glyph.italic), pen,
                 color, clip);
    }
}

}  // namespace engine::text
