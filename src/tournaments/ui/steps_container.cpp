/*
 * Lays out a tournament's strip of step markers and plays the change from one step to the next.
 * InitSteps places the markers and sets the bar; SetStepFinished then works on the markers left in
 * _steps, so the strip has to be built before it is called. A marker's look comes from SetImages:
 * both animations begin from one of its states, adjust scales by hand and end by calling it again,
 * which clears what the tweens left. SetStep counts steps from 1, while the animations take an
 * index counted from 0.
 */
#include "tournaments/ui/steps_container.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace game::tournaments {

using engine::animation::Ease;
using engine::animation::Sequence;
using engine::animation::Tweens;

namespace {

void Show(const engine::Ref<engine::ui::Image>& image, bool shown) {
    if (image) image->GetSceneObject().SetActive(shown);
}

template <class T>
void ScaleOne(const engine::Ref<T>& part) {
    if (part) part->GetTransform().SetLocalScale(glm::vec3(1));
}

}  // namespace

void TournamentStepUI::SetImages(UIState state) {
    _state = state;
    // Both animations shrink parts to zero. Without this reset a marker that is reused or changes
    // state could keep a part that is active but too small to see.
    ScaleOne(passedImage);
    ScaleOne(calendarImage);
    ScaleOne(lockedImage);
    ScaleOne(checkMarkImage);
    ScaleOne(stepLabel);
    Show(passedImage, state == UIState::Passed);
    // Finished keeps the calendar up beside the check mark, but drops the number, which belongs to
    // Current alone.
    Show(calendarImage, state == UIState::Current || state == UIState::Finished);
    Show(lockedImage, state == UIState::Locked);
    Show(checkMarkImage, state == UIState::Finished);
    if (stepLabel) stepLabel->GetSceneObject().SetActive(state == UIState::Current);
}

void TournamentStepUI::SetStep(int32_t step, int32_t current) {
    // With current 3, steps 1 and 2 become Passed, 3 becomes Current and 4 onwards Locked.
    SetImages(step < current ? UIState::Passed : step == current ? UIState::Current : UIState::Locked);
    if (stepLabel) {
        stepLabel->GetTransform().SetLocalScale(glm::vec3(1));
        stepLabel->SetText(step == current ? std::to_string(step) : std::string());
    }
}

Sequence TournamentStepUI::AnimateStepFinished(int32_t) {
    SetImages(UIState::Finished);
    // The Finished state has just hidden the passed image. It is switched on again and scaled to
    // zero so that it can grow while the calendar shrinks.
    Show(passedImage, true);
    if (calendarImage) calendarImage->GetTransform().SetLocalScale(glm::vec3(1));
    if (passedImage) passedImage->GetTransform().SetLocalScale(glm::vec3(0));
    Sequence sequence = Sequence::Create(*this);
    if (calendarImage)
        sequence.Append(Tweens::LocalScale(calendarImage->GetTransform(), glm::vec3(0), 0.2f).SetEase(Ease::InBack));
    if (passedImage)
        sequence.Join(Tweens::LocalScale(passedImage->GetTransform(), glm::vec3(1), 0.25f).SetEase(Ease::OutBack));
    // Ending on the Passed state hides the calendar and the check mark, and puts the calendar's
    // scale back to one for its next use.
    sequence.AppendCallback({this, "passed", [this] { SetImages(UIState::Passed); }});
    return sequence;
}

Sequence TournamentStepUI::AnimateCurrent(int32_t stepIndex) {
    // Starting from Locked keeps the lock in view while it shrinks. That state also hides the
    // calendar and the label, so both are turned on again below.
    SetImages(UIState::Locked);
    // Scaled to zero before it is shown, so the calendar does not appear at full size ahead of its
    // tween.
    if (calendarImage) calendarImage->GetTransform().SetLocalScale(glm::vec3(0));
    if (stepLabel) {
        stepLabel->GetSceneObject().SetActive(true);
        stepLabel->SetText(std::to_string(stepIndex + 1));
    }
    Show(calendarImage, true);
    Sequence sequence = Sequence::Create(*this);
    if (calendarImage)
        sequence.Append(Tweens::LocalScale(calendarImage->GetTransform(), glm::vec3(1), 0.25f).SetEase(Ease::OutBack));
    if (lockedImage)
        sequence.Join(Tweens::LocalScale(lockedImage->GetTransform(), glm::vec3(0), 0.25f).SetEase(Ease::InBack));
    sequence.AppendCallback({this, "current", [this, stepIndex] {
                                 // Hides the shrunken lock and resets the scales. The number is
                                 // stepIndex + 1, so index 2 reads "3".
                                 SetImages(UIState::Current);
                                 if (stepLabel) stepLabel->SetText(std::to_string(stepIndex + 1));
                             }});
    return sequence;
}

float StepsContainer::Fill(int32_t step, int32_t steps) {
    // Also keeps the division below from dividing by zero.
    if (steps <= 1) return 1;
    // Step 1 of 5 gives 0, step 3 gives 2 / 4 = 0.5 and step 5 gives 1. A step outside 1 to steps
    // is clamped to an empty or a full bar.
    return std::clamp(float(step - 1) / float(steps - 1), 0.0f, 1.0f);
}

void StepsContainer::SetBars(float fill) {
    if (stepBar) stepBar->SetFillAmount(fill);
    if (stepBarShadow) stepBarShadow->SetFillAmount(fill);
}

engine::animation::Tweener StepsContainer::BarTween(float from, float to) {
    engine::Ref<StepsContainer> self(this);
    // The start value is the given `from`, not the bar's present fill. The setter tests its
    // reference on each call because the strip may be gone while the tween still runs.
    return Tweens::Float([from] { return from; },
                         [self](float value) {
                             if (self) self->SetBars(value);
                         },
                         to, barFillDuration);
}

void StepsContainer::InitSteps(const Tournament& tournament, std::optional<int32_t> current) {
    // The markers go back to the pool, last first.
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
        if (*it) (*it)->GetSceneObject().SetActive(false);
        _stepPool.push_back(*it);
    }
    _steps.clear();
    // The tournament counts its running step from 0 and the strip from 1, hence the + 1. A
    // `current` passed in is already 1-based and is used as it is.
    const int32_t step = current.value_or(tournament.CurrentStep() + 1);
    const int32_t steps = tournament.NumberOfSteps();
    for (int32_t i = 1; i <= steps && stepUITemplate; ++i) {
        engine::Ref<TournamentStepUI> marker;
        // Taking from the back undoes the reversed order: markers 1, 2, 3 go in as 3, 2, 1 and
        // come out as 1, 2, 3. Empty references met on the way are dropped, and a new copy is made
        // only when the pool runs out.
        while (!_stepPool.empty() && !marker) {
            marker = _stepPool.back();
            _stepPool.pop_back();
        }
        if (!marker) {
            auto& copy = engine::SceneObject::Instantiate(*stepUITemplate, stepParent.Get());
            marker = engine::Ref<TournamentStepUI>(copy.GetComponent<TournamentStepUI>());
            if (!marker) continue;
        }
        marker->GetSceneObject().SetActive(true);
        // Markers are reused, so their order under the parent is set again each time; step 1 takes
        // sibling index 0.
        marker->GetTransform().SetSiblingIndex(i - 1);
        marker->GetTransform().SetLocalPosition(glm::vec3(0));
        marker->SetStep(i, step);
        _steps.push_back(marker);
    }
    SetBars(Fill(step, steps));
}

void StepsContainer::SetStepFinished(int32_t totalSteps, int32_t stepIndex) {
    // InitSteps leaves _lastStepFinished alone, so building the strip again does not replay a step
    // already played.
    if (stepIndex == _lastStepFinished) return;
    _lastStepFinished = stepIndex;
    // Indexes 0 and 1 both land on the first marker. Index 2 finishes marker 2, held at _steps[1],
    // and unlocks marker 3.
    const int32_t step = std::max(stepIndex, 1);
    if (step - 1 >= static_cast<int32_t>(_steps.size()) || !_steps[size_t(step - 1)]) return;
    engine::Ref<TournamentStepUI> finished = _steps[size_t(step - 1)];
    engine::Ref<TournamentStepUI> next =
        step < static_cast<int32_t>(_steps.size()) ? _steps[size_t(step)] : engine::Ref<TournamentStepUI>();
    engine::Ref<StepsContainer> self(this);
    Sequence::Create(*this)
        .AppendInterval(1)
        .AppendCallback({this, "step finished", [self, finished, next, totalSteps, step] {
                             // This runs after the one-second interval, when the strip may have
                             // been rebuilt or destroyed. It therefore works on captured
                             // references and tests them instead of indexing _steps again.
                             if (!self || !finished) return;
                             Sequence done = finished->AnimateStepFinished(step - 1);
                             // The last step has no marker after it, so the bar keeps its fill and
                             // nothing unlocks.
                             if (!next) return;
                             self->SetBars(Fill(step, totalSteps));
                             const float from = Fill(step, totalSteps);
                             // This is the fill of the following step. With step 2 of 5 the bar
                             // grows from 1 / 4 to 2 / 4 once the finished marker has played.
                             const float to = totalSteps <= 1 ? 1.0f : float(step) / float(totalSteps - 1);
                             done.Append(self->BarTween(from, to));
                             done.AppendCallback({self.Get(), "next step", [next, step] {
                                                      if (next) next->AnimateCurrent(step);
                                                  }});
                         }});
}

REGISTER_TYPE(TournamentStepUI, engine::Behaviour) {
    type.FullName("Game.Tournaments.TournamentStepUI");
    type.Field("passedImage", &TournamentStepUI::passedImage);
    type.Field("calendarImage", &TournamentStepUI::calendarImage);
    type.Field("lockedImage", &TournamentStepUI::lockedImage);
    type.Field("checkMarkImage", &TournamentStepUI::checkMarkImage);
    type.Field("stepLabel", &TournamentStepUI::stepLabel);
}

REGISTER_TYPE(StepsContainer, engine::Behaviour) {
    type.FullName("Game.Tournaments.StepsContainer");
    type.Field("stepUITemplate", &StepsContainer::stepUITemplate);
    type.Field("stepParent", &StepsContainer::stepParent);
    type.Field("stepBar", &StepsContainer::stepBar);
    // The shadow bar is the one field marked optional, and SetBars skips it when it is unset. The
    // marker list, the pool and the last finished step are not registered, as they are run-time
    // state.
    type.Field("stepBarShadow", &StepsContainer::stepBarShadow, engine::Optional);
    type.Field("barFillDuration", &StepsContainer::barFillDuration);
}

}  // namespace game::tournaments
