/*
 * Breaks text into lines for a box, shapes them and places their glyphs, using byte offsets into
 * the tag-free text to tie lines, style spans, sprites and glyphs together. LayoutTextInto parses
 * into a per-thread Scratch and hands it to a Layouter, whose Run breaks, shapes, cuts to the box,
 * places and last shifts vertically. Auto-size repeats that whole run for each size it tries and
 * once more for the result. Steps share the Scratch buffers, so one step must be done with a
 * buffer before the next refills it.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"
#include "engine/text/font_asset.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_shaper.h"

namespace engine::text {
namespace {

// The break chance comes after the character, so a hyphen or slash stays at the end of its line.
bool IsBreakAfter(char32_t c) {
    return c == ' ' || c == 0x200B || c == '-' || c == '\t' || c == '/';
}
// Kana, CJK ideographs and Hangul syllables: Wrap may break on either side of these without a
// space.
bool IsIdeograph(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

// An absolute size from a tag wins; otherwise the tag's scale applies to the base, so auto-size
// also scales such text.
float SizeOf(const RichStyle& style, float base) {
    return style.size ? *style.size : base * style.sizeScale;
}

const RichSpan* SpanAt(const RichText& rich, size_t offset) {
    for (const RichSpan& span : rich.spans) {
        if (offset >= span.begin && offset < span.end) return &span;
    }
    return nullptr;
}

// Clips the spans to the bytes [begin, end) and rebases them to the line's start, as the shaper
// sees only that line. For a line at 10..20, a span at 5..14 becomes the run 0..4. Spans that miss
// the line add nothing.
void SizeRuns(const RichText& rich, size_t begin, size_t end, float base,
              std::vector<SizeRun>& runs) {
    runs.clear();
    for (const RichSpan& span : rich.spans) {
        const size_t b = std::max(span.begin, begin);
        const size_t e = std::min(span.end, end);
        if (b >= e) continue;
        runs.push_back({b - begin, e - begin, SizeOf(span.style, base)});
    }
}

struct Piece {
    size_t begin, end;  // a line's bytes in the plain text
};

// Working storage of a layout, kept between layouts so that laying text out again (a row of a
// list coming into view, a counter ticking) allocates nothing once it has grown.
struct Scratch {
    RichText rich;
    std::vector<Piece> pieces;
    std::vector<ShapedLine> shaped;  // the lines of one layout; later entries keep their storage
    std::vector<SizeRun> runs;
    // Byte offset of each character. Wrap and AddEllipsis both fill it, which works because all
    // wrapping is over before a line is cut.
    std::vector<size_t> starts;
    std::vector<float> widths;
    ShapedLine paragraph;  // a paragraph shaped whole to measure its characters
    ShapedLine trialLine;  // an ellipsis attempt
    std::string candidate;
    TextLayout trialLayout;        // an auto-size attempt
    TextLayout measure;            // a preferred size
    std::vector<FontFile*> fonts;  // the chain of the settings' font, empty for the library's
};

// One instance per thread. The auto-size attempt and the preferred size have layouts of their own
// in it, so neither writes over the caller's.
Scratch& TheScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// Lays out one text at one fixed size. It holds references to the text, settings and scratch, so
// it must not outlive them; here it is a temporary used for a single Run.
class Layouter {
public:
    Layouter(const RichText& rich, const TextSettings& settings, glm::vec2 box, float size,
             TextShaper& shaper, render::SpriteLibrary* sprites, Scratch& scratch)
        : _rich(rich),
          _settings(settings),
          _box(box),
          _size(size),
          _shaper(shaper),
          _sprites(sprites),
          _scratch(scratch) {
        // Cleared for every layouter, or the chain of the last label's font would leak into a
        // label that has none.
        _scratch.fonts.clear();
        if (settings.font) settings.font->Chain(_scratch.fonts);
    }

    void Run(TextLayout& layout) {
        layout.glyphs.clear();
        layout.lines.clear();
        layout.links.assign(_rich.links.begin(), _rich.links.end());
        layout.plain.assign(_rich.plain);
        layout.size = _size;
        layout.truncated = false;
        std::vector<Piece>& lines = _scratch.pieces;
        BreakLines(lines);
        std::vector<ShapedLine>& shaped = _scratch.shaped;
        // Only ever grows, so entries past lines.size() are left over from earlier layouts; loops
        // must stop at the line count, not at shaped.size().
        if (shaped.size() < lines.size()) shaped.resize(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) ShapeLine(lines[i], shaped[i]);
        const bool limited = _box.y > 0 && _settings.overflow != TextOverflow::Overflow;
        size_t kept = lines.size();
        if (limited) {
            float height = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                height += LineHeight(shaped[i]);
                if (height > _box.y + 0.01f && i > 0) {
                    kept = i;
                    break;
                }
            }
        }
        if (kept < lines.size()) {
            layout.truncated = true;
            // The mark goes on the last kept line even if that line fits the width, to show that
            // lines below it are gone.
            if (_settings.overflow == TextOverflow::Ellipsis)
                AddEllipsis(shaped[kept - 1], lines[kept - 1], true);
        }
        const float boxWidth = _box.x > 0 ? _box.x : 0;
        float y = 0;
        float widest = 0;
        for (size_t i = 0; i < kept; ++i) {
            ShapedLine& line = shaped[i];
            // Only unwrapped lines are cut by width here, as wrapping has already bounded the
            // others. Truncate takes the same path without the mark.
            if (!_settings.wrap && _box.x > 0 && line.width > _box.x + 0.01f &&
                _settings.overflow != TextOverflow::Overflow) {
                layout.truncated = true;
                AddEllipsis(line, lines[i], _settings.overflow == TextOverflow::Ellipsis);
            }
            const float height = LineHeight(line);
            PlacedLine placed;
            placed.top = y;
            placed.height = height;
            // Extra line spacing is split evenly above and below the text. With ascent 30, descent
            // 10 and a line spacing of 1.5, the height is 60 and the baseline lies 10 + 30 = 40
            // below the line's top.
            placed.baseline = y + (height - (line.ascent + line.descent)) / 2 + line.ascent;
            placed.width = line.width;
            placed.left = AlignLeft(line.width, boxWidth, line.rightToLeft);
            // Needs the final left and baseline, and the index must equal the position the line
            // gets in layout.lines just after, since LinkAt looks the line up by it.
            Place(layout, line, placed, static_cast<int>(i));
            layout.lines.push_back(placed);
            widest = std::max(widest, line.width);
            y += height;
        }
        layout.extent = {widest, y};
        if (_box.y > 0) {
            // Negative when the text is taller than the box: a text 120 high in a box of 100 moves
            // up by 10 when centred and by 20 at the bottom.
            const float free = _box.y - y;
            const float shift = _settings.vertical == VerticalAlign::Middle   ? free / 2
                                : _settings.vertical == VerticalAlign::Bottom ? free
                                                                              : 0;
            for (auto& line : layout.lines) {
                line.top += shift;
                line.baseline += shift;
            }
            // Pens are relative to the box, not to their line, so they have to move along with the
            // lines.
            for (auto& glyph : layout.glyphs) glyph.pen.y += shift;
        }
    }

private:
    float LineHeight(const ShapedLine& line) const {
        return (line.ascent + line.descent) * _settings.lineSpacing;
    }

    // Without a width there is nothing to align to and every line starts at 0. A line wider than
    // the box gets a negative left when centred, sticking out equally on both sides. Left means
    // the starting side, so right-to-left lines go to the right edge.
    float AlignLeft(float width, float boxWidth, bool rightToLeft) const {
        if (boxWidth <= 0) return 0;
        switch (_settings.horizontal) {
            case HorizontalAlign::Center:
                return (boxWidth - width) / 2;
            case HorizontalAlign::Right:
                return boxWidth - width;
            case HorizontalAlign::Left:
                return rightToLeft ? boxWidth - width : 0;
        }
        return 0;
    }

    void ShapeLine(const Piece& piece, ShapedLine& line) {
        const std::string_view text =
            std::string_view(_rich.plain).substr(piece.begin, piece.end - piece.begin);
        SizeRuns(_rich, piece.begin, piece.end, _size, _scratch.runs);
        _shaper.ShapeInto(text, _scratch.runs, _size, line, _scratch.fonts);
        // Must come before the clusters are rebased below, because it uses them as offsets into
        // this line's text.
        Space(line, text);
        line.width = 0;
        for (ShapedGlyph& glyph : line.glyphs) {
            // From here on clusters are offsets into the whole plain text, which SpriteAt, SpanAt
            // and CharacterWidths rely on.
            glyph.cluster += static_cast<uint32_t>(piece.begin);
            if (SpriteAt(glyph.cluster)) {
                // An inline sprite takes 1.1 times the text size, replacing the shaped advance and
                // any spacing added to it. Glyph 0 means that no font glyph is drawn, and the
                // width is summed again because advances changed.
                glyph.advance = glyph.size * 1.1f;
                glyph.glyph = 0;
            }
            line.width += glyph.advance;
        }
    }

    // The label's extra spacing, on top of what shaping gave; clusters are offsets into `text`.
    void Space(ShapedLine& line, std::string_view text) const {
        if (_settings.characterSpacing == 0 && _settings.wordSpacing == 0) return;
        // Hundredths of the size: a spacing of 5 at size 40 adds 2 units.
        const float character = _settings.characterSpacing * _size / 100.0f;
        const float word = _settings.wordSpacing * _size / 100.0f;
        line.width = 0;
        for (size_t i = 0; i < line.glyphs.size(); ++i) {
            ShapedGlyph& glyph = line.glyphs[i];
            // Only the last glyph of a cluster (a base with its marks) takes the spacing.
            const bool lastOfCluster =
                i + 1 == line.glyphs.size() || line.glyphs[i + 1].cluster != glyph.cluster;
            if (lastOfCluster) {
                glyph.advance += character;
                if (glyph.cluster < text.size() && text[glyph.cluster] == ' ')
                    glyph.advance += word;
            }
            line.width += glyph.advance;
        }
    }

    const RichSprite* SpriteAt(size_t offset) const {
        for (const RichSprite& sprite : _rich.sprites) {
            if (sprite.offset == offset) return &sprite;
        }
        return nullptr;
    }

    // Widths of each character in logical order, from one shaping of the paragraph; `starts`
    // gets each character's byte offset.
    void CharacterWidths(const Piece& paragraph, std::vector<size_t>& starts,
                         std::vector<float>& widths) {
        // Shaping the paragraph whole keeps kerning and ligatures in the measured widths, at the
        // cost of one shaping instead of one per character.
        ShapedLine& line = _scratch.paragraph;
        ShapeLine(paragraph, line);
        starts.clear();
        for (size_t i = paragraph.begin; i < paragraph.end;) {
            starts.push_back(i);
            NextCodePoint(_rich.plain, i);
        }
        widths.assign(starts.size(), 0.0f);
        for (const ShapedGlyph& glyph : line.glyphs) {
            // Finds the last character starting at or before the cluster. A ligature of two
            // characters thus puts its whole width on the first and leaves the second at 0.
            const auto at =
                std::upper_bound(starts.begin(), starts.end(), glyph.cluster) - starts.begin() - 1;
            if (at >= 0) widths[static_cast<size_t>(at)] += glyph.advance;
        }
    }

    // Newlines belong to no piece. "a\n" gives the pieces 0..1 and 2..2, and empty text gives one
    // empty piece, so there is at least one line and Run can index kept - 1.
    void BreakLines(std::vector<Piece>& lines) {
        lines.clear();
        const std::string& text = _rich.plain;
        size_t begin = 0;
        while (true) {
            const size_t newline = text.find('\n', begin);
            const size_t end = newline == std::string::npos ? text.size() : newline;
            if (_settings.wrap && _box.x > 0) {
                Wrap({begin, end}, lines);
            } else {
                lines.push_back({begin, end});
            }
            if (newline == std::string::npos) break;
            begin = newline + 1;
        }
    }

    // Greedy wrapping on the measured widths. In a box of 80 with characters 10 wide, "hello
    // world" overflows at "r": the cut falls after the space, the first line is "hello", and "wo"
    // carries over with a width of 20.
    void Wrap(Piece paragraph, std::vector<Piece>& lines) {
        std::vector<size_t>& starts = _scratch.starts;
        std::vector<float>& widths = _scratch.widths;
        CharacterWidths(paragraph, starts, widths);
        size_t lineStart = 0;  // index into starts
        float width = 0;
        std::optional<size_t> lastBreak;  // index of the first character after a break chance
        for (size_t i = 0; i < starts.size(); ++i) {
            size_t at = starts[i];
            const char32_t code = NextCodePoint(_rich.plain, at);
            const bool space = code == ' ';
            // Spaces may hang past the edge, since Trimmed removes them at a line's end. Requiring
            // i > lineStart leaves at least one character on each line, however narrow the box.
            if (width + widths[i] > _box.x + 0.01f && i > lineStart && !space) {
                // A word too long for the line has no break chance within it and is split right
                // before the character that overflows.
                const size_t cut = lastBreak && *lastBreak > lineStart ? *lastBreak : i;
                lines.push_back(Trimmed(starts[lineStart], starts[cut]));
                lineStart = cut;
                width = 0;
                // The characters between the cut and i move to the new line, so their widths count
                // again. No break chance can remain among them, as the cut was the latest one.
                for (size_t k = lineStart; k < i; ++k) width += widths[k];
                lastBreak.reset();
            }
            width += widths[i];
            if (IsBreakAfter(code) || IsIdeograph(code)) lastBreak = i + 1;
            // Also allows a break before an ideograph, so that Latin text followed by one can part
            // there.
            if (i + 1 < starts.size()) {
                size_t next = starts[i + 1];
                if (IsIdeograph(NextCodePoint(_rich.plain, next))) lastBreak = i + 1;
            }
        }
        // An empty paragraph still yields an empty piece, which keeps blank lines and their
        // height.
        lines.push_back(
            Trimmed(starts.empty() ? paragraph.begin : starts[lineStart], paragraph.end));
    }

    Piece Trimmed(size_t begin, size_t end) const {
        while (end > begin && _rich.plain[end - 1] == ' ') --end;
        return {begin, end};
    }

    // Cuts the line's end until it fits the box with "…" (or nothing) after it.
    void AddEllipsis(ShapedLine& line, Piece& piece, bool withMark) {
        const std::string_view mark = withMark ? "\xE2\x80\xA6" : "";
        // With no width limit the full text fits at the first attempt and just gains the mark.
        const float limit = _box.x > 0 ? _box.x : 1e9f;
        std::vector<size_t>& starts = _scratch.starts;
        starts.clear();
        for (size_t i = piece.begin; i < piece.end;) {
            starts.push_back(i);
            NextCodePoint(_rich.plain, i);
        }
        const std::string_view plain = _rich.plain;
        std::string& candidate = _scratch.candidate;
        ShapedLine& trial = _scratch.trialLine;
        // Drops one character at a time from the end and shapes each attempt anew, since joining
        // the mark or losing a neighbour can change the advances.
        for (size_t keep = starts.size(); keep > 0; --keep) {
            const size_t end = keep == starts.size() ? piece.end : starts[keep];
            // Without a mark the full line is skipped: the caller has already found it too wide.
            if (keep != starts.size() || withMark) {
                candidate.assign(plain.substr(piece.begin, end - piece.begin));
                while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
                candidate += mark;
                SizeRuns(_rich, piece.begin, end, _size, _scratch.runs);
                // Stretches the last size run over the mark, or pulls it in after trimmed spaces,
                // so the mark gets the size of the text before it.
                if (!_scratch.runs.empty()) _scratch.runs.back().end = candidate.size();
                _shaper.ShapeInto(candidate, _scratch.runs, _size, trial, _scratch.fonts);
                Space(trial, candidate);
                // Once a single character is left it is accepted even if it is still too wide.
                if (trial.width <= limit + 0.01f || keep == 1) {
                    for (ShapedGlyph& glyph : trial.glyphs)
                        glyph.cluster += static_cast<uint32_t>(piece.begin);
                    // The mark takes the style of the last character kept.
                    for (ShapedGlyph& glyph : trial.glyphs) {
                        // The mark's bytes are not in the plain text. If 10..15 is kept, the mark
                        // lands on cluster 15, which belongs to the next character, and is moved
                        // back to 14.
                        if (glyph.cluster >= piece.begin + (end - piece.begin)) {
                            glyph.cluster =
                                static_cast<uint32_t>(end > piece.begin ? end - 1 : piece.begin);
                        }
                    }
                    // Swapping instead of copying lets both lines keep their grown storage.
                    std::swap(line, trial);
                    return;
                }
            }
        }
    }

    void Place(TextLayout& layout, const ShapedLine& line, const PlacedLine& placed, int index) {
        float x = placed.left;
        for (const ShapedGlyph& glyph : line.glyphs) {
            PlacedGlyph out;
            out.font = glyph.font;
            out.glyph = glyph.glyph;
            out.size = glyph.size;
            // The shaper's vertical offsets point up while the layout's y points down, hence the
            // minus.
            out.pen = {x + glyph.offsetX, placed.baseline - glyph.offsetY};
            out.advance = glyph.advance;
            out.line = index;
            out.bold = _settings.bold;
            out.italic = _settings.italic;
            out.underline = _settings.underline;
            if (const RichSpan* span = SpanAt(_rich, glyph.cluster)) {
                out.color = span->style.color;
                // A tag can add bold, italic or underline but not take away what the settings turn
                // on; colour and link come from the span alone.
                out.bold = out.bold || span->style.bold;
                out.italic = out.italic || span->style.italic;
                out.underline = out.underline || span->style.underline;
                out.link = span->style.link;
            }
            if (const RichSprite* sprite = SpriteAt(glyph.cluster)) {
                out.sprite = _sprites ? &_sprites->Get(sprite->name) : nullptr;
            }
            // The pen moves on even for a glyph that is not stored, so its space is kept. Glyph 0
            // is stored only for a sprite or inside a link, where LinkAt needs its area.
            x += glyph.advance;
            if (out.glyph != 0 || out.sprite || out.link >= 0) layout.glyphs.push_back(out);
        }
    }

    const RichText& _rich;
    const TextSettings& _settings;
    glm::vec2 _box;
    float _size;
    TextShaper& _shaper;
    render::SpriteLibrary* _sprites;
    Scratch& _scratch;
};

// A side of 0 or less sets no limit. The tolerance matches the one used in wrapping, so a line
// accepted there is not rejected here.
bool Fits(const TextLayout& layout, glm::vec2 box) {
    if (layout.truncated) return false;
    return (box.x <= 0 || layout.extent.x <= box.x + 0.01f) &&
           (box.y <= 0 || layout.extent.y <= box.y + 0.01f);
}

}  // namespace

std::optional<std::string> TextLayout::LinkAt(glm::vec2 point) const {
    for (const PlacedGlyph& glyph : glyphs) {
        if (glyph.link < 0) continue;
        const PlacedLine& line = lines[static_cast<size_t>(glyph.line)];
        // The hit area is the glyph's advance by the full line height, not its outline. The right
        // and bottom edges are excluded, so a point on the border of two glyphs belongs to one of
        // them.
        if (point.x >= glyph.pen.x && point.x < glyph.pen.x + glyph.advance &&
            point.y >= line.top && point.y < line.top + line.height) {
            return links[static_cast<size_t>(glyph.link)];
        }
    }
    return std::nullopt;
}

void LayoutTextInto(TextLayout& out, std::string_view text, const TextSettings& settings,
                    glm::vec2 box, TextShaper& shaper, render::SpriteLibrary* sprites) {
    Scratch& scratch = TheScratch();
    RichText& rich = scratch.rich;
    if (settings.richText) {
        RichText::ParseInto(text, rich);
    } else {
        RichText::PlainInto(text, rich);
    }
    if (!settings.autoSize) {
        Layouter(rich, settings, box, settings.size, shaper, sprites, scratch).Run(out);
        return;
    }
    // Auto-size: the largest whole size in [minSize, maxSize] at which all of it fits.
    TextSettings trial = settings;
    // Attempts must keep every line, so that the extent tells the real height to compare with the
    // box.
    trial.overflow = TextOverflow::Overflow;
    int low = static_cast<int>(std::ceil(settings.minSize));
    int high = static_cast<int>(std::floor(settings.maxSize));
    // Stays at the smallest size if nothing fits; the final run then applies the caller's own
    // overflow mode.
    int best = low;
    while (low <= high) {
        // A binary search, which assumes that text fitting at one size also fits at smaller ones.
        // From 32 to 72 it first tries 52, then 62 if that fits or 41 if not, and needs at most
        // six attempts.
        const int middle = (low + high) / 2;
        Layouter(rich, trial, box, static_cast<float>(middle), shaper, sprites, scratch)
            .Run(scratch.trialLayout);
        if (Fits(scratch.trialLayout, box)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // Laid out again even when the last attempt had this size, as attempts ignore the overflow
    // mode.
    Layouter(rich, settings, box, static_cast<float>(best), shaper, sprites, scratch).Run(out);
}

void LayoutTextInto(TextLayout& out, std::string_view text, const TextSettings& settings,
                    glm::vec2 box) {
    LayoutTextInto(out, text, settings, box, TextShaper::Shared(),
                   &render::SpriteLibrary::Shared());
}

TextLayout LayoutText(std::string_view text, const TextSettings& settings, glm::vec2 box,
                      TextShaper& shaper, render::SpriteLibrary* sprites) {
    TextLayout layout;
    LayoutTextInto(layout, text, settings, box, shaper, sprites);
    return layout;
}

TextLayout LayoutText(std::string_view text, const TextSettings& settings, glm::vec2 box) {
    return LayoutText(text, settings, box, TextShaper::Shared(), &render::SpriteLibrary::Shared());
}

glm::vec2 PreferredTextSize(std::string_view text, const TextSettings& settings, float maxWidth) {
    // Measures at the plain size with no height limit, so nothing is cut or resized. With a
    // maxWidth of 0 only newlines break lines.
    TextSettings free = settings;
    free.autoSize = false;
    free.overflow = TextOverflow::Overflow;
    TextLayout& measure = TheScratch().measure;
    LayoutTextInto(measure, text, free, {maxWidth, 0});
    return measure.extent;
}

}  // namespace engine::text
