/*
 * Calls a function repeatedly from the scheduler's Routines phase. Each arming adds one entry that
 * waits for the due time, and firing arms the next. Entries hold the state weakly, and the
 * generation tells the current arming from those that Stop or a later arming made void.
 */
#include "engine/async/repeating_timer.h"

#include <cstdint>

#include "engine/async/scheduler.h"
#include "engine/time/clock.h"

namespace engine {

struct RepeatingTimer::State {
    std::function<void()> elapsed;
    std::chrono::milliseconds interval{100};
    double due = 0;
    uint64_t generation = 0;  // a new arming makes every earlier one void
    bool enabled = false;
};

namespace {

void Arm(const std::shared_ptr<RepeatingTimer::State>& state) {
    const uint64_t generation = ++state->generation;
    state->enabled = true;
    // Counts from now, not from the last due time: at 100 ms, a tick due at 5.0 s but fired at
    // 5.03 s puts the next at 5.13 s.
    state->due = Clock::UnscaledTime() + std::chrono::duration<double>(state->interval).count();
    const std::weak_ptr<RepeatingTimer::State> weak = state;
    Scheduler::Add(
        FramePhase::Routines,
        [weak, generation] {
            const auto held = weak.lock();
            return !held || held->generation != generation || Clock::UnscaledTime() >= held->due;
        },
        [weak, generation] {
            const auto held = weak.lock();
            if (!held || held->generation != generation) return;
            // Arms before the call, so that a Stop or SetInterval made by the callback overrides
            // this arming.
            Arm(held);
            const std::function<void()> elapsed = held->elapsed;
            if (elapsed) elapsed();
        });
}

}  // namespace

RepeatingTimer::RepeatingTimer(std::function<void()> elapsed) : _state(std::make_shared<State>()) {
    _state->elapsed = std::move(elapsed);
}

RepeatingTimer::~RepeatingTimer() { Stop(); }

// An interval of zero or less becomes 1 ms, and a running timer starts its wait afresh.
void RepeatingTimer::SetInterval(std::chrono::milliseconds interval) {
    _state->interval = interval.count() > 0 ? interval : std::chrono::milliseconds(1);
    if (_state->enabled) Arm(_state);
}

std::chrono::milliseconds RepeatingTimer::Interval() const { return _state->interval; }

void RepeatingTimer::Start() { Arm(_state); }

void RepeatingTimer::Stop() {
    ++_state->generation;
    _state->enabled = false;
}

bool RepeatingTimer::Enabled() const { return _state->enabled; }

}  // namespace engine
