#pragma once

#include <vector>

#include "engine/object/callback.h"
#include "engine/object/signal.h"
#include "services/core/service.h"

namespace pellwick::data::timer {

enum class FOCUS_STATE : int32_t { UNKNOWN = 0, ON = 1, OFF = 2 };

/// The handler of a focus change of the play-time service.
struct GameTimerDelegate {
    using OnFocusChanged = engine::Callback<void(bool focusIsOn)>;
};

/// One stretch of time out of focus, in real time; `end` is 0 while it lasts.
struct OffFocusTimespan {
    explicit OffFocusTimespan(float start) : start(start) {}
    float start;
    float end = 0;
};

/// Play time: real time spent focused, counted from start-up and from the service's last reset,
/// leaving out each stretch out of focus. Main thread only.
class GameTimerService : public services::Service {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Starts counting "since reset" from now; the history since start-up stays.
    void ResetService() override;

    float GetRealtimeSinceReset() const;
    float GetPlaytimeSinceReset() const;
    float GetPlaytimeSinceStartup() const;
    float GetTimeOffFocusSinceReset() const { return _timeOffFocusSinceReset; }
    float GetTimeOffFocusSinceStartup() const { return _timeOffFocusSinceStartup; }
    /// The same at an earlier moment `realTime` of real time.
    float GetPlaytimeSinceReset(float realTime) const;
    float GetPlaytimeSinceStartup(float realTime) const;

    /// Raised on every change of focus but the first gain after start-up.
    engine::Signal<bool> OnFocusChanged;

private:
    void OnAppFocus(bool hasFocus);
    float GetCorrespondingTimeAtReset(float realTime) const;
    float GetTimeOffFocusBetween(float timeAtReset, float timeSinceStartup) const;
    void OnDestroyed() override;

    float _timeAtLostFocus = 0;
    float _timeAtRefocus = 0;
    float _timeAtReset = 0;
    float _timeOffFocusSinceStartup = 0;
    float _timeOffFocusSinceReset = 0;
    FOCUS_STATE _lastFocusState = FOCUS_STATE::UNKNOWN;
    std::vector<OffFocusTimespan> _offFocusTimespans;
    std::vector<float> _timesAtReset;
};

/// The package's version text; nothing reads it.
struct Game_timerVersion {
    static constexpr const char* Version = "1.0.4";
};

}  // namespace pellwick::data::timer
