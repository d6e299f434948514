#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace pellwick::ui::tweening {

enum class AnimationTypes : int32_t { Move = 0, Scale = 1, Rotate = 2, Fade = 3 };
/// `To` animates to the value; `By` to the current value plus it.
enum class AnimationMethods : int32_t { To = 0, By = 1 };
/// `Sequence` plays descriptions one after another, `Parallel` all at once.
enum class SequenceMethod : int32_t { Sequence = 0, Parallel = 1 };

/// What to animate on which object, as data says it. Fades use the first component of the
/// vectors: a rectangle fades its canvas group (one is added when missing), a 3D object the
/// alpha of its renderer's colour.
struct ZemTweenData {
    engine::Ref<engine::SceneObject> Target;  // views fill it with themselves when empty
    AnimationTypes AnimationType = AnimationTypes::Move;
    AnimationMethods AnimationMethod = AnimationMethods::To;
    engine::animation::Ease EaseType = engine::animation::Ease::Linear;
    float Duration = 0;       // seconds
    float Delay = 0;          // seconds before the main tween
    bool Loop = false;        // for ever, restarting
    bool PingPong = false;    // for ever, back and forth; wins over `Loop`
    bool StartOffset = true;  // jump to `From` first
    glm::vec3 From{0, 0, 0};
    glm::vec3 To{1, 1, 1};
    /// Raised when the main tween completes, only for listeners bound in data; at once when
    /// there is no target.
    engine::BoundEvent OnFinishedCallback;
};

/// Plays one description; playing again first kills what it played before. A killed tween
/// raises nothing.
class ZemTweenRunner {
public:
    /// `owner` resolves the description's bound listeners and owns nothing else.
    explicit ZemTweenRunner(engine::Component* owner = nullptr) : _owner(owner) {}

    void Play(const ZemTweenData& data);
    void Stop();
    /// The playing tween, to be placed in a list's sequence.
    const engine::animation::Sequence& Tween() const { return _tweenObj; }
    bool IsPlaying() const { return _tweenObj.IsActive(); }

    /// The main tween of a description (its delay and ease set, with no loops), and the
    /// start-offset step before it, if any; nothing when the description builds none.
    struct Steps {
        bool valid = false;
        bool hasOffset = false;
        engine::animation::Tweener offset;
        engine::animation::Tweener main;
    };
    static Steps Build(const ZemTweenData& data);

private:
    engine::Ref<engine::Component> _owner;
    engine::animation::Sequence _tweenObj;
};

/// A list of descriptions played one after another or together, then its finished event. A
/// second `Play` starts new runs beside the earlier ones; `Stop` ends them all.
struct ZemTweenSequence {
    SequenceMethod method = SequenceMethod::Sequence;
    std::vector<ZemTweenData> tweenDatas;
    /// Raised when the whole list has finished (for `Parallel`, after the longest delay plus
    /// duration, whatever the loops).
    engine::BoundEvent OnFinishedCallback;

    /// `owner` is the component that plays the list: the tweens end with it.
    void Play(engine::Component& owner);
    void Stop();
    /// Fills every description that has no target with `target`.
    void FillTargets(engine::SceneObject& target);
    bool IsPlaying() const;

private:
    std::vector<ZemTweenRunner> _tweenRunners;
    engine::animation::Sequence _sequence;
    engine::Ref<engine::Component> _owner;
};

/// Plays one description when its object is enabled and stops it when disabled.
class ZemTweenerComponent : public engine::Behaviour {
public:
    void Play();
    void Stop();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(ZemTweenerComponent);
    ZemTweenData _data;
    bool _showOnEnable = true;
    ZemTweenRunner _tweenRunner{this};
};

}  // namespace pellwick::ui::tweening
