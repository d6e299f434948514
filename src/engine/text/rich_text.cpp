/*
 * Splits markup into plain text and the style spans, sprites and links that refer to it.
 * ParseMarkup walks the markup from tag to tag: text goes to Builder::Append, which records it
 * under the style on top of the stack, and tags push or pop that stack. A style tag feeds the
 * style's own markup back through ParseMarkup one level deeper. Tags that are not understood stay
 * in the text. The stacks are shared by all Builders of a thread, so one parse must end before the
 * next begins.
 */
#include "engine/text/rich_text.h"

#include <algorithm>
#include <charconv>

#include "engine/text/text_styles.h"
#include "engine/text/unicode.h"

namespace engine::text {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Removes one pair of matching quotes, and the spaces outside it; spaces inside the quotes stay.
// The size test keeps a lone quote from counting as both ends.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

// The whole text must be a number, so "12px" is refused, as are zero and negative values.
std::optional<float> Number(std::string_view s) {
    float value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || value <= 0) return std::nullopt;
    return value;
}

// Holds the output and the open tags of one parse. The style stack has one entry more than the
// list of open names, because Open pushes and Close pops both together; so stack.back() is valid
// throughout.
struct Builder {
    explicit Builder(RichText& out) : text(out) {
        text.plain.clear();
        text.spans.clear();
        text.sprites.clear();
        text.links.clear();
        stack.clear();
        stack.emplace_back();
        open.clear();
        styleClosings.clear();
        upperCase = 0;
    }

    RichText& text;
    // Kept between parses so that their storage is reused.
    static thread_local std::vector<RichStyle> stack;
    static thread_local std::vector<std::string> open;  // tag names, innermost last
    // Each open <style>: its closing markup, and the depth of the markup it was opened in (0
    // for the text itself, 1 for a style's own markup...), innermost last.
    static thread_local std::vector<std::pair<std::string, int>> styleClosings;
    int upperCase = 0;  // open <uppercase> tags

    void Append(std::string_view piece) {
        if (piece.empty()) return;
        const size_t begin = text.plain.size();
        if (upperCase > 0) {
            text.plain.append(ToUpper(piece));
        } else {
            text.plain.append(piece);
        }
        // Text that continues the last span in the same style extends it: "a<b></b>b" gives one
        // span from 0 to 2, not two. The end is read from the plain text after the append, so it
        // holds even if upper-casing changes the byte count.
        if (!text.spans.empty() && text.spans.back().style == stack.back() &&
            text.spans.back().end == begin) {
            text.spans.back().end = text.plain.size();
        } else {
            text.spans.push_back({begin, text.plain.size(), stack.back()});
        }
    }

    // Only the innermost tag can close. In "<b><i>x</b>" the last tag is refused and stays in the
    // text, with both styles still open. Popping restores the enclosing style, since Open pushes a
    // modified copy of it.
    bool Close(std::string_view name) {
        if (open.empty() || open.back() != name) return false;
        open.pop_back();
        stack.pop_back();
        if (name == "uppercase") --upperCase;
        return true;
    }

    // Answers false for a tag that is not ours, which then stays in the text.
    bool Open(std::string_view name, std::string_view value) {
        RichStyle style = stack.back();
        if (name == "b") {
            style.bold = true;
        } else if (name == "i") {
            style.italic = true;
        } else if (name == "u") {
            style.underline = true;
        } else if (name == "color") {
            const auto color = render::Color::FromHex(Unquote(value));
            // Refusing before anything is pushed leaves the stacks paired.
            if (!color) return false;
            style.color = color;
        } else if (name == "size") {
            value = Unquote(value);
            if (value.ends_with('%')) {
                const auto percent = Number(value.substr(0, value.size() - 1));
                if (!percent) return false;
                // Percentages multiply when nested: 50% inside 50% gives a scale of 0.25. An
                // explicit size is scaled too, so 50% inside size 40 also sets the size to 20.
                style.sizeScale *= *percent / 100.0f;
                if (style.size) style.size = *style.size * *percent / 100.0f;
            } else {
                const auto size = Number(value);
                if (!size) return false;
                style.size = size;
            }
        } else if (name == "link") {
            // The index the target is about to take, so it must be read before the list grows.
            style.link = static_cast<int>(text.links.size());
            text.links.emplace_back(Unquote(value));
        } else if (name == "uppercase" && value.empty()) {
            // A count rather than a flag, so an inner closing tag does not end an outer
            // <uppercase>.
            ++upperCase;
        } else {
            return false;
        }
        stack.push_back(style);
        open.emplace_back(name);
        return true;
    }
};

thread_local std::vector<RichStyle> Builder::stack;
thread_local std::vector<std::string> Builder::open;
thread_local std::vector<std::pair<std::string, int>> Builder::styleClosings;

// A style's markup may name another style; this deep, a style that names itself stops.
constexpr int kStyleDepthLimit = 8;

void ParseMarkup(Builder& builder, std::string_view markup, int depth);

/// <style=name> (or <style="name">): the style's opening markup, parsed where the tag stands. An
/// unknown name styles nothing; either way the tag leaves the text and `</style>` closes it.
void OpenStyle(Builder& builder, std::string_view value, int depth) {
    const auto style = TextStyles::Find(Unquote(value));
    // Recorded even for an unknown name, so that its `</style>` finds an entry. It goes in before
    // the opening markup is parsed, which may add entries of its own above it.
    builder.styleClosings.emplace_back(style ? style->closingTags : std::string(), depth);
    if (style && depth < kStyleDepthLimit) ParseMarkup(builder, style->openingTags, depth + 1);
}

// `</style>` closes the innermost style opened in the same markup; a style opened by that
// style's own markup is closed by its closing markup.
bool CloseStyle(Builder& builder, int depth) {
    auto& open = builder.styleClosings;
    // Entries from deeper markup are skipped. If style A opens B in its own markup, the list holds
    // A at 0 and B at 1; `</style>` in the text picks A, and A's closing markup, parsed at depth
    // 1, can then close B.
    const auto found = std::find_if(open.rbegin(), open.rend(),
                                    [depth](const auto& entry) { return entry.second == depth; });
    if (found == open.rend()) return false;
    // Taken out before the erase, because parsing the closing markup may itself change the list.
    const std::string closing = std::move(found->first);
    open.erase(std::next(found).base());
    if (depth < kStyleDepthLimit) ParseMarkup(builder, closing, depth + 1);
    return true;
}

void ParseMarkup(Builder& builder, std::string_view markup, int depth) {
    size_t i = 0;
    while (i < markup.size()) {
        const size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            builder.Append(markup.substr(i));
            break;
        }
        builder.Append(markup.substr(i, open - i));
        // The first '>' ends the tag, even inside quotes.
        const size_t close = markup.find('>', open);
        if (close == std::string_view::npos) {
            builder.Append(markup.substr(open));
            break;
        }
        const std::string_view tag = markup.substr(open + 1, close - open - 1);
        const std::string_view whole = markup.substr(open, close - open + 1);
        i = close + 1;
        if (tag == "noparse") {
            const size_t end = markup.find("</noparse>", i);
            const size_t stop = end == std::string_view::npos ? markup.size() : end;
            builder.Append(markup.substr(i, stop - i));
            // 10 is the length of "</noparse>". Without that closing tag the rest of the markup is
            // literal.
            i = end == std::string_view::npos ? markup.size() : end + 10;
            continue;
        }
        if (tag.starts_with('/')) {
            const std::string_view closed = Trim(tag.substr(1));
            const bool done =
                closed == "style" ? CloseStyle(builder, depth) : builder.Close(closed);
            if (!done) builder.Append(whole);
            continue;
        }
        const size_t equals = tag.find('=');
        const size_t space = tag.find(' ');
        // The name ends at the first '=' or space. A missing one is npos, the largest value, so
        // the other wins; with neither, the whole tag is the name.
        const size_t nameEnd = std::min(equals, space);
        const std::string_view name = Trim(tag.substr(0, nameEnd));
        std::string_view value =
            nameEnd == std::string_view::npos ? std::string_view{} : tag.substr(nameEnd);
        if (name == "sprite") {
            // <sprite=x>, <sprite name="x"> or <sprite name=x>
            value = Trim(value);
            // For ` name="x"` the steps leave `="x"`, then `"x"`, and Unquote gives x.
            if (value.starts_with("name")) value = Trim(value.substr(4));
            if (value.starts_with('=')) value.remove_prefix(1);
            const std::string_view spriteName = Unquote(value);
            if (spriteName.empty()) {
                builder.Append(whole);
                continue;
            }
            // The offset is taken before the mark is appended, so it points at the mark's first
            // byte.
            builder.text.sprites.push_back({builder.text.plain.size(), std::string(spriteName)});
            builder.Append(kSpriteMark);
            continue;
        }
        if (value.starts_with('=')) value.remove_prefix(1);
        // A style tag without a name falls through to Open, which does not know it, and so stays
        // in the text.
        if (name == "style" && !Unquote(value).empty()) {
            OpenStyle(builder, value, depth);
            continue;
        }
        if (!builder.Open(name, value)) builder.Append(whole);
    }
}

}  // namespace

RichText RichText::Plain(std::string_view text) {
    RichText rich;
    PlainInto(text, rich);
    return rich;
}

void RichText::PlainInto(std::string_view text, RichText& out) {
    out.plain.assign(text);
    out.spans.clear();
    out.sprites.clear();
    out.links.clear();
    // Empty text gets no span, so no span is ever empty here.
    if (!text.empty()) out.spans.push_back({0, text.size(), {}});
}

RichText RichText::Parse(std::string_view markup) {
    RichText rich;
    ParseInto(markup, rich);
    return rich;
}

// The markup must not point into out.plain, which the Builder clears before parsing starts. Tags
// left open simply run to the end of the text, and the next Builder resets the stacks.
void RichText::ParseInto(std::string_view markup, RichText& out) {
    Builder builder(out);
    ParseMarkup(builder, markup, 0);
}

}  // namespace engine::text
