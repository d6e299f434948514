/*
 * Gathers notifications from registered schedulers, hands them to the device and reports consent,
 * sending and opening to analytics. GetNotificationsToSchedule builds the list afresh for both the
 * real scheduling and the debug text. ScheduleLocalNotifications stores each entry's metadata
 * under the id the device returned, and CheckAppResumedFromNotification later finds it by the id
 * of the opened notification. One flag lets scheduling run once until CancelAllLocalNotifications
 * clears it, so a caller with new entries has to cancel first.
 */
#include "analytics/partners/notifications/notifications_controller.h"

#include <fmt/format.h>

#include <cmath>

#include "analytics/analytics_service.h"
#include "analytics/partners/notifications/analytics_notification_service.h"
#include "analytics/partners/notifications/local_notifications_remote_controller.h"
#include "analytics/partners/notifications/local_notifications_settings.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/guid.h"

namespace pellwick::notifications {
namespace {
constexpr const char* kEmitter = "LocalNotificationsService";
using MetadataById = engine::OrderedMap<std::string, NotificationMetadata>;
}  // namespace

// The pointers may be null: each use below tests its own and leaves that step out. `_remote` is
// kept as a plain pointer, so its object must stay alive for as long as lists are gathered.
ANotificationsController::ANotificationsController(
    analytics::AnalyticsService* analytics, data::DataCacheLocal* store,
    data::date::OnlineDateService* onlineDate, LocalNotificationsRemoteController* remote,
    AnalyticsNotificationService* notificationAnalytics, int32_t scheduleLimit)
    : _analytics(analytics),
      _store(store),
      _onlineDate(onlineDate),
      _remote(remote),
      _notificationAnalytics(notificationAnalytics),
      _scheduleLimit(scheduleLimit) {}

// Without a store no earlier answer can be remembered, so the question counts as open every time.
bool ANotificationsController::IsPermissionRequestRequired() {
    return !_store || !_store->GetBool(SETTINGS_STATUS_CHANGED_KEY, false);
}

// The order matters: the answer is remembered first, then listeners hear it, then analytics.
// Listeners are told even when there is no analytics service.
engine::Task<void> ANotificationsController::AskForNotificationsAsync(
    std::optional<std::string> location) {
    if (!IsPermissionRequestRequired()) co_return;
    std::string status;
    std::string detail;
    bool accepted = false;
    try {
        const NotificationConsentResponse response = co_await AskForNotificationsPlatformSpecific();
        accepted = response.Granted;
        status = accepted ? "accepted" : "denied";
        detail = response.Details;
        // Set for a refusal as well as for a grant: the key records that the player answered, not
        // what the answer was. A request that throws never gets here, so the question stays open.
        if (_store) _store->SetBool(SETTINGS_STATUS_CHANGED_KEY, true);
    } catch (const engine::OperationCanceled&) {
        // A cancelled request is no answer: it leaves before the signal and the event, and the key
        // stays unset. This handler has to stand before the general one to be reached.
        throw;
    } catch (const std::exception& error) {
        engine::Log::Error(
            std::string("Error occured while trying to request permission: ") + error.what(),
            kEmitter);
        status = "error";
        detail = error.what();
    }
    // A request that threw leaves `accepted` at false, so listeners see the same value as for a
    // refusal; only the event's status tells the two apart.
    _onSettingsChanged.Invoke(accepted);
    if (!_analytics) co_return;
    // The dictionary is borrowed from a shared pool and goes back after sending. A null location
    // is still sent as a key, with an empty value.
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    (*parameters)["status"] = status;
    (*parameters)["status_detail"] = detail;
    (*parameters)["location"] =
        location ? analytics::ParamValue(*location) : analytics::ParamValue(std::monostate{});
    _analytics->SendEvent("notification_consent", 1, parameters.get());
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

void ANotificationsController::AddNotificationScheduler(NotificationScheduler scheduler) {
    _schedulers.push_back(std::move(scheduler));
}

void ANotificationsController::RemoveNotificationScheduler(const NotificationScheduler& scheduler) {
    std::erase(_schedulers, scheduler);
}

// Runs the schedulers, then the remote overrides, then the filter and the sort. The overrides come
// before the other two because they may change what those look at. All delays are measured against
// the one `moment`, so filter and sort agree.
std::vector<Notif> ANotificationsController::GetNotificationsToSchedule(engine::DateTime moment) {
    std::vector<Notif> notifs;
    // A copy: a scheduler may register or remove schedulers while it runs.
    const std::vector<NotificationScheduler> schedulers = _schedulers;
    for (const NotificationScheduler& scheduler : schedulers) {
        // A scheduler whose target is gone is passed over but stays registered. One removed by
        // another scheduler during this pass still runs, since the loop walks the copy.
        if (!scheduler.IsAlive()) continue;
        try {
            scheduler(notifs);
        } catch (const std::exception& error) {
            // One failing scheduler doesn't stop the others, and entries it added before throwing
            // stay in the list.
            engine::Log::Exception(error, "a notification scheduler");
        }
    }
    if (_remote) _remote->ApplyRemoteSettings(notifs);
    // A delay of exactly 0 is kept. NaN has to go before the sort, because it compares false with
    // everything and would break the ordering. Delays of 5000, -1, NaN and 0 leave 5000 and 0,
    // sorted to 0, 5000.
    std::erase_if(notifs, [moment](const Notif& notif) {
        const double delay = notif.TriggerDelayMilliseconds(moment);
        return std::isnan(delay) || delay < 0;
    });
    // Stable, so entries with equal delays keep the order in which the schedulers added them.
    engine::StableSort(notifs, [moment](const Notif& a, const Notif& b) {
        return a.TriggerDelayMilliseconds(moment) < b.TriggerDelayMilliseconds(moment);
    });
    return notifs;
}

// Runs the schedulers for real, as scheduling does, but hands nothing to the device and leaves the
// once-only flag alone.
std::string ANotificationsController::GetNotificationsInfoString() {
    const engine::DateTime now = _onlineDate ? _onlineDate->Now() : DeviceLocalNow();
    const std::vector<Notif> notifs = GetNotificationsToSchedule(now);
    std::string text = " notifications: \n";
    for (size_t i = 0; i < notifs.size(); ++i)
        text += fmt::format("notif[{0}] {1}\n", i, notifs[i].ToString());
    return text;
}

void ANotificationsController::ScheduleLocalNotifications() {
    if (!LocalNotificationsSettings::Instance().AreNotificationsEnabled ||
        _haveNotificationsBeenScheduled)
        return;
    // Set before the work, so a scheduler that calls back into this method returns at the check
    // above instead of recursing.
    _haveNotificationsBeenScheduled = true;
    const auto now = [this] { return _onlineDate ? _onlineDate->Now() : DeviceLocalNow(); };
    const engine::DateTime moment = now();
    const std::vector<Notif> notifs = GetNotificationsToSchedule(moment);
    auto metadata = std::make_shared<MetadataById>();
    for (size_t index = 0; index < notifs.size(); ++index) {
        // A limit of 0 or less means no limit. The list is sorted, so the latest entries are the
        // ones dropped: with a limit of 2 and five entries, indexes 0 and 1 are scheduled and
        // index 2 logs the error and ends the loop.
        if (_scheduleLimit > 0 && index >= size_t(_scheduleLimit)) {
            engine::Log::Error(fmt::format("Too many notifications, only {0} allowed (had {1}!)",
                                           _scheduleLimit, notifs.size()),
                               kEmitter);
            break;
        }
        const Notif& notif = notifs[index];
        const double delay = notif.TriggerDelayMilliseconds(moment);
        const engine::DateTime fireTime = now().AddMilliseconds(delay);
        const std::string id = ScheduleLocalNotification(notif, fireTime, int(index));
        if (notif.metadata) (*metadata)[id] = *notif.metadata;
        if (_notificationAnalytics) _notificationAnalytics->SendLocalNotificationSentEvent(notif);
    }
    // Written once after the loop as a whole dictionary. When no entry carried metadata, the
    // stored dictionary is left as it was.
    if (!metadata->empty() && _store) _store->SetDictionary(METADATA_KEY, metadata);
}

void ANotificationsController::CheckAppResumedFromNotification() {
    const std::optional<OpenedNotificationData> opened = TryGetOpenedNotificationData();
    if (!opened) return;
    // Raised before the analytics check, so listeners learn of the opening even when nothing can
    // be reported.
    _onLaunched.Invoke(opened->CallbackData);
    if (!_analytics) return;
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    (*parameters)["notif"] = opened->CallbackData;
    (*parameters)["notification_id"] = opened->Identifier;
    (*parameters)["notification_time"] = engine::DateTimeOffset::From(opened->FireTime);
    if (_store) {
        const auto stored = _store->GetDictionary<std::string, NotificationMetadata>(METADATA_KEY);
        if (stored) {
            if (const auto found = stored->find(opened->Identifier); found != stored->end()) {
                // The stored context is written after the three fixed parameters, so a context key
                // with the same name, such as "notif", replaces the fixed value.
                for (const auto& [key, value] : found->second.context) (*parameters)[key] = value;
            }
        }
    }
    _analytics->SendEvent("notification_open", 1, parameters.get());
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

// Clearing the flag is what allows the next ScheduleLocalNotifications to run. The metadata goes
// too, since its ids belong to the cancelled notifications.
void ANotificationsController::CancelAllLocalNotifications() {
    WipeStoredMetadata();
    CancelAllLocalNotificationsPlatformSpecific();
    _haveNotificationsBeenScheduled = false;
}

void ANotificationsController::WipeStoredMetadata() {
    if (_store) _store->DeleteKey(METADATA_KEY);
}

engine::Task<NotificationConsentResponse>
DummyNotificationsController::AskForNotificationsPlatformSpecific() {
    // Goes through the base class like a real grant: the answer is remembered and reported as
    // "accepted".
    co_return NotificationConsentResponse::Accepted();
}

std::string DummyNotificationsController::ScheduleLocalNotification(const Notif&, engine::DateTime,
                                                                    int) {
    // A fresh GUID for each entry keeps the ids distinct, so entries don't overwrite each other in
    // the metadata dictionary.
    return "Editor-" + engine::Guid::NewGuid().ToString();
}

}  // namespace pellwick::notifications
