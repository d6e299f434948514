#pragma once

#include <cstdint>

namespace game {

/// The shop page's tabs, as its open payload names them.
enum class ShopCategory : int32_t {
    Top = 0,
    Gems = 1,
    Gold = 2,
    Tickets = 3,
    Chests = 4,
    BoostPacks = 5,
    BlackMarket = 6
};

}  // namespace game
