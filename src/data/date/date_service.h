#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsObject;
class AnalyticsService;
}  // namespace pellwick::analytics

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
class PingProxyService;
enum class OnlineStatus : int32_t;
}  // namespace pellwick::backend::connectivity

namespace pellwick::data::date {

/// The game's notion of the current time: a local and a UTC reference date, each valid at a
/// moment of real time (seconds since start-up), advanced by real time between readings.
/// Debug offsets shift both clocks. Main thread only.
class ADateService : public services::Service {
public:
    /// Local time: the reference advanced by real time, plus both debug offsets.
    engine::DateTime Now();
    /// UTC time: the reference advanced by real time, plus the debug offset.
    engine::DateTime UtcNow();
    static engine::DateTime Epoch() { return engine::DateTime(1970, 1, 1); }
    static engine::DateTime EpochUtc() { return engine::DateTime::UnixEpoch(); }

    int64_t TimestampMilliseconds() { return int64_t((Now() - Epoch()).TotalMilliseconds()); }
    int64_t TimestampSeconds() { return int64_t((Now() - Epoch()).TotalSeconds()); }
    int64_t DaysFromEpoch() { return int64_t((Now() - Epoch()).TotalDays()); }
    int64_t TimestampMillisecondsUtc() { return int64_t((UtcNow() - EpochUtc()).TotalMilliseconds()); }
    int64_t TimestampSecondsUtc() { return int64_t((UtcNow() - EpochUtc()).TotalSeconds()); }
    int64_t DaysFromEpochUtc() { return int64_t((UtcNow() - EpochUtc()).TotalDays()); }
    /// The date minus the epoch, rounded down.
    static int64_t GetTimestampMillisecondsForDate(const engine::DateTime& date);
    static int64_t GetTimestampSecondsForDate(const engine::DateTime& date);
    /// The same after taking an unspecified or local date as device local time.
    static int64_t GetTimestampMillisecondsForDateUtc(const engine::DateTime& date);
    static int64_t GetTimestampSecondsForDateUtc(const engine::DateTime& date);

    /// The clocks at a moment of real time, without moving a reference.
    engine::DateTime GetDateAtSecondsSinceStartup(float realTime, bool withCheatOffset = true);
    engine::DateTime GetUtcDateAtSecondsSinceStartup(float realTime, bool withCheatOffset = true);
    /// Seconds from `timestamp` to now, never below 0.
    int32_t GetSecondsSince(int32_t timestamp);
    /// "yyyy_MM_dd".
    std::string GetTodayStringFormat();
    std::string GetTodayUtcStringFormat();

    std::string FormatTimeShort(int32_t seconds, std::string_view separationToken = ":");
    void FormatTimeShortNonAlloc(int32_t seconds, std::span<char16_t> characters,
                                 std::u16string_view separationToken = u":",
                                 bool zeroLeftPadding = false);
    int GetFormatTimeShortCharArrayLength(std::u16string_view separationToken = u":");
    std::string FormatTime(int32_t seconds, std::string_view daysToken, std::string_view hoursToken,
                           std::string_view minutesToken, std::string_view secondsToken);
    void FormatTimeNonAlloc(int32_t seconds, std::span<char16_t> characters,
                            std::u16string_view daysToken, std::u16string_view hoursToken,
                            std::u16string_view minutesToken, std::u16string_view secondsToken,
                            bool zeroLeftPadding = false);
    int GetFormatTimeCharArrayLength(std::u16string_view daysToken, std::u16string_view hoursToken,
                                     std::u16string_view minutesToken,
                                     std::u16string_view secondsToken);
    /// "dd/MM/yyyy" of the epoch plus `timestampSeconds`.
    std::string FormatDateEurope(int32_t timestampSeconds);
    std::string FormatDateEuropeUtc(int32_t timestampSeconds);
    static std::string FormatDateEurope(const engine::DateTime& date);

    /// Takes a new reading of the clocks.
    virtual engine::Task<void> UpdateRealTime() = 0;

    /// Raised after each reading that resets the references.
    engine::Signal<ADateService&> OnTimeUpdated;

    engine::TimeSpan CheatTimeOffset;
    engine::TimeSpan CheatFromUTCTimeOffset;

protected:
    void TriggerOnTimeUpdated() { OnTimeUpdated.Invoke(*this); }
    virtual engine::DateTime LastDateUtc() { return _lastDateUtc; }
    virtual void SetLastDateUtc(engine::DateTime date) { _lastDateUtc = date; }
    static float RealTime();
    static engine::DateTime DeviceLocalNow();
    static engine::DateTime DeviceUtcNow();

    float _lastSeconds = 0;
    engine::DateTime _lastDate;
    float _lastSecondsUtc = 0;

private:
    engine::DateTime _lastDateUtc;
};

/// Follows the device clock, read at start and whenever focus comes back.
class LocalDateService : public ADateService, public services::IServiceWithDependencies {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<void> UpdateRealTime() override;

    static constexpr const char* ANALYTICS_ATTRIBUTE_DATE = "date";
    static constexpr const char* ANALYTICS_ATTRIBUTE_LOCAL_DATE = "local_date";

private:
    void ApplicationOnfocusChanged(bool focused);
    void SetEventContext(analytics::AnalyticsObject& record);
    void OnDestroyed() override;

    engine::Ref<analytics::AnalyticsService> _analytics;
};

/// Where the online clock's time comes from.
enum class ONLINE_DATE_SOURCE : int32_t { SYNCED = 0, EMULATED = 1, LOCAL_FALLBACK = 2 };

/// How an online time update ended.
struct OnlineTimeResult {
    enum class Result : int32_t { SUCCESS = 0, FAILED = 1 };
    Result resultCode = Result::FAILED;
    engine::TimeSpan timespan;
};

/// The online clock's settings ("PellwickServices/Core/OnlineDate").
class OnlineDateSettings : public engine::Object {
public:
    enum class DebugStateEnum : int32_t { NONE = 0, WAITING_FOR_CLOCK = 1, FAILURE = 2, SUCCESS = 3 };
    enum class ServiceUpdateStateEnum : int32_t { AUTOMATIC = 0, MANUAL = 1 };

    /// The asset, loaded once; a new asset's defaults while it is missing.
    static OnlineDateSettings& Instance();

    DebugStateEnum DebugState() const { return _debugState; }
    ServiceUpdateStateEnum ServiceUpdateState() const { return _serviceUpdateState; }
    int OnlineCheckRetryCount() const { return _onlineCheckRetryCount; }
    int DelayBetweenRetries() const { return _delayBetweenRetries; }
    bool ForceOnlineSyncOnFirstSession() const { return _forceOnlineSyncOnFirstSession; }

    static constexpr int DebugStateClockTimeout = 2;

    DebugStateEnum _debugState = DebugStateEnum::NONE;
    ServiceUpdateStateEnum _serviceUpdateState = ServiceUpdateStateEnum::AUTOMATIC;
    int _onlineCheckRetryCount = 3;
    int _delayBetweenRetries = 200;
    bool _forceOnlineSyncOnFirstSession = false;

private:
    REFLECT(OnlineDateSettings);
};

/// Follows the server clock: the "Date" header of a successful ping gives the offset from the
/// device clock, which is kept between runs. Until it has synchronised in this run, its UTC clock
/// continues from the last UTC time it stored; without any offset ever, it falls back to the
/// device clock. Once synchronised it takes no further readings in this run.
class OnlineDateService : public ADateService,
                          public services::IServiceWithDependencies,
                          public services::IServiceTimeoutOverride {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<void> UpdateRealTime() override;

    bool HasOnlineTime() const { return _onlineDateSource == ONLINE_DATE_SOURCE::SYNCED; }
    ONLINE_DATE_SOURCE OnlineDateSource() const { return _onlineDateSource; }

    static engine::Signal<>& OnlineTimeUpdateStartedEvent();
    static engine::Signal<OnlineTimeResult>& OnlineTimeUpdateEndedEvent();

    static constexpr const char* TIME_SPAN_CACHE_KEY = "OnlineDateService.DiffTimeSpan";
    static constexpr const char* LAST_DATE_UTC_CACHE_KEY = "OnlineDataService.LastDateUtc";
    static constexpr const char* ANALYTICS_ATTRIBUTE_ONLINE_DATE = "online_date";
    static constexpr const char* ANALYTICS_ATTRIBUTE_ONLINE_DATE_SOURCE = "online_date_source";

protected:
    engine::DateTime LastDateUtc() override;
    void SetLastDateUtc(engine::DateTime date) override;

private:
    static engine::Signal<>& OnlineTimeBackgroundEvent();

    engine::Task<void> UpdateRealTime(bool allowProxyCache);
    engine::Task<void> TryUpdateOnlineTime(bool allowProxyCache);
    engine::Task<void> UpdateOnlineTime(bool allowProxyCache);
    engine::Task<std::string> GetDateFromResponseHeader(bool allowProxyCache, int32_t retryCount);
    engine::Task<void> WaitForDebugProgress();
    engine::Task<bool> IsOnline();
    void OnOnlineStatusChanged(backend::connectivity::OnlineStatus status);
    void ApplicationOnfocusChanged(bool focused);
    void SetEventContext(analytics::AnalyticsObject& record);
    void StartBackgroundUpdate();
    void OnDestroyed() override;

    /// The stored offset in ticks, or the minimum value when there is none.
    int64_t _diffTimeSpanTicks();
    /// The stored offset, or the minimum time span when there is none.
    engine::TimeSpan _diffTimeSpan();
    void Set_diffTimeSpan(engine::TimeSpan offset);

    OnlineDateSettings* _onlineDateSettings = nullptr;
    engine::Ref<analytics::AnalyticsService> _analytics;
    engine::Ref<DataCacheLocal> _dataCacheLocal;
    engine::Ref<backend::connectivity::PingProxyService> _pingProxy;
    engine::Ref<backend::connectivity::OnlineCheckerService> _onlineChecker;
    engine::TimeSpan _cachedTimeSpan = engine::TimeSpan::MinValue();
    engine::DateTime _cachedLastDateUtc;
    std::optional<engine::Task<void>> _updateOnlineTimeTask;
    ONLINE_DATE_SOURCE _onlineDateSource = ONLINE_DATE_SOURCE::EMULATED;
    bool _listening = false;
};

/// The package's version text; nothing reads it.
struct DateUtilitiesVersion {
    static constexpr const char* Version = "3.7.0-preview-develop.6";
};

}  // namespace pellwick::data::date
