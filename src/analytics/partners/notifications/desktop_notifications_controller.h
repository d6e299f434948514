#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/partners/notifications/notification_launch_records.h"
#include "analytics/partners/notifications/notifications_controller.h"

namespace platform {
class DesktopNotifications;
}

namespace pellwick::notifications {

/// One notification waiting for its time, or shown and not yet withdrawn.
struct DesktopScheduledNotification {
    std::string id;
    std::string title;
    std::string body;
    std::string icon;
    std::string callbackData;
    int64_t fireTimeUnixMs = 0;
    /// The desktop's id once shown; 0 while waiting.
    uint32_t shownId = 0;
};

/// The stored schedule, so that a killed or quit game still withdraws what it left on the
/// desktop and still knows a notification clicked after it started again.
struct DesktopNotificationSchedule {
    int64_t lastId = 0;
    std::vector<DesktopScheduledNotification> entries;
};

/// The desktop's notification controller. The desktop shows a notification at once, so the
/// controller keeps the schedule itself (in the local store) and shows each entry when the
/// device's clock reaches its firing time, checked every real second while the game runs. A
/// click on one is the notification that opens the game. The desktop asks for no permission.
class DesktopNotificationsController final : public ANotificationsController {
public:
    static constexpr const char* SCHEDULE_KEY = "LocalNotificationsSchedule";
    static constexpr int32_t DesktopScheduleLimit = 500;

    DesktopNotificationsController(analytics::AnalyticsService* analytics,
                                   data::DataCacheLocal* store,
                                   data::date::OnlineDateService* onlineDate,
                                   LocalNotificationsRemoteController* remote,
                                   AnalyticsNotificationService* notificationAnalytics,
                                   std::unique_ptr<platform::DesktopNotifications> desktop);
    ~DesktopNotificationsController() override;

    /// Shows what is due and collects the clicks that arrived.
    void Tick();
    /// The launch extras of the notification the player clicked since the game last went to
    /// the background, as the notification handler gives them; empty when none.
    std::string LaunchExtras();
    /// The controller the game runs with, if any (the launch bridge asks it).
    static DesktopNotificationsController* Current();

    const DesktopNotificationSchedule& Schedule() const { return *_schedule; }

protected:
    engine::Task<NotificationConsentResponse> AskForNotificationsPlatformSpecific() override;
    std::string ScheduleLocalNotification(const Notif& notif, engine::DateTime fireTime,
                                          int index) override;
    std::optional<OpenedNotificationData> TryGetOpenedNotificationData() override;
    void CancelAllLocalNotificationsPlatformSpecific() override;

private:
    engine::Task<void> TickEverySecond();
    void CollectActivations();
    void Save();

    std::unique_ptr<platform::DesktopNotifications> _desktop;
    std::shared_ptr<DesktopNotificationSchedule> _schedule;
    std::optional<DesktopScheduledNotification> _opened;
    bool _openedReported = false;
    bool _dirty = false;
};

/// Tells the notification analytics which notification opened the game, from the desktop
/// controller's launch extras. Holds nothing; one is made for each question.
class DesktopNotificationBridge final : public INativeNotificationManager {
public:
    std::optional<NotificationPayload> GetNotificationPayload(bool coldStart) override;
};

}  // namespace pellwick::notifications
