/*
 * Animates buttons on press or click and keeps idle objects bouncing. The punch button answers a
 * click with tween sequences, while `AnimatedButton` shrinks its target in a routine of fixed
 * steps. `MyAnimatedButton` only forwards its presses to a shared system, whose `Update` scales
 * the last pressed button along curves; a second system writes one common height and size to its
 * registered objects. Each system is reached through a static reference that the first enabled
 * instance claims, so a system must be enabled before the presses or bouncing components that rely
 * on it.
 */
#include "ui/widgets/button_press_animations.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"

namespace game::ui {

using engine::animation::Sequence;
using engine::animation::Tweens;

// ---- PunchScaleButton -----------------------------------------------------------------------

void PunchScaleButton::Awake() {
    if (!punchButton) return;
    _transformToPunch = transformToPunch ? transformToPunch.Get() : &GetTransform();
    // The rest scale is read once, here. Every click returns to it, so a scale set later by other
    // code is lost at the next click.
    _originalScale = _transformToPunch->LocalScale();
    punchButton->onClick.Add(this, &PunchScaleButton::OnPunchClick);
}

void PunchScaleButton::OnDestroy() {
    if (punchButton) punchButton->onClick.Remove({this, &PunchScaleButton::OnPunchClick});
}

// Touches neither the button nor the transform, so it may be called before or after `Awake`.
void PunchScaleButton::Init(std::function<void()> action, ActionTriggerMode mode) {
    _actionOnClick = std::move(action);
    _actionTriggerMode = mode;
}

void PunchScaleButton::TriggerClickAction() {
    // Calling an empty `std::function` throws, and a button without `Init` has one.
    if (_actionOnClick) _actionOnClick();
}

void PunchScaleButton::OnPunchClick() {
    if (!_transformToPunch) return;
    engine::Transform& target = *_transformToPunch;
    // The running punch must be killed before the scale is reset, or it would go on writing its
    // own values. With `After`, a punch killed this way does not complete, so its click never runs
    // the action.
    Sequence::KillAll(target);
    target.SetLocalScale(_originalScale);
    const PunchScaleSettings fallback;
    // May refer to the local fallback, so it must not be captured by anything that outlives this
    // call.
    const PunchScaleSettings& punch = settings ? *settings : fallback;
    if (_actionTriggerMode == ActionTriggerMode::Before) TriggerClickAction();
    // With the default duration of 0.33 the action runs 0.165 seconds after the click.
    if (_actionTriggerMode == ActionTriggerMode::OnPunch) {
        // Counted from the click on the unscaled clock, whatever the punch's own delay; a
        // second click does not cancel it.
        Sequence::Create(*this)
            .SetUnscaled()
            .AppendInterval(punch.punchScaleDuration * 0.5f)
            .OnComplete({this, &PunchScaleButton::TriggerClickAction});
    }
    auto sequence = Sequence::Create(target);
    if (punch.punchScaleDelay > 0) sequence.AppendInterval(punch.punchScaleDelay);
    sequence
        .Append(Tweens::PunchScale(target, Vector3One * punch.punchScaleRatio,
                                   punch.punchScaleDuration, punch.punchScaleVibrato, 1))
        .OnComplete({this, &PunchScaleButton::OnPunchEnd});
}

// Reached in every mode, so the mode is tested here; a change through `Init` during the punch
// counts.
void PunchScaleButton::OnPunchEnd() {
    if (_actionTriggerMode == ActionTriggerMode::After) TriggerClickAction();
}

// ---- AnimatedButton -------------------------------------------------------------------------

engine::Transform& AnimatedButton::Target() {
    // Without a usable override the button's own transform is also written into
    // `transformToScale`. If the override is switched on but empty, the first call fills it, and
    // later calls return that reference.
    if (overrideScaleTransform && transformToScale) return *transformToScale;
    transformToScale = &GetTransform();
    return GetTransform();
}

void AnimatedButton::MouseDown() {
    if (!interactable) return;
    Target();
    _press = PressRoutine();
}

engine::Routine AnimatedButton::PressRoutine() {
    // A truncated single-precision quotient, as the step counts of routines are everywhere.
    const int steps = static_cast<int>(static_cast<float>(time) /
                                       static_cast<float>(engine::Clock::FixedDeltaTime()));
    const glm::vec3 end(scale);
    // A `time` shorter than one fixed step gives zero steps: the guard avoids the division by
    // zero, and the scale goes straight to its end.
    if (steps > 0) {
        const float step = std::abs(1 - scale) / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            // Looked up again after every wait, since the override may have changed in between.
            engine::Transform& target = Target();
            const glm::vec3 at = target.LocalScale();
            const glm::vec3 left = end - at;
            const float distance = glm::length(left);
            // The first case also covers a distance of zero, which would otherwise be a divisor.
            target.SetLocalScale(distance <= step ? end : at + left / distance * step);
            co_await engine::NextFixedStep{};
        }
    }
    // The step is a length along the diagonal of all three axes. From 1 to 0.95 in three steps the
    // loop covers 0.05 of about 0.087, leaving each axis near 0.971, and this line sets the rest.
    Target().SetLocalScale(end);
}

void AnimatedButton::MouseUp() {
    if (!interactable) return;
    engine::Transform& target = Target();
    // Stopped before the scale is restored, or the next fixed step would shrink the object again.
    _press.Stop();
    // The release sets a scale of exactly 1 and not the one found at the press, so targets should
    // rest at 1.
    target.SetLocalScale({1, 1, 1});
}

// ---- ClickAnimSystem ------------------------------------------------------------------------

namespace {
engine::Ref<ClickAnimSystem>& LiveClickSystem() {
    static engine::Ref<ClickAnimSystem> live;
    return live;
}
engine::Ref<BoingSystem>& LiveBoingSystem() {
    static engine::Ref<BoingSystem> live;
    return live;
}
}  // namespace

ClickAnimSystem* ClickAnimSystem::Instance() { return LiveClickSystem().Get(); }

// The first enabled system keeps the place; one enabled beside it stays unused, and does not take
// over by itself when the first is disabled.
void ClickAnimSystem::OnEnable() {
    if (!LiveClickSystem()) LiveClickSystem() = this;
}

void ClickAnimSystem::OnDisable() {
    // Only the holder clears the reference, so disabling a spare system leaves the live one in
    // place.
    if (LiveClickSystem().Get() == this) LiveClickSystem() = nullptr;
}

void ClickAnimSystem::PressStarted(MyAnimatedButton& button) {
    _elapsed = 0;
    _currentButton = &button;
    _currentStatus = Status::DOWN;
}

// Both phases share one timer, so it restarts here. The rise is computed from the full dip, even
// if the button was released before reaching it.
void ClickAnimSystem::PressEnded() {
    _elapsed = 0;
    if (_currentButton) _currentStatus = Status::UP;
}

void ClickAnimSystem::Update() {
    if (!_currentButton || _currentStatus == Status::IDLE) return;
    _elapsed += static_cast<float>(engine::Clock::DeltaTime());
    const bool ends = _elapsed > _duration;
    // Clamped so that the last frame evaluates the curve at exactly 1, however far the time
    // overshot. A duration of zero goes straight to that end.
    const float ratio = _duration > 0 ? std::clamp(_elapsed / _duration, 0.f, 1.f) : 1.f;
    // With a target of 0.88 and a curve value of 0.5, both phases give 0.94: 1 - 0.12 * 0.5 going
    // down and 0.88 + 0.12 * 0.5 coming up.
    const float size =
        _currentStatus == Status::DOWN
            ? 1 + (_targetDownScale - 1) * _downAnimationCurve.Evaluate(ratio)
            : _targetDownScale + (1 - _targetDownScale) * _upAnimationCurve.Evaluate(ratio);
    _currentButton->GetTransform().SetLocalScale({size, size, size});
    // After the way down this leaves the button at its pressed size, as nothing more is written
    // until `PressEnded` starts the way up.
    if (ends) _currentStatus = Status::IDLE;
}

void MyAnimatedButton::OnPointerDown(const engine::ui::PointerEvent& event) {
    if (ClickAnimSystem* system = ClickAnimSystem::Instance()) system->PressStarted(*this);
    Button::OnPointerDown(event);
}

void MyAnimatedButton::OnPointerUp(const engine::ui::PointerEvent& event) {
    // The release names no button; the system applies it to whichever was pressed last.
    if (ClickAnimSystem* system = ClickAnimSystem::Instance()) system->PressEnded();
    Button::OnPointerUp(event);
}

// ---- BoingSystem ----------------------------------------------------------------------------

BoingSystem* BoingSystem::Instance() { return LiveBoingSystem().Get(); }

void BoingSystem::OnEnable() {
    if (!LiveBoingSystem()) LiveBoingSystem() = this;
}

void BoingSystem::OnDisable() {
    if (LiveBoingSystem().Get() == this) LiveBoingSystem() = nullptr;
}

void BoingSystem::Register(BoingComponent& component) {
    _allBoingComponent.emplace_back(&component);
}

// Also sweeps out entries whose component is gone, which `Update` merely skips.
void BoingSystem::Unregister(BoingComponent& component) {
    std::erase_if(_allBoingComponent, [&](const engine::Ref<BoingComponent>& entry) {
        return !entry || entry.Get() == &component;
    });
}

void BoingSystem::Update() {
    _elapsed += static_cast<float>(engine::Clock::DeltaTime());
    // Subtracting the duration instead of resetting to zero keeps the rhythm even: with a duration
    // of 1, a time of 1.03 continues at 0.03.
    if (_elapsed > _duration) _elapsed -= _duration;
    const float ratio = _duration > 0 ? _elapsed / _duration : 0.f;
    // The two ranges run in opposite directions: a curve value of 0 gives height 0 and size
    // `_downScale`, a value of 1 gives `_downY` and full size.
    const float y = GetValue(_yAnimationCurve, 0, _downY, ratio);
    const float size = GetValue(_scaleAnimationCurve, _downScale, 1, ratio);
    for (const engine::Ref<BoingComponent>& component : _allBoingComponent) {
        if (!component) continue;
        engine::Transform& transform = component->GetTransform();
        glm::vec3 position = transform.LocalPosition();
        // The height is absolute in the parent's space and replaces the object's own; x and z are
        // kept.
        position.y = y;
        transform.SetLocalPosition(position);
        transform.SetLocalScale({size, size, size});
    }
}

// A component enabled while no system is live is not registered later; it must be enabled again to
// join.
void BoingComponent::OnEnable() {
    if (BoingSystem* system = BoingSystem::Instance()) system->Register(*this);
}

void BoingComponent::OnDisable() {
    if (BoingSystem* system = BoingSystem::Instance()) system->Unregister(*this);
}

// ---- Registration ---------------------------------------------------------------------------

REGISTER_TYPE(PunchScaleSettings, engine::Object) {
    type.Field("punchScaleRatio", &PunchScaleSettings::punchScaleRatio);
    type.Field("punchScaleDuration", &PunchScaleSettings::punchScaleDuration);
    type.Field("punchScaleVibrato", &PunchScaleSettings::punchScaleVibrato);
    type.Field("punchScaleDelay", &PunchScaleSettings::punchScaleDelay);
}

// The three references may be empty: without a button `Awake` does nothing, without a transform
// the own one is punched, and without settings the defaults apply.
REGISTER_TYPE(PunchScaleButton, engine::Behaviour) {
    type.Field("punchButton", &PunchScaleButton::punchButton, engine::Optional);
    type.Field("transformToPunch", &PunchScaleButton::transformToPunch, engine::Optional);
    type.Field("settings", &PunchScaleButton::settings, engine::Optional);
}

REGISTER_TYPE(AnimatedButton, engine::Behaviour) {
    type.Field("time", &AnimatedButton::time);
    type.Field("scale", &AnimatedButton::scale);
    type.Field("overrideScaleTransform", &AnimatedButton::overrideScaleTransform);
    type.Field("transformToScale", &AnimatedButton::transformToScale, engine::Optional);
    type.Field("interactable", &AnimatedButton::interactable);
}

// Only the tuning values are registered; the current button, status and timer belong to the
// running press.
REGISTER_TYPE(ClickAnimSystem, engine::Behaviour) {
    type.Field("_downAnimationCurve", &ClickAnimSystem::_downAnimationCurve);
    type.Field("_upAnimationCurve", &ClickAnimSystem::_upAnimationCurve);
    type.Field("_duration", &ClickAnimSystem::_duration);
    type.Field("_targetDownScale", &ClickAnimSystem::_targetDownScale);
}

REGISTER_TYPE(MyAnimatedButton, engine::ui::Button) {}

REGISTER_TYPE(BoingSystem, engine::Behaviour) {
    type.Field("_yAnimationCurve", &BoingSystem::_yAnimationCurve);
    type.Field("_scaleAnimationCurve", &BoingSystem::_scaleAnimationCurve);
    type.Field("_duration", &BoingSystem::_duration);
    type.Field("_downY", &BoingSystem::_downY);
    type.Field("_downScale", &BoingSystem::_downScale);
}

REGISTER_TYPE(BoingComponent, engine::Behaviour) {}

}  // namespace game::ui
