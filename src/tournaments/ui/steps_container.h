#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "tournaments/tournament.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game::tournaments {

/// One step of the strip: passed, the current one with its number on a calendar, locked, or
/// just finished with a check mark.
class TournamentStepUI : public engine::Behaviour {
public:
    enum class UIState : int32_t { Passed = 0, Current = 1, Locked = 2, Finished = 3, None = 4 };

    /// Shows step `step` (1-based) against the current step `current`.
    void SetStep(int32_t step, int32_t current);
    void SetImages(UIState state);
    UIState State() const { return _state; }
    /// The current step turning into a passed one.
    engine::animation::Sequence AnimateStepFinished(int32_t stepIndex);
    /// The next step unlocking as the current one, numbered `stepIndex` + 1.
    engine::animation::Sequence AnimateCurrent(int32_t stepIndex);

    engine::Ref<engine::ui::Image> passedImage;
    engine::Ref<engine::ui::Image> calendarImage;
    engine::Ref<engine::ui::Image> lockedImage;
    engine::Ref<engine::ui::Image> checkMarkImage;
    engine::Ref<engine::ui::Text> stepLabel;

private:
    REFLECT(TournamentStepUI);
    UIState _state = UIState::None;
};

/// A tournament's steps as a row of markers joined by a bar: the steps played are passed, the
/// current one shows its number, the later ones are locked. At the start of a new step it plays
/// the step just ended turning passed, the bar growing and the next step unlocking, once per step.
class StepsContainer : public engine::Behaviour {
public:
    /// Builds the strip for `current` (1-based; the tournament's running step when none).
    void InitSteps(const Tournament& tournament, std::optional<int32_t> current = std::nullopt);
    /// Plays the end of step `stepIndex` of `totalSteps`, once per index.
    void SetStepFinished(int32_t totalSteps, int32_t stepIndex);
    const std::vector<engine::Ref<TournamentStepUI>>& Steps() const { return _steps; }
    /// The fill of (step - 1) / (steps - 1); a strip of one step is full.
    static float Fill(int32_t step, int32_t steps);

    engine::Ref<engine::SceneObject> stepUITemplate;
    engine::Ref<engine::Transform> stepParent;
    engine::Ref<engine::ui::Image> stepBar;
    engine::Ref<engine::ui::Image> stepBarShadow;
    float barFillDuration = 0.4f;

private:
    REFLECT(StepsContainer);

    void SetBars(float fill);
    engine::animation::Tweener BarTween(float from, float to);

    std::vector<engine::Ref<TournamentStepUI>> _steps;
    std::vector<engine::Ref<TournamentStepUI>> _stepPool;
    int32_t _lastStepFinished = -1;
};

}  // namespace game::tournaments
