/*
 * Measures play time by subtracting the time out of focus from real time. Focus events from the
 * application loop add to two running totals and to a history of stretches. The questions about
 * now use the totals, and those about an earlier moment work through the history together with the
 * list of resets. Both lists grow in order of time, which lets the searches stop early.
 */
#include "data/timer/game_timer_service.h"

#include <algorithm>

#include "engine/app/loop.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace pellwick::data::timer {

namespace {

float RealTime() { return float(engine::Clock::UnscaledTime()); }

}  // namespace

engine::Task<services::ServiceInitializationResponse> GameTimerService::AsyncInit() {
    engine::Loop::FocusChanged().Add(this, &GameTimerService::OnAppFocus);
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

void GameTimerService::ResetService() {
    _timeAtLostFocus = 0;
    _timeAtRefocus = 0;
    _timeOffFocusSinceReset = 0;
    _timeAtReset = RealTime();
    // Kept besides the latest reset, so that a question about an earlier moment can find the reset
    // in force then.
    _timesAtReset.push_back(_timeAtReset);
    engine::Loop::FocusChanged().Remove(this, &GameTimerService::OnAppFocus);
}

void GameTimerService::OnDestroyed() {
    engine::Loop::FocusChanged().Remove(this, &GameTimerService::OnAppFocus);
}

float GameTimerService::GetRealtimeSinceReset() const { return RealTime() - _timeAtReset; }

// At 100 seconds, with a reset at 40 and 10 seconds out of focus since, this gives 50. The total
// grows when focus returns.
float GameTimerService::GetPlaytimeSinceReset() const {
    return RealTime() - _timeAtReset - _timeOffFocusSinceReset;
}

float GameTimerService::GetPlaytimeSinceStartup() const {
    return RealTime() - _timeOffFocusSinceStartup;
}

float GameTimerService::GetPlaytimeSinceReset(float realTime) const {
    const float reset = GetCorrespondingTimeAtReset(realTime);
    return realTime - reset - GetTimeOffFocusBetween(reset, realTime);
}

float GameTimerService::GetPlaytimeSinceStartup(float realTime) const {
    return realTime - GetTimeOffFocusBetween(0, realTime);
}

void GameTimerService::OnAppFocus(bool hasFocus) {
    const FOCUS_STATE state = hasFocus ? FOCUS_STATE::ON : FOCUS_STATE::OFF;
    // A repeated event of the same state is dropped, so no stretch is opened or counted twice.
    if (state == _lastFocusState) return;
    _lastFocusState = state;
    const float now = RealTime();
    if (hasFocus) {
        // A gain with no stretch on record is the first one after start-up: nothing to close, and
        // no signal.
        if (_offFocusTimespans.empty()) return;
        _timeAtRefocus = now;
        _offFocusTimespans.back().end = now;
        _timeOffFocusSinceStartup += now - _timeAtLostFocus;
        _timeOffFocusSinceReset += now - _timeAtLostFocus;
    } else {
        _timeAtLostFocus = now;
        _offFocusTimespans.emplace_back(now);
    }
    // Raised last, so handlers that ask for a time see the totals already updated.
    OnFocusChanged.Invoke(hasFocus);
}

// Finds the last reset at or before the moment: with resets at 10 and 50, a moment of 30 gives 10,
// and one of 5 gives 0, the start-up.
float GameTimerService::GetCorrespondingTimeAtReset(float realTime) const {
    float found = 0;
    for (const float reset : _timesAtReset) {
        if (reset > realTime) break;
        found = reset;
    }
    return found;
}

// Adds up the part of each stretch inside the window. For a window of 10 to 50, a stretch of 5 to
// 15 adds 5 and one of 40 to 60 adds 10, in all 15.
float GameTimerService::GetTimeOffFocusBetween(float timeAtReset, float timeSinceStartup) const {
    float sum = 0;
    for (const OffFocusTimespan& span : _offFocusTimespans) {
        // A stretch still going on counts up to the moment asked about.
        const float end = span.end > 0 ? span.end : timeSinceStartup;
        if (end < timeAtReset) continue;
        // Later stretches start later still, so none of them can reach into the window.
        if (span.start > timeSinceStartup) break;
        sum += std::min(timeSinceStartup, end) - std::max(span.start, timeAtReset);
    }
    return sum;
}

REGISTER_TYPE(GameTimerService, services::Service) {
    type.FullName("Pellwick.GameTimer.GameTimerService");
}

}  // namespace pellwick::data::timer
