#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/signal.h"
#include "services/core/service.h"

namespace pellwick::backend::connectivity {

class PingProxyService;

enum class OnlineStatus : int32_t { ONLINE = 0, OFFLINE = 1 };

/// The online checker's settings ("PellwickServices/Core/OnlineChecker").
class OnlineCheckerConfig : public engine::Object {
public:
    static OnlineCheckerConfig* Instance();
    float refreshInterval = 5.0f;
    float checkOnFocusDelay = 3.0f;
    bool focusStrategy = true;
    bool refreshStrategy = true;
    bool startupStrategy = true;
};

/// Whether the device is online: checked by pinging at start, at an interval and when the
/// application regains focus, with actions queued until the device comes online.
class OnlineCheckerService : public services::Service,
                             public services::IServiceWithDependencies,
                             public services::IServiceTimeoutOverride {
public:
    static constexpr const char* ANALYTICS_USER_PROPERTY_ONLINE_STATE = "is_online";
    using Action = engine::Callback<void()>;

    OnlineCheckerService();

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    engine::Signal<OnlineStatus>& OnOnlineStatusChanged() { return _onOnlineStatusChanged; }

    /// A check with a new ping, or the check in progress.
    engine::Task<void> AsyncOnlineCheck() { return AsyncOnlineCheck(false); }
    engine::Task<OnlineStatus> GetCurrentStatus();
    engine::Task<bool> IsOnline();
    /// The last status, or none while it cannot be trusted yet; never pings.
    bool TryGetCurrentStatus(std::optional<OnlineStatus>& status) const;
    bool TryIsOnline() const;
    /// Runs the action now when online, else once when the device comes online.
    void DoWhenOnline(Action action);
    void CancelDoWhenOnline(const Action& action);

    /// Uses this ping proxy instead of the registered one (tests).
    void UsePingProxy(PingProxyService* proxy) { _pingProxy = proxy; }

private:
    engine::Task<void> AsyncOnlineCheck(bool allowProxyCache);
    engine::Task<void> AsyncOnlineCheckInternal(bool allowProxyCache);
    void UpdateStatus(OnlineStatus status);
    void ApplicationOnfocusChanged(bool focused);
    engine::Task<void> CheckOnFocus();
    engine::Task<void> CheckOnlineInterval();
    engine::Task<void> RunWhenOnline(Action action);
    void OnApplicationQuitting();
    void OnServicesReset();
    void CancelLoop();

    engine::Signal<OnlineStatus> _onOnlineStatusChanged;
    const OnlineCheckerConfig* _onlineCheckerConfig = nullptr;
    PingProxyService* _pingProxy = nullptr;
    OnlineStatus _currentStatus = OnlineStatus::OFFLINE;
    std::optional<engine::CancellationSource> _cancellationTokenSource;
    std::optional<engine::Task<void>> _currentCheckTask;
    bool _isMandatoryCheckNeeded = true;
    std::vector<Action> _whenOnlineActions;
};

}  // namespace pellwick::backend::connectivity
