/*
 * Turns integers and floating-point values into text under standard formats such as "F2" and
 * custom patterns such as "#,##0.00". A value is first made into a `Decimal`, and scaling,
 * rounding and layout then work on its decimal digits, which keeps binary rounding errors out of
 * those steps. Integers pass through `FormatIntegral`; floats and doubles start from either their
 * shortest round-trip digits or their exact value, as the format asks. `ParseStandard` decides
 * between the standard forms and the pattern code in `Custom`. The current culture is stored at
 * the end, but the formatters work from the culture passed to them.
 */
#include "engine/text/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

/// A decimal number as digits and a scale: value = 0.d1d2d3... x 10^scale. Zero has no digits.
/// The digits never end in '0'.
struct Decimal {
    bool negative = false;
    std::string digits;
    // The scale places the point relative to the first digit: 12.5 is "125" with scale 2, 1200 is
    // "12" with scale 4, and 0.05 is "5" with scale -1.
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
};

// Dropping digits at the end leaves the scale alone, since it counts from the front. When none are
// left the scale returns to 0, so that zero has one form, though `negative` may stay set.
void TrimTrailingZeros(Decimal& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    if (number.digits.empty()) number.scale = 0;
}

Decimal FromUnsigned(uint64_t magnitude, bool negative) {
    Decimal number;
    number.negative = negative;
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    if (magnitude != 0) {
        number.digits.assign(buffer, end);
        number.scale = static_cast<int>(number.digits.size());
    }
    TrimTrailingZeros(number);
    return number;
}

/// Reads the digits and exponent of a text in to_chars scientific form: d[.ddd]e(+|-)xx.
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal number;
    number.negative = negative;
    // The text must contain an 'e', which `to_chars` writes in scientific form for finite values;
    // infinities and NaN have to be caught earlier.
    const size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') number.digits += c;
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // `from_chars` does not accept a leading plus sign, so it is removed first.
    if (!exponentText.empty() && exponentText[0] == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // The text has one digit before its point and `Decimal` has none, hence the extra one:
    // "1.25e+02" becomes "125" with scale 3.
    number.scale = exponent + 1;
    TrimTrailingZeros(number);
    return number;
}

/// Every digit of the double's exact binary value.
Decimal ExactDecimal(double value) {
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Zero leaves early because the bit arithmetic below needs a set bit in the mantissa.
    if (magnitude == 0) return Decimal{negative, {}, 0};
    int exponent2 = 0;
    const double fraction = std::frexp(magnitude, &exponent2);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    // The value is an integer times 2^shift once the mantissa's trailing zero bits are moved into
    // the power. For 0.75, `exponent2` is 0 and the mantissa is 3 x 2^51, so `shift` is -2 and two
    // decimals are enough.
    const int shift = exponent2 - 53 + std::countr_zero(mantissa);
    // 2^-n has exactly n decimals, so this many significant digits hold the whole value.
    const int integerDigits = exponent2 > 0 ? static_cast<int>(exponent2 * 0.30103) + 2 : 1;
    // The count may be too generous but must not be too small, or `to_chars` would round and the
    // digits would no longer be exact. Surplus zeros are trimmed in `FromScientific`.
    const int precision = std::max(0, -shift) + integerDigits + 1;
    std::vector<char> buffer(static_cast<size_t>(precision) + 16);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, precision);
    return FromScientific(std::string_view(buffer.data(), result.ptr), negative);
}

template <typename Float>
Decimal ShortestDecimal(Float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    Decimal number = FromScientific(std::string_view(buffer, result.ptr), std::signbit(value));
    if (value == 0) number.digits.clear();
    return number;
}

/// Keeps the first `keep` digits, rounding the rest half away from zero.
void RoundAt(Decimal& number, int keep) {
    if (keep >= static_cast<int>(number.digits.size())) return;
    // With a negative count the first dropped place lies before the first digit, so it holds a 0
    // and the value rounds to zero. 0.004 to one decimal has scale -2 and `keep` -1.
    if (keep < 0) {
        number.digits.clear();
        number.scale = 0;
        return;
    }
    const bool up = number.digits[static_cast<size_t>(keep)] >= '5';
    number.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // The carry runs left through nines. If it passes the first digit, a new 1 goes in front
        // and the scale grows: "996" with scale 1 (9.96) cut to two digits becomes "100" with
        // scale 2, then "1", which is 10. With `keep` 0 the loop is skipped and 0.06 to one
        // decimal becomes 0.1.
        int i = keep - 1;
        while (i >= 0 && number.digits[static_cast<size_t>(i)] == '9') {
            number.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            number.digits.insert(number.digits.begin(), '1');
            ++number.scale;
        } else {
            ++number.digits[static_cast<size_t>(i)];
        }
    }
    TrimTrailingZeros(number);
}

// Places outside the stored digits read as '0', on both sides. This restores trimmed zeros (the
// last two of 1200) and supplies those after the point in 0.05, where the first decimal has index
// -1.
char DigitAt(const Decimal& number, int index) {
    if (index < 0 || index >= static_cast<int>(number.digits.size())) return '0';
    return number.digits[static_cast<size_t>(index)];
}

struct Standard {
    char letter = 0;     // upper case
    bool lower = false;  // for "e" and "x"
    int precision = -1;  // none given
};

// A standard format is one ASCII letter and at most two digits; everything else is treated as a
// custom pattern. "F2" is standard and "F100" is a pattern, while a lone unknown letter still
// parses here and is refused later by `FormatDecimal`.
std::optional<Standard> ParseStandard(std::string_view format) {
    if (format.empty() || format.size() > 3) return std::nullopt;
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
    Standard standard;
    standard.letter = static_cast<char>(c >= 'a' ? c - 32 : c);
    standard.lower = c >= 'a';
    if (format.size() > 1) {
        int precision = 0;
        for (char d : format.substr(1)) {
            if (d < '0' || d > '9') return std::nullopt;
            precision = precision * 10 + (d - '0');
        }
        standard.precision = precision;
    }
    return standard;
}

void AppendGrouped(std::string& out, std::string_view integer, char group) {
    for (size_t i = 0; i < integer.size(); ++i) {
        // A separator goes where the digits still to come are a multiple of three: "1234567" gets
        // one before index 1 and one before index 4, giving "1,234,567" with a comma.
        if (i > 0 && (integer.size() - i) % 3 == 0) out += group;
        out += integer[i];
    }
}

std::string IntegerPart(const Decimal& number) {
    if (number.scale <= 0) return "0";
    std::string integer;
    for (int i = 0; i < number.scale; ++i) integer += DigitAt(number, i);
    return integer;
}

void AppendSign(std::string& out, const Decimal& number) {
    // The test for zero comes after the callers' rounding, so -0.001 under "F2" gives "0.00"
    // without a minus.
    if (number.negative && !number.IsZero()) out += '-';
}

std::string Fixed(Decimal number, int decimals, bool grouped, NumberCulture culture) {
    // Decimals are turned into a count from the first digit by adding the scale: 12.375 with two
    // decimals keeps 2 + 2 digits and becomes 12.38. Rounding may raise the scale, as when 9.99
    // becomes 10.0, so the code below reads it afresh.
    RoundAt(number, number.scale + decimals);
    std::string out;
    AppendSign(out, number);
    const std::string integer = IntegerPart(number);
    if (grouped) {
        AppendGrouped(out, integer, culture.groupSeparator);
    } else {
        out += integer;
    }
    if (decimals > 0) {
        out += culture.decimalSeparator;
        for (int i = 0; i < decimals; ++i) out += DigitAt(number, number.scale + i);
    }
    return out;
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool plusSign) {
    out += letter;
    if (exponent < 0) {
        out += '-';
    } else if (plusSign) {
        out += '+';
    }
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    for (size_t i = digits.size(); i < static_cast<size_t>(minDigits); ++i) out += '0';
    out += digits;
}

std::string Scientific(Decimal number, int decimals, char letter, NumberCulture culture) {
    // One digit stands before the point, so `decimals` + 1 are kept: 1234.5 under "E2" keeps "123"
    // and writes "1.23E+003".
    RoundAt(number, decimals + 1);
    std::string out;
    AppendSign(out, number);
    out += DigitAt(number, 0);
    if (decimals > 0) {
        out += culture.decimalSeparator;
        for (int i = 1; i <= decimals; ++i) out += DigitAt(number, i);
    }
    AppendExponent(out, number.IsZero() ? 0 : number.scale - 1, letter, 3, true);
    return out;
}

/// `significant` digits (already rounded to), plain when the point falls within them.
std::string General(const Decimal& number, int significant, char letter, NumberCulture culture) {
    std::string out;
    AppendSign(out, number);
    if (number.IsZero()) return out + "0";
    // The exponent form starts when the integer part needs more digits than are significant, or
    // when more than three zeros follow the point: 0.0001 has scale -3 and stays plain, 0.00001
    // has scale -4 and becomes "1E-05".
    if (number.scale > significant || number.scale < -3) {
        out += DigitAt(number, 0);
        if (number.digits.size() > 1) {
            out += culture.decimalSeparator;
            out.append(number.digits, 1);
        }
        AppendExponent(out, number.scale - 1, letter, 2, true);
        return out;
    }
    out += IntegerPart(number);
    if (static_cast<int>(number.digits.size()) > number.scale) {
        out += culture.decimalSeparator;
        // Starting at a negative scale writes the zeros after the point: 0.05 starts at -1 and
        // gives '0', then '5'.
        for (int i = number.scale; i < static_cast<int>(number.digits.size()); ++i) {
            out += DigitAt(number, i);
        }
    }
    return out;
}

// --- custom formats ----------------------------------------------------------------------

/// Splits at ';' outside quotes and escapes.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            // The escaped character is skipped here, so "\;" does not end a section.
            ++i;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quote) throw std::invalid_argument("unterminated quote in number format");
    sections.push_back(format.substr(start));
    return sections;
}

// Positions in a layout count placeholders, not characters. "#,##0.00" has `digitCount` 6,
// `decimalPos` 4, `firstZero` 3, `lastZero` 6 (one past the last '0') and `groups` set.
struct Layout {
    int digitCount = 0;  // placeholders
    int decimalPos = -1;
    int firstZero = INT32_MAX;
    int lastZero = 0;
    bool groups = false;
    int scaleAdjust = 0;
    bool scientific = false;
};

/// Length of an exponent spec at `at` ("E0", "E+00", "e-0"), or 0 when the letter is literal.
size_t ExponentLength(std::string_view section, size_t at) {
    size_t i = at + 1;
    if (i < section.size() && (section[i] == '+' || section[i] == '-')) ++i;
    if (i >= section.size() || section[i] != '0') return 0;
    while (i < section.size() && section[i] == '0') ++i;
    return i - at;
}

Layout Measure(std::string_view section) {
    Layout layout;
    int groupPos = -1;
    int groupCount = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        switch (c) {
            case '#':
                ++layout.digitCount;
                break;
            case '0':
                if (layout.firstZero == INT32_MAX) layout.firstZero = layout.digitCount;
                ++layout.digitCount;
                layout.lastZero = layout.digitCount;
                break;
            case '.':
                if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
                break;
            case ',':
                // A comma counts only between the first placeholder and the point. Commas in one
                // spot are counted as a run; when a later one turns up elsewhere, the earlier run
                // must have meant grouping.
                if (layout.digitCount > 0 && layout.decimalPos < 0) {
                    if (groupPos >= 0) {
                        if (groupPos == layout.digitCount) {
                            ++groupCount;
                            break;
                        }
                        layout.groups = true;
                    }
                    groupPos = layout.digitCount;
                    groupCount = 1;
                }
                break;
            case '%':
                layout.scaleAdjust += 2;
                break;
            case '\'':
            case '"': {
                const size_t end = section.find(c, i + 1);
                if (end == std::string_view::npos) {
                    throw std::invalid_argument("unterminated quote in number format");
                }
                i = end;
                break;
            }
            case '\\':
                ++i;
                break;
            case 'E':
            case 'e':
                if (const size_t length = ExponentLength(section, i)) {
                    layout.scientific = true;
                    // The zeros of an exponent are jumped over so that they are not counted as
                    // digit placeholders; the loop's own step accounts for the last character.
                    i += length - 1;
                }
                break;
            default:
                break;
        }
    }
    if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
    if (groupPos >= 0) {
        // A run of commas directly before the point, or after the last integer placeholder,
        // divides by a thousand per comma: "0,," takes 6 from the scale and writes 12000000 as
        // "12". A run anywhere else asks for grouping.
        if (groupPos == layout.decimalPos) {
            layout.scaleAdjust -= groupCount * 3;
        } else {
            layout.groups = true;
        }
    }
    return layout;
}

std::string CustomSection(Decimal number, std::string_view section, const Layout& layout,
                          bool writeSign, NumberCulture culture) {
    std::string out;
    if (writeSign && number.negative && !number.IsZero()) out += '-';
    // `firstDigit` and `lastDigit` bound the places where a missing digit is written as zero. They
    // are in `digPos` units, where 1 is the units place, 0 the first decimal and -1 the second:
    // "#,##0.00" gives 1 and -2.
    const int firstDigit =
        layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
    const int lastDigit =
        layout.lastZero > layout.decimalPos ? layout.decimalPos - layout.lastZero : 0;
    int digPos = 0;
    int adjust = 0;
    if (layout.scientific) {
        digPos = layout.decimalPos;
    } else {
        digPos = std::max(number.scale, layout.decimalPos);
        // A positive `adjust` counts integer digits for which the pattern has no placeholder, a
        // negative one the placeholders passed before the number's first digit. 1234.5 under
        // "0.00" gets 3, and 5 under "000" gets -2. In scientific form it stays 0, so digits fill
        // the placeholders from the first.
        adjust = number.scale - layout.decimalPos;
    }
    size_t next = 0;  // next digit of `number`
    auto nextDigit = [&]() -> char {
        return next < number.digits.size() ? number.digits[next] : '\0';
    };
    auto groupAfter = [&]() {
        // This runs after a digit is written and before `digPos` drops, so the thousands digit, at
        // place 4, is followed by a separator and the units digit is not.
        if (layout.groups && digPos > 1 && (digPos - 1) % 3 == 0) out += culture.groupSeparator;
    };
    bool decimalWritten = false;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        // The point triggers this too, since a pattern may have no integer placeholder: 12.5 under
        // ".00" writes "12" here and ends as "12.50".
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // The integer digits beyond the placeholders all come out at the first one.
            while (adjust > 0) {
                const char digit = nextDigit();
                out += digit ? digit : '0';
                if (digit) ++next;
                groupAfter();
                --digPos;
                --adjust;
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char digit = '\0';
                if (adjust < 0) {
                    ++adjust;
                    // A leading place without a digit shows a zero only from the first '0'
                    // placeholder on: 5 is "005" under "000" but "5" under "##0". The zeros
                    // directly after the point in 0.05 come from this branch as well.
                    digit = digPos <= firstDigit ? '0' : '\0';
                } else if (nextDigit()) {
                    digit = nextDigit();
                    ++next;
                } else {
                    // Once the digits have run out, zeros continue as far as the last '0'
                    // placeholder: 12 under "0.0#" gives "12.0". The zeros trimmed from the end of
                    // an integer also return here.
                    digit = digPos > lastDigit ? '0' : '\0';
                }
                if (digit) {
                    out += digit;
                    groupAfter();
                }
                --digPos;
                break;
            }
            case '.':
                // The point is written once, and only if a decimal is sure to follow, forced by a
                // '0' or left in the number; 5 under "0.##" is therefore "5".
                if (digPos == 0 && !decimalWritten &&
                    (lastDigit < 0 || (layout.decimalPos < layout.digitCount && nextDigit()))) {
                    out += culture.decimalSeparator;
                    decimalWritten = true;
                }
                break;
            case ',':
                break;
            case '%':
                out += '%';
                break;
            case '\'':
            case '"': {
                // The closing quote is known to exist, because `Measure` has walked the same
                // section and throws without it. A layout must therefore belong to the section it
                // is passed with.
                const size_t end = section.find(c, i + 1);
                out.append(section.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            case '\\':
                if (i + 1 < section.size()) out += section[++i];
                break;
            case 'E':
            case 'e': {
                const size_t length = layout.scientific ? ExponentLength(section, i) : 0;
                if (length == 0) {
                    out += c;
                    break;
                }
                const char sign = section[i + 1];
                const bool plus = sign == '+';
                const int zeros =
                    static_cast<int>(length) - 1 - ((sign == '+' || sign == '-') ? 1 : 0);
                // The exponent makes up for the digits placed before the point: 12345 under
                // "0.00E+0" has scale 5 and one integer placeholder, so it writes "1.23E+4".
                const int exponent = number.IsZero() ? 0 : number.scale - layout.decimalPos;
                std::string exponentText;
                AppendExponent(exponentText, exponent, c, std::min(zeros, 10), plus);
                out += exponentText;
                i += length - 1;
                break;
            }
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string Custom(Decimal number, std::string_view format, NumberCulture culture) {
    const std::vector<std::string_view> sections = Sections(format);
    if (sections.size() > 3) throw std::invalid_argument("too many sections in number format");
    // An empty section counts as absent, so the first one applies instead.
    auto pick = [&](size_t index) -> std::optional<std::string_view> {
        if (index < sections.size() && !sections[index].empty()) return sections[index];
        return std::nullopt;
    };
    std::string_view section = sections[0];
    bool writeSign = true;
    if (number.negative && !number.IsZero()) {
        if (const auto negative = pick(1)) {
            section = *negative;
            // A negative section supplies its own marking, so no minus is added: -5 under "0;(0)"
            // gives "(5)".
            writeSign = false;
        }
    }
    if (number.IsZero()) {
        if (const auto zero = pick(2)) section = *zero;
    }
    Layout layout = Measure(section);
    Decimal rounded = number;
    if (!rounded.IsZero()) {
        rounded.scale += layout.scaleAdjust;
        // The digits kept are the integer digits plus the decimal placeholders. 0.125 under "0.##"
        // has scale 0 and keeps 0 + 3 - 1 = 2 digits, giving "0.13". The scale must be adjusted
        // first, as percent signs and scaling commas move the rounding place.
        const int keep = layout.scientific ? layout.digitCount
                                           : rounded.scale + layout.digitCount - layout.decimalPos;
        RoundAt(rounded, keep);
        if (rounded.IsZero()) {
            // Rounded away: the zero section applies, with no sign.
            if (const auto zero = pick(2)) {
                section = *zero;
                layout = Measure(section);
            }
        }
    }
    return CustomSection(rounded, section, layout, writeSign, culture);
}

// --- entry points ------------------------------------------------------------------------

std::string FormatDecimal(const Decimal& exact, const Decimal* shortest, bool integral,
                          int shortestDigits, std::string_view format, NumberCulture culture) {
    const auto standard = ParseStandard(format);
    if (!standard) return Custom(exact, format, culture);
    const int p = standard->precision;
    switch (standard->letter) {
        case 'D':
        case 'X':
            if (!integral) throw std::invalid_argument("integer format for a float");
            break;  // handled by the integer entry points
        case 'F':
            return Fixed(exact, p < 0 ? 2 : p, false, culture);
        case 'N':
            return Fixed(exact, p < 0 ? 2 : p, true, culture);
        case 'P': {
            Decimal percent = exact;
            // Adding 2 to the scale multiplies by a hundred without touching the digits; 0.125
            // under "P1" gives "12.5 %".
            if (!percent.IsZero()) percent.scale += 2;
            return Fixed(percent, p < 0 ? 2 : p, true, culture) + " %";
        }
        case 'E':
            return Scientific(exact, p < 0 ? 6 : p, standard->lower ? 'e' : 'E', culture);
        case 'G':
        case 'R': {
            const char letter = standard->lower ? 'e' : 'E';
            if (standard->letter == 'G' && p > 0) {
                Decimal number = exact;
                RoundAt(number, p);
                return General(number, p, letter, culture);
            }
            // Integers return here, before `shortest` is read, and the huge limit keeps them out
            // of exponent form.
            if (integral) return General(exact, INT32_MAX, letter, culture);
            const int significant =
                std::max(static_cast<int>(shortest->digits.size()), shortestDigits);
            // `shortest` must not be null here, so `WantsShortest` has to accept exactly the
            // formats that reach this line: "R" with any precision, and "G" with none or 0. The
            // larger of the two counts lets the float 16777216, with eight digits, stay plain
            // despite the limit of 7.
            return General(*shortest, significant, letter, culture);
        }
        default:
            break;
    }
    throw std::invalid_argument("unknown number format");
}

/// "R", and "G" without a precision, write the shortest digits; every other format the exact ones.
bool WantsShortest(std::string_view format) {
    const auto standard = ParseStandard(format);
    return standard &&
           (standard->letter == 'R' || (standard->letter == 'G' && standard->precision <= 0));
}

// These values must be caught before conversion, as they have no digits or exponent to read. The
// format has no effect on them.
std::optional<std::string> SpecialText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return std::nullopt;
}

std::string FormatIntegral(uint64_t magnitude, bool negative, std::string_view format,
                           NumberCulture culture) {
    const auto standard = ParseStandard(format);
    const Decimal number = FromUnsigned(magnitude, negative);
    if (!standard || format.empty()) {
        if (format.empty()) return General(number, INT32_MAX, 'E', culture);
        return Custom(number, format, culture);
    }
    if (standard->letter == 'D' || standard->letter == 'R') {
        std::string digits = std::to_string(magnitude);
        const size_t width = standard->precision < 0 ? 0 : static_cast<size_t>(standard->precision);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        // The minus is added after the padding and does not count towards the width: -7 under "D3"
        // is "-007".
        return (negative && magnitude != 0 ? "-" : "") + digits;
    }
    if (standard->letter == 'X') {
        // Negative values are written as their two's-complement bits.
        const uint64_t bits = negative ? 0 - magnitude : magnitude;
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, bits, 16).ptr;
        std::string digits(buffer, end);
        if (!standard->lower) {
            for (char& c : digits) c = static_cast<char>(c >= 'a' ? c - 32 : c);
        }
        // The precision is a least width, not a limit: 255 is "00FF" under "X4" and "FF" under
        // "X1".
        const size_t width = standard->precision < 0 ? 0 : static_cast<size_t>(standard->precision);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        return digits;
    }
    return FormatDecimal(number, nullptr, true, 0, format, culture);
}

}  // namespace

std::string FormatInteger(int64_t value, std::string_view format, NumberCulture culture) {
    // Negating as unsigned is defined for the smallest int64_t too, whose magnitude of 2^63 does
    // not fit the signed type.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
    return FormatIntegral(magnitude, value < 0, format, culture);
}

std::string FormatUnsigned(uint64_t value, std::string_view format, NumberCulture culture) {
    return FormatIntegral(value, false, format, culture);
}

std::string FormatDouble(double value, std::string_view format, NumberCulture culture) {
    if (auto special = SpecialText(value)) return *special;
    if (format.empty()) format = "R";
    if (WantsShortest(format)) {
        const Decimal shortest = ShortestDecimal(value);
        return FormatDecimal(shortest, &shortest, false, 15, format, culture);
    }
    return FormatDecimal(ExactDecimal(value), nullptr, false, 15, format, culture);
}

std::string FormatFloat(float value, std::string_view format, NumberCulture culture) {
    if (auto special = SpecialText(value)) return *special;
    if (format.empty()) format = "R";
    if (WantsShortest(format)) {
        const Decimal shortest = ShortestDecimal(value);
        return FormatDecimal(shortest, &shortest, false, 7, format, culture);
    }
    // Widening a float is exact, so the digits are those of the float's real value: 0.1f under
    // "F10" gives "0.1000000015".
    return FormatDecimal(ExactDecimal(static_cast<double>(value)), nullptr, false, 7, format,
                         culture);
}

std::string FloatToText7(float value, NumberCulture culture) {
    // Seven significant digits may not read back as the same float: 16777216 becomes
    // "1.677722E+07", where `ShortestText` keeps all eight digits.
    return FormatFloat(value, "G7", culture);
}

std::string ShortestText(float value, NumberCulture culture) {
    return FormatFloat(value, "R", culture);
}

std::string ShortestText(double value, NumberCulture culture) {
    return FormatDouble(value, "R", culture);
}

std::string_view BoolText(bool value) { return value ? "True" : "False"; }

namespace {
NumberCulture& TheCurrentCulture() {
    // A local static is built on first use, so the culture can be read or set even while other
    // globals are being initialised.
    static NumberCulture culture;
    return culture;
}
}  // namespace

NumberCulture CurrentCulture() { return TheCurrentCulture(); }

void SetCurrentCulture(NumberCulture culture) { TheCurrentCulture() = culture; }

}  // namespace engine
