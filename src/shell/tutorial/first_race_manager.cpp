/*
 * Runs the tap-to-play screen from the race manager's event to the start of the first race.
 * DisplayUI shows the screen with a sleeping button and starts two routines, one waking the button
 * after the delay and one starting the bumps. CloseUI acts only once the button is awake, then
 * undoes all of that before it starts the race. Visibility rests on the canvas group when there is
 * one, and on the object's active flag otherwise.
 */
#include "shell/tutorial/first_race_manager.h"

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "race/runtime/race_manager.h"
#include "ui/widgets/curve_behaviours.h"

namespace game::tutorial {

REGISTER_TYPE(FirstRaceManager, engine::Behaviour) {
    using M = FirstRaceManager;
    type.FullName("Game.Tutorial.FirstRaceManager");
    type.Field("raceManager", &M::raceManager, engine::Optional);
    type.Field("firstRaceUI", &M::firstRaceUI);
    type.Field("tapToPlayButton", &M::tapToPlayButton, engine::Optional);
    type.Field("tapToPlay", &M::tapToPlay);
    type.Field("tapToPlayDelay", &M::tapToPlayDelay);
    type.Field("canvasGroup", &M::canvasGroup, engine::Optional);
    type.Method("CloseUI", &M::CloseUI);
}

void FirstRaceManager::Awake() {
    // What an editor would have filled in: the parts found on the screen's own objects.
    if (firstRaceUI) {
        // Assigned references are kept; only empty ones are searched for.
        if (!canvasGroup) canvasGroup = firstRaceUI->GetComponent<engine::ui::CanvasGroup>();
        if (!tapToPlayButton) tapToPlayButton = firstRaceUI->GetComponent<engine::ui::Button>();
        for (ui::BumpBehaviour* bump :
             firstRaceUI->GetComponentsInChildren<ui::BumpBehaviour>(true)) {
            bumps.emplace_back(bump);
        }
    }
    // Hidden before subscribing, so an event that comes later finds the screen in its resting
    // state.
    SetVisible(false);
    if (raceManager) raceManager->FirstRaceEvent.Add(this, &FirstRaceManager::DisplayUI);
}

void FirstRaceManager::OnDestroy() {
    if (raceManager) raceManager->FirstRaceEvent.Remove(this, &FirstRaceManager::DisplayUI);
    engine::Behaviour::OnDestroy();
}

void FirstRaceManager::DisplayUI() {
    SetVisible(true);
    // SetVisible makes the canvas group interactable, so the button has to be disabled separately
    // to hold back early taps.
    SetButtonEnabled(false);
    _enableRoutine = WaitAndSetEnable();
    _bumpRoutine = EnableBump();
}

// Without a button the check below fails too, so the race is not started from here.
void FirstRaceManager::CloseUI() {
    // A tap that reaches the button before it woke (or after the race began) starts nothing.
    if (!IsTapToPlayEnabled()) return;
    SetVisible(false);
    _enableRoutine.Stop();
    _bumpRoutine.Stop();
    // With the button asleep and the screen hidden, a second tap fails the check above and cannot
    // start the race twice.
    SetButtonEnabled(false);
    for (const engine::Ref<ui::BumpBehaviour>& bump : bumps) {
        if (bump) bump->StopBehavior();
    }
    if (raceManager) raceManager->StartTutoRaceAfterIntro();
}

void FirstRaceManager::SetVisible(bool visible) {
    // Activated first, because a canvas group's alpha shows nothing on an inactive object. Hiding
    // through the group leaves the object active.
    if (firstRaceUI && visible) firstRaceUI->SetActive(true);
    if (!canvasGroup) {
        if (firstRaceUI) firstRaceUI->SetActive(visible);
        return;
    }
    canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
    canvasGroup->SetInteractable(visible);
    canvasGroup->SetBlocksRaycasts(visible);
}

bool FirstRaceManager::IsVisible() const {
    if (!firstRaceUI || !firstRaceUI->ActiveInHierarchy()) return false;
    // An active object with a group at alpha 0 counts as hidden, which is how SetVisible(false)
    // leaves it.
    return !canvasGroup || canvasGroup->Alpha() > 0;
}

bool FirstRaceManager::IsTapToPlayEnabled() const {
    return tapToPlayButton && tapToPlayButton->IsInteractable() && IsVisible();
}

void FirstRaceManager::SetButtonEnabled(bool enabled) {
    if (tapToPlayButton) tapToPlayButton->SetInteractable(enabled);
}

engine::Routine FirstRaceManager::WaitAndSetEnable() {
    // With the default delay of 1, a tap half a second after DisplayUI is ignored and one after
    // the full second is taken.
    co_await engine::WaitSeconds(std::chrono::duration<double>(tapToPlayDelay));
    SetButtonEnabled(true);
}

engine::Routine FirstRaceManager::EnableBump() {
    co_await engine::EndOfFrame{};
    for (const engine::Ref<ui::BumpBehaviour>& bump : bumps) {
        if (bump) bump->TriggerBehavior();
    }
    // The prompt grows in from nothing under its bump.
    if (tapToPlay) tapToPlay->SetLocalScale(glm::vec3(0));
}

}  // namespace game::tutorial
