/*
 * Keeps one program-wide look-up function and asks it whether a wheel id exists.
 */
#include "inventory/rewards/leaderboard_wheels.h"

#include <stdexcept>

namespace game {
namespace {

LeaderboardWheels::Lookup& Registered() {
    // Starts as null without running code, so registering before `main` works in any order.
    static LeaderboardWheels::Lookup lookup = nullptr;
    return lookup;
}

}  // namespace

void LeaderboardWheels::Register(Lookup lookup) {
    if (Registered()) throw std::logic_error("the leaderboards' wheel look-up is registered twice");
    Registered() = lookup;
}

bool LeaderboardWheels::Exists(const std::string& wheelId) {
    return Registered() && Registered()(wheelId);
}

}  // namespace game
