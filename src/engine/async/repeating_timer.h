#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace engine {

/// Calls an action each time an interval of unscaled real time has passed, re-arming itself
/// after every elapse. It counts on the game's clock, so a simulated run sees it elapse as the
/// clock says, and the action runs on the game's thread during the routines phase of a frame.
/// An elapse that is due when the timer is stopped, re-timed or destroyed never runs. Main
/// thread only.
class RepeatingTimer {
public:
    explicit RepeatingTimer(std::function<void()> elapsed);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    /// Sets the interval; on a running timer the countdown starts again from now.
    void SetInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds Interval() const;
    /// Starts a full interval from now; a running timer starts again.
    void Start();
    void Stop();
    bool Enabled() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace engine
