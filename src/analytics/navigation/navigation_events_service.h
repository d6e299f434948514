#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::analytics {

class AnalyticsService;
class AnalyticsObject;
namespace tracking {
class SessionTrackerService;
}

struct Navigation_analyticsVersion {
    static constexpr const char* Version = "1.0.4";
};

/// Reports where the player is among the game's screens: a menu opened (closing the one before
/// with the seconds spent in it), popups shown and closed, and the current menu's name on every
/// event the hub sends. Times are total in-focus play seconds from the session tracker. A
/// service of the process; it keeps its state across scene loads until reset. Main thread only.
class NavigationEventsService : public services::Service,
                                public services::IServiceWithDependencies {
public:
    static constexpr const char* ANALYTICS_EVENT_MENU_OPEN = "open menu";
    static constexpr const char* ANALYTICS_EVENT_MENU_CLOSE = "close menu";
    static constexpr const char* ANALYTICS_EVENT_SHOW_POPUP = "show popup";
    static constexpr const char* ANALYTICS_EVENT_CLOSE_POPUP = "close popup";
    static constexpr const char* ANALYTICS_PROPERTY_MENU = "menu";
    static constexpr const char* ANALYTICS_PROPERTY_ITEM_ID = "item_id";
    static constexpr const char* ANALYTICS_PROPERTY_TIME = "time";
    static constexpr const char* ANALYTICS_PROPERTY_POPUP = "popup";
    static constexpr const char* ANALYTICS_PROPERTY_LOCATION = "location";

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// Closes the current menu, if any (also when it is this one), then opens `menu`.
    void OpenMenu(const std::string& menu,
                  const AnalyticsParameters* additionalParameters = nullptr);
    /// Reports the seconds since the current menu opened; the current menu stays until the
    /// next `OpenMenu`.
    void CloseMenu(const std::string& menu);
    void ShowPopup(const std::string& popup, const std::string& location);
    /// "time" is the seconds since that popup's last show, or -1 when none was recorded.
    void ClosePopup(const std::string& popup, const std::string& location);

    const std::optional<std::string>& CurrentMenu() const { return _lastOpenedMenuName; }

private:
    REFLECT(NavigationEventsService);
    float PlayTime() const;
    void SetEventContext(AnalyticsObject& record) const;

    float _lastOpenedMenuTime = -1;
    std::optional<std::string> _lastOpenedMenuName;
    std::map<std::string, int32_t, std::less<>> _popupOpenTime;
    engine::Ref<AnalyticsService> _analytics;
    engine::Ref<tracking::SessionTrackerService> _sessionTracker;
};

}  // namespace pellwick::analytics
