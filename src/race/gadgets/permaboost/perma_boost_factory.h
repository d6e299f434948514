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

}  // namespace permaboost
}  // namespace game
