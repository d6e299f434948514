#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/texture_atlas.h"

namespace engine::text {

class FontFile;

/// A rasterised glyph: where it sits in the atlas and how it hangs from the pen, in pixels.
struct GlyphImage {
    render::AtlasRegion region;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    bool empty = true;
};

/// Glyphs rasterised by FreeType into the shared atlas, white with coverage in alpha, on first
/// use. An outline is its own glyph image, stroked around the outside. Main thread only.
class GlyphCache {
public:
    explicit GlyphCache(render::TextureAtlas& atlas = render::TextureAtlas::Shared());

    /// `pixels` is the size on screen, `outline` the stroke width in pixels (0 for the fill).
    /// The first digit of a look (font, size, style and outline) makes the other nine with it,
    /// when `withDigits` and the size is at most `kMostDigitsPixels`: a count goes through them
    /// within seconds.
    const GlyphImage& Get(FontFile& font, uint32_t glyph, int pixels, bool bold, bool italic,
                          int outline = 0, bool withDigits = true);

    /// Ten digits of a larger size take a good share of an atlas page, and a large number (a
    /// countdown) seldom shows them all.
    static constexpr int kMostDigitsPixels = 128;

    static GlyphCache& Shared();
    /// Glyph images rasterised so far, of every font, size and outline.
    size_t Size() const { return _glyphs.size(); }

private:
    struct Key {
        const FontFile* font;
        uint32_t glyph;
        int pixels;
        uint8_t flags;
        int outline;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    void Forget(const render::Texture& page);
    GlyphImage Rasterise(FontFile& font, uint32_t glyph, int pixels, bool bold, bool italic,
                         int outline);

    render::TextureAtlas& _atlas;
    std::unordered_map<Key, GlyphImage, KeyHash> _glyphs;
    void* _stroker = nullptr;
};

}  // namespace engine::text
