/*
 * Keeps a sorted list of popup rows and offers the first due one to the home page's popup chain.
 * At start the rows are copied from the live-ops data, ordered, and stripped of those whose
 * address is not found; only then does the manager count as started. An offer walks the rows,
 * opens the shared host with the row's address, waits until the host is shown or dropped, then
 * awaits its content. Success is counted in the player's inventory and reported as true, while a
 * failed load closes the host and moves on to the next row.
 */
#include "shell/menus/live_ops_addressable_popups_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "ui/flow/popups/popup_chain.h"

#include "core/managers/plain_managers.h"

#include "content/assets/addressables_helper.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "shell/menus/live_ops_addressable_popup.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::shell {

using gamedata::SerializedLiveOpsAddressablePopup;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

/// Whether the host is shown, or no longer waits in its layer's queue.
bool IsOpenOrGone(uiflow::UIConfig& host) {
    // The answer is false only while the host is listed on its layer and not yet opened. Being
    // dropped from the list also gives true, so a wait on this ends either way, and the caller
    // must then test whether the host is really open.
    if (host.Opened()) return true;
    std::vector<uiflow::ConfigOpenDescriptor>* entries = nullptr;
    if (!UIFlowManager::TryGetConfigsOnLayer(host, entries) || !entries) return true;
    for (const auto& entry : *entries)
        if (entry.config.Get() == &host) return false;
    return true;
}

}  // namespace

LiveOpsAddressablePopupsManager::LiveOpsAddressablePopupsManager()
    : VIZORManager("LiveOpsAddressablePopupsManager") {
    // The list is built from GameDataLoader's live-ops data, hence the dependency.
    AddManagerDependency<gamedata::GameDataLoader>();
}

void LiveOpsAddressablePopupsManager::OnStart() {
    // The build suspends on each address check, so OnStart may return before the list is ready.
    // Nobody awaits the task, so its exceptions go to the background handler.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        BuildValidAddressableOrderedPopups());
}

engine::Task<void> LiveOpsAddressablePopupsManager::BuildValidAddressableOrderedPopups() {
    const auto liveOps = gamedata::GameDataLoader::GetLiveOps();
    _orderedPopups = liveOps ? liveOps->LiveOpsAddressablePopupsConfig().LiveOpsAddressablePopups
                             : std::vector<SerializedLiveOpsAddressablePopup>();
    // Lower numbers come first, and the stable sort keeps equal ones in document order: priorities
    // 20, 10, 20 become 10, then the first 20, then the second.
    engine::StableSort(_orderedPopups,
                       [](const auto& a, const auto& b) { return a.PRIORITY < b.PRIORITY; });
    // The index moves on only past a kept row, because erasing shifts the next row into the same
    // place. With A, B, C and B not found, C moves to index 1 and is checked next.
    for (size_t i = 0; i < _orderedPopups.size();) {
        const bool found =
            co_await AddressablesHelper::IsAddressable(_orderedPopups[i].ADDRESSABLE_ID);
        if (found)
            ++i;
        else
            _orderedPopups.erase(_orderedPopups.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Set after the last check, so a started manager has a fully filtered list, even if it is
    // empty.
    SetIsStarted(true);
}

bool LiveOpsAddressablePopupsManager::IsDue(const SerializedLiveOpsAddressablePopup& row) const {
    // A row without a requirement is never due, and neither is one whose requirement id the
    // factory does not know.
    if (row.REQUIREMENT_ID.empty()) return false;
    const auto factory = gamedata::RequirementsFactory::Current();
    const gamedata::RequirementList* requirements = nullptr;
    if (!factory || !factory->TryGetRequirements(row.REQUIREMENT_ID, requirements) || !requirements)
        return false;
    return factory->IsValid(*requirements);
}

LiveOpsAddressablePopupLoader* LiveOpsAddressablePopupsManager::GetPopupLoader() {
    // The loader found earlier is reused while its reference holds. A failed search stores null,
    // so the next call searches again.
    if (LiveOpsAddressablePopupLoader* kept = _popupLoader.Get()) return kept;
    uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::PopupLiveOpsAddressableLoader, config)) return nullptr;
    uiflow::UIFlowElement* element = config->InstantiatedElement();
    auto* loader = element ? element->GetComponent<LiveOpsAddressablePopupLoader>() : nullptr;
    _popupLoader = engine::Ref<LiveOpsAddressablePopupLoader>(loader);
    return loader;
}

engine::Task<bool> LiveOpsAddressablePopupsManager::TryOpenLiveOpsPopup() {
    // One live-operations popup at a time: a walk still showing one opens no second.
    if (UIFlowManager::IsOpened(UIIds::PopupLiveOpsAddressableLoader)) co_return false;
    // A copy: a popup's opening may run listeners that reload the game data.
    const std::vector<SerializedLiveOpsAddressablePopup> rows = _orderedPopups;
    for (const auto& row : rows) {
        if (!IsDue(row)) continue;
        uiflow::UIConfig* host = nullptr;
        if (!UIFlowManager::TryGetConfig(UIIds::PopupLiveOpsAddressableLoader, host))
            co_return false;
        co_await UIFlowManager::AsyncOpenElement(*host, Payload::Of(row.ADDRESSABLE_ID),
                                                 uiflow::OpenType::DEFAULT, {});
        // Queued behind a popup already shown, the host opens when that one closes; leaving the
        // home page empties the queue.
        co_await pellwick::extensions::TasksExtensions::WaitUntil(
            [hostRef = engine::Ref<uiflow::UIConfig>(host)] {
                // The lambda holds a reference of its own, so a host that goes away during the
                // wait ends it.
                return !hostRef || IsOpenOrGone(*hostRef);
            });
        // The wait also ends when the host was dropped from the queue. The whole walk stops then,
        // without trying further rows.
        if (!UIFlowManager::IsOpened(UIIds::PopupLiveOpsAddressableLoader)) co_return false;
        LiveOpsAddressablePopupLoader* loader = GetPopupLoader();
        if (!loader) co_return false;
        const engine::Task<bool> handle = loader->LoadHandle();
        const bool loaded = handle.IsValid() && co_await handle;
        // The loader may have gone during the await, so the kept reference is tested again instead
        // of using the local pointer.
        if (loaded && _popupLoader && _popupLoader->Instance()) {
            // The count goes up only once the content exists, so a failed load does not use up a
            // showing. Without the inventory service the popup still counts as shown for the
            // caller.
            if (auto* inventory =
                    pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::data::inventory::PlayerInventoryService>(true))
                inventory->AddQuantity(
                    LiveOpsPopupOpenCountResource::GetResourceIdFromPopupId(row.ID), 1, true);
            co_return true;
        }
        // Every row uses the same host, so it must be closed before the next row can open it with
        // another address.
        UIFlowManager::CloseElement(UIIds::PopupLiveOpsAddressableLoader);
    }
    co_return false;
}

REGISTER_TYPE(LiveOpsAddressablePopupsManager, VIZORManager) {}

QUORVANE_PLAIN_MANAGER(LiveOpsAddressablePopupsManager);

namespace {

engine::Task<bool> OfferLiveOpsPopup() {
    auto* liveOps = RunningManager<LiveOpsAddressablePopupsManager>();
    if (!liveOps) co_return false;
    co_return co_await liveOps->TryOpenLiveOpsPopup();
}

}  // namespace

// Registered as an awaited offer because the result is known only after the content has loaded.
QUORVANE_AWAITED_HOME_POPUP(200, "live-operations popup", &OfferLiveOpsPopup);

}  // namespace game::shell
