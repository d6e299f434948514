#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::ui {

/// Base of the procedural animations that move, scale, rotate or fade their own object. A UI
/// state or a screen starts, stops and resets any of them through these three operations
/// without knowing its kind; each does nothing here.
class TransformBehavior : public engine::Behaviour {
public:
    virtual void TriggerBehavior() {}
    virtual void StopBehavior() {}
    virtual void ResetBehavior() {}

    /// Editor test actions.
    void TestBehavior() { TriggerBehavior(); }
    void TestStopBehavior() { StopBehavior(); }

    /// Whether this is one of the curve-driven behaviours with its loop flag set: the looping
    /// animations a UI state machine resets at each change. Only those classes answer true.
    virtual bool IsLoopingCurveBehavior() const { return false; }

private:
    REFLECT(TransformBehavior);
};

}  // namespace game::ui
