#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "ui/flow/transform_behavior.h"

namespace engine::ui {
class RectTransform;
}

namespace game::ui {

/// The routines a curve behaviour started, so that stopping it stops all of them at once.
class RoutineSet {
public:
    void Add(engine::Routine routine);
    void StopAll();

private:
    std::vector<engine::Routine> _routines;
};

/// Scales its object by three curves (seconds to scale), once or in a loop, and tells when a
/// single pass ends. Features start it directly; UI states start, stop and reset it.
class BumpBehaviour final : public TransformBehavior {
public:
    /// Starts a pass beside any running one, but only while the object and its parents are
    /// active. Throws when the x curve has no keys.
    void StartBump();
    /// Jumps to the curves' values at the end of the x curve and raises `OnEndBump`, leaving a
    /// running pass alone.
    void FinishInstant();
    /// Local scale := the curves at time 0.
    void Reset();
    glm::vec3 GetInitialScale() const;
    /// Each curve at its own end time (0 for a curve without keys).
    glm::vec3 GetFinalScale() const;

    bool Loop() const { return loop; }
    float Delay() const { return delay; }
    void SetDelay(float seconds) { delay = seconds; }

    void TriggerBehavior() override { StartBump(); }
    void StopBehavior() override { _routines.StopAll(); }
    void ResetBehavior() override { Reset(); }
    bool IsLoopingCurveBehavior() const override { return loop; }

    engine::animation::AnimationCurve xScaleCurve;
    engine::animation::AnimationCurve yScaleCurve;
    engine::animation::AnimationCurve zScaleCurve;
    bool loop = true;
    bool startOnEnable = true;
    float delay = 0;
    /// Raised with this behaviour when a single pass ends or `FinishInstant` jumps to the end.
    engine::Signal<BumpBehaviour*> OnEndBump;
    /// The curve time written last.
    float timeModulo = 0;

    // Read by the shared curve routine.
    const engine::animation::AnimationCurve& X() const { return xScaleCurve; }
    const engine::animation::AnimationCurve& Y() const { return yScaleCurve; }
    const engine::animation::AnimationCurve& Z() const { return zScaleCurve; }
    void Write(glm::vec3 value);
    void OnCurvesEnded() { OnEndBump.Invoke(this); }

protected:
    void OnEnable() override;
    void OnDisable() override { _routines.StopAll(); }

private:
    REFLECT(BumpBehaviour);
    RoutineSet _routines;
};

/// Moves its object along three curves: a layout rectangle's anchored position, or the local or
/// world position.
class PositionCurveBehaviour final : public TransformBehavior {
public:
    void SetPosition(float x, float y, float z);
    bool Loop() const { return loop; }

    void TriggerBehavior() override;
    void StopBehavior() override { _routines.StopAll(); }
    void ResetBehavior() override;
    bool IsLoopingCurveBehavior() const override { return loop; }

    engine::animation::AnimationCurve xPositionCurve;
    engine::animation::AnimationCurve yPositionCurve;
    engine::animation::AnimationCurve zPositionCurve;
    bool loop = true;
    bool startOnEnable = true;
    float delay = 0;
    /// Writes (x, y) to `_rectTransform`'s anchored position and drops z.
    bool isRectTransform = true;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    bool useLocalValues = false;
    float timeModulo = 0;

    const engine::animation::AnimationCurve& X() const { return xPositionCurve; }
    const engine::animation::AnimationCurve& Y() const { return yPositionCurve; }
    const engine::animation::AnimationCurve& Z() const { return zPositionCurve; }
    void Write(glm::vec3 value) { SetPosition(value.x, value.y, value.z); }
    void OnCurvesEnded() {}

protected:
    void OnEnable() override;
    void OnDisable() override { _routines.StopAll(); }

private:
    REFLECT(PositionCurveBehaviour);
    RoutineSet _routines;
};

/// Turns its object along three curves of Euler angles in degrees, local or world.
class RotationCurveBehaviour final : public TransformBehavior {
public:
    void SetRotation(float x, float y, float z);
    bool Loop() const { return loop; }
    const engine::animation::AnimationCurve& XRotationCurve() const { return xRotationCurve; }
    const engine::animation::AnimationCurve& YRotationCurve() const { return yRotationCurve; }
    const engine::animation::AnimationCurve& ZRotationCurve() const { return zRotationCurve; }

    void TriggerBehavior() override;
    void StopBehavior() override { _routines.StopAll(); }
    void ResetBehavior() override;
    bool IsLoopingCurveBehavior() const override { return loop; }

    engine::animation::AnimationCurve xRotationCurve;
    engine::animation::AnimationCurve yRotationCurve;
    engine::animation::AnimationCurve zRotationCurve;
    bool loop = true;
    bool startOnEnable = true;
    float delay = 0;
    bool isRectTransform = true;
    /// Kept for prefabs that name it; the rotation is written to the transform either way.
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    bool useLocalRotation = false;
    float timeModulo = 0;

    const engine::animation::AnimationCurve& X() const { return xRotationCurve; }
    const engine::animation::AnimationCurve& Y() const { return yRotationCurve; }
    const engine::animation::AnimationCurve& Z() const { return zRotationCurve; }
    void Write(glm::vec3 value) { SetRotation(value.x, value.y, value.z); }
    void OnCurvesEnded() {}

protected:
    void OnEnable() override;
    void OnDisable() override { _routines.StopAll(); }

private:
    REFLECT(RotationCurveBehaviour);
    RoutineSet _routines;
};

}  // namespace game::ui
