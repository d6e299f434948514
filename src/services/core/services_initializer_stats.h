#pragma once

#include <string>
#include <vector>

#include <tsl/ordered_map.h>
#include "engine/object/signal.h"
#include "services/core/service_wrapper.h"

namespace pellwick::services {

/// The timeline of one start-up run: when it began and ended, and the record of each service
/// whose start ended in it. Times in seconds of real time since start-up, -1 while unset.
struct ServicesTimelineInfo {
    std::vector<ServiceInitStats> entries;
    float startTime = -1;
    float endTime = -1;

    float Duration() const { return startTime < 0 || endTime < 0 ? 0 : endTime - startTime; }
};

/// Measures the runs of the initializer and counts the resets between them. Main thread only.
class ServicesInitializerStats {
public:
    static engine::Signal<float>& OnTimelineStart();
    static engine::Signal<const ServicesTimelineInfo&>& OnTimelineCompleted();
    static engine::Signal<>& OnTimelineReset();
    static bool IsTimelineRunning();
    static void SetIsTimelineRunning(bool running);

    int RetryCount() const { return _retryCount; }
    void SetRetryCount(int count) { _retryCount = count; }
    const ServicesTimelineInfo& TimelineInfo() const { return _timelineInfo; }

    float StartTime() const { return _timelineInfo.startTime; }
    float EndTime() const { return _timelineInfo.endTime; }
    float Duration() const { return _timelineInfo.Duration(); }
    /// Seconds since the timeline started; 0 before.
    float DurationNow() const;

    void InvokeOnTimelineStart();
    /// Adds a service whose start ended, once per run.
    void InvokeOnServiceInitComplete(const ServiceInitStats& stats);
    void InvokeOnTimelineCompleted();
    /// Clears the timeline and counts one more retry.
    void InvokeOnServicesReset();

private:
    int _retryCount = 0;
    ServicesTimelineInfo _timelineInfo;
    tsl::ordered_map<std::string, ServiceInitStats> _serviceTimelineEntriesDict;
};

}  // namespace pellwick::services

#include "engine/scene/behaviour.h"

namespace pellwick::services {

/// Keeps the last completed start-up timeline for the developer overlay.
class ServicesInitializerDebug : public engine::Behaviour {
public:
    const ServicesTimelineInfo& TimelineInfo() const { return _timelineInfo; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ServicesInitializerDebug);
    void OnTimelineCompleted(const ServicesTimelineInfo& timeline) { _timelineInfo = timeline; }
    ServicesTimelineInfo _timelineInfo;
};

}  // namespace pellwick::services
