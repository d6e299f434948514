#include "engine/web/url_encoding.h"

namespace engine {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAlphanumeric(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendFormEncoded(std::string& out, std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAlphanumeric(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            AppendEscaped(out, c);
        }
    }
}

}  // namespace

std::string EscapeUrl(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            AppendEscaped(out, c);
        }
    }
    return out;
}

std::string UnescapeUrl(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void AppendFormField(std::string& body, std::string_view key, std::string_view value) {
    if (!body.empty()) body += '&';
    AppendFormEncoded(body, key);
    body += '=';
    AppendFormEncoded(body, value);
}

void AppendQueryField(std::string& url, std::string_view key, std::string_view value) {
    const size_t query = url.find('?');
    if (query == std::string::npos) {
        url += '?';
    } else if (query + 1 < url.size() && url.back() != '&') {
        url += '&';
    }
    url += EscapeUrl(key);
    url += '=';
    url += EscapeUrl(value);
}

}  // namespace engine
