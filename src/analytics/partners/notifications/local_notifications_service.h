#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analytics/partners/notifications/local_notifications_remote_controller.h"
#include "analytics/partners/notifications/notifications_controller.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "services/core/service.h"

namespace pellwick::notifications {

class LocalNotificationsDebug;

/// Leaves local notifications behind while the game is in the background. It decides nothing
/// itself: schedulers registered by the game fill the list at every focus loss, the remote
/// "local_notifications" section changes it, and at the next focus gain the notification that
/// brought the player back is reported and every other one withdrawn. It also asks for the
/// notification permission, once per installation. A service of the process; main thread.
class LocalNotificationsService : public services::Service,
                                  public services::IServiceWithDependencies,
                                  public services::IServiceTimeoutOverride,
                                  public services::IUserInteractiveService {
public:
    ~LocalNotificationsService() override;

    engine::Signal<bool>& OnNotificationsSettingsChanged() { return _onSettingsChanged; }
    engine::Signal<const std::string&>& OnAppLaunchedFromNotification() { return _onLaunched; }

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// A scheduler registered twice runs twice; one whose owner is gone is skipped.
    void AddNotificationScheduler(NotificationScheduler scheduler);
    /// Takes every registration of that scheduler back (a manager that goes away).
    void RemoveNotificationScheduler(const NotificationScheduler& scheduler);
    void ResetAllActionsOnApplicationClose();
    engine::Task<void> AskForNotificationsAsync(std::optional<std::string> location);
    /// Starts the request without waiting; a failure is only logged.
    void AskForNotifications(std::optional<std::string> location = std::nullopt);
    /// The list a focus loss would schedule now (developer output and tests).
    std::vector<Notif> GetNotificationToSchedule();
    std::string ShowNotifs();

    /// The controller, while the service runs.
    ANotificationsController* Controller() const { return _controller.Get(); }

private:
    void OnApplicationFocus(bool focused);
    void RelaySettingsChanged(bool accepted);
    void RelayLaunched(const std::string& callbackData);
    void PerformResumeActions();
    void Unsubscribe();

    engine::Owned<ANotificationsController> _controller;
    engine::Ref<LocalNotificationsDebug> _debug;
    LocalNotificationsRemoteController _remote;
    bool _hasPerformedResumeActions = false;
    bool _listeningToFocus = false;
    engine::Signal<bool> _onSettingsChanged;
    engine::Signal<const std::string&> _onLaunched;
};

/// The package version; nothing reads it.
struct LocalnotificationsVersion {
    static constexpr std::string_view Version = "7.2.0-preview-develop.16";
};

}  // namespace pellwick::notifications
