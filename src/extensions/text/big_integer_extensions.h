#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/big_integer.h"

namespace pellwick::extensions {

/// Short display texts of very large integers ("1.5k", "999.9q") and decimal texts read back
/// into integers.
class BigIntegerExtensions {
public:
    /// The number truncated to `nbOfDecimals` decimals of its group of three digits, with the
    /// group's suffix; numbers below 1000, negatives among them, are written in full. The digits
    /// use the current culture's decimal separator; the ".0" of a whole value always a point.
    static std::string ShortString(const engine::BigInteger& bigNumber, int nbOfDecimals = 1);

    /// The integer part of a decimal text, rounded away from zero when the first decimal is 5 or
    /// more. Both "." and "," mark the decimals. Throws std::invalid_argument
    /// "Failed to parse BigInt : " followed by the integer part when it is not an integer.
    static engine::BigInteger ParseBigInt(std::string_view str);
    static std::vector<engine::BigInteger> ParseBigInt(const std::vector<std::string>& stringsList);

    /// The suffix of each count of groups of three digits removed; past the last, the last.
    static const std::vector<std::string>& BigIntRepresentations();
};

}  // namespace pellwick::extensions
