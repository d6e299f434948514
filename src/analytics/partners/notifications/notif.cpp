/*
 * Works out when a notification fires and turns units, entries and analytics records into text or
 * parameters. A relative entry is measured in two ways: TriggerDelayMilliseconds multiplies the
 * duration by SecondsPerUnit, while TriggerDate steps along the calendar from the device's clock.
 * The two can therefore disagree for months. Unit names are parsed and printed through one shared
 * table.
 */
#include "analytics/partners/notifications/notif.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>

#include "analytics/partners/notifications/local_notifications_settings.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace pellwick::notifications {
namespace {

// Indexed by the enum's numeric value in both directions, so the order must match TIME_UNITS.
constexpr std::array<std::string_view, 7> kUnitNames = {"Seconds", "Minutes", "Hours", "Days",
                                                        "Months",  "Years",   "None"};

// Compares byte by byte. The casts are needed because std::tolower is undefined for negative char
// values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

engine::DateTime DeviceLocalNow() {
    return engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
}

// Tries the names first, then a plain decimal number: "hours" and "2" both give Hours, while "7",
// "-1", "-0" and an empty text give nothing.
std::optional<TIME_UNITS> ParseTimeUnit(std::string_view text) {
    for (size_t i = 0; i < kUnitNames.size(); ++i) {
        if (SameLetters(text, kUnitNames[i])) return TIME_UNITS(i);
    }
    int64_t number = 0;
    bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    // Nine digits reach at most 999,999,999, so the sum below cannot overflow however long the
    // text is.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (negative || number > int64_t(TIME_UNITS::None)) return std::nullopt;
    return TIME_UNITS(number);
}

// A value outside the enum reads as "None"; a negative one becomes a huge index and fails the same
// test.
std::string_view TimeUnitName(TIME_UNITS unit) {
    const auto index = size_t(unit);
    return index < kUnitNames.size() ? kUnitNames[index] : "None";
}

int64_t SecondsPerUnit(TIME_UNITS unit, int32_t duration) {
    switch (unit) {
        case TIME_UNITS::Minutes:
            return 60;
        case TIME_UNITS::Hours:
            return 3'600;
        case TIME_UNITS::Days:
            return 86'400;
        // A month counts as 30 days: 30 x 86,400 = 2,592,000 seconds.
        case TIME_UNITS::Months:
            return 2'592'000;
        // Gives the average length of a year over the span, which the caller multiplies by the
        // duration again. Four years holding one leap day are 1,461 days, or 126,230,400 seconds,
        // so each counts as 31,557,600. A negative duration makes both sides of the division
        // negative and the result stays positive; zero is returned early to avoid dividing by it.
        case TIME_UNITS::Years: {
            if (duration == 0) return 0;
            const engine::DateTime now = DeviceLocalNow();
            const engine::DateTime later = now.AddYears(std::clamp(duration, -9'000, 9'000));
            return int64_t((later - now).TotalSeconds()) / duration;
        }
        case TIME_UNITS::Seconds:
        case TIME_UNITS::None:
            break;
    }
    // None is counted like Seconds, one second per unit.
    return 1;
}

Notif::Notif(int32_t duration, TIME_UNITS timeUnit, std::string title, std::string message,
             std::string callbackData)
    : fixedDate(false),
      duration(duration),
      timeUnit(timeUnit),
      title(std::move(title)),
      message(std::move(message)),
      callbackData(std::move(callbackData)) {}

Notif::Notif(engine::DateTime date, std::string title, std::string message,
             std::string callbackData)
    : fixedDate(true),
      date(date),
      title(std::move(title)),
      message(std::move(message)),
      callbackData(std::move(callbackData)) {}

// Negative when a fixed date lies before `moment`. For a relative entry `moment` plays no part, as
// the delay is counted from scheduling.
double Notif::TriggerDelayMilliseconds(engine::DateTime moment) const {
    if (fixedDate) return (date - moment).TotalMilliseconds();
    // Held as a 32-bit count of seconds: a product past its range wraps, and the entry then
    // lies in the past and is dropped rather than firing decades late.
    const int64_t product = int64_t(duration) * SecondsPerUnit(timeUnit, duration);
    // The product is formed in 64 bits and then cut to its low 32. Up to 24,855 days fit; 1,200
    // months make 3,110,400,000 seconds, which becomes -1,184,567,296.
    const auto seconds = static_cast<int32_t>(static_cast<uint32_t>(product));
    return double(seconds) * 1000.0;
}

// Reads the clock on each call, so a relative entry's date moves on between calls. Months follow
// the calendar here: one month from 1 March is 1 April, 31 days later, where the delay above
// counts 30.
engine::DateTime Notif::TriggerDate() const {
    if (fixedDate) return date;
    const engine::DateTime now = DeviceLocalNow();
    switch (timeUnit) {
        case TIME_UNITS::Minutes:
            return now.AddMinutes(duration);
        case TIME_UNITS::Hours:
            return now.AddHours(duration);
        case TIME_UNITS::Days:
            return now.AddDays(duration);
        case TIME_UNITS::Months:
            return now.AddMonths(std::clamp(duration, -100'000, 100'000));
        case TIME_UNITS::Years:
            return now.AddYears(std::clamp(duration, -9'000, 9'000));
        case TIME_UNITS::Seconds:
        case TIME_UNITS::None:
            break;
    }
    return now.AddSeconds(duration);
}

std::string Notif::TitleOrDefault() const {
    if (!title.empty()) return title;
    return LocalNotificationsSettings::Instance().notifTitle;
}

// Prints the title as stored, so an entry that relies on the default title shows an empty one.
std::string Notif::ToString() const {
    if (fixedDate) {
        return fmt::format(
            "Date: {0}, Title: {1}, Message: {2}, CallbackData: {3}, Fixed Date: {4}",
            date.ToString(), title, message, callbackData, "True");
    }
    return fmt::format(
        "Duration: {0}, TimeUnit: {1}, Title: {2}, Message: {3}, CallbackData: {4}, Fixed Date: "
        "{5}",
        duration, TimeUnitName(timeUnit), title, message, callbackData, "False");
}

// Built on the first call and shared from then on, so the reference stays valid and callers may
// keep it.
const NotificationConsentResponse& NotificationConsentResponse::Accepted() {
    static const NotificationConsentResponse accepted{true, ""};
    return accepted;
}

const NotificationConsentResponse& NotificationConsentResponse::Declined() {
    static const NotificationConsentResponse declined{false, ""};
    return declined;
}

std::string NotificationConsentResponse::GetLogFriendlyDetails() const {
    return Details.empty() ? "(none)" : Details;
}

void NotificationPayload::FillDictionary(analytics::AnalyticsParameters& parameters) const {
    // A missing text is written as an empty variant instead of being left out, so the same five
    // keys are present for every record. An empty string stays a string.
    const auto text = [](const std::optional<std::string>& value) -> analytics::ParamValue {
        if (!value) return std::monostate{};
        return *value;
    };
    parameters["analytics_label"] = text(AnalyticLabel);
    parameters["sent_date"] = text(SentDate);
    parameters["firebase_campaign_name"] = text(CampaignName);
    parameters["sender_id"] = text(SenderId);
    parameters["is_local_notification"] = LocalNotification;
}

// These names repeat kUnitNames, which ParseTimeUnit uses; a new unit has to be added to both.
REGISTER_TYPE(TIME_UNITS) {
    type.FullName("Pellwick.LocalNotifications.TIME_UNITS")
        .Value("Seconds", TIME_UNITS::Seconds)
        .Value("Minutes", TIME_UNITS::Minutes)
        .Value("Hours", TIME_UNITS::Hours)
        .Value("Days", TIME_UNITS::Days)
        .Value("Months", TIME_UNITS::Months)
        .Value("Years", TIME_UNITS::Years)
        .Value("None", TIME_UNITS::None);
}

REGISTER_TYPE(NotificationMetadata) {
    type.FullName("Pellwick.LocalNotifications.NotificationMetadata")
        .Field("context", &NotificationMetadata::context);
}

}  // namespace pellwick::notifications
