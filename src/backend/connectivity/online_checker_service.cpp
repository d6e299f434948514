/*
 * Keeps one online or offline verdict, taken from whether a ping succeeded, and passes its changes
 * to listeners, analytics and queued actions. Checks start at init, on a timed loop, after
 * regained focus or when a caller asks for a status not yet known. They all go through
 * AsyncOnlineCheck, where overlapping requests share one running check. While a mandatory check is
 * due, the asynchronous getters ping first and the Try variants report no status.
 */
#include "backend/connectivity/online_checker_service.h"

#include <algorithm>
#include <chrono>

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::backend::connectivity {

namespace {
constexpr const char* kEmitter = "OnlineCheckerService";

// Looked up afresh at each use; both callers test for null, so the checker also runs without
// analytics.
analytics::AnalyticsService* Analytics() {
    return services::ServicesManager::Instance().GetService<analytics::AnalyticsService>(true);
}
}  // namespace

// A config once found is kept for later calls, while an empty lookup is not remembered and is
// tried again on the next call.
OnlineCheckerConfig* OnlineCheckerConfig::Instance() {
    static engine::Ref<OnlineCheckerConfig> kept;
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<OnlineCheckerConfig>("PellwickServices/Core",
                                                                                    "OnlineChecker");
    }
    return kept.Get();
}

// Subscribed here and not in AsyncInit, and ResetService leaves it in place.
OnlineCheckerService::OnlineCheckerService() {
    services::ServicesManagerEvents::AddOnServicesReset(Action(this, &OnlineCheckerService::OnServicesReset));
}

std::vector<services::ServiceClass> OnlineCheckerService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(), &engine::TypeOf<PingProxyService>()};
}

engine::Task<services::ServiceInitializationResponse> OnlineCheckerService::AsyncInit() {
    // A proxy already set through UsePingProxy stays.
    if (!_pingProxy) _pingProxy = services::ServicesManager::Instance().GetService<PingProxyService>();
    _onlineCheckerConfig = OnlineCheckerConfig::Instance();
    if (!_pingProxy) throw std::runtime_error("The online checker needs the ping proxy service");
    // Stands in when no config is found. Its member initialisers turn all three strategies on.
    static const OnlineCheckerConfig* const defaults = [] {
        auto* blank = new OnlineCheckerConfig();
        blank->SetOutlivesScenes();
        return blank;
    }();
    const OnlineCheckerConfig& config = _onlineCheckerConfig ? *_onlineCheckerConfig : *defaults;
    // Awaited, so that init ends with a known status. Passing true lets the proxy hand over an
    // answer it already has instead of pinging again.
    if (config.startupStrategy) co_await AsyncOnlineCheck(true);
    if (config.refreshStrategy) {
        // The new source has to exist before the loop starts, because the loop takes its token
        // from it at once. After a reset it also replaces the cancelled one.
        _cancellationTokenSource.emplace();
        // Not awaited: the loop runs until it is cancelled, and init would wait just as long.
        CheckOnlineInterval();
    }
    if (config.focusStrategy) {
        engine::Loop::FocusChanged().Add(this, &OnlineCheckerService::ApplicationOnfocusChanged);
    }
    engine::Loop::Quitting().Add(this, &OnlineCheckerService::OnApplicationQuitting);
    if (analytics::AnalyticsService* analytics = Analytics()) {
        const engine::Ref<OnlineCheckerService> self = this;
        // Stamps events with the state at the time they are made. TryIsOnline gives false for an
        // unknown status too, so false here can mean "offline" or "not checked yet".
        analytics->AddEventContextSetter(kEmitter, [self](analytics::AnalyticsObject& event) {
            if (!self) return;
            analytics::ParametersListExtensions::AddParameter(event.Parameters, ANALYTICS_USER_PROPERTY_ONLINE_STATE,
                                                              self->TryIsOnline(), analytics::MODE::KEEP_NEW);
        });
    }
    co_return services::ServiceInitializationResponse::Success();
}

void OnlineCheckerService::CancelLoop() {
    if (_cancellationTokenSource && !_cancellationTokenSource->IsCancellationRequested()) {
        _cancellationTokenSource->Cancel();
    }
}

// Actions still queued are dropped without being run. The last status is left as it is;
// OnServicesReset decides whether it still counts.
void OnlineCheckerService::ResetService() {
    engine::Loop::Quitting().Remove(this, &OnlineCheckerService::OnApplicationQuitting);
    if (_onlineCheckerConfig && _onlineCheckerConfig->focusStrategy) {
        engine::Loop::FocusChanged().Remove(this, &OnlineCheckerService::ApplicationOnfocusChanged);
    }
    if (_onlineCheckerConfig && _onlineCheckerConfig->refreshStrategy) CancelLoop();
    _whenOnlineActions.clear();
}

// Runs a check, or waits for the one in progress. A caller that joins takes that check's outcome,
// whatever it passed for `allowProxyCache`.
engine::Task<void> OnlineCheckerService::AsyncOnlineCheck(bool allowProxyCache) {
    if (_currentCheckTask) {
        // A copy, since the slot may be emptied while this caller is waiting.
        const engine::Task<void> running = *_currentCheckTask;
        co_await running;
        co_return;
    }
    const engine::Task<void> check = AsyncOnlineCheckInternal(allowProxyCache);
    _currentCheckTask = check;
    try {
        co_await check;
    } catch (...) {
        // However the check ends, the slot is freed, or every later check would fail with it.
        if (_currentCheckTask && _currentCheckTask->State() == check.State()) _currentCheckTask.reset();
        throw;
    }
    // The slot is emptied only if it still holds this very check, so a newer one is not thrown
    // away.
    if (_currentCheckTask && _currentCheckTask->State() == check.State()) _currentCheckTask.reset();
    // Reached only when the check did not throw. A failed ping is a finished check too and makes
    // OFFLINE a known status.
    _isMandatoryCheckNeeded = false;
}

engine::Task<void> OnlineCheckerService::AsyncOnlineCheckInternal(bool allowProxyCache) {
    // Read before the await, because the actions run only on the step from OFFLINE to ONLINE. The
    // status starts as OFFLINE, so the first successful ping counts as such a step.
    const OnlineStatus before = _currentStatus;
    const PingResponse ping = co_await _pingProxy->PingAsync(allowProxyCache);
    // Timeouts, cancelled pings and errors all count as offline.
    const bool online = ping.Result == PingResult::Success;
    UpdateStatus(online ? OnlineStatus::ONLINE : OnlineStatus::OFFLINE);
    if (before == OnlineStatus::OFFLINE && online) {
        std::vector<Action> snapshot;
        // The queue is emptied before the actions run, so each runs once, and one that queues
        // another action does not disturb this loop.
        snapshot.swap(_whenOnlineActions);
        for (Action& action : snapshot) {
            if (action) action();
        }
    }
}

void OnlineCheckerService::UpdateStatus(OnlineStatus status) {
    // With OFFLINE as the starting value, a first check that fails raises no signal and sets no
    // user property, while a first success does both.
    if (status == _currentStatus) return;
    _currentStatus = status;
    _onOnlineStatusChanged.Invoke(status);
    if (analytics::AnalyticsService* analytics = Analytics()) {
        analytics->SetUserProperty(ANALYTICS_USER_PROPERTY_ONLINE_STATE, status == OnlineStatus::ONLINE);
    }
}

// Pings only while a check is mandatory; otherwise the last verdict is returned without a wait for
// the network.
engine::Task<OnlineStatus> OnlineCheckerService::GetCurrentStatus() {
    if (_isMandatoryCheckNeeded) co_await AsyncOnlineCheck();
    co_return _currentStatus;
}

engine::Task<bool> OnlineCheckerService::IsOnline() {
    co_return co_await GetCurrentStatus() == OnlineStatus::ONLINE;
}

bool OnlineCheckerService::TryGetCurrentStatus(std::optional<OnlineStatus>& status) const {
    if (_isMandatoryCheckNeeded) {
        // Cleared so that the caller cannot go on with an older value.
        status.reset();
        return false;
    }
    status = _currentStatus;
    return true;
}

bool OnlineCheckerService::TryIsOnline() const {
    std::optional<OnlineStatus> status;
    return TryGetCurrentStatus(status) && *status == OnlineStatus::ONLINE;
}

void OnlineCheckerService::DoWhenOnline(Action action) { RunWhenOnline(std::move(action)); }

engine::Task<void> OnlineCheckerService::RunWhenOnline(Action action) {
    if (co_await IsOnline()) {
        if (action) action();
        co_return;
    }
    // An equal action already waiting is replaced, so queuing the same one twice runs it once.
    std::erase(_whenOnlineActions, action);
    _whenOnlineActions.push_back(std::move(action));
}

void OnlineCheckerService::CancelDoWhenOnline(const Action& action) { std::erase(_whenOnlineActions, action); }

void OnlineCheckerService::ApplicationOnfocusChanged(bool focused) {
    if (focused) CheckOnFocus();
}

engine::Task<void> OnlineCheckerService::CheckOnFocus() {
    try {
        const auto delay = std::chrono::duration<double>(_onlineCheckerConfig ? _onlineCheckerConfig->checkOnFocusDelay : 3.0);
        // The pause shares the refresh loop's token, so CancelLoop ends both. With the refresh
        // strategy off there is no source, and the pause runs its full length.
        if (_cancellationTokenSource && !_cancellationTokenSource->IsDisposed()) {
            co_await engine::DelayRealtime(delay, _cancellationTokenSource->Token());
        } else {
            co_await engine::DelayRealtime(delay);
        }
        co_await AsyncOnlineCheck();
    } catch (const engine::OperationCanceled&) {
        // A cancelled pause ends the check silently.
    } catch (const std::exception& error) {
        engine::Log::Exception(error, kEmitter);
    }
}

engine::Task<void> OnlineCheckerService::CheckOnlineInterval() {
    // Taken once, so the loop stays tied to the source it was started with even after AsyncInit
    // makes another.
    const engine::CancellationToken token = _cancellationTokenSource->Token();
    const auto interval = std::chrono::duration<double>(_onlineCheckerConfig ? _onlineCheckerConfig->refreshInterval : 5.0);
    try {
        while (!token.IsCancellationRequested()) {
            // The wait comes first, as startup has its own check. With an interval of 5 s and
            // pings of 1 s, checks start at about 5 s, 11 s and 17 s.
            co_await engine::DelayRealtime(interval, token);
            // Without focus the turn is skipped but the loop goes on.
            if (engine::Loop::HasFocus()) co_await AsyncOnlineCheck();
        }
    } catch (const engine::OperationCanceled&) {
        // Cancelling the loop ends it silently.
    } catch (const std::exception& error) {
        engine::Log::Exception(error, kEmitter);
    }
}

void OnlineCheckerService::OnApplicationQuitting() {
    CancelLoop();
    engine::Loop::Quitting().Remove(this, &OnlineCheckerService::OnApplicationQuitting);
}

void OnlineCheckerService::OnServicesReset() {
    // Only a known online status outlives a reset. After an offline or unknown one, the next
    // GetCurrentStatus pings before it answers.
    if (!TryIsOnline()) _isMandatoryCheckNeeded = true;
}

REGISTER_TYPE(OnlineCheckerConfig, engine::Object) {
    // The field strings stand apart from the member names, so renaming a member need not change
    // them.
    type.FullName("Pellwick.OnlineChecker.Settings.OnlineCheckerConfig")
        .Field("refreshInterval", &OnlineCheckerConfig::refreshInterval)
        .Field("checkOnFocusDelay", &OnlineCheckerConfig::checkOnFocusDelay)
        .Field("focusStrategy", &OnlineCheckerConfig::focusStrategy)
        .Field("refreshStrategy", &OnlineCheckerConfig::refreshStrategy)
        .Field("startupStrategy", &OnlineCheckerConfig::startupStrategy);
}
REGISTER_TYPE(OnlineCheckerService, services::Service) {
    type.FullName("Pellwick.OnlineChecker.OnlineCheckerService")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>();
}

}  // namespace pellwick::backend::connectivity
