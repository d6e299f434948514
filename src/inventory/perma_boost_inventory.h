#pragma once

#include <memory>

namespace game {
namespace deterministic {
class PermaBoostInventoryManager;
}

namespace permaboost {

/// The kind that starts the resource id of a perma-boost in the player's inventory.
inline constexpr const char* PERMA_BOOST_RESOURCE_PREFIX = "permaboost_";

/// The player's perma-boosts at the levels the inventory holds, from the game data's tables;
/// none before the game data is loaded.
std::unique_ptr<deterministic::PermaBoostInventoryManager> PlayerPermaBoostInventory();

}  // namespace permaboost
}  // namespace game
