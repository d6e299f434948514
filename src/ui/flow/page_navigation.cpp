#include "ui/flow/page_navigation.h"

#include <vector>

#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {

namespace {

/// The entry that closing `leaving` would open again: the latest stacked entry of its layer other
/// than its own that is not open, or none when an open stacked entry comes first.
ConfigOpenDescriptor* PageBroughtBackByClosing(UIConfig& leaving) {
    std::vector<ConfigOpenDescriptor>* list = nullptr;
    if (!UIFlowManager::TryGetConfigsOnLayer(leaving, list) || !list) return nullptr;
    for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
        ConfigOpenDescriptor& entry = (*list)[size_t(i)];
        UIConfig* candidate = entry.config.Get();
        if (!candidate || i == leaving.Index()) continue;
        if (UIFlowManager::GetOpenType(*candidate, false) != OpenType::STACK) continue;
        return candidate->Opened() ? nullptr : &entry;
    }
    return nullptr;
}

}  // namespace

void LeavePageFor(UIConfig& leaving, UIIds destination, Payload payload) {
    const bool stacked =
        leaving.Opened() && UIFlowManager::GetOpenType(leaving, false) == OpenType::STACK;
    if (!stacked) {
        UIFlowManager::CloseElement(leaving);
        UIFlowManager::OpenElement(destination, std::move(payload));
        return;
    }
    ConfigOpenDescriptor* below = PageBroughtBackByClosing(leaving);
    if (below && below->config && below->config->Id() == destination) {
        // The page comes back in its own entry by the close, with the payload it is handed now:
        // opened again, it would be listed a second time over the page that left.
        if (payload) below->payload = std::move(payload);
        UIFlowManager::CloseElement(leaving);
        return;
    }
    UIFlowManager::OpenElement(destination, std::move(payload));
}

void LeavePageFor(UIIds leaving, UIIds destination, Payload payload) {
    UIConfig* config = nullptr;
    if (UIFlowManager::TryGetConfig(leaving, config) && config) {
        LeavePageFor(*config, destination, std::move(payload));
        return;
    }
    UIFlowManager::OpenElement(destination, std::move(payload));
}

}  // namespace game::uiflow
