/*
 * Carries the missions' requests to the screens and the store through one static set of function
 * pointers, filled once by registration. A null pointer turns its call into a no-op, or into a
 * null or false result. Opening and closing screens goes straight to the UI flow manager, for
 * configured ids only.
 */
#include "missions/mission_screens.h"

#include <stdexcept>

#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {

MissionScreens::Calls& Installed() {
    static MissionScreens::Calls calls;
    return calls;
}

bool& IsRegistered() {
    static bool registered = false;
    return registered;
}

}  // namespace

void MissionScreens::Register(const Calls& calls) {
    // The flag marks the registration, not the pointers, so a second call throws even if the first
    // passed only nulls.
    if (IsRegistered()) throw std::logic_error("the missions' screen calls are registered twice");
    IsRegistered() = true;
    Installed() = calls;
}

void MissionScreens::ReopenAfterRewardPage(uiflow::Payload payload) {
    if (Installed().reopenAfterRewardPage) Installed().reopenAfterRewardPage(std::move(payload));
}

namespace {

bool HasConfig(uiflow::UIIds id) {
    uiflow::UIConfig* config = nullptr;
    // ConfigsSet comes first so that no lookup runs before the configurations are there; a null
    // entry counts as missing.
    return uiflow::UIFlowManager::ConfigsSet() && uiflow::UIFlowManager::TryGetConfig(id, config) &&
           config;
}

}  // namespace

void MissionScreens::OpenRewardPage() { Open(uiflow::UIIds::RewardPage); }

void MissionScreens::Open(uiflow::UIIds id) {
    if (HasConfig(id)) uiflow::UIFlowManager::OpenElement(id);
}

void MissionScreens::Close(uiflow::UIIds id, bool removeAllOnLayer) {
    if (HasConfig(id)) uiflow::UIFlowManager::CloseElement(id, {}, removeAllOnLayer);
}

std::shared_ptr<pellwick::iap::IAPPurchaseData> MissionScreens::SendIAPImpression(
    const std::string& offerId, const std::string& bundleId, const std::string& location) {
    if (!Installed().sendIAPImpression) return nullptr;
    return Installed().sendIAPImpression(offerId, bundleId, location);
}

bool MissionScreens::MakeIAPTransaction(std::shared_ptr<pellwick::iap::IAPPurchaseData> record) {
    if (!Installed().makeIAPTransaction) return false;
    // The true that follows means the record was handed over, not that the purchase succeeded.
    Installed().makeIAPTransaction(std::move(record));
    return true;
}

}  // namespace game::missions
