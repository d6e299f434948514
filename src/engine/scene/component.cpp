/*
 * Runs a component's one-time callbacks and logs what they throw, so an exception does not reach
 * the caller. `_awoken` links them: OnDestroy runs only for a component whose Awake was started.
 */
#include "engine/scene/component.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

Transform& Component::GetTransform() const { return _sceneObject->GetTransform(); }

bool Component::IsActiveInHierarchy() const {
    return _sceneObject && _sceneObject->ActiveInHierarchy();
}

void Component::OnHierarchyActiveChanged(bool active) {
    if (!active) StopRoutines();
    if (active && !_awoken) RunAwake();
}

void Component::RunAwake() {
    if (_awoken) return;
    // Set before the call, so an Awake that throws or leads back here is not run twice.
    _awoken = true;
    try {
        Awake();
    } catch (...) {
        Log::CurrentException(GetType().Name() + ".Awake");
    }
}

void Component::OnDestroyed() {
    if (_awoken) {
        try {
            OnDestroy();
        } catch (...) {
            Log::CurrentException(GetType().Name() + ".OnDestroy");
        }
    }
    if (_sceneObject && _sceneObject->IsAlive()) _sceneObject->RemoveComponent(this);
}

REGISTER_TYPE(Component, Object) { type.FullName("Component"); }

}  // namespace engine
