/*
 * Keeps a behaviour's live state in step with its enabled flag and its object's active state.
 * SetEnabled and the hierarchy change both end in Activate or Deactivate, which join or leave
 * BehaviourList and then run the callbacks.
 */
#include "engine/scene/behaviour.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour_list.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake only the flag is stored; OnHierarchyActiveChanged reads it once Awake has run.
    if (!_awoken) return;
    if (IsActiveAndEnabled()) {
        Activate();
    } else {
        Deactivate();
    }
}

void Behaviour::OnHierarchyActiveChanged(bool active) {
    if (!active) {
        Deactivate();
        StopRoutines();
        return;
    }
    RunAwake();
    // Awake may have disabled or destroyed this behaviour, or deactivated its object.
    if (IsAlive() && IsActiveAndEnabled()) Activate();
}

void Behaviour::OnFieldsLoaded() {}

void Behaviour::Activate() {
    if (_live) return;
    // Set before the callbacks, so an OnEnable that disables its own behaviour reaches a
    // Deactivate that does its work.
    _live = true;
    BehaviourList::Add(this);
    GetTransform().OnComponentsChanged();
    try {
        OnLiveChanged(true);
        OnEnable();
    } catch (...) {
        Log::CurrentException(GetType().Name() + ".OnEnable");
    }
}

void Behaviour::Deactivate() {
    if (!_live) return;
    _live = false;
    BehaviourList::Remove(this);
    GetTransform().OnComponentsChanged();
    try {
        OnLiveChanged(false);
        OnDisable();
    } catch (...) {
        Log::CurrentException(GetType().Name() + ".OnDisable");
    }
}

void Behaviour::OnDestroyed() {
    Deactivate();
    Component::OnDestroyed();
}

REGISTER_TYPE(Behaviour, Component) {
    type.FullName("Behaviour").Field("enabled", &Behaviour::_enabled);
}

}  // namespace engine
