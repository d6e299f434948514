/*
 * Keeps the game's time in one static state that the methods of Clock read and change. BeginFrame
 * advances scaled and unscaled time side by side, while wall time is computed when asked for, from
 * the system or a replaced source plus a shift.
 */
#include "engine/time/clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

struct ClockState {
    double time = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    double fixedDeltaTime = 0.02;
    double wallShiftSeconds = 0;
    std::function<int64_t()> wallSource;
    std::function<int(int64_t)> localOffset;
};

// Built on the first call, so the clock also works when another static object's initialisation
// asks for it.
ClockState& State() {
    static ClockState state;
    return state;
}

int64_t SystemUtcTicks() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Clock::UnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// tm_gmtoff is in seconds east of UTC, so zones ahead of UTC give positive minutes.
int SystemOffsetMinutes(int64_t utcTicks) {
    const std::time_t seconds =
        std::time_t((utcTicks - Clock::UnixEpochTicks) / Clock::TicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    return int(local.tm_gmtoff / 60);
}

}  // namespace

double Clock::Time() { return State().time; }
double Clock::DeltaTime() { return State().deltaTime; }
double Clock::UnscaledTime() { return State().unscaledTime; }
double Clock::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
double Clock::TimeScale() { return State().timeScale; }
// A negative scale becomes 0, so scaling cannot turn a forward step into a backward one.
void Clock::SetTimeScale(double scale) { State().timeScale = scale < 0 ? 0 : scale; }
int64_t Clock::FrameCount() { return State().frameCount; }
int Clock::TargetFrameRate() { return State().targetFrameRate; }
void Clock::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
double Clock::FixedDeltaTime() { return State().fixedDeltaTime; }

int64_t Clock::UtcNowTicks() {
    const ClockState& state = State();
    const int64_t base = state.wallSource ? state.wallSource() : SystemUtcTicks();
    // The shift is added to a replaced source too, and repeated ShiftWall calls add up.
    return base + int64_t(state.wallShiftSeconds * TicksPerSecond);
}

int Clock::LocalOffsetMinutes(int64_t utcTicks) {
    const ClockState& state = State();
    return state.localOffset ? state.localOffset(utcTicks) : SystemOffsetMinutes(utcTicks);
}

void Clock::ShiftWall(double seconds) { State().wallShiftSeconds += seconds; }

void Clock::SetWallSource(std::function<int64_t()> utcTicks) {
    State().wallSource = std::move(utcTicks);
}

void Clock::SetLocalOffset(std::function<int(int64_t)> minutes) {
    State().localOffset = std::move(minutes);
}

void Clock::BeginFrame(double realDelta) {
    ClockState& state = State();
    state.unscaledDeltaTime = realDelta;
    state.unscaledTime += realDelta;
    // The scale is read here, so a change during a frame counts from the next one. With scale 0.5,
    // a real step of 0.02 s adds 0.01 s to game time.
    state.deltaTime = realDelta * state.timeScale;
    state.time += state.deltaTime;
    ++state.frameCount;
}

// Also drops the replaced wall source, the fixed zone and the wall shift.
void Clock::Reset() { State() = ClockState{}; }

}  // namespace engine
