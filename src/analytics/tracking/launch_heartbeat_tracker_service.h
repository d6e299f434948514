#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace engine {
class RepeatingTimer;
}

namespace pellwick::analytics::tracking {
class SessionTrackerService;
}

namespace pellwick::analytics::tracking {

/// One row of the heartbeat table.
struct HeartbeatIntervalConfigurationDto {
    int32_t secondsBetweenHeartbeats = 60;
    /// Hours; the row holds while the total play time is below it.
    float maximumTrackedPlaytime = 7200;

    double MaximumTrackedPlaytimeSeconds() const { return double(maximumTrackedPlaytime) * 3600; }
};

/// The remote section "launch_heartbeat".
struct LaunchHeartbeatDTO {
    LaunchHeartbeatDTO();

    bool enabled = true;
    std::vector<HeartbeatIntervalConfigurationDto> configs;

    /// The row for a total play time in seconds: the first, by ascending limit, whose limit is
    /// above it; none once heartbeats are over.
    std::optional<HeartbeatIntervalConfigurationDto> TryGetConfigForPlayTime(double playTime) const;
};

/// Sends "launch_heart_beat" while the game has focus, at intervals set by the total play time,
/// and stops for good past the table's last limit. A service of the process; main thread.
class LaunchHeartbeatTrackerService : public services::Service,
                                      public services::IServiceWithDependencies {
public:
    using HeartbeatContextSetter = std::function<void(AnalyticsParameters&)>;

    LaunchHeartbeatTrackerService();
    ~LaunchHeartbeatTrackerService() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    /// Adds, or swaps by name, a callback that contributes parameters to each heartbeat.
    void AddHeartbeatContextSetter(const std::string& name, HeartbeatContextSetter setter);

    const LaunchHeartbeatDTO& Settings() const { return _settings; }
    /// Whether the timer counts now.
    bool IsRunning() const;
    bool IsFinished() const { return !_timer; }

private:
    void Heartbeat();
    void OnFocusChanged(bool focused);
    void Unsubscribe();

    std::unique_ptr<engine::RepeatingTimer> _timer;
    engine::OrderedMap<std::string, HeartbeatContextSetter> _heartbeatContextSetters;
    LaunchHeartbeatDTO _settings;
    engine::Ref<SessionTrackerService> _sessionTracker;
    bool _subscribed = false;
};

/// The package version; nothing reads it.
struct LaunchHeartbeatVersion {
    static constexpr std::string_view Version = "1.1.0-preview-develop.2";
};

}  // namespace pellwick::analytics::tracking
