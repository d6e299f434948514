#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/number_format.h"
#include "engine/time/date_time.h"

namespace pellwick::extensions {

/// Values written as texts that read the same on every machine, for analytics and synced data.
/// Floats, 32-bit integers, booleans and zoned dates are culture-independent; other numbers
/// (doubles, 64-bit integers) are written in the current culture; an absent value gives none.
class ObjectExtension {
public:
    /// Seven significant digits, "E+07" exponents, "NaN" and "Infinity".
    static std::optional<std::string> ToStringInvariantCulture(float value);
    static std::optional<std::string> ToStringInvariantCulture(int32_t value);
    /// "True" or "False".
    static std::optional<std::string> ToStringInvariantCulture(bool value);
    /// Month first, then day, year, time and offset, as in "06/15/2024 14:03:09 +02:00".
    static std::optional<std::string> ToStringInvariantCulture(const engine::DateTimeOffset& value);
    static std::optional<std::string> ToStringInvariantCulture(std::nullptr_t) {
        return std::nullopt;
    }
    static std::optional<std::string> ToStringInvariantCulture(std::string_view value) {
        return std::string(value);
    }
    static std::optional<std::string> ToStringInvariantCulture(const char* value) {
        if (!value) return std::nullopt;
        return std::string(value);
    }

    template <class T>
    static std::optional<std::string> ToStringInvariantCulture(const std::optional<T>& value) {
        if (!value) return std::nullopt;
        return ToStringInvariantCulture(*value);
    }

    /// Any other number in its own text form, in the current culture.
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, float> &&
                 !std::is_same_v<T, int32_t> && !std::is_same_v<T, bool>)
    static std::optional<std::string> ToStringInvariantCulture(T value) {
        return engine::FormatNumber(value, {}, engine::CurrentCulture());
    }

    /// Anything with a text form of its own.
    template <class T>
        requires requires(const T& value) {
            { value.ToString() } -> std::convertible_to<std::string>;
        }
    static std::optional<std::string> ToStringInvariantCulture(const T& value) {
        return std::string(value.ToString());
    }
};

}  // namespace pellwick::extensions
