#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/animation_curve.h"
#include "ui/service/effects/effect.h"
#include "ui/service/tweens/ease_manager.h"
#include "ui/service/tweens/tween_coordinator.h"
#include "ui/service/tweens/tween_data.h"

namespace engine {
class Transform;
}

namespace pellwick::zemtweener {

/// Builds the one-value transform tweens that the sequenced effects chain. Each tweener starts
/// from the transform's current local value when it plays and ends on the target; its start
/// record (the world value) serves only an editor preview.
class ZemTweenerHelpers {
public:
    static TweenEntry CreatePositionTweenEntry(engine::Transform& transform, float delay,
                                               glm::vec3 target, float duration, EEaseType ease,
                                               const engine::animation::AnimationCurve* curve);
    /// The target as Euler angles in degrees.
    static TweenEntry CreateRotationTweenEntry(engine::Transform& transform, float delay,
                                               glm::vec3 target, float duration, EEaseType ease,
                                               const engine::animation::AnimationCurve* curve);
    static TweenEntry CreateScaleTweenEntry(engine::Transform& transform, float delay,
                                            glm::vec3 target, float duration, EEaseType ease,
                                            const engine::animation::AnimationCurve* curve);
};

}  // namespace pellwick::zemtweener

namespace pellwick::zeruvud::effects {

/// An effect whose tweens follow one ease (or a curve, for `CustomCurve`).
class AEasingEffect : public AEffect {
public:
    zemtweener::EEaseType Ease() const { return _ease; }
    void SetEase(zemtweener::EEaseType ease) { _ease = ease; }

protected:
    /// The parameters of one tween of this effect: its ease and curve, no delay, one loop.
    std::shared_ptr<zemtweener::TweenParams> Params(float duration) const;
    /// A coordinator that plays `entries` one after another.
    static std::shared_ptr<zemtweener::SequenceTweenCoordinator> Sequence(
        std::vector<zemtweener::TweenEntry> entries);
    const engine::animation::AnimationCurve* Curve() const { return &_easingCurve; }

    zemtweener::EEaseType _ease = zemtweener::EEaseType::OutQuint;
    engine::animation::AnimationCurve _easingCurve;

private:
    REFLECT(AEasingEffect);
};

/// Moves, turns or scales a transform's local value to `_target` over `_duration`, from
/// wherever it is when the run starts. A stop leaves it where it is.
template <class T>
class ATransformEffect : public AEasingEffect, public IDurationEffect {
public:
    float Duration() const override { return _duration; }
    void SetDuration(float seconds) override { _duration = seconds; }
    virtual T ToModifyParam() const = 0;
    virtual void SetToModifyParam(T value) = 0;
    void Stop() override { AEffect::Stop(); }

    T _target{};
    float _duration = 0.5f;
    engine::Ref<engine::Transform> _toModify;
    T _initialValue{};

protected:
    /// Flags the one field of `data` this effect moves; `initial` is the editor preview's start.
    virtual void FillTransformTweenData(zemtweener::TransformTweenData& data,
                                        zemtweener::TransformTweenData& initial) const = 0;
    virtual bool IsToModifyParamEqualsToTarget() const = 0;

    void Awake() override;
    engine::Routine DoTriggerRoutine() override;
};

class MoveEffect : public ATransformEffect<glm::vec3> {
public:
    glm::vec3 ToModifyParam() const override;
    void SetToModifyParam(glm::vec3 value) override;

protected:
    void FillTransformTweenData(zemtweener::TransformTweenData& data,
                                zemtweener::TransformTweenData& initial) const override;
    bool IsToModifyParamEqualsToTarget() const override;

private:
    REFLECT(MoveEffect);
};

/// The default target (0, 0, 0, 0) is no rotation: a designer sets one.
class RotationEffect : public ATransformEffect<glm::quat> {
public:
    RotationEffect() { this->_target = glm::quat(0, 0, 0, 0); }
    glm::quat ToModifyParam() const override;
    void SetToModifyParam(glm::quat value) override;

protected:
    void FillTransformTweenData(zemtweener::TransformTweenData& data,
                                zemtweener::TransformTweenData& initial) const override;
    bool IsToModifyParamEqualsToTarget() const override;

private:
    REFLECT(RotationEffect);
};

class ScaleEffect : public ATransformEffect<glm::vec3> {
public:
    glm::vec3 ToModifyParam() const override;
    void SetToModifyParam(glm::vec3 value) override;

protected:
    void FillTransformTweenData(zemtweener::TransformTweenData& data,
                                zemtweener::TransformTweenData& initial) const override;
    bool IsToModifyParamEqualsToTarget() const override;

private:
    REFLECT(ScaleEffect);
};

/// Scales up by `bumpScale` in 30% of `bumpTime` and back in the other 70%, always back to the
/// scale it had when it was created, so a bump during a bump still settles there.
class BumpEffect : public AEasingEffect {
public:
    static constexpr float BUMP_COEF = 0.3f;
    static constexpr float BACK_COEF = 0.7f;

    float Duration() const { return bumpTime; }
    void SetDuration(float seconds) { bumpTime = seconds; }

    float bumpScale = 1.2f;
    float bumpTime = 0.1f;
    engine::Ref<engine::Transform> toBump;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(BumpEffect);

    glm::vec3 _initialScale{1};
};

/// Shakes a local position along `_direction` by `_amplitude` to each side, `_repeatCount`
/// times, then back; each step lasts `_shakeTime`. A stop while playing puts the target back.
class ShakeEffect : public AEasingEffect, public IDurationEffect {
public:
    float Duration() const override { return _shakeTime; }
    void SetDuration(float seconds) override { _shakeTime = seconds; }
    void Stop() override;

    int32_t _repeatCount = 3;
    glm::vec3 _direction{1, 0, 0};
    float _amplitude = 0.5f;
    float _shakeTime = 0.02f;
    engine::Ref<engine::Transform> _toShake;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(ShakeEffect);

    glm::vec3 _initialPosition{0};
};

/// Turns a local rotation to random absolute Euler angles within the amplitude and their
/// opposite, `_repeatCount` times, then back to the rotation it had when created. Without a
/// target it does nothing.
class ShakeRotateEffect : public AEasingEffect {
public:
    engine::Ref<engine::Transform> _toRotate;
    float _rotationAmplitude = 15;
    float _rotationTime = 0.1f;
    int32_t _repeatCount = 3;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(ShakeRotateEffect);

    glm::vec3 _initialRotation{0};
};

/// Adds `_scaleToAdd` to the creation scale over `_scaleDuration`, holds `_waitDuration`, then
/// goes back over `_scaleDuration`.
class SquashOrStretchEffect : public AEasingEffect {
public:
    float _scaleDuration = 0.2f;
    float _waitDuration = 0.5f;
    glm::vec3 _scaleToAdd{0, 1, 0};
    engine::Ref<engine::Transform> _toSquashAndStretch;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(SquashOrStretchEffect);

    glm::vec3 _initialScale{1};
};

/// Spins about its own axes by `_speed` degrees a second of game time until stopped, then
/// stands at the rotation it had when it started.
class ForeverRotate : public AForeverEffect {
public:
    engine::Ref<engine::Transform> _toRotate;
    glm::vec3 _speed{0};

protected:
    void Awake() override;
    void OnUpdate(float deltaTime) override;
    void OnStart() override;
    void OnStop() override;

private:
    REFLECT(ForeverRotate);

    glm::quat _initialLocalRotation{1, 0, 0, 0};
};

/// Bobs by `_direction` and back, each way in half of `_stanceTime`, until stopped; then
/// stands exactly where the run started.
class ForeverStance : public AEffect {
public:
    void Stop() override;

    engine::Ref<engine::Transform> _toStance;
    glm::vec3 _direction{0, 1, 0};
    float _stanceTime = 0.5f;

protected:
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;

private:
    REFLECT(ForeverStance);

    glm::vec3 _initialPos{0};
};

}  // namespace pellwick::zeruvud::effects
