/*
 * Holds the game's perks and decides which are available and active. InitPerks rebuilds the list
 * from the current season's perk pool, and OnVipUpdate then switches the listed perks on or off
 * with the player's VIP state. SeasonManager calls InitPerks when a season starts or is restored,
 * and this manager calls it at its own start.
 */
#include "missions/vip/perks_manager.h"

#include "core/managers/plain_managers.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"
#include "gamedata/tables/mission_tables.h"
#include "missions/data/missions_data.h"
#include "missions/mission_context.h"
#include "missions/season_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::missions {

std::string Perk::LocalizedName() const {
    return uiflow::Localize::Translate(LocalizationNameKey());
}

std::string Perk::LocalizedDescription() const {
    return uiflow::Localize::Translate(LocalizationDescriptionKey());
}

namespace {

// A season's pool can offer only the perks the game has.
const bool perkIds = (gamedata::DeclareColumnValues<gamedata::SerializedPerkPool>(
                          "PERK_ID", {GoldenNamePerk().PerkId(), QueueTrainingPerk().PerkId(),
                                      VipMissionsPerk().PerkId()}),
                      true);

}  // namespace

PerksManager::PerksManager() : VIZORManager("PerksManager") {
    AddManagerDependency<SeasonManager>();
    AddManagerDependency<VipPassManager>();
    // The perks exist from the start, so that a season loaded before this manager starts
    // (the season manager starts first) can mark them.
    Register(std::make_shared<GoldenNamePerk>());
    Register(std::make_shared<QueueTrainingPerk>());
    Register(std::make_shared<VipMissionsPerk>());
}

PerksManager* PerksManager::Instance() { return MissionContext::Perks(); }

// The perk is filed under its concrete class, which typeid finds through the reference. The
// pointer is moved into the list last, because the map needs its copy first. Registering a class
// twice would replace the map's entry but leave both perks in the list.
void PerksManager::Register(PerkPtr perk) {
    const Perk& instance = *perk;
    _perkByClass.insert_or_assign(std::type_index(typeid(instance)), perk);
    _allPerks.push_back(std::move(perk));
}

void PerksManager::OnStart() {
    if (VipPassManager* vip = MissionContext::Vip())
        vip->onVipUpdate.Add(this, &PerksManager::OnVipUpdate);
    _subscribed = true;
    // A season loaded earlier may have set the perks already. InitPerks starts from nothing, so
    // running it again gives the same result.
    InitPerks();
    SetIsStarted(true);
}

void PerksManager::DoDestroy() {
    if (_subscribed) {
        if (VipPassManager* vip = MissionContext::Vip()) vip->onVipUpdate.RemoveAllOf(this);
        _subscribed = false;
    }
    SetIsStarted(false);
}

// Both lookups return null for an unknown perk, and the caller has to check.
PerkPtr PerksManager::GetPerk(std::type_index type) const {
    const auto found = _perkByClass.find(type);
    return found != _perkByClass.end() ? found->second : nullptr;
}

PerkPtr PerksManager::GetPerk(const std::string& perkId) const {
    for (const PerkPtr& perk : _allPerks)
        if (perk->PerkId() == perkId) return perk;
    return nullptr;
}

// Without a season or a generator every perk ends up off and unavailable. Otherwise, for a VIP
// player whose pool enables one perk, disables the second and leaves out the third, only the first
// becomes available and active.
void PerksManager::InitPerks() {
    // A new season's perks replace the last one's wholly: a perk its pool leaves out is off.
    _currentActivePerks.clear();
    for (const PerkPtr& perk : _allPerks) {
        perk->SetActive(false);
        perk->SetIsAvailableInCurrentSeason(false);
    }
    SeasonManager* seasons = MissionContext::Seasons();
    const SeasonItemPtr season = seasons ? seasons->SeasonItemData() : nullptr;
    const auto generator = MissionsDataGenerator::Current();
    if (season && generator) {
        for (const auto& row : generator->PerkPool(season->PerkPoolId())) {
            const PerkPtr perk = GetPerk(row.PERK_ID);
            // A pool row naming a perk the game does not have is skipped, and the other rows still
            // count.
            if (!perk) continue;
            if (row.ENABLED) {
                _currentActivePerks.push_back(perk);
            } else {
                perk->SetActive(false);
            }
            perk->SetIsAvailableInCurrentSeason(row.ENABLED);
        }
    }
    // Every perk is inactive at this point, so the VIP state has to be applied again or a VIP
    // player would lose the perks until the next update.
    OnVipUpdate(MissionContext::IsVip());
}

// Touches only the perks the season enables; the others were switched off by InitPerks and stay
// off when the player becomes VIP.
void PerksManager::OnVipUpdate(bool isVip) {
    for (const PerkPtr& perk : _currentActivePerks) perk->SetActive(isVip);
}

REGISTER_TYPE(PerksManager, VIZORManager) { type.FullName("Game.Missions.PerksManager"); }

QUORVANE_PLAIN_MANAGER(PerksManager);

}  // namespace game::missions
