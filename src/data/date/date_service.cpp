/*
 * Keeps time as a reference date paired with the real-time seconds at which it was taken, and
 * moves the date on by the seconds elapsed since. Local time and UTC have a pair each, and the two
 * halves of a pair belong together. LocalDateService fills both pairs from the device clock.
 * OnlineDateService reads the Date header of a ping answer, stores its difference from the device
 * clock in the local cache, and builds local time as device time plus that offset. Both services
 * stamp analytics records with the date at the record's own real time.
 */
#include "data/date/date_service.h"

#include <chrono>
#include <cmath>

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "data/data_cache_local.h"
#include "data/date/time_service_helper.h"
#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::data::date {

using analytics::AnalyticsObject;
using analytics::AnalyticsService;
using analytics::MODE;
using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace {

// Rounds down where a plain cast would round towards zero: -0.5 gives -1, not 0, so moments before
// the epoch fall in the right whole unit.
int64_t FloorDiv(double value) { return int64_t(std::floor(value)); }

// The text of a date as the analytics carry it, in room kept on this thread: every record
// delivered takes three, a dozen records in a race's finish.
std::string_view AnalyticsDate(const DateTime& date) {
    // The returned view points into this buffer, so it holds only until the next call on the same
    // thread. A caller has to hand the text on before it asks for another date.
    thread_local std::string text;
    text.clear();
    date.AppendTo(text, TimeServiceHelper::DATETIME_FORMAT);
    return text;
}

}  // namespace

// The shared clock -----------------------------------------------------------------------------

float ADateService::RealTime() { return float(engine::Clock::UnscaledTime()); }

DateTime ADateService::DeviceLocalNow() {
    return DateTime(engine::Clock::LocalNowTicks(), DateTimeKind::Local);
}

DateTime ADateService::DeviceUtcNow() {
    return DateTime(engine::Clock::UtcNowTicks(), DateTimeKind::Utc);
}

// Moves the stored pair forward and then returns it with the cheat offsets. With _lastSeconds at
// 100 and real time at 103.5, the date gains 3.5 seconds and _lastSeconds becomes 103.5; a second
// call at the same real time adds nothing.
DateTime ADateService::Now() {
    const float now = RealTime();
    const float elapsed = now - _lastSeconds;
    if (elapsed > 0) {
        _lastDate = _lastDate.AddSeconds(elapsed);
        _lastSeconds = now;
    }
    // The offsets are added to the result and not to _lastDate, since a stored offset would be
    // added again on each later call.
    return _lastDate + CheatTimeOffset + CheatFromUTCTimeOffset;
}

// Works as Now does, on the UTC pair and without CheatFromUTCTimeOffset. It goes through
// LastDateUtc and SetLastDateUtc, which in OnlineDateService also use the local cache, so reading
// the time there can write to the cache.
DateTime ADateService::UtcNow() {
    const float now = RealTime();
    const float elapsed = now - _lastSecondsUtc;
    if (elapsed > 0) {
        SetLastDateUtc(LastDateUtc().AddSeconds(elapsed));
        _lastSecondsUtc = now;
    }
    return LastDateUtc() + CheatTimeOffset;
}

// Measures from Epoch() with no change of zone, so a local date gives a count of local time. The
// Utc variants below convert the date first and measure from EpochUtc().
int64_t ADateService::GetTimestampMillisecondsForDate(const DateTime& date) {
    return FloorDiv((date - Epoch()).TotalMilliseconds());
}

int64_t ADateService::GetTimestampSecondsForDate(const DateTime& date) {
    return FloorDiv((date - Epoch()).TotalSeconds());
}

int64_t ADateService::GetTimestampMillisecondsForDateUtc(const DateTime& date) {
    return FloorDiv((date.ToUniversalTime() - EpochUtc()).TotalMilliseconds());
}

int64_t ADateService::GetTimestampSecondsForDateUtc(const DateTime& date) {
    return FloorDiv((date.ToUniversalTime() - EpochUtc()).TotalSeconds());
}

// Gives the date at another moment of real time and leaves the stored pair alone. The moment may
// lie before the reference: with _lastSeconds at 100, a realTime of 40 gives the date 60 seconds
// earlier.
DateTime ADateService::GetDateAtSecondsSinceStartup(float realTime, bool withCheatOffset) {
    const DateTime date = _lastDate.AddSeconds(realTime - _lastSeconds);
    return withCheatOffset ? date + CheatTimeOffset : date;
}

DateTime ADateService::GetUtcDateAtSecondsSinceStartup(float realTime, bool withCheatOffset) {
    const DateTime date = LastDateUtc().AddSeconds(realTime - _lastSecondsUtc);
    return withCheatOffset ? date + CheatTimeOffset : date;
}

// A timestamp that lies ahead of the clock counts as no time passed: at 1000, a timestamp of 940
// gives 60 and one of 1100 gives 0.
int32_t ADateService::GetSecondsSince(int32_t timestamp) {
    return std::max(0, int32_t(TimestampSeconds()) - timestamp);
}

// The day is taken from Now, so the cheat offsets can move it to another date.
std::string ADateService::GetTodayStringFormat() { return Now().ToString("yyyy_MM_dd"); }

std::string ADateService::GetTodayUtcStringFormat() { return UtcNow().ToString("yyyy_MM_dd"); }

std::string ADateService::FormatTimeShort(int32_t seconds, std::string_view separationToken) {
    return TimeServiceHelper::FormatTimeShort(seconds, separationToken);
}

void ADateService::FormatTimeShortNonAlloc(int32_t seconds, std::span<char16_t> characters,
                                           std::u16string_view separationToken,
                                           bool zeroLeftPadding) {
    TimeServiceHelper::FormatTimeShortNonAlloc(seconds, characters, separationToken,
                                               zeroLeftPadding);
}

int ADateService::GetFormatTimeShortCharArrayLength(std::u16string_view separationToken) {
    return TimeServiceHelper::GetFormatTimeShortCharArrayLength(separationToken);
}

std::string ADateService::FormatTime(int32_t seconds, std::string_view daysToken,
                                     std::string_view hoursToken, std::string_view minutesToken,
                                     std::string_view secondsToken) {
    return TimeServiceHelper::FormatTime(seconds, daysToken, hoursToken, minutesToken,
                                         secondsToken);
}

void ADateService::FormatTimeNonAlloc(int32_t seconds, std::span<char16_t> characters,
                                      std::u16string_view daysToken, std::u16string_view hoursToken,
                                      std::u16string_view minutesToken,
                                      std::u16string_view secondsToken, bool zeroLeftPadding) {
    TimeServiceHelper::FormatTimeNonAlloc(seconds, characters, daysToken, hoursToken, minutesToken,
                                          secondsToken, zeroLeftPadding);
}

int ADateService::GetFormatTimeCharArrayLength(std::u16string_view daysToken,
                                               std::u16string_view hoursToken,
                                               std::u16string_view minutesToken,
                                               std::u16string_view secondsToken) {
    return TimeServiceHelper::GetFormatTimeCharArrayLength(daysToken, hoursToken, minutesToken,
                                                           secondsToken);
}

// Reads the timestamp as seconds from Epoch(), the same base that GetTimestampSecondsForDate
// counts from; the Utc variant pairs with EpochUtc() in the same way.
std::string ADateService::FormatDateEurope(int32_t timestampSeconds) {
    return TimeServiceHelper::FormatDateEurope(Epoch().AddSeconds(timestampSeconds));
}

std::string ADateService::FormatDateEuropeUtc(int32_t timestampSeconds) {
    return TimeServiceHelper::FormatDateEurope(EpochUtc().AddSeconds(timestampSeconds));
}

std::string ADateService::FormatDateEurope(const DateTime& date) {
    return TimeServiceHelper::FormatDateEurope(date);
}

// The device clock -----------------------------------------------------------------------------

engine::Task<services::ServiceInitializationResponse> LocalDateService::AsyncInit() {
    _analytics = engine::Ref<AnalyticsService>(
        services::ServicesManager::Instance().GetService<AnalyticsService>());
    // Both pairs are filled before the analytics setter is added, because SetEventContext works
    // out its dates from them.
    co_await UpdateRealTime();
    engine::Loop::FocusChanged().Add(this, &LocalDateService::ApplicationOnfocusChanged);
    if (_analytics) {
        _analytics->AddEventContextSetter(
            "LocalDateService",
            engine::Callback<void(AnalyticsObject&)>(this, &LocalDateService::SetEventContext));
    }
    co_return services::ServiceInitializationResponse::Success();
}

void LocalDateService::ResetService() {
    engine::Loop::FocusChanged().Remove(this, &LocalDateService::ApplicationOnfocusChanged);
}

void LocalDateService::OnDestroyed() { ResetService(); }

std::vector<services::ServiceClass> LocalDateService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>()};
}

// Takes one real-time reading for both pairs, so local time and UTC start from the same moment.
// Nothing here waits: the work is over by the time the finished task is returned.
engine::Task<void> LocalDateService::UpdateRealTime() {
    _lastSeconds = RealTime();
    _lastSecondsUtc = _lastSeconds;
    _lastDate = DeviceLocalNow();
    SetLastDateUtc(DeviceUtcNow());
    TriggerOnTimeUpdated();
    return engine::Task<void>::FromResult();
}

// The device clock may have been changed while the app was out of focus, so the pairs are taken
// anew when focus comes back.
void LocalDateService::ApplicationOnfocusChanged(bool focused) {
    if (focused) extensions::TasksExtensions::HandleBackgroundException(UpdateRealTime());
}

// The dates belong to the record's own real time and not to the moment of this call, so a record
// handled late keeps its date. Passing false leaves the cheat offset out. Each AnalyticsDate text
// is handed over before the next one reuses the buffer.
void LocalDateService::SetEventContext(AnalyticsObject& record) {
    namespace list = analytics::ParametersListExtensions;
    list::AddText(
        record.Parameters, ANALYTICS_ATTRIBUTE_DATE,
        AnalyticsDate(GetUtcDateAtSecondsSinceStartup(record.RealTimeSinceStartup, false)),
        MODE::KEEP_NEW);
    list::AddText(record.Parameters, ANALYTICS_ATTRIBUTE_LOCAL_DATE,
                  AnalyticsDate(GetDateAtSecondsSinceStartup(record.RealTimeSinceStartup, false)),
                  MODE::KEEP_NEW);
}

// The server clock -----------------------------------------------------------------------------

OnlineDateSettings& OnlineDateSettings::Instance() {
    // OnlineDateService keeps the address of this object in _onlineDateSettings, so the object has
    // to stay in place for as long as the service uses it.
    return pellwick::services::ConfigGetter::KeptOrBlank<OnlineDateSettings>(
        "PellwickServices/Core", "OnlineDate");
}

// This signal and the two below are made on first use and shared by the whole class, so a listener
// can subscribe before an instance of the service exists.
engine::Signal<>& OnlineDateService::OnlineTimeUpdateStartedEvent() {
    static engine::Signal<> signal;
    return signal;
}

engine::Signal<OnlineTimeResult>& OnlineDateService::OnlineTimeUpdateEndedEvent() {
    static engine::Signal<OnlineTimeResult> signal;
    return signal;
}

engine::Signal<>& OnlineDateService::OnlineTimeBackgroundEvent() {
    static engine::Signal<> signal;
    return signal;
}

// Lists the four classes that AsyncInit looks up; a service newly fetched there belongs here too.
std::vector<services::ServiceClass> OnlineDateService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<DataCacheLocal>(),
            &engine::TypeOf<backend::connectivity::PingProxyService>(),
            &engine::TypeOf<backend::connectivity::OnlineCheckerService>()};
}

// Starts in one of three ways. In MANUAL mode it returns with no listeners and no request. With no
// stored offset it waits for the first update and fails if there is still none. With a stored
// offset it succeeds at once and updates in the background.
engine::Task<services::ServiceInitializationResponse> OnlineDateService::AsyncInit() {
    _onlineDateSettings = &OnlineDateSettings::Instance();
    auto& services = services::ServicesManager::Instance();
    _analytics = engine::Ref<AnalyticsService>(services.GetService<AnalyticsService>());
    _dataCacheLocal = engine::Ref<DataCacheLocal>(services.GetService<DataCacheLocal>());
    _pingProxy = engine::Ref<backend::connectivity::PingProxyService>(
        services.GetService<backend::connectivity::PingProxyService>());
    _onlineChecker = engine::Ref<backend::connectivity::OnlineCheckerService>(
        services.GetService<backend::connectivity::OnlineCheckerService>());
    if (_analytics) {
        _analytics->AddEventContextSetter(
            "OnlineDateService",
            engine::Callback<void(AnalyticsObject&)>(this, &OnlineDateService::SetEventContext));
    }
    // The local clock starts from the stored offset, so that it does not read the year 1 until
    // the first reading of this run ends.
    if (const TimeSpan offset = _diffTimeSpan(); offset != TimeSpan::MinValue()) {
        _lastSeconds = RealTime();
        _lastDate = DeviceLocalNow() + offset;
    }
    if (_onlineDateSettings->ServiceUpdateState() ==
        OnlineDateSettings::ServiceUpdateStateEnum::MANUAL) {
        co_return services::ServiceInitializationResponse::Success();
    }
    if (_onlineChecker) {
        _onlineChecker->OnOnlineStatusChanged().Add(this,
                                                    &OnlineDateService::OnOnlineStatusChanged);
    }
    engine::Loop::FocusChanged().Add(this, &OnlineDateService::ApplicationOnfocusChanged);
    // Set only once the listeners are in place. In MANUAL mode it stays false, and ResetService
    // then has nothing to remove.
    _listening = true;
    if (_diffTimeSpan() == TimeSpan::MinValue()) {
        co_await UpdateRealTime(true);
        // The offset is still absent here only if the update failed and
        // ForceOnlineSyncOnFirstSession() is set; without that setting, TryUpdateOnlineTime has
        // stored a zero offset and the start succeeds.
        if (_diffTimeSpan() == TimeSpan::MinValue())
            co_return services::ServiceInitializationResponse::Failure();
        co_return services::ServiceInitializationResponse::Success();
    }
    StartBackgroundUpdate();
    co_return services::ServiceInitializationResponse::Success();
}

void OnlineDateService::ResetService() {
    // OnDestroyed calls this as well, so a second call must do nothing.
    if (!_listening) return;
    _listening = false;
    engine::Loop::FocusChanged().Remove(this, &OnlineDateService::ApplicationOnfocusChanged);
    if (_onlineChecker) {
        _onlineChecker->OnOnlineStatusChanged().Remove(this,
                                                       &OnlineDateService::OnOnlineStatusChanged);
    }
}

void OnlineDateService::OnDestroyed() { ResetService(); }

int64_t OnlineDateService::_diffTimeSpanTicks() {
    return _dataCacheLocal ? _dataCacheLocal->GetLong(TIME_SPAN_CACHE_KEY, INT64_MIN) : INT64_MIN;
}

// TimeSpan::MinValue() stands for "no offset known", while zero is a real offset that means the
// device clock is used as it is. As long as none is known, each call asks the cache again.
TimeSpan OnlineDateService::_diffTimeSpan() {
    if (_cachedTimeSpan != TimeSpan::MinValue()) return _cachedTimeSpan;
    const int64_t ticks = _diffTimeSpanTicks();
    if (ticks == INT64_MIN) return TimeSpan::MinValue();
    _cachedTimeSpan = TimeSpan(ticks);
    return _cachedTimeSpan;
}

// Writing TimeSpan::MinValue() takes the offset away: the next _diffTimeSpan() goes past the
// cached member, reads the stored ticks and again reports none.
void OnlineDateService::Set_diffTimeSpan(TimeSpan offset) {
    _cachedTimeSpan = offset;
    if (_dataCacheLocal) _dataCacheLocal->SetLong(TIME_SPAN_CACHE_KEY, offset.Ticks());
}

// DateTime::MinValue() marks a reference not yet loaded, and the stored one is then read. If
// nothing is stored, or the value is out of range, the result stays at the year 1.
DateTime OnlineDateService::LastDateUtc() {
    if (_cachedLastDateUtc == DateTime::MinValue() && _dataCacheLocal) {
        const int64_t fileTime = _dataCacheLocal->GetLong(LAST_DATE_UTC_CACHE_KEY, INT64_MIN);
        if (fileTime != INT64_MIN) {
            try {
                _cachedLastDateUtc = DateTime::FromFileTimeUtc(fileTime);
            } catch (const std::out_of_range&) {
                logging::ZemLog::Error("OnlineDateService",
                                       "Ignored a stored UTC reference out of range");
            }
        }
    }
    return _cachedLastDateUtc;
}

void OnlineDateService::SetLastDateUtc(DateTime date) {
    _cachedLastDateUtc = date.WithKind(DateTimeKind::Utc);
    // A file time counts from 1601, so an earlier date has no valid value to store. This matters
    // before the first reading, when UtcNow moves on a date in the year 1: that date stays in
    // memory only.
    if (_dataCacheLocal && date >= DateTime(1601, 1, 1))
        _dataCacheLocal->SetLong(LAST_DATE_UTC_CACHE_KEY, _cachedLastDateUtc.ToFileTimeUtc());
}

engine::Task<void> OnlineDateService::UpdateRealTime() { return UpdateRealTime(false); }

// Callers that arrive while an update runs join it instead of sending a second request. The
// allowProxyCache of the caller that started the update is the one that counts.
engine::Task<void> OnlineDateService::UpdateRealTime(bool allowProxyCache) {
    if (!_updateOnlineTimeTask) _updateOnlineTimeTask = TryUpdateOnlineTime(allowProxyCache);
    // The copy holds on to the task across the await, since another waiter may reset the member
    // first.
    const engine::Task<void> update = *_updateOnlineTimeTask;
    std::exception_ptr failure;
    try {
        co_await update;
    } catch (...) {
        // The error is kept until the member has been reset. If it left at once, the failed task
        // would stay in place and later calls would get the same failure without a new try.
        failure = std::current_exception();
    }
    // Several waiters wake from one update. The first resets the member, and a new update may have
    // begun before the next one gets here; comparing the states keeps that waiter from dropping
    // the newer task.
    if (_updateOnlineTimeTask && _updateOnlineTimeTask->State() == update.State())
        _updateOnlineTimeTask.reset();
    if (failure) std::rethrow_exception(failure);
}

// Runs one update and then sets the local pair from whatever offset is known. Being offline, or an
// error that is only logged, leaves an earlier offset in use, so SUCCESS means that an offset is
// held and not that this request was answered.
engine::Task<void> OnlineDateService::TryUpdateOnlineTime(bool allowProxyCache) {
    OnlineTimeUpdateStartedEvent().Invoke();
    if (co_await IsOnline()) {
        try {
            co_await UpdateOnlineTime(allowProxyCache);
        } catch (const engine::OperationCanceled&) {
            // Cancellation goes on to the waiters and skips the rest, so no ended event is sent
            // for a cancelled update.
            throw;
        } catch (const std::exception& error) {
            logging::ZemLog::Exception("OnlineDateService", error);
        }
    }
    const TimeSpan offset = _diffTimeSpan();
    if (offset == TimeSpan::MinValue()) {
        OnlineTimeUpdateEndedEvent().Invoke({OnlineTimeResult::Result::FAILED, TimeSpan()});
        // With no offset and no forced sync, the device clock takes over: the offset becomes zero,
        // both pairs are filled from the device and the source is marked LOCAL_FALLBACK. With
        // forced sync the offset stays absent. Listeners of the ended event are told FAILED before
        // this happens.
        if (!_onlineDateSettings->ForceOnlineSyncOnFirstSession()) {
            Set_diffTimeSpan(TimeSpan());
            _lastSeconds = RealTime();
            _lastSecondsUtc = _lastSeconds;
            _lastDate = DeviceLocalNow();
            SetLastDateUtc(DeviceUtcNow());
            _onlineDateSource = ONLINE_DATE_SOURCE::LOCAL_FALLBACK;
            TriggerOnTimeUpdated();
        }
        co_return;
    }
    // The pair is set before the events go out, so that listeners who ask for the time already get
    // the new one.
    _lastSeconds = RealTime();
    _lastDate = DeviceLocalNow() + offset;
    TriggerOnTimeUpdated();
    OnlineTimeUpdateEndedEvent().Invoke({OnlineTimeResult::Result::SUCCESS, offset});
}

engine::Task<void> OnlineDateService::UpdateOnlineTime(bool allowProxyCache) {
    using Debug = OnlineDateSettings::DebugStateEnum;
    OnlineTimeUpdateStartedEvent().Invoke();
    // The wait comes before the switch, so a debug state chosen during the wait decides the
    // outcome. If the wait times out, the state is still WAITING_FOR_CLOCK and the default branch
    // makes the real request.
    co_await WaitForDebugProgress();
    switch (_onlineDateSettings->DebugState()) {
        case Debug::FAILURE:
            // Drops the stored offset too, so TryUpdateOnlineTime then takes its path for a
            // missing offset.
            Set_diffTimeSpan(TimeSpan::MinValue());
            co_return;
        case Debug::SUCCESS:
            Set_diffTimeSpan(TimeSpan());
            co_return;
        default:
            break;
    }
    const std::string header = co_await GetDateFromResponseHeader(allowProxyCache, 0);
    // No header, or below a text that neither parser can read, ends the update without touching
    // the former offset or UTC pair.
    if (header.empty()) co_return;
    std::optional<DateTime> date = DateTime::ParseHttpDate(header);
    if (!date) date = DateTime::Parse(header, engine::ZoneRule::ToUtc);
    if (!date) co_return;
    // Comes before the offset, which is worked out from LastDateUtc(). If the server says 12:00:10
    // while the device says 12:00:00 UTC, the offset is +10 seconds, and local time becomes device
    // local time plus 10 seconds.
    SetLastDateUtc(date->ToUniversalTime());
    _lastSecondsUtc = RealTime();
    Set_diffTimeSpan(LastDateUtc() - DeviceUtcNow());
    _onlineDateSource = ONLINE_DATE_SOURCE::SYNCED;
}

// Looks at the setting every 10 milliseconds and gives up after DebugStateClockTimeout, measured
// in real time. In any other debug state it returns without a delay.
engine::Task<void> OnlineDateService::WaitForDebugProgress() {
    const float start = RealTime();
    while (_onlineDateSettings->DebugState() ==
               OnlineDateSettings::DebugStateEnum::WAITING_FOR_CLOCK &&
           RealTime() - start < float(OnlineDateSettings::DebugStateClockTimeout)) {
        co_await engine::DelayRealtime(std::chrono::milliseconds(10));
    }
}

engine::Task<bool> OnlineDateService::IsOnline() {
    // Without a checker there is no way to know, and the device clock is used.
    if (!_onlineChecker) co_return false;
    // The local Ref keeps the same checker in use for the whole await, whatever happens to the
    // member meanwhile.
    const engine::Ref<backend::connectivity::OnlineCheckerService> checker = _onlineChecker;
    co_return co_await checker->IsOnline();
}

// Sends one ping and then at most OnlineCheckRetryCount() more: with a count of 2, pings go out at
// retryCount 0, 1 and 2, and a third failure returns an empty text. Going offline ends the loop
// early, because the state is checked before each ping.
engine::Task<std::string> OnlineDateService::GetDateFromResponseHeader(bool allowProxyCache,
                                                                       int32_t retryCount) {
    // The retries run in this one loop, however many the settings allow; they never take the
    // proxy's stored answer.
    for (;; ++retryCount, allowProxyCache = false) {
        if (!co_await IsOnline()) co_return std::string();
        if (retryCount > 0)
            co_await engine::DelayRealtime(
                std::chrono::milliseconds(_onlineDateSettings->DelayBetweenRetries()));
        if (!_pingProxy) co_return std::string();
        const engine::Ref<backend::connectivity::PingProxyService> proxy = _pingProxy;
        const backend::connectivity::PingResponse ping = co_await proxy->PingAsync(allowProxyCache);
        // A successful ping without a Date header also returns an empty text and is not tried
        // again.
        if (ping.Result == backend::connectivity::PingResult::Success)
            co_return ping.Header("Date").value_or(std::string());
        if (retryCount >= _onlineDateSettings->OnlineCheckRetryCount()) co_return std::string();
    }
}

// Nobody awaits this update, so its exceptions are passed to the background handler. A call during
// a running update joins that one through UpdateRealTime.
void OnlineDateService::StartBackgroundUpdate() {
    extensions::TasksExtensions::HandleBackgroundException(UpdateRealTime());
}

// A connection that comes back starts an update only while HasOnlineTime() is false.
void OnlineDateService::OnOnlineStatusChanged(backend::connectivity::OnlineStatus status) {
    if (status == backend::connectivity::OnlineStatus::ONLINE && !HasOnlineTime())
        StartBackgroundUpdate();
}

// Gaining focus tries again for the online time, and losing it before that time is known raises
// the background event. Once HasOnlineTime() is true, neither happens.
void OnlineDateService::ApplicationOnfocusChanged(bool focused) {
    if (HasOnlineTime()) return;
    if (focused) {
        StartBackgroundUpdate();
    } else {
        OnlineTimeBackgroundEvent().Invoke();
    }
}

void OnlineDateService::SetEventContext(AnalyticsObject& record) {
    namespace list = analytics::ParametersListExtensions;
    // One view serves both calls below, so no other AnalyticsDate call may come between them.
    const std::string_view date =
        AnalyticsDate(GetUtcDateAtSecondsSinceStartup(record.RealTimeSinceStartup, false));
    list::AddText(record.Parameters, ANALYTICS_ATTRIBUTE_ONLINE_DATE, date, MODE::KEEP_NEW);
    list::AddText(record.Attributes, ANALYTICS_ATTRIBUTE_ONLINE_DATE, date, MODE::KEEP_NEW);
    // Indexed by the number of the ONLINE_DATE_SOURCE value, so the order has to match that enum,
    // and a new value there needs its text at the same position; without it the lookup would read
    // past the end.
    static constexpr const char* kSources[] = {"SYNCED", "EMULATED", "LOCAL_FALLBACK"};
    list::AddParameter(record.Parameters, ANALYTICS_ATTRIBUTE_ONLINE_DATE_SOURCE,
                       std::string(kSources[int(_onlineDateSource)]), MODE::KEEP_NEW);
}

REGISTER_TYPE(LocalDateService, services::Service) {
    type.FullName("Pellwick.Date.Utilities.LocalDateService");
}

REGISTER_TYPE(OnlineDateService, services::Service) {
    type.FullName("Pellwick.Date.Utilities.OnlineDateService");
}

REGISTER_TYPE(OnlineDateSettings::DebugStateEnum) {
    using E = OnlineDateSettings::DebugStateEnum;
    type.Value("NONE", E::NONE)
        .Value("WAITING_FOR_CLOCK", E::WAITING_FOR_CLOCK)
        .Value("FAILURE", E::FAILURE)
        .Value("SUCCESS", E::SUCCESS);
}

REGISTER_TYPE(OnlineDateSettings::ServiceUpdateStateEnum) {
    using E = OnlineDateSettings::ServiceUpdateStateEnum;
    type.Value("AUTOMATIC", E::AUTOMATIC).Value("MANUAL", E::MANUAL);
}

// The registered names are plain text, apart from the C++ members they point to: renaming a member
// does not change the name its field is registered under.
REGISTER_TYPE(OnlineDateSettings, engine::Object) {
    type.FullName("Pellwick.Date.Utilities.OnlineDateSettings")
        .Field("_debugState", &OnlineDateSettings::_debugState)
        .Field("_serviceUpdateState", &OnlineDateSettings::_serviceUpdateState)
        .Field("_onlineCheckRetryCount", &OnlineDateSettings::_onlineCheckRetryCount)
        .Field("_delayBetweenRetries", &OnlineDateSettings::_delayBetweenRetries)
        .Field("_forceOnlineSyncOnFirstSession",
               &OnlineDateSettings::_forceOnlineSyncOnFirstSession);
}

}  // namespace pellwick::data::date
