#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

/// A named rich-text style: the markup that `<style=name>` stands for before the text it styles,
/// and that `</style>` stands for after it.
struct TextStyle {
    std::string name;
    std::string openingTags;
    std::string closingTags;
};

/// The styles that rich text finds by name, one table for the process. The game installs its
/// sheet at start; until then, and for a name the table lacks, `<style=name>` styles nothing.
/// Any thread: a parse on a worker reads the table as it was when the parse began.
class TextStyles {
public:
    /// Replaces the table; a later style of a name that an earlier one has is ignored.
    static void Set(std::vector<TextStyle> styles);
    /// The style of that name (compared exactly), or none.
    static std::optional<TextStyle> Find(std::string_view name);
    /// `text` in `style`: its opening tags, the text, its closing tags.
    static std::string Apply(const TextStyle& style, std::string_view text);
};

}  // namespace engine::text
