#pragma once

#include <cstdint>
#include <optional>

#include "inventory/resources/inventory_resource.h"

namespace game {

/// What the inventory asks of the player's training, which sits above it and keeps its levels
/// in it: the training points a training card gives, and the player's power for the analytics
/// of a choice. The training's own source registers the calls as the program starts (before
/// `main`); without them a card gives nothing and no power is known. Main thread only.
class InventoryTraining {
public:
    /// The player's own power read afresh from the inventory: the total and each terrain's.
    struct PlayerPower {
        int32_t total = 0;
        int32_t run = 0;
        int32_t swim = 0;
        int32_t climb = 0;
        int32_t fly = 0;
    };

    struct Calls {
        /// The training points a card gives on its terrain; null for a card the table lacks.
        ResourcePtr (*cardPoints)(const IInventoryResource& card) = nullptr;
        /// None while the game has no training manager.
        std::optional<PlayerPower> (*playerPower)() = nullptr;
    };

    /// Registers the calls; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(const Calls& calls);

    static ResourcePtr CardPoints(const IInventoryResource& card);
    static std::optional<PlayerPower> GetPlayerPower();
};

}  // namespace game
