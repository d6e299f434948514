#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets/button.h"

namespace engine {
class Transform;
}

namespace game::ui {

/// How far, how long and how often a punch-scale button swings; a data asset.
class PunchScaleSettings : public engine::Object {
public:
    float punchScaleRatio = 0.9f;
    float punchScaleDuration = 0.33f;
    int punchScaleVibrato = 3;
    float punchScaleDelay = 0;

private:
    REFLECT(PunchScaleSettings);
};

/// When a punch-scale button runs its action.
enum class ActionTriggerMode : int { After = 0, Before = 1, OnPunch = 2 };

/// A button that, when clicked, gives an object's scale a quick punch and runs the `Init` action at
/// the moment chosen: ahead of the punch, at its middle or once it ends. A second click restarts
/// the punch from the rest scale.
class PunchScaleButton : public engine::Behaviour {
public:
    static constexpr glm::vec3 Vector3One{1, 1, 1};

    /// Replaces the action and when it runs; without it a click only punches.
    void Init(std::function<void()> action, ActionTriggerMode mode);
    void TriggerClickAction();

    engine::Ref<engine::ui::Button> punchButton;
    engine::Ref<engine::Transform> transformToPunch;
    engine::Ref<PunchScaleSettings> settings;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PunchScaleButton);
    void OnPunchClick();
    void OnPunchEnd();

    engine::Ref<engine::Transform> _transformToPunch;
    glm::vec3 _originalScale{1, 1, 1};
    std::function<void()> _actionOnClick;
    ActionTriggerMode _actionTriggerMode = ActionTriggerMode::After;
};

/// Shrinks its object in fixed steps while pressed and restores it at once on release.
class AnimatedButton : public engine::Behaviour,
                       public engine::ui::PointerDownHandler,
                       public engine::ui::PointerUpHandler {
public:
    void MouseDown();
    /// Also when the pointer leaves: the release goes to the object pressed.
    void MouseUp();
    void OnPointerDown(const engine::ui::PointerEvent&) override { MouseDown(); }
    void OnPointerUp(const engine::ui::PointerEvent&) override { MouseUp(); }

    float time = 0.06f;
    float scale = 0.95f;
    bool overrideScaleTransform = false;
    engine::Ref<engine::Transform> transformToScale;
    bool interactable = true;

private:
    REFLECT(AnimatedButton);
    engine::Transform& Target();
    engine::Routine PressRoutine();
    engine::Routine _press;
};

class MyAnimatedButton;

/// The one press animator of a scene: the button pressed last dips and springs back along two
/// curves. Presses are ignored while no system is active.
class ClickAnimSystem : public engine::Behaviour {
public:
    enum class Status : int { IDLE = 0, DOWN = 1, UP = 2 };

    /// The active system, or null.
    static ClickAnimSystem* Instance();
    void PressStarted(MyAnimatedButton& button);
    void PressEnded();
    Status CurrentStatus() const { return _currentStatus; }

    engine::animation::AnimationCurve _downAnimationCurve;
    engine::animation::AnimationCurve _upAnimationCurve;
    float _duration = 0.15f;
    float _targetDownScale = 0.88f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    REFLECT(ClickAnimSystem);
    engine::Ref<MyAnimatedButton> _currentButton;
    Status _currentStatus = Status::IDLE;
    float _elapsed = 0;
};

/// A button that tells the scene's press animator when a press starts and ends.
class MyAnimatedButton : public engine::ui::Button {
public:
    void OnPointerDown(const engine::ui::PointerEvent& event) override;
    void OnPointerUp(const engine::ui::PointerEvent& event) override;

private:
    REFLECT(MyAnimatedButton);
};

class BoingComponent;

/// The one idle bounce of a scene: every registered object bobs and breathes in phase.
class BoingSystem : public engine::Behaviour {
public:
    static BoingSystem* Instance();
    static float GetValue(const engine::animation::AnimationCurve& curve, float a, float b,
                          float ratio) {
        return a + (b - a) * curve.Evaluate(ratio);
    }
    void Register(BoingComponent& component);
    void Unregister(BoingComponent& component);
    float Elapsed() const { return _elapsed; }

    engine::animation::AnimationCurve _yAnimationCurve;
    engine::animation::AnimationCurve _scaleAnimationCurve;
    float _duration = 1;
    float _downY = 0;
    float _downScale = 1;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    REFLECT(BoingSystem);
    std::vector<engine::Ref<BoingComponent>> _allBoingComponent;
    float _elapsed = 0;
};

/// Marks an object that bounces with the scene's bounce while it is enabled.
class BoingComponent : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(BoingComponent);
};

}  // namespace game::ui
