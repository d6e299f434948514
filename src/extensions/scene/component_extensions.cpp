/*
 * Runs callbacks later on behalf of a component, and answers whether it is gone or laid out as a
 * rectangle. The public methods pass the component's address and the moved callbacks to two
 * file-local coroutines, one waiting for a time and the other polling a condition.
 */
#include "extensions/scene/component_extensions.h"

#include <chrono>

#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::extensions {
namespace {

// The order matters: the reference is tested before it is followed, and the component before its
// object.
bool HostGone(const engine::Ref<engine::Component>& host) {
    return !host || !host->IsAlive() || !host->GetSceneObject().IsAlive();
}

// The host is the first argument, so the routine belongs to it.
engine::Routine DelayRoutine(engine::Component* host, float delay, std::function<void()> action,
                             bool usesRealTime) {
    if (delay > 0) {
        const std::chrono::duration<double> wait(delay);
        if (usesRealTime) {
            co_await engine::WaitRealtime(wait);
        } else {
            co_await engine::WaitSeconds(wait);
        }
    }
    action();
}

engine::Routine WhenRoutine(engine::Component* host, std::function<bool()> condition,
                            std::function<void()> action) {
    // Taken before the first suspension, so the checks in later frames go through the reference
    // and not the bare pointer.
    const engine::Ref<engine::Component> self(host);
    while (!condition() && !HostGone(self)) co_await engine::NextFrame();
    // The loop also ends when the host is gone, and the condition itself may have destroyed it,
    // hence the second test. The condition runs before the host check on each pass.
    if (!HostGone(self)) action();
}

}  // namespace

bool ComponentExtensions::IsDestroyed(const engine::Ref<engine::Component>& c) {
    return HostGone(c);
}

engine::ui::RectTransform* ComponentExtensions::GetRectTransform(const engine::Component& c) {
    // Null when the object has a plain transform.
    return dynamic_cast<engine::ui::RectTransform*>(&c.GetTransform());
}

engine::Routine ComponentExtensions::ExecuteWithDelay(engine::Component& c, float delay,
                                                      std::function<void()> action,
                                                      bool usesRealTime) {
    return DelayRoutine(&c, delay, std::move(action), usesRealTime);
}

engine::Routine ComponentExtensions::ExecuteWhen(engine::Component& c,
                                                 std::function<bool()> conditionFunc,
                                                 std::function<void()> action) {
    return WhenRoutine(&c, std::move(conditionFunc), std::move(action));
}

void ComponentExtensions::ForceDestroy(engine::Component& /*c*/, engine::Object* object) {
    engine::Object::Destroy(object);
}

}  // namespace pellwick::extensions
