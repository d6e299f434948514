#pragma once

#include <cstdint>

namespace game {

/// What the gem shop popup opens with when a price lacks gems: how many are missing.
struct NotEnoughGemsParam {
    int32_t missingQuantity = 0;
};

}  // namespace game
