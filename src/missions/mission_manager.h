#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/inventory_events.h"
#include "missions/mission.h"
#include "missions/mission_event_handler.h"
#include "missions/mission_inventory.h"
#include "missions/mission_layout.h"
#include "ui/flow/notifications/in_game_notification.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
}

namespace game {
class RewardModel;
}

namespace game::missions {

class MissionNotification;

/// Which reward of a mission a grant pays, for its analytics location.
enum class AnalyticMissionRewardKind : int32_t { Free = 0, Premium = 1, PremiumFromVip = 2 };

/// The analytics parameters of one kind of mission reward: its location, and "missions" as the
/// source.
struct AnalyticsMissionReward {
    explicit AnalyticsMissionReward(std::string location);
    InventoryAnalyticsParams AnalyticsParams;
};

/// Told on the game-wide bus when a mission's progress notice comes up: the progress banner plays
/// it.
struct MissionNotificationEvent : events::IEvent {
    std::shared_ptr<MissionNotification> missionNotification;
};

/// The in-game notice of a mission's progress; the banner shows it and ends it.
class MissionNotification : public InGameNotification {
public:
    explicit MissionNotification(std::shared_ptr<AMission> mission);
    const std::shared_ptr<AMission>& Mission() const { return _mission; }

protected:
    std::string ClassName() const override { return "MissionNotification"; }
    void OnLaunchNotification() override;
    void OnEndNotification() override;

private:
    std::shared_ptr<AMission> _mission;
};

/// The missions of the running season: its layouts, the gauge of claimed missions, the claim of
/// completed missions and reached steps, the premium rewards' bookkeeping and the badge counts.
/// It reacts to the season manager's events and saves through the season record. A plain
/// manager of the game.
class MissionManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* LOG_EMITTER = "MissionManager";
    static constexpr int32_t VIP_OFFER_MISSION_COUNT_TRIGGER = 5;
    static constexpr const char* MISSION_SOURCE = "missions";

    MissionManager();
    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    static MissionManager* Instance();
    /// The analytics of a claim's grant, by the layout's section and the reward kind.
    static const AnalyticsMissionReward& MISSION_REWARD_TO_ANALYTIC_LOCATION(MissionLayoutUICategory category,
                                                                             AnalyticMissionRewardKind kind);

    std::vector<MissionLayoutPtr> CurrentLayout;
    int32_t MissionCount = 0;
    int32_t VipOfferMissionCount = 0;
    std::vector<MissionGaugeItem> GaugeItems;
    std::vector<MissionGaugeItem> NextGaugeItems;
    MissionEventHandler* GetMissionEventHandler() const { return _eventHandler.Get(); }
    int32_t HighestGaugeMissionCount() const;

    // Season hooks.
    void OnSeasonStart();
    void OnPreGenerate();
    void OnSeasonEnd() {}
    void InitFromSave(const SeasonInventoryItem& save);
    std::vector<MissionGaugeItem> GenerateGaugeRewards(
        const std::vector<MissionGaugeRewardItemData>& gaugeRewards,
        const std::vector<gamedata::PickedLoot>* bannedLoot) const;

    // Claims.
    bool ReceiveMissionRewards();
    bool HasGaugeRewardsToReceive() const;
    bool ReceiveGaugeRewards();
    void ResetVipOfferMissionCount();
    void RemoveExpiredMissions();

    // Premium reward lists.
    using RewardSelector = std::function<std::vector<MissionReward>(const MissionLayout&)>;
    using Quantities = engine::OrderedMap<std::string, int32_t>;
    std::vector<ResourcePtr> GetAllVipObtainableRewardSorted(bool includeVault) const;
    std::vector<ResourcePtr> GetAllVipObtainedRewardSorted() const;
    std::vector<ResourcePtr> GetAllVaultRewardSorted() const;
    std::vector<ResourcePtr> GetAllRewardsSorted(const RewardSelector& rewards,
                                                 std::optional<Quantities> overwriteDictionary) const;
    Quantities GetVaultDictionary() const;
    Quantities RemoveAnyDuplicates(const RewardSelector& rewards,
                                   std::optional<Quantities> overwriteDictionary) const;
    static std::vector<ResourcePtr> SortInventoryResources(const Quantities& quantities);
    void SetRewardsToPendingPremium(const std::vector<ResourcePtr>& resources) {
        _pendingPremiumRewards = resources;
    }
    const std::vector<ResourcePtr>& PendingPremiumRewards() const { return _pendingPremiumRewards; }
    bool IsInVipPendingRewards(const IInventoryResource& resource) const;
    bool TryGetInitialResource(const IInventoryResource& resource, ResourcePtr& initialResource) const;
    void ClearSessionRewardModels() { sessionRewardModels.clear(); }

    /// The claims whose grants are under way, saved with the season record.
    const std::vector<PendingClaimItem>& PendingClaims() const { return _pendingClaims; }
    /// Pays what the saved claims had left to pay; a start after a kill inside a claim.
    void ResumePendingClaims();

    // Look-ups and counts.
    bool TryGetMissionFromRewardId(const std::string& rewardId, MissionPtr& resultMission) const;
    int32_t CountClaimableMissions() const;
    int32_t CountNewMissions() const;

    // Notifications.
    /// The progress banners on screen count themselves in and out; a notice that no banner can
    /// play ends at once, so that it never holds the queue of in-game notices.
    static int32_t& ProgressBanners();
    /// The address of the banner that the manager puts into the main scene as it starts.
    static constexpr const char* PROGRESS_BANNER_PREFAB = "missions/fill_mission";
    void OpenFillMission(std::shared_ptr<MissionNotification> notification);
    bool TryEndNotification();
    void OnCloseFillMission() { TryEndNotification(); }

    // Debug.
    void DebugCompleteMissions(int32_t missionsCount, MissionLayoutUICategory category,
                               int32_t missionIndex);
    void DebugAddMissionGauge(int32_t toAdd);

protected:
    void OnStart() override;
    /// Puts the progress banner over every screen of the main scene, once.
    void CreateProgressBanner();

private:
    REFLECT(MissionManager);

    void OnBeforeInventoryAdd(BeforeInventoryAddEvent event);
    void OnMissionCenterOpened(const uiflow::Payload&);
    void OnLanguageSwitch();
    void ClearLayouts();

    engine::Owned<MissionEventHandler> _eventHandler;
    std::shared_ptr<MissionNotification> _missionNotification;
    std::vector<ResourcePtr> _pendingPremiumRewards;
    /// The reward model of every grant announced since the mission center last opened.
    std::vector<std::shared_ptr<RewardModel>> sessionRewardModels;
    /// The parameters of the gauge's grants; the location is written before each.
    InventoryAnalyticsParams _gaugeAnalytics;
    std::vector<PendingClaimItem> _pendingClaims;
    /// Stores the claim with the record, then makes its grants, each with its progress mark.
    void RunClaim(PendingClaimItem claim);
    bool _listening = false;
    engine::Ref<engine::SceneObject> _progressBanner;
};

}  // namespace game::missions
