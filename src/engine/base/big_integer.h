#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A signed integer of any size, for counts that outgrow 64 bits. Values are immutable and cheap
/// to copy. Division truncates toward zero and the remainder takes the sign of the dividend, as
/// for the built-in integers; dividing by zero throws std::domain_error.
class BigInteger {
public:
    BigInteger();
    BigInteger(int64_t value);

    /// Reads blanks around, an optional "+" or "-" and decimal digits; nothing for other text.
    static std::optional<BigInteger> Parse(std::string_view text);
    /// 10 to the power `exponent` (0 or more).
    static BigInteger Pow10(int exponent);

    /// Decimal digits with a leading "-" for negatives.
    std::string ToString() const;
    /// -1, 0 or 1.
    int Sign() const;

    BigInteger operator-() const;
    BigInteger operator+(const BigInteger& other) const;
    BigInteger operator-(const BigInteger& other) const;
    BigInteger operator*(const BigInteger& other) const;
    BigInteger operator/(const BigInteger& other) const;
    BigInteger operator%(const BigInteger& other) const;
    bool operator==(const BigInteger& other) const;
    std::strong_ordering operator<=>(const BigInteger& other) const;

private:
    struct Value;
    explicit BigInteger(std::shared_ptr<const Value> value) : _value(std::move(value)) {}
    std::shared_ptr<const Value> _value;
};

}  // namespace engine
