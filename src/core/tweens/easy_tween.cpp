/*
 * Changes a fade, a scale or a position a little each frame, from the value found at the first
 * step towards a target. The base class keeps the clock: Init zeroes it and lets the kind read its
 * start, then Advance turns elapsed time into a share of the duration, bends it with the ease
 * curve and hands it to DoUpdate. Init has to come before Advance, because DoUpdate works from the
 * start and delta stored by DoInit. Curves are copied out of a profile, which is not kept.
 */
#include "core/tweens/easy_tween.h"

#include <glm/geometric.hpp>

#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

AEasyTween::AEasyTween(engine::Object& toTween, float duration)
    : _duration(duration), _toTween(&toTween) {}

AEasyTween& AEasyTween::SetComplete(CompleteCallback callback) {
    _completeCallback = std::move(callback);
    return *this;
}

AEasyTween& AEasyTween::SetProfile(const IEaseProfile& profile) {
    TakeEase(&profile);
    return *this;
}

AEasyTween& AEasyTween::SetEase(engine::animation::AnimationCurve curve) {
    _easeCurve = std::move(curve);
    return *this;
}

AEasyTween& AEasyTween::SetDebugDisplay(bool debugDisplay) {
    _debugDisplay = debugDisplay;
    return *this;
}

// Null leaves the present ease as it is, while a profile without a usable curve clears it, and the
// tween then runs linearly.
void AEasyTween::TakeEase(const IEaseProfile* profile) {
    if (!profile) return;
    if (const auto* curve = profile->EaseCurve()) {
        _easeCurve = *curve;
    } else {
        _easeCurve.reset();
    }
}

void AEasyTween::Init() {
    _startTime = 0;
    DoInit();
    _isInit = true;
}

// The flag is set before the callback, so a listener that asks IsCompleted already gets true.
void AEasyTween::Complete() {
    _isCompleted = true;
    _completeCallback(*this);
}

void AEasyTween::Advance(float deltaTime) {
    if (!_toTween) {
        Complete();
        return;
    }
    _startTime += deltaTime;
    // With a duration of 0.5 and 0.1 elapsed the share is 0.2; without an ease curve it is passed
    // on unchanged.
    const float durationRatio = _startTime / _duration;
    const float eased = _easeCurve ? _easeCurve->Evaluate(durationRatio) : durationRatio;
    DoUpdate(deltaTime, durationRatio, eased);
    // Checked after DoUpdate, so the element has its last value when the callback runs. The raw
    // share decides, not the eased one, which a curve may bring to 1 early.
    if (durationRatio >= 1) Complete();
}

// ---- Fade -----------------------------------------------------------------------------------

EasyAlpha::EasyAlpha(engine::ui::CanvasGroup& canvasGroup, float target, float duration,
                     const IEaseProfile* profile)
    : AEasyTween(canvasGroup, duration), _group(&canvasGroup), _target(target) {
    TakeEase(profile);
}

AEasyTween& EasyAlpha::SetProfile(const IEaseProfile& profile) {
    TakeEase(&profile);
    // The value curve is replaced when the profile offers one; otherwise a curve taken earlier
    // stays.
    if (const auto* curves = dynamic_cast<const ITweenCurveProfile*>(&profile);
        curves && curves->HasCurve()) {
        _alphaCurve = curves->Curve();
    }
    return *this;
}

void EasyAlpha::DoInit() {
    if (!_group) return;
    _startAlpha = _group->Alpha();
    _deltaAlpha = _target - _startAlpha;
}

void EasyAlpha::DoUpdate(float, float, float eased) {
    if (!_group) return;
    // The extra is looked up at the eased share. Fading from 1 to 0 at eased 0.2 gives 1 - 0.2 =
    // 0.8, plus the extra.
    const float extra = _alphaCurve ? _alphaCurve->Evaluate(eased) : 0.0f;
    _group->SetAlpha(extra + _startAlpha + _deltaAlpha * eased);
}

// ---- Scale ----------------------------------------------------------------------------------

EasyScale::EasyScale(engine::Transform& transform, glm::vec3 targetScale, float duration,
                     const IEaseProfile* profile)
    : AEasyTween(transform, duration), _transform(&transform), _targetScale(targetScale) {
    TakeEase(profile);
}

AEasyTween& EasyScale::SetProfile(const IEaseProfile& profile) {
    TakeEase(&profile);
    if (const auto* curves = dynamic_cast<const ITweenCurveProfile*>(&profile);
        curves && curves->HasCurve()) {
        _scaleCurve = curves->Curve();
    }
    return *this;
}

void EasyScale::DoInit() {
    if (!_transform) return;
    _startScale = _transform->LocalScale();
    _deltaScale = _targetScale - _startScale;
}

void EasyScale::DoUpdate(float, float, float eased) {
    if (!_transform) return;
    // One curve value is spread over x, y and z.
    const glm::vec3 extra = _scaleCurve ? glm::vec3(_scaleCurve->Evaluate(eased)) : glm::vec3(0);
    _transform->SetLocalScale(extra + _startScale + _deltaScale * eased);
}

// ---- Move -----------------------------------------------------------------------------------

EasyMove::EasyMove(engine::Transform& transform, glm::vec3 target, float duration,
                   const IEaseProfile* profile)
    : AEasyTween(transform, duration), _transform(&transform), _target(target) {
    TakeEase(profile);
    if (const auto* move = dynamic_cast<const IMoveProfile*>(profile)) {
        if (const auto* curve = move->GetPerpendicularCurve()) _perpendicularCurve = *curve;
    }
}

AEasyTween& EasyMove::SetProfile(const IEaseProfile& profile) {
    TakeEase(&profile);
    if (const auto* move = dynamic_cast<const IMoveProfile*>(&profile)) {
        if (const auto* curve = move->GetPerpendicularCurve()) _perpendicularCurve = *curve;
    }
    return *this;
}

// Answers EasyMove, so in a chain it goes before the base setters, which answer AEasyTween.
EasyMove& EasyMove::SetPerpendicularCurve(PerpendicularCurve curve) {
    _perpendicularCurve = std::move(curve);
    return *this;
}

glm::vec3 EasyMove::GetStartPosition() const {
    return _transform ? _transform->Position() : glm::vec3(0);
}

void EasyMove::SetMovePosition(glm::vec3 position) {
    if (_transform) _transform->SetPosition(position);
}

void EasyMove::DoInit() {
    _startPos = GetStartPosition();
    const glm::vec3 direction = _target - _startPos;
    _distance = glm::length(direction);
    // The threshold keeps a near-zero length out of the division.
    _direction = _distance > 0.00001f ? direction / _distance : glm::vec3(0);
    if (_perpendicularCurve) {
        // A quarter turn to the left in the xy plane: travel along (1, 0, 0) gives (0, 1, 0), so a
        // positive bend goes up.
        _perpendicularDirection = {-_direction.y, _direction.x, 0};
        _perpendicularCurve->Init();
    }
    // Ends the move inside Init, and the manager then skips Advance. A distance above 0 but within
    // the threshold has no direction, so that move rests at its start for the full duration.
    if (_distance == 0) Complete();
}

void EasyMove::DoUpdate(float, float, float eased) {
    // From x 0 to x 10 at eased 0.5 this gives x 5; a bend of 2 then adds 2 to y.
    glm::vec3 position = _startPos + _direction * _distance * eased;
    if (_perpendicularCurve)
        position += _perpendicularDirection * _perpendicularCurve->Evaluate(eased);
    SetMovePosition(position);
}

EasyAnchorMove::EasyAnchorMove(engine::ui::RectTransform& rect, glm::vec3 target, float duration,
                               const IEaseProfile* profile)
    : EasyMove(rect, target, duration, profile), _rectToMove(&rect) {}

// Start and steps must share one space: this override and SetMovePosition both use the anchored
// position, so the target is an anchored one too.
glm::vec3 EasyAnchorMove::GetStartPosition() const {
    if (!_rectToMove) return glm::vec3(0);
    const glm::vec2 anchored = _rectToMove->AnchoredPosition();
    return {anchored.x, anchored.y, 0};
}

void EasyAnchorMove::SetMovePosition(glm::vec3 position) {
    if (_rectToMove) _rectToMove->SetAnchoredPosition({position.x, position.y});
}

}  // namespace game
