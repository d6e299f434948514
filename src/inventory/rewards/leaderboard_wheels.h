#pragma once

#include <string>

namespace game {

/// Whether a leaderboard's reward names a wheel of the rewards, which sit above the inventory.
/// The rewards' own source registers the look-up as the program starts (before `main`);
/// without it no wheel exists. Main thread only.
class LeaderboardWheels {
public:
    using Lookup = bool (*)(const std::string& wheelId);

    /// Registers the look-up; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(Lookup lookup);
    static bool Exists(const std::string& wheelId);
};

}  // namespace game
