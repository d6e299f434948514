/*
 * Turns descriptions of a move, scale, rotation or fade into engine tweens and plays them alone or
 * as a list. `Build` resolves a description into a main tweener and an optional jump to its `From`
 * value, and a runner strings these into a sequence with delay, loops and callback. A list either
 * appends the steps of its descriptions to one shared sequence, or starts a runner for each and
 * times the common end with a separate interval. The callbacks keep plain pointers to the
 * descriptions and to the list, so neither may move or be destroyed while its tweens run.
 */
#include "ui/service/views/zem_tween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::ui::tweening {

using engine::animation::Sequence;
using engine::animation::Tweener;
using engine::animation::Tweens;

namespace {

// The jump to `From` is a tween of its own, so it needs a length; this one is too short to be seen
// as motion.
constexpr float kOffsetSeconds = 0.0001f;

/// Euler angles each in [0, 360).
glm::vec3 Wrapped(glm::vec3 degrees) {
    for (int i = 0; i < 3; ++i) {
        // `fmod` keeps the sign of its input, hence the correction below: -450 becomes -90 and
        // then 270.
        degrees[i] = std::fmod(degrees[i], 360.0f);
        if (degrees[i] < 0) degrees[i] += 360.0f;
    }
    return degrees;
}

/// Turns the local rotation the shortest way to `eulerTo`, read as an end rotation.
Tweener RotateShortest(engine::Transform& target, glm::vec3 eulerTo, float duration,
                       bool relative) {
    // Shared because `start` writes the two end rotations and `apply` reads them, and both
    // callables must see the same pair.
    auto from = std::make_shared<glm::quat>();
    auto to = std::make_shared<glm::quat>();
    engine::Ref<engine::Transform> ref(&target);
    Tweener tweener;
    tweener.duration = duration;
    // The ends are worked out here and not when the tweener is built, so a relative turn adds to
    // the rotation found at the start. From z = 350 with `eulerTo` z = 20 the end is 370, the same
    // rotation as 10, and the slerp turns 20 degrees forward.
    tweener.start = [ref, from, to, eulerTo, relative] {
        if (!ref) return;
        *from = ref->LocalRotation();
        const glm::vec3 end = relative ? Wrapped(ref->LocalEulerAngles()) + eulerTo : eulerTo;
        // Euler angles apply z, x, y.
        const glm::vec3 r = glm::radians(end);
        *to = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
              glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    };
    // Each call computes the rotation afresh from the two ends, so rounding errors do not build up
    // over the frames.
    tweener.apply = [ref, from, to](float eased) {
        if (ref) ref->SetLocalRotation(glm::slerp(*from, *to, eased));
    };
    return tweener;
}

/// A fade of the target's canvas group, or of its renderer's colour; nothing with neither.
std::optional<Tweener> Fade(engine::SceneObject& target, float to, float duration, bool relative) {
    if (dynamic_cast<engine::ui::RectTransform*>(&target.GetTransform())) {
        auto* group = target.GetComponent<engine::ui::CanvasGroup>();
        // The group is added while the tween is being built, so the object gains it even if the
        // delay has not yet run.
        if (!group) group = &target.AddComponent<engine::ui::CanvasGroup>();
        engine::Ref<engine::ui::CanvasGroup> ref(group);
        // A relative end is fixed at build time: alpha 1 with `to` = -0.5 ends at 0.5, whatever
        // `From` sets first.
        const float end = relative ? group->Alpha() + to : to;
        return Tweens::Float([ref] { return ref ? ref->Alpha() : 0.0f; },
                             [ref](float alpha) {
                                 if (ref) ref->SetAlpha(alpha);
                             },
                             end, duration);
    }
    if (auto* renderer = target.GetComponent<engine::render::MeshRenderer>()) {
        engine::Ref<engine::render::MeshRenderer> ref(renderer);
        const float end = relative ? renderer->color.a + to : to;
        return Tweens::Float([ref] { return ref ? ref->color.a : 0.0f; },
                             [ref](float alpha) {
                                 if (ref) ref->color.a = alpha;
                             },
                             end, duration);
    }
    // An empty result makes `Build` return steps that are not valid, so a fade on such an object
    // plays nothing.
    return std::nullopt;
}

/// One tween of the description's kind towards `value` over `duration`.
std::optional<Tweener> Step(engine::SceneObject& target, const ZemTweenData& data, glm::vec3 value,
                            float duration, bool relative) {
    engine::Transform& transform = target.GetTransform();
    switch (data.AnimationType) {
        case AnimationTypes::Move:
            // Relative moves and scales take their end from the value at build time. At x = 10 a
            // `By` of 5 ends at 15, even when the offset step first puts the object at 0.
            // Rotations differ: they read the current value in `start`.
            return Tweens::LocalMove(
                transform, relative ? transform.LocalPosition() + value : value, duration);
        case AnimationTypes::Scale:
            return Tweens::LocalScale(transform, relative ? transform.LocalScale() + value : value,
                                      duration);
        case AnimationTypes::Rotate:
            return RotateShortest(transform, value, duration, relative);
        case AnimationTypes::Fade:
            return Fade(target, value.x, duration, relative);
    }
    return std::nullopt;
}

}  // namespace

// The result stays invalid when the target is gone or `Step` has no tween for it; callers must
// check `valid` before using `main`.
ZemTweenRunner::Steps ZemTweenRunner::Build(const ZemTweenData& data) {
    Steps steps;
    engine::SceneObject* target = data.Target.Get();
    if (!target) return steps;
    const bool relative = data.AnimationMethod == AnimationMethods::By;
    auto main = Step(*target, data, data.To, data.Duration, relative);
    if (!main) return steps;
    // Only the main tween gets the chosen ease; the offset step is left with the default.
    main->SetEase(data.EaseType);
    steps.valid = true;
    steps.main = std::move(*main);
    if (data.StartOffset) {
        // Passing false makes `From` an absolute value, even when the main tween is relative.
        if (auto offset = Step(*target, data, data.From, kOffsetSeconds, false)) {
            steps.hasOffset = true;
            steps.offset = std::move(*offset);
        }
    }
    return steps;
}

void ZemTweenRunner::Play(const ZemTweenData& data) {
    Stop();
    if (!data.Target) {
        engine::Log::Error("Tried to animate an object with no target");
        // Raised inside this very call, and without the test for bound listeners that the normal
        // end makes below.
        if (engine::Component* owner = _owner.Get())
            const_cast<ZemTweenData&>(data).OnFinishedCallback.Invoke(*owner);
        return;
    }
    Steps steps = Build(data);
    if (!steps.valid) return;
    _tweenObj = Sequence::Create(*data.Target);
    // The jump comes before the delay, so the object waits at `From`. With a delay of 0.5 and a
    // duration of 1 it jumps, rests half a second, then animates for one. Loops are set on the
    // whole sequence, not on the main tween alone.
    if (steps.hasOffset) _tweenObj.Append(std::move(steps.offset));
    if (data.Delay > 0) _tweenObj.AppendInterval(data.Delay);
    _tweenObj.Append(std::move(steps.main));
    if (data.PingPong)
        _tweenObj.SetLoops(-1, Sequence::LoopType::Yoyo);
    else if (data.Loop)
        _tweenObj.SetLoops(-1);
    // Only listeners bound in data ask for the end; those added in code alone do not.
    if (!data.OnFinishedCallback.bindings.empty() && _owner) {
        engine::Component* owner = _owner.Get();
        // The callback keeps the description's address and not a copy, so the description must
        // stay in place until the sequence ends or is stopped.
        const ZemTweenData* raised = &data;
        _tweenObj.OnComplete({owner, engine::CallbackKey(raised), [owner, raised] {
                                  const_cast<ZemTweenData*>(raised)->OnFinishedCallback.Invoke(
                                      *owner);
                              }});
    }
}

void ZemTweenRunner::Stop() {
    _tweenObj.Kill();
    _tweenObj = {};
}

// Call this before `Play`, which reports descriptions without a target as errors. Targets already
// set are kept, so a second call with another object does not redirect them.
void ZemTweenSequence::FillTargets(engine::SceneObject& target) {
    for (ZemTweenData& data : tweenDatas) {
        if (!data.Target) data.Target = &target;
    }
}

// In `Sequence` mode the runners never play and the shared sequence alone decides. In `Parallel`
// mode a looping runner keeps this true after the finished event has been raised.
bool ZemTweenSequence::IsPlaying() const {
    if (_sequence.IsActive()) return true;
    return std::any_of(_tweenRunners.begin(), _tweenRunners.end(),
                       [](const ZemTweenRunner& runner) { return runner.IsPlaying(); });
}

void ZemTweenSequence::Play(engine::Component& owner) {
    _owner = &owner;
    ZemTweenSequence* self = this;
    engine::Component* host = &owner;
    const engine::Callback<void()> finished{
        host, engine::CallbackKey(self), [self, host] { self->OnFinishedCallback.Invoke(*host); }};
    if (method == SequenceMethod::Sequence) {
        // One sequence holds every description's steps, each with its own delay; the loops of
        // a description inside it play once.
        _sequence = Sequence::Create(owner);
        for (const ZemTweenData& data : tweenDatas) {
            _tweenRunners.emplace_back(&owner);
            if (!data.Target) {
                engine::Log::Error("Tried to animate an object with no target");
                // This event is raised while the list is still being put together, before the
                // steps of earlier entries have played; the remaining entries are still added.
                const_cast<ZemTweenData&>(data).OnFinishedCallback.Invoke(owner);
                continue;
            }
            ZemTweenRunner::Steps steps = ZemTweenRunner::Build(data);
            // A description that builds nothing adds no time either, as its delay is skipped with
            // it.
            if (!steps.valid) continue;
            if (steps.hasOffset) _sequence.Append(std::move(steps.offset));
            if (data.Delay > 0) _sequence.AppendInterval(data.Delay);
            _sequence.Append(std::move(steps.main));
            if (!data.OnFinishedCallback.bindings.empty()) {
                const ZemTweenData* raised = &data;
                _sequence.Join(Tweens::Call(
                    {host, engine::CallbackKey(raised), [raised, host] {
                         const_cast<ZemTweenData*>(raised)->OnFinishedCallback.Invoke(*host);
                     }}));
            }
        }
        // Appended last and outside the loop, so a list that is empty or built no steps still
        // reaches its finished event.
        _sequence.Append(Tweens::Call(finished));
        return;
    }
    float longest = 0;
    for (const ZemTweenData& data : tweenDatas) {
        _tweenRunners.emplace_back(&owner);
        // The callbacks hold the owner and the description, not the runner, so the vector may move
        // its runners as it grows.
        _tweenRunners.back().Play(data);
        // Delay 0.5 with duration 1 and delay 0 with duration 1.2 give 1.5. An entry without a
        // target still counts.
        longest = std::max(longest, data.Delay + data.Duration);
    }
    _sequence = Sequence::Create(owner);
    _sequence.AppendInterval(longest);
    _sequence.Append(Tweens::Call(finished));
}

void ZemTweenSequence::Stop() {
    _sequence.Kill();
    _sequence = {};
    // `method` must not change between `Play` and `Stop`: switching from `Parallel` to `Sequence`
    // would clear the runners without stopping them.
    if (method == SequenceMethod::Parallel) {
        for (ZemTweenRunner& runner : _tweenRunners) runner.Stop();
    }
    _tweenRunners.clear();
}

void ZemTweenerComponent::OnEnable() {
    if (_showOnEnable) Play();
}

void ZemTweenerComponent::OnDisable() { Stop(); }

// The target is not filled in here: with none set in `_data`, this logs the error and raises the
// event at once.
void ZemTweenerComponent::Play() { _tweenRunner.Play(_data); }

void ZemTweenerComponent::Stop() { _tweenRunner.Stop(); }

// The names are separate strings, so renaming an enumerator in code does not change the name
// registered for it.
REGISTER_TYPE(AnimationTypes) {
    type.Value("Move", AnimationTypes::Move);
    type.Value("Scale", AnimationTypes::Scale);
    type.Value("Rotate", AnimationTypes::Rotate);
    type.Value("Fade", AnimationTypes::Fade);
}

REGISTER_TYPE(AnimationMethods) {
    type.Value("To", AnimationMethods::To);
    type.Value("By", AnimationMethods::By);
}

REGISTER_TYPE(SequenceMethod) {
    type.Value("Sequence", SequenceMethod::Sequence);
    type.Value("Parallel", SequenceMethod::Parallel);
}

REGISTER_TYPE(ZemTweenData) {
    type.Field("Target", &ZemTweenData::Target, engine::Optional);
    type.Field("AnimationType", &ZemTweenData::AnimationType);
    type.Field("AnimationMethod", &ZemTweenData::AnimationMethod);
    type.Field("EaseType", &ZemTweenData::EaseType);
    type.Field("Duration", &ZemTweenData::Duration);
    type.Field("Delay", &ZemTweenData::Delay);
    type.Field("Loop", &ZemTweenData::Loop);
    type.Field("PingPong", &ZemTweenData::PingPong);
    type.Field("StartOffset", &ZemTweenData::StartOffset);
    type.Field("From", &ZemTweenData::From);
    type.Field("To", &ZemTweenData::To);
    type.Field("OnFinishedCallback", &ZemTweenData::OnFinishedCallback);
}

REGISTER_TYPE(ZemTweenSequence) {
    type.Field("method", &ZemTweenSequence::method);
    type.Field("tweenDatas", &ZemTweenSequence::tweenDatas);
    type.Field("OnFinishedCallback", &ZemTweenSequence::OnFinishedCallback);
}

// The runner is left out because it holds only the state of the current play.
REGISTER_TYPE(ZemTweenerComponent, engine::Behaviour) {
    type.Field("_data", &ZemTweenerComponent::_data);
    type.Field("_showOnEnable", &ZemTweenerComponent::_showOnEnable);
}

}  // namespace pellwick::ui::tweening
