#pragma once

#include <vector>

#include "core/managers/manager.h"
#include "data/cloud/player_data_records.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace game {

/// Knows the server patches of the player's data that the player has not been told of yet, and
/// acknowledges them once the patch popup has been closed. A plain manager of the game.
class InventoryPatchManager : public VIZORManager {
public:
    InventoryPatchManager() : VIZORManager("InventoryPatchManager") {}

    int32_t Priority() const override { return 0; }
    bool HasPendingPatches() const { return !_serverPatches.empty(); }
    /// Opens the patch popup over the current screens when patches are pending.
    bool TryDisplayInventoryPatcherPopup();
    /// Acknowledges every pending patch, in order, then reads what is still unacknowledged.
    void ValidatePendingPatches();
    const std::vector<pellwick::data::ServerPatch>& PendingPatches() const {
        return _serverPatches;
    }

protected:
    void OnStart() override;

private:
    REFLECT(InventoryPatchManager);

    void ReadPendingPatches();

    std::vector<pellwick::data::ServerPatch> _serverPatches;
};

/// The popup that tells the player the back end mended their inventory; closing it
/// acknowledges the pending patches.
class InventoryPatchPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::InventoryPatchPopUp; }
    void OnOpen(const uiflow::Payload&) override {}
    void OnClose(const uiflow::Payload&) override;

private:
    REFLECT(InventoryPatchPopup);
};

}  // namespace game
