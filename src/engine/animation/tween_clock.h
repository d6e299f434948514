#pragma once

#include <cstdint>

#include "engine/object/callback.h"

namespace engine::animation {

/// Which time a tween follows: game time stops while the time scale is 0, unscaled real time
/// runs on (a frozen game's popups and feedback keep moving).
enum class TimeMode : uint8_t { Scaled, Unscaled };

/// The one clock that every tween system of the game reads and the one frame step that advances
/// them: the engine's sequences and any tween manager that adds a stepper. Steps run once a
/// frame, in the update phase, from a hidden runner kept across scene loads; sequences first,
/// then steppers in the order they were added. Main thread only.
class TweenClock {
public:
    /// Seconds since start in single precision, as tweens measure time.
    static float Now(TimeMode mode);
    /// The length of the current frame.
    static float Delta(TimeMode mode);

    using Stepper = Callback<void(float scaledDelta, float unscaledDelta)>;
    /// Calls `stepper` at every frame step until it is removed or its owner is gone.
    static void AddStepper(Stepper stepper);
    static void RemoveStepper(const Stepper& stepper);

    /// The frame step: the runner calls it once a frame; tests may call it by hand.
    static void Step(float scaledDelta, float unscaledDelta);
};

}  // namespace engine::animation
