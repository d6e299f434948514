#pragma once

#include <cstdint>
#include <string>

#include "data/timer/timer.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"

namespace pellwick::data::date {
class LocalDateService;
class OnlineDateService;
}  // namespace pellwick::data::date

namespace game::events {

/// The clock of every rotating thing of the game (events, offers): whether it has started, runs
/// or has finished, how long is left, and a state-changed signal that its owner raises by
/// polling `UpdateState`. Each kind reads its own clock at every question: fixed dates and
/// cycles in server time, loops of hours in device time saved with the player's data, and two
/// fixed answers (always running, always finished). Main thread only.
class RollingTimer : public pellwick::data::timer::ATimer {
public:
    bool IsInProgress() override = 0;
    virtual std::string GetRemainingTimeString() = 0;
    virtual int64_t GetRemainingSeconds() = 0;
    virtual int64_t DurationSeconds() = 0;
    virtual bool IsStarted() = 0;
    bool IsFinished() override = 0;
    /// Raises `onStateChangedEvent` while the kind's own condition holds (usually: finished);
    /// it may raise it at every poll while that lasts.
    virtual void UpdateState() = 0;

    /// The unit words of the time texts, translated at each call.
    static std::string LocalizedDay();
    static std::string LocalizedHour();
    static std::string LocalizedMinute();
    static std::string LocalizedSecond();

    engine::Signal<RollingTimer&> onStateChangedEvent;

protected:
    double WatchInterval() const override { return 1; }
    void RaiseStateChanged() { onStateChangedEvent.Invoke(*this); }
    /// "01h02m05s" with the translated units; hours grow past two digits.
    static std::string FormatHoursMinutesSeconds(int64_t remainingSeconds);
    /// The server's UTC seconds; the online date service is found on first use.
    int64_t ServerNow();

private:
    engine::Ref<pellwick::data::date::OnlineDateService> _onlineDate;
};

/// Runs between two fixed server dates, both ends included.
class LiveTimer : public RollingTimer {
public:
    LiveTimer(int64_t startDate, int64_t endDate);

    int64_t Now() override { return ServerNow(); }
    pellwick::data::timer::TimerWindow Window() override;
    bool IsInProgress() override;
    std::string GetRemainingTimeString() override;
    int64_t GetRemainingSeconds() override;
    int64_t DurationSeconds() override;
    bool IsStarted() override;
    bool IsFinished() override;
    void UpdateState() override;

    virtual int32_t DurationHours() const { return _durationHours; }
    virtual int64_t StartDate() { return _startDate; }
    virtual int64_t EndDate() { return _endDate; }
    virtual int64_t GetSecondsBeforeStart();

protected:
    int32_t _durationHours = 0;
    int64_t _startDate = 0;
    int64_t _endDate = 0;
};

/// The start of the cycle window that runs at `now` or, in a gap, of the next one: windows of
/// `duration` seconds every `duration + delay` seconds from `baseDate`.
int64_t CycleStart(int64_t baseDate, int64_t duration, int64_t delay, int64_t now);

/// A live event's window that comes back: `duration` seconds, then a gap of `delay`, over and
/// over from its cycle base, in server time.
class CyclicLiveTimer : public LiveTimer {
public:
    CyclicLiveTimer(int64_t baseDate, int64_t duration, int64_t delay, int64_t baseDateOffset);
    /// The same cycle, with its live part set from the other's base date; no subscribers.
    CyclicLiveTimer(const CyclicLiveTimer& other);

    pellwick::data::timer::TimerWindow Window() override;
    bool IsInProgress() override;
    std::string GetRemainingTimeString() override;
    int64_t GetRemainingSeconds() override;
    int64_t DurationSeconds() override { return _duration; }
    bool IsStarted() override;
    bool IsFinished() override;
    /// Raises whenever it reads finished, started or not.
    void UpdateState() override;

    int64_t StartDate() override;
    int64_t EndDate() override;
    int64_t GetSecondsBeforeStart() override;
    int64_t BaseDate() const { return _baseDate; }

private:
    int64_t _baseDate = 0;
    int64_t _duration = 0;
    int64_t _delay = 0;
};

/// An event window that comes back, in server time: finished during every gap.
class CyclicTimer : public RollingTimer {
public:
    CyclicTimer(int64_t baseDate, int64_t duration, int64_t delay, int64_t baseDateOffset);
    /// The same cycle; no subscribers.
    CyclicTimer(const CyclicTimer& other);

    int64_t Now() override { return ServerNow(); }
    pellwick::data::timer::TimerWindow Window() override;
    bool IsInProgress() override;
    std::string GetRemainingTimeString() override;
    int64_t GetRemainingSeconds() override;
    int64_t DurationSeconds() override { return _duration; }
    bool IsStarted() override;
    bool IsFinished() override;
    void UpdateState() override;

    int64_t StartDate();
    int64_t EndDate() { return StartDate() + _duration; }
    int64_t GetSecondsBeforeStart();
    int64_t BaseDate() const { return _baseDate; }

private:
    int64_t _baseDate = 0;
    int64_t _duration = 0;
    int64_t _delay = 0;
};

/// A run of a number of hours started on demand, in device time; its start is saved in the
/// player's data under "game.timer_" + id + "_obj" (0: stopped).
class LoopTimer : public RollingTimer {
public:
    /// The saved record.
    struct DTO {
        int64_t StartDate = 0;
    };

    LoopTimer(const std::string& timerId, int32_t startHour, int32_t durationHours);

    /// Device seconds since the local epoch.
    int64_t Now() override { return CurrentSeconds(); }
    pellwick::data::timer::TimerWindow Window() override;
    bool IsInProgress() override;
    std::string GetRemainingTimeString() override;
    int64_t GetRemainingSeconds() override { return RemainingSeconds(); }
    int64_t DurationSeconds() override;
    bool IsStarted() override;
    bool IsFinished() override;
    void UpdateState() override;

    int32_t DurationHours() const { return _durationHours; }
    void SetDurationHours(int32_t hours) { _durationHours = hours; }
    int32_t StartHour() const { return _startHour; }
    /// Reads the saved start, moving a value of the older bare key into the record once.
    int64_t StartDate();
    void SetStartDate(int64_t startDate);
    int64_t EndDate();
    int64_t RemainingSeconds();
    int64_t CurrentSeconds();
    /// Device now minus the start, with the fraction of the current second.
    double GetElapsedTime();
    /// Starts now or, with `useCustomStartHour`, at the last passing of its start hour; then
    /// raises the state change.
    void StartTimer(bool useCustomStartHour);
    void StopTimer();
    void ResetSavedData() { StopTimer(); }

private:
    pellwick::data::date::LocalDateService& LocalDate();

    engine::Ref<pellwick::data::date::LocalDateService> _localDate;
    int32_t _durationHours = 0;
    int32_t _startHour = 0;
    std::string _dataCacheStartDateKey;
    std::string _newDataCacheStartDateKey;
};

/// Always running, never finished.
class PermanentTimer : public RollingTimer {
public:
    int64_t Now() override;
    bool IsInProgress() override { return true; }
    std::string GetRemainingTimeString() override { return {}; }
    int64_t GetRemainingSeconds() override;
    int64_t DurationSeconds() override;
    bool IsStarted() override { return true; }
    bool IsFinished() override { return false; }
    void UpdateState() override {}
};

/// Always finished, never started.
class FinishedTimer : public RollingTimer {
public:
    int64_t Now() override;
    bool IsInProgress() override { return false; }
    /// The translation of "FINISHED", read once.
    std::string GetRemainingTimeString() override;
    int64_t GetRemainingSeconds() override { return 0; }
    int64_t DurationSeconds() override { return 0; }
    bool IsStarted() override { return false; }
    bool IsFinished() override { return true; }
    void UpdateState() override {}

private:
    static std::string _localizedFinish;
};

}  // namespace game::events
