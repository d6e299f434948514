#pragma once

#include <optional>

namespace game {

class PurchasePrice;

/// What the features below the shop ask of it. The shop's manager registers the calls as the
/// program starts; until then, and in a program without it, there is no answer. Main thread only.
class ShopCalls {
public:
    struct Calls {
        /// Whether the player can pay `price` now; none while the game has no shop manager.
        std::optional<bool> (*canBuy)(const PurchasePrice& price) = nullptr;
    };

    /// Registering twice stops the program with an error.
    static void Register(const Calls& calls);
    static std::optional<bool> CanBuy(const PurchasePrice& price);
};

}  // namespace game
