#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analytics/partners/notifications/notif.h"

namespace pellwick::notifications {

/// The push partner's analytics block of a message that opened the game.
struct NotificationUserInfo {
    std::optional<std::string> CampaignName;          // "google.c.a.c_l"
    int64_t SentTs = 0;                               // "google.c.a.ts", Unix seconds
    std::optional<std::string> SenderId;              // "google.c.sender.id"
    std::optional<std::string> From;                  // "from", the sending project's number
    std::optional<std::string> GoogleAnalyticsLabel;  // "google.c.a.m_l"
    std::optional<std::string> CallbackData;          // "data"

    const std::optional<std::string>& FirebaseProjectNumber() const { return From; }
    /// The message label, or the callback data when the label is empty.
    std::optional<std::string> NotificationIdentifier() const;
};

/// The launch extras of the notification, local or pushed, that opened the game, as the
/// device's notification handler hands them over (a JSON object).
struct AndroidNotification {
    std::optional<NotificationUserInfo> AnalyticsData;  // "gcm.n.analytics_data"; none when local
    std::string Title;                                  // "title"
    std::string Text;                                   // "text"
    int64_t FireTimeTs = 0;                             // "fireTime", Unix milliseconds
    std::optional<std::string> IntentData;              // "data"

    /// The extras read from their JSON text; nothing for an empty text. Throws
    /// engine::JsonError naming the extras for a text that is not such an object.
    static std::optional<AndroidNotification> FromText(std::string_view text);
    std::string ToText() const;
    /// The analytics record of the opening.
    NotificationPayload ToPayload() const;
};

/// The same facts as another kind of device delivers them; kept for the format, read by
/// nothing here.
struct AppleNotification {
    std::string RequestIdentifier;
    std::string Subtitle;
    std::string ActionIdentifier;
    std::string Title;
    std::string Date;
    std::string Body;
    std::optional<NotificationUserInfo> UserInfo;
};

/// Asks the device which notification launched or resumed the game.
class INativeNotificationManager {
public:
    virtual ~INativeNotificationManager() = default;
    /// The record of that notification, or nothing; `coldStart` tells a launch from a resume.
    virtual std::optional<NotificationPayload> GetNotificationPayload(bool coldStart) = 0;
};

}  // namespace pellwick::notifications
