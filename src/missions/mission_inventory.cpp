/*
 * Converts the live season, its missions, layouts, gauge, vault and reward cycles into plain
 * records and back, and stores them as one object in the player data cache. The type registrations
 * name the fields of those records for the reflection layer. Saving takes a snapshot from the
 * managers in MissionContext, puts it in the cache under one key and then asks the cache to write.
 * Loading reads that key and either hands the record to the season manager or, when it has no
 * season id, starts afresh. An empty season id thus means "no save" throughout, and an empty
 * resource id means "no reward".
 */
#include "missions/mission_inventory.h"

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/reflect/type_registry.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "missions/mission_context.h"
#include "missions/mission_layout.h"
#include "missions/mission_manager.h"
#include "missions/season_analytics.h"
#include "missions/season_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "services/logging/zem_log.h"

namespace game::missions {

// The quoted names are registered separately from the C++ identifiers, so renaming a member does
// not rename its field. This type's full name lacks the Item suffix of the struct, so it cannot be
// derived from the struct's name either.
REGISTER_TYPE(MissionTimerItem) {
    type.FullName("Game.Missions.MissionTimer");
    type.Field("_startDate", &MissionTimerItem::_startDate);
    type.Field("_endDate", &MissionTimerItem::_endDate);
}

REGISTER_TYPE(RewardInventoryItem) {
    type.FullName("Game.Missions.RewardInventoryItem");
    type.Field("resourceId", &RewardInventoryItem::resourceId);
    type.Field("quantity", &RewardInventoryItem::quantity);
}

REGISTER_TYPE(MissionRewardItem) {
    type.FullName("Game.Missions.MissionRewardItem");
    type.Field("freeResource", &MissionRewardItem::freeResource);
    type.Field("premiumResource", &MissionRewardItem::premiumResource);
}

REGISTER_TYPE(MissionGaugeItem) {
    type.FullName("Game.Missions.MissionGaugeItem");
    type.Field("reward", &MissionGaugeItem::reward);
    type.Field("missionCount", &MissionGaugeItem::missionCount);
    type.Field("received", &MissionGaugeItem::received);
}

REGISTER_TYPE(MissionRewardCycleItem) {
    type.FullName("Game.Missions.MissionRewardCycleItem");
    type.Field("listId", &MissionRewardCycleItem::listId);
    type.Field("rewardIndex", &MissionRewardCycleItem::rewardIndex);
}

// The id of the owning layout is not among these fields; it is stored once in the layout's record
// and passed in when the mission is rebuilt.
REGISTER_TYPE(MissionInventoryItem) {
    type.FullName("Game.Missions.MissionInventoryItem");
    type.Field("missionType", &MissionInventoryItem::missionType);
    type.Field("missionSubType", &MissionInventoryItem::missionSubType);
    type.Field("missionCount", &MissionInventoryItem::missionCount);
    type.Field("completionTime", &MissionInventoryItem::completionTime);
    type.Field("missionDescriptionKey", &MissionInventoryItem::missionDescriptionKey);
    type.Field("payload", &MissionInventoryItem::payload);
    type.Field("isClaimed", &MissionInventoryItem::isClaimed);
    type.Field("missionTimer", &MissionInventoryItem::missionTimer);
    type.Field("missionReward", &MissionInventoryItem::missionReward);
    type.Field("missionTag", &MissionInventoryItem::missionTag);
}

// Holds the layout's id and its changing state, not its definition, which is looked up again by id
// on loading.
REGISTER_TYPE(MissionLayoutItem) {
    type.FullName("Game.Missions.MissionLayoutItem");
    type.Field("layoutId", &MissionLayoutItem::layoutId);
    type.Field("isInitialized", &MissionLayoutItem::isInitialized);
    type.Field("layoutTimer", &MissionLayoutItem::layoutTimer);
    type.Field("rewardsLeft", &MissionLayoutItem::rewardsLeft);
    type.Field("rewardsAcquired", &MissionLayoutItem::rewardsAcquired);
    type.Field("missions", &MissionLayoutItem::missions);
}

REGISTER_TYPE(SeasonAnalyticsInventoryItem) {
    type.FullName("Game.Missions.SeasonAnalyticsInventoryItem");
    type.Field("startPlayTime", &SeasonAnalyticsInventoryItem::startPlayTime);
    type.Field("availableDailyToday", &SeasonAnalyticsInventoryItem::availableDailyToday);
    type.Field("completedDailyToday", &SeasonAnalyticsInventoryItem::completedDailyToday);
    type.Field("claimedDailyToday", &SeasonAnalyticsInventoryItem::claimedDailyToday);
    type.Field("availableDailyMissionSet", &SeasonAnalyticsInventoryItem::availableDailyMissionSet);
    type.Field("completeDailyMissionSet", &SeasonAnalyticsInventoryItem::completeDailyMissionSet);
    type.Field("availableSeasonalMissionSet",
               &SeasonAnalyticsInventoryItem::availableSeasonalMissionSet);
    type.Field("completeSeasonalMissionSet",
               &SeasonAnalyticsInventoryItem::completeSeasonalMissionSet);
}

REGISTER_TYPE(PendingGrantItem) {
    type.FullName("Game.Missions.PendingGrantItem");
    type.Field("resourceId", &PendingGrantItem::resourceId);
    type.Field("quantity", &PendingGrantItem::quantity);
    type.Field("location", &PendingGrantItem::location);
    type.Field("source", &PendingGrantItem::source);
    type.Field("addRewards", &PendingGrantItem::addRewards);
    type.Field("showRewards", &PendingGrantItem::showRewards);
}

REGISTER_TYPE(PendingClaimItem) {
    type.FullName("Game.Missions.PendingClaimItem");
    type.Field("claimId", &PendingClaimItem::claimId);
    type.Field("grants", &PendingClaimItem::grants);
}

REGISTER_TYPE(SeasonInventoryItem) {
    type.FullName("Game.Missions.SeasonInventoryItem");
    type.Field("lifeTimeMissionsCount", &SeasonInventoryItem::lifeTimeMissionsCount);
    type.Field("seasonId", &SeasonInventoryItem::seasonId);
    type.Field("missionCount", &SeasonInventoryItem::missionCount);
    type.Field("vipOfferMissionCount", &SeasonInventoryItem::vipOfferMissionCount);
    type.Field("currentSessionDate", &SeasonInventoryItem::currentSessionDate);
    type.Field("seasonAnalytics", &SeasonInventoryItem::seasonAnalytics);
    type.Field("seasonTimer", &SeasonInventoryItem::seasonTimer);
    type.Field("rewardCycleItems", &SeasonInventoryItem::rewardCycleItems);
    type.Field("gaugeItems", &SeasonInventoryItem::gaugeItems);
    type.Field("vaultRewards", &SeasonInventoryItem::vaultRewards);
    type.Field("missionLayoutItems", &SeasonInventoryItem::missionLayoutItems);
    // The one field of the record registered as optional; the others carry no such flag.
    type.Field("pendingClaims", &SeasonInventoryItem::pendingClaims, engine::Optional);
}

// A null resource leaves the id empty and the quantity 0, which Unserialize turns back into null.
// A mission without a premium reward therefore survives the round trip.
RewardInventoryItem::RewardInventoryItem(const ResourcePtr& resource) {
    if (!resource) return;
    resourceId = resource->ResourceId();
    quantity = resource->Quantity();
}

ResourcePtr RewardInventoryItem::Unserialize() const {
    if (resourceId.empty()) return nullptr;
    return InventoryResourceFactory::ResourceFromResourceId(resourceId, quantity);
}

// The type is stored as its name, not as an enum number, and the mission packs its own state into
// the payload string, which goes back to the factory unread by this code. Timer and rewards are
// converted by the constructors of their item types.
MissionInventoryItem::MissionInventoryItem(const AMission& mission)
    : missionType(MissionTypeName(mission.MissionType())),
      missionSubType(mission.MissionSubType()),
      missionCount(mission.MissionCount()),
      completionTime(mission.CompletionTime()),
      missionDescriptionKey(mission.MissionDescriptionKey()),
      payload(mission.GeneratePayload()),
      isClaimed(mission.IsClaimed()),
      missionTimer(mission.MissionTimer()),
      missionReward(mission.MissionReward()),
      missionTag(mission.MissionTag()) {}

MissionPtr MissionInventoryItem::Unserialize(const std::string& layoutId) const {
    // The arguments follow the factory's order, not that of the fields: completionTime, fourth in
    // the record, comes next to last here. Check the positions when adding a field.
    return MissionFactory::CreateMission(layoutId, missionType, missionSubType, missionCount,
                                         missionDescriptionKey, payload, isClaimed,
                                         missionTimer.Unserialize(), missionReward.Unserialize(),
                                         completionTime, missionTag);
}

MissionLayoutItem::MissionLayoutItem(const MissionLayout& layout)
    : layoutId(layout.LayoutId()),
      isInitialized(layout.IsInitialized()),
      layoutTimer(layout.LayoutTimer) {
    // The three lists keep their order. Missions are dereferenced without a test, so a layout must
    // not hold a null one; Unserialize keeps to this by leaving out missions that could not be
    // made.
    for (const auto& pair : layout.RewardsLeft) rewardsLeft.emplace_back(pair);
    for (const auto& pair : layout.RewardsAcquired) rewardsAcquired.emplace_back(pair);
    for (const auto& mission : layout.Missions) missions.emplace_back(*mission);
}

// Joins the saved state with the layout's row in the current mission data, so changes to that row
// apply to a layout that was saved earlier.
std::shared_ptr<MissionLayout> MissionLayoutItem::Unserialize() const {
    const auto generator = MissionsDataGenerator::Current();
    const MissionLayoutItemPtr* row = generator ? generator->FindLayout(layoutId) : nullptr;
    // Reached both when the id is unknown and when there is no current generator to ask. The
    // caller gets null and has to pass over this layout.
    if (!row) {
        pellwick::logging::ZemLog::Error(
            "MissionInventory",
            "the saved layout \"" + layoutId + "\" has left the data and is left out");
        return nullptr;
    }
    std::vector<MissionReward> left, acquired;
    for (const auto& pair : rewardsLeft) left.push_back(pair.Unserialize());
    for (const auto& pair : rewardsAcquired) acquired.push_back(pair.Unserialize());
    std::vector<MissionPtr> rebuilt;
    // A mission the factory cannot make is dropped and the layout is still built: of three saved
    // missions with one unmakeable, two remain, in their saved order.
    for (const auto& mission : missions)
        if (MissionPtr made = mission.Unserialize(layoutId)) rebuilt.push_back(std::move(made));
    auto layout =
        std::make_shared<MissionLayout>(*row, isInitialized, MissionTimer(), std::move(left),
                                        std::move(acquired), std::move(rebuilt));
    // The constructor was given a default timer, so the saved start and end take effect only
    // through this call.
    layout->SetupTimer(layoutTimer.Unserialize());
    return layout;
}

std::string SeasonInventoryItem::ToString() const {
    return pellwick::data::DataCacheLocal::ObjectText(*this, false);
}

SeasonAnalyticsInventoryItem MissionInventory::GenerateAnalyticsSeasonInventoryItem(
    const SeasonAnalytics& analytics) {
    return analytics.GenerateSeasonAnalyticsInventoryItem();
}

// Takes a snapshot of the managers as they stand. A manager that is missing leaves its part of the
// record at the defaults: without the mission manager the mission counts are 0 and there are no
// layouts, gauge items or pending claims.
SeasonInventoryItem MissionInventory::GenerateSeasonInventoryItem() {
    SeasonInventoryItem record;
    // The lifetime count lives in the inventory as a resource quantity; the record takes a copy of
    // it.
    if (InventoryManager* inventory = MissionContext::Inventory())
        record.lifeTimeMissionsCount = inventory->GetQuantity(LIFETIME_COMPLETED_MISSIONS);
    SeasonManager* seasons = MissionContext::Seasons();
    MissionManager* missions = MissionContext::Missions();
    if (seasons) {
        // Without a current season the id becomes empty, which Load reads as having no saved
        // season.
        record.seasonId = seasons->SeasonId().value_or("");
        record.currentSessionDate = seasons->CurrentSessionDate();
        record.seasonAnalytics =
            GenerateAnalyticsSeasonInventoryItem(seasons->GetSeasonAnalytics());
        // The season may have no timer, in which case both saved instants stay 0.
        if (seasons->SeasonTimer()) record.seasonTimer = MissionTimerItem(*seasons->SeasonTimer());
    }
    if (missions) {
        record.missionCount = missions->MissionCount;
        record.vipOfferMissionCount = missions->VipOfferMissionCount;
        record.gaugeItems = missions->GaugeItems;
        for (const auto& layout : missions->CurrentLayout)
            record.missionLayoutItems.emplace_back(*layout);
        // Unfinished claims go into the same record as the missions and gauge, so the claimed
        // state and the grants still owed for it are stored together.
        record.pendingClaims = missions->PendingClaims();
    }
    // The position in each reward list belongs to the data generator, not to a manager, so it is
    // fetched from there as pairs of list id and index.
    if (const auto generator = MissionsDataGenerator::Current()) {
        for (const auto& [id, index] : generator->GetRewardCycleIndexes())
            record.rewardCycleItems.push_back({id, index});
    }
    if (VaultManager* vault = MissionContext::Vault()) {
        // Null entries are skipped here; otherwise they would be stored as rewards with an empty
        // id.
        for (const auto& resource : vault->Rewards)
            if (resource) record.vaultRewards.emplace_back(resource);
    }
    return record;
}

void MissionInventory::Save(bool soon) {
    SeasonManager* seasons = MissionContext::Seasons();
    // With no season, nothing is written. Going on would replace a good record with one whose
    // empty season id makes the next Load start afresh.
    if (!seasons || !seasons->SeasonId() || seasons->SeasonId()->empty()) return;
    auto* cache = GameServices::DataCache();
    if (!cache) return;
    // A new record is built for every save, so later changes to the live missions do not reach the
    // object handed to the cache.
    auto record = std::make_shared<SeasonInventoryItem>(GenerateSeasonInventoryItem());
    cache->SetObject<SeasonInventoryItem>(MISSION_INVENTORY, record, true, true, false);
    // The record is already in the cache at this point, so the two branches differ in how the
    // write is done, not in what is written.
    if (soon) {
        cache->SaveSoon();
    } else {
        cache->Save();
    }
}

void MissionInventory::Load() {
    SeasonManager* seasons = MissionContext::Seasons();
    if (!seasons) return;
    auto* cache = GameServices::DataCache();
    // A missing cache and a missing key both end in a default record, so the test below handles
    // them the same way as a cleared save.
    const auto record = cache
                            ? cache->GetObject<SeasonInventoryItem>(
                                  MISSION_INVENTORY, std::make_shared<SeasonInventoryItem>(), true)
                            : std::make_shared<SeasonInventoryItem>();
    if (!record || record->seasonId.empty()) {
        seasons->Init();
        return;
    }
    // Vault rewards are turned back into resources here and passed beside the record. Entries with
    // an empty id, or for which the factory returns null, are left out, so the vault can come back
    // shorter than it was saved.
    std::vector<ResourcePtr> vault;
    for (const auto& entry : record->vaultRewards)
        if (ResourcePtr resource = entry.Unserialize()) vault.push_back(std::move(resource));
    seasons->InitFromSave(*record, std::move(vault));
}

// Overwrites the save with a default record instead of removing the key. Its season id is empty,
// so the Load that follows calls Init on the season manager and the running game starts a fresh
// season state at once. Without a cache, Load falls back to a default record and ends in the same
// place.
void MissionInventory::ClearSeasonSave() {
    if (auto* cache = GameServices::DataCache())
        cache->SetObject<SeasonInventoryItem>(
            MISSION_INVENTORY, std::make_shared<SeasonInventoryItem>(), true, true, true);
    Load();
}

}  // namespace game::missions
