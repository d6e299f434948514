#include "engine/text/rich_text.h"

#include <charconv>

namespace engine::text {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

std::optional<float> Number(std::string_view s) {
    float value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || value <= 0) return std::nullopt;
    return value;
}

struct Builder {
    explicit Builder(RichText& out) : text(out) {
        text.plain.clear();
        text.spans.clear();
        text.sprites.clear();
        text.links.clear();
        stack.clear();
        stack.emplace_back();
        open.clear();
    }

    RichText& text;
    // Kept between parses so that their storage is reused.
    static thread_local std::vector<RichStyle> stack;
    static thread_local std::vector<std::string> open;  // tag names, innermost last

    void Append(std::string_view piece) {
        if (piece.empty()) return;
        const size_t begin = text.plain.size();
        text.plain.append(piece);
        if (!text.spans.empty() && text.spans.back().style == stack.back() &&
            text.spans.back().end == begin) {
            text.spans.back().end = text.plain.size();
        } else {
            text.spans.push_back({begin, text.plain.size(), stack.back()});
        }
    }

    bool Close(std::string_view name) {
        if (open.empty() || open.back() != name) return false;
        open.pop_back();
        stack.pop_back();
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
            if (!color) return false;
            style.color = color;
        } else if (name == "size") {
            value = Unquote(value);
            if (value.ends_with('%')) {
                const auto percent = Number(value.substr(0, value.size() - 1));
                if (!percent) return false;
                style.sizeScale *= *percent / 100.0f;
                if (style.size) style.size = *style.size * *percent / 100.0f;
            } else {
                const auto size = Number(value);
                if (!size) return false;
                style.size = size;
            }
        } else if (name == "link") {
            style.link = static_cast<int>(text.links.size());
            text.links.emplace_back(Unquote(value));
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
    if (!text.empty()) out.spans.push_back({0, text.size(), {}});
}

RichText RichText::Parse(std::string_view markup) {
    RichText rich;
    ParseInto(markup, rich);
    return rich;
}

void RichText::ParseInto(std::string_view markup, RichText& out) {
    Builder builder(out);
    size_t i = 0;
    while (i < markup.size()) {
        const size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            builder.Append(markup.substr(i));
            break;
        }
        builder.Append(markup.substr(i, open - i));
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
            i = end == std::string_view::npos ? markup.size() : end + 10;
            continue;
        }
        if (tag.starts_with('/')) {
            if (!builder.Close(Trim(tag.substr(1)))) builder.Append(whole);
            continue;
        }
        const size_t equals = tag.find('=');
        const size_t space = tag.find(' ');
        const size_t nameEnd = std::min(equals, space);
        const std::string_view name = Trim(tag.substr(0, nameEnd));
        std::string_view value =
            nameEnd == std::string_view::npos ? std::string_view{} : tag.substr(nameEnd);
        if (name == "sprite") {
            // <sprite=x>, <sprite name="x"> or <sprite name=x>
            value = Trim(value);
            if (value.starts_with("name")) value = Trim(value.substr(4));
            if (value.starts_with('=')) value.remove_prefix(1);
            const std::string_view spriteName = Unquote(value);
            if (spriteName.empty()) {
                builder.Append(whole);
                continue;
            }
            builder.text.sprites.push_back({builder.text.plain.size(), std::string(spriteName)});
            builder.Append(kSpriteMark);
            continue;
        }
        if (value.starts_with('=')) value.remove_prefix(1);
        if (!builder.Open(name, value)) builder.Append(whole);
    }
}

}  // namespace engine::text
