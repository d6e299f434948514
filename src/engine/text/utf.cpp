/*
 * Converts between UTF-8 and UTF-16, and measures, checks and hashes UTF-8 text by its UTF-16
 * units. Everything that reads UTF-8 goes through NextCodePoint, so all of it agrees on what is
 * malformed: one bad byte is one U+FFFD and one step forward. That step is never zero, which is
 * what ends the loops here.
 */
#include "engine/text/utf.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// `at` must be below the size of the text, since the first byte is read unchecked.
char32_t NextCodePoint(std::string_view utf8, size_t& at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    size_t length = 0;
    char32_t code = 0;
    // The smallest value that needs this length. The bytes C0 AF decode to 0x2F, below 0x80, and
    // are refused as overlong.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    if (at + length > utf8.size()) {
        ++at;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(utf8[at + k]);
        if (!IsContinuation(byte)) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // E2 41 gives U+FFFD and then "A".
            ++at;
            return kReplacement;
        }
        // Each byte adds six bits: for "€" (E2 82 AC) the code goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not UTF-8.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return code;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t at = 0; at < utf8.size();) units += NextCodePoint(utf8, at) >= 0x10000 ? 2 : 1;
    return units;
}

std::string_view Utf16Prefix(std::string_view utf8, size_t units) {
    size_t at = 0;
    size_t used = 0;
    while (at < utf8.size()) {
        size_t next = at;
        const size_t width = NextCodePoint(utf8, next) >= 0x10000 ? 2 : 1;
        // Stops before a character that would fit only by half: two units of "a😀" give "a", since
        // 1 + 2 exceeds 2.
        if (used + width > units) break;
        used += width;
        at = next;
    }
    return utf8.substr(0, at);
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no character takes more UTF-16 units than it had bytes.
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, at);
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction; its upper bits give D83D and its lower
            // ten DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00));
            // The low surrogate was used up with the high one, so the loop must not read it again.
            ++i;
        } else {
            AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        if (NextCodePoint(text, at) == kReplacement) {
            // U+FFFD written out in the text is valid; an invalid byte advances by one alone.
            if (at - start != 3 || text.substr(start, 3) != "\xEF\xBF\xBD") return false;
        }
    }
    return true;
}

// Even and odd units feed separate halves: for "a" the first becomes 177573 ^ 97 = 177604 and the
// second stays 5381. A zero unit ends the text, so whatever follows it does not change the hash.
int32_t StableUtf16Hash(std::string_view utf8) {
    uint32_t h1 = 5381;
    uint32_t h2 = 5381;
    size_t index = 0;
    for (const char16_t unit : ToUtf16(utf8)) {
        if (unit == 0) break;
        if (index % 2 == 0) {
            h1 = (h1 * 33) ^ unit;
        } else {
            h2 = (h2 * 33) ^ unit;
        }
        ++index;
    }
    // Unsigned arithmetic wraps at 32 bits, so long texts overflow in a defined way and hash alike
    // everywhere.
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

}  // namespace engine
