#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/partners/notifications/notif.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"

namespace pellwick::analytics {
class AnalyticsService;
}
namespace pellwick::data {
class DataCacheLocal;
}
namespace pellwick::data::date {
class OnlineDateService;
}

namespace pellwick::notifications {

class AnalyticsNotificationService;
class LocalNotificationsRemoteController;

/// A scheduler fills the list of notifications to leave behind when the player goes away.
using NotificationScheduler = engine::Callback<void(std::vector<Notif>&)>;

/// What the local notifications service asks of a device: permission, scheduling, the
/// notification that opened the game, and cancelling. The base class holds the rules every
/// device shares; a device supplies the four platform operations. Owned by the service; main
/// thread.
class ANotificationsController : public engine::Object {
public:
    static constexpr const char* SETTINGS_STATUS_CHANGED_KEY =
        "NotificationSettingsStatusChangedKey";
    static constexpr const char* METADATA_KEY = "NotificationsMetadataStructKey";

    ANotificationsController(analytics::AnalyticsService* analytics, data::DataCacheLocal* store,
                             data::date::OnlineDateService* onlineDate,
                             LocalNotificationsRemoteController* remote,
                             AnalyticsNotificationService* notificationAnalytics,
                             int32_t scheduleLimit);

    engine::Signal<bool>& OnNotificationsSettingsChanged() { return _onSettingsChanged; }
    engine::Signal<const std::string&>& OnAppLaunchedFromNotification() { return _onLaunched; }

    /// Asks for the permission unless it was answered before, reports the answer as
    /// "notification_consent" and raises `OnNotificationsSettingsChanged`. A failing request is
    /// reported with the status "error" and asks again next time.
    engine::Task<void> AskForNotificationsAsync(std::optional<std::string> location);
    /// A scheduler registered twice runs twice.
    void AddNotificationScheduler(NotificationScheduler scheduler);
    /// Removes every registration of that scheduler.
    void RemoveNotificationScheduler(const NotificationScheduler& scheduler);
    /// Every scheduler's entries with the remote overrides applied, without those that lie
    /// before `moment`, earliest first.
    std::vector<Notif> GetNotificationsToSchedule(engine::DateTime moment);
    std::string GetNotificationsInfoString();
    /// Reports the notification that opened the game, if one did.
    void CheckAppResumedFromNotification();
    /// Hands the entries to the device, at most the limit, once until the next cancel.
    void ScheduleLocalNotifications();
    void ResetActions() { _schedulers.clear(); }
    void CancelAllLocalNotifications();
    void WipeStoredMetadata();
    virtual bool IsPermissionRequestRequired();

    int32_t ScheduleLimit() const { return _scheduleLimit; }
    size_t SchedulerCount() const { return _schedulers.size(); }

protected:
    virtual engine::Task<NotificationConsentResponse> AskForNotificationsPlatformSpecific() = 0;
    /// Schedules one entry to fire at `fireTime` (local clock); the device's id for it.
    virtual std::string ScheduleLocalNotification(const Notif& notif, engine::DateTime fireTime,
                                                  int index) = 0;
    virtual std::optional<OpenedNotificationData> TryGetOpenedNotificationData() = 0;
    virtual void CancelAllLocalNotificationsPlatformSpecific() = 0;

    engine::Ref<data::DataCacheLocal> Store() const { return _store; }

private:
    engine::Ref<analytics::AnalyticsService> _analytics;
    engine::Ref<data::DataCacheLocal> _store;
    engine::Ref<data::date::OnlineDateService> _onlineDate;
    LocalNotificationsRemoteController* _remote;
    engine::Ref<AnalyticsNotificationService> _notificationAnalytics;
    int32_t _scheduleLimit;
    std::vector<NotificationScheduler> _schedulers;
    bool _haveNotificationsBeenScheduled = false;
    engine::Signal<bool> _onSettingsChanged;
    engine::Signal<const std::string&> _onLaunched;
};

/// The controller of a build without notifications: it asks nobody, schedules nothing and
/// finds nothing.
class DummyNotificationsController final : public ANotificationsController {
public:
    using ANotificationsController::ANotificationsController;

protected:
    engine::Task<NotificationConsentResponse> AskForNotificationsPlatformSpecific() override;
    std::string ScheduleLocalNotification(const Notif& notif, engine::DateTime fireTime,
                                          int index) override;
    std::optional<OpenedNotificationData> TryGetOpenedNotificationData() override {
        return std::nullopt;
    }
    void CancelAllLocalNotificationsPlatformSpecific() override {}
};

}  // namespace pellwick::notifications
