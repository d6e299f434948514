/*
 * Turns the flow manager's open and close events into analytics calls for pages and popups, and
 * drops screens of other layers. Starting subscribes the two handlers and destruction removes
 * them. An opening goes straight to the catalogue when one is running; otherwise its names and
 * parameters are copied into a closure that a polling coroutine runs once a catalogue appears.
 * Popup closings go through that coroutine too. The names are read before the wait, so a late
 * report still describes the moment of the event.
 */
#include "ui/flow/ui_flow_analytics.h"

#include <chrono>
#include <string>

#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"

namespace game::uiflow {
namespace {

using pellwick::analytics::AnalyticsParameters;
using pellwick::analytics::ParamValue;

constexpr auto kCatalogueLookEvery = std::chrono::milliseconds(200);

CustomAnalyticsManager* Catalogue() { return RunningManager<CustomAnalyticsManager>(); }

// Null analytics stay `nullopt`, while a given map yields a map even if it ends up empty. A value
// that `FromAny` cannot convert is left out together with its key, and the others still go.
std::optional<AnalyticsParameters> ToParams(const AnalyticsParams& analytics) {
    if (!analytics) return std::nullopt;
    AnalyticsParameters parameters;
    for (const auto& [key, value] : *analytics) {
        if (auto param = pellwick::analytics::FromAny(value)) parameters[key] = std::move(*param);
    }
    return parameters;
}

UILayerIds LayerOf(const UIConfig& config) {
    return config.Layer() ? config.Layer()->Id() : UILayerIds::None;
}

// The static empty string lets the function return a reference even when no page is shown. Callers
// that wait must copy the name, as the closures below do.
const std::string& PageShown() {
    static const std::string none;
    UIConfig* page = nullptr;
    if (UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PageLayer, page) && page)
        return page->Name();
    return none;
}

}  // namespace

void UIFlowAnalytics::OnStart() {
    // Clearing first means a start repeated without a destroy leaves one subscription of each
    // handler, so an opening is not reported twice.
    UIFlowManager::openEvent().RemoveAllOf(this);
    UIFlowManager::closeEvent().RemoveAllOf(this);
    UIFlowManager::openEvent().Add(this, &UIFlowAnalytics::OnOpen);
    UIFlowManager::closeEvent().Add(this, &UIFlowAnalytics::OnClose);
    SetIsStarted(true);
}

void UIFlowAnalytics::DoDestroy() {
    UIFlowManager::openEvent().Remove(this, &UIFlowAnalytics::OnOpen);
    UIFlowManager::closeEvent().Remove(this, &UIFlowAnalytics::OnClose);
    AScriptableManager::DoDestroy();
}

void UIFlowAnalytics::OnOpen(UIConfig& config, const Payload&, const AnalyticsParams& analytics,
                             UIConfig::CloseStrategy) {
    SendOpenAnalytics(config, analytics);
}

void UIFlowAnalytics::SendOpenAnalytics(UIConfig& config, const AnalyticsParams& analytics) {
    const UILayerIds layer = LayerOf(config);
    if (layer != UILayerIds::PopupsLayer && layer != UILayerIds::PageLayer) return;
    const int type = static_cast<int>(config.AnalyticsTypeEnum());
    std::optional<AnalyticsParameters> parameters = ToParams(analytics);
    // The catalogue runs once the main scene has started: the event goes now, as the wait would
    // send it, without copies of the names for a wait that does not come.
    if (CustomAnalyticsManager* catalogue = Catalogue()) {
        if (layer == UILayerIds::PopupsLayer)
            catalogue->OpenPopUpAnalytics(config.Name(), PageShown(), type,
                                          parameters ? &*parameters : nullptr);
        else
            catalogue->OpenPageAnalytics(config.Name(), std::move(parameters));
        return;
    }
    // The closure can run long after this call has returned, so it captures copies and holds no
    // reference to `config` or `analytics`.
    const std::string name = config.Name();
    if (layer == UILayerIds::PopupsLayer) {
        // Read now, as another page may be showing by the time the catalogue appears.
        const std::string view = PageShown();
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            WaitForCustomAnalyticsManager([name, view, type,
                                           parameters](CustomAnalyticsManager& catalogue) {
                catalogue.OpenPopUpAnalytics(name, view, type, parameters ? &*parameters : nullptr);
            }));
        return;
    }
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        WaitForCustomAnalyticsManager([name, parameters](CustomAnalyticsManager& catalogue) {
            catalogue.OpenPageAnalytics(name, parameters);
        }));
}

void UIFlowAnalytics::OnClose(UIConfig& config, const Payload&, const AnalyticsParams&,
                              UIConfig::CloseStrategy) {
    // The closing of a page is not reported.
    if (LayerOf(config) != UILayerIds::PopupsLayer) return;
    const std::string name = config.Name();
    const std::string view = PageShown();
    const int type = static_cast<int>(config.AnalyticsTypeEnum());
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        WaitForCustomAnalyticsManager([name, view, type](CustomAnalyticsManager& catalogue) {
            catalogue.ClosePopupAnalytics(name, view, type);
        }));
}

// `action` is taken by value so that the coroutine owns it across the waits. The first look comes
// before any delay: a catalogue that appears after 450 ms is missed at 0, 200 and 400 ms and used
// at about 600 ms.
engine::Task<void> UIFlowAnalytics::WaitForCustomAnalyticsManager(
    std::function<void(CustomAnalyticsManager&)> action) {
    CustomAnalyticsManager* catalogue = Catalogue();
    while (!catalogue) {
        co_await engine::Delay(kCatalogueLookEvery);
        catalogue = Catalogue();
    }
    action(*catalogue);
}

REGISTER_TYPE(UIFlowAnalytics, AScriptableManager) {}

}  // namespace game::uiflow
