#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"

namespace engine {

/// A base-ten number of 28 to 29 significant digits: a 96-bit unsigned coefficient, a sign and a
/// scale from 0 to 28 (the value is the coefficient divided by 10 to the scale). It keeps the
/// scale it was made with, so "1.50" reads back as "1.50", and compares by value (1.50 == 1.5).
/// A sum that needs more digits than the coefficient holds loses its last fractional places,
/// rounded half to even; one whose whole part does not fit throws std::overflow_error.
class Decimal {
public:
    /// 2 to the 96th: every coefficient is below it.
    static constexpr unsigned __int128 kCoefficientLimit = (unsigned __int128)(1) << 96;
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;
    Decimal(int64_t value);  // NOLINT: a whole number is a decimal
    static Decimal FromUnsigned(uint64_t value);
    /// The double's 15 significant digits (floats: 7), rounded half to even; nothing for NaN,
    /// infinities and values beyond the range.
    static std::optional<Decimal> FromDouble(double value);
    static std::optional<Decimal> FromFloat(float value);

    static Decimal MaxValue();
    static Decimal MinValue();

    /// Blanks around, an optional sign, digits with the culture's group separators before its
    /// decimal separator when groups are allowed, an optional fraction and an optional exponent
    /// ("1.5E3"). Fractional digits beyond what fits are rounded half to even; a whole part
    /// beyond the range is `Overflow`.
    static Parsed<Decimal> Parse(std::string_view text, Groups groups = Groups::Allowed,
                                 NumberCulture culture = {});

    /// Digits with the culture's decimal separator and as many fractional digits as the scale,
    /// a leading "-" for negatives other than zero: "-12.50".
    std::string ToText(NumberCulture culture = {}) const;
    double ToDouble() const;
    float ToFloat() const { return float(ToDouble()); }

    bool IsNegative() const { return _negative && _coefficient != 0; }
    int Scale() const { return _scale; }
    unsigned __int128 Coefficient() const { return _coefficient; }

    Decimal operator-() const;
    /// Throws std::overflow_error when the whole part of the result does not fit.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a + -b; }
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return Compare(a, b) <=> 0;
    }

private:
    static int Compare(const Decimal& a, const Decimal& b);
    /// The number that a binary number's text in exponent form gives, without the zeros that
    /// end its fraction.
    static std::optional<Decimal> FromExponentText(std::string_view text);

    unsigned __int128 _coefficient = 0;  // below kCoefficientLimit
    uint8_t _scale = 0;
    bool _negative = false;
};

}  // namespace engine

template <>
class std::numeric_limits<engine::Decimal> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_signed = true;
    static constexpr bool is_exact = true;
    static engine::Decimal lowest() { return engine::Decimal::MinValue(); }
    static engine::Decimal min() { return engine::Decimal::MinValue(); }
    static engine::Decimal max() { return engine::Decimal::MaxValue(); }
};
