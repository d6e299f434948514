/*
 * Makes, reads and writes GUIDs as sixteen bytes in text order, so parsing and writing need no
 * byte swapping. `ToString` is a wrapper over `AppendTo`, and `Parse` reports bad text with an
 * empty optional where the writers throw on an unknown format.
 */
#include "engine/text/guid.h"

#include <stdexcept>

#include <openssl/rand.h>

namespace engine {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Guid Guid::NewGuid() {
    std::array<uint8_t, 16> bytes{};
    // `RAND_bytes` returns 1 on success; after any other result the bytes must not be used as a
    // GUID.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("the system random source failed");
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b: 0xFF turns into
    // 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Guid(bytes);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // The brackets must match and hold the hyphenated form; 32 bare digits in braces make 34
    // characters and fail the length test below.
    if (text.size() == 38 && ((text.front() == '{' && text.back() == '}') ||
                              (text.front() == '(' && text.back() == ')'))) {
        text = text.substr(1, 36);
    }
    const bool hyphens = text.size() == 36;
    if (!hyphens && text.size() != 32) return std::nullopt;
    std::array<uint8_t, 16> bytes{};
    size_t digit = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int value = HexValue(text[i]);
        if (value < 0) return std::nullopt;
        // Two digits fill a byte, the high one first: "a7" makes 0x0a, then 0xa7.
        bytes[digit / 2] = static_cast<uint8_t>(bytes[digit / 2] << 4 | value);
        ++digit;
    }
    return Guid(bytes);
}

std::string Guid::ToString(std::string_view format) const {
    std::string text;
    text.reserve(38);
    AppendTo(text, format);
    return text;
}

void Guid::AppendTo(std::string& text, std::string_view format) const {
    static constexpr char kDigits[] = "0123456789abcdef";
    const bool plain = format == "N" || format == "n";
    const bool braces = format == "B" || format == "b";
    const bool parentheses = format == "P" || format == "p";
    // The format is checked before anything is appended, so `text` is unchanged when this throws.
    if (!plain && !braces && !parentheses && !format.empty() && format != "D" && format != "d") {
        throw std::invalid_argument("unknown GUID format");
    }
    if (braces) text += '{';
    if (parentheses) text += '(';
    for (size_t i = 0; i < 16; ++i) {
        if (!plain && (i == 4 || i == 6 || i == 8 || i == 10)) text += '-';
        text += kDigits[_bytes[i] >> 4];
        text += kDigits[_bytes[i] & 15];
    }
    if (braces) text += '}';
    if (parentheses) text += ')';
}

}  // namespace engine
