#pragma once

#include "engine/render/color.h"

namespace game {

class RedDotUI;

/// What a badge asks of the badge manager, which sits above the flow: to follow its feature's
/// counts once its screen opens, to stop as it goes, the badges' red, and to count the bar's
/// badges again. The manager registers
/// the calls as the program starts; until then, and in a program without it, a badge follows
/// nothing and the red is `RedDotManagerSetup::DEFAULT_RED`. Main thread only.
class RedDotBadges {
public:
    struct Calls {
        void (*follow)(RedDotUI& badge) = nullptr;
        void (*unfollow)(RedDotUI& badge) = nullptr;
        /// The manager's red; none without a manager.
        bool (*red)(engine::render::Color32& color) = nullptr;
        /// Counts the badges of the bottom bar and its collection tabs again.
        void (*refreshBar)() = nullptr;
    };

    /// Registering twice stops the program with an error.
    static void Register(const Calls& calls);
    static void Follow(RedDotUI& badge);
    static void Unfollow(RedDotUI& badge);
    static engine::render::Color32 Red();
    /// The bar's badges count again, for a feature whose count changed (a skin looked at).
    static void RefreshBar();
};

}  // namespace game
