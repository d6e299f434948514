#pragma once

#include <functional>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/scene/component.h"

namespace engine::ui {
class RectTransform;
}

namespace pellwick::extensions {

/// Queries on components, and frame routines hosted by a component: they stop when its object
/// is deactivated or destroyed. Main thread only.
class ComponentExtensions {
public:
    /// The component or its object is absent or destroyed.
    static bool IsDestroyed(const engine::Ref<engine::Component>& c);
    static engine::ui::RectTransform* GetRectTransform(const engine::Component& c);
    /// Runs the action after `delay` seconds of game time (real time with `usesRealTime`), or
    /// at once, inside this call, for a delay of 0 or less.
    static engine::Routine ExecuteWithDelay(engine::Component& c, float delay,
                                            std::function<void()> action,
                                            bool usesRealTime = false);
    /// Runs the action once the condition holds, checked now and then once a frame; never when
    /// the host's object is destroyed first.
    static engine::Routine ExecuteWhen(engine::Component& c, std::function<bool()> conditionFunc,
                                       std::function<void()> action);
    /// Destroys the object at the end of the frame.
    static void ForceDestroy(engine::Component& c, engine::Object* object);
};

}  // namespace pellwick::extensions
