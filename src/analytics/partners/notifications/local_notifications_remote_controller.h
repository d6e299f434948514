#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/partners/notifications/notif.h"
#include "engine/reflect/reflect.h"

namespace pellwick::backend::remote_settings {
class RemoteSettingsService;
}

namespace pellwick::notifications {

/// One element of the remote "local_notifications" section: a notification to add, the
/// changes to make to the scheduled ones with its callback data, or one to suppress.
class NotificationConfig {
public:
    /// The unit, parsed on first read; an unreadable name is logged once and reads as seconds.
    TIME_UNITS TimeUnit();
    /// The date, parsed on each read until one succeeds (each failure is logged); a UTC text is
    /// taken to local time, and with `isLocalDate` its ".000Z" is dropped so that the clock
    /// time is read as local.
    std::optional<engine::DateTime> Date();
    bool HasTimeTrigger();
    bool HasMessage() const { return !message.empty(); }
    bool HasCallback() const { return !callbackData.empty(); }
    bool IsComplete();
    std::string ToString();

    int32_t duration = 0;
    std::string timeUnit;
    std::string date;
    bool isLocalDate = false;
    std::string title;
    std::string message;
    std::string callbackData;

private:
    REFLECT(NotificationConfig);

    TIME_UNITS _parsedUnit = TIME_UNITS::None;
    std::optional<engine::DateTime> _parsedDate;
};

struct LocalNotificationsConfig {
    std::vector<std::optional<NotificationConfig>> notificationsToAdd;
    std::vector<std::optional<NotificationConfig>> notificationsToRemove;
};

/// The remote settings document's view of the section.
struct LocalNotificationsConfigFile {
    std::optional<LocalNotificationsConfig> local_notifications;
};

/// Applies the remote section to the list a scheduling pass built: adds, changes and removes
/// entries by their callback data. The section is read once, at `Init`.
class LocalNotificationsRemoteController {
public:
    void Init(backend::remote_settings::RemoteSettingsService* remoteSettings);
    /// Reads the section from a document's text instead (tests, and the service's fallback).
    void InitFromText(std::string_view documentText);
    void ApplyRemoteSettings(std::vector<Notif>& notifs);
    /// The index of the first entry with the element's callback data (exact), or -1.
    static int CheckIfNotifExist(const std::vector<Notif>& notifs,
                                 const NotificationConfig& element);
    static void OverrideNotif(std::vector<Notif>& notifs, NotificationConfig& element, int index);

    bool HasRemoteData() const { return _hasRemoteData; }

private:
    static bool IsValidObject(const std::optional<NotificationConfig>& element);
    void Take(LocalNotificationsConfigFile file);

    std::vector<std::optional<NotificationConfig>> _notificationsToAdd;
    std::vector<std::optional<NotificationConfig>> _notificationsToRemove;
    bool _hasRemoteData = false;
};

}  // namespace pellwick::notifications
