/*
 * Runs a named countdown whose start time and duration live as one record in the data cache.
 * Setters read the record, change one field and write it back, while StartTimer marks the timer as
 * running and has the TimeManager host the watch. Validate must have built the keys from the name
 * before the record is touched. Starting does not set the start time; the SetTimer overloads do
 * that.
 */
#include "core/time/timer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

using pellwick::services::ServicesManager;

pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[Timer] the data cache has not started");
}

}  // namespace

void Timer::Validate() {
    // The name is the identity of the saved timer: two timers of one name share a record, and a
    // renamed one no longer finds its own. A timer named "chest" gets "timer_chest",
    // "timer_chest_duration" and "timer_chest_obj"; the first two serve only to convert old saves.
    startTimeKey = "timer_" + Name();
    durationKey = "timer_" + Name() + "_duration";
    objectKey = "timer_" + Name() + "_obj";
}

int64_t Timer::Now() {
    if (!_lazyLocalDate) {
        using pellwick::data::date::LocalDateService;
        auto* found = ServicesManager::Instance().GetService<LocalDateService>();
        if (!found) throw std::runtime_error("[Timer] the local date service has not started");
        _lazyLocalDate = engine::Ref<LocalDateService>(found);
    }
    // Seconds are counted in UTC, although the service is the local one.
    return _lazyLocalDate->TimestampSecondsUtc();
}

// Returns a copy, so changes count only once passed to Store. The first call for a timer also
// writes: it leaves a record under `objectKey`, even if only zeros, and later calls take the first
// branch.
Timer::DTO Timer::Record() {
    pellwick::data::DataCache& store = Progress();
    if (store.HasDataKey(objectKey)) {
        if (const std::shared_ptr<DTO> stored = store.GetObject<DTO>(objectKey)) return *stored;
        // The unreadable record was kept aside; its default stays in its place, so that the
        // timer does not pass for one of an older version.
        Store(DTO{});
        return DTO{};
    }
    // Older versions kept the two values under keys of their own.
    const DTO converted{store.GetLong(startTimeKey, 0), store.GetLong(durationKey, 0)};
    store.DeleteKey(startTimeKey);
    store.DeleteKey(durationKey);
    Store(converted);
    return converted;
}

void Timer::Store(const DTO& record) {
    // Hands the cache a copy of its own, so the caller's record can change or go out of scope
    // afterwards.
    Progress().SetObject(objectKey, std::make_shared<DTO>(record), true);
}

pellwick::data::timer::TimerWindow Timer::Window() {
    const DTO record = Record();
    return {record.StartTime, record.Duration};
}

void Timer::SetStartTime(int64_t startTime) {
    // Reads the whole record first, so that the stored duration survives the write.
    DTO record = Record();
    record.StartTime = startTime;
    Store(record);
}

void Timer::SetDuration(int64_t newDuration) {
    DTO record = Record();
    record.Duration = newDuration;
    Store(record);
}

void Timer::SetTimer() { SetStartTime(Now()); }

void Timer::SetTimer(int64_t longTime) { SetStartTime(longTime); }

void Timer::SetTimer(engine::DateTime dateTime) {
    SetStartTime(pellwick::data::date::ADateService::GetTimestampSecondsForDate(dateTime));
}

void Timer::SetTimer(engine::DateTime dateTime, int64_t newDuration) {
    SetDuration(newDuration);
    SetTimer(dateTime);
}

void Timer::StartTimer(bool refreshDuration) {
    // Copies the component's duration over the stored one. LoadTimer passes false, so a resumed
    // countdown keeps the duration it was saved with.
    if (refreshDuration) SetDuration(duration);
    isInProgress = true;
    TimeManager* host = RunningManager<TimeManager>();
    // Without a running time manager the error is logged and no watch begins.
    if (!host) {
        pellwick::logging::ZemLog::Error(
            "Timer", "[StartTimer] no time manager runs the countdown of " + Name());
        return;
    }
    Watch(host, false);
}

void Timer::LoadTimer() {
    if (!IsFinished()) StartTimer(false);
}

void Timer::StopTimer() {
    isInProgress = false;
    // Listeners go with the countdown, so they must be added again before a restart. The saved
    // record stays, and the finish event is not raised.
    RemoveAllUpdateListeners();
    RemoveAllFinishListeners();
    RemoveAllStartListeners();
    StopWatching();
}

// Only tells the listeners: the record, the running flag and the watch stay as they are.
void Timer::ForceFinish() { FinishedEvent.Invoke(); }

void Timer::AddUpdateListener(engine::Callback<void()> listener) {
    UpdatedEvent.Add(std::move(listener));
}
void Timer::RemoveUpdateListener(const engine::Callback<void()>& listener) {
    UpdatedEvent.Remove(listener);
}
void Timer::RemoveAllUpdateListeners() { UpdatedEvent.RemoveAll(); }
void Timer::AddFinishListener(engine::Callback<void()> listener) {
    FinishedEvent.Add(std::move(listener));
}
void Timer::RemoveFinishListener(const engine::Callback<void()>& listener) {
    FinishedEvent.Remove(listener);
}
void Timer::RemoveAllFinishListeners() { FinishedEvent.RemoveAll(); }
void Timer::AddStartListener(engine::Callback<void()> listener) {
    StartedEvent.Add(std::move(listener));
}
void Timer::RemoveStartListener(const engine::Callback<void()>& listener) {
    StartedEvent.Remove(listener);
}
void Timer::RemoveAllStartListeners() { StartedEvent.RemoveAll(); }

std::string Timer::GetDurationLeftFormat(bool ignoreZero) {
    // Clamped because a negative time would give an empty text with `ignoreZero`, where 0 gives
    // "0s".
    return TimeManager::FormatTimeFull(std::max(TimeLeft(), 0), ignoreZero, false);
}

std::string Timer::ToString() {
    const DTO record = Record();
    if (record.Duration < 1) return {};
    const int64_t now = Now();
    // While running this is the distance to the end, otherwise the time since the start. With
    // start 1000, duration 600 and now 1400 it is 200 or 400 seconds. The absolute value makes an
    // overrun count up from the end.
    const int64_t seconds = IsInProgress() ? std::llabs(record.StartTime + record.Duration - now)
                                           : std::llabs(now - record.StartTime);
    // Under a minute the bare seconds are written, "45s", without the zero hours and minutes that
    // FormatTimeFull would put in front.
    if (seconds > 59)
        return TimeManager::FormatTimeFull(static_cast<int32_t>(seconds), false, false);
    return std::to_string(seconds) + TimeManager::LocalizedSecond();
}

void Timer::DebugStartTime() {
    engine::Log::Info("[" + Name() + "] start time " + std::to_string(StartTime()), "Timer");
}

void Timer::DebugSlot() {
    // The duration printed is the component's field, not the one in the stored record.
    engine::Log::Info("[" + Name() + "] start time " + std::to_string(StartTime()) + ", end time " +
                          std::to_string(EndTime()) + ", duration " + std::to_string(duration),
                      "Timer");
}

REGISTER_TYPE(Timer::DTO) {
    type.FullName("Game.Timer.DTO");
    type.Field("StartTime", &Timer::DTO::StartTime);
    type.Field("Duration", &Timer::DTO::Duration);
}

REGISTER_TYPE(Timer, pellwick::data::timer::ATimer) {
    type.FullName("Game.Timer");
    type.Field("duration", &Timer::duration);
    type.Field("updateDelta", &Timer::updateDelta);
    // Builds the keys once the fields are read, before anything asks for the record.
    type.AfterRead(&Timer::Validate);
}

}  // namespace game
