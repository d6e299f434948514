/*
 * Implements signed integers of any size on top of Boost's cpp_int. Each result is built as a new
 * const Value behind a shared pointer, so copies of a BigInteger share one number and no operation
 * changes an operand. Arithmetic, comparison and text output all go through that number.
 */
#include "engine/base/big_integer.h"

#include <stdexcept>

#include <boost/multiprecision/cpp_int.hpp>

namespace engine {

// Defined here and only declared in the header, which keeps Boost out of the files that include
// it.
struct BigInteger::Value {
    boost::multiprecision::cpp_int number;
};

BigInteger::BigInteger() : BigInteger(int64_t(0)) {}

BigInteger::BigInteger(int64_t value)
    : _value(std::make_shared<const Value>(Value{boost::multiprecision::cpp_int(value)})) {}

std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    std::string_view body = text.substr(first, last - first + 1);
    bool negative = false;
    // The trimmed text has at least one character, so body[0] exists. One sign is taken off: a
    // lone "-" then leaves nothing and is refused, and "+-5" or "- 5" fails the digit check below.
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return std::nullopt;
    for (const char c : body) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    boost::multiprecision::cpp_int number{std::string(body)};
    if (negative) number = -number;
    return BigInteger(std::make_shared<const Value>(Value{std::move(number)}));
}

BigInteger BigInteger::Pow10(int exponent) {
    // Checked before the cast to unsigned, which would turn -1 into a huge exponent. An exponent
    // of 0 gives 1.
    if (exponent < 0) throw std::domain_error("BigInteger::Pow10 of a negative exponent");
    return BigInteger(std::make_shared<const Value>(
        Value{boost::multiprecision::pow(boost::multiprecision::cpp_int(10), unsigned(exponent))}));
}

std::string BigInteger::ToString() const { return _value->number.str(); }

int BigInteger::Sign() const { return _value->number.sign(); }

// Boost's operators may return an unevaluated expression that refers to its operands; the
// cpp_int(...) around it computes the number before it is stored. Division and remainder are
// written out below because they must check for zero first.
#define QV_BIG_OPERATOR(op)                                                                  \
    BigInteger BigInteger::operator op(const BigInteger & other) const {                     \
        return BigInteger(std::make_shared<const Value>(                                     \
            Value{boost::multiprecision::cpp_int(_value->number op other._value->number)})); \
    }
QV_BIG_OPERATOR(+)
QV_BIG_OPERATOR(-)
QV_BIG_OPERATOR(*)
#undef QV_BIG_OPERATOR

BigInteger BigInteger::operator/(const BigInteger& other) const {
    if (other.Sign() == 0) throw std::domain_error("BigInteger division by zero");
    return BigInteger(std::make_shared<const Value>(
        Value{boost::multiprecision::cpp_int(_value->number / other._value->number)}));
}

// The sign follows the dividend: -7 % 3 is -1, which fits -7 / 3 being -2, since -2 * 3 - 1 is -7.
BigInteger BigInteger::operator%(const BigInteger& other) const {
    if (other.Sign() == 0) throw std::domain_error("BigInteger division by zero");
    return BigInteger(std::make_shared<const Value>(
        Value{boost::multiprecision::cpp_int(_value->number % other._value->number)}));
}

BigInteger BigInteger::operator-() const {
    return BigInteger(
        std::make_shared<const Value>(Value{boost::multiprecision::cpp_int(-_value->number)}));
}

bool BigInteger::operator==(const BigInteger& other) const {
    return _value->number == other._value->number;
}

std::strong_ordering BigInteger::operator<=>(const BigInteger& other) const {
    const int order = _value->number.compare(other._value->number);
    // Only the sign of compare's result is used, and it is mapped to the matching ordering. Equal
    // numbers cannot differ in any visible way, which is what strong ordering promises.
    return order < 0   ? std::strong_ordering::less
           : order > 0 ? std::strong_ordering::greater
                       : std::strong_ordering::equal;
}

}  // namespace engine
