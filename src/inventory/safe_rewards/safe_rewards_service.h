#pragma once

#include "engine/async/task.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace game {

/// Remembers, across a kill of the game, that the rewards of a store purchase were being shown:
/// the reward page sets the mark when it starts showing purchased rewards and clears it when its
/// sequence ends. While a mark that an earlier run of the game left is set, the home page's popup
/// chain opens `SafeRewardsPopup`, which tells the player that the purchase is safe in the
/// inventory, once no paid purchase still waits for its grant. The mark holds no resource. Lives
/// for the process; main thread only.
class SafeRewardsService : public pellwick::services::Service {
public:
    /// The device preference that holds the mark, 1 while set and 0 otherwise.
    static constexpr const char* SAFE_REWARD_KEY = "safeRewardInventoryItem";

    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

    /// Sets or clears the mark, and saves the preferences at once so that a kill keeps it.
    void SetSafety(bool safe);
    /// True while the mark is set.
    bool HasSafeRewards() const;
    /// Opens `SafeRewardsPopup` and answers true while a mark left by an earlier run is set and
    /// every paid purchase is in the inventory; otherwise false.
    bool TryOpenSafeRewardPopup();

private:
    REFLECT(SafeRewardsService);

    /// The mark as this run found it: the showing that the game's stop cut short.
    bool _leftByEarlierRun = false;
};

/// The popup that tells the player, after the game stopped while purchased rewards were being
/// shown, that they are in the inventory. Closing it clears the service's mark.
class SafeRewardsPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return false; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::SafeRewardsPopup; }
    void OnOpen(const uiflow::Payload&) override {}
    void OnClose(const uiflow::Payload&) override;

private:
    REFLECT(SafeRewardsPopup);
};

}  // namespace game
