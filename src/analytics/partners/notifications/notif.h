#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include "engine/base/ordered_map.h"

#include "analytics/analytics_parameters.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace pellwick::notifications {

/// The unit of a relative notification's delay. The remote overrides name it by member (any
/// case) or number.
enum class TIME_UNITS : int32_t {
    Seconds = 0,
    Minutes = 1,
    Hours = 2,
    Days = 3,
    Months = 4,
    Years = 5,
    None = 6,
};

/// The device's local clock now.
engine::DateTime DeviceLocalNow();

/// A unit by its member name in any case, or by its number; nothing for anything else.
std::optional<TIME_UNITS> ParseTimeUnit(std::string_view text);
std::string_view TimeUnitName(TIME_UNITS unit);

/// The analytics context of one scheduled notification, reported again when it opens the game.
struct NotificationMetadata {
    engine::OrderedMap<std::string, std::string> context;
};

/// An RGBA accent colour, each channel 0 to 1.
struct NotifColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};

/// One local notification to schedule: at a fixed date, or some units after the moment it is
/// scheduled. `callbackData` is its identity: overrides find it by that, and it comes back
/// when the notification opens the game.
struct Notif {
    Notif() = default;
    /// A relative notification.
    Notif(int32_t duration, TIME_UNITS timeUnit, std::string title, std::string message,
          std::string callbackData);
    /// A notification at a fixed date.
    Notif(engine::DateTime date, std::string title, std::string message, std::string callbackData);

    /// Milliseconds from `moment` to the firing; for a relative entry, the unit product is a
    /// 32-bit count of seconds and wraps as one.
    double TriggerDelayMilliseconds(engine::DateTime moment) const;
    /// When it fires counted from the device's local clock now (reports and developer output).
    engine::DateTime TriggerDate() const;
    /// `title`, or the settings' default title when it is empty.
    std::string TitleOrDefault() const;
    std::string ToString() const;

    bool fixedDate = false;
    engine::DateTime date;
    int32_t duration = 0;
    TIME_UNITS timeUnit = TIME_UNITS::Seconds;
    std::string title;
    std::string message;
    std::string callbackData;
    std::string smallIcon;
    std::string largeIcon;
    NotifColor color;
    bool multiLine = false;
    std::optional<NotificationMetadata> metadata;
};

/// Seconds in one unit of a delay. A year has no fixed length: it is measured on the calendar
/// from now, over the `duration` years asked for.
int64_t SecondsPerUnit(TIME_UNITS unit, int32_t duration);

/// What the platform says of the notification that opened the game.
struct OpenedNotificationData {
    std::string Identifier;
    std::string Title;
    std::string Body;
    engine::DateTime FireTime;
    std::string CallbackData;
};

/// The answer to a permission request.
struct NotificationConsentResponse {
    bool Granted = false;
    std::string Details;

    static const NotificationConsentResponse& Accepted();
    static const NotificationConsentResponse& Declined();
    /// `Details`, or "(none)" when empty.
    std::string GetLogFriendlyDetails() const;
};

/// The analytics record of a scheduled notification, or of one that opened the game.
struct NotificationPayload {
    std::optional<std::string> SentDate;
    std::optional<std::string> CampaignName;
    std::optional<std::string> SenderId;
    bool LocalNotification = false;
    std::optional<std::string> AnalyticLabel;

    /// Writes the record into an analytics parameter set, in the order the back end expects.
    void FillDictionary(analytics::AnalyticsParameters& parameters) const;
};

}  // namespace pellwick::notifications
