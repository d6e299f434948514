#pragma once

#include <memory>
#include <vector>

#include "engine/reflect/type_info.h"

namespace game {

class Character;
namespace deterministic {
class PermaBoostInventoryManager;
class PermaBoostItemData;
}  // namespace deterministic

namespace permaboost {

class PermaBoostBehavior;
class PermaBoostController;
class PermaBoostGraphicParameters;

using Behaviours = std::vector<std::shared_ptr<PermaBoostBehavior>>;

/// Makes the behaviours that show a racer's perma-boosts, one per boost whose class has
/// graphic parameters on the controller.
struct PermaBoostFactory {
    /// Appends the behaviour of `boost`'s type; nothing when the controller has no parameters
    /// for its class. A type outside the four throws std::out_of_range.
    static void AddPermaBoost(Behaviours& list, Character* character,
                              std::shared_ptr<deterministic::PermaBoostItemData> boost,
                              PermaBoostController& controller);
    /// Every boost of the tables at the player's level, locked ones included.
    static Behaviours BuildFromInventory(Character* character,
                                         const deterministic::PermaBoostInventoryManager* inventory,
                                         PermaBoostController& controller);
    /// An opponent's boosts drawn afresh for its trophies; none before the tables are loaded.
    static Behaviours BuildFromAIManager(Character* character, PermaBoostController& controller);
    static Behaviours AddCustomPermaBoost(Character* character,
                                          std::shared_ptr<deterministic::PermaBoostItemData> boost,
                                          PermaBoostController& controller);
};

/// The kind that starts the resource id of a perma-boost in the player's inventory.
inline constexpr const char* PERMA_BOOST_RESOURCE_PREFIX = "permaboost_";

/// The player's perma-boosts at the levels the inventory holds, from the game data's tables;
/// none before the game data is loaded.
std::unique_ptr<deterministic::PermaBoostInventoryManager> PlayerPermaBoostInventory();

}  // namespace permaboost
}  // namespace game
