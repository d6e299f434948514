#include "inventory/sync/inventory_patch_manager.h"

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "inventory/safe_rewards/safe_rewards_service.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

void InventoryPatchManager::OnStart() {
    ReadPendingPatches();
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::AddListener(
            UIFlowManager::State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &InventoryPatchManager::OnMainPageOpen));
        _listening = true;
    }
    SetIsStarted(true);
}

void InventoryPatchManager::OnDestroyed() {
    if (_listening && UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &InventoryPatchManager::OnMainPageOpen));
    }
    _listening = false;
    VIZORManager::OnDestroyed();
}

void InventoryPatchManager::OnMainPageOpen(const uiflow::Payload&) {
    auto* safe =
        pellwick::services::ServicesManager::Instance().GetService<SafeRewardsService>(true);
    if (safe && safe->TryOpenSafeRewardPopup()) return;
    TryDisplayInventoryPatcherPopup();
}

void InventoryPatchManager::ReadPendingPatches() {
    auto* cache = GameServices::DataCache();
    _serverPatches =
        cache ? cache->GetNonAcknowledgedPatches() : std::vector<pellwick::data::ServerPatch>();
}

bool InventoryPatchManager::TryDisplayInventoryPatcherPopup() {
    if (!HasPendingPatches() || !UIFlowManager::ConfigsSet()) return false;
    if (UIFlowManager::IsOpened(UIIds::InventoryPatchPopUp)) return false;
    UIFlowManager::OpenElement(UIIds::InventoryPatchPopUp, {}, uiflow::OpenType::STACK);
    return true;
}

void InventoryPatchManager::ValidatePendingPatches() {
    if (auto* cache = GameServices::DataCache()) {
        for (const auto& patch : _serverPatches) cache->AcknowledgePatch(patch);
    }
    ReadPendingPatches();
}

void InventoryPatchPopup::OnClose(const uiflow::Payload&) {
    GameManager* game = GameManager::Instance();
    if (auto* patches = game ? game->GetManager<InventoryPatchManager>() : nullptr)
        patches->ValidatePendingPatches();
}

REGISTER_TYPE(InventoryPatchManager, VIZORManager) { type.FullName("Game.InventoryPatchManager"); }

REGISTER_TYPE(InventoryPatchPopup, uiflow::AUIFlowBehaviour) {}

}  // namespace game
