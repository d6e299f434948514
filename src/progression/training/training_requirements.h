/*
 * Declares requirements on the player's training power: an abstract base that holds the required
 * number and does the comparison, and five kinds stamped out by a macro that differ only in the
 * level they supply.
 */
#pragma once

#include "gamedata/requirements/requirement_kinds.h"

namespace game::gamedata {

/// A training level of one terrain.
class PowerRequirement : public ARequirement {
public:
    explicit PowerRequirement(const SerializedRequirementItem& row);
    bool IsValid(RequirementsFactory& factory) override;
    int32_t RequiredPower = 0;

protected:
    // An empty result means the level cannot be read and fails the requirement; 0 is a real level.
    virtual std::optional<int32_t> GetPowerLevel(RequirementsFactory& factory) = 0;
};

// Declares GetPowerLevel without a body, so each new name also needs its definition in the source
// file.
#define QUORVANE_POWER_REQUIREMENT(Name)                                             \
    class Name : public PowerRequirement {                                           \
    public:                                                                          \
        using PowerRequirement::PowerRequirement;                                    \
                                                                                     \
    protected:                                                                       \
        std::optional<int32_t> GetPowerLevel(RequirementsFactory& factory) override; \
    }

QUORVANE_POWER_REQUIREMENT(RunPowerRequirement);
QUORVANE_POWER_REQUIREMENT(SwimPowerRequirement);
QUORVANE_POWER_REQUIREMENT(ClimbPowerRequirement);
QUORVANE_POWER_REQUIREMENT(FlyPowerRequirement);
QUORVANE_POWER_REQUIREMENT(TotalPowerRequirement);

}  // namespace game::gamedata
