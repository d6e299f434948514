/*
 * Reads the extras a notification leaves at launch and turns them into the analytics payload.
 * Whether AnalyticsData is present decides the rest: with it the notification counts as pushed and
 * its own time, label, campaign and sender are used; without it the notification is local and the
 * fire time and intent data stand in. The registrations hold the keys under which the values are
 * found.
 */
#include "analytics/partners/notifications/notification_launch_records.h"

#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::notifications {

// An empty analytics label counts as missing. The callback data that replaces it may itself be
// absent, and the caller must allow for that.
std::optional<std::string> NotificationUserInfo::NotificationIdentifier() const {
    if (GoogleAnalyticsLabel && !GoogleAnalyticsLabel->empty()) return GoogleAnalyticsLabel;
    return CallbackData;
}

// Empty text means there are no extras and is answered without parsing.
std::optional<AndroidNotification> AndroidNotification::FromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return engine::FromJson<AndroidNotification>(text, "the notification's launch extras");
}

std::string AndroidNotification::ToText() const { return engine::ToJson(*this); }

NotificationPayload AndroidNotification::ToPayload() const {
    NotificationPayload payload;
    // The two sources use different scales, seconds for the pushed time and milliseconds for the
    // local one: 1,700,000,000 in the first is the same moment as 1,700,000,000,000 in the second.
    const engine::DateTime sent = AnalyticsData
                                      ? engine::DateTime::FromUnixTimeSeconds(AnalyticsData->SentTs)
                                      : engine::DateTime::FromUnixTimeMilliseconds(FireTimeTs);
    payload.SentDate = engine::DateTimeOffset::From(sent).ToString();
    const std::optional<std::string> label =
        AnalyticsData ? AnalyticsData->NotificationIdentifier() : std::nullopt;
    // Intent data is used when there is no analytics data, or when that holds neither a label nor
    // callback data. Callback data that is present but empty still wins.
    payload.AnalyticLabel = label ? label : IntentData;
    // A missing campaign becomes an empty string, not an absent value, so FillDictionary writes
    // text for it; the sender below is treated alike.
    payload.CampaignName =
        AnalyticsData && AnalyticsData->CampaignName ? *AnalyticsData->CampaignName : "";
    // The sender reported is the sending project, not the message's sender id.
    payload.SenderId = AnalyticsData && AnalyticsData->From ? *AnalyticsData->From : "";
    payload.LocalNotification = !AnalyticsData;
    return payload;
}

REGISTER_TYPE(NotificationUserInfo) {
    using R = NotificationUserInfo;
    type.FullName("Pellwick.PushNotifications.NotificationUserInfo")
        .Field("google.c.a.c_l", &R::CampaignName)
        .Field("google.c.a.ts", &R::SentTs)
        .Field("google.c.sender.id", &R::SenderId)
        .Field("from", &R::From)
        .Field("google.c.a.m_l", &R::GoogleAnalyticsLabel)
        .Field("data", &R::CallbackData);
}

// The key "data" occurs at two levels: here it fills IntentData, while inside the analytics data
// it fills CallbackData.
REGISTER_TYPE(AndroidNotification) {
    using R = AndroidNotification;
    type.FullName("Pellwick.PushNotifications.AndroidNotification")
        .Field("gcm.n.analytics_data", &R::AnalyticsData)
        .Field("title", &R::Title)
        .Field("text", &R::Text)
        .Field("fireTime", &R::FireTimeTs)
        .Field("data", &R::IntentData);
}

REGISTER_TYPE(AppleNotification) {
    using R = AppleNotification;
    type.FullName("Pellwick.PushNotifications.AppleNotification")
        .Field("requestIdentifier", &R::RequestIdentifier)
        .Field("subtitle", &R::Subtitle)
        .Field("actionIdentifier", &R::ActionIdentifier)
        .Field("title", &R::Title)
        .Field("date", &R::Date)
        .Field("body", &R::Body)
        .Field("userInfo", &R::UserInfo);
}

}  // namespace pellwick::notifications
