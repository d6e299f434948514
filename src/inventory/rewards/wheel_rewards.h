#pragma once

#include <string>

#include "inventory/resources/inventory_resource.h"

namespace game {

/// The fortune wheels as the features below the rewards ask for them: whether a wheel exists,
/// a drawn reward and the reward a wheel puts forward. The rewards' own source registers the
/// look-ups as the program starts (before `main`); without them no wheel exists and no wheel
/// gives anything. Main thread only.
class WheelRewards {
public:
    struct Lookups {
        bool (*exists)(const std::string& wheelId) = nullptr;
        /// One element drawn by weight, as a resource of its quantity; none when nothing can be
        /// drawn.
        ResourcePtr (*draw)(const std::string& wheelId) = nullptr;
        /// The first available element marked as the best reward, else the first available
        /// element; none for a wheel without one.
        ResourcePtr (*best)(const std::string& wheelId) = nullptr;
    };

    /// Registers the look-ups; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(Lookups lookups);
    static bool Exists(const std::string& wheelId);
    static ResourcePtr Draw(const std::string& wheelId);
    static ResourcePtr BestReward(const std::string& wheelId);
};

}  // namespace game
