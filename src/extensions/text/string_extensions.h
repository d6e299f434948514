#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/decimal.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"

namespace pellwick::extensions {

/// Thrown by `StringExtensions::Parse` for a number outside the target type's range.
class ParseOverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

/// Reads a typed value from text, as the developer fields type it: numbers in the current
/// culture, booleans as "True" or "False", enumerations by member name, texts as they are.
/// A type without a reading from text gives its default value.
class StringExtensions {
public:
    /// Throws std::invalid_argument for malformed text and ParseOverflowError for a number
    /// outside the type's range.
    template <class T>
    static T Parse(std::string_view input);

    /// False for malformed text. A well-formed number outside the range answers true with the
    /// nearest limit: the minimum when the text begins with "-", the maximum otherwise.
    template <class T>
    static bool TryParse(std::string_view input, T& result);
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
T StringExtensions::Parse(std::string_view input) {
    const std::string quoted = "'" + std::string(input) + "'";
    if constexpr (std::is_same_v<T, bool>) {
        if (const auto value = engine::ParseBool(input)) return *value;
        throw std::invalid_argument(quoted + " is not a valid value for Boolean.");
    } else if constexpr (std::is_arithmetic_v<T>) {
        const auto parsed =
            engine::ParseNumber<T>(input, engine::Groups::Allowed, engine::CurrentCulture());
        if (parsed.status == engine::ParseStatus::Overflow) {
            throw ParseOverflowError("Value " + quoted + " was either too large or too small for " +
                                     engine::TypeOf<T>().FullName() + ".");
        }
        if (!parsed)
            throw std::invalid_argument("Input string " + quoted + " was not in a correct format.");
        return parsed.value;
    } else if constexpr (std::is_same_v<T, engine::Decimal>) {
        const auto parsed =
            engine::Decimal::Parse(input, engine::Groups::Allowed, engine::CurrentCulture());
        if (parsed.status == engine::ParseStatus::Overflow) {
            throw ParseOverflowError("Value " + quoted +
                                     " was either too large or too small for a Decimal.");
        }
        if (!parsed)
            throw std::invalid_argument("Input string " + quoted + " was not in a correct format.");
        return parsed.value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::string(input);
    } else if constexpr (std::is_enum_v<T>) {
        const auto value = engine::TypeOf<T>().EnumValueOf(input);
        if (!value)
            throw std::invalid_argument(quoted + " is not a valid value for " +
                                        engine::TypeOf<T>().FullName() + ".");
        return static_cast<T>(*value);
    } else {
        return T{};
    }
}

template <class T>
bool StringExtensions::TryParse(std::string_view input, T& result) {
    result = T{};
    try {
        result = Parse<T>(input);
        return true;
    } catch (const ParseOverflowError&) {
        if constexpr (std::numeric_limits<T>::is_specialized && !std::is_same_v<T, bool>) {
            result = !input.empty() && input[0] == '-' ? std::numeric_limits<T>::lowest()
                                                       : std::numeric_limits<T>::max();
        }
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

}  // namespace pellwick::extensions
