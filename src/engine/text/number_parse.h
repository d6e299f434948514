#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/text/number_format.h"

namespace engine {

// Reading numbers from text the same way on every machine.
//
// Integers: blanks around, an optional sign, decimal digits. Floats: blanks around, an optional
// sign, digits (with "," group separators anywhere after the first digit before the point, when
// groups are allowed), an optional "." fraction and an optional exponent, or "NaN", "Infinity"
// and "-Infinity" (any case). Floats never overflow: a number too large reads as an infinity, as
// IEEE rounding gives it. So "0,25" reads as 25 with groups, and fails without.

enum class ParseStatus : uint8_t {
    Ok,
    Malformed,  // not a number of that syntax
    Overflow,   // a well-formed integer outside the type's range
};

template <typename T>
struct Parsed {
    T value{};  // 0 unless `status` is Ok
    ParseStatus status = ParseStatus::Malformed;

    explicit operator bool() const { return status == ParseStatus::Ok; }
};

/// Whether a float may hold "," group separators; integers never do.
enum class Groups : uint8_t { Allowed, Refused };

/// Reads an integer of any width or a float; T is one of int8_t to uint64_t, float or double.
/// Floats use the culture's separators; when both are the same character it is the decimal one.
template <typename T>
Parsed<T> ParseNumber(std::string_view text, Groups groups = Groups::Allowed,
                      NumberCulture culture = {});

/// The number, or nothing when the text is malformed or out of range.
template <typename T>
std::optional<T> TryParseNumber(std::string_view text, Groups groups = Groups::Allowed,
                                NumberCulture culture = {}) {
    const Parsed<T> parsed = ParseNumber<T>(text, groups, culture);
    if (!parsed) return std::nullopt;
    return parsed.value;
}

/// "True" or "False", ignoring case and blanks around.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace engine
