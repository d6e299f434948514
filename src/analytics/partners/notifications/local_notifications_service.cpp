/*
 * Ties a notifications controller to the application's focus: a loss has it schedule the list, and
 * the next gain has it look for the notification that resumed the app and then cancel the rest.
 * AsyncInit builds the controller, connects its two signals to relays, may ask for permission, and
 * then runs the resume actions once by hand. The relays pass each signal on to the service's own
 * listeners and to those of the settings asset. The public methods forward to the controller and
 * do nothing, or return an empty result, until it exists.
 */
#include "analytics/partners/notifications/local_notifications_service.h"

#include "analytics/analytics_service.h"
#include "analytics/partners/consent/gdpr_manager.h"
#include "analytics/partners/notifications/analytics_notification_service.h"
#include "analytics/partners/notifications/desktop_notifications_controller.h"
#include "analytics/partners/notifications/local_notifications_debug.h"
#include "analytics/partners/notifications/local_notifications_settings.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/desktop_notifications.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::notifications {

// The controller's signals hold callbacks bound to this object, so they are taken back before its
// members go.
LocalNotificationsService::~LocalNotificationsService() { Unsubscribe(); }

// GDPRManager is listed for its order alone; the other six are the services AsyncInit looks up.
std::vector<services::ServiceClass> LocalNotificationsService::GetDependencyClasses() {
    // After the consent manager, so that the permission prompt follows the consent popup.
    return {&engine::TypeOf<analytics::AnalyticsService>(),
            &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<MainThreadExecutor>(),
            &engine::TypeOf<data::date::OnlineDateService>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>(),
            &engine::TypeOf<gdpr::GDPRManager>(),
            &engine::TypeOf<AnalyticsNotificationService>()};
}

// The order of the steps matters: remote section, controller, relays, permission, focus callback,
// resume actions. The player's answer to the permission request is not looked at here, so a
// refusal still ends in success.
engine::Task<services::ServiceInitializationResponse> LocalNotificationsService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    auto* executor = locator.GetService<MainThreadExecutor>();
    auto* onlineDate = locator.GetService<data::date::OnlineDateService>();
    auto* analytics = locator.GetService<analytics::AnalyticsService>();
    auto* store = locator.GetService<data::DataCacheLocal>();
    auto* remoteSettings = locator.GetService<backend::remote_settings::RemoteSettingsService>();
    auto* notificationAnalytics = locator.GetService<AnalyticsNotificationService>();

    // Read before the controller is made, which receives a pointer to this member and so must not
    // use it after the service is gone.
    _remote.Init(remoteSettings);
    // ResetService leaves the controller in place, so a later AsyncInit keeps the existing one and
    // only connects the relays again.
    if (!_controller.Get()) {
        _controller =
            engine::Owned<ANotificationsController>(engine::New<DesktopNotificationsController>(
                analytics, store, onlineDate, &_remote, notificationAnalytics,
                platform::DesktopNotifications::Open()));
        _controller->SetOutlivesScenes();
    }
    // Both relays are connected before the permission request and the resume check below, so that
    // whatever the controller raises during them is passed on.
    _controller->OnNotificationsSettingsChanged().Add(
        this, &LocalNotificationsService::RelaySettingsChanged);
    _controller->OnAppLaunchedFromNotification().Add(this,
                                                     &LocalNotificationsService::RelayLaunched);

    // The two signals bracket the time spent waiting for the player. Everything after the await
    // waits too, so no focus change is handled and no notification is cancelled until the request
    // has finished.
    if (LocalNotificationsSettings::Instance().AskForPermissionOnStartup) {
        OnUserInteractionStart().Invoke();
        co_await _controller->AskForNotificationsAsync(std::string("startup"));
        OnUserInteractionEnd().Invoke();
    }
    // Without an executor no focus change is heard, and the resume actions below are the only ones
    // that run.
    if (executor && !_listeningToFocus) {
        _listeningToFocus = true;
        executor->ExecuteOnEachApplicationFocus(
            [this](bool focused) { OnApplicationFocus(focused); });
    }
    // Start-up is treated as a focus gain, since the launch itself may come from a notification.
    // This also sets the flag, so a focus gain that follows with no loss in between does nothing.
    PerformResumeActions();
    // The debug object exists only where the in-game editor is available, and it is kept through
    // scene loads because the service outlasts them.
    if (ingame::editor::InGameEditor::IsAvailable() && !_debug) {
        engine::SceneObject& debug = engine::SceneObject::Create("LocalNotificationsDebug");
        engine::SceneObject::DontDestroyOnLoad(debug);
        _debug = &debug.AddComponent<LocalNotificationsDebug>();
        _debug->Init(this);
    }
    co_return services::ServiceInitializationResponse::Success();
}

// Destroys the whole scene object made in AsyncInit, not just its component, and clears the handle
// so that the next AsyncInit can make a new one.
void LocalNotificationsService::ResetService() {
    if (_debug) engine::Object::Destroy(&_debug->GetSceneObject());
    _debug = {};
    Unsubscribe();
    _listeningToFocus = false;
}

// Each callback is rebuilt from the same object and method that AsyncInit passed to Add. A relay
// added there needs its counterpart here.
void LocalNotificationsService::Unsubscribe() {
    if (!_controller.Get()) return;
    _controller->OnNotificationsSettingsChanged().Remove(
        engine::Callback<void(bool)>(this, &LocalNotificationsService::RelaySettingsChanged));
    _controller->OnAppLaunchedFromNotification().Remove(engine::Callback<void(const std::string&)>(
        this, &LocalNotificationsService::RelayLaunched));
}

// Listeners registered in code hear the answer before those bound on the settings asset;
// RelayLaunched keeps the same order.
void LocalNotificationsService::RelaySettingsChanged(bool accepted) {
    _onSettingsChanged.Invoke(accepted);
    LocalNotificationsSettings::Instance().OnNotificationsSettingsChanged.Invoke(accepted);
}

void LocalNotificationsService::RelayLaunched(const std::string& callbackData) {
    _onLaunched.Invoke(callbackData);
    LocalNotificationsSettings::Instance().OnAppLaunchedFromNotification.Invoke(callbackData);
}

// A loss schedules and re-arms the resume actions; a gain runs them only if they are armed. For
// loss, gain, gain, the list is scheduled once, the resume actions run once, and the second gain
// does nothing.
void LocalNotificationsService::OnApplicationFocus(bool focused) {
    if (!_controller.Get()) return;
    if (!focused) {
        _controller->ScheduleLocalNotifications();
        _hasPerformedResumeActions = false;
        return;
    }
    if (!_hasPerformedResumeActions) PerformResumeActions();
}

// The check comes before the cancel, so the opening notification is looked up while nothing has
// been withdrawn yet. The controller must exist: AsyncInit has made it by then, and
// OnApplicationFocus returns early without one.
void LocalNotificationsService::PerformResumeActions() {
    _hasPerformedResumeActions = true;
    _controller->CheckAppResumedFromNotification();
    _controller->CancelAllLocalNotifications();
}

// A scheduler handed over before AsyncInit has built the controller is not kept for later, so
// callers register once the service is initialized.
void LocalNotificationsService::AddNotificationScheduler(NotificationScheduler scheduler) {
    if (_controller.Get()) _controller->AddNotificationScheduler(std::move(scheduler));
}

void LocalNotificationsService::RemoveNotificationScheduler(
    const NotificationScheduler& scheduler) {
    if (_controller.Get()) _controller->RemoveNotificationScheduler(scheduler);
}

void LocalNotificationsService::ResetAllActionsOnApplicationClose() {
    if (_controller.Get()) _controller->ResetActions();
}

// Completes at once when there is no controller. The location is taken by value so that it lives
// in the coroutine while the request is pending.
engine::Task<void> LocalNotificationsService::AskForNotificationsAsync(
    std::optional<std::string> location) {
    if (!_controller.Get()) co_return;
    co_await _controller->AskForNotificationsAsync(std::move(location));
}

void LocalNotificationsService::AskForNotifications(std::optional<std::string> location) {
    extensions::TasksExtensions::HandleBackgroundException(
        AskForNotificationsAsync(std::move(location)));
}

// Uses the online date where that service is present and the device's clock otherwise, so the
// preview may differ from one computed on device time alone.
std::vector<Notif> LocalNotificationsService::GetNotificationToSchedule() {
    if (!_controller.Get()) return {};
    auto* onlineDate =
        services::ServicesManager::Instance().GetService<data::date::OnlineDateService>();
    return _controller->GetNotificationsToSchedule(onlineDate ? onlineDate->Now()
                                                              : DeviceLocalNow());
}

std::string LocalNotificationsService::ShowNotifs() {
    return _controller.Get() ? _controller->GetNotificationsInfoString() : " notifications: \n";
}

REGISTER_TYPE(LocalNotificationsService, services::Service) {
    type.FullName("Pellwick.LocalNotifications.LocalNotificationsService")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>()
        .Interface<services::IUserInteractiveService>();
}

}  // namespace pellwick::notifications
