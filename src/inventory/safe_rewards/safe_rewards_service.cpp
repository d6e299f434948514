#include "inventory/safe_rewards/safe_rewards_service.h"
#include "ui/flow/popups/popup_chain.h"

#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "inventory/inventory_store.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::services::ServiceInitializationResponse;

REGISTER_TYPE(SafeRewardsService, pellwick::services::Service) {
    type.FullName("Game.SafeRewardsService");
}

REGISTER_TYPE(SafeRewardsPopup, uiflow::AUIFlowBehaviour) {}

engine::Task<ServiceInitializationResponse> SafeRewardsService::AsyncInit() {
    _leftByEarlierRun = HasSafeRewards();
    co_return ServiceInitializationResponse::Success();
}

void SafeRewardsService::SetSafety(bool safe) {
    if (!safe) _leftByEarlierRun = false;
    engine::Preferences::SetInt(SAFE_REWARD_KEY, safe ? 1 : 0);
    engine::Preferences::Save();
}

bool SafeRewardsService::HasSafeRewards() const {
    return engine::Preferences::GetInt(SAFE_REWARD_KEY) > 0;
}

bool SafeRewardsService::TryOpenSafeRewardPopup() {
    // The popup speaks of a showing that the game's stop cut short, not of the one on screen,
    // and says the rewards are in the inventory: a paid purchase still to grant comes first.
    if (!_leftByEarlierRun || !HasSafeRewards()) return false;
    if (InventoryStore::PaidPurchaseAwaitsGrant()) return false;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::SafeRewardsPopup, {},
                                       uiflow::OpenType::DEFAULT);
    return true;
}

void SafeRewardsPopup::OnClose(const uiflow::Payload&) {
    auto* service =
        pellwick::services::ServicesManager::Instance().GetService<SafeRewardsService>(true);
    if (service) service->SetSafety(false);
}

namespace {

// Rewards kept safe through a failed grant greet the player before any other popup.
bool OfferSafeRewards() {
    auto* safe =
        pellwick::services::ServicesManager::Instance().GetService<SafeRewardsService>(true);
    return safe && safe->TryOpenSafeRewardPopup();
}

}  // namespace

QUORVANE_HOME_POPUP(First, 300, "safe rewards", &OfferSafeRewards);

}  // namespace game
