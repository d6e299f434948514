/*
 * Plays a list of steps inside one coroutine. The Add methods wrap their argument in a step and
 * append it to the shared state. The run methods and the constructor that takes a step lead
 * through `RunOn` to `Play`, which walks the list pass by pass. `Stop` and `StopNow` only raise
 * flags in that state, which `Play` reads between steps and passes.
 */
#include "services/threading/sequence.h"

#include "engine/async/scheduler.h"
#include "services/core/services_manager.h"

namespace pellwick::legacy {

// Held by the handles and by the running `Play`, so a run goes on after its last handle is gone.
struct Sequence::State {
    std::vector<Step> steps;
    bool _stopNow = false;
    bool _stop = false;
    engine::Ref<MainThreadExecutor> _mainThreadExecutor;
    // True from the start of `Play`, its initial delay included, until the last pass has ended.
    bool isRunning = false;
};

namespace {

engine::Routine Wait(MainThreadExecutor* host, engine::Task<void> wait) { co_await wait; }

engine::Routine WaitFrames(MainThreadExecutor* host, int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
}

engine::Routine WaitFor(MainThreadExecutor* host, std::function<bool()> condition) {
    co_await engine::WaitUntil{std::move(condition)};
}

}  // namespace

// If no executor is found, `Run` and `RunRepeat` do nothing and `isRunning` stays false.
Sequence::Sequence() : _state(std::make_shared<State>()) {
    _state->_mainThreadExecutor =
        services::ServicesManager::Instance().GetService<MainThreadExecutor>();
}

Sequence::Sequence(Step step, double initialDelay, double repeatRate, int numberOfRepeat)
    : Sequence() {
    if (!step) return;
    Add(std::move(step));
    if (MainThreadExecutor* host = _state->_mainThreadExecutor.Get())
        RunOn(*host, initialDelay, repeatRate, numberOfRepeat);
}

Sequence Sequence::Create() { return Sequence(); }

Sequence& Sequence::Add(Step step) {
    _state->steps.push_back(std::move(step));
    return *this;
}

Sequence& Sequence::AddAction(std::function<void()> action) {
    // Answers no routine, so `Play` takes a frame after it, even for an empty action: three
    // actions in a row take three frames.
    return Add([action = std::move(action)](MainThreadExecutor&) -> std::optional<engine::Routine> {
        if (action) action();
        return std::nullopt;
    });
}

Sequence& Sequence::AddAction(engine::Routine routine) {
    return Add(
        [routine](MainThreadExecutor&) -> std::optional<engine::Routine> { return routine; });
}

Sequence& Sequence::AddDelay(double seconds) {
    // The delay is made when the step is reached, not when it is added, so each pass waits the
    // full time.
    return Add([seconds](MainThreadExecutor& host) -> std::optional<engine::Routine> {
        return Wait(&host, engine::Delay(std::chrono::duration<double>(seconds)));
    });
}

Sequence& Sequence::AddRealTimeDelay(double seconds) {
    return Add([seconds](MainThreadExecutor& host) -> std::optional<engine::Routine> {
        return Wait(&host, engine::DelayRealtime(std::chrono::duration<double>(seconds)));
    });
}

Sequence& Sequence::AddFrameDelay(int frameCount) {
    return Add([frameCount](MainThreadExecutor& host) -> std::optional<engine::Routine> {
        return WaitFrames(&host, frameCount);
    });
}

Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
    return Add([condition = std::move(condition)](
                   MainThreadExecutor& host) -> std::optional<engine::Routine> {
        // A missing condition counts as met: waiting 0 frames ends at once, where answering no
        // routine would cost a frame.
        if (!condition) return WaitFrames(&host, 0);
        return WaitFor(&host, condition);
    });
}

Sequence& Sequence::AddSequence(const Sequence& other) {
    // Appending to a vector while walking it would invalidate the iterators. With the copy, [A, B]
    // added to itself gives [A, B, A, B].
    const std::vector<Step> steps = other._state->steps;  // the other may be this one
    for (const Step& step : steps) Add(step);
    return *this;
}

void Sequence::Run(double delay) { RunRepeat(1, delay, 0); }

void Sequence::RunRepeat(int numberOfRepeat, double initialDelay, double repeatRate) {
    // A call during a run is dropped before the flags are cleared, so a pending stop still holds.
    if (_state->isRunning) return;
    _state->_stop = false;
    _state->_stopNow = false;
    if (MainThreadExecutor* host = _state->_mainThreadExecutor.Get())
        RunOn(*host, initialDelay, repeatRate, numberOfRepeat);
}

// Neither looks at `isRunning` nor clears the stop flags; `RunRepeat` does both first. The repeat
// count comes last here but first in `RunRepeat`.
void Sequence::RunOn(MainThreadExecutor& thread, double initialDelay, double repeatRate,
                     int numberOfRepeat) {
    Play(&thread, _state, initialDelay, repeatRate, numberOfRepeat);
}

Sequence Sequence::Run(std::function<void()> action, double delay) {
    return RunRepeat(std::move(action), 1, delay, 0);
}

Sequence Sequence::RunRepeat(std::function<void()> action, int numberOfRepeat, double initialDelay,
                             double repeatRate) {
    return Sequence(
        [action = std::move(action)](MainThreadExecutor&) -> std::optional<engine::Routine> {
            if (action) action();
            return std::nullopt;
        },
        initialDelay, repeatRate, numberOfRepeat);
}

Sequence Sequence::Run(engine::Routine routine, double delay) {
    return Sequence(
        [routine](MainThreadExecutor&) -> std::optional<engine::Routine> { return routine; }, delay,
        0, 1);
}

Sequence Sequence::RunRepeat(std::function<engine::Routine()> routine, int numberOfRepeat,
                             double initialDelay, double repeatRate) {
    return Sequence(
        [routine = std::move(routine)](MainThreadExecutor&) -> std::optional<engine::Routine> {
            return routine();
        },
        initialDelay, repeatRate, numberOfRepeat);
}

void Sequence::Stop() { _state->_stop = true; }
// A wait already under way is not cut short; the flag is read once that wait is over.
void Sequence::StopNow() { _state->_stopNow = true; }
void Sequence::Clear() { _state->steps.clear(); }
bool Sequence::IsRunning() const { return _state->isRunning; }

engine::Routine Sequence::Play(MainThreadExecutor* host, std::shared_ptr<State> state,
                               double initialDelay, double repeatRate, int numberOfRepeat) {
    int passesLeft = numberOfRepeat;
    state->isRunning = true;
    if (initialDelay > 0) co_await engine::Delay(std::chrono::duration<double>(initialDelay));
    while (true) {
        // The size is read again at each step, so steps added during a pass are still played in
        // it.
        for (size_t index = 0; index < state->steps.size(); ++index) {
            if (state->_stopNow) break;
            // The copy keeps the step and its captures alive through the wait, even if the list
            // grows or is cleared meanwhile.
            const Step step = state->steps[index];
            if (std::optional<engine::Routine> wait = step(*host)) {
                co_await *wait;
            } else {
                co_await engine::NextFrame{};
            }
        }
        // A pass without steps still takes a frame, so that an endless run cannot hang the game.
        if (state->steps.empty()) co_await engine::NextFrame{};
        if (state->_stop || state->_stopNow) break;
        // With 3 passes the counter goes 2, 1, 0 and the third pass ends the run; with 0 it drops
        // to -1 after the first. For -1 it is never counted down.
        if (numberOfRepeat != -1 && --passesLeft < 1) break;
        if (repeatRate > 0) co_await engine::Delay(std::chrono::duration<double>(repeatRate));
    }
    state->isRunning = false;
}

}  // namespace pellwick::legacy
