/*
 * Turns designer-set fields into tweens that move, turn or scale a transform. An effect records a
 * resting value, builds its tweeners when DoTriggerRoutine runs, and hands them to Animate either
 * as a single tweener or as a sequence. The sequences are made of one-value entries from
 * ZemTweenerHelpers, with targets computed up front from the recorded value, so the last step
 * leads back to it. ForeverRotate is the exception: it turns its target in OnUpdate without a
 * tween. The registrations at the end give the type registry the fields by name.
 */
#include "ui/service/effects/transform_effects.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "ui/service/tweens/tweeners.h"

namespace pellwick::zemtweener {
namespace {

// Pi / 180: 90 degrees become about 1.5708 radians.
constexpr float kDegreesToRadians = 0.017453292f;

// Wraps a filled target record in a tweener and pairs it with its delay; the builders below differ
// in which field of the two records they set.
TweenEntry Entry(engine::Transform& transform, float delay, float duration, EEaseType ease,
                 const engine::animation::AnimationCurve* curve,
                 std::shared_ptr<TransformTweenData> data,
                 std::shared_ptr<TransformTweenData> initial) {
    auto params = std::make_shared<TweenParams>();
    params->duration = duration;
    params->ease = ease;
    // The curve is copied into the parameters, so the tween does not depend on the caller's
    // pointer afterwards. With null the parameters keep their default curve.
    if (curve) params->curve = *curve;
    // The start record is for an editor preview only: in the game the tween starts from the
    // transform's local value as it plays.
    auto tweener = std::make_shared<TransformTweener>(&transform, std::move(params),
                                                      std::move(data), std::move(initial), true);
    // The wait belongs to the entry, not to the tween's own parameters.
    return TweenEntry{delay, std::move(tweener)};
}

}  // namespace

TweenEntry ZemTweenerHelpers::CreatePositionTweenEntry(
    engine::Transform& transform, float delay, glm::vec3 target, float duration, EEaseType ease,
    const engine::animation::AnimationCurve* curve) {
    auto data = std::make_shared<TransformTweenData>();
    // Setting position marks it as the one field this tween drives; rotation and scale stay unset
    // in the record.
    data->position.SetValue(target);
    auto initial = std::make_shared<TransformTweenData>();
    initial->position.SetValue(transform.Position());
    return Entry(transform, delay, duration, ease, curve, std::move(data), std::move(initial));
}

TweenEntry ZemTweenerHelpers::CreateRotationTweenEntry(
    engine::Transform& transform, float delay, glm::vec3 target, float duration, EEaseType ease,
    const engine::animation::AnimationCurve* curve) {
    auto data = std::make_shared<TransformTweenData>();
    // The engine's Euler order (z, then x, then y) from the radians of each angle.
    data->rotation.SetValue(engine::Transform::FromEuler(glm::degrees(target * kDegreesToRadians)));
    auto initial = std::make_shared<TransformTweenData>();
    initial->rotation.SetValue(transform.Rotation());
    return Entry(transform, delay, duration, ease, curve, std::move(data), std::move(initial));
}

TweenEntry ZemTweenerHelpers::CreateScaleTweenEntry(
    engine::Transform& transform, float delay, glm::vec3 target, float duration, EEaseType ease,
    const engine::animation::AnimationCurve* curve) {
    auto data = std::make_shared<TransformTweenData>();
    data->scale.SetValue(target);
    auto initial = std::make_shared<TransformTweenData>();
    // Unlike position and rotation, the start record for scale holds the local value.
    initial->scale.SetValue(transform.LocalScale());
    return Entry(transform, delay, duration, ease, curve, std::move(data), std::move(initial));
}

}  // namespace pellwick::zemtweener

namespace pellwick::zeruvud::effects {

using zemtweener::TweenEntry;
using zemtweener::ZemTweenerHelpers;

// Copies ease and curve when the tween is built, so a SetEase during a run affects only tweens
// built later.
std::shared_ptr<zemtweener::TweenParams> AEasingEffect::Params(float duration) const {
    auto params = std::make_shared<zemtweener::TweenParams>();
    params->duration = duration;
    params->ease = _ease;
    params->curve = _easingCurve;
    return params;
}

namespace {

// A free function so that ForeverStance, which derives from AEffect and has no
// AEasingEffect::Sequence, can chain entries too. An empty vector gives a sequence with no steps.
std::shared_ptr<zemtweener::SequenceTweenCoordinator> SequenceOf(std::vector<TweenEntry> entries) {
    auto sequence = std::make_shared<zemtweener::SequenceTweenCoordinator>();
    sequence->SetCollection(std::make_shared<std::vector<TweenEntry>>(std::move(entries)));
    return sequence;
}

}  // namespace

std::shared_ptr<zemtweener::SequenceTweenCoordinator> AEasingEffect::Sequence(
    std::vector<TweenEntry> entries) {
    return SequenceOf(std::move(entries));
}

// A missing transform fails here and not at the first trigger. ToModifyParam is virtual, so the
// derived class decides which local value is recorded.
template <class T>
void ATransformEffect<T>::Awake() {
    if (!_toModify) throw std::invalid_argument("Missing _toModify");
    _initialValue = ToModifyParam();
}

// Needs one tweener and no sequence: the derived class fills both records, then Params adds
// duration and ease. _duration is read here, so SetDuration takes effect from the next run.
template <class T>
engine::Routine ATransformEffect<T>::DoTriggerRoutine() {
    auto data = std::make_shared<zemtweener::TransformTweenData>();
    auto initial = std::make_shared<zemtweener::TransformTweenData>();
    FillTransformTweenData(*data, *initial);
    auto tweener = std::make_shared<zemtweener::TransformTweener>(_toModify, Params(_duration),
                                                                  data, initial, true);
    return Animate(std::move(tweener));
}

// The template's bodies live in this source file, so other files can link only against the value
// types instantiated here; an effect on a new type needs its own line.
template class ATransformEffect<glm::vec3>;
template class ATransformEffect<glm::quat>;

glm::vec3 MoveEffect::ToModifyParam() const { return _toModify->LocalPosition(); }
void MoveEffect::SetToModifyParam(glm::vec3 value) { _toModify->SetLocalPosition(value); }
void MoveEffect::FillTransformTweenData(zemtweener::TransformTweenData& data,
                                        zemtweener::TransformTweenData& initial) const {
    data.position.SetValue(_target);
    initial.position.SetValue(_toModify->Position());
}
// Compares the squared distance, which saves a square root: 1e-10 stands for a distance of 1e-5.
// An offset of 0.001 on one axis gives 1e-6 and counts as different.
bool MoveEffect::IsToModifyParamEqualsToTarget() const {
    const glm::vec3 d = ToModifyParam() - _target;
    return glm::dot(d, d) < 1e-10f;
}

glm::quat RotationEffect::ToModifyParam() const { return _toModify->LocalRotation(); }
void RotationEffect::SetToModifyParam(glm::quat value) { _toModify->SetLocalRotation(value); }
void RotationEffect::FillTransformTweenData(zemtweener::TransformTweenData& data,
                                            zemtweener::TransformTweenData& initial) const {
    data.rotation.SetValue(_target);
    initial.rotation.SetValue(_toModify->Rotation());
}
// For unit quaternions the dot product is the cosine of half the angle between them, so the limit
// accepts a difference of about 0.16 degrees.
bool RotationEffect::IsToModifyParamEqualsToTarget() const {
    return glm::dot(ToModifyParam(), _target) > 0.999999f;
}

glm::vec3 ScaleEffect::ToModifyParam() const { return _toModify->LocalScale(); }
void ScaleEffect::SetToModifyParam(glm::vec3 value) { _toModify->SetLocalScale(value); }
void ScaleEffect::FillTransformTweenData(zemtweener::TransformTweenData& data,
                                         zemtweener::TransformTweenData& initial) const {
    data.scale.SetValue(_target);
    initial.scale.SetValue(_toModify->LocalScale());
}
bool ScaleEffect::IsToModifyParamEqualsToTarget() const {
    const glm::vec3 d = ToModifyParam() - _target;
    return glm::dot(d, d) < 1e-10f;
}

// The fallback to the effect's own transform has to come first, because the scale is read through
// toBump.
void BumpEffect::Awake() {
    if (!toBump) toBump = &GetTransform();
    _initialScale = toBump->LocalScale();
}

engine::Routine BumpEffect::DoTriggerRoutine() {
    return Animate(SequenceOf({
        ZemTweenerHelpers::CreateScaleTweenEntry(*toBump, 0, _initialScale * bumpScale,
                                                 bumpTime * BUMP_COEF, _ease, Curve()),
        ZemTweenerHelpers::CreateScaleTweenEntry(*toBump, 0, _initialScale, bumpTime * BACK_COEF,
                                                 _ease, Curve()),
    }));
}

void ShakeEffect::Awake() {
    if (!_toShake) throw std::invalid_argument("Missing _toShake");
    _initialPosition = _toShake->LocalPosition();
}

engine::Routine ShakeEffect::DoTriggerRoutine() {
    // Recorded anew for each run, so a target moved since Awake shakes around its new place.
    _initialPosition = _toShake->LocalPosition();
    const glm::vec3 offset = _direction * _amplitude;
    std::vector<TweenEntry> steps;
    // Each repeat adds two steps and the return adds one: 3 repeats give 7 steps, or 0.14 s at
    // 0.02 s each. The first step covers the amplitude once, the later swings cover it twice in
    // the same time. A count of zero or less leaves only the return step.
    for (int i = 0; i < _repeatCount; ++i) {
        for (const glm::vec3 to : {_initialPosition + offset, _initialPosition - offset}) {
            steps.push_back(ZemTweenerHelpers::CreatePositionTweenEntry(
                *_toShake, 0, to, _shakeTime, _ease, Curve()));
        }
    }
    steps.push_back(ZemTweenerHelpers::CreatePositionTweenEntry(*_toShake, 0, _initialPosition,
                                                                _shakeTime, _ease, Curve()));
    return Animate(Sequence(std::move(steps)));
}

// The position is put back only during a run; otherwise an idle stop would pull the target to
// where an earlier run began. IsPlaying is asked before the base stop, while it still describes
// the run being ended.
void ShakeEffect::Stop() {
    if (IsPlaying() && _toShake) _toShake->SetLocalPosition(_initialPosition);
    AEffect::Stop();
}

// Accepts a missing target without throwing. The rotation is kept as Euler angles, the form
// CreateRotationTweenEntry takes, and is not read again at each run as ShakeEffect does with its
// position.
void ShakeRotateEffect::Awake() {
    if (_toRotate) _initialRotation = _toRotate->LocalEulerAngles();
}

engine::Routine ShakeRotateEffect::DoTriggerRoutine() {
    std::vector<TweenEntry> steps;
    // An empty sequence still goes through Animate, so the caller gets a routine even without a
    // target.
    if (!_toRotate) return Animate(Sequence(std::move(steps)));
    for (int i = 0; i < _repeatCount; ++i) {
        // One random point per repeat, used with both signs: the point (0.2, -0.6, 0.4) at
        // amplitude 15 gives (3, -9, 6) and then (-3, 9, -6).
        const glm::vec3 angles = engine::Random::InsideUnitSphere() * _rotationAmplitude;
        for (const glm::vec3 to : {angles, -angles}) {
            steps.push_back(ZemTweenerHelpers::CreateRotationTweenEntry(
                *_toRotate, 0, to, _rotationTime, _ease, Curve()));
        }
    }
    // The way back is linear, whatever ease the effect is set to.
    steps.push_back(ZemTweenerHelpers::CreateRotationTweenEntry(
        *_toRotate, 0, _initialRotation, _rotationTime, zemtweener::EEaseType::Linear, nullptr));
    return Animate(Sequence(std::move(steps)));
}

void SquashOrStretchEffect::Awake() {
    if (!_toSquashAndStretch) throw std::invalid_argument("Missing _toSquashAndStretch");
    _initialScale = _toSquashAndStretch->LocalScale();
}

// The hold is the second entry's delay. With the defaults, a scale of (1, 1, 1) goes to (1, 2, 1)
// and back in 0.2 + 0.5 + 0.2 = 0.9 s. The amount is added, not multiplied, so it does not grow
// with the target's own scale.
engine::Routine SquashOrStretchEffect::DoTriggerRoutine() {
    return Animate(SequenceOf({
        ZemTweenerHelpers::CreateScaleTweenEntry(
            *_toSquashAndStretch, 0, _initialScale + _scaleToAdd, _scaleDuration, _ease, Curve()),
        ZemTweenerHelpers::CreateScaleTweenEntry(*_toSquashAndStretch, _waitDuration, _initialScale,
                                                 _scaleDuration, _ease, Curve()),
    }));
}

void ForeverRotate::Awake() {
    if (!_toRotate) _toRotate = &GetTransform();
}

// Recorded at each start and not in Awake, so a stop undoes only the turning since the latest
// start.
void ForeverRotate::OnStart() { _initialLocalRotation = _toRotate->LocalRotation(); }

void ForeverRotate::OnUpdate(float deltaTime) {
    if (!_toRotate) return;
    // Multiplying on the right applies the turn in the target's own axes. The step follows the
    // frame time: 90 degrees a second over 0.5 s gives 45 degrees.
    _toRotate->SetLocalRotation(_toRotate->LocalRotation() *
                                engine::Transform::FromEuler(_speed * deltaTime));
}

void ForeverRotate::OnStop() {
    if (_toRotate) _toRotate->SetLocalRotation(_initialLocalRotation);
}

void ForeverStance::Awake() {
    if (!_toStance) _toStance = &GetTransform();
    _initialPos = _toStance->LocalPosition();
}

engine::Routine ForeverStance::DoTriggerRoutine() {
    // Replaces the value from Awake, so the bob begins and ends wherever the target stands at the
    // trigger.
    _initialPos = _toStance->LocalPosition();
    const float half = _stanceTime * 0.5f;
    const auto linear = zemtweener::EEaseType::Linear;
    // The trailing -1 asks Animate to repeat without end. Each way takes 0.25 s at the default
    // _stanceTime of 0.5, and the ease is fixed because this class has no ease field.
    return Animate(SequenceOf({
                       ZemTweenerHelpers::CreatePositionTweenEntry(
                           *_toStance, 0, _initialPos + _direction, half, linear, nullptr),
                       ZemTweenerHelpers::CreatePositionTweenEntry(*_toStance, 0, _initialPos, half,
                                                                   linear, nullptr),
                   }),
                   -1);
}

// The base stop comes first so that the position written after it is the final one. Unlike
// ShakeEffect::Stop, this writes the recorded position whether or not a run is going.
void ForeverStance::Stop() {
    AEffect::Stop();
    if (_toStance) _toStance->SetLocalPosition(_initialPos);
}

namespace {

// The fields belong to ATransformEffect<T>, which has no registration of its own, so each concrete
// effect registers them through this helper. The casts turn pointers to base members into pointers
// to members of Class, the type the builder is made for.
template <class Class, class T>
void TransformEffectFields(engine::TypeBuilder<Class>& type) {
    using Base = ATransformEffect<T>;
    type.Field("_target", static_cast<T Class::*>(&Base::_target), engine::Optional);
    type.Field("_duration", static_cast<float Class::*>(&Base::_duration), engine::Optional);
    // Not Optional, in line with Awake, which throws without it.
    type.Field("_toModify", static_cast<engine::Ref<engine::Transform> Class::*>(&Base::_toModify));
}

}  // namespace

// Effects that name this type as their parent do not repeat these two fields.
REGISTER_TYPE(AEasingEffect, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.AEasingEffect");
    type.Field("_ease", &AEasingEffect::_ease, engine::Optional);
    type.Field("_easingCurve", &AEasingEffect::_easingCurve, engine::Optional);
}

REGISTER_TYPE(MoveEffect, AEasingEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.MoveEffect");
    TransformEffectFields<MoveEffect, glm::vec3>(type);
}

REGISTER_TYPE(RotationEffect, AEasingEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.RotationEffect");
    TransformEffectFields<RotationEffect, glm::quat>(type);
}

REGISTER_TYPE(ScaleEffect, AEasingEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.ScaleEffect");
    TransformEffectFields<ScaleEffect, glm::vec3>(type);
}

REGISTER_TYPE(BumpEffect, AEasingEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.BumpEffect");
    type.Field("bumpScale", &BumpEffect::bumpScale, engine::Optional);
    type.Field("bumpTime", &BumpEffect::bumpTime, engine::Optional);
    type.Field("toBump", &BumpEffect::toBump, engine::Optional);
}

REGISTER_TYPE(ShakeEffect, AEasingEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.ShakeEffect");
    type.Field("_repeatCount", &ShakeEffect::_repeatCount, engine::Optional);
    type.Field("_direction", &ShakeEffect::_direction, engine::Optional);
    type.Field("_amplitude", &ShakeEffect::_amplitude, engine::Optional);
    type.Field("_shakeTime", &ShakeEffect::_shakeTime, engine::Optional);
    // Not Optional, since ShakeEffect::Awake throws without a target.
    type.Field("_toShake", &ShakeEffect::_toShake);
}

REGISTER_TYPE(ShakeRotateEffect, AEasingEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.ShakeRotateEffect");
    // Optional, since a missing target only leaves the effect with nothing to play.
    type.Field("_toRotate", &ShakeRotateEffect::_toRotate, engine::Optional);
    type.Field("_rotationAmplitude", &ShakeRotateEffect::_rotationAmplitude, engine::Optional);
    type.Field("_rotationTime", &ShakeRotateEffect::_rotationTime, engine::Optional);
    type.Field("_repeatCount", &ShakeRotateEffect::_repeatCount, engine::Optional);
}

REGISTER_TYPE(SquashOrStretchEffect, AEasingEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.SquashOrStretchEffect");
    type.Field("_scaleDuration", &SquashOrStretchEffect::_scaleDuration, engine::Optional);
    type.Field("_waitDuration", &SquashOrStretchEffect::_waitDuration, engine::Optional);
    type.Field("_scaleToAdd", &SquashOrStretchEffect::_scaleToAdd, engine::Optional);
    type.Field("_toSquashAndStretch", &SquashOrStretchEffect::_toSquashAndStretch);
}

REGISTER_TYPE(ForeverRotate, AForeverEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.ForeverRotate");
    type.Field("_toRotate", &ForeverRotate::_toRotate, engine::Optional);
    type.Field("_speed", &ForeverRotate::_speed, engine::Optional);
}

// Registered under AEffect: the bob is a looping tween, so it has neither the ease fields nor a
// per-frame update.
REGISTER_TYPE(ForeverStance, AEffect) {
    type.FullName("Pellwick.ZeruvUD.Runtime.Effects.ForeverStance");
    type.Field("_toStance", &ForeverStance::_toStance, engine::Optional);
    type.Field("_direction", &ForeverStance::_direction, engine::Optional);
    type.Field("_stanceTime", &ForeverStance::_stanceTime, engine::Optional);
}

}  // namespace pellwick::zeruvud::effects
