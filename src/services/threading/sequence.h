#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::legacy {

/// Timed steps (actions, waits in game or real time, frame waits, conditions, routines) played
/// as one frame routine on the main-thread executor, once, several times or for ever. Because
/// the executor survives scene loads, a sequence outlives the screen that started it; it runs
/// until `Stop`, `StopNow` or its last pass. A `Sequence` is a handle: copies share
/// one sequence. Main thread only.
class Sequence {
public:
    /// A step is called when it is reached; the sequence waits for the routine it answers, or one
    /// frame when it answers none.
    using Step = std::function<std::optional<engine::Routine>(MainThreadExecutor& host)>;

    /// A new empty sequence, bound to the executor service and not running.
    static Sequence Create();

    Sequence& AddAction(std::function<void()> action);
    /// Waits until `routine` has run to its end; a later pass finds it ended.
    Sequence& AddAction(engine::Routine routine);
    Sequence& AddDelay(double seconds);
    Sequence& AddRealTimeDelay(double seconds);
    Sequence& AddFrameDelay(int frameCount);
    Sequence& WaitUntil(std::function<bool()> condition);
    /// Appends the steps that `other` has now.
    Sequence& AddSequence(const Sequence& other);

    /// One pass after `delay` seconds of game time, unless already running.
    void Run(double delay = 0);
    /// `numberOfRepeat` passes (-1 for ever, below 1 for one), `repeatRate` seconds apart.
    void RunRepeat(int numberOfRepeat, double initialDelay = 0, double repeatRate = 0);
    void RunOn(MainThreadExecutor& thread, double initialDelay, double repeatRate,
               int numberOfRepeat);

    static Sequence Run(std::function<void()> action, double delay = 0);
    static Sequence RunRepeat(std::function<void()> action, int numberOfRepeat,
                              double initialDelay = 0, double repeatRate = 0);
    static Sequence Run(engine::Routine routine, double delay = 0);
    /// `routine` makes a fresh routine at each pass.
    static Sequence RunRepeat(std::function<engine::Routine()> routine, int numberOfRepeat,
                              double initialDelay = 0, double repeatRate = 0);

    /// Ends the run after the current pass.
    void Stop();
    /// Ends the run before its next step.
    void StopNow();
    void Clear();
    bool IsRunning() const;

private:
    struct State;

    Sequence();
    Sequence(Step step, double initialDelay, double repeatRate, int numberOfRepeat);
    Sequence& Add(Step step);
    static engine::Routine Play(MainThreadExecutor* host, std::shared_ptr<State> state,
                                double initialDelay, double repeatRate, int numberOfRepeat);

    std::shared_ptr<State> _state;
};

}  // namespace pellwick::legacy
