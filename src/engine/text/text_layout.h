#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"

namespace engine::render {
struct Sprite;
class SpriteLibrary;
}  // namespace engine::render

namespace engine::text {

class FontAsset;
class FontFile;
class TextShaper;

enum class HorizontalAlign : uint8_t { Left, Center, Right };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };
/// What happens to lines that do not fit the box's height (or a line its width when not wrapping).
enum class TextOverflow : uint8_t { Overflow, Truncate, Ellipsis };

struct TextSettings {
    float size = 40.0f;  // canvas units
    bool richText = true;
    bool wrap = true;
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    TextOverflow overflow = TextOverflow::Overflow;
    /// Shrinks (down to minSize) or grows (up to maxSize) the size until the text fits the box.
    bool autoSize = false;
    float minSize = 32.0f;
    float maxSize = 72.0f;
    float lineSpacing = 1.0f;  // times the primary font's line height
    /// Added after every character, and again after every space, in hundredths of the size.
    float characterSpacing = 0;
    float wordSpacing = 0;
    /// The style of text outside any tag.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    /// Draws with this font's chain instead of the library's; `fontVersion` is the font's
    /// version when the settings were taken, so that settings compare unequal after it grows.
    const FontAsset* font = nullptr;
    uint32_t fontVersion = 0;
};

/// A glyph or inline sprite placed in the box: (x, y) is its pen position on the baseline,
/// in canvas units from the box's top-left, y down.
struct PlacedGlyph {
    FontFile* font = nullptr;
    uint32_t glyph = 0;
    float size = 0;
    glm::vec2 pen{0, 0};
    float advance = 0;
    std::optional<render::Color> color;  // from a tag; unset uses the component's colour
    bool bold = false;
    bool italic = false;
    bool underline = false;
    const render::Sprite* sprite = nullptr;
    int link = -1;
    int line = 0;
};

struct PlacedLine {
    float top = 0;       // from the box's top
    float baseline = 0;  // from the box's top
    float height = 0;
    float left = 0;
    float width = 0;
};

/// Text laid out in a box, ready to draw or to hit-test.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedLine> lines;
    std::vector<std::string> links;
    float size = 0;          // the size used (after auto-size)
    glm::vec2 extent{0, 0};  // width of the widest line, height of all lines
    bool truncated = false;  // lines or characters were left out to fit
    std::string plain;       // the text without tags

    /// The id of the link under `point` (box-local canvas units), if any.
    std::optional<std::string> LinkAt(glm::vec2 point) const;
};

/// Lays out text in a box of `box` canvas units; a width of 0 or less means unbounded (no wrap)
/// and a height of 0 or less means no limit. Measures only: nothing is drawn or rasterised.
TextLayout LayoutText(std::string_view text, const TextSettings& settings, glm::vec2 box,
                      TextShaper& shaper, render::SpriteLibrary* sprites);
TextLayout LayoutText(std::string_view text, const TextSettings& settings, glm::vec2 box);
/// The same into `out`, reusing its storage and the layouter's own: once their buffers have
/// grown, laying text out allocates nothing. Main thread only, like the shaper.
void LayoutTextInto(TextLayout& out, std::string_view text, const TextSettings& settings,
                    glm::vec2 box, TextShaper& shaper, render::SpriteLibrary* sprites);
void LayoutTextInto(TextLayout& out, std::string_view text, const TextSettings& settings,
                    glm::vec2 box);

/// The size the text wants: its width unwrapped and its height at that width.
glm::vec2 PreferredTextSize(std::string_view text, const TextSettings& settings,
                            float maxWidth = 0);

}  // namespace engine::text
