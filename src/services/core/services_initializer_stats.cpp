#include "services/core/services_initializer_stats.h"

#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace pellwick::services {

namespace {
bool timelineRunning = false;
float Now() { return float(engine::Clock::UnscaledTime()); }
}  // namespace

engine::Signal<float>& ServicesInitializerStats::OnTimelineStart() {
    static engine::Signal<float> signal;
    return signal;
}

engine::Signal<const ServicesTimelineInfo&>& ServicesInitializerStats::OnTimelineCompleted() {
    static engine::Signal<const ServicesTimelineInfo&> signal;
    return signal;
}

engine::Signal<>& ServicesInitializerStats::OnTimelineReset() {
    static engine::Signal<> signal;
    return signal;
}

bool ServicesInitializerStats::IsTimelineRunning() { return timelineRunning; }
void ServicesInitializerStats::SetIsTimelineRunning(bool running) { timelineRunning = running; }

float ServicesInitializerStats::DurationNow() const {
    return _timelineInfo.startTime < 0 ? 0 : Now() - _timelineInfo.startTime;
}

void ServicesInitializerStats::InvokeOnTimelineStart() {
    if (timelineRunning) return;
    _timelineInfo.startTime = Now();
    timelineRunning = true;
    OnTimelineStart().Invoke(_timelineInfo.startTime);
}

void ServicesInitializerStats::InvokeOnServiceInitComplete(const ServiceInitStats& stats) {
    if (_serviceTimelineEntriesDict.contains(stats.name)) return;
    if (stats.status != ServiceStatus::SUCCESS && stats.status != ServiceStatus::FAILURE) return;
    _serviceTimelineEntriesDict.emplace(stats.name, stats);
}

void ServicesInitializerStats::InvokeOnTimelineCompleted() {
    if (!timelineRunning) return;
    timelineRunning = false;
    _timelineInfo.endTime = Now();
    _timelineInfo.entries.clear();
    for (const auto& [name, stats] : _serviceTimelineEntriesDict)
        _timelineInfo.entries.push_back(stats);
    OnTimelineCompleted().Invoke(_timelineInfo);
}

void ServicesInitializerStats::InvokeOnServicesReset() {
    _serviceTimelineEntriesDict.clear();
    _timelineInfo = ServicesTimelineInfo();
    timelineRunning = false;
    ++_retryCount;
    OnTimelineReset().Invoke();
}

}  // namespace pellwick::services

namespace pellwick::services {

REGISTER_TYPE(ServiceInitStats) {
    type.Field("index", &ServiceInitStats::index)
        .Field("name", &ServiceInitStats::name)
        .Field("startTime", &ServiceInitStats::startTime)
        .Field("endTime", &ServiceInitStats::endTime)
        .Field("isInteractive", &ServiceInitStats::isInteractive)
        .Field("interactionStartTime", &ServiceInitStats::interactionStartTime)
        .Field("interactionEndTime", &ServiceInitStats::interactionEndTime)
        .Field("status", &ServiceInitStats::status);
}

REGISTER_TYPE(ServicesTimelineInfo) {
    type.Field("entries", &ServicesTimelineInfo::entries)
        .Field("startTime", &ServicesTimelineInfo::startTime)
        .Field("endTime", &ServicesTimelineInfo::endTime);
}

}  // namespace pellwick::services

namespace pellwick::services {

void ServicesInitializerDebug::Awake() {
    ServicesInitializerStats::OnTimelineCompleted().Add(
        this, &ServicesInitializerDebug::OnTimelineCompleted);
}

void ServicesInitializerDebug::OnDestroy() {
    ServicesInitializerStats::OnTimelineCompleted().Remove(
        this, &ServicesInitializerDebug::OnTimelineCompleted);
}

REGISTER_TYPE(ServicesInitializerDebug, engine::Behaviour) {}

}  // namespace pellwick::services
