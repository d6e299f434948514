#pragma once

#include <cstdint>

#include "engine/render/color.h"

namespace game {

/// What the race asks of the VIP pass, which sits above it: whether the player and a generated
/// opponent are VIP, and the golden-name perk that paints VIP names and arrows. The VIP pass
/// registers the calls as the program starts; a second registration stops the program. Until
/// then nobody is VIP.
class RaceVipLook {
public:
    struct Calls {
        bool (*isPlayerVip)() = nullptr;
        /// One draw for a generated opponent of that many trophies.
        bool (*isAIVip)(int32_t trophies) = nullptr;
        /// The golden-name perk is part of the running season.
        bool (*goldenNameAvailable)() = nullptr;
        /// The golden-name perk is on (available and the player is VIP).
        bool (*goldenNameActive)() = nullptr;
        engine::render::Color32 (*mainColor)() = nullptr;
    };

    static void Register(const Calls& calls);
    static bool IsPlayerVip();
    static bool IsAIVip(int32_t trophies);
    static bool GoldenNameAvailable();
    static bool GoldenNameActive();
    /// The VIP pass's main colour; white without the VIP pass.
    static engine::render::Color32 MainColor();
};

}  // namespace game
