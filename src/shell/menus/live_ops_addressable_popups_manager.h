#pragma once

#include <vector>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/misc_tables.h"

namespace game::shell {

class LiveOpsAddressablePopupLoader;

/// Shows the announcement popups of the live operations: rows of the balancing document name a
/// popup, the requirement that makes it due, the address of its content and a priority. At
/// start it keeps the rows whose content exists, by priority; on the home page the popup chain
/// asks it for the first due one. Every showing adds one to a count kept with the player's
/// items, which a row's requirement may read to show it only so many times. A plain manager;
/// main thread only.
class LiveOpsAddressablePopupsManager : public VIZORManager {
public:
    LiveOpsAddressablePopupsManager();

    int32_t Priority() const override { return 0; }
    /// Opens the first due popup whose content loads; true when one is on screen. A row whose
    /// content fails to load is closed again and the next one tried.
    engine::Task<bool> TryOpenLiveOpsPopup();
    /// The host popup's loader, or null while the host has no instance.
    LiveOpsAddressablePopupLoader* GetPopupLoader();

    /// The rows kept at start, by priority.
    const std::vector<gamedata::SerializedLiveOpsAddressablePopup>& OrderedPopups() const {
        return _orderedPopups;
    }

protected:
    void OnStart() override;

private:
    REFLECT(LiveOpsAddressablePopupsManager);

    engine::Task<void> BuildValidAddressableOrderedPopups();
    bool IsDue(const gamedata::SerializedLiveOpsAddressablePopup& row) const;

    std::vector<gamedata::SerializedLiveOpsAddressablePopup> _orderedPopups;
    engine::Ref<LiveOpsAddressablePopupLoader> _popupLoader;
};

}  // namespace game::shell
