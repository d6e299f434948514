/*
 * Keeps a stored list of notifications, shows each one when it falls due and remembers the last
 * one clicked. ScheduleLocalNotification appends entries, Tick shows and saves them, and
 * CollectActivations matches clicks to entries by the desktop's id and copies the match into
 * _opened. That copy answers two readers: TryGetOpenedNotificationData, which hands it out once
 * per click, and LaunchExtras, which DesktopNotificationBridge reads through the static current
 * pointer. Cancelling withdraws what is shown and forgets both the list and the click.
 */
#include "analytics/partners/notifications/desktop_notifications_controller.h"

#include <chrono>

#include "analytics/partners/notifications/local_notifications_settings.h"
#include "data/data_cache_local.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "platform/desktop_notifications.h"

namespace pellwick::notifications {
namespace {

// The controller constructed last. The bridge has no reference of its own and finds the controller
// here.
DesktopNotificationsController* current = nullptr;

// UTC milliseconds of the device clock, the same scale as fireTimeUnixMs, so the two compare
// directly.
int64_t DeviceNowUnixMs() {
    return engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc)
        .ToUnixTimeMilliseconds();
}

}  // namespace

DesktopNotificationsController::DesktopNotificationsController(
    analytics::AnalyticsService* analytics, data::DataCacheLocal* store,
    data::date::OnlineDateService* onlineDate, LocalNotificationsRemoteController* remote,
    AnalyticsNotificationService* notificationAnalytics,
    std::unique_ptr<platform::DesktopNotifications> desktop)
    : ANotificationsController(analytics, store, onlineDate, remote, notificationAnalytics,
                               DesktopScheduleLimit),
      _desktop(std::move(desktop)) {
    if (store) _schedule = store->GetObject<DesktopNotificationSchedule>(SCHEDULE_KEY);
    // With no store, or nothing stored yet, an empty schedule stands in, so the other methods use
    // _schedule without a null check.
    if (!_schedule) _schedule = std::make_shared<DesktopNotificationSchedule>();
    current = this;
    TickEverySecond();
}

DesktopNotificationsController::~DesktopNotificationsController() {
    // If a newer controller was constructed before this one goes, current already points to the
    // newer one and must stay.
    if (current == this) current = nullptr;
}

DesktopNotificationsController* DesktopNotificationsController::Current() { return current; }

engine::Task<void> DesktopNotificationsController::TickEverySecond() {
    while (true) {
        // The wait comes first, so the first pass runs about a second after construction.
        co_await engine::DelayRealtime(std::chrono::seconds(1));
        Tick();
    }
}

void DesktopNotificationsController::Tick() {
    const int64_t now = DeviceNowUnixMs();
    bool changed = false;
    for (DesktopScheduledNotification& entry : _schedule->entries) {
        // Zero means not shown yet. With now at 5000, an entry due at 4200 is shown in this pass
        // and one due at 5600 waits for a later one. Entries that fell due while the game was
        // closed are also caught here.
        if (entry.shownId != 0 || entry.fireTimeUnixMs > now) continue;
        const auto shown = _desktop->Show({entry.title, entry.body, entry.icon});
        // One the desktop refused is not offered again: it would be refused every second.
        entry.shownId = shown.value_or(UINT32_MAX);
        changed = true;
    }
    // Two reasons to write: an entry got its shownId in this pass, or ScheduleLocalNotification
    // added entries since the last save.
    if (changed || _dirty) Save();
    CollectActivations();
}

void DesktopNotificationsController::CollectActivations() {
    for (const uint32_t clicked : _desktop->TakeActivations()) {
        for (const DesktopScheduledNotification& entry : _schedule->entries) {
            if (entry.shownId != clicked) continue;
            // A copy, so it outlives changes to the entries vector. When several clicks arrive
            // together the last match wins, and a click that matches no entry is ignored. Clearing
            // the flag lets TryGetOpenedNotificationData report the new click.
            _opened = entry;
            _openedReported = false;
        }
    }
}

std::string DesktopNotificationsController::LaunchExtras() {
    // Picks up clicks that came after the last tick; otherwise a focus gain could be answered up
    // to a second too early.
    CollectActivations();
    if (!_opened) return {};
    // The text takes the form of an AndroidNotification because GetNotificationPayload parses it
    // back with AndroidNotification::FromText. Reading it does not mark the click as reported.
    AndroidNotification extras;
    extras.Title = _opened->title;
    extras.Text = _opened->body;
    extras.FireTimeTs = _opened->fireTimeUnixMs;
    extras.IntentData = _opened->callbackData;
    return extras.ToText();
}

engine::Task<NotificationConsentResponse>
DesktopNotificationsController::AskForNotificationsPlatformSpecific() {
    co_return NotificationConsentResponse::Accepted();
}

std::string DesktopNotificationsController::ScheduleLocalNotification(const Notif& notif,
                                                                      engine::DateTime fireTime,
                                                                      int) {
    DesktopScheduledNotification entry;
    // The counter is stored with the schedule and survives a cancel, so numbering goes on: after
    // lastId 7 the next id is "8", even if the list was emptied in between.
    entry.id = std::to_string(++_schedule->lastId);
    entry.title = notif.TitleOrDefault();
    entry.body = notif.message;
    entry.icon = notif.smallIcon;
    entry.callbackData = notif.callbackData.empty() ? "default" : notif.callbackData;
    entry.fireTimeUnixMs = fireTime.ToUnixTimeMilliseconds();
    _schedule->entries.push_back(std::move(entry));
    // The schedule reaches the disk once the pass is over, at the next tick: one write, not one
    // for each entry.
    _dirty = true;
    // The id is read from the stored element because entry has been moved from.
    return _schedule->entries.back().id;
}

std::optional<OpenedNotificationData>
DesktopNotificationsController::TryGetOpenedNotificationData() {
    CollectActivations();
    // _opened stays set after the report, so LaunchExtras can still describe the same click.
    if (!_opened || _openedReported) return std::nullopt;
    _openedReported = true;
    return OpenedNotificationData{
        _opened->id, _opened->title, _opened->body,
        engine::DateTime::FromUnixTimeMilliseconds(_opened->fireTimeUnixMs).ToLocalTime(),
        _opened->callbackData};
}

void DesktopNotificationsController::CancelAllLocalNotificationsPlatformSpecific() {
    // Takes the waiting clicks off the desktop while their entries still exist; they are then
    // dropped with _opened, and LaunchExtras has nothing to give until a new click.
    CollectActivations();
    for (const DesktopScheduledNotification& entry : _schedule->entries) {
        // Entries still waiting (0) or refused (UINT32_MAX) have nothing on the desktop to close.
        if (entry.shownId != 0 && entry.shownId != UINT32_MAX) _desktop->Close(entry.shownId);
    }
    _schedule->entries.clear();
    _opened.reset();
    Save();
}

void DesktopNotificationsController::Save() {
    _dirty = false;
    // Without a store the schedule lives in memory for this run.
    if (!Store()) return;
    Store()->SetObject(SCHEDULE_KEY, _schedule);
    // The schedule is made again at every start: it is written behind the frame.
    Store()->SaveSoon();
}

// The argument is unused: cold and warm starts are answered alike from the controller's last
// click. The result is empty when no controller exists or when the extras do not parse.
std::optional<NotificationPayload> DesktopNotificationBridge::GetNotificationPayload(bool) {
    DesktopNotificationsController* controller = DesktopNotificationsController::Current();
    if (!controller) return std::nullopt;
    const std::string extras = controller->LaunchExtras();
    const auto notification = AndroidNotification::FromText(extras);
    if (!notification) return std::nullopt;
    return notification->ToPayload();
}

// shownId belongs to the stored fields: without it a reloaded entry would read as waiting and be
// shown a second time.
REGISTER_TYPE(DesktopScheduledNotification) {
    using R = DesktopScheduledNotification;
    type.FullName("Pellwick.LocalNotifications.DesktopScheduledNotification")
        .Field("id", &R::id)
        .Field("title", &R::title)
        .Field("body", &R::body)
        .Field("icon", &R::icon)
        .Field("callbackData", &R::callbackData)
        .Field("fireTimeUnixMs", &R::fireTimeUnixMs)
        .Field("shownId", &R::shownId);
}

// Without lastId, numbering would begin again at 1 after a restart and could repeat the ids of
// reloaded entries.
REGISTER_TYPE(DesktopNotificationSchedule) {
    type.FullName("Pellwick.LocalNotifications.DesktopNotificationSchedule")
        .Field("lastId", &DesktopNotificationSchedule::lastId)
        .Field("entries", &DesktopNotificationSchedule::entries);
}

}  // namespace pellwick::notifications
