/*
 * Works out when timed windows open and close, how much of them is left, and the text that shows
 * it. Live timers compare a fixed window with the clock, cyclic ones derive the current window
 * from a base date by arithmetic, and loop timers keep their start in the data cache and measure
 * it against the device clock. For a loop timer a saved start of 0 means stopped, and its queries
 * need the data cache to be running. The `UpdateState` methods check the clock only when called,
 * so something has to call them regularly for an expiry to be announced.
 */
#include "events/rolling/rolling_timer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::events {
namespace {

using pellwick::data::date::ADateService;
using pellwick::data::date::LocalDateService;
using pellwick::data::date::OnlineDateService;
using pellwick::data::timer::TimerWindow;
using pellwick::services::ServicesManager;

constexpr int64_t kSecondsPerHour = 3600;

// The lookup runs only while the cached reference is empty. A missing service throws, so no timer
// carries on without a clock.
template <class Service>
Service& FindService(engine::Ref<Service>& cached, const char* what) {
    if (!cached) {
        auto* found = ServicesManager::Instance().GetService<Service>();
        if (!found) throw std::runtime_error(std::string("[RollingTimer] no ") + what);
        cached = engine::Ref<Service>(found);
    }
    return *cached;
}

// The sign is set aside so that padding counts digits only: 7 gives 07, -5 gives -05 and 123 stays
// 123.
std::string TwoDigits(int64_t value) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[LoopTimer] the data cache has not started");
}

std::string CyclicRemaining(int64_t seconds) {
    return TimeManager::FormatTimeFull(int32_t(seconds), false, false);
}

}  // namespace

// ---- Base ---------------------------------------------------------------------------------------

std::string RollingTimer::LocalizedDay() { return TimeManager::LocalizedDay(); }
std::string RollingTimer::LocalizedHour() { return TimeManager::LocalizedHour(); }
std::string RollingTimer::LocalizedMinute() { return TimeManager::LocalizedMinute(); }
std::string RollingTimer::LocalizedSecond() { return TimeManager::LocalizedSecond(); }

// Days are not split off, so hours can pass 24: 90000 seconds show 25 hours. For 3725 seconds,
// hours are 1, minutes 62 - 60 = 2 and seconds 5.
std::string RollingTimer::FormatHoursMinutesSeconds(int64_t remainingSeconds) {
    const int64_t hours = remainingSeconds / 3600;
    const int64_t minutes = remainingSeconds / 60 - hours * 60;
    const int64_t seconds = remainingSeconds % 60;
    return TwoDigits(hours) + LocalizedHour() + TwoDigits(minutes) + LocalizedMinute() +
           TwoDigits(seconds) + LocalizedSecond();
}

int64_t RollingTimer::ServerNow() {
    return FindService(_onlineDate, "online date service").TimestampSecondsUtc();
}

// ---- Live ---------------------------------------------------------------------------------------

LiveTimer::LiveTimer(int64_t startDate, int64_t endDate)
    : _durationHours(int32_t((endDate - startDate) / kSecondsPerHour)),
      _startDate(startDate),
      _endDate(endDate) {}

TimerWindow LiveTimer::Window() { return {StartDate(), EndDate() - StartDate()}; }

bool LiveTimer::IsStarted() { return Now() >= StartDate(); }

bool LiveTimer::IsInProgress() {
    // Read once so that both comparisons use the same moment. The end belongs to the window: one
    // from 100 to 200 still runs at 200 and is finished at 201.
    const int64_t now = Now();
    return StartDate() <= now && now <= EndDate();
}

bool LiveTimer::IsFinished() { return IsStarted() && Now() > EndDate(); }

// Negative once the end has passed. The value is narrowed to 32 bits, so spans must stay within
// about 68 years.
int64_t LiveTimer::GetRemainingSeconds() { return int32_t(EndDate() - Now()); }

int64_t LiveTimer::GetSecondsBeforeStart() { return int32_t(StartDate() - Now()); }

int64_t LiveTimer::DurationSeconds() { return EndDate() - StartDate(); }

std::string LiveTimer::GetRemainingTimeString() {
    return FormatHoursMinutesSeconds(GetRemainingSeconds());
}

void LiveTimer::UpdateState() {
    // Not limited to the first time: each call made after the end raises the change again.
    if (IsStarted() && IsFinished()) RaiseStateChanged();
}

// ---- Cycles -------------------------------------------------------------------------------------

int64_t CycleStart(int64_t baseDate, int64_t duration, int64_t delay, int64_t now) {
    // Gives the start of the running cycle or, during the pause after it, of the next one. With
    // base 1000, duration 100 and delay 50 the period is 150. At 1320, 320 seconds have elapsed: 2
    // full cycles and 20 into the third, so the start is 1300. At 1420 the position is 120, past
    // the duration, so the answer is 1450.
    const int64_t period = duration + delay;
    // Guards the division below: with no positive period nothing repeats, and the base date is the
    // only start.
    if (period < 1) return baseDate;
    const int64_t elapsed = now - baseDate;
    // Up to the base date itself the first cycle is the answer; returning here also keeps negative
    // values out of the division and remainder.
    if (elapsed < 1) return baseDate;
    const int64_t cycles = elapsed / period;
    const int64_t into = elapsed % period;
    return into < duration ? baseDate + cycles * period : baseDate + (cycles + 1) * period;
}

CyclicLiveTimer::CyclicLiveTimer(int64_t baseDate, int64_t duration, int64_t delay,
                                 int64_t baseDateOffset)
    : LiveTimer(baseDate, baseDate + duration),
      _baseDate(baseDate + baseDateOffset),
      _duration(duration),
      _delay(delay) {}

// The other timer's base date already includes its offset, so none is added again. The base class
// is built anew from the dates, not copied from `other`.
CyclicLiveTimer::CyclicLiveTimer(const CyclicLiveTimer& other)
    : LiveTimer(other._baseDate, other._baseDate + other._duration),
      _baseDate(other._baseDate),
      _duration(other._duration),
      _delay(other._delay) {}

// Computed from the clock at each call, so the window moves on by itself. During a pause this is a
// moment in the future.
int64_t CyclicLiveTimer::StartDate() { return CycleStart(_baseDate, _duration, _delay, Now()); }
int64_t CyclicLiveTimer::EndDate() { return StartDate() + _duration; }
TimerWindow CyclicLiveTimer::Window() { return {StartDate(), _duration}; }

// False during a pause, because the start then belongs to the next cycle.
bool CyclicLiveTimer::IsStarted() { return Now() >= StartDate(); }

bool CyclicLiveTimer::IsInProgress() {
    const int64_t now = Now();
    const int64_t start = StartDate();
    return start <= now && now <= start + _duration;
}

// True only in the pauses between cycles. With a delay of 0 and a positive duration the cycles
// touch, so it never becomes true; before the base date it is false as well.
bool CyclicLiveTimer::IsFinished() { return Now() >= _baseDate && !IsInProgress(); }

// In a pause this includes the wait. With base 1000, duration 100 and delay 50, at 1420 the next
// cycle ends at 1550, leaving 130 seconds, of which `GetSecondsBeforeStart` reports 30.
int64_t CyclicLiveTimer::GetRemainingSeconds() { return int32_t(EndDate() - Now()); }
int64_t CyclicLiveTimer::GetSecondsBeforeStart() { return int32_t(StartDate() - Now()); }
std::string CyclicLiveTimer::GetRemainingTimeString() {
    return CyclicRemaining(GetRemainingSeconds());
}

void CyclicLiveTimer::UpdateState() {
    if (IsFinished()) RaiseStateChanged();
}

CyclicTimer::CyclicTimer(int64_t baseDate, int64_t duration, int64_t delay, int64_t baseDateOffset)
    : _baseDate(baseDate + baseDateOffset), _duration(duration), _delay(delay) {}

// Copies the base date with its offset already applied, and starts from a fresh base class.
CyclicTimer::CyclicTimer(const CyclicTimer& other)
    : RollingTimer(),
      _baseDate(other._baseDate),
      _duration(other._duration),
      _delay(other._delay) {}

// Follows the same arithmetic as `CyclicLiveTimer`. Nothing is saved: the base date and the clock
// are enough to find the cycle again after a restart.
int64_t CyclicTimer::StartDate() { return CycleStart(_baseDate, _duration, _delay, Now()); }
TimerWindow CyclicTimer::Window() { return {StartDate(), _duration}; }

bool CyclicTimer::IsStarted() { return Now() >= StartDate(); }

bool CyclicTimer::IsInProgress() {
    const int64_t now = Now();
    const int64_t start = StartDate();
    return start <= now && now <= start + _duration;
}

bool CyclicTimer::IsFinished() { return Now() >= _baseDate && !IsInProgress(); }

int64_t CyclicTimer::GetRemainingSeconds() { return int32_t(EndDate() - Now()); }
int64_t CyclicTimer::GetSecondsBeforeStart() { return int32_t(StartDate() - Now()); }
std::string CyclicTimer::GetRemainingTimeString() { return CyclicRemaining(GetRemainingSeconds()); }

void CyclicTimer::UpdateState() {
    if (IsStarted() && IsFinished()) RaiseStateChanged();
}

// ---- Loop ---------------------------------------------------------------------------------------

LoopTimer::LoopTimer(const std::string& timerId, int32_t startHour, int32_t durationHours)
    : _durationHours(durationHours),
      _startHour(startHour),
      _dataCacheStartDateKey("game.timer_" + timerId),
      _newDataCacheStartDateKey("game.timer_" + timerId + "_obj") {}

LocalDateService& LoopTimer::LocalDate() { return FindService(_localDate, "local date service"); }

int64_t LoopTimer::CurrentSeconds() {
    return ADateService::GetTimestampSecondsForDate(LocalDate().Now());
}

// Keeps fractions of a second, unlike `CurrentSeconds`. For a stopped timer the start is 0, so the
// result is the whole time since the epoch.
double LoopTimer::GetElapsedTime() {
    return (LocalDate().Now() - ADateService::Epoch()).TotalSeconds() - double(StartDate());
}

int64_t LoopTimer::StartDate() {
    pellwick::data::DataCache& store = Progress();
    // The first read creates the new record, with 0 when no old number exists either, so the
    // conversion runs once per timer.
    if (!store.HasDataKey(_newDataCacheStartDateKey)) {
        // Older versions kept the bare number.
        const int64_t old = store.GetLong(_dataCacheStartDateKey, 0);
        store.DeleteKey(_dataCacheStartDateKey);
        store.SetObject(_newDataCacheStartDateKey, std::make_shared<DTO>(DTO{old}), true);
    }
    const std::shared_ptr<DTO> record = store.GetObject<DTO>(_newDataCacheStartDateKey);
    return record ? record->StartDate : 0;
}

// Writes the new key only. Once it exists, `StartDate` no longer consults the old one.
void LoopTimer::SetStartDate(int64_t startDate) {
    Progress().SetObject(_newDataCacheStartDateKey, std::make_shared<DTO>(DTO{startDate}), true);
}

// Widened before multiplying so that long durations do not overflow 32 bits. 24 hours add 86400
// seconds.
int64_t LoopTimer::EndDate() { return StartDate() + int64_t(_durationHours) * kSecondsPerHour; }
int64_t LoopTimer::DurationSeconds() { return int64_t(_durationHours) * kSecondsPerHour; }
TimerWindow LoopTimer::Window() { return {StartDate(), DurationSeconds()}; }

bool LoopTimer::IsStarted() { return StartDate() != 0; }

// The end is exclusive: one hour from 1000 runs through 4599. A stopped timer has start 0, which
// puts its window far in the past, so it reads as not running.
bool LoopTimer::IsInProgress() {
    const int64_t start = StartDate();
    const int64_t now = CurrentSeconds();
    return start <= now && now < start + DurationSeconds();
}

bool LoopTimer::IsFinished() {
    const int64_t start = StartDate();
    // The test for 0 is needed because a stopped timer's end, counted from 0, is long past and
    // would otherwise read as finished.
    return start != 0 && CurrentSeconds() > start + DurationSeconds();
}

int64_t LoopTimer::RemainingSeconds() { return int32_t(EndDate() - CurrentSeconds()); }

std::string LoopTimer::GetRemainingTimeString() {
    return FormatHoursMinutesSeconds(RemainingSeconds());
}

void LoopTimer::StartTimer(bool useCustomStartHour) {
    GameManager* manager = GameManager::Instance();
    TimeManager* time = manager ? manager->GetManager<TimeManager>() : nullptr;
    // Thrown before anything is saved, so a failed start leaves the former date in place.
    if (!time) throw std::runtime_error("[LoopTimer] the time manager has not started");
    // The custom form uses the start hour given to the constructor. Starting a running timer
    // overwrites its saved start.
    SetStartDate(useCustomStartHour ? time->GetLocalStartDateTimestamp(_startHour)
                                    : time->GetLocalStartDateTimestamp());
    // Raised after saving, so whoever reacts to it reads the new start.
    RaiseStateChanged();
}

void LoopTimer::StopTimer() {
    // Stores 0 instead of deleting the key, since a missing key would send `StartDate` back to the
    // old record.
    SetStartDate(0);
    RaiseStateChanged();
}

void LoopTimer::UpdateState() {
    // The saved start stays as it is at expiry, so the timer remains finished until `StartTimer`
    // or `StopTimer` changes it.
    if (IsStarted() && IsFinished()) RaiseStateChanged();
}

// ---- Fixed answers ------------------------------------------------------------------------------

int64_t PermanentTimer::Now() { return ServerNow(); }
// The largest 64-bit value stands for no end; adding to it would overflow, so callers should only
// compare it.
int64_t PermanentTimer::GetRemainingSeconds() { return std::numeric_limits<int64_t>::max(); }
int64_t PermanentTimer::DurationSeconds() { return std::numeric_limits<int64_t>::max(); }

std::string FinishedTimer::_localizedFinish;

int64_t FinishedTimer::Now() { return ServerNow(); }

std::string FinishedTimer::GetRemainingTimeString() {
    // Translated on first use and then shared by all finished timers. An empty translation is not
    // kept and is asked for again next time.
    if (_localizedFinish.empty()) _localizedFinish = uiflow::Localize::Translate("FINISHED");
    return _localizedFinish;
}

// The record holds one value, the start in device seconds, or 0 while the timer is stopped.
REGISTER_TYPE(LoopTimer::DTO) {
    type.FullName("Game.Events.LoopTimer.DTO");
    type.Field("StartDate", &LoopTimer::DTO::StartDate);
}

}  // namespace game::events
