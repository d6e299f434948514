#pragma once

#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"
#include "ui/widgets/ui_modifier.h"

namespace engine {
class Transform;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
class Slider;
class Text;
}  // namespace engine::ui

namespace game::gamedata {
class UnlockCondition;
}
namespace game::uiflow {
class UIConfig;
}

namespace game::ui {

/// What a lockable element does with its condition.
enum class LockBehaviour : int { SetActive = 0, Animate = 1 };

/// Shows, hides or flags an element by an unlock condition, checked when it is enabled and each
/// time a chosen screen opens. In `SetActive` mode it is a lock overlay: active while the
/// condition is not met.
class LockableElement : public engine::Behaviour {
public:
    void CheckLock();
    /// The object is active exactly when its argument is false.
    void SetActiveLock(bool unlocked);
    void SetLockAnimator(bool value);

    LockBehaviour lockBehaviour = LockBehaviour::SetActive;
    engine::Ref<gamedata::UnlockCondition> unlockCondition;
    std::string animatorBoolean = "isLocked";
    engine::Ref<engine::animation::Animator> animator;
    bool checkOnEnable = true;
    bool revertEffect = false;
    engine::Ref<uiflow::UIConfig> config;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(LockableElement);
    void OnConfigOpen(const uiflow::Payload& payload);
};

/// A lockable element whose conditions must all hold.
class MultipleLockableElement : public engine::Behaviour {
public:
    void CheckLock();
    /// Every condition holds, in list order up to the first that does not; none is unlocked.
    bool IsUnlocked() const;
    void SetActiveLock(bool unlocked);
    void SetLockAnimator(bool value);

    LockBehaviour lockBehaviour = LockBehaviour::SetActive;
    std::vector<engine::Ref<gamedata::UnlockCondition>> unlockConditions;
    std::string animatorBoolean = "isLocked";
    engine::Ref<engine::animation::Animator> animator;
    bool checkOnEnable = true;
    bool revertEffect = false;

protected:
    void OnEnable() override;

private:
    REFLECT(MultipleLockableElement);
};

/// A canvas group that fades in and out in fixed steps and switches itself off once hidden.
class UIFlowFadableCanvasGroup : public engine::Behaviour {
public:
    /// Fades to `targetAlpha` over `time` seconds; 0 sets it at once. A second fade started
    /// meanwhile runs beside the first.
    void FadeCanvasGroup(float targetAlpha, float time);
    /// Alpha, and blocking and interactivity exactly while it is not 0.
    void SetCanvasAlpha(float value);

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Canvas> linkedCanvas;
    bool disableObjectOnClose = true;

private:
    REFLECT(UIFlowFadableCanvasGroup);
    void MakeVisible();
    void ApplyEndState();
    void SetInput(bool on);
    engine::Routine FadeRoutine(float targetAlpha, float time);
};

/// Moves items between their layout slots and a hidden parent by which screens are open: item i
/// sits in its slot while screen i is open. A slot shows only while it holds an item.
class HiddenItemLayoutHandler : public engine::Behaviour {
public:
    void Refresh();

    std::vector<engine::Ref<engine::Transform>> visibleTransforms;
    engine::Ref<engine::Transform> hiddenTransform;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> allItem;
    std::vector<engine::Ref<uiflow::UIConfig>> configsToCheck;

protected:
    void Start() override;

private:
    REFLECT(HiddenItemLayoutHandler);
    engine::Routine RefreshItems();
};

/// A UI state's choice among font sizes of a label.
class FontSizeModifier : public UIModifier {
public:
    /// Size `index` modulo the list; throws for an empty list or a negative index.
    void SetModifier(int index) override;
    /// The first size, or 50 without sizes.
    void ResetModifier() override;
    void SetFontSize(float size);

    std::vector<float> _fontSizes;
    engine::Ref<engine::ui::Text> _textLabel;

protected:
    void Awake() override;

private:
    REFLECT(FontSizeModifier);
};

/// A slider with its bounds and value as labels, a fill of the value before a change, and a
/// timed change in fixed steps with a light haptic at each step.
class SliderController : public engine::Behaviour {
public:
    void SetSlider(float minimum, float maximum, float value, bool wholeNumbers);
    void SetSliderValueInstant(float value);
    /// Moves to `target` over a time in proportion to the change, at least `minimumTime`.
    void SetSliderValueTimed(float target);
    void SetPreviousFill(float ratio);

    engine::Ref<engine::ui::Slider> slider;
    float defaultTotalTime = 2;
    float minimumTime = 1;
    engine::Ref<engine::ui::Text> minText;
    engine::Ref<engine::ui::Text> maxText;
    engine::Ref<engine::ui::Text> currentText;
    engine::Ref<engine::ui::Text> toAddText;
    engine::Ref<engine::ui::RectTransform> previousSlider;
    bool isUpdating = false;

private:
    REFLECT(SliderController);
    engine::Routine TimedRoutine(float target);
    float Ratio(float value) const;
};

}  // namespace game::ui
