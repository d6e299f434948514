#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"

namespace engine::text {

/// The style of a stretch of text, as rich-text tags leave it.
struct RichStyle {
    std::optional<render::Color> color;  // unset: the component's colour
    float sizeScale = 1.0f;              // times the component's size
    std::optional<float> size;           // an absolute size in canvas units, over sizeScale
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int link = -1;  // index into RichText::links
    bool operator==(const RichStyle&) const = default;
};

struct RichSpan {
    size_t begin = 0;  // byte offsets into RichText::plain
    size_t end = 0;
    RichStyle style;
};

/// An inline picture: U+FFFC stands in its place in the plain text.
struct RichSprite {
    size_t offset = 0;
    std::string name;
};

/// Text with its tags taken out. Tags: <color=#RRGGBB[AA]>, <size=N> and <size=N%>, <b>, <i>,
/// <u>, <sprite name="x"> (or <sprite=x>), <link="id">, <uppercase> (its text in upper case, by
/// Unicode's invariant rules: "straße" becomes "STRASSE"), each closed by </name>, <noparse> for
/// literal text, and <style=name> ... </style>, which stand for the markup of that style of
/// `TextStyles` (an unknown name styles nothing). A tag we do not know stays in the text as
/// written.
struct RichText {
    std::string plain;
    std::vector<RichSpan> spans;  // cover all of `plain`, in order
    std::vector<RichSprite> sprites;
    std::vector<std::string> links;

    static RichText Parse(std::string_view markup);
    static RichText Plain(std::string_view text);
    /// The same into `out`, reusing its storage (text laid out again and again allocates nothing
    /// once its buffers have grown).
    static void ParseInto(std::string_view markup, RichText& out);
    static void PlainInto(std::string_view text, RichText& out);
    /// The plain text with tags taken out, for measuring and searching.
    static std::string Strip(std::string_view markup) { return Parse(markup).plain; }
};

/// The object replacement character that holds an inline sprite's place.
inline constexpr std::string_view kSpriteMark = "\xEF\xBF\xBC";

}  // namespace engine::text
