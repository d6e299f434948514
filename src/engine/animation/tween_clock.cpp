/*
 * Drives tweens from one per-frame update: a hidden object reads the frame's scaled and unscaled
 * deltas and hands both to `Step`, which advances the sequences and then the registered steppers.
 * Those updates begin only once `EnsureTweenRunner` has created the object, which adding a stepper
 * also does.
 */
#include "engine/animation/tween_clock.h"

#include "engine/animation/tween.h"
#include "engine/object/signal.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"

namespace engine::animation {
namespace {

// Built on first use, so the list exists however early another file's static initialiser asks for
// it.
Signal<float, float>& Steppers() {
    static Signal<float, float> steppers;
    return steppers;
}

/// Steps the tween clock once a frame, from a hidden object kept across scene loads.
class TweenRunner : public Behaviour {
protected:
    void Update() override {
        TweenClock::Step(TweenClock::Delta(TimeMode::Scaled),
                         TweenClock::Delta(TimeMode::Unscaled));
    }

private:
    REFLECT(TweenRunner);
};

REGISTER_TYPE(TweenRunner, Behaviour) {}

}  // namespace

void EnsureTweenRunner() {
    static Ref<TweenRunner> runner;
    // Later calls stop here while the runner is set; a second runner would advance every sequence
    // twice a frame.
    if (runner) return;
    SceneObject& object = SceneObject::Create("~TweenRunner");
    object.SetHideFlags(HideFlags::HideAndDontSave);
    SceneObject::DontDestroyOnLoad(object);
    runner = &object.AddComponent<TweenRunner>();
}

float TweenClock::Now(TimeMode mode) {
    return static_cast<float>(mode == TimeMode::Unscaled ? Clock::UnscaledTime() : Clock::Time());
}

float TweenClock::Delta(TimeMode mode) {
    return static_cast<float>(mode == TimeMode::Unscaled ? Clock::UnscaledDeltaTime()
                                                         : Clock::DeltaTime());
}

void TweenClock::AddStepper(Stepper stepper) {
    Steppers().Add(std::move(stepper));
    EnsureTweenRunner();
}

void TweenClock::RemoveStepper(const Stepper& stepper) { Steppers().Remove(stepper); }

// Sequences go first, so a stepper reading a tweened value gets this frame's, not the last one's.
void TweenClock::Step(float scaledDelta, float unscaledDelta) {
    Sequence::AdvanceAll(scaledDelta, unscaledDelta);
    Steppers().Invoke(scaledDelta, unscaledDelta);
}

}  // namespace engine::animation
