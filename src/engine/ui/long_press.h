#pragma once

#include "engine/ui/event_system.h"

namespace engine::ui {

/// A component that takes a press held on it: `OnLongPress` comes once, when a press that began
/// on it has lasted `LongPress::kSeconds` of real time without becoming a drag. That press then
/// makes no click when it is released. The event system finds the nearest such component at or
/// above what the press hit, as for its other handlers.
class LongPressHandler {
public:
    virtual ~LongPressHandler() = default;
    virtual void OnLongPress(const PointerEvent& event) = 0;
};

/// The timing of long presses. Main thread only.
class LongPress {
public:
    /// How long a press must last, in seconds of real time.
    static constexpr double kSeconds = 0.5;
    /// Tells a press held long enough to its handler; the loop calls it once a frame, after the
    /// frame's input and before the behaviours' updates.
    static void Update();
};

}  // namespace engine::ui
