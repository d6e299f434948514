#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"
#include "missions/mission.h"
#include "missions/mission_reward.h"
#include "missions/mission_timer.h"

namespace game::missions {

class MissionLayout;
class SeasonAnalytics;

/// A timer as saved: its two instants, no duration.
struct MissionTimerItem {
    int64_t _startDate = 0;
    int64_t _endDate = 0;
    MissionTimerItem() = default;
    explicit MissionTimerItem(const MissionTimer& timer)
        : _startDate(timer.StartDate()), _endDate(timer.EndDate()) {}
    MissionTimer Unserialize() const { return MissionTimer::FromBounds(_startDate, _endDate); }
};

struct RewardInventoryItem {
    std::string resourceId;
    int32_t quantity = 0;
    RewardInventoryItem() = default;
    explicit RewardInventoryItem(const ResourcePtr& resource);
    /// None for an empty id.
    ResourcePtr Unserialize() const;
};

struct MissionRewardItem {
    RewardInventoryItem freeResource;
    RewardInventoryItem premiumResource;
    MissionRewardItem() = default;
    explicit MissionRewardItem(const MissionReward& reward)
        : freeResource(reward.FreeResource), premiumResource(reward.PremiumResource) {}
    MissionReward Unserialize() const {
        return MissionReward(freeResource.Unserialize(), premiumResource.Unserialize());
    }
};

/// A step of the season's gauge: its reward, the claimed-mission count that reaches it, and
/// whether it was paid.
struct MissionGaugeItem {
    RewardInventoryItem reward;
    int32_t missionCount = 0;
    bool received = false;
    MissionGaugeItem() = default;
    MissionGaugeItem(const ResourcePtr& resource, int32_t count, bool isReceived)
        : reward(resource), missionCount(count), received(isReceived) {}
    ResourcePtr Reward() const { return reward.Unserialize(); }
    int32_t MissionCount() const { return missionCount; }
    bool Received() const { return received; }
    int CompareTo(const MissionGaugeItem& other) const {
        return missionCount > other.missionCount ? 1 : missionCount == other.missionCount ? 0 : -1;
    }
    bool operator==(const MissionGaugeItem& other) const {
        return reward.resourceId == other.reward.resourceId &&
               reward.quantity == other.reward.quantity && missionCount == other.missionCount &&
               received == other.received;
    }
};

struct MissionRewardCycleItem {
    std::string listId;
    int32_t rewardIndex = 0;
    const std::string& ListId() const { return listId; }
    int32_t RewardIndex() const { return rewardIndex; }
};

struct MissionInventoryItem {
    std::string missionType;
    std::string missionSubType;
    int32_t missionCount = 0;
    int64_t completionTime = 0;
    std::string missionDescriptionKey;
    std::string payload;
    bool isClaimed = false;
    MissionTimerItem missionTimer;
    MissionRewardItem missionReward;
    std::string missionTag;

    MissionInventoryItem() = default;
    explicit MissionInventoryItem(const AMission& mission);
    /// The mission again; none for a type that is no mission type or a layout that is gone.
    MissionPtr Unserialize(const std::string& layoutId) const;
};

struct MissionLayoutItem {
    std::string layoutId;
    bool isInitialized = false;
    MissionTimerItem layoutTimer;
    std::vector<MissionRewardItem> rewardsLeft;
    std::vector<MissionRewardItem> rewardsAcquired;
    std::vector<MissionInventoryItem> missions;

    MissionLayoutItem() = default;
    explicit MissionLayoutItem(const MissionLayout& layout);
    /// The layout again; none when its id has left the data.
    std::shared_ptr<MissionLayout> Unserialize() const;
};

struct SeasonAnalyticsInventoryItem {
    int64_t startPlayTime = -1;
    std::vector<std::string> availableDailyToday;
    int32_t completedDailyToday = 0;
    int32_t claimedDailyToday = 0;
    std::vector<std::string> availableDailyMissionSet;
    std::vector<std::string> completeDailyMissionSet;
    std::vector<std::string> availableSeasonalMissionSet;
    std::vector<std::string> completeSeasonalMissionSet;
};

/// One grant of a claim under way: what it pays and how the grant shows and reports it.
struct PendingGrantItem {
    std::string resourceId;
    int32_t quantity = 0;
    std::string location;
    std::string source;
    bool addRewards = false;
    bool showRewards = false;
};

/// A claim whose grants are being made. Each grant stores, in the inventory's own write, how
/// many of the claim's grants are done (under `claimId`), so that a claim cut short by a kill
/// pays the rest, and only the rest, at the next start.
struct PendingClaimItem {
    std::string claimId;
    std::vector<PendingGrantItem> grants;
};

/// The season record kept under "mission.inventory".
struct SeasonInventoryItem {
    int32_t lifeTimeMissionsCount = 0;
    std::string seasonId;
    int32_t missionCount = 0;
    int32_t vipOfferMissionCount = 0;
    int64_t currentSessionDate = 0;
    SeasonAnalyticsInventoryItem seasonAnalytics;
    MissionTimerItem seasonTimer;
    std::vector<MissionRewardCycleItem> rewardCycleItems;
    std::vector<MissionGaugeItem> gaugeItems;
    std::vector<RewardInventoryItem> vaultRewards;
    std::vector<MissionLayoutItem> missionLayoutItems;
    /// Claims whose grants were under way when the record was stored; empty once paid.
    std::vector<PendingClaimItem> pendingClaims;

    /// The record's JSON text.
    std::string ToString() const;
};

/// Saves and loads the season record in the cloud-synchronised player data.
class MissionInventory {
public:
    static constexpr const char* MISSION_INVENTORY = "mission.inventory";
    static constexpr const char* LIFETIME_COMPLETED_MISSIONS = "lifetime_completed_missions";

    /// Writes the record and saves the player data: at once, or, when `soon`, through the disk
    /// worker, so that the game thread does not wait for the disk.
    static void Save(bool soon = false);
    static void Load();
    static void ClearSeasonSave();
    static SeasonInventoryItem GenerateSeasonInventoryItem();
    static SeasonAnalyticsInventoryItem GenerateAnalyticsSeasonInventoryItem(
        const SeasonAnalytics& analytics);
    static void InitLazyVariables() {}
};

}  // namespace game::missions
