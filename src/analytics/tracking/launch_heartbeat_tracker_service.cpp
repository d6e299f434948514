/*
 * Sends a periodic event whose spacing depends on the player's total play time. AsyncInit takes
 * the table of intervals from the remote settings or the built-in defaults, then starts a
 * repeating timer; each elapse is passed to the main thread, where Heartbeat looks up the row for
 * the current play time, sends the event and sets the next interval. Focus changes pause and
 * resume the timer. A missing timer is the sign that heartbeats have ended, and the handlers check
 * for it first.
 */
#include "analytics/tracking/launch_heartbeat_tracker_service.h"

#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/repeating_timer.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/reflect.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::analytics::tracking {

namespace {

constexpr const char* kEmitter = "LaunchHeartbeatTrackerService";

/// The remote settings document, of which only the heartbeat's section is read.
struct LaunchHeartbeatSection {
    LaunchHeartbeatDTO launch_heartbeat;
};

}  // namespace

// Limits are in hours: below 7200 s of play a heartbeat comes every 60 s, from there to below
// 14400 s every 600 s, and after that there is no row.
LaunchHeartbeatDTO::LaunchHeartbeatDTO() : configs({{60, 2}, {600, 4}}) {}

std::optional<HeartbeatIntervalConfigurationDto> LaunchHeartbeatDTO::TryGetConfigForPlayTime(
    double playTime) const {
    // Sorts a copy, since the method is const and a remote table may come in any order. The sort
    // is stable, so of two rows with the same limit the one listed first wins.
    std::vector<HeartbeatIntervalConfigurationDto> ordered = configs;
    engine::StableSort(ordered, [](const auto& a, const auto& b) {
        return a.MaximumTrackedPlaytimeSeconds() < b.MaximumTrackedPlaytimeSeconds();
    });
    for (const auto& entry : ordered) {
        // The comparison is strict: at exactly 7200 s the default two-hour row no longer holds and
        // the four-hour row is returned.
        if (entry.MaximumTrackedPlaytimeSeconds() > playTime) return entry;
    }
    return std::nullopt;
}

LaunchHeartbeatTrackerService::LaunchHeartbeatTrackerService() = default;

LaunchHeartbeatTrackerService::~LaunchHeartbeatTrackerService() { Unsubscribe(); }

std::vector<services::ServiceClass> LaunchHeartbeatTrackerService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>(),
            &engine::TypeOf<SessionTrackerService>(), &engine::TypeOf<MainThreadExecutor>()};
}

engine::Task<services::ServiceInitializationResponse> LaunchHeartbeatTrackerService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _sessionTracker = locator.GetService<SessionTrackerService>();
    if (!_sessionTracker || !locator.GetService<AnalyticsService>()) {
        co_return services::ServiceInitializationResponse(
            services::ServiceStatus::FAILURE, "the hub or the session tracker has not started");
    }
    // Back to the defaults before reading, so a repeated start does not keep old remote values.
    // The section is read into a local and copied over after the call succeeds; if it throws,
    // `_settings` still holds the complete defaults.
    _settings = LaunchHeartbeatDTO();
    if (auto* remote = locator.GetService<backend::remote_settings::RemoteSettingsService>(true)) {
        LaunchHeartbeatSection section;
        try {
            remote->GetConfigOverwrite(section);
            _settings = section.launch_heartbeat;
        } catch (const std::exception& error) {
            engine::Log::Error(
                std::string("The remote section launch_heartbeat cannot be read; the "
                            "defaults apply: ") +
                    error.what(),
                kEmitter);
        }
    }
    // A repeated start would otherwise register the handlers a second time.
    Unsubscribe();
    _timer = std::make_unique<engine::RepeatingTimer>([this] {
        // The elapse only hands the heartbeat to the game's thread.
        if (auto* executor =
                services::ServicesManager::Instance().GetService<MainThreadExecutor>(true)) {
            executor->ExecuteInUpdate([this] { Heartbeat(); });
        } else {
            Heartbeat();
        }
    });
    const auto entry = _settings.TryGetConfigForPlayTime(_sessionTracker->GetTotalPlayTime());
    // With heartbeats disabled or the table already exhausted, the timer exists but is not
    // started. The focus handler is not registered either; if it were, regaining focus would start
    // the timer.
    if (entry && _settings.enabled) {
        // Widened before multiplying: 3,000,000 s would give 3,000,000,000 ms, more than an int32
        // holds.
        _timer->SetInterval(
            std::chrono::milliseconds(int64_t(entry->secondsBetweenHeartbeats) * 1000));
        _timer->Start();
        // The same method serves as the handler here, so the first heartbeat goes out when the
        // services are ready and not one full interval later.
        services::ServicesManagerEvents::AddOnServicesInitialized(
            {this, &LaunchHeartbeatTrackerService::Heartbeat});
        engine::Loop::FocusChanged().Add(this, &LaunchHeartbeatTrackerService::OnFocusChanged);
        _subscribed = true;
    }
    co_return services::ServiceInitializationResponse::Success();
}

void LaunchHeartbeatTrackerService::Heartbeat() {
    // A heartbeat handed to the executor can run after ResetService or after the last limit was
    // passed; the missing timer ends it here.
    if (!_timer || !_sessionTracker) return;
    auto* analytics = services::ServicesManager::Instance().GetService<AnalyticsService>(true);
    const auto entry = _settings.TryGetConfigForPlayTime(_sessionTracker->GetTotalPlayTime());
    if (!entry) {
        // Destroying the timer ends heartbeats until the next AsyncInit, as OnFocusChanged does
        // nothing without one.
        _timer.reset();
        return;
    }
    auto parameters = AnalyticsService::ParamDictPool().GetOne();
    // The setters write into the same parameter set, so one that runs later can replace a value of
    // an earlier one.
    for (const auto& [name, setter] : _heartbeatContextSetters) setter(*parameters);
    if (analytics) analytics->SendEvent("launch_heart_beat", 1, parameters.get());
    // The set goes back to the pool even when the hub is gone and nothing was sent.
    AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
    // Set again on each heartbeat because play time may have moved into another row: with the
    // defaults, the first heartbeat at or past 7200 s changes the spacing from 60 s to 600 s.
    _timer->SetInterval(std::chrono::milliseconds(int64_t(entry->secondsBetweenHeartbeats) * 1000));
}

void LaunchHeartbeatTrackerService::OnFocusChanged(bool focused) {
    if (!_timer) return;
    if (focused) {
        _timer->Start();
    } else {
        _timer->Stop();
    }
}

bool LaunchHeartbeatTrackerService::IsRunning() const { return _timer && _timer->Enabled(); }

void LaunchHeartbeatTrackerService::AddHeartbeatContextSetter(const std::string& name,
                                                              HeartbeatContextSetter setter) {
    _heartbeatContextSetters[name] = std::move(setter);
}

void LaunchHeartbeatTrackerService::Unsubscribe() {
    // The flag makes this harmless to repeat; it is called from the destructor, ResetService and
    // AsyncInit.
    if (!_subscribed) return;
    _subscribed = false;
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &LaunchHeartbeatTrackerService::Heartbeat});
    engine::Loop::FocusChanged().Remove(this, &LaunchHeartbeatTrackerService::OnFocusChanged);
}

void LaunchHeartbeatTrackerService::ResetService() {
    Unsubscribe();
    _timer.reset();
}

REGISTER_TYPE(HeartbeatIntervalConfigurationDto) {
    type.Field("secondsBetweenHeartbeats",
               &HeartbeatIntervalConfigurationDto::secondsBetweenHeartbeats)
        .Field("maximumTrackedPlaytime",
               &HeartbeatIntervalConfigurationDto::maximumTrackedPlaytime);
}

REGISTER_TYPE(LaunchHeartbeatDTO) {
    type.Field("enabled", &LaunchHeartbeatDTO::enabled)
        .Field("configs", &LaunchHeartbeatDTO::configs);
}

REGISTER_TYPE(LaunchHeartbeatSection) {
    type.FullName("Pellwick.LaunchHeartbeat.LaunchHeartbeatSection")
        .Field("launch_heartbeat", &LaunchHeartbeatSection::launch_heartbeat);
}

REGISTER_TYPE(LaunchHeartbeatTrackerService, services::Service) {
    type.FullName("Pellwick.LaunchHeartbeat.LaunchHeartbeatTrackerService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::tracking
