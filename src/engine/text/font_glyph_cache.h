#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/image.h"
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
/// use. An outline is its own glyph image, stroked around the outside. The cache keeps its room
/// (a table made large at the start, one picture to rasterise into), so that a new glyph costs
/// the game's thread no allocation of its own: a screen's first frame (a race's leaderboard)
/// makes its glyphs without one. Main thread only.
class GlyphCache {
public:
    explicit GlyphCache(render::TextureAtlas& atlas = render::TextureAtlas::Shared());

    /// `pixels` is the size on screen, `outline` the stroke width in pixels (0 for the fill).
    /// The first digit of a look (font, size, style and outline) makes the other nine with it,
    /// when `withDigits` and the size is at most `kMostDigitsPixels`: a count goes through them
    /// within seconds.
    GlyphImage Get(FontFile& font, uint32_t glyph, int pixels, bool bold, bool italic,
                   int outline = 0, bool withDigits = true);

    /// Ten digits of a larger size take a good share of an atlas page, and a large number (a
    /// countdown) seldom shows them all.
    static constexpr int kMostDigitsPixels = 128;

    static GlyphCache& Shared();
    /// Glyph images rasterised so far, of every font, size and outline.
    size_t Size() const { return _count; }

private:
    struct Key {
        const FontFile* font;
        uint32_t glyph;
        int pixels;
        uint8_t flags;
        int outline;
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Key key{};
        GlyphImage image;
        bool used = false;
    };
    static size_t Hash(const Key& key);
    /// The slot that holds `key`, or the free one where it goes.
    static Slot& SlotOf(std::vector<Slot>& slots, const Key& key);
    const GlyphImage& Keep(const Key& key, GlyphImage image);
    bool Holds(const Key& key);
    void Forget(const render::Texture& page);
    GlyphImage Rasterise(FontFile& font, uint32_t glyph, int pixels, bool bold, bool italic,
                         int outline);

    render::TextureAtlas& _atlas;
    // Open addressing over a power-of-two table kept at most half full; `_spare` is the room a
    // rebuild moves into.
    std::vector<Slot> _slots;
    std::vector<Slot> _spare;
    size_t _count = 0;
    render::Image _picture;  // the glyph being rasterised, before it goes to the atlas
    void* _stroker = nullptr;
};

}  // namespace engine::text
