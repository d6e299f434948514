// How the missions plug into the game: the requirement kinds of seasons, the end of a race that
// counts for race missions, and the VIP look of racers.
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions/season_manager.h"
#include "events/game/game_events.h"
#include "missions/vip/perks_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "race/racers/race_vip_look.h"
#include "race/runtime/end_of_race_steps.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game::missions {
namespace {

/// The season's remaining seconds against the row's hours ("Season Time Left").
class SeasonTimeLeft : public gamedata::SeasonTimeLeftRequirement {
public:
    using SeasonTimeLeftRequirement::SeasonTimeLeftRequirement;
    // Without a season manager or a running timer the requirement fails, whatever the row asks
    // for. The manager is tested first, so the timer is never asked of a null pointer.
    bool IsValid(gamedata::RequirementsFactory&) override {
        SeasonManager* seasons = MissionContext::Seasons();
        if (!seasons || !seasons->SeasonTimer()) return false;
        return Compares(seasons->SeasonTimer()->GetRemainingSeconds(), int64_t(Seconds));
    }
};

/// The missions claimed in the current season ("Season Missions Done").
class SeasonMissionsDone : public gamedata::SeasonMissionsDoneRequirement {
public:
    using SeasonMissionsDoneRequirement::SeasonMissionsDoneRequirement;

protected:
    // An empty result means the count can't be known yet, which differs from a loaded season with
    // no claims, where the result is 0.
    std::optional<int32_t> Observe(gamedata::RequirementsFactory&) override {
        MissionManager* missions = MissionContext::Missions();
        SeasonManager* seasons = MissionContext::Seasons();
        if (!missions || !seasons || !seasons->IsSeasonLoaded()) return std::nullopt;
        return missions->MissionCount;
    }
};

/// Hands the race's result to the missions; it counts when the end-of-race view opens.
void CountRaceForMissions(EndOfRace& race) {
    MissionManager* missions = MissionContext::Missions();
    MissionEventHandler* handler = missions ? missions->GetMissionEventHandler() : nullptr;
    if (!handler) return;
    RaceEndMissionEvent event;
    // The main league is tested first, so a main-league race that also carries an event progress
    // type still counts as TrophyRoad. The second test asks whether a progress type is present,
    // not what its value is. A race with neither goes in as None and is still queued.
    event.raceType = race.isMainLeague ? MissionRaceType::TrophyRoad
                     : race.eventProgressType ? MissionRaceTypeHelper::GetMissionRaceType(
                                                    events::GameEventProgressType(*race.eventProgressType))
                                              : MissionRaceType::None;
    event.hasWon = race.hasWon;
    // The equipment fields are optional detail: with no manager or no current gadget they keep
    // their defaults, and a gadget without a rarity fills in the id alone.
    if (EquipmentManager* gadgets = EquipmentManager::Instance()) {
        if (const auto gadget = gadgets->CurrentEquipment()) {
            event.equipmentId = gadget->UniqueStringId();
            if (const auto rarity = gadget->SimulationRarity()) event.equipmentRarity = rarity->name;
        }
    }
    handler->EnqueueEndRaceMissionEvent(std::move(event));
}

// Asks whether the season offers the perk, while GoldenNameActive asks whether it is activated; a
// missing manager or perk gives false in both.
bool GoldenNameAvailable() {
    PerksManager* perks = MissionContext::Perks();
    const auto perk = perks ? perks->GetPerk<GoldenNamePerk>() : nullptr;
    return perk && perk->IsAvailableInCurrentSeason;
}

bool GoldenNameActive() {
    PerksManager* perks = MissionContext::Perks();
    const auto perk = perks ? perks->GetPerk<GoldenNamePerk>() : nullptr;
    return perk && perk->IsActivated;
}

// The constant exists only so that its initializer runs Register during static initialization; the
// comma operator then yields true. The callbacks look up their manager on each call, so none has
// to exist at registration. They are passed by position, so their order must follow the
// parameter's fields.
[[maybe_unused]] const bool raceVipLook = (RaceVipLook::Register({
    &MissionContext::IsVip,
    [](int32_t trophies) {
        VipPassManager* vip = MissionContext::Vip();
        return vip && vip->IsAIVip(trophies);
    },
    &GoldenNameAvailable,
    &GoldenNameActive,
    [] {
        // Opaque white stands in while there is no VIP manager.
        VipPassManager* vip = MissionContext::Vip();
        return vip ? vip->MainColor() : engine::render::Color32{255, 255, 255, 255};
    },
}), true);

}  // namespace

// The classes and the step function have internal linkage, so these registrations must stay in the
// same source file.
QUORVANE_REQUIREMENT_KIND("Season Time Left", SeasonTimeLeft);
QUORVANE_REQUIREMENT_KIND("Season Missions Done", SeasonMissionsDone);
QUORVANE_END_OF_RACE_STEP(AfterGrant, 100, "race-end missions", &CountRaceForMissions);

}  // namespace game::missions
