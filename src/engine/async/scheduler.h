#pragma once

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"

namespace engine {

/// The points of a frame at which waiting work resumes: after the updates, at the end of the
/// frame, and after each fixed step (none in a frame too short for one, several in a long one).
enum class FramePhase : uint8_t { Routines, EndOfFrame, FixedStep };

/// Holds work that waits for frames or times, and resumes it at its phase of the frame.
/// The engine's frame loop calls `Run` at each phase. Main thread only.
class Scheduler {
public:
    /// Calls `fire` at the first `phase` at which `ready` answers true. Work added while a phase
    /// runs is first looked at in the next frame.
    static void Add(FramePhase phase, std::function<bool()> ready, std::function<void()> fire);
    /// Resumes the suspended `frame` at the first `phase` at which `ready` answers true: a wait
    /// of a task or routine, held without wrapping the frame in a call of its own.
    static void AddResume(FramePhase phase, std::function<bool()> ready,
                          std::shared_ptr<detail::Frame> frame);
    static void Run(FramePhase phase);
    static size_t PendingCount();
};

/// Awaitables for tasks and routines.
struct NextFrame {
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle);
    void await_resume() const {}
};

struct EndOfFrame {
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle);
    void await_resume() const {}
};

/// Resumes after the next fixed step.
struct NextFixedStep {
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle);
    void await_resume() const {}
};

/// Resumes at the first frame at which `condition` holds, looked at once per frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle);
    void await_resume() const {}
};

/// Waits in game time (scaled, stopped while the time scale is 0).
Task<void> Delay(std::chrono::duration<double> duration, CancellationToken token = {});
/// Waits in unscaled real time, which runs on while the game is paused.
Task<void> DelayRealtime(std::chrono::duration<double> duration, CancellationToken token = {});
/// Waits for the next frame.
Task<void> Yield();

/// Routine-style names for the same waits.
inline Task<void> WaitSeconds(std::chrono::duration<double> duration) { return Delay(duration); }
inline Task<void> WaitRealtime(std::chrono::duration<double> duration) {
    return DelayRealtime(duration);
}

// ---- Implementation ----------------------------------------------------------------------

namespace detail {
template <class P>
void ScheduleResume(FramePhase phase, std::function<bool()> ready,
                    std::coroutine_handle<P> handle) {
    static_assert(HasFrame<P>, "only engine tasks and routines can wait for frames");
    std::shared_ptr<Frame> frame = handle.promise().frame;
    frame->MarkSuspended();
    Scheduler::AddResume(phase, std::move(ready), std::move(frame));
}
std::function<bool()> AfterThisFrame();
}  // namespace detail

template <class P>
void NextFrame::await_suspend(std::coroutine_handle<P> handle) {
    detail::ScheduleResume(FramePhase::Routines, detail::AfterThisFrame(), handle);
}

template <class P>
void EndOfFrame::await_suspend(std::coroutine_handle<P> handle) {
    detail::ScheduleResume(FramePhase::EndOfFrame, [] { return true; }, handle);
}

template <class P>
void NextFixedStep::await_suspend(std::coroutine_handle<P> handle) {
    // Work added while a phase runs waits for its next run: the next fixed step.
    detail::ScheduleResume(FramePhase::FixedStep, [] { return true; }, handle);
}

template <class P>
void WaitUntil::await_suspend(std::coroutine_handle<P> handle) {
    detail::ScheduleResume(FramePhase::Routines, condition, handle);
}

}  // namespace engine
