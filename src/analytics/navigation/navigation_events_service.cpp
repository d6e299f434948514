/*
 * Turns menu and popup calls into analytics events and measures how long each was open by
 * subtracting total play times. Initialisation fetches the two services and registers a callback
 * that adds the current menu to records. Open times are tracked even without an analytics service;
 * only the sending is skipped.
 */
#include "analytics/navigation/navigation_events_service.h"

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics {

namespace {

constexpr const char* kContextKey = "NavigationEventsService";

/// Fills a pooled parameter set, sends it and gives it back.
template <class Fill>
void SendPooled(AnalyticsService& analytics, const char* event, float value, Fill fill) {
    // SendEvent gets a raw pointer and the set goes back to the pool right after, so that pointer
    // must not be kept beyond the call.
    auto parameters = AnalyticsService::ParamDictPool().GetOne();
    fill(*parameters);
    analytics.SendEvent(event, value, parameters.get());
    AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

}  // namespace

// AsyncInit fetches these same two services, so a further one it comes to need belongs here as
// well.
std::vector<services::ServiceClass> NavigationEventsService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(),
            &engine::TypeOf<tracking::SessionTrackerService>()};
}

engine::Task<services::ServiceInitializationResponse> NavigationEventsService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<AnalyticsService>();
    _sessionTracker = locator.GetService<tracking::SessionTrackerService>();
    if (_analytics) {
        // The callback captures this, so the service has to outlive its registration.
        _analytics->AddEventContextSetter(
            kContextKey, [this](AnalyticsObject& record) { SetEventContext(record); });
    }
    co_return services::ServiceInitializationResponse::Success();
}

// The services and the registered callback stay; with no menu name the callback adds nothing.
void NavigationEventsService::ResetService() {
    _lastOpenedMenuName.reset();
    _lastOpenedMenuTime = -1;
    _popupOpenTime.clear();
}

float NavigationEventsService::PlayTime() const {
    return _sessionTracker ? static_cast<float>(_sessionTracker->GetTotalPlayTime()) : 0.f;
}

void NavigationEventsService::OpenMenu(const std::string& menu,
                                       const AnalyticsParameters* additionalParameters) {
    // Closing comes before the name and time are replaced, since CloseMenu measures from the old
    // time: a menu opened at 100 and followed by another at 130 reports 30. An empty name counts
    // as no menu and is not closed.
    if (_lastOpenedMenuName && !_lastOpenedMenuName->empty()) CloseMenu(*_lastOpenedMenuName);
    _lastOpenedMenuName = menu;
    _lastOpenedMenuTime = PlayTime();
    if (_analytics) _analytics->SendEvent(ANALYTICS_EVENT_MENU_OPEN, 1, additionalParameters);
}

void NavigationEventsService::CloseMenu(const std::string& menu) {
    const float spent = PlayTime() - _lastOpenedMenuTime;
    if (!_analytics) return;
    SendPooled(*_analytics, ANALYTICS_EVENT_MENU_CLOSE, spent, [&](AnalyticsParameters& set) {
        set[ANALYTICS_PROPERTY_TIME] = spent;
        set[ANALYTICS_PROPERTY_ITEM_ID] = menu;
    });
}

void NavigationEventsService::ShowPopup(const std::string& popup, const std::string& location) {
    // The fraction is dropped: a popup shown at 12.7 is kept as 12, so closing it at 15.2 reports
    // 3.2. Showing it again overwrites the time.
    _popupOpenTime[popup] = static_cast<int32_t>(PlayTime());
    if (!_analytics) return;
    SendPooled(*_analytics, ANALYTICS_EVENT_SHOW_POPUP, 1, [&](AnalyticsParameters& set) {
        set[ANALYTICS_PROPERTY_POPUP] = popup;
        set[ANALYTICS_PROPERTY_LOCATION] = location;
    });
}

void NavigationEventsService::ClosePopup(const std::string& popup, const std::string& location) {
    float shownFor = -1;
    if (auto found = _popupOpenTime.find(popup); found != _popupOpenTime.end()) {
        shownFor = PlayTime() - static_cast<float>(found->second);
        // Erased even when nothing can be sent, so a second close without a new show reports -1.
        _popupOpenTime.erase(found);
    }
    if (!_analytics) return;
    SendPooled(*_analytics, ANALYTICS_EVENT_CLOSE_POPUP, 1, [&](AnalyticsParameters& set) {
        set[ANALYTICS_PROPERTY_POPUP] = popup;
        set[ANALYTICS_PROPERTY_LOCATION] = location;
        set[ANALYTICS_PROPERTY_TIME] = shownFor;
    });
}

void NavigationEventsService::SetEventContext(AnalyticsObject& record) const {
    // Without a current menu the record is left as it is, with no empty menu entry.
    if (!_lastOpenedMenuName || _lastOpenedMenuName->empty()) return;
    ParametersListExtensions::AddParameter(record.Parameters, ANALYTICS_PROPERTY_MENU,
                                           *_lastOpenedMenuName, MODE::KEEP_NEW);
}

REGISTER_TYPE(NavigationEventsService, services::Service) {
    type.FullName("Pellwick.Analytics.NavigationEventsService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics
