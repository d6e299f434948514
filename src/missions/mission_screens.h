#pragma once

#include <string>

#include "ui/flow/payload.h"
#include "ui/flow/ui_ids.h"

namespace game::missions {

/// What the missions ask of the screens above them: the reward page that shows a claim and,
/// after it, the screen to come back to. The missions' screens register the calls as the
/// program starts; a second registration stops the program. Until then a claim opens the reward
/// page alone.
class MissionScreens {
public:
    struct Calls {
        /// Registers `MissionCenterPage` to reopen after the reward page, with the payload.
        void (*reopenAfterRewardPage)(uiflow::Payload payload) = nullptr;
        /// Opens a purchase funnel of the store product for the page shown (an impression).
        void (*vipOfferImpression)(const std::string& bundleId) = nullptr;
        /// Buys the store product through the last impression (a new one when none); the
        /// store's success calls `VipPassManager::OnVipPassBought`.
        void (*buyVipPass)(const std::string& bundleId) = nullptr;
    };
    static void Register(const Calls& calls);
    static void ReopenAfterRewardPage(uiflow::Payload payload);
    /// Opens the reward page with the default open type.
    static void OpenRewardPage();
    /// Opens or closes a screen the game's configurations hold; one they lack is left alone.
    static void Open(uiflow::UIIds id);
    static void Close(uiflow::UIIds id, bool removeAllOnLayer = false);
    static void VipOfferImpression(const std::string& bundleId);
    /// False when no store is there to buy from.
    static bool BuyVipPass(const std::string& bundleId);
};

/// The mission center's opening payload.
struct MissionCenterOpenParams {
    bool displayOpenAnim = true;
};

}  // namespace game::missions
