#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace game {
class League;
}

namespace game::gamedata {

class IRequirement;

/// The league multipliers that a draw applies to the rewards it gives.
struct LeagueFactors {
    float gadget = 1;
    float training = 1;
    float currency = 1;
};

/// What the loot and availability pools ask of the trophy road, which owns the leagues and
/// installs its answers from its own source while the program starts; a second install stops the
/// program with an error. Without them no league factor applies and no item shows as a league
/// unlock.
struct LootLeagues {
    /// The factors of the league the player's rewards take theirs from; none before the road
    /// has started.
    std::optional<LeagueFactors> (*currentFactors)() = nullptr;
    /// The starting trophies of the league that a league requirement names; none for any other
    /// requirement, or for a league the road lacks.
    std::optional<int32_t> (*leagueTrophiesOf)(const IRequirement& requirement) = nullptr;
    /// The league of a trophy count; null without a road.
    std::shared_ptr<League> (*leagueOfTrophies)(int32_t trophies) = nullptr;

    static bool Install(LootLeagues answers);
    static const LootLeagues& Installed();
};

}  // namespace game::gamedata
