#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/component.h"

namespace engine {

/// A component that takes part in the frame: it can be enabled and disabled, and gets the
/// frame's callbacks in this order: Awake, OnEnable, Start (before its first update), FixedUpdate,
/// Update, LateUpdate, OnDisable, OnDestroy; and the application's focus, pause and quit.
/// Inactive objects and disabled behaviours get none of the frame callbacks. Behaviours run in
/// the order of their type's execution order, then of their enabling. An exception thrown by a
/// callback ends only that call and is logged.
class Behaviour : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _enabled && IsActiveInHierarchy(); }
    /// The behaviour's place in the frame's order while it is live, 0 otherwise.
    uint64_t ListSequence() const { return _listSequence; }

protected:
    Behaviour() = default;

    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    /// The behaviour went live (just before OnEnable) or stopped being live (just before
    /// OnDisable, and as it is destroyed): where the engine's kinds join and leave the lists a
    /// frame reads (`LiveSet`, with `_liveSlot`). An override calls the base.
    virtual void OnLiveChanged(bool live) {}

    void OnHierarchyActiveChanged(bool active) override;
    void OnFieldsLoaded() override;
    void OnDestroyed() override;

    int32_t _liveSlot = -1;  // the place in its kind's LiveSet, written by the set alone

private:
    REFLECT(Behaviour);
    friend class BehaviourList;
    friend class Component;

    void Activate();
    void Deactivate();

    uint64_t _listSequence = 0;
    bool _enabled = true;
    bool _live = false;  // OnEnable has run and OnDisable not since
    bool _started = false;
};

}  // namespace engine
