#pragma once

#include <functional>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
class CustomAnalyticsManager;
}

namespace game::uiflow {

/// Reports screen navigation: each opening of a page, and each opening and closing of a popup
/// with the page shown beneath it. Reports made before the analytics catalogue exists wait for
/// it. A manager held as a data asset. Main thread only.
class UIFlowAnalytics : public AScriptableManager {
public:
    /// The vocabulary screens use for how they were opened.
    static constexpr const char* OPEN_MODE = "open_mode";
    static constexpr const char* PLAYER_INPUT = "player_input";
    static constexpr const char* AUTOMATIC = "automatic";

    /// Runs `action` once the game manager holds its analytics catalogue, looking every 200 ms.
    engine::Task<void> WaitForCustomAnalyticsManager(
        std::function<void(CustomAnalyticsManager&)> action);

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(UIFlowAnalytics);

    void OnOpen(UIConfig& config, const Payload& payload, const AnalyticsParams& analytics,
                UIConfig::CloseStrategy strategy);
    void OnClose(UIConfig& config, const Payload& payload, const AnalyticsParams& analytics,
                 UIConfig::CloseStrategy strategy);
    void SendOpenAnalytics(UIConfig& config, const AnalyticsParams& analytics);
};

}  // namespace game::uiflow
