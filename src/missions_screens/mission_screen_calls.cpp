// What the missions ask of the screens and the store above them: the mission center reopens
// after the reward page of a claim, and the VIP pass is bought through the store's wrapper.
#include "missions/mission_screens.h"
#include "missions/vip/vip_pass_manager.h"
#include "rewards/page/reward_manager.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/prices/purchase_price.h"

namespace game::missions {
namespace {

void ReopenAfterRewardPage(uiflow::Payload payload) {
    RewardManager::AddUIConfigToReopen(uiflow::UIIds::MissionCenterPage, std::move(payload));
}

pellwick::iap::IAPPurchaseDataPtr SendIAPImpression(const std::string& offerId,
                                                    const std::string& bundleId,
                                                    const std::string& location) {
    IAPWrapperManager* wrapper = IAPWrapperManager::Instance();
    if (!wrapper) return nullptr;
    const auto price = PurchasePrice::GetIapPriceByBundleId(bundleId);
    return wrapper->SendIAPImpression(offerId, price.get(), location);
}

void MakeIAPTransaction(pellwick::iap::IAPPurchaseDataPtr record) {
    IAPWrapperManager* wrapper = IAPWrapperManager::Instance();
    if (!wrapper) return;
    wrapper->MakeIAPTransaction(
        std::move(record),
        [](const IAPSuccessEvent& event) {
            if (VipPassManager* vip = VipPassManager::Instance())
                vip->OnVipPassBought(event.bundleId, event.offerId, event.funnelId, event.iapAttemptId);
        },
        nullptr);
}

[[maybe_unused]] const bool registered =
    (MissionScreens::Register({&ReopenAfterRewardPage, &SendIAPImpression, &MakeIAPTransaction}), true);

}  // namespace
}  // namespace game::missions
