/*
 * Drives an object's scale, position or rotation from three curves through one shared coroutine,
 * `PlayCurves`. Each behaviour supplies the curves through `X`, `Y` and `Z`, applies values in
 * `Write` and reacts to the end of a single pass in `OnCurvesEnded`. Started routines go into the
 * behaviour's `RoutineSet`, which is emptied when it is stopped or disabled. Starting again does
 * not replace a running pass: both keep writing to the same object.
 */
#include "ui/widgets/curve_behaviours.h"

#include <cmath>
#include <stdexcept>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"

namespace game::ui {
namespace {

using engine::animation::AnimationCurve;

float EndTime(const AnimationCurve& x) {
    // `back()` on an empty list is undefined, hence the throw. The last key's time is the length
    // of a pass for all three curves.
    if (x.Keys().empty()) throw std::runtime_error("the x curve has no keys");
    return x.Keys().back().time;
}

template <class B>
glm::vec3 At(const B& behaviour, float time) {
    return {behaviour.X().Evaluate(time), behaviour.Y().Evaluate(time),
            behaviour.Z().Evaluate(time)};
}

/// Plays the three curves of `host` on the game clock, timed by the x curve alone.
template <class B>
engine::Routine PlayCurves(B* host) {
    const float end = EndTime(host->X());
    // Written before the delay, so the object waits in its starting pose. The delay is served
    // once, not between loops.
    host->Write(At(*host, 0));
    co_await engine::WaitSeconds(std::chrono::duration<double>(host->delay));
    const double start = engine::Clock::Time();
    while (true) {
        // Measured from the start of the first pass and never reset; the remainder finds the place
        // within the current one. With an end of 2, an elapsed 2.5 gives u = 0.5.
        const double elapsed = engine::Clock::Time() - start;
        // A curve that ends at 0 has a single value; a remainder by 0 would be NaN.
        const float u = end > 0 ? static_cast<float>(std::fmod(elapsed, double(end))) : 0.f;
        host->timeModulo = u;
        host->Write(At(*host, u));
        // `loop` is read every frame, so clearing it during a later pass ends the routine at its
        // next step.
        if (!host->loop && elapsed > end) {
            // The write above used the wrapped time, which is near the start again; this one
            // replaces it in the same frame, so the object rests at the end pose.
            host->Write(At(*host, end));
            host->OnCurvesEnded();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace

void RoutineSet::Add(engine::Routine routine) {
    // Finished routines are dropped here, on the next start, which keeps the list from growing
    // with every trigger.
    std::erase_if(_routines, [](const engine::Routine& r) { return !r.IsRunning(); });
    if (routine.IsRunning()) _routines.push_back(std::move(routine));
}

void RoutineSet::StopAll() {
    // Stopping may end a routine that a later entry awaits; take the list first.
    std::vector<engine::Routine> routines = std::move(_routines);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    _routines.clear();
    for (engine::Routine& routine : routines) routine.Stop();
}

// ---- BumpBehaviour --------------------------------------------------------------------------

void BumpBehaviour::OnEnable() {
    if (startOnEnable) StartBump();
}

void BumpBehaviour::StartBump() {
    if (!IsActiveInHierarchy()) return;
    // Called only for its throw: an empty x curve fails in the caller, before any routine exists.
    EndTime(xScaleCurve);
    _routines.Add(PlayCurves(this));
}

void BumpBehaviour::FinishInstant() {
    // A pass still running overwrites this on its next step, and a single pass raises `OnEndBump`
    // again when it ends.
    Write(At(*this, EndTime(xScaleCurve)));
    OnEndBump.Invoke(this);
}

// Stops nothing, so a running pass replaces the value; call `StopBehavior` first for the reset to
// last.
void BumpBehaviour::Reset() { Write(At(*this, 0)); }

glm::vec3 BumpBehaviour::GetInitialScale() const { return At(*this, 0); }

glm::vec3 BumpBehaviour::GetFinalScale() const {
    // Differs from `FinishInstant` when lengths differ: if x ends at 1 and y at 2, this samples y
    // at 2 and `FinishInstant` samples it at 1.
    return {xScaleCurve.Evaluate(xScaleCurve.Duration()),
            yScaleCurve.Evaluate(yScaleCurve.Duration()),
            zScaleCurve.Evaluate(zScaleCurve.Duration())};
}

void BumpBehaviour::Write(glm::vec3 value) { GetTransform().SetLocalScale(value); }

// ---- PositionCurveBehaviour -----------------------------------------------------------------

void PositionCurveBehaviour::OnEnable() {
    if (startOnEnable) _routines.Add(PlayCurves(this));
}

void PositionCurveBehaviour::TriggerBehavior() {
    if (!IsActiveInHierarchy()) return;
    _routines.Add(PlayCurves(this));
}

void PositionCurveBehaviour::ResetBehavior() { Write(At(*this, 0)); }

void PositionCurveBehaviour::SetPosition(float x, float y, float z) {
    // `isRectTransform` wins over `useLocalValues`. When it is set without a `_rectTransform`,
    // nothing moves, and the transform is not used as a fallback.
    if (isRectTransform) {
        if (_rectTransform) _rectTransform->SetAnchoredPosition({x, y});
    } else if (useLocalValues) {
        GetTransform().SetLocalPosition({x, y, z});
    } else {
        GetTransform().SetPosition({x, y, z});
    }
}

// ---- RotationCurveBehaviour -----------------------------------------------------------------

void RotationCurveBehaviour::OnEnable() {
    if (startOnEnable) _routines.Add(PlayCurves(this));
}

void RotationCurveBehaviour::TriggerBehavior() {
    if (!IsActiveInHierarchy()) return;
    _routines.Add(PlayCurves(this));
}

void RotationCurveBehaviour::ResetBehavior() { Write(At(*this, 0)); }

void RotationCurveBehaviour::SetRotation(float x, float y, float z) {
    // Only this flag picks the space; `isRectTransform` has no say here, unlike in `SetPosition`.
    if (useLocalRotation) {
        GetTransform().SetLocalEulerAngles({x, y, z});
    } else {
        GetTransform().SetEulerAngles({x, y, z});
    }
}

// ---- Registration ---------------------------------------------------------------------------

REGISTER_TYPE(BumpBehaviour, TransformBehavior) {
    type.Field("xScaleCurve", &BumpBehaviour::xScaleCurve);
    type.Field("yScaleCurve", &BumpBehaviour::yScaleCurve);
    type.Field("zScaleCurve", &BumpBehaviour::zScaleCurve);
    type.Field("loop", &BumpBehaviour::loop);
    type.Field("startOnEnable", &BumpBehaviour::startOnEnable);
    type.Field("delay", &BumpBehaviour::delay);
    type.Field("timeModulo", &BumpBehaviour::timeModulo);
    // Registered by name along with the fields, so both calls can be reached through reflection.
    type.Method("StartBump", &BumpBehaviour::StartBump);
    type.Method("FinishInstant", &BumpBehaviour::FinishInstant);
}

REGISTER_TYPE(PositionCurveBehaviour, TransformBehavior) {
    using P = PositionCurveBehaviour;
    type.Field("xPositionCurve", &P::xPositionCurve);
    type.Field("yPositionCurve", &P::yPositionCurve);
    type.Field("zPositionCurve", &P::zPositionCurve);
    type.Field("loop", &P::loop);
    type.Field("startOnEnable", &P::startOnEnable);
    type.Field("delay", &P::delay);
    type.Field("isRectTransform", &P::isRectTransform);
    type.Field("_rectTransform", &P::_rectTransform, engine::Optional);
    type.Field("useLocalValues", &P::useLocalValues);
    type.Field("timeModulo", &P::timeModulo);
}

REGISTER_TYPE(RotationCurveBehaviour, TransformBehavior) {
    using R = RotationCurveBehaviour;
    type.Field("xRotationCurve", &R::xRotationCurve);
    type.Field("yRotationCurve", &R::yRotationCurve);
    type.Field("zRotationCurve", &R::zRotationCurve);
    type.Field("loop", &R::loop);
    type.Field("startOnEnable", &R::startOnEnable);
    type.Field("delay", &R::delay);
    type.Field("isRectTransform", &R::isRectTransform);
    type.Field("_rectTransform", &R::_rectTransform, engine::Optional);
    type.Field("useLocalRotation", &R::useLocalRotation);
    type.Field("timeModulo", &R::timeModulo);
}

}  // namespace game::ui
