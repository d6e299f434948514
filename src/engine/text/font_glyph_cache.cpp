/*
 * Keeps rasterised glyphs in a hash table keyed by font, glyph, size, style and outline. Get
 * returns a stored image or has FreeType draw one, which goes through a reused picture into the
 * atlas and then into the table. When the shared atlas empties a page, Forget drops the glyphs
 * that lay on it, so they are drawn again at their next use. Table, picture and stroker are reused
 * from call to call without a lock.
 */
#include "engine/text/font_glyph_cache.h"

#include <algorithm>
#include <array>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_SYNTHESIS_H

#include "engine/text/font_library.h"

namespace engine::text {

namespace {

// Room for the glyphs of a whole session's screens in most languages before the table grows.
constexpr size_t kFirstSlots = 4096;
// The largest glyph the picture keeps room for from the start, in pixels a side.
constexpr int kFirstPictureSide = 128;

}  // namespace

// The slot count must be a power of two because SlotOf masks with size - 1; Keep preserves this by
// doubling.
GlyphCache::GlyphCache(render::TextureAtlas& atlas) : _atlas(atlas), _slots(kFirstSlots) {
    _picture.Reuse(kFirstPictureSide, kFirstPictureSide);
}

GlyphCache& GlyphCache::Shared() {
    // Allocated and never deleted, so the atlas listener has a live cache to call for as long as
    // the process runs.
    static GlyphCache& cache = []() -> GlyphCache& {
        auto& made = *new GlyphCache;
        made._atlas.AddEmptiedListener([](const render::Texture& page) { Shared().Forget(page); });
        return made;
    }();
    return cache;
}

void GlyphCache::Forget(const render::Texture& page) {
    // Rebuilt rather than blanked in place: a hole in a run of occupied slots would end the probe
    // in SlotOf early and hide the entries behind it.
    _spare.assign(_slots.size(), Slot{});
    size_t kept = 0;
    for (const Slot& slot : _slots) {
        if (!slot.used || slot.image.region.page == &page) continue;
        SlotOf(_spare, slot.key) = slot;
        ++kept;
    }
    _slots.swap(_spare);
    _count = kept;
}

size_t GlyphCache::Hash(const Key& k) {
    uint64_t h = reinterpret_cast<uintptr_t>(k.font);
    for (const uint64_t part : {uint64_t(k.glyph), uint64_t(uint32_t(k.pixels)), uint64_t(k.flags),
                                uint64_t(uint32_t(k.outline))}) {
        h = (h ^ part) * 0x9E3779B97F4A7C15ull;
        // SlotOf uses the low bits, so the high bits are folded down after each multiplication.
        h ^= h >> 29;
    }
    return static_cast<size_t>(h);
}

// Probes linearly and wraps at the end: with 4096 slots, 4095 is followed by 0. The loop ends
// because Keep leaves free slots. The reference is stale once the table is rebuilt.
GlyphCache::Slot& GlyphCache::SlotOf(std::vector<Slot>& slots, const Key& key) {
    const size_t mask = slots.size() - 1;
    for (size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
        Slot& slot = slots[at];
        if (!slot.used || slot.key == key) return slot;
    }
}

bool GlyphCache::Holds(const Key& key) { return SlotOf(_slots, key).used; }

// The key must not be in the table yet, since the count goes up regardless. Growth comes before
// the slot is looked up, as the swap would leave a reference into the old table. With 4096 slots,
// the 2049th glyph doubles it.
const GlyphImage& GlyphCache::Keep(const Key& key, GlyphImage image) {
    if ((_count + 1) * 2 > _slots.size()) {
        _spare.assign(_slots.size() * 2, Slot{});
        for (const Slot& slot : _slots) {
            if (slot.used) SlotOf(_spare, slot.key) = slot;
        }
        _slots.swap(_spare);
    }
    Slot& slot = SlotOf(_slots, key);
    slot = {key, image, true};
    ++_count;
    return slot.image;
}

GlyphImage GlyphCache::Get(FontFile& font, uint32_t glyph, int pixels, bool bold, bool italic,
                           int outline, bool withDigits) {
    const Key key{&font, glyph, pixels, static_cast<uint8_t>((bold ? 1 : 0) | (italic ? 2 : 0)),
                  outline};
    if (const Slot& found = SlotOf(_slots, key); found.used) return found.image;
    // Taken as a copy, because keeping the other digits below may rebuild the table.
    const GlyphImage made = Keep(key, Rasterise(font, glyph, pixels, bold, italic, outline));
    // A digit seldom shows alone: a count goes through the others within seconds, so the first
    // digit of a look makes all ten, and the frames that count make none.
    if (!withDigits || pixels > kMostDigitsPixels) return made;
    FT_Face face = font.FaceAt(static_cast<float>(pixels));
    // Glyph numbers differ from font to font, so the digits are looked up in this face.
    std::array<uint32_t, 10> digits{};
    for (uint32_t d = 0; d < 10; ++d) digits[d] = FT_Get_Char_Index(face, FT_ULong('0' + d));
    if (std::find(digits.begin(), digits.end(), glyph) == digits.end()) return made;
    for (const uint32_t digit : digits) {
        Key other = key;
        other.glyph = digit;
        // Index 0 means that the font lacks the digit. Held digits, among them the one just made,
        // must be skipped or they would be counted twice.
        if (digit == 0 || Holds(other)) continue;
        Keep(other, Rasterise(font, digit, pixels, bold, italic, outline));
    }
    return made;
}

// A failure returns an image still marked empty, and Get stores that too, so a glyph that cannot
// be drawn is not tried again at each use.
GlyphImage GlyphCache::Rasterise(FontFile& font, uint32_t glyph, int pixels, bool bold, bool italic,
                                 int outline) {
    FT_Face face = font.FaceAt(static_cast<float>(pixels));
    GlyphImage result;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return result;
    // Both styles alter the face's glyph slot, so they must come before FT_Get_Glyph copies it.
    if (bold) FT_GlyphSlot_Embolden(face->glyph);
    if (italic) FT_GlyphSlot_Oblique(face->glyph);
    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(face->glyph, &shape) != 0) return result;
    if (outline > 0 && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (!_stroker) {
            FT_Stroker stroker = nullptr;
            FT_Stroker_New(face->glyph->library, &stroker);
            _stroker = stroker;
        }
        auto* stroker = static_cast<FT_Stroker>(_stroker);
        // The radius is in 1/64 pixel: an outline of 3 is 192.
        FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                       0);
        // False picks the outer border; true frees the old shape and puts the stroked one in its
        // place.
        FT_Glyph_StrokeBorder(&shape, stroker, false, true);
    }
    if (FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        // On failure the shape has not been replaced, so it is still ours to release.
        FT_Done_Glyph(shape);
        return result;
    }
    auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(shape);
    const FT_Bitmap& bits = bitmap->bitmap;
    // A space has no pixels: it takes no atlas room and stays empty.
    if (bits.width > 0 && bits.rows > 0) {
        render::Image& image = _picture;
        image.Reuse(static_cast<int>(bits.width), static_cast<int>(bits.rows));
        for (unsigned y = 0; y < bits.rows; ++y) {
            // Rows are pitch bytes apart, which may exceed the width or be negative, hence the
            // signed offset.
            const uint8_t* row = bits.buffer + static_cast<ptrdiff_t>(y) * bits.pitch;
            uint8_t* out = image.Row(static_cast<int>(y));
            for (unsigned x = 0; x < bits.width; ++x) {
                out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
                out[x * 4 + 3] = row[x];
            }
        }
        result.region = _atlas.Add(image);
        result.left = bitmap->left;
        result.top = bitmap->top;
        result.empty = false;
    }
    FT_Done_Glyph(shape);
    return result;
}

}  // namespace engine::text
