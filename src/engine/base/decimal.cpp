#include "engine/base/decimal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/big_integer.h"

namespace engine {
namespace {

using U128 = unsigned __int128;

// Digits kept of a parsed text beyond which only "was anything left" matters for rounding.
constexpr size_t kKeptDigits = 64;
// An exponent is read up to this size; larger ones only overflow or round to zero.
constexpr int kExponentLimit = 1000;

// Digits come out lowest first and are reversed at the end. Zero needs its own case because the
// loop would leave an empty string.
std::string DigitsOf(U128 value) {
    if (value == 0) return "0";
    std::string digits;
    while (value != 0) {
        digits.push_back(char('0' + int(value % 10)));
        value /= 10;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

BigInteger BigOf(U128 value) { return *BigInteger::Parse(DigitsOf(value)); }

// Built once and kept, because Reduce compares against it on every try.
const BigInteger& Limit() {
    static const BigInteger limit = BigOf(Decimal::kCoefficientLimit);
    return limit;
}

// Expects a value from 0 up to what 128 bits hold: a minus sign would be read as a digit. Reduce
// calls it only after the check against Limit().
U128 SmallOf(const BigInteger& value) {
    U128 out = 0;
    for (char c : value.ToString()) out = out * 10 + U128(c - '0');
    return out;
}

/// a / d rounded half to even, for a >= 0 and d > 0.
BigInteger RoundedQuotient(const BigInteger& a, const BigInteger& d) {
    // The remainder is doubled and compared with d, so no fraction is needed. 25 / 10 gives q = 2
    // and twice = 10, a tie with q even, so 2 stays; 35 / 10 ties with q = 3 and becomes 4.
    BigInteger q = a / d;
    const BigInteger twice = (a % d) * BigInteger(2);
    const auto order = twice <=> d;
    if (order > 0 || (order == 0 && (q % BigInteger(2)) != BigInteger(0))) q = q + BigInteger(1);
    return q;
}

// What Reduce answers: a coefficient below the limit and a scale from 0 to 28, so callers can
// narrow the scale to uint8_t without loss.
struct Reduced {
    U128 coefficient = 0;
    int scale = 0;
};

/// The magnitude at `scale` brought below the coefficient limit and to a scale of at most 28 by
/// dropping fractional digits; nothing when the whole part does not fit.
std::optional<Reduced> Reduce(const BigInteger& magnitude, int scale) {
    // Each try rounds the original magnitude again rather than the previous result, since rounding
    // twice could turn a value just under a half into a tie.
    for (int drop = std::max(0, scale - Decimal::kMaxScale); drop <= scale; ++drop) {
        const BigInteger kept =
            drop == 0 ? magnitude : RoundedQuotient(magnitude, BigInteger::Pow10(drop));
        // Checked after rounding, because rounding up can itself reach the limit:
        // 79228162514264337593543950335.5 ties on an odd digit, becomes ...336, which is 2 to the
        // 96th, and has no fraction left to drop.
        if (kept < Limit()) return Reduced{SmallOf(kept), scale - drop};
    }
    return std::nullopt;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Adding 1 before negating keeps the lowest int64_t from overflowing: its magnitude, 2 to the
// 63rd, exists only in the unsigned type.
Decimal::Decimal(int64_t value)
    : _coefficient(value < 0 ? U128(-(value + 1)) + 1 : U128(value)), _negative(value < 0) {}

Decimal Decimal::FromUnsigned(uint64_t value) {
    Decimal out;
    out._coefficient = value;
    return out;
}

Decimal Decimal::MaxValue() {
    Decimal out;
    out._coefficient = kCoefficientLimit - 1;
    return out;
}

Decimal Decimal::MinValue() { return -MaxValue(); }

Decimal Decimal::operator-() const {
    Decimal out = *this;
    out._negative = !_negative && _coefficient != 0;
    return out;
}

Parsed<Decimal> Decimal::Parse(std::string_view text, Groups groups, NumberCulture culture) {
    Parsed<Decimal> out;
    size_t i = 0;
    size_t end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    while (end > i && IsBlank(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // If both separators are the same character, it is read as the decimal one.
    const bool useGroups =
        groups == Groups::Allowed && culture.groupSeparator != culture.decimalSeparator;
    std::string whole, fraction;
    for (; i < end; ++i) {
        if (IsDigit(text[i])) {
            whole.push_back(text[i]);
        } else if (useGroups && text[i] == culture.groupSeparator && !whole.empty()) {
            continue;
        } else {
            break;
        }
    }
    if (i < end && text[i] == culture.decimalSeparator) {
        for (++i; i < end && IsDigit(text[i]); ++i) fraction.push_back(text[i]);
    }
    if (whole.empty() && fraction.empty()) return out;
    int exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == end || !IsDigit(text[i])) return out;
        // Every digit is consumed even once the cap is reached, so that i can still arrive at end.
        // Capping at each step also keeps the int from overflowing.
        for (; i < end && IsDigit(text[i]); ++i)
            exponent = std::min(kExponentLimit, exponent * 10 + (text[i] - '0'));
        if (negativeExponent) exponent = -exponent;
    }
    if (i != end) return out;

    std::string digits = whole + fraction;
    // The exponent only shifts the scale: "1.5E3" gives digits "15" and scale 1 - 3 = -2, which
    // becomes "1500" at scale 0 below.
    int scale = int(fraction.size()) - exponent;
    const size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) {
        // Zero keeps its written places ("0.00" has scale 2) within 0 to 28, and any minus sign is
        // dropped. It leaves before the overflow test, so a large exponent on zero is no overflow.
        out.value._scale = uint8_t(std::clamp(scale, 0, kMaxScale));
        out.status = ParseStatus::Ok;
        return out;
    }
    digits.erase(0, firstSignificant);
    // More whole digits than the largest coefficient has can only overflow.
    if (int(digits.size()) - scale > 29) {
        out.status = ParseStatus::Overflow;
        return out;
    }
    // A coefficient has no negative scale, so the missing zeros are written out. The test above
    // bounds them to 28, as there is at least one digit.
    if (scale < 0) {
        digits.append(size_t(-scale), '0');
        scale = 0;
    }
    // At most 29 of the digits are whole ones here, so at least 35 of the 64 kept are fractional
    // and the scale stays positive after the cut.
    if (digits.size() > kKeptDigits) {
        const bool rest = digits.find_first_not_of('0', kKeptDigits) != std::string::npos;
        scale -= int(digits.size() - kKeptDigits);
        digits.resize(kKeptDigits);
        // One more nonzero digit stands for everything dropped, so rounding still sees it.
        if (rest) {
            digits.push_back('1');
            ++scale;
        }
    }
    const auto reduced = Reduce(*BigInteger::Parse(digits), scale);
    if (!reduced) {
        out.status = ParseStatus::Overflow;
        return out;
    }
    out.value._coefficient = reduced->coefficient;
    out.value._scale = uint8_t(reduced->scale);
    out.value._negative = negative && reduced->coefficient != 0;
    out.status = ParseStatus::Ok;
    return out;
}

std::optional<Decimal> Decimal::FromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return FromExponentText(FormatDouble(value, "E14"));
}

std::optional<Decimal> Decimal::FromFloat(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    return FromExponentText(FormatFloat(value, "E6"));
}

std::optional<Decimal> Decimal::FromExponentText(std::string_view text) {
    const Parsed<Decimal> parsed = Parse(text, Groups::Refused);
    if (!parsed) return std::nullopt;
    Decimal out = parsed.value;
    // Exponent text pads the fraction with zeros: 0.1 arrives as 100000000000000 at scale 15 and
    // leaves as 1 at scale 1. Stopping at scale 0 keeps the zeros of whole numbers such as 100,
    // and ends the loop for zero.
    while (out._scale > 0 && out._coefficient % 10 == 0) {
        out._coefficient /= 10;
        --out._scale;
    }
    return out;
}

std::string Decimal::ToText(NumberCulture culture) const {
    std::string digits = DigitsOf(_coefficient);
    // Pads so that at least one digit stands before the separator: coefficient 5 at scale 2
    // becomes "005", then "0.05".
    if (digits.size() <= _scale) digits.insert(0, _scale + 1 - digits.size(), '0');
    if (_scale > 0) digits.insert(digits.size() - _scale, 1, culture.decimalSeparator);
    if (IsNegative()) digits.insert(0, 1, '-');
    return digits;
}

double Decimal::ToDouble() const { return ParseNumber<double>(ToText(), Groups::Refused).value; }

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    // Both sides are brought to the larger scale, so 1.5 becomes 150 beside 1.50. A coefficient
    // near 2 to the 96th times 10 to the 28th does not fit 128 bits, hence BigInteger.
    const int scale = std::max(a._scale, b._scale);
    BigInteger x = BigOf(a._coefficient) * BigInteger::Pow10(scale - a._scale);
    BigInteger y = BigOf(b._coefficient) * BigInteger::Pow10(scale - b._scale);
    if (a.IsNegative()) x = -x;
    if (b.IsNegative()) y = -y;
    const auto order = x <=> y;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a._scale, b._scale);
    BigInteger x = BigOf(a._coefficient) * BigInteger::Pow10(scale - a._scale);
    BigInteger y = BigOf(b._coefficient) * BigInteger::Pow10(scale - b._scale);
    if (a.IsNegative()) x = -x;
    if (b.IsNegative()) y = -y;
    const BigInteger sum = x + y;
    // Reduce rounds magnitudes only, so the sign is taken off here and put back below. The result
    // keeps the larger scale unless digits must go: 1.50 + 1.5 is 3.00.
    const auto reduced = Reduce(sum.Sign() < 0 ? -sum : sum, scale);
    if (!reduced)
        throw std::overflow_error("Value was either too large or too small for a Decimal.");
    Decimal out;
    out._coefficient = reduced->coefficient;
    out._scale = uint8_t(reduced->scale);
    out._negative = sum.Sign() < 0 && reduced->coefficient != 0;
    return out;
}

}  // namespace engine
