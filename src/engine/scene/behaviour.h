#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/reflect/reflect.h"
#include "engine/scene/component.h"

namespace engine {

/// The callbacks the frame loop and the application give to behaviours, one list of takers each.
enum class BehaviourCall : uint8_t { FixedUpdate, Update, LateUpdate, Focus, Pause, Quit };
inline constexpr int kBehaviourCalls = 6;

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

    /// The callbacks class `C` overrides, one bit for each `BehaviourCall`: a behaviour is
    /// walked only for those, so one without an update costs nothing in a frame. An override
    /// this class cannot name (one that `C` or a base between declares protected or private)
    /// counts as an override too.
    template <class C>
    static constexpr uint8_t CallsOf();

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
    uint8_t _listCalls = 0;  // the `BehaviourCall` lists it is in while live
    bool _enabled = true;
    bool _live = false;  // OnEnable has run and OnDisable not since
    bool _started = false;
};

template <class C>
constexpr uint8_t Behaviour::CallsOf() {
    using Plain = void (Behaviour::*)();
    using Flag = void (Behaviour::*)(bool);
    // In the order of `BehaviourCall`: whether `C` has the callback as this class declares it.
    const bool inherited[kBehaviourCalls] = {
        requires { requires std::is_same_v<decltype(&C::FixedUpdate), Plain>; },
        requires { requires std::is_same_v<decltype(&C::Update), Plain>; },
        requires { requires std::is_same_v<decltype(&C::LateUpdate), Plain>; },
        requires { requires std::is_same_v<decltype(&C::OnApplicationFocus), Flag>; },
        requires { requires std::is_same_v<decltype(&C::OnApplicationPause), Flag>; },
        requires { requires std::is_same_v<decltype(&C::OnApplicationQuit), Plain>; },
    };
    uint8_t calls = 0;
    for (int call = 0; call < kBehaviourCalls; ++call) {
        if (!inherited[call]) calls |= uint8_t(1u << call);
    }
    return calls;
}

}  // namespace engine
