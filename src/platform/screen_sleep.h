#pragma once

namespace platform {

/// The device's screen dimming and sleep. A phone dims its screen after the system's idle
/// time-out; a race holds it awake and gives the time-out back when it ends. A desktop does not
/// dim its window: the stand-in keeps the state, notes each change in the log ("ScreenSleep:
/// kept awake", "ScreenSleep: system time-out") where scenarios read it, and answers
/// `IsKeptAwake`. Main thread.
class ScreenSleep {
public:
    /// Keeps the screen from dimming until `UseSystemTimeOut`.
    static void KeepAwake();
    /// Gives the screen's sleep time-out back to the system setting.
    static void UseSystemTimeOut();
    static bool IsKeptAwake();

    /// Back to the system's time-out without logging (tests).
    static void Reset();
};

}  // namespace platform
