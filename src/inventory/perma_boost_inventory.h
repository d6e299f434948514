#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

/// What the hall of fame's revealed frames reward in a resource; the hall of fame installs it
/// once from its own source, and a second install stops the program. Until then it is 0.
using HallOfFameQuantity = int32_t (*)(const std::string& resourceId);
bool InstallHallOfFameQuantity(HallOfFameQuantity quantity);

}  // namespace permaboost
}  // namespace game
