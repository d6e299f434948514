/*
 * Adds a test notification to the list that the local notifications service gathers from its
 * schedulers, and logs that list on request. Init stores the service and waits for the services to
 * be up; RegisterScheduler then hooks AddTestNotification into the service. The scheduler stays
 * registered whether or not the test is wanted, and the public switch decides at each call if it
 * adds anything. OnDestroy undoes both registrations.
 */
#include "analytics/partners/notifications/local_notifications_debug.h"

#include "analytics/partners/notifications/local_notifications_service.h"
#include "analytics/partners/notifications/notif.h"
#include "data/date/date_service.h"
#include "devtools/editor/expose_attributes.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::notifications {

namespace {
constexpr const char* kEmitter = "LocalNotificationsDebug";
}

void LocalNotificationsDebug::Init(LocalNotificationsService* service) {
    // Set before subscribing: the callback may run inside the subscription itself, and
    // RegisterScheduler does nothing without a service.
    _service = service;
    // A late subscriber is called at once.
    services::ServicesManagerEvents::AddOnServicesInitialized(
        {this, &LocalNotificationsDebug::RegisterScheduler});
}

// Both registrations point at this object, so they must end with it. The scheduler is built again
// from the same object and method, which is how the service finds the one to remove.
void LocalNotificationsDebug::OnDestroy() {
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &LocalNotificationsDebug::RegisterScheduler});
    if (_service) {
        _service->RemoveNotificationScheduler(
            NotificationScheduler(this, &LocalNotificationsDebug::AddTestNotification));
    }
}

void LocalNotificationsDebug::RegisterScheduler() {
    if (!_service) return;
    // The game empties the schedulers at each of its starts: registering again puts this one
    // back, once.
    const NotificationScheduler scheduler(this, &LocalNotificationsDebug::AddTestNotification);
    _service->RemoveNotificationScheduler(scheduler);
    _service->AddNotificationScheduler(scheduler);
}

void LocalNotificationsDebug::ShowTestNotif() {
    // Nothing here turns the switch off again, so the test notification joins every later pass
    // until the switch is cleared in the overlay.
    sendTestPushIn10sAfterBackground = true;
    RegisterScheduler();
}

void LocalNotificationsDebug::ShowNotifs() {
    if (!_service) return;
    engine::Log::Info("Show Local Notifications done: " + _service->ShowNotifs(), kEmitter);
}

void LocalNotificationsDebug::AddTestNotification(std::vector<Notif>& notifs) {
    if (!sendTestPushIn10sAfterBackground) return;
    // The message starts empty because its text quotes TriggerDate, which needs the notification
    // to exist first.
    Notif notif(10, TIME_UNITS::Seconds, "Test Notification!", "", TEST_CALLBACK_DATA);
    notif.multiLine = true;
    notif.metadata = NotificationMetadata{};
    // The metadata is optional and has to be created before its context can be written.
    notif.metadata->context["location"] = "in-game_editor";
    auto* onlineDate =
        services::ServicesManager::Instance().GetService<data::date::OnlineDateService>(true);
    // Without the online date service the schedule time stays blank and the notification is still
    // added.
    const std::string scheduled = onlineDate ? onlineDate->Now().ToString() : std::string();
    notif.message = "This is a test notification.\nSchedule time: " + scheduled +
                    "\nDelivery time: " + notif.TriggerDate().ToString();
    notifs.push_back(std::move(notif));
    engine::Log::Info("Test notification is now scheduled.", kEmitter);
}

REGISTER_TYPE(LocalNotificationsDebug, engine::Behaviour) {
    type.FullName("Pellwick.Notifications.LocalNotificationsDebug")
        .Field("sendTestPushIn10sAfterBackground",
               &LocalNotificationsDebug::sendTestPushIn10sAfterBackground, engine::Optional);
}

EXPOSE_MEMBERS(LocalNotificationsDebug) {
    using D = LocalNotificationsDebug;
    // The field is exposed by name alone, so the string must match the one registered above; the
    // methods bring their own pointers.
    expose.Class()
        .Field("sendTestPushIn10sAfterBackground")
        .Method("ShowTestNotif", &D::ShowTestNotif)
        .Method("ShowNotifs", &D::ShowNotifs);
}

}  // namespace pellwick::notifications
