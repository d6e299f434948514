/*
 * Changes the game's list of local notifications by what the remote settings say. Init or
 * InitFromText reads the section and Take stores its two lists; ApplyRemoteSettings later edits
 * the list it is given in place. Entries are matched by callbackData: a match is overridden field
 * by field, an unmatched element is added if it is complete, and removals come last.
 * NotificationConfig parses its unit and date from text at first use, which is why its accessors
 * are not const.
 */
#include "analytics/partners/notifications/local_notifications_remote_controller.h"

#include <fmt/format.h>

#include "backend/remote_settings/remote_settings_service.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::notifications {

// None doubles as "not parsed yet" and as the answer for an empty text. An unknown unit is logged
// and stored as Seconds, so a duration of 5 with an unreadable unit means 5 seconds and the error
// is not logged again.
TIME_UNITS NotificationConfig::TimeUnit() {
    if (_parsedUnit == TIME_UNITS::None && !timeUnit.empty()) {
        if (const auto parsed = ParseTimeUnit(timeUnit)) {
            _parsedUnit = *parsed;
        } else {
            engine::Log::Error("Failed parsing time unit " + timeUnit);
            _parsedUnit = TIME_UNITS::Seconds;
        }
    }
    return _parsedUnit;
}

std::optional<engine::DateTime> NotificationConfig::Date() {
    if (_parsedDate || date.empty()) return _parsedDate;
    std::string text = date;
    if (isLocalDate) {
        // Dropping the suffix removes the UTC mark, so a time ending in T10:00:00.000Z is parsed
        // as plain T10:00:00.
        for (size_t at = text.find(".000Z"); at != std::string::npos; at = text.find(".000Z"))
            text.erase(at, 5);
    }
    // A parsed date is kept for later calls; a text that fails leaves it empty, so the next call
    // parses and logs again.
    _parsedDate = engine::DateTime::Parse(text);
    if (!_parsedDate) engine::Log::Error("Failed parsing date " + text);
    return _parsedDate;
}

bool NotificationConfig::HasTimeTrigger() {
    // A duration counts from 1 upwards and needs a unit; a date is enough on its own.
    return (duration >= 1 && TimeUnit() != TIME_UNITS::None) || Date().has_value();
}

// Asked of elements that become new notifications. An override gets by with the callback data and
// whatever it wants to change.
bool NotificationConfig::IsComplete() { return HasTimeTrigger() && HasMessage() && HasCallback(); }

std::string NotificationConfig::ToString() {
    const auto parsedDate = Date();
    return fmt::format(
        "Duration: {0}, TimeUnit: {1}, Date: {2}, Title: {3}, Message: {4}, "
        "CallbackData: {5}",
        duration, TimeUnitName(TimeUnit()), parsedDate ? parsedDate->ToString() : "", title,
        message, callbackData);
}

void LocalNotificationsRemoteController::Init(
    backend::remote_settings::RemoteSettingsService* remoteSettings) {
    // Cleared before anything can return or throw, so a repeated Init without readable settings
    // leaves no overrides from the previous one.
    _notificationsToAdd.clear();
    _notificationsToRemove.clear();
    _hasRemoteData = false;
    if (!remoteSettings) return;
    try {
        Take(remoteSettings->GetConfig<LocalNotificationsConfigFile>());
    } catch (const std::exception& error) {
        // A section that does not read leaves the overrides off.
        engine::Log::Warning(std::string("the section local_notifications does not read: ") +
                             error.what());
    }
}

// Does the same as Init for a document given as text, with the same outcome on failure: a warning
// and no overrides.
void LocalNotificationsRemoteController::InitFromText(std::string_view documentText) {
    _notificationsToAdd.clear();
    _notificationsToRemove.clear();
    _hasRemoteData = false;
    try {
        Take(engine::FromJson<LocalNotificationsConfigFile>(documentText, "the remote settings"));
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("the section local_notifications does not read: ") +
                             error.what());
    }
}

void LocalNotificationsRemoteController::Take(LocalNotificationsConfigFile file) {
    // A document without the section is no error; the lists stay as the caller cleared them.
    if (!file.local_notifications) return;
    _notificationsToAdd = std::move(file.local_notifications->notificationsToAdd);
    _notificationsToRemove = std::move(file.local_notifications->notificationsToRemove);
    _hasRemoteData = !_notificationsToAdd.empty() || !_notificationsToRemove.empty();
}

// List elements can be null, and one without callback data could not be matched to a notification.
bool LocalNotificationsRemoteController::IsValidObject(
    const std::optional<NotificationConfig>& element) {
    return element && element->HasCallback();
}

// Gives the index of the first match, or -1. Where several notifications share the same callback
// data, the later ones are not reached.
int LocalNotificationsRemoteController::CheckIfNotifExist(const std::vector<Notif>& notifs,
                                                          const NotificationConfig& element) {
    for (size_t i = 0; i < notifs.size(); ++i) {
        if (notifs[i].callbackData == element.callbackData) return int(i);
    }
    return -1;
}

// Fields the element leaves out keep the game's values: one with just a title and callback data
// changes the title and leaves trigger and message alone. The index must come from
// CheckIfNotifExist and not be -1.
void LocalNotificationsRemoteController::OverrideNotif(std::vector<Notif>& notifs,
                                                       NotificationConfig& element, int index) {
    Notif& entry = notifs[size_t(index)];
    if (element.duration > 0) entry.duration = element.duration;
    if (element.TimeUnit() != TIME_UNITS::None) entry.timeUnit = element.TimeUnit();
    if (const auto date = element.Date()) entry.date = *date;
    if (!element.title.empty()) entry.title = element.title;
    if (!element.message.empty()) entry.message = element.message;
}

void LocalNotificationsRemoteController::ApplyRemoteSettings(std::vector<Notif>& notifs) {
    if (!_hasRemoteData) return;
    for (auto& element : _notificationsToAdd) {
        if (!IsValidObject(element)) continue;
        // The search covers notifications added earlier in this loop, so a second element with the
        // same callback data overrides the first instead of adding a twin.
        const int index = CheckIfNotifExist(notifs, *element);
        if (index >= 0) {
            OverrideNotif(notifs, *element, index);
        } else if (element->IsComplete()) {
            // The date takes precedence when an element gives both a date and a duration.
            if (const auto date = element->Date()) {
                notifs.emplace_back(*date, element->title, element->message, element->callbackData);
            } else {
                notifs.emplace_back(element->duration, element->TimeUnit(), element->title,
                                    element->message, element->callbackData);
            }
        }
    }
    // Runs after the additions, so callback data named in both lists ends up removed. The index is
    // looked up anew for each element because every erase shifts the ones behind it.
    for (const auto& element : _notificationsToRemove) {
        if (!element) continue;
        const int index = CheckIfNotifExist(notifs, *element);
        if (index >= 0) notifs.erase(notifs.begin() + index);
    }
}

// These names are the keys looked for in the settings document; renaming one here would leave its
// field at the default.
REGISTER_TYPE(NotificationConfig) {
    using C = NotificationConfig;
    type.FullName("Pellwick.LocalNotifications.NotificationConfig")
        .Field("duration", &C::duration)
        .Field("timeUnit", &C::timeUnit)
        .Field("date", &C::date)
        .Field("isLocalDate", &C::isLocalDate)
        .Field("title", &C::title)
        .Field("message", &C::message)
        .Field("callbackData", &C::callbackData);
}

REGISTER_TYPE(LocalNotificationsConfig) {
    type.FullName("Pellwick.LocalNotifications.LocalNotificationsConfig")
        .Field("notificationsToAdd", &LocalNotificationsConfig::notificationsToAdd)
        .Field("notificationsToRemove", &LocalNotificationsConfig::notificationsToRemove);
}

// The outer object holds the section under its key, which is why the field is spelled
// local_notifications.
REGISTER_TYPE(LocalNotificationsConfigFile) {
    type.FullName("Pellwick.LocalNotifications.LocalNotificationsConfigFile")
        .Field("local_notifications", &LocalNotificationsConfigFile::local_notifications);
}

}  // namespace pellwick::notifications
