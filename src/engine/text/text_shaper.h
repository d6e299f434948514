#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine::text {

class FontFile;
class FontLibrary;

/// A stretch of text shaped at one size: byte offsets into the text given to the shaper.
struct SizeRun {
    size_t begin = 0;
    size_t end = 0;
    float size = 40.0f;  // canvas units
};

/// One shaped glyph. Positions are in canvas units, relative to the pen.
struct ShapedGlyph {
    FontFile* font = nullptr;
    uint32_t glyph = 0;
    float size = 0;
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;     // up
    uint32_t cluster = 0;  // byte offset of the character it draws
};

/// A line of text shaped in visual order (left to right on screen).
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;
    float ascent = 0;          // above the baseline, by the primary font at the largest size
    float descent = 0;         // below the baseline, positive
    bool rightToLeft = false;  // the paragraph's base direction
};

/// Shapes text through Raqm (HarfBuzz, FriBidi, FreeType). Raqm has no fallback of its own, so
/// the shaper splits the text into runs by font coverage and by size, each with its own face.
/// Characters no installed font has are dropped rather than drawn as boxes. Shaping needs no
/// window and draws nothing. Main thread only.
///
/// A line in one font and one size with no right-to-left character (most labels) skips Raqm's
/// bidi pass and per-call font set-up: it goes to HarfBuzz with a font kept per face, which gives
/// the same glyphs about ten times faster.
class TextShaper {
public:
    explicit TextShaper(FontLibrary& fonts);

    /// Shapes one line; `sizes` must cover the text in order (empty: all at `defaultSize`).
    ShapedLine Shape(std::string_view utf8, std::span<const SizeRun> sizes,
                     float defaultSize = 40.0f);
    /// The same into `line`, whose glyph storage is reused: shaping a line no longer than one
    /// shaped before allocates nothing. A non-empty `fonts` replaces the library's chain: the
    /// first file is the primary (line metrics), the first that covers a character draws it.
    void ShapeInto(std::string_view utf8, std::span<const SizeRun> sizes, float defaultSize,
                   ShapedLine& line, std::span<FontFile* const> fonts = {});

    static TextShaper& Shared();
    /// Turns the single-run path off, so that every line goes through Raqm (to compare them).
    void SetFastPath(bool enabled) { _fastPath = enabled; }

private:
    FontLibrary& _fonts;
    bool _fastPath = true;
};

/// Decodes one UTF-8 character at `offset` and moves past it; malformed bytes give U+FFFD.
char32_t NextCodePoint(std::string_view utf8, size_t& offset);

}  // namespace engine::text
