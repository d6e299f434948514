/*
 * Drives several independent widgets: lock overlays, a fading canvas group, items that move
 * between slots and a hidden parent, a label's font size and a slider with a timed change. Both
 * lockable elements reduce their conditions to one bool and leave the effect to ApplyLock. The
 * fade and the slider turn seconds into a number of fixed steps with FixedSteps, advance by an
 * equal share at each step and finally set the exact target, so rounding does not remain in the
 * result. The registrations at the end publish fields and some methods under their names.
 */
#include "ui/widgets/lockable_and_layout_widgets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/settings/haptic_manager.h"
#include "core/utilities/string_extensions.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "extensions/scene/rect_transform_extensions.h"
#include "gamedata/unlock/unlock_condition.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::ui {
namespace {

/// Fixed steps in `seconds`: a truncated single-precision quotient.
int FixedSteps(float seconds) {
    // The cast drops the fraction: 0.05 s at a fixed step of 0.02 s gives 2 steps. A time shorter
    // than one step gives 0, so callers must guard their division by it.
    return static_cast<int>(seconds / static_cast<float>(engine::Clock::FixedDeltaTime()));
}

void ApplyLock(LockBehaviour behaviour, bool unlocked, bool revert, engine::SceneObject& object,
               engine::animation::Animator* animator, const std::string& parameter) {
    // True for unlocked, or for locked when reverted. In SetActive mode the object shows while
    // this is false, so an unlocked element hides without `revert` and shows with it.
    const bool value = revert ? !unlocked : unlocked;
    if (behaviour == LockBehaviour::SetActive) {
        object.SetActive(!value);
    } else if (animator) {
        animator->SetBool(parameter, value);
    }
}

}  // namespace

// ---- LockableElement ------------------------------------------------------------------------

void LockableElement::Awake() {
    // Bound to Awake and OnDestroy rather than to enabling: SetActive mode may switch this very
    // object off, and a later opening of the screen must still reach CheckLock to switch it on
    // again.
    if (config)
        uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open, *config,
                                           {this, &LockableElement::OnConfigOpen}, 0);
}

void LockableElement::OnDestroy() {
    // Removal goes by the current `config`, so that field must still hold the screen Awake used,
    // or the old listener stays behind.
    if (config)
        uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open, *config,
                                              {this, &LockableElement::OnConfigOpen});
}

void LockableElement::OnEnable() {
    if (checkOnEnable) CheckLock();
}

void LockableElement::OnConfigOpen(const uiflow::Payload&) { CheckLock(); }

void LockableElement::CheckLock() {
    // The condition must be set before the first check; without one, enabling the object throws
    // too while `checkOnEnable` is on.
    if (!unlockCondition) throw std::logic_error("LockableElement has no unlock condition");
    ApplyLock(lockBehaviour, unlockCondition->IsUnlocked(), revertEffect, GetSceneObject(),
              animator.Get(), animatorBoolean);
}

// Passes over the condition, `lockBehaviour` and `revertEffect`. A later CheckLock in SetActive
// mode overrides what is set here.
void LockableElement::SetActiveLock(bool unlocked) { GetSceneObject().SetActive(!unlocked); }

void LockableElement::SetLockAnimator(bool value) {
    if (animator) animator->SetBool(animatorBoolean, value);
}

// ---- MultipleLockableElement ----------------------------------------------------------------

void MultipleLockableElement::OnEnable() {
    // No screen listener exists for this type, so the state is brought up to date here or by a
    // direct call to CheckLock.
    if (checkOnEnable) CheckLock();
}

bool MultipleLockableElement::IsUnlocked() const {
    for (const auto& condition : unlockConditions) {
        // An empty entry throws only when the scan gets to it; behind an unmet condition it stays
        // unnoticed until that condition is met.
        if (!condition) throw std::logic_error("MultipleLockableElement has an empty condition");
        if (!condition->IsUnlocked()) return false;
    }
    return true;
}

void MultipleLockableElement::CheckLock() {
    ApplyLock(lockBehaviour, IsUnlocked(), revertEffect, GetSceneObject(), animator.Get(),
              animatorBoolean);
}

void MultipleLockableElement::SetActiveLock(bool unlocked) {
    GetSceneObject().SetActive(!unlocked);
}

void MultipleLockableElement::SetLockAnimator(bool value) {
    if (animator) animator->SetBool(animatorBoolean, value);
}

// ---- UIFlowFadableCanvasGroup ---------------------------------------------------------------

void UIFlowFadableCanvasGroup::FadeCanvasGroup(float targetAlpha, float time) {
    // An earlier fade out may have switched the object or the canvas off, so both come back on
    // before the alpha changes.
    MakeVisible();
    // Goes through the end state as well, so a fade to 0 in no time also hides the object or
    // canvas at once.
    if (time == 0) {
        if (canvasGroup) canvasGroup->SetAlpha(targetAlpha);
        ApplyEndState();
        return;
    }
    FadeRoutine(targetAlpha, time);
}

void UIFlowFadableCanvasGroup::SetCanvasAlpha(float value) {
    if (canvasGroup) canvasGroup->SetAlpha(value);
    // An alpha of 0.01 still takes input. Unlike a fade, this leaves the object and the canvas
    // switched as they are.
    SetInput(value != 0);
}

void UIFlowFadableCanvasGroup::MakeVisible() {
    if (!GetSceneObject().ActiveSelf()) GetSceneObject().SetActive(true);
    if (linkedCanvas) linkedCanvas->SetEnabled(true);
}

void UIFlowFadableCanvasGroup::SetInput(bool on) {
    if (!canvasGroup) return;
    canvasGroup->SetBlocksRaycasts(on);
    canvasGroup->SetInteractable(on);
}

void UIFlowFadableCanvasGroup::ApplyEndState() {
    // A missing group counts as hidden, so an immediate fade without one switches the object or
    // canvas off whatever the target. A timed fade returns before it gets here.
    const bool hidden = !canvasGroup || canvasGroup->Alpha() == 0;
    if (hidden) {
        // The canvas is the alternative to the object, not an addition: it is disabled only when
        // the object is to stay active.
        if (disableObjectOnClose) {
            GetSceneObject().SetActive(false);
        } else if (linkedCanvas) {
            linkedCanvas->SetEnabled(false);
        }
    }
    SetInput(!hidden);
}

engine::Routine UIFlowFadableCanvasGroup::FadeRoutine(float targetAlpha, float time) {
    MakeVisible();
    if (!canvasGroup) co_return;
    // Interaction is off while the alpha moves, in either direction; raycast blocking keeps its
    // state until ApplyEndState settles both.
    canvasGroup->SetInteractable(false);
    const float distance = targetAlpha - canvasGroup->Alpha();
    // Already at the target: the end state applies at once, without waiting out `time`.
    if (distance == 0) {
        ApplyEndState();
        co_return;
    }
    const int steps = FixedSteps(time);
    // From 0 to 1 in 0.5 s at 0.02 s per step makes 25 steps of 0.04. With 0 steps the loop is
    // skipped and the target set directly.
    const float step = steps > 0 ? distance / static_cast<float>(steps) : 0;
    for (int i = 0; i < steps; ++i) {
        co_await engine::NextFixedStep{};
        // Adds to whatever alpha is there, so two fades running together sum their steps until one
        // of them sets its target.
        canvasGroup->SetAlpha(canvasGroup->Alpha() + step);
    }
    canvasGroup->SetAlpha(targetAlpha);
    ApplyEndState();
}

// ---- HiddenItemLayoutHandler ----------------------------------------------------------------

void HiddenItemLayoutHandler::Start() {
    // Slots are taken from where the items sit now, one per item, replacing what the list held.
    // This must happen before a refresh moves an item away, or the hidden parent would be recorded
    // as its slot.
    visibleTransforms.clear();
    for (const auto& item : allItem)
        visibleTransforms.emplace_back(item ? item->GetTransform().Parent() : nullptr);
}

void HiddenItemLayoutHandler::Refresh() { RefreshItems(); }

engine::Routine HiddenItemLayoutHandler::RefreshItems() {
    // The screens are looked at a frame later, so one that opens or closes in the rest of this
    // frame still counts. The exception below is therefore raised in the routine, not in the call
    // to Refresh.
    co_await engine::NextFrame{};
    if (allItem.empty() || visibleTransforms.empty())
        throw std::logic_error("HiddenItemLayoutHandler needs an item and a slot");
    for (size_t i = 0; i < configsToCheck.size(); ++i) {
        // Indices past the end use the last entry: with 3 configs and 2 items, configs 1 and 2
        // both rule item 1, and config 2, coming later, decides.
        const auto& item = allItem[std::min(i, allItem.size() - 1)];
        const auto& slot = visibleTransforms[std::min(i, visibleTransforms.size() - 1)];
        if (!item || !slot) continue;
        // An empty config entry counts as closed, so its item goes to the hidden parent.
        const bool open = configsToCheck[i] && configsToCheck[i]->Opened();
        engine::Transform* parent = open ? slot.Get() : hiddenTransform.Get();
        engine::Transform& transform = item->GetTransform();
        transform.SetParent(parent, true);
        // Moving each item to the end in turn leaves items that share a parent in list order.
        transform.SetAsLastSibling();
        // Counted after the move, so a slot that has just lost its item is switched off. Other
        // children count too and keep it on.
        slot->GetSceneObject().SetActive(slot->ChildCount() > 0);
    }
}

// ---- FontSizeModifier -----------------------------------------------------------------------

void FontSizeModifier::Awake() {
    // A label assigned beforehand wins; the one on the same object is the fallback.
    if (!_textLabel) _textLabel = GetSceneObject().GetComponent<engine::ui::Text>();
}

void FontSizeModifier::SetModifier(int index) {
    if (_fontSizes.empty() || index < 0)
        throw std::out_of_range(fmt::format("no font size for state {}", index));
    // With sizes {40, 60}, state 3 gives 60. The negative check above is needed because the cast
    // would turn -1 into a huge index and pick some size without notice.
    SetFontSize(_fontSizes[static_cast<size_t>(index) % _fontSizes.size()]);
}

void FontSizeModifier::ResetModifier() {
    // SetModifier throws on an empty list, so that case is settled before calling it.
    if (_fontSizes.empty()) {
        SetFontSize(50);
    } else {
        SetModifier(0);
    }
}

void FontSizeModifier::SetFontSize(float size) {
    if (_textLabel) _textLabel->SetFontSize(size);
}

// ---- SliderController -----------------------------------------------------------------------

namespace {
void ShowWhole(const engine::Ref<engine::ui::Text>& text, float value) {
    // Cuts toward zero: 7.9 shows as 7, -0.5 as 0.
    if (text) text->SetText(fmt::format("{}", static_cast<int>(value)));
}
}  // namespace

void SliderController::SetSlider(float minimum, float maximum, float value, bool wholeNumbers) {
    if (slider) {
        // Bounds and mode go first, so that SetValue meets the new range and not the last one.
        slider->minValue = minimum;
        slider->maxValue = maximum;
        slider->wholeNumbers = wholeNumbers;
        slider->SetValue(value);
    }
    ShowWhole(minText, minimum);
    ShowWhole(maxText, maximum);
    ShowWhole(currentText, value);
    // A value of 50 in 0 to 200 fills 0.25. The bounds must differ, as their distance is the
    // divisor.
    SetPreviousFill((value - minimum) / (maximum - minimum));
}

void SliderController::SetPreviousFill(float ratio) {
    if (!previousSlider) return;
    // The right anchor carries the ratio: 0.25 ends the fill a quarter of the way across its
    // parent. The offsets are then zeroed, so that the anchors alone give the shape; the left
    // anchor is not touched.
    previousSlider->SetAnchorMax({ratio, 1});
    using pellwick::extensions::ShellRectTransformExtensions;
    ShellRectTransformExtensions::SetLeft(*previousSlider, 0);
    ShellRectTransformExtensions::SetRight(*previousSlider, 0);
    ShellRectTransformExtensions::SetTop(*previousSlider, 0);
    ShellRectTransformExtensions::SetBottom(*previousSlider, 0);
}

void SliderController::SetSliderValueInstant(float value) {
    // Labels and the previous fill are not updated here.
    if (slider) slider->SetValue(value);
}

void SliderController::SetSliderValueTimed(float target) { TimedRoutine(target); }

float SliderController::Ratio(float value) const {
    return slider ? (value - slider->minValue) / (slider->maxValue - slider->minValue) : 0;
}

engine::Routine SliderController::TimedRoutine(float target) {
    if (!slider) co_return;
    // Stays true across the waits and falls once the target is shown. Without a slider it is never
    // raised.
    isUpdating = true;
    float current = slider->Value();
    // The previous fill follows the value only on the way down. On the way up it stays where it
    // was and marks the value before the change.
    const bool falling = current > target;
    float rest = target - current;
    // With bounds 0 to 100 and the default times, 10 to 90 takes 0.8 * 2 = 1.6 s, while 10 to 20
    // would take 0.2 s and is raised to 1 s. Equal bounds would divide by zero.
    const float time = std::max(
        std::abs(target - current) / (slider->maxValue - slider->minValue) * defaultTotalTime,
        minimumTime);
    const int steps = FixedSteps(time);
    const float step = steps > 0 ? rest / static_cast<float>(steps) : 0;
    // The labels are formatted at each step; a step lasts a fixed step, not a drawn frame.
    for (int i = 0; i < steps; ++i) {
        haptic::HapticManager::SetHaptic(haptic::HapticFeedbackType::ImpactLight);
        // Progress is kept here and not read back from the slider, so rounding in whole-number
        // mode cannot swallow small steps.
        current += step;
        rest -= step;
        slider->SetValue(current);
        if (falling) SetPreviousFill(Ratio(current));
        ShowWhole(currentText, current);
        if (toAddText)
            toAddText->SetText(
                utils::StringExtensions::IntToStringWithSign(static_cast<int>(rest)));
        co_await engine::NextFixedStep{};
    }
    // Removes the error of the repeated additions, and is the whole change when there were 0
    // steps.
    slider->SetValue(target);
    ShowWhole(currentText, target);
    if (toAddText) toAddText->SetText("0");
    isUpdating = false;
}

// ---- Registration ---------------------------------------------------------------------------

REGISTER_TYPE(LockBehaviour) {
    type.Value("SetActive", LockBehaviour::SetActive);
    type.Value("Animate", LockBehaviour::Animate);
}

REGISTER_TYPE(LockableElement, engine::Behaviour) {
    using L = LockableElement;
    type.Field("lockBehaviour", &L::lockBehaviour);
    type.Field("unlockCondition", &L::unlockCondition, engine::Optional);
    type.Field("animatorBoolean", &L::animatorBoolean);
    type.Field("animator", &L::animator, engine::Optional);
    type.Field("checkOnEnable", &L::checkOnEnable);
    type.Field("revertEffect", &L::revertEffect);
    type.Field("config", &L::config, engine::Optional);
    type.Method("CheckLock", &L::CheckLock);
}

REGISTER_TYPE(MultipleLockableElement, engine::Behaviour) {
    using M = MultipleLockableElement;
    type.Field("lockBehaviour", &M::lockBehaviour);
    type.Field("unlockConditions", &M::unlockConditions);
    type.Field("animatorBoolean", &M::animatorBoolean);
    type.Field("animator", &M::animator, engine::Optional);
    type.Field("checkOnEnable", &M::checkOnEnable);
    type.Field("revertEffect", &M::revertEffect);
    type.Method("CheckLock", &M::CheckLock);
}

REGISTER_TYPE(UIFlowFadableCanvasGroup, engine::Behaviour) {
    using U = UIFlowFadableCanvasGroup;
    type.Field("canvasGroup", &U::canvasGroup, engine::Optional);
    type.Field("linkedCanvas", &U::linkedCanvas, engine::Optional);
    type.Field("disableObjectOnClose", &U::disableObjectOnClose);
}

REGISTER_TYPE(HiddenItemLayoutHandler, engine::Behaviour) {
    using H = HiddenItemLayoutHandler;
    // `visibleTransforms` is not registered, since Start derives it from the items' parents.
    type.Field("hiddenTransform", &H::hiddenTransform, engine::Optional);
    type.Field("allItem", &H::allItem);
    type.Field("configsToCheck", &H::configsToCheck);
    type.Method("Refresh", &H::Refresh);
}

REGISTER_TYPE(FontSizeModifier, UIModifier) {
    type.Field("_fontSizes", &FontSizeModifier::_fontSizes);
    type.Field("_textLabel", &FontSizeModifier::_textLabel, engine::Optional);
}

REGISTER_TYPE(SliderController, engine::Behaviour) {
    using S = SliderController;
    // `isUpdating` is run-time state and stays out of the registered fields.
    type.Field("slider", &S::slider, engine::Optional);
    type.Field("defaultTotalTime", &S::defaultTotalTime);
    type.Field("minimumTime", &S::minimumTime);
    type.Field("minText", &S::minText, engine::Optional);
    type.Field("maxText", &S::maxText, engine::Optional);
    type.Field("currentText", &S::currentText, engine::Optional);
    type.Field("toAddText", &S::toAddText, engine::Optional);
    type.Field("previousSlider", &S::previousSlider, engine::Optional);
    type.Method("SetSliderValueTimed", &S::SetSliderValueTimed);
}

}  // namespace game::ui
