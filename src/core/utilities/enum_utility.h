#pragma once

#include <cstdint>
#include <type_traits>

namespace game::utils {

/// Flag operations on enumerations used as bit sets.
class EnumUtility {
public:
    /// `value` with the bits of `flag` set, or cleared; both taken as 32-bit integers.
    template <class T>
        requires std::is_enum_v<T>
    static T SetFlag(T value, T flag, bool set) {
        const auto bits = static_cast<int32_t>(value);
        const auto flagBits = static_cast<int32_t>(flag);
        return static_cast<T>(set ? bits | flagBits : bits & ~flagBits);
    }
};

}  // namespace game::utils
