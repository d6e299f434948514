/*
 * Loads the events page's prefab and then the banner prefabs it lists, keeping their handles so
 * that a later opening finds them loaded. Enabling starts the routine and disabling stops it;
 * `_waited`, `_held` and `_done` carry the progress, so a new enabling goes on from there instead
 * of starting over.
 */
#include "events_screens/events_page_ahead.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "events_screens/events_menu.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

std::vector<std::string> EventsPageAhead::HeldAddresses() const {
    std::vector<std::string> addresses;
    for (const engine::PrefabHandle& held : _held)
        if (held) addresses.push_back(held->Address());
    return addresses;
}

void EventsPageAhead::OnEnable() {
    if (!_done) _building = BuildAhead(this);
}

void EventsPageAhead::OnDisable() { _building.Stop(); }

engine::Routine EventsPageAhead::BuildAhead(EventsPageAhead* host) {
    // The bar's own first frames, and those of the page under it, go first.
    if (!host->_waited) {
        // Stopped during this wait, the routine waits the full delay again at the next enabling;
        // stopped later, it skips it.
        co_await engine::WaitRealtime(std::chrono::duration<double>(host->delaySeconds));
        host->_waited = true;
    }
    uiflow::UIConfig* config = nullptr;
    if (!uiflow::UIFlowManager::ConfigsSet() ||
        !uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::EventsPage, config) ||
        config->UIFlowElement().empty()) {
        // Without a page address the work counts as done, and later enablings don't try again.
        host->_done = true;
        co_return;
    }
    // The page goes in first, so the front handle is the page's even after a restart.
    if (host->HeldAddresses().empty()) co_await Hold(host, config->UIFlowElement());
    const AEventsMenu* page = nullptr;
    if (!host->_held.empty() && host->_held.front())
        page = host->_held.front()->Template().GetComponent<AEventsMenu>();
    if (page) {
        for (const std::string& address : page->TemplateAddresses()) {
            // Read afresh for each address, since `Hold` adds to the list; an address listed twice
            // is loaded once if the first load succeeded.
            const std::vector<std::string> held = host->HeldAddresses();
            if (std::ranges::find(held, address) == held.end()) co_await Hold(host, address);
        }
    }
    host->_done = true;
}

engine::Task<void> EventsPageAhead::Hold(EventsPageAhead* host, std::string address) {
    try {
        host->_held.push_back(co_await engine::Addressables::LoadPrefabAsync(address));
    } catch (const std::exception&) {
        // The page builds it again when it needs it, and reports the fault then.
    }
}

REGISTER_TYPE(EventsPageAhead, engine::Behaviour) {
    type.Field("delaySeconds", &EventsPageAhead::delaySeconds, engine::Optional);
}

}  // namespace game::events
