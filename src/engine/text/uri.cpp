/*
 * Splits absolute URIs and converts text to and from percent-encoding. The parser cuts off the
 * scheme, then the fragment, the query and the authority, and what remains is the path; it decodes
 * nothing, so a caller decodes the parts it needs afterwards. Both decoders end in PercentDecode,
 * which rebuilds bytes first and checks them as UTF-8 once at the end.
 */
#include "engine/text/uri.h"

#include <algorithm>
#include <cctype>

#include "engine/text/utf.h"

namespace engine {

namespace {

bool IsSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool IsUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// Gives -1 for a character that is no hex digit; PercentDecode relies on the sign to refuse it.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<UriParts> ParseAbsoluteUri(std::string_view text) {
    for (const char c : text) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and be
        // refused as controls.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
    UriParts parts;
    for (size_t i = 0; i < colon; ++i) {
        if (!IsSchemeCharacter(text[i])) return std::nullopt;
        parts.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    std::string_view rest = text.substr(colon + 1);
    // The fragment goes first because it may contain "?": "a:b#c?d" has the fragment "c?d" and no
    // query.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        // Tells "a:b?", with an empty query, from "a:b", with none.
        parts.hasQuery = true;
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest = rest.substr(2);
        const size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // User information before the last "@" is dropped, not reported: "me@host:80" leaves
        // "host:80", which then splits into host and port.
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
            authority = authority.substr(at + 1);
        const size_t portColon = authority.rfind(':');
        if (portColon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
            const std::string_view port = authority.substr(portColon + 1);
            for (const char c : port) {
                if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            }
            parts.port = std::string(port);
            authority = authority.substr(0, portColon);
        }
        parts.host = std::string(authority);
    }
    parts.path = std::string(rest);
    return parts;
}

std::optional<std::string> FormDecode(std::string_view text) {
    std::string spaced(text);
    // Done before decoding, so that an encoded plus, "%2B", still comes out as "+".
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    return PercentDecode(spaced);
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%41" passes with 2 < 3, while "%4" stops with
            // 2 >= 2.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    // Checked only here because one character can span several escapes: "%C3%A9" gives the two
    // bytes of "é", and neither is valid alone.
    if (!IsValidUtf8(out)) return std::nullopt;
    return out;
}

std::string PercentEncode(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (IsUnreserved(c) || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F
            // too.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace engine
