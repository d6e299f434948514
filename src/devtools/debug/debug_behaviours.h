#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/payload.h"

namespace engine {
namespace animation {
class Animator;
}
class Object;
class SceneObject;
namespace render {
class Camera;
class DirectionalLight;
class Material;
}  // namespace render
namespace ui {
class Dropdown;
class Image;
class Slider;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace game {

/// A debug speed switch of the game clock. A speed other than normal stays in force across
/// screens: the game's own requests for a time scale are ignored until it is set back.
class SetTimeScale : public engine::Behaviour {
public:
    enum class SpeedMode : int32_t {
        LOWER_END_OF_MODES = 0,
        SLOWX4 = 1,
        SLOWX2 = 2,
        NORMAL = 3,
        SPEED = 4,
        ULTRA = 5,
        END_OF_MODES = 6,
    };

    static void SetSpeedMode(SpeedMode mode);
    static void SetSpeedMode(bool speed) {
        SetSpeedMode(speed ? SpeedMode::SPEED : SpeedMode::NORMAL);
    }
    static void SetUltraSpeedMode(bool ultra) {
        SetSpeedMode(ultra ? SpeedMode::ULTRA : SpeedMode::NORMAL);
    }
    static void SetIncreaseSpeedMode();
    static void SetDecreaseSpeedMode();
    static SpeedMode CurrentSpeedMode();
    /// The game's requests: obeyed only at normal speed.
    void SetTimeScaleValue(float value) { SetTimeScaleValueStatic(value); }
    static void SetTimeScaleValueStatic(float value);
    void ResetTimeScale(const uiflow::Payload&) { ResetTimeScaleStatic(); }
    static void ResetTimeScaleStatic();
    /// Switches to `SPEED` (the overlay's debug binding).
    void Speed() { SetSpeedMode(SpeedMode::SPEED); }
    void Normal() { SetSpeedMode(SpeedMode::NORMAL); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SetTimeScale);
    /// Shared by every switch for the whole run.
    static inline SpeedMode _speedMode = SpeedMode::NORMAL;
    bool _listening = false;
};

/// The frame rate, shown twice a second of real time at the physics steps.
class FPS : public engine::Behaviour {
public:
    engine::render::Color GetTextColor(int rate) const;

    float _frequency = 0.5f;
    engine::Ref<engine::ui::Text> _text;
    engine::render::Color badFPSColor{1, 0, 0, 1};
    engine::render::Color notGoodFPSColor{1, 0.92f, 0.016f, 1};
    engine::render::Color goodFPSColor{0, 1, 0, 1};

protected:
    void FixedUpdate() override;

private:
    REFLECT(FPS);
    double _lastTime = 0;
    int64_t _lastFrameCount = 0;
};

/// Writes a text to the log when a control or an animation calls it.
class DebugTool : public engine::Behaviour {
public:
    enum class DebugType : int32_t { Simple = 0, Warning = 1, Error = 2, EXTREME = 3 };
    void OnCall();

    DebugType debugType = DebugType::Simple;
    std::string toDebug;

private:
    REFLECT(DebugTool);
};

/// Switches a linked object on or off from animation events.
class AnimationEvent : public engine::Behaviour {
public:
    void SetActive(bool active);
    void SetActiveTrue() { SetActive(true); }
    void SetActiveFalse() { SetActive(false); }

    engine::Ref<engine::SceneObject> linkedGameObject;

private:
    REFLECT(AnimationEvent);
};

/// Sets one animator parameter from a control.
class AnimatorParameterModifier : public engine::Behaviour {
public:
    void ChangeFloat(float value);
    void ChangeInt(int32_t value);
    void ChangeBool(bool value);
    void SetTrigger();

    engine::Ref<engine::animation::Animator> animator;
    std::string parameterName;

private:
    REFLECT(AnimatorParameterModifier);
};

/// Turns its screen element about its forward axis while the element is open.
class AutoRotate : public uiflow::UIFlowComponent {
public:
    bool _clockwise = false;
    float _speed = 90;

protected:
    void Start() override;
    void OnUpdate() override;

private:
    REFLECT(AutoRotate);
};

/// A toggle that writes 1 or 0 into a number of a material.
class ChangeShaderBooleanProperty : public engine::Behaviour {
public:
    void OnToggle(bool on) { ChangeBool(fieldName, on); }
    void ChangeBool(const std::string& name, bool on);

    engine::Ref<engine::render::Material> material;
    std::string fieldName;

private:
    REFLECT(ChangeShaderBooleanProperty);
};

/// Tries a race set-up on a template object: more runners on its race, or a copy of it.
class ModifyScriptInPrefab : public engine::Behaviour {
public:
    /// Gives the template's race ten runners.
    void ChangeComponent();
    /// A copy of the template at the template's own place, at the root of the scene.
    void InstanciatePrefab();

    engine::Ref<engine::SceneObject> prefab;

private:
    REFLECT(ModifyScriptInPrefab);
};

/// A drop-down of the engine's quality levels that switches between them.
class ChangeQualitySettings : public engine::Behaviour {
public:
    /// Takes the level chosen in the drop-down.
    void OnValueChange();
    void OnValueChange(int32_t level);

    engine::Ref<engine::ui::Dropdown> dropdown;

protected:
    void Start() override;

private:
    REFLECT(ChangeQualitySettings);
};

/// A switch of the world light's shadows.
class ChangeShadowSetting : public engine::Behaviour {
public:
    void OnToggle(bool on);

    engine::Ref<engine::render::DirectionalLight> mainLight;
    /// The check box it follows, when one is set: our toggles pass their state to code only.
    engine::Ref<engine::ui::Toggle> toggle;

protected:
    void Start() override;

private:
    REFLECT(ChangeShadowSetting);
};

/// Holds its object at a world rotation every frame.
class SetWorldRotation : public engine::Behaviour {
public:
    glm::vec3 rotation{0, 0, 0};

protected:
    void Update() override;

private:
    REFLECT(SetWorldRotation);
};

/// Shows one of its texts on a label.
class TextChanger : public engine::Behaviour {
public:
    /// A number outside the list, negative ones included, changes nothing.
    void ChangeText(int32_t index);

    engine::Ref<engine::ui::Text> textToChange;
    std::vector<std::string> texts;

private:
    REFLECT(TextChanger);
};

/// A slider that sets the game clock's time scale and shows it.
class TimeScaleSlider : public engine::Behaviour {
public:
    void OnSliderValueChange();
    /// At most four characters of the value's text (0.3333333 shows 0.33).
    static std::string ShownValue(float value);

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> text;

protected:
    void Awake() override;

private:
    REFLECT(TimeScaleSlider);
};

/// Shows an object exactly while a toggle is on.
class ToggleHideShow : public engine::Behaviour {
public:
    void OnToggleUpdate();

    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::SceneObject> gameObject;

protected:
    void Start() override;

private:
    REFLECT(ToggleHideShow);
};

/// Puts its children in name order.
class TransformChildrenSorter : public engine::Behaviour {
public:
    void SortChildrenByName();

private:
    REFLECT(TransformChildrenSorter);
};

class TheTypicalUIElement;

/// A starting point for a new manager: its settings and events, and no behaviour yet.
class TheTypicalManager : public engine::Behaviour {
public:
    void UnitTestingMethod1() {}
    void UnitTestingMethod2() {}
    void GraphToolMethod() {}
    void UAToolMethod() {}

    int32_t generalParameter0 = 0;
    std::string generalParameter1;
    int32_t generalParameter2 = 0;
    float generalParameter3 = 5;
    engine::Ref<engine::Object> sceneReference0;
    engine::Ref<engine::SceneObject> sceneReference1;
    engine::Ref<engine::SceneObject> sceneReference2;
    engine::Ref<engine::render::Camera> sceneReference3;
    engine::Ref<engine::ui::Image> generalUIReference0;
    engine::Ref<engine::ui::Text> generalUIReference1;
    engine::Ref<engine::ui::Text> generalUIReference2;
    engine::Ref<engine::ui::Image> generalUIReference3;
    std::vector<engine::Ref<TheTypicalUIElement>> generalUIReference4;
    engine::BoundEvent onStartManagerActions;
    engine::BoundEvent onEndManagerActions;
    engine::BoundEvent onPlayerDoesSomethingParticularActions;
    int32_t testingEditorOnlyParameter = 0;

private:
    REFLECT(TheTypicalManager);
};

/// A starting point for a new screen element.
class TheTypicalUIElement : public engine::Behaviour {
public:
    void SetUIMethod(engine::Object* linked) {
        linkedScriptable = linked;
        SetUIMethod();
    }
    void SetUIMethod() {}

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::Object> linkedScriptable;

private:
    REFLECT(TheTypicalUIElement);
};

}  // namespace game
