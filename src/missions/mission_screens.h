#pragma once

#include <memory>
#include <string>

#include "ui/flow/payload.h"
#include "ui/flow/ui_ids.h"

namespace pellwick::iap {
class IAPPurchaseData;
}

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
        /// Opens a purchase funnel of the store product (an impression) at `location`, the page
        /// shown; null when the store has no such product. May throw.
        std::shared_ptr<pellwick::iap::IAPPurchaseData> (*sendIAPImpression)(
            const std::string& offerId, const std::string& bundleId,
            const std::string& location) = nullptr;
        /// Buys the product of a record; the store's success calls
        /// `VipPassManager::OnVipPassBought`. May throw (no record).
        void (*makeIAPTransaction)(std::shared_ptr<pellwick::iap::IAPPurchaseData> record) = nullptr;
    };
    static void Register(const Calls& calls);
    static void ReopenAfterRewardPage(uiflow::Payload payload);
    /// Opens the reward page with the default open type.
    static void OpenRewardPage();
    /// Opens or closes a screen the game's configurations hold; one they lack is left alone.
    static void Open(uiflow::UIIds id);
    static void Close(uiflow::UIIds id, bool removeAllOnLayer = false);
    /// Null when no store is there.
    static std::shared_ptr<pellwick::iap::IAPPurchaseData> SendIAPImpression(
        const std::string& offerId, const std::string& bundleId, const std::string& location);
    /// False when no store is there to buy from.
    static bool MakeIAPTransaction(std::shared_ptr<pellwick::iap::IAPPurchaseData> record);
};

/// The mission center's opening payload.
struct MissionCenterOpenParams {
    bool displayOpenAnim = true;
};

}  // namespace game::missions
