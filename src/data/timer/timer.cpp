/*
 * Runs the watching loops of a countdown and the arithmetic on its window. The host's routine and
 * the hostless task only call Check and wait, so the order of the events and the reasons to stop
 * are kept in one place. StopWatching reaches the two kinds differently: routines are stopped
 * through their handles, while a task notices at its next turn that the generation has moved on.
 */
#include "data/timer/timer.h"

#include <algorithm>
#include <chrono>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"

namespace pellwick::data::timer {

// With start 100, duration 50 and the clock at 110, 40 seconds are left and the ratio is 1 - 40/50
// = 0.2.
float ATimer::ProgressionRatio() {
    const TimerWindow window = Window();
    return 1.0f - float(window.TimeLeft(Now())) / float(window.duration);
}

// With 40 seconds left, removing 60 moves the start back by 40 only.
void ATimer::RemoveTime(int32_t seconds) {
    SetStartTime(StartTime() - std::min(TimeLeft(), seconds));
}

void ATimer::Watch(engine::Behaviour* host, bool realtime) {
    if (!host) {
        WatchTask(_generation, realtime);
        return;
    }
    // Routines that ended by themselves are dropped here, so repeated watching does not grow the
    // list.
    std::erase_if(_routines, [](const engine::Routine& routine) { return !routine.IsRunning(); });
    _routines.push_back(WatchRoutine(host, engine::Ref<ATimer>(this), realtime));
}

void ATimer::StopWatching() {
    ++_generation;
    for (engine::Routine& routine : _routines) routine.Stop();
    _routines.clear();
}

bool ATimer::Check(bool& startRaised) {
    // A handler may destroy the timer: after UpdatedEvent and StartedEvent this reference is
    // tested before a member is touched again.
    const engine::Ref<ATimer> self(this);
    // A window already over at a loop's first check raises FinishedEvent without StartedEvent.
    if (IsFinished()) {
        OnWatchedToEnd();
        FinishedEvent.Invoke();
        return false;
    }
    UpdatedEvent.Invoke();
    if (!self) return false;
    if (!startRaised && IsInProgress()) {
        // The flag belongs to the calling loop, so each loop raises StartedEvent at most once.
        startRaised = true;
        StartedEvent.Invoke();
        if (!self) return false;
    }
    return true;
}

engine::Task<void> ATimer::Wait(double seconds, bool realtime) {
    const std::chrono::duration<double> interval(seconds);
    if (realtime) {
        co_await engine::WaitRealtime(interval);
    } else {
        co_await engine::WaitSeconds(interval);
    }
}

// The routine belongs to `host`, its first argument: it ends with it.
engine::Routine ATimer::WatchRoutine([[maybe_unused]] engine::Behaviour* host,
                                     engine::Ref<ATimer> timer, bool realtime) {
    bool startRaised = false;
    while (timer && timer->Check(startRaised)) co_await Wait(timer->WatchInterval(), realtime);
}

engine::Task<void> ATimer::WatchTask(uint64_t generation, bool realtime) {
    bool startRaised = false;
    while (generation == _generation && Check(startRaised)) {
        co_await Wait(WatchInterval(), realtime);
    }
}

REGISTER_TYPE(ATimer, engine::Object) {}

}  // namespace pellwick::data::timer
