/*
 * Holds a season's running missions and pays out their rewards and those of the gauge, a row of
 * steps reached by claiming enough missions. Season events fill CurrentLayout and GaugeItems, or
 * InitFromSave restores them. A claim first changes the counters and flags, then becomes a list of
 * grants in _pendingClaims that RunClaim saves and ResumePendingClaims pays one by one, so an
 * interrupted claim can go on where it stopped. Premium rewards go to the player with VIP and
 * otherwise to the vault, and the sorted reward lists near the end draw on both.
 */
#include "missions/mission_manager.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/base/stable_sort.h"
#include "engine/scene/scene_object.h"
#include "core/managers/plain_managers.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "missions/mission_context.h"
#include "missions/mission_screens.h"
#include "missions/season_analytics.h"
#include "missions/season_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {



/// The fixed order of kinds in the premium lists; kinds not named come after.
int KindRank(const IInventoryResource& resource) {
    // rank counts the probes passed, so the order of the tests is the sort order and a new kind
    // shifts those after it. Gold, the third test, gets 2; a kind that fails all fifteen tests
    // gets 15.
    const IInventoryResource* r = &resource;
    int rank = 0;
    const auto is = [&](auto* probe) { return probe != nullptr; };
    if (is(dynamic_cast<const GemsInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const TicketsInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const GoldInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const EventLevelInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const EventPowerInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const PermaBoostInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const ChestInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const MysteryInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const EquipmentTokenInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const EquipmentUpgradeInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const EquipmentLevelInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const SkinInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const EmojiInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const TrainingCardInventoryResource*>(r))) return rank;
    ++rank;
    if (is(dynamic_cast<const TrainingInventoryResource*>(r))) return rank;
    return rank + 1;
}

// Gives -1 for an id without a usable rarity, including an index of 4 or more; PremiumBefore then
// leaves rarity out of the comparison.
int RarityIndex(const std::string& id) {
    std::vector<std::string> parts;
    if (!gamedata::LootPoolItemSelector::TryGetSplitedRewardId(id, parts)) return -1;
    const int32_t index = gamedata::LootPoolItemSelector::ExtractRarityIndex(parts, id);
    return index >= 4 ? -1 : index;
}

// Orders by kind, then by rarity from high to low, then by id, with null pointers last. Within one
// kind, rarity 3 comes before rarity 1; if either has no rarity, the ids decide.
bool PremiumBefore(const ResourcePtr& a, const ResourcePtr& b) {
    if (!a || !b) return a && !b;
    const int ka = KindRank(*a), kb = KindRank(*b);
    if (ka != kb) return ka < kb;
    const int ra = RarityIndex(a->ResourceId()), rb = RarityIndex(b->ResourceId());
    if (ra >= 0 && rb >= 0 && ra != rb) return ra > rb;
    return a->ResourceId() < b->ResourceId();
}

}  // namespace

// ---- Notification ----

MissionNotification::MissionNotification(std::shared_ptr<AMission> mission)
    : _mission(std::move(mission)) {
    Priority = 1;
    if (_mission) {
        // The instance id gives two missions of the same type and subtype different notification
        // types.
        NotificationType = std::string(MissionTypeName(_mission->MissionType())) + "_" +
                           _mission->MissionSubType() + "_" +
                           std::to_string(_mission->InstanceId());
    }
}

void MissionNotification::OnLaunchNotification() {
    MissionManager* missions = MissionContext::Missions();
    // With no progress banner counted, the notification ends at once instead of being handed over
    // to wait for one.
    if (missions && MissionManager::ProgressBanners() > 0)
        missions->OpenFillMission(std::static_pointer_cast<MissionNotification>(shared_from_this()));
    else
        EndNotification();
}

void MissionNotification::OnEndNotification() {
    if (_mission) _mission->OnNotificationShown();
}

// ---- Manager ----

AnalyticsMissionReward::AnalyticsMissionReward(std::string location) {
    AnalyticsParams.location = std::move(location);
    AnalyticsParams.source = MissionManager::MISSION_SOURCE;
}

const AnalyticsMissionReward& MissionManager::MISSION_REWARD_TO_ANALYTIC_LOCATION(
    MissionLayoutUICategory category, AnalyticMissionRewardKind kind) {
    // The table is static, so ReceiveMissionRewards can keep pointers to its entries. Columns
    // follow the values of AnalyticMissionRewardKind; any category other than season uses the
    // daily row.
    static const AnalyticsMissionReward table[2][3] = {
        {AnalyticsMissionReward("daily_mission"), AnalyticsMissionReward("daily_mission_vip_reward"),
         AnalyticsMissionReward("vip_daily_mission")},
        {AnalyticsMissionReward("seasonal_mission"), AnalyticsMissionReward("seasonal_mission_vip_reward"),
         AnalyticsMissionReward("vip_seasonal_mission")}};
    return table[category == MissionLayoutUICategory::season ? 1 : 0][static_cast<int>(kind)];
}

MissionManager::MissionManager() : VIZORManager("MissionManager") {
    AddManagerDependency<training::TrainingManager>();
    AddManagerDependency<TrophyRoadManager>();
    AddManagerDependency<CurrencyManager>();
}

MissionManager* MissionManager::Instance() { return MissionContext::Missions(); }

void MissionManager::OnStart() {
    CurrentLayout.clear();
    // The icons of the mission tags, filed under the tags' own names.
    if (GameManager* game = GameManager::Instance())
        if (auto* center = game->GetManager<ResourceAssetCenter>())
            for (int32_t tag = 0; tag <= static_cast<int32_t>(MissionTags::mission_tag_trophy); ++tag) {
                // The prefix is stripped for the path, so a tag named mission_tag_trophy is filed
                // from missions/tags/trophy. substr throws if a name is shorter than the prefix,
                // so a tag's name must be at least that long.
                const std::string name = MissionTagName(static_cast<MissionTags>(tag));
                center->AddResourceSprite(name, "missions/tags/" + name.substr(std::string("mission_tag_").size()));
            }
    _eventHandler = engine::Owned<MissionEventHandler>(engine::New<MissionEventHandler>());
    if (SeasonManager* seasons = MissionContext::Seasons()) {
        seasons->seasonStartEvent.Add(this, &MissionManager::OnSeasonStart);
        seasons->seasonPreGenerateEvent.Add(this, &MissionManager::OnPreGenerate);
        seasons->seasonEndEvent.Add(this, &MissionManager::OnSeasonEnd);
    }
    if (events::EventBus* bus = MissionContext::Bus()) {
        bus->AddListener(this, &MissionManager::OnBeforeInventoryAdd);
        bus->AddListener<uiflow::LanguageSwitchEvent>(events::EventListener<uiflow::LanguageSwitchEvent>(
            this, "language", [this](uiflow::LanguageSwitchEvent) { OnLanguageSwitch(); }));
    }
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open,
                                       uiflow::UIIds::MissionCenterPage,
                                       uiflow::CallbackDelegate(this, &MissionManager::OnMissionCenterOpened));
    _listening = true;
    CreateProgressBanner();
    SetIsStarted(true);
}

// A second call keeps the banner already made. A failure to make one is logged and swallowed, so
// OnStart still completes.
void MissionManager::CreateProgressBanner() {
    GameManager* game = GameManager::Instance();
    if (_progressBanner || !game) return;
    try {
        engine::SceneObject& banner =
            engine::Addressables::Instantiate(PROGRESS_BANNER_PREFAB, &game->GetSceneObject().GetTransform());
        _progressBanner = engine::Ref<engine::SceneObject>(&banner);
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error("MissionManager",
                                         std::string("the progress banner could not be made: ") + error.what());
    }
}

void MissionManager::DoDestroy() {
    // The flag is cleared first, so a second call, or one on a manager that never started, removes
    // no listeners.
    if (_listening) {
        _listening = false;
        if (SeasonManager* seasons = MissionContext::Seasons()) {
            seasons->seasonStartEvent.RemoveAllOf(this);
            seasons->seasonPreGenerateEvent.RemoveAllOf(this);
            seasons->seasonEndEvent.RemoveAllOf(this);
        }
        if (events::EventBus* bus = MissionContext::Bus())
            bus->RemoveListener(this, &MissionManager::OnBeforeInventoryAdd);
        uiflow::UIFlowManager::RemoveListener(
            uiflow::UIFlowManager::State::Open, uiflow::UIIds::MissionCenterPage,
            uiflow::CallbackDelegate(this, &MissionManager::OnMissionCenterOpened));
    }
    if (_progressBanner) engine::Object::Destroy(_progressBanner.Get());
    _progressBanner = {};
    if (_eventHandler) _eventHandler->DoDestroy();
    _eventHandler.Reset();
    ClearLayouts();
    SetIsStarted(false);
}

void MissionManager::OnLanguageSwitch() {
    if (const auto generator = MissionsDataGenerator::Current()) generator->RefreshLocalization();
}

void MissionManager::OnBeforeInventoryAdd(BeforeInventoryAddEvent event) {
    // Kept for the session so that TryGetInitialResource can trace a shown reward back to what it
    // was generated from.
    if (event.RewardModel) sessionRewardModels.push_back(event.RewardModel);
}

// From here IsInVipPendingRewards answers false until the next claim that pays premium rewards.
void MissionManager::OnMissionCenterOpened(const uiflow::Payload&) { _pendingPremiumRewards.clear(); }

void MissionManager::ClearLayouts() {
    // Clearing the list alone would not do: ClearMissions also calls OnDestroyAll on the missions
    // and stops the delivery routine, even if something else still holds the layout.
    for (const auto& layout : CurrentLayout) layout->ClearMissions();
    CurrentLayout.clear();
}

int32_t MissionManager::HighestGaugeMissionCount() const {
    // Reads the last step, so it relies on the sorting done by GenerateGaugeRewards and
    // InitFromSave.
    return GaugeItems.empty() ? -1 : GaugeItems.back().missionCount;
}

void MissionManager::OnSeasonStart() {
    SeasonManager* seasons = MissionContext::Seasons();
    const SeasonItemPtr season = seasons ? seasons->SeasonItemData() : nullptr;
    // The gauge drawn ahead by OnPreGenerate is preferred, because it was drawn with the rewards
    // of the gauge before it banned; one drawn here has no banned loot.
    if (!NextGaugeItems.empty()) {
        GaugeItems = NextGaugeItems;
    } else {
        GaugeItems = season ? GenerateGaugeRewards(season->GaugeRewards, nullptr)
                            : std::vector<MissionGaugeItem>{};
    }
    ClearLayouts();
    const int64_t start = seasons && seasons->SeasonTimer() ? seasons->SeasonTimer()->StartDate() : 0;
    if (season) {
        for (const MissionLayoutItemPtr& row : season->MissionLayouts) {
            // Layouts are filled one after another, and a later one of the same category avoids
            // the missions of those already listed. The layout must be in a shared_ptr before
            // InitMissions, because the timer routine takes a weak pointer to it.
            auto layout = std::make_shared<MissionLayout>(row);
            CurrentLayout.push_back(layout);
            layout->InitMissions(start);
        }
    }
    MissionCount = 0;
    VipOfferMissionCount = 0;
}

std::vector<MissionGaugeItem> MissionManager::GenerateGaugeRewards(
    const std::vector<MissionGaugeRewardItemData>& gaugeRewards,
    const std::vector<gamedata::PickedLoot>* bannedLoot) const {
    const std::vector<gamedata::PickedLoot> none;
    const std::vector<gamedata::PickedLoot>& banned = bannedLoot ? *bannedLoot : none;
    std::vector<MissionGaugeItem> steps;
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return steps;
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    gamedata::LootPoolItemSelector selector;
    for (const auto& row : gaugeRewards) {
        gamedata::SerializedLootPoolItem picked;
        // A step whose pool offers nothing, or whose reward id gives no resource, is left out, so
        // the gauge can have fewer steps than gaugeRewards has rows.
        if (!selector.TryPickLootFromPool(data->LootPoolConfig(), row.RewardPoolId(), banned,
                                          picked, gamedata::AvailabilitySource::Default, true)) {
            pellwick::logging::ZemLog::Warning(LOG_EMITTER, "the gauge step at " +
                                                                std::to_string(row.MissionCount()) +
                                                                " draws nothing from " +
                                                                row.RewardPoolId());
            continue;
        }
        ResourcePtr reward =
            InventoryResourceFactory::ResourceFromResourceId(picked.RewardId(), picked.Quantity());
        if (!reward) continue;
        steps.emplace_back(reward, row.MissionCount(), false);
    }
    engine::StableSort(steps, [](const auto& a, const auto& b) {
        return a.CompareTo(b) < 0;
    });
    return steps;
}

void MissionManager::OnPreGenerate() {
    std::vector<gamedata::PickedLoot> banned;
    for (const MissionGaugeItem& step : GaugeItems) {
        const ResourcePtr reward = step.Reward();
        // Chests are left off the ban list, so they may appear in two seasons running.
        if (!reward || dynamic_cast<const ChestInventoryResource*>(reward.get())) continue;
        banned.push_back(gamedata::PickedLoot::FromResourceId(reward->ResourceId()));
    }
    SeasonManager* seasons = MissionContext::Seasons();
    const SeasonItemPtr next = seasons ? seasons->NextSeasonItemData() : nullptr;
    // Without a next season the list is emptied, and OnSeasonStart then draws the gauge itself.
    NextGaugeItems = next ? GenerateGaugeRewards(next->GaugeRewards, &banned)
                          : std::vector<MissionGaugeItem>{};
}

void MissionManager::InitFromSave(const SeasonInventoryItem& save) {
    MissionCount = save.missionCount;
    VipOfferMissionCount = save.vipOfferMissionCount;
    GaugeItems = save.gaugeItems;
    engine::StableSort(GaugeItems,
                     [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
    ClearLayouts();
    for (const MissionLayoutItem& item : save.missionLayoutItems) {
        // A layout that Unserialize cannot rebuild gives null and is dropped.
        if (MissionLayoutPtr layout = item.Unserialize()) CurrentLayout.push_back(std::move(layout));
    }
    // Claims are only restored here; ResumePendingClaims has to run for their remaining grants to
    // be paid.
    _pendingClaims = save.pendingClaims;
}

bool MissionManager::ReceiveMissionRewards() {
    // Cleared even if nothing turns out to be claimable, so the list describes the latest attempt
    // alone.
    _pendingPremiumRewards.clear();
    std::vector<std::pair<MissionLayoutPtr, std::vector<MissionPtr>>> claimed;
    int32_t total = 0;
    for (const auto& layout : CurrentLayout) {
        auto missions = layout->RemoveClaimableMissions();
        total += static_cast<int32_t>(missions.size());
        claimed.emplace_back(layout, std::move(missions));
    }
    if (total == 0) return false;
    const bool vip = MissionContext::IsVip();

    // The claim is one write: the counters and claimed flags go into the season record before
    // any grant, and the record is stored with the first grant's write, so that a kill in the
    // middle leaves either the missions unclaimed and unpaid or claimed and paid.
    MissionCount += total;
    VipOfferMissionCount += total;

    std::vector<ResourcePtr> vault;
    std::vector<std::pair<const AnalyticsMissionReward*, std::vector<ResourcePtr>>> lists;
    // Creates the six lists in a fixed order, daily before season and the kinds within each, which
    // listOf depends on. They are all added before any is filled, and their order is also the
    // order of the grants.
    for (const auto category : {MissionLayoutUICategory::daily, MissionLayoutUICategory::season})
        for (const auto kind : {AnalyticMissionRewardKind::Free, AnalyticMissionRewardKind::Premium,
                                AnalyticMissionRewardKind::PremiumFromVip})
            lists.emplace_back(&MISSION_REWARD_TO_ANALYTIC_LOCATION(category, kind), std::vector<ResourcePtr>{});
    const auto listOf = [&](MissionLayoutUICategory category, AnalyticMissionRewardKind kind)
        -> std::vector<ResourcePtr>& {
        // The season lists start at index 3, so season with PremiumFromVip is 3 + 2 = 5.
        const size_t row = category == MissionLayoutUICategory::season ? 3 : 0;
        return lists[row + static_cast<size_t>(kind)].second;
    };
    SeasonManager* seasons = MissionContext::Seasons();
    for (auto& [layout, missions] : claimed) {
        // Sorted so that the grants within a list follow the missions' own order, not the order of
        // delivery.
        engine::StableSort(missions,
                         [](const MissionPtr& a, const MissionPtr& b) { return a->CompareTo(*b) < 0; });
        const auto category = layout->UiCategory();
        for (const MissionPtr& mission : missions) {
            const ResourcePtr& free = mission->FreeReward();
            const ResourcePtr& premium = mission->PremiumReward();
            if (free) listOf(category, AnalyticMissionRewardKind::Free).push_back(free);
            // A mission with both rewards fills the Free and Premium lists for a VIP; one with a
            // premium reward alone counts as PremiumFromVip. Without VIP the premium reward goes
            // to the vault and is neither acquired nor pending.
            if (vip && premium) {
                listOf(category, free ? AnalyticMissionRewardKind::Premium
                                      : AnalyticMissionRewardKind::PremiumFromVip)
                    .push_back(premium);
                layout->RewardsAcquired.push_back(mission->MissionReward());
                _pendingPremiumRewards.push_back(premium);
            } else if (premium) {
                vault.push_back(premium);
            }
            if (seasons) seasons->GetSeasonAnalytics().OnMissionClaim(*mission);
            MissionAnalytics::OnMissionClaim(*mission);
        }
    }
    if (VaultManager* vaultManager = MissionContext::Vault()) vaultManager->AddRewardsToVault(vault);
    PendingClaimItem claim;
    // The lifetime count comes first, with the number of missions as its quantity: claiming 4
    // missions adds 4. It also makes the list non-empty, so RunClaim saves the claimed state even
    // when no mission paid anything.
    claim.grants.push_back({MissionInventory::LIFETIME_COMPLETED_MISSIONS, total, "", "", false, false});
    for (const auto& [analytics, list] : lists)
        for (const ResourcePtr& resource : list)
            claim.grants.push_back({resource->ResourceId(), resource->Quantity(),
                                    analytics->AnalyticsParams.location,
                                    analytics->AnalyticsParams.source, true, false});
    RunClaim(std::move(claim));
    MissionScreens::ReopenAfterRewardPage(uiflow::Payload::Of(MissionCenterOpenParams{false}));
    MissionScreens::OpenRewardPage();
    MissionContext::RefreshBadges();
    return true;
}

bool MissionManager::HasGaugeRewardsToReceive() const {
    // The same test as in ReceiveGaugeRewards; the two must change together. With MissionCount 7,
    // an unreceived step at 5 is ready and one at 10 is not.
    return std::any_of(GaugeItems.begin(), GaugeItems.end(), [this](const MissionGaugeItem& step) {
        return !step.received && step.missionCount <= MissionCount;
    });
}

bool MissionManager::ReceiveGaugeRewards() {
    std::vector<MissionGaugeItem> steps;
    std::vector<ResourcePtr> granted;
    SeasonManager* seasons = MissionContext::Seasons();
    const std::string seasonId = seasons && seasons->SeasonId() ? *seasons->SeasonId() : "";
    const int64_t start = seasons && seasons->SeasonTimer() ? seasons->SeasonTimer()->StartDate() : 0;
    const std::string startText =
        SeasonAnalytics::FormatDateTimeForAnalytics(engine::DateTime::FromUnixTimeSeconds(start));
    std::vector<std::pair<ResourcePtr, InventoryAnalyticsParams>> grants;
    // Rebuilds the steps instead of changing them in place: those already received or still out of
    // reach are copied, and the others are added again as received.
    for (const MissionGaugeItem& step : GaugeItems) {
        if (step.received || step.missionCount > MissionCount) {
            steps.push_back(step);
            continue;
        }
        ResourcePtr reward = step.Reward();
        if (reward) {
            _gaugeAnalytics.source = "season_rewards";
            // _gaugeAnalytics is reused from step to step, and the pair in grants holds a copy, so
            // each grant keeps its own location.
            _gaugeAnalytics.location = seasonId + "_" + startText + "_" + std::to_string(step.missionCount);
            grants.emplace_back(reward, _gaugeAnalytics);
            granted.push_back(reward);
        }
        steps.emplace_back(reward, step.missionCount, true);
    }
    if (granted.empty()) return false;
    // The received flags go in before RunClaim saves; the other way round, an interrupted claim
    // could be paid while its steps were still stored as open.
    GaugeItems = std::move(steps);
    PendingClaimItem claim;
    for (auto& [reward, analytics] : grants)
        claim.grants.push_back({reward->ResourceId(), reward->Quantity(), analytics.location,
                                analytics.source, true, true});
    RunClaim(std::move(claim));
    if (seasons) seasons->ScheduleSave();
    return true;
}

void MissionManager::RunClaim(PendingClaimItem claim) {
    if (claim.grants.empty()) return;
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    static int32_t serial = 0;
    // The id is also the inventory key that counts paid grants, so it must not match an earlier
    // claim's: a count left under the same id would skip grants. The serial restarts with the
    // program; the time and the random number tell runs apart.
    claim.claimId = "mission_claim." + std::to_string(MissionClock::Now()) + "_" +
                    std::to_string(++serial) + "_" + std::to_string(engine::Random::Range(0, 1 << 30));
    _pendingClaims.push_back(std::move(claim));
    // The claimed state and the grants to come are stored first; each grant then stores how far
    // the claim has got in the inventory's write that holds it.
    MissionInventory::Save();
    ResumePendingClaims();
}

// Pays the claims oldest first. Without an inventory they stay queued for a later call.
void MissionManager::ResumePendingClaims() {
    InventoryManager* inventory = MissionContext::Inventory();
    if (!inventory || _pendingClaims.empty()) return;
    while (!_pendingClaims.empty()) {
        // A copy, because the claim id is still needed after its entry is erased.
        const PendingClaimItem claim = _pendingClaims.front();
        // The quantity kept under the claim id is the number of grants dealt with. If a claim of
        // three stopped after the second was stored, it reads 2 and the loop begins at index 2,
        // the third grant.
        const int32_t done = std::max(0, inventory->GetQuantity(claim.claimId));
        for (size_t i = static_cast<size_t>(done); i < claim.grants.size(); ++i) {
            const PendingGrantItem& grant = claim.grants[i];
            ResourcePtr resource =
                InventoryResourceFactory::ResourceFromResourceId(grant.resourceId, grant.quantity);
            // Noted before the grant is added, so that the write holding the grant holds the new
            // count too. Separate writes could repeat or lose a grant if the program stopped
            // between them. A grant without a resource is counted as well, so it cannot block the
            // claim.
            inventory->SetQuantityWithNextWrite(claim.claimId, static_cast<int32_t>(i + 1));
            if (!resource) continue;
            RewardsVisibilityParams visibility;
            visibility.addRewards = grant.addRewards;
            visibility.showRewards = grant.showRewards;
            InventoryAnalyticsParams analytics;
            analytics.location = grant.location;
            analytics.source = grant.source;
            std::vector<ResourcePtr> one{resource};
            inventory->AddResourcesToInventory(one, visibility, analytics);
        }
        // The claim must be gone from the save before its count is reset. In the reverse order, a
        // stop in between would leave the claim with a count of 0, and all its grants would be
        // paid again.
        _pendingClaims.erase(_pendingClaims.begin());
        MissionInventory::Save();
        inventory->SetQuantity(claim.claimId, 0);
    }
}

void MissionManager::ResetVipOfferMissionCount() {
    VipOfferMissionCount = 0;
    MissionContext::ScheduleSave();
}

void MissionManager::RemoveExpiredMissions() {
    for (const auto& layout : CurrentLayout) layout->RemoveExpiredMissions();
}

MissionManager::Quantities MissionManager::GetVaultDictionary() const {
    Quantities quantities;
    if (VaultManager* vault = MissionContext::Vault()) {
        for (const ResourcePtr& resource : vault->Rewards)
            if (resource) quantities[resource->ResourceId()] += resource->Quantity();
    }
    return quantities;
}

// Merges premium rewards by id by adding their quantities: a starting entry of 20 and two rewards
// of 50 with the same id give 120. Free rewards are left out.
MissionManager::Quantities MissionManager::RemoveAnyDuplicates(
    const RewardSelector& rewards, std::optional<Quantities> overwriteDictionary) const {
    Quantities quantities = overwriteDictionary ? std::move(*overwriteDictionary) : Quantities{};
    for (const auto& layout : CurrentLayout) {
        for (const MissionReward& pair : rewards(*layout)) {
            if (!pair.PremiumResource) continue;
            quantities[pair.PremiumResource->ResourceId()] += pair.PremiumResource->Quantity();
        }
    }
    return quantities;
}

std::vector<ResourcePtr> MissionManager::SortInventoryResources(const Quantities& quantities) {
    std::vector<ResourcePtr> resources;
    // Ids the factory cannot turn into a resource are left out. The dictionary's own order does
    // not matter, as the list is sorted afterwards.
    for (const auto& [id, quantity] : quantities)
        if (ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(id, quantity))
            resources.push_back(std::move(resource));
    engine::StableSort(resources, PremiumBefore);
    return resources;
}

std::vector<ResourcePtr> MissionManager::GetAllRewardsSorted(
    const RewardSelector& rewards, std::optional<Quantities> overwriteDictionary) const {
    return SortInventoryResources(RemoveAnyDuplicates(rewards, std::move(overwriteDictionary)));
}

std::vector<ResourcePtr> MissionManager::GetAllVipObtainableRewardSorted(bool includeVault) const {
    const bool vip = MissionContext::IsVip();
    // Vault rewards come from missions claimed without VIP, so they still count as obtainable for
    // a player without it. With VIP they count as obtained instead, in
    // GetAllVipObtainedRewardSorted.
    return GetAllRewardsSorted(
        [](const MissionLayout& layout) { return layout.GetAllRewardsObtainable(); },
        !vip && includeVault ? GetVaultDictionary() : Quantities{});
}

std::vector<ResourcePtr> MissionManager::GetAllVipObtainedRewardSorted() const {
    const bool vip = MissionContext::IsVip();
    return GetAllRewardsSorted([](const MissionLayout& layout) { return layout.RewardsAcquired; },
                               vip ? GetVaultDictionary() : Quantities{});
}

std::vector<ResourcePtr> MissionManager::GetAllVaultRewardSorted() const {
    return SortInventoryResources(GetVaultDictionary());
}

bool MissionManager::TryGetInitialResource(const IInventoryResource& resource,
                                           ResourcePtr& initialResource) const {
    // The reward page's resources are keyed by what they are.
    for (const auto& model : sessionRewardModels) {
        // The first model in session order that knows the id wins, so with a repeated id the
        // oldest source is returned.
        for (const auto& [generated, source] : model->GeneratedResourceToInitialResource) {
            if (source && generated == resource.ResourceId()) {
                initialResource = source;
                return true;
            }
        }
    }
    initialResource = nullptr;
    return false;
}

bool MissionManager::IsInVipPendingRewards(const IInventoryResource& resource) const {
    // The reward page holds generated resources, while the pending list holds the missions' own,
    // so the resource is first traced back to its source. Id and quantity must then both agree: a
    // pending 50 does not match 20 of the same id.
    ResourcePtr initial;
    if (!TryGetInitialResource(resource, initial) || !initial) return false;
    return std::any_of(_pendingPremiumRewards.begin(), _pendingPremiumRewards.end(),
                       [&](const ResourcePtr& pending) {
                           return pending && pending->ResourceId() == initial->ResourceId() &&
                                  pending->Quantity() == initial->Quantity();
                       });
}

bool MissionManager::TryGetMissionFromRewardId(const std::string& rewardId,
                                               MissionPtr& resultMission) const {
    // If several missions pay the same id, the first in layout order is returned.
    for (const auto& layout : CurrentLayout) {
        for (const MissionPtr& candidate : layout->Missions) {
            const auto& free = candidate->FreeReward();
            const auto& premium = candidate->PremiumReward();
            if ((free && free->ResourceId() == rewardId) ||
                (premium && premium->ResourceId() == rewardId)) {
                resultMission = candidate;
                return true;
            }
        }
    }
    resultMission = nullptr;
    return false;
}

int32_t MissionManager::CountClaimableMissions() const {
    int32_t count = 0;
    for (const auto& layout : CurrentLayout)
        for (const MissionPtr& mission : layout->Missions) count += mission->IsClaimable() ? 1 : 0;
    return count;
}

int32_t MissionManager::CountNewMissions() const {
    int32_t count = 0;
    for (const auto& layout : CurrentLayout)
        for (const MissionPtr& mission : layout->Missions) count += mission->IsNew() ? 1 : 0;
    return count;
}

// The reference lets callers change the count, which OnLaunchNotification reads.
int32_t& MissionManager::ProgressBanners() {
    static int32_t banners = 0;
    return banners;
}

void MissionManager::OpenFillMission(std::shared_ptr<MissionNotification> notification) {
    // At most one notification is held, so the previous one ends first. The new one is stored
    // before the event goes out, so a listener that calls TryEndNotification ends the right one.
    TryEndNotification();
    _missionNotification = notification;
    if (events::EventBus* bus = MissionContext::Bus())
        bus->DispatchEvent(MissionNotificationEvent{{}, std::move(notification)});
}

bool MissionManager::TryEndNotification() {
    if (!_missionNotification) return false;
    // Moved out before EndNotification, so a call back into this method finds nothing held and
    // returns false instead of ending the same one again.
    auto held = std::move(_missionNotification);
    _missionNotification = nullptr;
    held->EndNotification();
    return true;
}

void MissionManager::DebugCompleteMissions(int32_t missionsCount, MissionLayoutUICategory category,
                                           int32_t missionIndex) {
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    std::vector<MissionPtr> candidates;
    const bool vip = MissionContext::IsVip();
    for (const auto& layout : CurrentLayout) {
        if (layout->UiCategory() != category) continue;
        for (const MissionPtr& mission : layout->GetInProgressMissions())
            if (!mission->IsVipOnly() || vip) candidates.push_back(mission);
    }
    for (int32_t done = 0; done < missionsCount && !candidates.empty(); ++done) {
        const int count = static_cast<int>(candidates.size());
        int index = missionIndex == -1 ? engine::Random::Range(0, count) : missionIndex;
        // An index out of range is cut to the last candidate. Since a completed one is erased,
        // index 1 with the three candidates A, B, C completes B, then C, then A.
        if (index < 0 || index >= count) index = count - 1;
        const MissionPtr mission = candidates[static_cast<size_t>(index)];
        mission->AddCurrent(mission->TotalCount() - mission->CurrentCount());
        candidates.erase(candidates.begin() + index);
    }
}

// Raises the same three counts as a claim of toAdd missions, without touching missions or their
// rewards.
void MissionManager::DebugAddMissionGauge(int32_t toAdd) {
    if (InventoryManager* inventory = MissionContext::Inventory())
        inventory->AddResourceToInventory(InventoryResourceFactory::ResourceFromResourceId(
                                              MissionInventory::LIFETIME_COMPLETED_MISSIONS, toAdd),
                                          RewardsVisibilityParams{}, InventoryAnalyticsParams{});
    MissionCount += toAdd;
    VipOfferMissionCount += toAdd;
}

REGISTER_TYPE(MissionManager, VIZORManager) { type.FullName("Game.Missions.MissionManager"); }

QUORVANE_PLAIN_MANAGER(MissionManager);

}  // namespace game::missions
