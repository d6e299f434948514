/*
 * Converts bytes to base64 text and back, in the standard and the URL alphabet. The URL functions
 * wrap the standard ones and swap characters, so grouping and bit work sit in one place. Bad text
 * decodes to an empty optional, empty text to an empty vector. The functions share one decode
 * table, fixed at compile time.
 */
#include "engine/text/base64.h"

#include <array>

namespace engine {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet: a character's slot holds its 6-bit value ('A' 0, '/' 63) and -1 marks the
// rest. With 256 slots, any unsigned char is a valid index.
constexpr std::array<int8_t, 256> DecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr auto kDecode = DecodeTable();

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read out as four 6-bit values: "Man" is 0x4D616E, which gives
        // 19, 22, 5 and 46, so "TWFu".
        const uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        // An absent second byte counts as zero bits: "M" alone gives 19 and 16, then two "=", so
        // "TQ==".
        const uint32_t group = (bytes[i] << 16) | (left == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (!IsBlank(c)) compact += c;
    }
    if (compact.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < 2 && padding < compact.size() &&
           compact[compact.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(compact.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;
    for (size_t i = 0; i < compact.size() - padding; ++i) {
        const int8_t value = kDecode[static_cast<unsigned char>(compact[i])];
        if (value < 0) return std::nullopt;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits and three hold 18; the shifts drop the 4 or 2 spare low bits.
    // "TQ==" leaves 1232 in group, and 1232 >> 4 is 77, "M".
    if (count == 2) {
        bytes.push_back(static_cast<uint8_t>(group >> 4));
    } else if (count == 3) {
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    } else if (count != 0) {
        return std::nullopt;
    }
    return bytes;
}

std::string Base64UrlEncode(std::span<const uint8_t> bytes) {
    std::string text = Base64Encode(bytes);
    // When there is no "=", find returns npos, on which erase would throw; the size makes it erase
    // nothing.
    text.erase(std::min(text.find('='), text.size()));
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

std::string Base64UrlEncode(std::string_view bytes) {
    return Base64UrlEncode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> Base64UrlDecode(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '+' || c == '/') return std::nullopt;
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    // Length 2 gains two "=", length 4 none. Length 5 gains three, of which Base64Decode strips
    // two and rejects the third.
    if (standard.find('=') == std::string::npos)
        standard.append((4 - standard.size() % 4) % 4, '=');
    return Base64Decode(standard);
}

}  // namespace engine
