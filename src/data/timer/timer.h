#pragma once

#include <cstdint>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"

namespace engine {
class Behaviour;
}

namespace pellwick::data::timer {

/// The time a countdown spans: a start and a duration, in whole seconds since 1970 (UTC). A
/// duration below 1 never ends.
struct TimerWindow {
    int64_t start = 0;
    int64_t duration = 0;

    int64_t End() const { return start + duration; }
    bool IsInfinite() const { return duration < 1; }
    /// Begun (strictly after the start) and not over; the end second still counts.
    bool IsInProgress(int64_t now) const { return start < now && (IsInfinite() || now <= End()); }
    bool IsFinished(int64_t now) const { return !IsInfinite() && End() < now; }
    bool IsWaitingToStart(int64_t now) const { return !IsInfinite() && start >= now; }
    /// Seconds to the end, in 32 bits; negative once it passed.
    int32_t TimeLeft(int64_t now) const { return int32_t(End()) - int32_t(now); }
};

/// The base of the game's countdowns: a window of time read against the clock the timer names
/// (the device's, or the server's), whose state is worked out afresh at each question. The start
/// and the duration are held here, or by a derived timer where it keeps them (the player's data).
/// While watched, a loop checks the timer at an interval and raises `UpdatedEvent`, then
/// `StartedEvent` the first time the window is open; once the window is over it raises
/// `FinishedEvent` and ends. Main thread only.
///
/// The events' rolling timers derive from it too, each with its own clock and rule for the state.
class ATimer : public engine::Object {
public:
    /// The timer's clock: unix seconds, UTC.
    virtual int64_t Now() = 0;
    virtual TimerWindow Window() { return {_startTime, _duration}; }
    int64_t StartTime() { return Window().start; }
    virtual void SetStartTime(int64_t startTime) { _startTime = startTime; }
    int64_t Duration() { return Window().duration; }
    virtual void SetDuration(int64_t duration) { _duration = duration; }
    int64_t EndTime() { return Window().End(); }
    bool IsInfinite() { return Window().IsInfinite(); }

    virtual bool IsInProgress() { return Window().IsInProgress(Now()); }
    virtual bool IsFinished() { return Window().IsFinished(Now()); }
    virtual bool IsWaitingToStart() { return Window().IsWaitingToStart(Now()); }
    int32_t TimeLeft() { return Window().TimeLeft(Now()); }
    /// 0 at the start, 1 at the end; not clamped.
    float ProgressionRatio();
    /// Moves the start earlier by `seconds`, but never so far that the end passes now; a window
    /// already over ends now.
    void RemoveTime(int32_t seconds);

    engine::Signal<> StartedEvent;
    engine::Signal<> UpdatedEvent;
    engine::Signal<> FinishedEvent;

protected:
    /// Starts one more watching loop: a frame routine of `host`, which ends with it, or without
    /// a host a task of the timer. It checks at once, then after every `WatchInterval` seconds of
    /// game time or, with `realtime`, of real time.
    void Watch(engine::Behaviour* host, bool realtime);
    /// Ends every watching loop; none raises anything more.
    void StopWatching();
    /// Read before each wait.
    virtual double WatchInterval() const = 0;
    /// Called as a watching loop sees the end, before `FinishedEvent`.
    virtual void OnWatchedToEnd() {}
    void OnDestroyed() override { StopWatching(); }

private:
    /// One check of a watching loop; false once the loop is to end.
    bool Check(bool& startRaised);
    static engine::Routine WatchRoutine(engine::Behaviour* host, engine::Ref<ATimer> timer,
                                        bool realtime);
    engine::Task<void> WatchTask(uint64_t generation, bool realtime);
    static engine::Task<void> Wait(double seconds, bool realtime);

    int64_t _startTime = 0;
    int64_t _duration = 0;
    std::vector<engine::Routine> _routines;
    // Moved on by `StopWatching`: a task of an earlier generation ends at its next check.
    uint64_t _generation = 0;
};

}  // namespace pellwick::data::timer
