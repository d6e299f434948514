/*
 * Builds label texts from numbers and strings, and a hash that depends only on the bytes of the
 * text. The functions keep no state; race positions go through Terms and so need its look-up
 * installed, and abbreviated numbers are written in the current culture.
 */
#include "core/utilities/string_extensions.h"

#include "core/utilities/terms.h"

#include <cmath>

#include "engine/text/digest.h"
#include "engine/text/format.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"

namespace game::utils {
namespace {

/// The length in bytes of the UTF-8 character that begins with `lead`.
size_t CharacterLength(unsigned char lead) {
    // The high bits of the lead byte tell the length: 0xC3 shifted right by 5 is 0x6, so two
    // bytes.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A continuation or malformed byte counts as a character of one byte.
    return 1;
}

}  // namespace

bool StringExtensions::ContainsIgnoreCase(std::string_view text, std::string_view part) {
    return engine::ContainsIgnoreCase(text, part);
}

std::string StringExtensions::PositionToString(int32_t position) {
    return Terms::Translate(engine::Format("POSITION_{0}", position));
}

std::string StringExtensions::IntToStringWithSign(int32_t value) {
    if (value >= 1) return engine::Format("+{0}", value);
    return std::to_string(value);
}

std::string StringExtensions::UppercaseFirst(std::optional<std::string_view> text) {
    if (!text || text->empty()) return {};
    const std::string lower = engine::ToLower(*text);
    // The length is capped for text that ends in the middle of a character: a start beyond the end
    // would make substr throw. The count is in bytes, so a two-byte first letter is raised whole.
    const size_t first =
        std::min(CharacterLength(static_cast<unsigned char>(lower[0])), lower.size());
    return engine::ToUpper(std::string_view(lower).substr(0, first)) + lower.substr(first);
}

int32_t StringExtensions::GetDeterministicHashCode(std::string_view text) {
    const engine::Md5Digest digest = engine::Md5(text);
    // Assembled as unsigned, so that a high fourth byte does not overflow a signed shift. Bytes 01
    // 00 00 80 give 0x80000001, which is -2147483647 as a signed result.
    const uint32_t bits = uint32_t(digest[0]) | uint32_t(digest[1]) << 8 |
                          uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
    return static_cast<int32_t>(bits);
}

std::string StringExtensions::Unescape(std::optional<std::string_view> text) {
    if (!text) return {};
    if (text->find('\\') == std::string_view::npos) return std::string(*text);
    std::string result;
    result.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        // A backslash at the very end, or before another character such as t, is copied as it is.
        if (c == '\\' && i + 1 < text->size()) {
            const char next = (*text)[i + 1];
            if (next == '\\' || next == 'r' || next == 'n') {
                result += next == '\\' ? '\\' : next == 'r' ? '\r' : '\n';
                // Skips the second character, so an escaped backslash followed by n gives a
                // backslash and an n, not a line feed.
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

std::string StringExtensions::Humanize(int64_t number) {
    // Negative numbers leave here too, in full, so the logarithm below gets only positive input.
    if (number < 1000) return std::to_string(number);
    const int exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(number))));
    // T is the last suffix: beyond it the mantissa counts trillions ("1000T", not "1T").
    const int thousands = std::min(exponent / 3 * 3, 12);
    const double mantissa = static_cast<double>(number) / std::pow(10.0, thousands);
    // The digits before the point use up part of the four: 25340 has exponent 4 and thousands 3,
    // so its mantissa 25.34 gets two decimals, "25.34K". From 10^16 on the difference turns
    // negative, and the floor of 0 keeps the string length valid.
    const int decimals = std::max(0, 3 - (exponent - thousands));
    const std::string format =
        exponent >= -2 && exponent <= 2 ? "0" : "0." + std::string(size_t(decimals), '#');
    // These limits must match the steps of `thousands`, since the suffix names the power the
    // mantissa was divided by.
    const char* suffix = number <= 999'999           ? "K"
                         : number <= 999'999'999     ? "M"
                         : number <= 999'999'999'999 ? "B"
                                                     : "T";
    return engine::FormatDouble(mantissa, format, engine::CurrentCulture()) + suffix;
}

}  // namespace game::utils
