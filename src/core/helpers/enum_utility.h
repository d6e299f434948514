#pragma once

#include <cstdint>

// A namespace rather than a class, so that the flag setter can join it from another header.
namespace game::utils::EnumUtility {

/// Whether every bit of `flag` is set in `value`; always for a flag of 0.
constexpr bool HasFlag(int32_t value, int32_t flag) { return (flag & ~value) == 0; }

}  // namespace game::utils::EnumUtility
