#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Number text that reads the same on every machine: no locale is consulted. Formats round the
// exact decimal value of the number half away from zero, so "0.##" of 0.125 gives "0.13" and "F2"
// of 2.675 (held as 2.67499999...) gives "2.67". A result that rounds to zero has no minus sign.
//
// Standard formats, a letter and an optional precision (letters ignore case unless said):
//   "D"n  integers only: at least n digits                     "D2" of 7 -> "07"
//   "F"n  fixed, n decimals (default 2)                         "F2" of 1.5 -> "1.50"
//   "N"n  fixed with "," groups (default 2)                     "N0" of 1234.5 -> "1,235"
//   "E"n  scientific, n decimals (default 6), "E+ddd"; "e" writes "e+ddd"
//   "G"n  n significant digits, scientific past them           "G7" of 10000000 -> "1E+07"
//   "R"   shortest text that reads back to the same value      1.0 -> "1", 0.1f -> "0.1"
//   "X"n  integers only: hexadecimal, at least n digits; "x" writes lower case
//   "P"n  percent: times 100, "N"n style, then " %"             "P0" of 0.5 -> "50 %"
// An empty format is "G" for integers and "R" for floats. NaN and infinities write "NaN",
// "Infinity" and "-Infinity" under every format.
//
// Custom formats: '0' a digit always shown, '#' a digit shown when significant, '.' the decimal
// point, ',' between digit places groups by thousands (and right before the point divides by
// 1000), '%' multiplies by 100, "E0", "E+0", "E-0" (or 'e') an exponent, 'quoted' and "quoted"
// text, \ an escaped character, and up to three sections "positive;negative;zero". Anything else is
// written as it stands: "{0:0.##}", "#0", "00", " #0.#", "0.00", "0%".
//
// A malformed format throws std::invalid_argument.

/// The separators that number text uses. Invariant is "." and ","; a game setting may pick
/// another, such as "," and " ".
struct NumberCulture {
    char decimalSeparator = '.';
    char groupSeparator = ',';

    bool operator==(const NumberCulture&) const = default;
};

/// The culture of the texts the player reads: invariant unless a setting picks another. Texts
/// that are stored or sent never use it. Main thread only.
NumberCulture CurrentCulture();
void SetCurrentCulture(NumberCulture culture);

std::string FormatInteger(int64_t value, std::string_view format = {}, NumberCulture culture = {});
std::string FormatUnsigned(uint64_t value, std::string_view format = {},
                           NumberCulture culture = {});
/// Single-precision values are formatted from their exact value, except that "R" and the empty
/// format give the shortest text that reads back as the same float.
std::string FormatFloat(float value, std::string_view format = {}, NumberCulture culture = {});
std::string FormatDouble(double value, std::string_view format = {}, NumberCulture culture = {});

/// Any arithmetic value, by its own type.
template <typename T>
    requires(std::integral<T> || std::floating_point<T>)
std::string FormatNumber(T value, std::string_view format = {}, NumberCulture culture = {}) {
    if constexpr (std::same_as<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::same_as<T, float>) {
        return FormatFloat(value, format, culture);
    } else if constexpr (std::floating_point<T>) {
        return FormatDouble(static_cast<double>(value), format, culture);
    } else if constexpr (std::signed_integral<T>) {
        // "X" writes the bits of the value's own width: -1 as a 32-bit integer is "FFFFFFFF".
        if (!format.empty() && (format[0] == 'X' || format[0] == 'x')) {
            return FormatUnsigned(static_cast<std::make_unsigned_t<T>>(value), format, culture);
        }
        return FormatInteger(value, format, culture);
    } else {
        return FormatUnsigned(value, format, culture);
    }
}

/// The float text of seven significant digits ("G7"): 1234567.8 gives "1234568", 10000000 gives
/// "1E+07" and 0.00001 gives "1E-05".
std::string FloatToText7(float value, NumberCulture culture = {});
/// The shortest round-trip text ("R"): 24 gives "24", 1.35f gives "1.35".
std::string ShortestText(float value, NumberCulture culture = {});
std::string ShortestText(double value, NumberCulture culture = {});
/// "True" or "False".
std::string_view BoolText(bool value);

}  // namespace engine
