#pragma once

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/draw_list.h"

namespace engine::text {

struct TextLayout;

/// How a laid-out text looks on screen.
struct TextLook {
    render::Color color{1, 1, 1, 1};
    render::Color outlineColor = render::Color::Rgb(0x1E2A5A);
    float outlineWidth = 0;  // canvas units; 0 draws no outline
    float alpha = 1.0f;      // times every colour (canvas groups fade text with it)
    /// Rasterise at the nearest of eight sizes an octave and stretch to the size on screen: for
    /// text whose transform is scaled (a pop-in), so that a tween reuses a few glyph sizes.
    bool quantise = false;
    /// How many of the layout's glyphs (inline sprites count as one) are drawn, from the first;
    /// a negative count draws all. A typewriter reveals text with it.
    int visibleGlyphs = -1;
};

/// The scale glyphs are rasterised at for `scale`: itself, or with `quantise` the nearest of
/// eight steps an octave.
float RasterScale(float scale, bool quantise);

/// Adds the glyph quads of `layout` to `list`. `origin` is the box's top-left in target pixels
/// and `scale` target pixels per canvas unit. Glyphs are rasterised at their size on screen and
/// snapped to whole pixels, so text stays sharp at every window size.
void DrawText(render::DrawList& list, const TextLayout& layout, glm::vec2 origin, float scale,
              const TextLook& look, const render::ClipRect& clip);

}  // namespace engine::text
