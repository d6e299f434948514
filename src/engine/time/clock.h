#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// The one clock of the game: game time (scaled), unscaled real time, wall time and the local
/// zone, the frame count and the target frame rate. The frame loop advances it; tests and the
/// scenario driver move it by hand. Main thread only, except `UtcNowTicks`.
class Clock {
public:
    /// Game time in seconds since start: stops while the time scale is 0.
    static double Time();
    static double DeltaTime();
    /// Real time in seconds since start, unaffected by the time scale.
    static double UnscaledTime();
    static double UnscaledDeltaTime();
    static double TimeScale();
    static void SetTimeScale(double scale);

    static int64_t FrameCount();
    /// Frames a second the loop aims at; -1 means as fast as possible.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static double FixedDeltaTime();

    /// Now as UTC date-time ticks (100 ns since midnight of 1 January of year 1).
    static int64_t UtcNowTicks();
    /// The local zone's offset from UTC at the given UTC ticks, in minutes.
    static int LocalOffsetMinutes(int64_t utcTicks);
    static int64_t LocalNowTicks() {
        return UtcNowTicks() + int64_t(LocalOffsetMinutes(UtcNowTicks())) * 600'000'000;
    }

    /// Moves the wall clock by `seconds` (a scenario's "clock +2h"), and game time not at all.
    static void ShiftWall(double seconds);
    /// Replaces the wall clock's source of UTC ticks; null restores the system clock.
    static void SetWallSource(std::function<int64_t()> utcTicks);
    /// Fixes the local zone at `minutes` from UTC; null restores the system's zone.
    static void SetLocalOffset(std::function<int(int64_t utcTicks)> minutes);

    /// Starts a frame `realDelta` seconds after the last one (the frame loop's first step).
    static void BeginFrame(double realDelta);
    /// Back to the state at start-up (tests).
    static void Reset();

    static constexpr int64_t TicksPerSecond = 10'000'000;
    /// Ticks at 1970-01-01T00:00:00Z.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
};

}  // namespace engine
