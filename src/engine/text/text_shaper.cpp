/*
 * Turns UTF-8 text into glyphs with advances, offsets and the byte offset (cluster) each came
 * from. ShapeInto first splits the text into runs of one font and one size, picking a fallback
 * font per character, and takes the line's metrics from the primary font. Simple text in a single
 * run then goes straight to HarfBuzz; mixed fonts or sizes, bidirectional text and characters
 * without a font go through raqm. Both paths load glyphs unhinted and blank zero-width characters
 * alike, so the choice of path should not show in the result.
 */
#include "engine/text/text_shaper.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <raqm.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/text/font_library.h"

namespace engine::text {

// Decodes the character at i and moves i past it; i must be below s.size(). Malformed or cut-off
// input gives U+FFFD and moves one byte, so loops over any text make progress and pick up again at
// the next valid byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(i);
    int length = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length bits of the lead byte. For E2 80 A6 it leaves 2, and the two
    // following bytes add six bits each: 0x2, 0x80, 0x2026.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    i += length;
    return code;
}

namespace {

// Marks, joiners and selectors belong with the character before them: splitting there would
// break a cluster between fonts.
bool JoinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFFC || (c >= 0x0591 && c <= 0x05C7) ||
           (c >= 0x064B && c <= 0x065F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x20D0 && c <= 0x20FF);
}

// A stretch of bytes [begin, end) drawn with one font at one size.
struct FaceRun {
    size_t begin, end;
    FontFile* font;
    float size;
};

// Covers right-to-left scripts and the direction controls. One hit is enough to keep the text off
// the single-run path, which does no reordering.
bool NeedsBidi(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// HarfBuzz fonts made once per FreeType face (a face holds one size), for the single-run path.
hb_font_t* HarfBuzzFont(FT_Face face) {
    // Kept to the end of the process, like the faces they read.
    static auto& fonts = *new std::unordered_map<FT_Face, hb_font_t*>;
    if (auto found = fonts.find(face); found != fonts.end()) return found->second;
    hb_font_t* font = hb_ft_font_create_referenced(face);
    // The same flag as the raqm path below, so that both give equal advances.
    hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
    fonts.emplace(face, font);
    return font;
}

void WarnMissing(char32_t code) {
    // Remembers what was reported, so text laid out again and again logs each character once.
    static std::unordered_set<char32_t> warned;
    if (warned.insert(code).second) {
        Log::Warning(fmt::format("no installed font draws U+{:04X}; it is left out",
                                 static_cast<uint32_t>(code)),
                     "Text");
    }
}

}  // namespace

TextShaper::TextShaper(FontLibrary& fonts) : _fonts(fonts) {}

TextShaper& TextShaper::Shared() {
    static TextShaper shaper(FontLibrary::Shared());
    return shaper;
}

ShapedLine TextShaper::Shape(std::string_view text, std::span<const SizeRun> sizes,
                             float defaultSize) {
    ShapedLine line;
    ShapeInto(text, sizes, defaultSize, line);
    return line;
}

void TextShaper::ShapeInto(std::string_view text, std::span<const SizeRun> sizes, float defaultSize,
                           ShapedLine& line, std::span<FontFile* const> fonts) {
    line.glyphs.clear();
    line.width = 0;
    line.ascent = 0;
    line.descent = 0;
    line.rightToLeft = false;
    // Without a chain of its own the text uses the library's fonts; otherwise the first font of
    // the chain is primary.
    FontFile& primary = fonts.empty() ? _fonts.Primary() : *fonts.front();
    const auto fontFor = [&](char32_t code) -> FontFile* {
        if (fonts.empty()) return _fonts.FontFor(code);
        for (FontFile* candidate : fonts) {
            if (candidate->Covers(code)) return candidate;
        }
        return nullptr;
    };
    float largest = 0;
    // Kept between calls so that shaping reuses their storage.
    thread_local std::vector<FaceRun> runs;
    thread_local std::vector<size_t> dropped;  // clusters no font draws
    runs.clear();
    dropped.clear();
    bool bidi = false;
    // Moves only forward, so `sizes` must be in text order. With runs 0..4 and 4..9, byte 4 steps
    // on to the second; past the last run the default size applies.
    size_t sizeIndex = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t begin = i;
        const char32_t code = NextCodePoint(text, i);
        bidi = bidi || NeedsBidi(code);
        while (sizeIndex < sizes.size() && sizes[sizeIndex].end <= begin) ++sizeIndex;
        const float size = sizeIndex < sizes.size() ? sizes[sizeIndex].size : defaultSize;
        largest = std::max(largest, size);
        FontFile* font = nullptr;
        // Stays with the font of the character before, even if that font lacks the mark. At the
        // start of the text there is none, and the cases below decide.
        if (JoinsPrevious(code) && !runs.empty()) {
            font = runs.back().font;
        } else if (code == 0x09 || code == 0x20 || code == 0xA0 || code == 0xFFFC) {
            // Blanks follow the current font, so a space between two words in a fallback font does
            // not split the run.
            font = runs.empty() ? &primary : runs.back().font;
        } else {
            font = fontFor(code);
            if (!font) {
                // A label's own chain lacking it is the label's business, not the machine's.
                if (fonts.empty()) WarnMissing(code);
                dropped.push_back(begin);
                // The character still joins a run, so the runs cover the text without gaps; its
                // glyph is blanked after shaping.
                font = runs.empty() ? &primary : runs.back().font;
            }
        }
        if (!runs.empty() && runs.back().font == font && runs.back().size == size &&
            runs.back().end == begin) {
            runs.back().end = i;
        } else {
            runs.push_back({begin, i, font, size});
        }
    }
    // Empty text has no characters to take a size from, yet its line still needs a height.
    if (largest == 0) largest = defaultSize;
    // Metrics come from the primary font at the largest size used, so a fallback character does
    // not change the line's height. FreeType gives them in 1/64 pixel (1920 is 30) with the
    // descender negative, hence the sign change.
    FT_Face metrics = primary.FaceAt(largest);
    line.ascent = static_cast<float>(metrics->size->metrics.ascender) / 64.0f;
    line.descent = -static_cast<float>(metrics->size->metrics.descender) / 64.0f;
    if (text.empty()) return;
    // Dropped characters rule this path out because only the loop further down blanks them.
    if (_fastPath && runs.size() == 1 && !bidi && dropped.empty()) {
        // One buffer serves all calls and is reset for each.
        static hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_reset(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                           static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(HarfBuzzFont(runs.front().font->FaceAt(runs.front().size)), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        line.glyphs.reserve(count);
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph shaped{runs.front().font,
                               infos[g].codepoint,
                               runs.front().size,
                               static_cast<float>(positions[g].x_advance) / 64.0f,
                               static_cast<float>(positions[g].x_offset) / 64.0f,
                               static_cast<float>(positions[g].y_offset) / 64.0f,
                               infos[g].cluster};
            size_t at = infos[g].cluster;
            const char32_t code = NextCodePoint(text, at);
            // Zero-width space and byte order mark: glyph 0 with no advance, whatever the font
            // holds for them.
            if (code == 0x200B || code == 0xFEFF) {
                shaped.advance = 0;
                shaped.glyph = 0;
            }
            line.width += shaped.advance;
            line.glyphs.push_back(shaped);
        }
        // rightToLeft can stay false here, as every range that would set it below also counts as
        // bidi.
        return;
    }

    raqm_t* rq = raqm_create();
    raqm_set_text_utf8(rq, text.data(), text.size());
    raqm_set_par_direction(rq, RAQM_DIRECTION_DEFAULT);
    // Unhinted outlines: the same advances at every screen scale.
    raqm_set_freetype_load_flags(rq, FT_LOAD_NO_HINTING);
    // Leads from a shaped glyph's face back to the run it came from, which knows the font and
    // size.
    thread_local std::vector<std::pair<FT_Face, FaceRun*>> faces;
    faces.clear();
    for (FaceRun& run : runs) {
        FT_Face face = run.font->FaceAt(run.size);
        raqm_set_freetype_face_range(rq, face, run.begin, run.end - run.begin);
        faces.emplace_back(face, &run);
    }
    // On failure the line has no glyphs but keeps its ascent and descent, so it still takes up its
    // height.
    if (!raqm_layout(rq)) {
        raqm_destroy(rq);
        Log::Error(fmt::format("cannot shape text \"{}\"", text), "Text");
        return;
    }
    size_t count = 0;
    raqm_glyph_t* glyphs = raqm_get_glyphs(rq, &count);
    line.glyphs.reserve(count);
    for (size_t g = 0; g < count; ++g) {
        const raqm_glyph_t& out = glyphs[g];
        // The face alone is not enough: two runs can share one, for instance on either side of a
        // word in another font, so the byte range must match too.
        const auto run = std::find_if(faces.begin(), faces.end(), [&](const auto& f) {
            return f.first == out.ftface && out.cluster >= f.second->begin &&
                   out.cluster < f.second->end;
        });
        FaceRun* owner = run != faces.end() ? run->second : &runs.front();
        ShapedGlyph shaped{owner->font,
                           out.index,
                           owner->size,
                           static_cast<float>(out.x_advance) / 64.0f,
                           static_cast<float>(out.x_offset) / 64.0f,
                           static_cast<float>(out.y_offset) / 64.0f,
                           out.cluster};
        size_t at = out.cluster;
        const char32_t code = at < text.size() ? NextCodePoint(text, at) : 0;
        const bool missing =
            std::find(dropped.begin(), dropped.end(), out.cluster) != dropped.end();
        if (code == 0x200B || code == 0xFEFF || missing) {
            shaped.advance = 0;
            shaped.glyph = 0;
        }
        line.width += shaped.advance;
        line.glyphs.push_back(shaped);
    }
    // The first strong character sets the paragraph direction.
    for (size_t i = 0; i < text.size();) {
        // Digits, spaces and punctuation decide nothing and are passed over: "12" before a Hebrew
        // word still gives a right-to-left line.
        const char32_t code = NextCodePoint(text, i);
        if ((code >= 0x0590 && code <= 0x08FF) || (code >= 0xFB1D && code <= 0xFDFF) ||
            (code >= 0xFE70 && code <= 0xFEFF)) {
            line.rightToLeft = true;
            break;
        }
        if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
            (code >= 0xC0 && code < 0x590))
            break;
    }
    // Frees the glyph array as well, so this has to follow the loop that copies from it.
    raqm_destroy(rq);
}

}  // namespace engine::text
