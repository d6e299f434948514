/*
 * Brings an old save's power in line with the current curve of power by trophies, in three steps
 * that share PowerPatcher's arithmetic. The 2.0 and 7.0.0 steps add training levels to close a
 * gap, while the 5.2.0 step works out four stats and writes them over the trainings. Each writes
 * to the inventory first and then has the trainings read it back, since the total power comes from
 * the trainings. The 7.0.0 step may leave its completion to its popup, whose Claim sets the flag
 * and grants a chest.
 */
#include "content/migrations/power_migrators.h"

#include <algorithm>
#include <cmath>

#include "content/migrations/event_migrators.h"
#include "content/migrations/gear_power.h"
#include "content/migrations/migration_lookups.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/format.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "race/opponents/ai_manager.h"
#include "rewards/page/reward_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

// Throws instead of returning null, so callers can use the reference at once. A step that runs too
// early fails with a message rather than working on an absent inventory.
InventoryManager& Inventory() {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) throw std::runtime_error("the inventory manager is not started");
    return *inventory;
}

training::TrainingManager& Trainings() {
    // One lookup shared by all calls, since it is a function static; the test below still runs on
    // each call.
    static engine::Lazy<training::TrainingManager> trainings =
        ManagerLookup<training::TrainingManager>();
    training::TrainingManager* found = trainings.Get();
    if (!found) throw std::runtime_error("the training manager is not started");
    return *found;
}

int32_t CurrentTrophies(const Currency* trophies) {
    if (!trophies) throw std::runtime_error("no trophies currency is set");
    return trophies->CurrentValue();
}

}  // namespace

// ---- the old power curve ---------------------------------------------------------------------

OldPowerComputer::AiListElementContainer::AiListElementContainer(
    const std::vector<OldPowerPoint>& curve) {
    for (const OldPowerPoint& point : curve) {
        AiListElement row;
        row.trophies = point.key;
        row.powerLevel = point.value;
        _rows.push_back(row);
    }
}

// The result is set to -1 before the check, so a caller that catches the exception for an empty
// curve finds -1. In the other case the method returns true.
bool OldPowerComputer::TryComputeOldPower(int32_t trophies, float& oldPower) const {
    oldPower = -1;
    if (oldPowerCurve.empty()) throw std::runtime_error("the old power curve has no point");
    const AiListElementContainer container(oldPowerCurve);
    // AiManager keeps a record of the last trophies asked for. It is reset before and after, so
    // that this lookup on the old curve and the next one on the current curve do not share it.
    AiManager::ResetLastTrophies();
    oldPower = AiManager::GetPowerLevelFromTrophies(trophies, &container);
    AiManager::ResetLastTrophies();
    return true;
}

// ---- the power patcher -----------------------------------------------------------------------

void PowerPatcher::Patch4Stats(float previousTrophiesPower, float previousPower, float newPower,
                               std::array<int32_t, 4>& statsPower) {
    // Keeps the player's lead over the old curve. With 100 expected, 120 held and 200 on the new
    // curve, the ratio 1.2 gives a target of 240, which is split into equal stats, each rounded
    // up. Because of that rounding, an error just above a whole number would add a point to every
    // stat.
    statsPower = {};
    // In double precision, so that a ratio such as 120 / 100 gives the 240 it means.
    const double gap = double(previousPower) - double(previousTrophiesPower);
    // Without a lead the target is the new curve's power alone, so a player who was behind is
    // lifted to it. The plain sum is used when the old curve gives 0 or less and no ratio exists:
    // 0 expected, 30 held and 200 new give 230.
    double target = gap > 0 ? double(newPower) + gap : double(newPower);
    if (previousTrophiesPower > 0 && gap > 0)
        target = double(previousPower) / double(previousTrophiesPower) * double(newPower);
    const int32_t each = static_cast<int32_t>(std::ceil(target / MAX_STATS));
    statsPower.fill(each);
}

// Adds the same number of levels to each of the four trainings, so callers pass a quarter of the
// gap. Only the inventory changes here; callers must call UpdateTrainingsFromInventory afterwards.
void PowerPatcher::GrantLevels(int32_t levels, InventoryManager& inventoryManager) {
    std::vector<ResourcePtr> grant;
    for (const TrainingType type :
         {TrainingType::Run, TrainingType::Swim, TrainingType::Climb, TrainingType::Fly})
        grant.push_back(std::make_shared<TrainingInventoryResource>(levels, type));
    inventoryManager.AddResourcesToInventory(grant, {}, {});
}

bool PowerPatcher::Patch(int32_t lowerThreshold, int32_t upperThreshold,
                         const Currency* trophiesCurrency, InventoryManager& inventoryManager) {
    int32_t trophies = CurrentTrophies(trophiesCurrency);
    // An upper threshold of -1 means no cap. Otherwise 5000 trophies with a cap of 3000 are
    // treated as 3000, and the lower threshold is tested against that capped count.
    if (upperThreshold != -1 && trophies >= upperThreshold) trophies = upperThreshold;
    if (trophies < lowerThreshold) return false;
    AiManager::ResetLastTrophies();
    const float aiPower = AiManager::GetPowerLevelFromTrophies(trophies);
    const int32_t power = Trainings().GetTotalPower();
    if (aiPower < float(power)) return false;
    // A quarter of the gap for each training, rounded up so that the gap is closed: a curve power
    // of 110.5 against 100 gives 2.625, so 3 levels. At equal power the grant is of 0 levels and
    // the result is still true.
    const int32_t levels = static_cast<int32_t>(std::ceil((aiPower - float(power)) * 0.25f));
    GrantLevels(levels, inventoryManager);
    Trainings().UpdateTrainingsFromInventory();
    return true;
}

bool PowerPatch2_0::DoMigration() {
    // Both patches run before their results are joined. Written as one expression with ||, a
    // successful power patch would skip the events.
    const bool patched = PowerPatcher::Patch(lowerThreshold, upperThreshold, _trophies.Get(),
                                             Inventory());
    const bool events =
        EventPatcher::PatchEvent(eventTrophiesThreshold, maxEventTrophiesThreshold,
                                 forceAllowedEvents);
    return patched || events;
}

bool MigrationGearsPower5_2_0::DoMigration() {
    const int32_t current = CurrentTrophies(trophies.Get());
    float oldTrophiesPower = 0;
    oldPowerComputer.TryComputeOldPower(current, oldTrophiesPower);
    // Read before the loop below overwrites the training quantities in the same inventory.
    const float previousPower = GearPowerComputer::GetOldTotalPower(Inventory());
    AiManager::ResetLastTrophies();
    const float newPower = AiManager::GetPowerLevelFromTrophies(current);
    std::array<int32_t, 4> stats{};
    PowerPatcher::Patch4Stats(oldTrophiesPower, previousPower, newPower, stats);
    upgrader::PowerTrainingContainer& container = Trainings().DefaultPowerTrainingContainer();
    const std::string* ids[4] = {&container.RunTrainingId, &container.SwimTrainingId,
                                 &container.ClimbTrainingId, &container.FlyTrainingId};
    // Sets the quantities instead of adding to them, unlike GrantLevels: the computed stats
    // already include the lead the player had.
    for (size_t i = 0; i < 4; ++i) Inventory().SetQuantity(*ids[i], stats[i]);
    container.UpdateFromInventory();
    return true;
}

// ---- 7.0.0 -----------------------------------------------------------------------------------

uiflow::Payload Migrator7_0_0::PopupPayload() const {
    // The payload carries a reference to this step itself, because the popup reads the two powers
    // from it and later sets its flag. The cast is needed since the method is const and the
    // reference is not.
    return uiflow::Payload::Of(engine::Ref<Migrator7_0_0>(const_cast<Migrator7_0_0*>(this)));
}

bool Migrator7_0_0::DoMigration() {
    // Done first because it does not depend on power, and MigratePower can throw when the trophies
    // currency or the training manager is absent.
    MigrateCachedMasterTrophyRoadLevels();
    // True also when no level was granted because the gap was small; the popup then opens without
    // its power line.
    _powerRebalancedThisStart = MigratePower();
    return _powerRebalancedThisStart;
}

bool Migrator7_0_0::TryDisplayPopup() {
    // The flag must still be unset here, since Claim is what sets it. A step that ended early in
    // MigratePower has set it already and shows nothing.
    if (!HasMigratedDuringSession() || !_powerRebalancedThisStart || Migrated() || UIId() == 0)
        return false;
    OpenPopup();
    return true;
}

void Migrator7_0_0::OpenPopup() {
    UIFlowManager::OpenElement(static_cast<UIIds>(UIId()), PopupPayload(),
                               uiflow::OpenType::DEFAULT);
}

bool Migrator7_0_0::MigratePower() {
    const int32_t current = CurrentTrophies(trophies.Get());
    // The highest trophy count among the road's rows, found by scanning them all, so their order
    // does not matter.
    int32_t maxTrophies = 0;
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        for (const auto& row : *data->TrophyRoadConfig().TrophyRoadLevels)
            maxTrophies = std::max(maxTrophies, row.Trophies());
    }
    // Below the end of the road no popup will open to complete the step, so it is marked as
    // migrated here.
    if (current < maxTrophies) {
        SetMigrated(true);
        return false;
    }
    const int32_t power = Trainings().GetTotalPower();
    FromPower = UpdatedPower = power;
    AiManager::ResetLastTrophies();
    // Rounded down, so only whole points count: 1000.7 on the curve against 900 gives 100. A
    // player above the curve gets a negative gap.
    const int32_t gap =
        static_cast<int32_t>(std::floor(AiManager::GetPowerLevelFromTrophies(current) - float(power)));
    if (gap < underPower) {
        ShowPowerRebalance = false;
        return true;
    }
    // The power shown is the old one plus the gap and is not read back after the grant. A gap of
    // 101 shows 101 more, while each training gets 26 levels, 25.25 rounded up.
    UpdatedPower = power + gap;
    const int32_t levels = static_cast<int32_t>(std::ceil(float(gap) * 0.25f));
    PowerPatcher::GrantLevels(levels, Inventory());
    Trainings().UpdateTrainingsFromInventory();
    ShowPowerRebalance = true;
    return true;
}

// Goes through the three saved races and rewrites the first whose upper trophy bound is
// MASTER_TO_TROPHIES, then returns. Empty entries and other races are passed over. An entry that
// fails to parse or to be written is logged, and the next key is tried.
void Migrator7_0_0::MigrateCachedMasterTrophyRoadLevels() {
    auto& migration = GameServices::DataCacheLocalMigration();
    for (const char* key : {"previous_weekly_race", "current_weekly_race", "next_weekly_race"}) {
        const std::string text = migration.GetString(key, "");
        if (text.empty()) continue;
        try {
            TrophyRoadLevel saved;
            engine::FromJsonOverwrite(text, saved, key);
            if (saved.ToTrophies() != MASTER_TO_TROPHIES) continue;
            // Rebuilt through the constructor with the saved values, except for the feature
            // unlock, which becomes MASTER_FEATURE_UNLOCK. The display type goes in as text, and
            // any value other than BIG becomes SMALL.
            const TrophyRoadLevel moved(
                saved.LeagueId(), saved.FromTrophies(), MASTER_TO_TROPHIES, saved.RaceId(),
                saved.AiId(), saved.RewardId(), saved.RewardQuantity(), saved.LeaderBoardId(),
                saved.ModifierID(), saved.OverrideRaceName(),
                saved.RewardDisplayType() == RewardDisplayTypeEnum::BIG ? "BIG" : "SMALL",
                MASTER_FEATURE_UNLOCK, saved.BiomeId(), saved.NumberOfChamps());
            pellwick::data::DataCache* cache = GameServices::DataCache();
            // Caught just below, so an absent cache is logged for this key and does not stop the
            // migration.
            if (!cache) throw std::runtime_error("the data cache is not started");
            cache->SetStringInFile(key, engine::ToJson(moved), true, false);
            return;
        } catch (const std::exception& error) {
            pellwick::logging::ZemLog::Error("Game.Migrators.Migrator7_0_0",
                          std::string("QuickPatch failed for key ") + key + ": " + error.what());
        }
    }
}

// Grants real levels to the current save, as MigratePower does, and opens the popup without the
// checks of TryDisplayPopup. The saved races are not touched.
void Migrator7_0_0::FakeMigration() {
    if (MigratePower()) OpenPopup();
}

void Migrator7_0_0::LogPowerValues() {
    const int32_t current = CurrentTrophies(trophies.Get());
    engine::Log::Info("trophies.CurrentValue : " + std::to_string(current));
    engine::Log::Info("trainingManager.GetTotalPower() : " +
                      std::to_string(Trainings().GetTotalPower()));
    engine::Log::Info("AiManager.GetPowerLevelFromTrophies(trophiesCount) : " +
                      engine::FormatFloat(AiManager::GetPowerLevelFromTrophies(current)));
}

void Migrator7_0_0::ForcePopupShowPowerBalance() {
    // The trophy count stands in for the power, only to have numbers to show: 1500 trophies
    // display 1500 and 1800. No level is granted.
    FromPower = CurrentTrophies(trophies.Get());
    UpdatedPower = FromPower + 300;
    ShowPowerRebalance = true;
    OpenPopup();
}

void Migrator7_0_0::ForcePopupHidePowerBalance() {
    FromPower = UpdatedPower = CurrentTrophies(trophies.Get());
    ShowPowerRebalance = false;
    OpenPopup();
}

void Migrator7_0_0Popup::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (claimedButton) claimedButton->onClick.Add(this, &Migrator7_0_0Popup::Claim);
}

void Migrator7_0_0Popup::OnDestroy() {
    // The popup can be destroyed while it still waits for the info popup to close, and the flow
    // manager would then call a dead object. The delegate is built anew from the same object and
    // method, as in Claim.
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::TrophyCupInfoPopup,
        uiflow::CallbackDelegate(this, &Migrator7_0_0Popup::OnTrophyCupInfoClosed));
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void Migrator7_0_0Popup::OnOpen(const uiflow::Payload& payload) {
    const auto* opened = payload.TryAs<engine::Ref<Migrator7_0_0>>();
    // Another payload, or an empty reference, leaves the previous step, texts and claim state in
    // place.
    if (!opened || !*opened) return;
    migrator = *opened;
    // Lets a popup object that is opened again be claimed again.
    _claimed = false;
    if (powerSubDescription) powerSubDescription->SetActive(migrator->ShowPowerRebalance);
    if (oldPower) oldPower->SetText(std::to_string(migrator->FromPower));
    if (newPower) newPower->SetText(std::to_string(migrator->UpdatedPower));
}

void Migrator7_0_0Popup::Claim() {
    // A second tap while the popup closes claims nothing more.
    if (_claimed) return;
    _claimed = true;
    InventoryManager& inventory = Inventory();
    auto* held = pellwick::services::ServicesManager::Instance()
                     .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
    std::optional<pellwick::data::inventory::PlayerInventoryService::WriteHold> hold;
    // The flag and the chest reach the disk in one write: a kill never pays the chest twice.
    if (held && held->MainController()) hold.emplace(held->HoldWrites());
    // Set after the hold is taken and before the chest is added, so both changes fall within the
    // hold, which lasts until the function returns.
    if (migrator) migrator->SetMigrated(true);
    UIFlowManager::CloseElement(UIIds::EndlessCycleRulesPopup);
    ResourcePtr chest = InventoryResourceFactory::ResourceFromResourceId(REWARD_ID, 1);
    InventoryAnalyticsParams analytics;
    analytics.source = "Migration7.0.0";
    analytics.costType = "Free";
    analytics.costValue = 0;
    analytics.resourceId = REWARD_ID;
    // Sets up what follows the reward page: the info popup reopens, and closing it opens the main
    // page. Both are registered before the chest is granted, because the grant asks for the reward
    // to be shown.
    RewardManager::AddUIConfigToReopen(UIIds::TrophyCupInfoPopup);
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::TrophyCupInfoPopup,
        uiflow::CallbackDelegate(this, &Migrator7_0_0Popup::OnTrophyCupInfoClosed));
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    inventory.AddResourceToInventory(chest, visibility, analytics);
}

void Migrator7_0_0Popup::OnTrophyCupInfoClosed(const uiflow::Payload&) {
    // Removes itself first, so it acts once per claim. Left in place, it would open the main page
    // whenever the info popup was closed later.
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::TrophyCupInfoPopup,
        uiflow::CallbackDelegate(this, &Migrator7_0_0Popup::OnTrophyCupInfoClosed));
    UIFlowManager::OpenElement(UIIds::MainPage);
}

REGISTER_TYPE(OldPowerPoint) {
    type.FullName("Game.Migrators.OldPowerPoint")
        .Field("key", &OldPowerPoint::key)
        .Field("value", &OldPowerPoint::value);
}

REGISTER_TYPE(OldPowerComputer) {
    type.FullName("Game.Migrators.OldPowerComputer")
        .Field("oldPowerCurve", &OldPowerComputer::oldPowerCurve);
}

REGISTER_TYPE(PowerPatch2_0, AUserDataMigrator) {
    type.FullName("Game.Migrators.PowerPatch2_0");
    type.Field("lowerThreshold", &PowerPatch2_0::lowerThreshold, engine::Optional);
    type.Field("upperThreshold", &PowerPatch2_0::upperThreshold, engine::Optional);
    type.Field("eventTrophiesThreshold", &PowerPatch2_0::eventTrophiesThreshold, engine::Optional);
    type.Field("maxEventTrophiesThreshold", &PowerPatch2_0::maxEventTrophiesThreshold,
               engine::Optional);
    type.Field("_trophies", &PowerPatch2_0::_trophies);
    type.Field("forceAllowedEvents", &PowerPatch2_0::forceAllowedEvents, engine::Optional);
}

REGISTER_TYPE(MigrationGearsPower5_2_0, AUserDataSubMigrator) {
    type.FullName("Game.Migrators.MigrationGearsPower5_2_0");
    type.Field("trophies", &MigrationGearsPower5_2_0::trophies);
    type.Field("oldPowerComputer", &MigrationGearsPower5_2_0::oldPowerComputer);
}

REGISTER_TYPE(Migrator7_0_0, AUserDataMigrator) {
    type.FullName("Game.Migrators.Migrator7_0_0");
    type.Field("trophies", &Migrator7_0_0::trophies);
    type.Field("underPower", &Migrator7_0_0::underPower);
    type.Method("FakeMigration", &Migrator7_0_0::FakeMigration);
    type.Method("LogPowerValues", &Migrator7_0_0::LogPowerValues);
    type.Method("ForcePopupShowPowerBalance", &Migrator7_0_0::ForcePopupShowPowerBalance);
    type.Method("ForcePopupHidePowerBalance", &Migrator7_0_0::ForcePopupHidePowerBalance);
}

REGISTER_TYPE(Migrator7_0_0Popup, uiflow::AUIFlowBehaviour) {
    type.FullName("Migrator7_0_0Popup");
    type.Field("oldPower", &Migrator7_0_0Popup::oldPower);
    type.Field("newPower", &Migrator7_0_0Popup::newPower);
    type.Field("powerSubDescription", &Migrator7_0_0Popup::powerSubDescription);
    type.Field("claimedButton", &Migrator7_0_0Popup::claimedButton);
    type.Field("migrator", &Migrator7_0_0Popup::migrator, engine::Optional);
    // Claim can be reached by name as well as through the button's listener; the _claimed test
    // covers both ways in.
    type.Method("Claim", &Migrator7_0_0Popup::Claim);
}

}  // namespace game
