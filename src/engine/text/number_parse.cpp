/*
 * Turns text into numbers and truth values, with a status that tells malformed text from an
 * integer out of range. ParseNumber picks the path at compile time: integers are accumulated in 64
 * unsigned bits and then checked against the target type, while floats are first rewritten into
 * the plain form that std::from_chars reads. Both paths trim blanks and start from a Malformed
 * result, so an early return reports failure.
 */
#include "engine/text/number_parse.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <concepts>
#include <limits>
#include <string>

namespace engine {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only ASCII letters, by the distance of 32 between 'A' and 'a'; other bytes must match
// exactly and no locale takes part.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

template <std::integral T>
Parsed<T> ParseIntegral(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A sign alone, or blank text, has no digits and is malformed.
    if (text.empty()) return {};
    uint64_t magnitude = 0;
    bool overflow = false;
    for (const char c : text) {
        if (c < '0' || c > '9') return {};
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently: magnitude * 10
        // + digit fits exactly when magnitude is at most (max - digit) / 10.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            overflow = true;  // keep reading: a later non-digit makes it malformed instead
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    Parsed<T> parsed;
    // Set first, so each early return below reports Overflow with the value still 0; Ok replaces
    // it once the range checks pass.
    parsed.status = ParseStatus::Overflow;
    if (overflow) return parsed;
    if constexpr (std::signed_integral<T>) {
        const auto limit = static_cast<uint64_t>(std::numeric_limits<T>::max());
        // The negative side reaches one further: for int8_t the limit is 127, so "-128" passes
        // with magnitude 128 while "128" overflows. 0 - 128 wraps in unsigned arithmetic, and the
        // cast then gives -128.
        if (negative ? magnitude > limit + 1 : magnitude > limit) return parsed;
        parsed.value = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    } else {
        // "-0" is zero; any other negative number is below the range.
        if (negative && magnitude != 0) return parsed;
        if (magnitude > std::numeric_limits<T>::max()) return parsed;
        parsed.value = static_cast<T>(magnitude);
    }
    parsed.status = ParseStatus::Ok;
    return parsed;
}

/// The decimal exponent of a plain number text's first significant digit, plus one: 3 for
/// "123.4", -1 for "0.01", 401 for "1e400".
long DecimalMagnitude(std::string_view plain) {
    const size_t e = plain.find_first_of("eE");
    const std::string_view mantissa = plain.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = plain.substr(e + 1);
        // from_chars reads a leading '-' but not a '+'.
        if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    }
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    // Zeros alone have no significant digit; the very low result makes the caller choose zero.
    if (first == std::string_view::npos) return LONG_MIN / 2;
    const long position =
        first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
    return position + exponent;
}

template <std::floating_point T>
Parsed<T> ParseFloating(std::string_view text, Groups groups, NumberCulture culture) {
    text = TrimBlanks(text);
    Parsed<T> parsed;
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (EqualsIgnoreCase(body, "NaN")) {
        parsed.value = std::numeric_limits<T>::quiet_NaN();
        parsed.status = ParseStatus::Ok;
        return parsed;
    }
    if (EqualsIgnoreCase(body, "Infinity") || body == "\xE2\x88\x9E") {
        parsed.value =
            negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        parsed.status = ParseStatus::Ok;
        return parsed;
    }
    // Rewritten for from_chars: the culture's decimal separator becomes ".", group separators
    // among the integer digits (never first) go, and a sign is allowed only after the exponent
    // letter. from_chars alone would also take "inf" and "nan(...)".
    std::string plain;
    plain.reserve(body.size() + 1);
    if (negative) plain += '-';
    bool inInteger = true;
    bool sawDigit = false;
    for (const char c : body) {
        if (c >= '0' && c <= '9') {
            sawDigit = true;
            plain += c;
        } else if (c == culture.decimalSeparator && inInteger) {
            // From here a second decimal separator or a group separator is refused: "1.2.3" ends
            // in the last branch.
            inInteger = false;
            plain += '.';
        } else if (c == culture.groupSeparator && inInteger && sawDigit &&
                   groups == Groups::Allowed) {
            continue;
        } else if ((c == 'e' || c == 'E') && sawDigit && plain.back() != 'e') {
            // An exponent also ends the integer part, so "1e5.2" is malformed. The sawDigit test
            // comes before plain.back(), which needs a non-empty string.
            inInteger = false;
            plain += 'e';
        } else if ((c == '+' || c == '-') && !plain.empty() && plain.back() == 'e') {
            plain += c;
        } else {
            return parsed;
        }
    }
    if (plain.empty() || plain == "-") return parsed;
    T value{};
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value,
                                        std::chars_format::general);
    // Text left unread is malformed, as in "1e", where from_chars stops after the 1. This can
    // precede the range test because a number out of range still has its whole text consumed.
    if (result.ptr != plain.data() + plain.size()) return parsed;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as an infinity and too small as zero, as IEEE rounding gives them.
        value = DecimalMagnitude(plain) > 0 ? std::numeric_limits<T>::infinity() : T(0);
        // DecimalMagnitude ignores the sign, so it is applied here: "-1e400" gives minus infinity
        // and "-1e-400" negative zero.
        if (negative) value = -value;
    } else if (result.ec != std::errc()) {
        return parsed;
    }
    parsed.value = value;
    parsed.status = ParseStatus::Ok;
    return parsed;
}

}  // namespace

// The groups and culture arguments reach only the float path, so "1,234" is malformed for an
// integer type.
template <typename T>
Parsed<T> ParseNumber(std::string_view text, Groups groups, NumberCulture culture) {
    if constexpr (std::floating_point<T>) {
        return ParseFloating<T>(text, groups, culture);
    } else {
        return ParseIntegral<T>(text);
    }
}

// The template's body is in this source file, so a type needs an instantiation here for callers
// elsewhere to link.
template Parsed<int8_t> ParseNumber<int8_t>(std::string_view, Groups, NumberCulture);
template Parsed<uint8_t> ParseNumber<uint8_t>(std::string_view, Groups, NumberCulture);
template Parsed<int16_t> ParseNumber<int16_t>(std::string_view, Groups, NumberCulture);
template Parsed<uint16_t> ParseNumber<uint16_t>(std::string_view, Groups, NumberCulture);
template Parsed<int32_t> ParseNumber<int32_t>(std::string_view, Groups, NumberCulture);
template Parsed<uint32_t> ParseNumber<uint32_t>(std::string_view, Groups, NumberCulture);
template Parsed<int64_t> ParseNumber<int64_t>(std::string_view, Groups, NumberCulture);
template Parsed<uint64_t> ParseNumber<uint64_t>(std::string_view, Groups, NumberCulture);
template Parsed<float> ParseNumber<float>(std::string_view, Groups, NumberCulture);
template Parsed<double> ParseNumber<double>(std::string_view, Groups, NumberCulture);

// Only the two words count: "1" or an empty text gives nothing.
std::optional<bool> ParseBool(std::string_view text) {
    text = TrimBlanks(text);
    if (EqualsIgnoreCase(text, "True")) return true;
    if (EqualsIgnoreCase(text, "False")) return false;
    return std::nullopt;
}

}  // namespace engine
