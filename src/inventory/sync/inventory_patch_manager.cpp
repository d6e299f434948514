#include "inventory/sync/inventory_patch_manager.h"

#include "core/data/game_services.h"
#include "engine/reflect/type_registry.h"

namespace game {

void InventoryPatchManager::OnStart() {
    ReadPendingPatches();
    SetIsStarted(true);
}

void InventoryPatchManager::ReadPendingPatches() {
    auto* cache = GameServices::DataCache();
    _serverPatches =
        cache ? cache->GetNonAcknowledgedPatches() : std::vector<pellwick::data::ServerPatch>();
}

bool InventoryPatchManager::TryDisplayInventoryPatcherPopup() {
    if (!HasPendingPatches()) return false;
    // TODO(ui/flow): open InventoryPatchPopUp stacked on the current screens; its close runs
    // ValidatePendingPatches. Until screens open by id nothing is shown and nothing is
    // acknowledged.
    return false;
}

void InventoryPatchManager::ValidatePendingPatches() {
    if (auto* cache = GameServices::DataCache()) {
        for (const auto& patch : _serverPatches) cache->AcknowledgePatch(patch);
    }
    ReadPendingPatches();
}

REGISTER_TYPE(InventoryPatchManager, VIZORManager) { type.FullName("Game.InventoryPatchManager"); }

}  // namespace game
