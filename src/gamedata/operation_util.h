#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game::gamedata {

/// The comparisons that balancing rows write in their OPERATION column.
enum class ComparisonOperation : int32_t {
    Superior = 0,
    SuperiorOrEqual = 1,
    Inferior = 2,
    InferiorOrEqual = 3,
    Equal = 4,
    NotEqual = 5,
};

/// Turns operator texts into comparisons and compares an observed value (first) with a data
/// value (second).
struct OperationUtil {
    static constexpr const char* SUPERIOR = ">";
    static constexpr const char* SUPERIOR_OR_EQUAL = ">=";
    static constexpr const char* INFERIOR = "<";
    static constexpr const char* INFERIOR_OR_EQUAL = "<=";
    static constexpr const char* NOT_EQUAL = "!=";
    static constexpr const char* EQUAL = "=";

    /// Exact match of one of the five operators; anything else, absent text included, is Equal.
    static ComparisonOperation ToOperation(std::optional<std::string_view> text);
    /// Throws std::invalid_argument for a value outside the six.
    static std::string ToStringOperator(ComparisonOperation operation);

    /// `compare(first, second)` answers negative, zero or positive; `equal` decides Equal and
    /// NotEqual. Only the one each operation needs is called.
    template <class T, class ThreeWay, class Equality>
    static bool Compare(ComparisonOperation operation, const T& first, const T& second,
                        ThreeWay compare, Equality equal) {
        switch (operation) {
            case ComparisonOperation::Superior:
                return compare(first, second) > 0;
            case ComparisonOperation::SuperiorOrEqual:
                return compare(first, second) >= 0;
            case ComparisonOperation::Inferior:
                return compare(first, second) < 0;
            case ComparisonOperation::InferiorOrEqual:
                return compare(first, second) <= 0;
            case ComparisonOperation::NotEqual:
                return !equal(first, second);
            default:
                return equal(first, second);
        }
    }

    /// Numbers, booleans and texts by their natural order; floats equal only when exactly equal.
    template <class T>
    static bool Compare(ComparisonOperation operation, const T& first, const T& second) {
        return Compare(
            operation, first, second,
            [](const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); },
            [](const T& a, const T& b) { return a == b; });
    }
};

}  // namespace game::gamedata
