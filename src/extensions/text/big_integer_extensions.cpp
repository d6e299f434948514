/*
 * Shortens large integers to a few digits with a suffix, and reads decimal texts into integers.
 * ShortString cuts digits off while ParseBigInt rounds and gives the suffixes no meaning, so the
 * two are not inverses.
 */
#include "extensions/text/big_integer_extensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/numeric.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"

namespace pellwick::extensions {
namespace {

// Keeps empty parts: "5." gives "5" and "", which ParseBigInt leaves unrounded.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

}  // namespace

const std::vector<std::string>& BigIntegerExtensions::BigIntRepresentations() {
    // The index is the number of three-digit groups removed, so the order matters. The last index
    // is 20, the cap in ShortString; a longer table needs that cap raised too.
    static const std::vector<std::string> suffixes = {"",   "k",  "m",  "b",  "t",  "q",  "Q",
                                                      "s",  "S",  "o",  "n",  "d",  "U",  "D",
                                                      "Td", "qd", "Qd", "sd", "Sd", "od", "nd"};
    return suffixes;
}

std::string BigIntegerExtensions::ShortString(const engine::BigInteger& bigNumber,
                                              int nbOfDecimals) {
    if (bigNumber < engine::BigInteger(1000)) return bigNumber.ToString();
    // The text length equals the digit count because negative numbers have returned above. For
    // 12345 the exponent is 4, giving 1 group and 3 digits to remove.
    const int exponent = static_cast<int>(bigNumber.ToString().size()) - 1;
    const int groups = exponent / 3;
    const int digits = 3 * groups;
    // Capped so that the power of ten below never gets a negative exponent.
    const int decimals = std::min(digits, nbOfDecimals);
    const engine::BigInteger divisor = engine::BigInteger::Pow10(digits - decimals);
    // Cutting is done on integers, before any float could round up: 12345 with one decimal is
    // divided by 100 to 123, then shown as 12.3k.
    const engine::BigInteger kept = (bigNumber - bigNumber % divisor) / divisor;

    const float whole = *engine::TryParseNumber<float>(kept.ToString());
    const float value = whole / std::pow(10.0f, static_cast<float>(decimals));
    std::string text = engine::FloatToText7(value, engine::CurrentCulture());
    const float truncated = static_cast<float>(engine::TruncateToInt32(value));
    // A whole value has no decimals in its text, so 1000000 becomes "1.0m".
    if (std::fabs(truncated - value) < 0.00001f) text += ".0";
    const auto& suffixes = BigIntRepresentations();
    return text + suffixes[static_cast<size_t>(std::min(groups, 20))];
}

engine::BigInteger BigIntegerExtensions::ParseBigInt(std::string_view str) {
    std::vector<std::string> parts;
    // If both marks occur, the comma split below replaces this one: "1.5,7" has the integer part
    // "1.5".
    if (str.find('.') != std::string_view::npos) parts = SplitAt(str, '.');
    // A comma is always the decimal separator, never a thousands separator.
    if (str.find(',') != std::string_view::npos) parts = SplitAt(str, ',');
    const std::string integerPart = parts.empty() ? std::string(str) : parts[0];
    const auto parsed = engine::BigInteger::Parse(integerPart);
    if (!parsed) throw std::invalid_argument("Failed to parse BigInt : " + integerPart);
    const std::string fraction = parts.size() > 1 ? parts[1] : std::string();
    // Only the first decimal counts: "2.49" gives 2 and "2.5" gives 3. A character that is not a
    // digit does not round.
    if (fraction.empty() || fraction[0] < '5' || fraction[0] > '9') return *parsed;
    // Away from zero, with the sign of the text so that "-0.5" gives -1.
    const bool negative = integerPart.find('-') != std::string::npos;
    return negative ? *parsed - 1 : *parsed + 1;
}

std::vector<engine::BigInteger> BigIntegerExtensions::ParseBigInt(
    const std::vector<std::string>& stringsList) {
    std::vector<engine::BigInteger> numbers;
    numbers.reserve(stringsList.size());
    // One text that fails to parse throws, and no partial list is returned.
    for (const std::string& text : stringsList) numbers.push_back(ParseBigInt(text));
    return numbers;
}

}  // namespace pellwick::extensions
