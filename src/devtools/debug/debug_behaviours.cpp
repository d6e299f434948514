/*
 * A collection of small scene components for debugging and tuning, such as speed control, a frame
 * rate display, log messages, quality and shadow switches and transform helpers. They work mostly
 * on their own: a widget event, an engine callback or a direct call reaches a short method that
 * acts on a linked object and does nothing if that link is empty. Components with widgets
 * subscribe to them in Awake or Start. The clock's time scale is shared state, written by both
 * SetTimeScale and TimeScaleSlider. The registrations in the second half give the types, fields
 * and methods their names for reflection.
 */
#include "devtools/debug/debug_behaviours.h"

#include <cctype>

#include "devtools/editor/expose_attributes.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/quality_settings.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/number_format.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/dropdown.h"
#include "engine/ui/widgets/slider.h"
#include "race/runtime/track/race_behavior.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_ids.h"

namespace game {
namespace {

// Gives the clock factor of a mode. The markers at both ends of the enum are not speeds and yield
// -1, which tells SetSpeedMode to leave the clock alone.
double ScaleOf(SetTimeScale::SpeedMode mode) {
    switch (mode) {
        case SetTimeScale::SpeedMode::SLOWX4:
            return 0.25;
        case SetTimeScale::SpeedMode::SLOWX2:
            return 0.5;
        case SetTimeScale::SpeedMode::NORMAL:
            return 1;
        case SetTimeScale::SpeedMode::SPEED:
            return 4;
        case SetTimeScale::SpeedMode::ULTRA:
            return 20;
        default:
            return -1;
    }
}

}  // namespace

// The mode is static, so one choice holds for all instances and decides whether
// SetTimeScaleValueStatic and ResetTimeScaleStatic may touch the clock.
void SetTimeScale::SetSpeedMode(SpeedMode mode) {
    _speedMode = mode;
    if (const double scale = ScaleOf(mode); scale > 0) engine::Clock::SetTimeScale(scale);
}

SetTimeScale::SpeedMode SetTimeScale::CurrentSpeedMode() { return _speedMode; }

// Steps to the next enum number, so the modes from SLOWX4 to ULTRA must stay consecutive and in
// order of speed. Past the fastest it returns to normal rather than to the slowest: 0.25, 0.5, 1,
// 4, 20, then 1 again.
void SetTimeScale::SetIncreaseSpeedMode() {
    const SpeedMode next =
        _speedMode == SpeedMode::ULTRA ? SpeedMode::NORMAL : SpeedMode(int32_t(_speedMode) + 1);
    SetSpeedMode(next);
}

// The mirror of the increase: 20, 4, 1, 0.5, 0.25, and from the slowest back to 1.
void SetTimeScale::SetDecreaseSpeedMode() {
    const SpeedMode previous =
        _speedMode == SpeedMode::SLOWX4 ? SpeedMode::NORMAL : SpeedMode(int32_t(_speedMode) - 1);
    SetSpeedMode(previous);
}

// A speed picked through the modes takes precedence: with SPEED active, a request for 0.3 is
// ignored and the clock keeps its factor.
void SetTimeScale::SetTimeScaleValueStatic(float value) {
    if (_speedMode == SpeedMode::NORMAL) engine::Clock::SetTimeScale(value);
}

// Has the same limit as the setter above, so opening the main page does not cancel a chosen slow
// or fast mode.
void SetTimeScale::ResetTimeScaleStatic() {
    if (_speedMode == SpeedMode::NORMAL) engine::Clock::SetTimeScale(1);
}

void SetTimeScale::Awake() {
    try {
        uiflow::UIFlowManager::AddListener(
            uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
            uiflow::CallbackDelegate(this, &SetTimeScale::ResetTimeScale));
        // Set only once AddListener has returned without throwing, so OnDestroy does not try to
        // remove a listener that was not added.
        _listening = true;
    } catch (const std::exception& error) {
        // A scene opened on its own has no screen flow: there is no main page to wait for.
        engine::Log::Info(std::string("SetTimeScale: no main page to listen to: ") + error.what());
    }
}

void SetTimeScale::OnDestroy() {
    if (!_listening) return;
    // Has to name the same state, page, object and method as Awake, since the delegate is built
    // anew here rather than kept.
    uiflow::UIFlowManager::RemoveListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
        uiflow::CallbackDelegate(this, &SetTimeScale::ResetTimeScale));
}

// 50 and above is good, 30 to 49 is middling, and anything below 30 is bad.
engine::render::Color FPS::GetTextColor(int rate) const {
    if (rate > 49) return goodFPSColor;
    if (rate > 29) return notGoodFPSColor;
    return badFPSColor;
}

void FPS::FixedUpdate() {
    const double now = engine::Clock::UnscaledTime();
    // Without a text the start of the window is not moved, so the first reading after one is set
    // covers the whole gap.
    if (now - _lastTime <= _frequency || !_text) return;
    const float rate =
        float(engine::Clock::FrameCount() - _lastFrameCount) / float(now - _lastTime);
    // The colour is chosen from the rounded number, so it agrees with what is displayed: 49.6
    // shows as 50 and counts as good. Exact halves go to the even neighbour, so 50.5 shows as 50.
    const int shown = int(engine::RoundHalfToEven(rate));
    _lastTime = now;
    _lastFrameCount = engine::Clock::FrameCount();
    _text->SetText(std::to_string(shown));
    _text->SetColor(GetTextColor(shown));
}

void DebugTool::OnCall() {
    switch (debugType) {
        case DebugType::Simple:
            engine::Log::Info(toDebug);
            return;
        case DebugType::Warning:
            engine::Log::Warning(toDebug);
            return;
        case DebugType::Error:
            engine::Log::Error(toDebug);
            return;
        case DebugType::EXTREME: {
            // Works on a copy, so toDebug keeps its own spelling for the next call.
            std::string upper = toDebug;
            // The cast is needed because toupper is undefined for negative values, which a plain
            // char can hold for bytes above 127.
            for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            engine::Log::Error("<color=#FF0000><b>" + upper + "</b></color>");
            return;
        }
    }
}

void AnimationEvent::SetActive(bool active) {
    if (linkedGameObject) linkedGameObject->SetActive(active);
}

// This and the next three methods all write to the parameter named by parameterName, so the caller
// has to use the one that fits that parameter's type.
void AnimatorParameterModifier::ChangeFloat(float value) {
    if (animator) animator->SetFloat(parameterName, value);
}
void AnimatorParameterModifier::ChangeInt(int32_t value) {
    if (animator) animator->SetInteger(parameterName, value);
}
void AnimatorParameterModifier::ChangeBool(bool value) {
    if (animator) animator->SetBool(parameterName, value);
}
void AnimatorParameterModifier::SetTrigger() {
    if (animator) animator->SetTrigger(parameterName);
}

void AutoRotate::Start() {
    // The override replaces the base class's Start, so it is called explicitly to keep its setup.
    UIFlowComponent::Start();
    hasUpdate = true;
}

void AutoRotate::OnUpdate() {
    if (!IsOpen()) return;
    // Clockwise is a negative turn about z. With a speed of 90 and a frame of 0.02 s, the step is
    // -1.8 when clockwise and 1.8 otherwise.
    const float step = _speed * float(engine::Clock::DeltaTime()) * (_clockwise ? -1.0f : 1.0f);
    engine::Transform& transform = GetTransform();
    glm::vec3 angles = transform.LocalEulerAngles();
    angles.z += step;
    transform.SetLocalEulerAngles(angles);
}

void ChangeShaderBooleanProperty::ChangeBool(const std::string& name, bool on) {
    // The switch is passed to the shader as a float, 1 for on and 0 for off. It is set on the
    // material itself, so whatever else uses that material changes too.
    if (material)
        material->SetFloat(engine::render::MaterialPropertyBlock::PropertyToId(name),
                           on ? 1.0f : 0.0f);
}

// Edits the prefab object itself, so copies made by InstanciatePrefab afterwards start with 10
// runners, while copies that already exist keep their number.
void ModifyScriptInPrefab::ChangeComponent() {
    if (!prefab) return;
    if (auto* race = prefab->GetComponentInChildren<RaceBehavior>(true)) race->numberOfRunners = 10;
}

// Reads the prefab's position and rotation and sets them on the copy, so the copy stands exactly
// where the prefab does.
void ModifyScriptInPrefab::InstanciatePrefab() {
    if (!prefab) return;
    const glm::vec3 position = prefab->GetTransform().Position();
    const glm::quat rotation = prefab->GetTransform().Rotation();
    engine::SceneObject& copy = engine::SceneObject::Instantiate(*prefab);
    copy.GetTransform().SetPosition(position);
    copy.GetTransform().SetRotation(rotation);
}

void ChangeQualitySettings::Start() {
    if (!dropdown) return;
    // The options come first so that the current level points at an existing entry. The value is
    // set without notifying, and the listener is added last, so starting up does not apply the
    // quality level again. An option's position in the list is its quality level.
    dropdown->options = engine::render::QualitySettings::Names();
    dropdown->SetValueWithoutNotify(engine::render::QualitySettings::GetQualityLevel());
    dropdown->onValueChanged.Add(this, 1, [this](int level) { OnValueChange(level); });
}

// For callers that pass no level: it takes the one selected in the dropdown.
void ChangeQualitySettings::OnValueChange() {
    if (dropdown) OnValueChange(dropdown->Value());
}

void ChangeQualitySettings::OnValueChange(int32_t level) {
    engine::render::QualitySettings::SetQualityLevel(level);
}

void ChangeShadowSetting::Start() {
    if (!toggle) return;
    toggle->onValueChanged.Add(this, 1, [this](bool on) { OnToggle(on); });
    // Applies the toggle's present state once, because the listener reports only later changes and
    // the light could otherwise start out of step.
    OnToggle(toggle->IsOn());
}

// Switching on always gives hard shadows, so a light set up with another shadow type does not get
// that type back after being switched off and on.
void ChangeShadowSetting::OnToggle(bool on) {
    if (mainLight)
        mainLight->shadows =
            on ? engine::render::LightShadows::Hard : engine::render::LightShadows::None;
}

// Written on every update, so the object keeps this world rotation even while its parent turns.
void SetWorldRotation::Update() { GetTransform().SetEulerAngles(rotation); }

// An index outside the list is ignored and the present text stays.
void TextChanger::ChangeText(int32_t index) {
    if (index < 0 || index >= int32_t(texts.size()) || !textToChange) return;
    textToChange->SetText(texts[size_t(index)]);
}

// Cuts the text to four characters and does not round: "1.239" becomes "1.23", "12.345" becomes
// "12.3", and "0.5" stays as it is.
std::string TimeScaleSlider::ShownValue(float value) {
    std::string shown = engine::FormatFloat(value);
    if (shown.size() > 4) shown.resize(4);
    return shown;
}

void TimeScaleSlider::Awake() {
    if (slider) slider->onValueChanged.Add(this, 1, [this](float) { OnSliderValueChange(); });
}

// Reads the slider rather than taking the new value as an argument, so it can also be called
// directly. It sets the clock without consulting the speed mode, and the mode stays unchanged.
void TimeScaleSlider::OnSliderValueChange() {
    if (!slider) return;
    engine::Clock::SetTimeScale(slider->Value());
    if (text) text->SetText(ShownValue(slider->Value()));
}

void ToggleHideShow::Start() {
    if (toggle) toggle->onValueChanged.Add(this, 1, [this](bool) { OnToggleUpdate(); });
    // Brings the object in line with the toggle from the start, before the user has touched it.
    OnToggleUpdate();
}

void ToggleHideShow::OnToggleUpdate() {
    if (toggle && gameObject) gameObject->SetActive(toggle->IsOn());
}

void TransformChildrenSorter::SortChildrenByName() {
    engine::Transform& parent = GetTransform();

    // Sorts a separate list of the children, because moving them below changes the parent's own
    // order during the loop.
    std::vector<engine::Transform*> children = parent.Children();
    // Names are compared character by character, so "Item10" comes before "Item2" and capitals
    // before small letters. The sort is stable: children with equal names keep their present
    // order.
    engine::StableSort(children, [](const engine::Transform* a, const engine::Transform* b) {
        return a->GetSceneObject().Name() < b->GetSceneObject().Name();
    });
    // Sending each child to the end in sorted order leaves the whole row sorted. From C, A, B:
    // moving A gives C, B, A, moving B gives C, A, B, and moving C gives A, B, C.
    for (engine::Transform* child : children) child->SetAsLastSibling();
}

REGISTER_TYPE(SetTimeScale::SpeedMode) {
    using M = SetTimeScale::SpeedMode;
    // The two end markers are registered by name like the real modes, although choosing one does
    // not change the clock.
    type.FullName("SetTimeScale+SpeedMode")
        .Value("LOWER_END_OF_MODES", M::LOWER_END_OF_MODES)
        .Value("SLOWX4", M::SLOWX4)
        .Value("SLOWX2", M::SLOWX2)
        .Value("NORMAL", M::NORMAL)
        .Value("SPEED", M::SPEED)
        .Value("ULTRA", M::ULTRA)
        .Value("END_OF_MODES", M::END_OF_MODES);
}

REGISTER_TYPE(SetTimeScale, engine::Behaviour) {
    type.FullName("SetTimeScale")
        .Method("SetTimeScaleValue", &SetTimeScale::SetTimeScaleValue)
        .Method("Speed", &SetTimeScale::Speed)
        .Method("Normal", &SetTimeScale::Normal);
}

// The overlay carries a speed switch: its modes are offered under "Time".
EXPOSE_MEMBERS(SetTimeScale) {
    using pellwick::ingame::editor::ExposeMethodAttribute;
    const pellwick::ingame::editor::ExposeSettings time{.GroupName = "Time"};
    expose.Class()
        .StaticMethod("SetSpeedMode",
                      static_cast<void (*)(SetTimeScale::SpeedMode)>(&SetTimeScale::SetSpeedMode),
                      {"mode"}, ExposeMethodAttribute(time))
        .StaticMethod("SetIncreaseSpeedMode", &SetTimeScale::SetIncreaseSpeedMode, {},
                      ExposeMethodAttribute(time))
        .StaticMethod("SetDecreaseSpeedMode", &SetTimeScale::SetDecreaseSpeedMode, {},
                      ExposeMethodAttribute(time));
}

// _frequency is the shortest time in seconds between two readings; a larger value gives a steadier
// number that reacts later.
REGISTER_TYPE(FPS, engine::Behaviour) {
    type.FullName("FPS")
        .Field("_frequency", &FPS::_frequency)
        .Field("_text", &FPS::_text, engine::Optional)
        .Field("badFPSColor", &FPS::badFPSColor)
        .Field("notGoodFPSColor", &FPS::notGoodFPSColor)
        .Field("goodFPSColor", &FPS::goodFPSColor);
}

REGISTER_TYPE(DebugTool::DebugType) {
    type.FullName("DebugTool+DebugType")
        .Value("Simple", DebugTool::DebugType::Simple)
        .Value("Warning", DebugTool::DebugType::Warning)
        .Value("Error", DebugTool::DebugType::Error)
        .Value("EXTREME", DebugTool::DebugType::EXTREME);
}

REGISTER_TYPE(DebugTool, engine::Behaviour) {
    type.FullName("DebugTool")
        .Field("debugType", &DebugTool::debugType)
        .Field("toDebug", &DebugTool::toDebug)
        .Method("OnCall", &DebugTool::OnCall);
}

REGISTER_TYPE(AnimationEvent, engine::Behaviour) {
    type.FullName("AnimationEvent")
        .Field("linkedGameObject", &AnimationEvent::linkedGameObject, engine::Optional)
        .Method("SetActive", &AnimationEvent::SetActive)
        .Method("SetActiveTrue", &AnimationEvent::SetActiveTrue)
        .Method("SetActiveFalse", &AnimationEvent::SetActiveFalse);
}

REGISTER_TYPE(AnimatorParameterModifier, engine::Behaviour) {
    type.FullName("AnimatorParameterModifier")
        .Field("animator", &AnimatorParameterModifier::animator, engine::Optional)
        .Field("parameterName", &AnimatorParameterModifier::parameterName)
        .Method("ChangeFloat", &AnimatorParameterModifier::ChangeFloat)
        .Method("ChangeInt", &AnimatorParameterModifier::ChangeInt)
        .Method("ChangeBool", &AnimatorParameterModifier::ChangeBool)
        .Method("SetTrigger", &AnimatorParameterModifier::SetTrigger);
}

// Registered on top of UIFlowComponent, not Behaviour, matching the base class whose open state
// decides whether it turns.
REGISTER_TYPE(AutoRotate, uiflow::UIFlowComponent) {
    type.FullName("AutoRotate")
        .Field("_clockwise", &AutoRotate::_clockwise)
        .Field("_speed", &AutoRotate::_speed);
}

REGISTER_TYPE(ChangeShaderBooleanProperty, engine::Behaviour) {
    type.FullName("ChangeShaderBooleanProperty")
        .Field("material", &ChangeShaderBooleanProperty::material, engine::Optional)
        .Field("fieldName", &ChangeShaderBooleanProperty::fieldName)
        .Method("OnToggle", &ChangeShaderBooleanProperty::OnToggle);
}

REGISTER_TYPE(ModifyScriptInPrefab, engine::Behaviour) {
    type.FullName("ModifyScriptInPrefab")
        .Field("prefab", &ModifyScriptInPrefab::prefab, engine::Optional)
        .Method("ChangeComponent", &ModifyScriptInPrefab::ChangeComponent)
        .Method("InstanciatePrefab", &ModifyScriptInPrefab::InstanciatePrefab);
}

// Both overloads go under the same name. The casts choose between them, since the bare method name
// would be ambiguous to the compiler.
REGISTER_TYPE(ChangeQualitySettings, engine::Behaviour) {
    using C = ChangeQualitySettings;
    type.FullName("ChangeQualitySettings")
        .Field("dropdown", &C::dropdown, engine::Optional)
        .Method("OnValueChange", static_cast<void (C::*)()>(&C::OnValueChange))
        .Method("OnValueChange", static_cast<void (C::*)(int32_t)>(&C::OnValueChange));
}

REGISTER_TYPE(ChangeShadowSetting, engine::Behaviour) {
    type.FullName("ChangeShadowSetting")
        .Field("mainLight", &ChangeShadowSetting::mainLight, engine::Optional)
        .Field("toggle", &ChangeShadowSetting::toggle, engine::Optional)
        .Method("OnToggle", &ChangeShadowSetting::OnToggle);
}

REGISTER_TYPE(SetWorldRotation, engine::Behaviour) {
    type.FullName("SetWorldRotation").Field("rotation", &SetWorldRotation::rotation);
}

REGISTER_TYPE(TextChanger, engine::Behaviour) {
    type.FullName("TextChanger")
        .Field("textToChange", &TextChanger::textToChange, engine::Optional)
        .Field("texts", &TextChanger::texts)
        .Method("ChangeText", &TextChanger::ChangeText);
}

REGISTER_TYPE(TimeScaleSlider, engine::Behaviour) {
    type.FullName("TimeScaleSlider")
        .Field("slider", &TimeScaleSlider::slider, engine::Optional)
        .Field("text", &TimeScaleSlider::text, engine::Optional)
        .Method("OnSliderValueChange", &TimeScaleSlider::OnSliderValueChange);
}

REGISTER_TYPE(ToggleHideShow, engine::Behaviour) {
    type.FullName("ToggleHideShow")
        .Field("toggle", &ToggleHideShow::toggle, engine::Optional)
        .Field("gameObject", &ToggleHideShow::gameObject, engine::Optional)
        .Method("OnToggleUpdate", &ToggleHideShow::OnToggleUpdate);
}

REGISTER_TYPE(TransformChildrenSorter, engine::Behaviour) {
    type.FullName("TransformChildrenSorter")
        .Method("SortChildrenByName", &TransformChildrenSorter::SortChildrenByName);
}

REGISTER_TYPE(TheTypicalManager, engine::Behaviour) {
    type.FullName("TheTypicalManager")
        .Field("generalParameter0", &TheTypicalManager::generalParameter0)
        .Field("generalParameter1", &TheTypicalManager::generalParameter1)
        .Field("generalParameter2", &TheTypicalManager::generalParameter2)
        .Field("generalParameter3", &TheTypicalManager::generalParameter3)
        .Field("sceneReference0", &TheTypicalManager::sceneReference0, engine::Optional)
        .Field("sceneReference1", &TheTypicalManager::sceneReference1, engine::Optional)
        .Field("sceneReference2", &TheTypicalManager::sceneReference2, engine::Optional)
        .Field("sceneReference3", &TheTypicalManager::sceneReference3, engine::Optional)
        .Field("generalUIReference0", &TheTypicalManager::generalUIReference0, engine::Optional)
        .Field("generalUIReference1", &TheTypicalManager::generalUIReference1, engine::Optional)
        .Field("generalUIReference2", &TheTypicalManager::generalUIReference2, engine::Optional)
        .Field("generalUIReference3", &TheTypicalManager::generalUIReference3, engine::Optional)
        .Field("generalUIReference4", &TheTypicalManager::generalUIReference4, engine::Optional)
        .Field("onStartManagerActions", &TheTypicalManager::onStartManagerActions)
        .Field("onEndManagerActions", &TheTypicalManager::onEndManagerActions)
        .Field("onPlayerDoesSomethingParticularActions",
               &TheTypicalManager::onPlayerDoesSomethingParticularActions)
        .Field("testingEditorOnlyParameter", &TheTypicalManager::testingEditorOnlyParameter)
        .Method("UnitTestingMethod1", &TheTypicalManager::UnitTestingMethod1)
        .Method("UnitTestingMethod2", &TheTypicalManager::UnitTestingMethod2)
        .Method("GraphToolMethod", &TheTypicalManager::GraphToolMethod)
        .Method("UAToolMethod", &TheTypicalManager::UAToolMethod);
}

// The cast selects the SetUIMethod that takes no arguments, so that is the one reachable by name.
REGISTER_TYPE(TheTypicalUIElement, engine::Behaviour) {
    type.FullName("TheTypicalUIElement")
        .Field("text", &TheTypicalUIElement::text, engine::Optional)
        .Field("image", &TheTypicalUIElement::image, engine::Optional)
        .Field("slider", &TheTypicalUIElement::slider, engine::Optional)
        .Field("linkedScriptable", &TheTypicalUIElement::linkedScriptable, engine::Optional)
        .Method("SetUIMethod",
                static_cast<void (TheTypicalUIElement::*)()>(&TheTypicalUIElement::SetUIMethod));
}

}  // namespace game
