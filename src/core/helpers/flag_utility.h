#pragma once

#include <cstdint>

namespace game::utils {

/// Whether every bit of `flag` is set in `value`; always for a flag of 0. Terrain transitions of
/// the race are tested this way.
constexpr bool HasFlag(int32_t value, int32_t flag) { return (flag & ~value) == 0; }

}  // namespace game::utils
