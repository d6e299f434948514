/*
 * Keeps a copy of the unacknowledged server patches and ties their acknowledgement to a popup.
 * `OnStart` fills the list, the home page's popup chain offers the popup while the list is not
 * empty, and closing the popup acknowledges the listed patches and reads the list afresh.
 */
#include "inventory/sync/inventory_patch_manager.h"
#include "ui/flow/popups/popup_chain.h"

#include "core/managers/plain_managers.h"

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

void InventoryPatchManager::OnStart() {
    ReadPendingPatches();
    SetIsStarted(true);
}

void InventoryPatchManager::ReadPendingPatches() {
    auto* cache = GameServices::DataCache();
    // Without a data cache the list becomes empty, so no popup is offered.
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
        // The loop runs over this manager's own copy, so acknowledging a patch cannot disturb the
        // iteration. Only patches already in the list are acknowledged.
        for (const auto& patch : _serverPatches) cache->AcknowledgePatch(patch);
    }
    ReadPendingPatches();
}

void InventoryPatchPopup::OnClose(const uiflow::Payload&) {
    if (auto* patches = RunningManager<InventoryPatchManager>()) patches->ValidatePendingPatches();
}

REGISTER_TYPE(InventoryPatchManager, VIZORManager) { type.FullName("Game.InventoryPatchManager"); }

REGISTER_TYPE(InventoryPatchPopup, uiflow::AUIFlowBehaviour) {}

QUORVANE_PLAIN_MANAGER(InventoryPatchManager);

namespace {

bool OfferInventoryPatch() {
    auto* patches = RunningManager<InventoryPatchManager>();
    return patches && patches->TryDisplayInventoryPatcherPopup();
}

}  // namespace

QUORVANE_HOME_POPUP(Middle, 600, "inventory patch", &OfferInventoryPatch);

}  // namespace game
