#pragma once

#include "gamedata/requirements/requirement_kinds.h"

namespace game {
class League;
}

namespace game::gamedata {

/// The league reached by the current trophies against a league id ("League").
class LeagueRequirement : public ARequirement {
public:
    explicit LeagueRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    /// The league its value names; none without a trophy road or such a league.
    std::shared_ptr<game::League> GetLeague() const;
    std::string Value;
};

/// The island of the endless cycle the player is on; always equality ("Island").
class IslandRequirement : public ARequirement, public IPayloadRequirement {
public:
    explicit IslandRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    std::string IslandId;
};

/// The week's theme tag, once the player has reached the weekly league ("Weekly Theme").
class WeeklyThemeRequirement : public ARequirement {
public:
    explicit WeeklyThemeRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    std::string Value;
};

}  // namespace game::gamedata
