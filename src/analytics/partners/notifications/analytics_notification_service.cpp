/*
 * Turns clicks on notifications, and local notifications handed over by a caller, into analytics
 * events. AsyncInit fetches the analytics service, hooks the focus callback and then reports the
 * launch itself; later focus gains run through the same ReportTapped. Both reporting paths fill a
 * NotificationPayload, copy it into a dictionary borrowed from the pool of AnalyticsService, and
 * do nothing while _analytics is unset.
 */
#include "analytics/partners/notifications/analytics_notification_service.h"

#include "analytics/analytics_service.h"
#include "analytics/partners/notifications/desktop_notifications_controller.h"
#include "analytics/partners/notifications/notif.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::notifications {

std::vector<services::ServiceClass> AnalyticsNotificationService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(), &engine::TypeOf<MainThreadExecutor>()};
}

engine::Task<services::ServiceInitializationResponse> AnalyticsNotificationService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<analytics::AnalyticsService>();
    // The flag keeps a repeated AsyncInit from adding a second callback, which would report one
    // focus gain twice.
    if (auto* executor = locator.GetService<MainThreadExecutor>(); executor && !_listening) {
        // Every later focus gain is a warm start, perhaps through a notification.
        _listening = true;
        executor->ExecuteOnEachApplicationFocus([this](bool focused) {
            if (focused) ReportTapped(false);
        });
    }
    // Has to follow the lookup of _analytics, since ReportTapped returns at once without it.
    ReportTapped(true);
    co_return services::ServiceInitializationResponse::Success();
}

std::unique_ptr<INativeNotificationManager> AnalyticsNotificationService::MakeNativeManager()
    const {
    return std::make_unique<DesktopNotificationBridge>();
}

void AnalyticsNotificationService::ReportTapped(bool coldStart) {
    if (!_analytics) return;
    std::optional<NotificationPayload> payload;
    try {
        payload = MakeNativeManager()->GetNotificationPayload(coldStart);
    } catch (const std::exception& error) {
        // A failed read costs one event and nothing more: uncaught, the exception would leave
        // AsyncInit or the focus callback.
        engine::Log::Error(
            std::string("the launch extras of a notification do not read: ") + error.what(),
            "AnalyticsNotificationService");
        return;
    }
    if (!payload) return;
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    payload->FillDictionary(*parameters);
    _analytics->SendEvent("notification_tapped", 1, parameters.get());
    // SendEvent gets a raw pointer to the dictionary, so ownership goes back to the pool after the
    // send, not before.
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

void AnalyticsNotificationService::SendLocalNotificationSentEvent(const Notif& notif) {
    if (!_analytics) return;
    NotificationPayload payload;
    // The date reported is the one at which the notification is due, not the moment of this call.
    payload.SentDate = notif.TriggerDate().ToString("G");
    payload.LocalNotification = true;
    payload.AnalyticLabel = notif.callbackData;
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    payload.FillDictionary(*parameters);
    _analytics->SendEvent("notification_sent", 1, parameters.get());
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

REGISTER_TYPE(AnalyticsNotificationService, services::Service) {
    type.FullName("Pellwick.LocalNotifications.AnalyticsNotificationService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::notifications
