#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "missions/data/missions_data.h"
#include "missions/mission.h"
#include "missions/mission_reward.h"
#include "missions/mission_timer.h"

namespace game::missions {

/// The running instance of one layout row in the season: its missions, the reward pairs still to
/// hand out and those earned, and the timer of its next delivery.
class MissionLayout : public std::enable_shared_from_this<MissionLayout> {
public:
    static constexpr const char* LOG_EMITTER = "MissionLayout";

    /// For a new season.
    explicit MissionLayout(MissionLayoutItemPtr row);
    /// From a saved layout; the delivery timer starts from the saved one.
    MissionLayout(MissionLayoutItemPtr row, bool isInitialized, MissionTimer layoutTimer,
                  std::vector<MissionReward> rewardsLeft,
                  std::vector<MissionReward> rewardsAcquired, std::vector<MissionPtr> missions);
    ~MissionLayout();
    MissionLayout(const MissionLayout&) = delete;
    MissionLayout& operator=(const MissionLayout&) = delete;

    const std::string& LayoutId() const { return _missionLayoutItemData->LayoutId(); }
    const MissionLayoutItemPtr& Row() const { return _missionLayoutItemData; }
    MissionLayoutUICategory UiCategory() const { return _missionLayoutItemData->UICategory; }
    bool IsVipOnly() const { return _missionLayoutItemData->VipOnly; }
    bool IsInitialized() const { return _isInitialized; }

    MissionTimer LayoutTimer;
    std::vector<MissionReward> RewardsLeft;
    std::vector<MissionReward> RewardsAcquired;
    std::vector<MissionPtr> Missions;

    /// Prepares the season's reward pairs and makes or schedules the first delivery.
    void InitMissions(int64_t seasonStart);
    bool HasTimer() const { return _missionLayoutItemData->DeliveryAmount() != 0 && _missionLayoutItemData->DeliveryInterval() != 0; }
    bool CanCreateMissions() const { return !RewardsLeft.empty(); }
    void RefreshTimers();
    void RemoveExpiredMissions();
    std::vector<MissionPtr> RemoveClaimableMissions();
    std::vector<MissionPtr> GetInProgressMissions() const;
    std::vector<MissionReward> GetAllRewardsObtainable() const;
    void ClearMissions();
    MissionReward GiveRewardForMission();
    int32_t CurrentMissionCount(int64_t seasonStart) const;
    void Migrate(std::vector<MissionPtr> missions, std::vector<MissionReward> rewardsLeft,
                 std::vector<MissionReward> rewardsAcquired);

    /// Makes every delivery that is due, when online; the timer routine calls it.
    void OnLayoutTimerFinished();
    void SetupTimer(MissionTimer timer);
    void StopTimer();

private:
    MissionTimer MakeDeliveryAndGetNextTimer(int64_t seasonStart);
    void InitRewards();
    static engine::Task<void> TimerRoutine(MissionListeners* host,
                                           std::weak_ptr<MissionLayout> layout);

    MissionLayoutItemPtr _missionLayoutItemData;
    bool _isInitialized = false;
    /// The routine runs on this object, so that it stops with the layout or the main scene.
    engine::Owned<MissionListeners> _timerHost;
    std::optional<engine::Task<void>> timerRoutine;
};
using MissionLayoutPtr = std::shared_ptr<MissionLayout>;

/// Makes missions: fresh ones from a layout's weighted pool, avoiding duplicates of what runs in
/// the layouts of the same section, and saved ones from their stored values.
class MissionFactory {
public:
    static MissionPtr TryCreateNewMission(MissionLayout& layout, int64_t start, int32_t duration);
    static MissionPtr CreateMission(const MissionInitParameters& parameters);
    static MissionPtr CreateMission(const std::string& layoutId, const std::string& type,
                                    const std::string& subType, int32_t count,
                                    const std::string& descriptionKey, const std::string& payload,
                                    bool isClaimed, MissionTimer timer, MissionReward reward,
                                    int64_t completionTime, const std::string& tag);
    static bool TryCheatCreateMissionFromType(const std::string& type,
                                              const std::string& subType);
    static bool IsMissionWithRaceType(MissionType type) {
        return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) <= 2;
    }
    static void InitLazyVariables() {}
};

}  // namespace game::missions
