/*
 * Connects single tutorial steps to the screens they talk about: the name popup, the training
 * slots and the trophy road. Most controllers listen on the scriptable event bus for a step
 * starting or being done, match it by step id and then act on their screen. In the other
 * direction, player actions and finished training slots end the current step through the tutorial
 * manager, whose done event can in turn stop work begun at the step's start. Listeners are added
 * in Awake, on opening or at a step's start, and flags guard those that could be added twice.
 */
#include "shell/tutorial/tutorial_step_controllers.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/input_field.h"
#include "progression/road/trophy_road_list_entries.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_slot.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "shell/tutorial/tutorial_ids.h"
#include "shell/tutorial/tutorial_manager_anim.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tutorial {

REGISTER_TYPE(TutorialChangeNameStartController, engine::Behaviour) {
    type.FullName("Game.Tutorial.TutorialChangeNameStartController");
    type.Field("eventBusScriptable", &TutorialChangeNameStartController::eventBusScriptable);
}

REGISTER_TYPE(TutorialChangeNameStopController, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tutorial.TutorialChangeNameStopController");
    type.Field("coachNameInputField", &TutorialChangeNameStopController::coachNameInputField);
    type.Method("CompleteTutorialStep", &TutorialChangeNameStopController::CompleteTutorialStep);
}

REGISTER_TYPE(TutorialEventController, engine::Behaviour) {
    type.FullName("Game.Tutorial.TutorialEventController");
    type.Field("eventBusScriptable", &TutorialEventController::eventBusScriptable);
}

REGISTER_TYPE(TutorialTrophyRoadController, engine::Behaviour) {
    using C = TutorialTrophyRoadController;
    type.FullName("Game.Tutorial.TutorialTrophyRoadController");
    // May be left unset; Awake then looks for the menu on the same scene object.
    type.Field("trophyRoadMenu", &C::trophyRoadMenu, engine::Optional);
    type.Field("scroller", &C::scroller);
    type.Field("animatedScrollParam", &C::animatedScrollParam);
    type.Field("shrinkFromTrophies", &C::shrinkFromTrophies);
    type.Field("eventBusScriptable", &C::eventBusScriptable);
    type.Method("TestScroll", &C::TestScroll);
}

REGISTER_TYPE(TutorialTrophyRoadChampionLeagueUiController, engine::Behaviour) {
    type.FullName("Game.Tutorial.TutorialTrophyRoadChampionLeagueUiController");
    type.Field("toDisableDuringTutorial",
               &TutorialTrophyRoadChampionLeagueUiController::toDisableDuringTutorial);
}

REGISTER_TYPE(TrainingCountDown, engine::Behaviour) {
    type.FullName("Game.Tutorial.TrainingCountDown");
    type.Field("trainingSlot", &TrainingCountDown::trainingSlot);
    type.Field("outputText", &TrainingCountDown::outputText);
    type.Field("canvasGroup", &TrainingCountDown::canvasGroup, engine::Optional);
}

// Callers keep the result from Awake, resolve it with Get() at each use and test for null, so the
// controllers also work without a tutorial manager.
engine::Lazy<TutorialManagerAnim> LazyTutorialManager() {
    return ManagerLookup<TutorialManagerAnim>();
}

namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// Compares the step id alone, not the section, so a step with the same id in another section would
// match as well. An event without a step matches nothing.
bool IsStep(const TutorialStepEvent& event, const char* stepId) {
    return event.tutorialStep && event.tutorialStep->TutorialStepId() == stepId;
}

/// The frames a requested popup may take to count as open before the check gives up on it.
constexpr int POPUP_OPENING_FRAMES = 600;

}  // namespace

// ---- Name change ------------------------------------------------------------------------------

bool TutorialChangeNameStartController::IsHowShouldICallYouStep(const std::string& stepId) {
    return stepId == TutorialIds::HOW_SHOULD_I_CALL_YOU_STEP ||
           stepId == TutorialIds::HOW_SHOULD_I_CALL_YOU_BACKUP_STEP;
}

void TutorialChangeNameStartController::Awake() {
    _tutorialManager = LazyTutorialManager();
    if (!eventBusScriptable) return;
    auto& bus = eventBusScriptable->GetEventBus();
    bus.AddListener(this, &TutorialChangeNameStartController::OnTutorialStepStart);
    bus.AddListener(this, &TutorialChangeNameStartController::OnTutorialStepDone);
}

// Mirrors Awake, so that no listener for this object stays on the bus after it is gone.
void TutorialChangeNameStartController::OnDestroy() {
    if (eventBusScriptable) {
        auto& bus = eventBusScriptable->GetEventBus();
        bus.RemoveListener(this, &TutorialChangeNameStartController::OnTutorialStepStart);
        bus.RemoveListener(this, &TutorialChangeNameStartController::OnTutorialStepDone);
    }
    engine::Behaviour::OnDestroy();
}

void TutorialChangeNameStartController::OnTutorialStepStart(TutorialStepStartEvent event) {
    if (!event.tutorialStep || !IsHowShouldICallYouStep(event.tutorialStep->TutorialStepId()))
        return;
    // Stays empty when the social service is not found; the popup is opened all the same.
    uiflow::Payload profile;
    if (auto* social = pellwick::services::ServicesManager::Instance()
                           .GetService<social::QuorvaneSocialService>(true)) {
        profile = uiflow::Payload::Share(social->SocialProfile());
    }
    UIFlowManager::OpenElement(UIIds::CustomNamePopup, profile, uiflow::OpenType::DEFAULT);
    // The step can start again while an earlier check is still waiting. Stopping that one first
    // keeps a single check per popup, so an old one cannot end the new step.
    StopPopupChecker();
    _popupChecker = CheckPopupState();
}

// Once the step is done, the check has nothing left to end. Left running, it would call
// StopTutorialStep when the popup closes, by which time another step may be current.
void TutorialChangeNameStartController::OnTutorialStepDone(TutorialStepDoneEvent event) {
    if (event.tutorialStep && IsHowShouldICallYouStep(event.tutorialStep->TutorialStepId()))
        StopPopupChecker();
}

void TutorialChangeNameStartController::StopPopupChecker() { _popupChecker.Stop(); }

// Handles a popup that closes without the step being done: the step is stopped but not marked
// done, so it is not recorded as completed. If the popup never counts as open, the first loop runs
// out, the second ends at once and the step is stopped in the same way.
engine::Routine TutorialChangeNameStartController::CheckPopupState() {
    // The flow may show the popup a few frames after the request: wait for it to count as
    // open before waiting for it to close.
    for (int frame = 0; frame < POPUP_OPENING_FRAMES; ++frame) {
        if (UIFlowManager::IsOpened(UIIds::CustomNamePopup)) break;
        co_await engine::NextFrame{};
    }
    while (UIFlowManager::IsOpened(UIIds::CustomNamePopup)) co_await engine::NextFrame{};
    // The manager is resolved only after the waiting, since it may have gone away in the meantime.
    if (TutorialManagerAnim* tutorial = _tutorialManager.Get()) tutorial->StopTutorialStep(false);
}

void TutorialChangeNameStopController::Awake() {
    _tutorialManager = LazyTutorialManager();
    uiflow::AUIFlowBehaviour::Awake();
}

// The normal and the backup step ask for the same thing, so either one being done is enough.
// Without a manager the answer is true, which keeps OnOpen from subscribing when there is no step
// to complete.
bool TutorialChangeNameStopController::IsStepDone() {
    TutorialManagerAnim* tutorial = _tutorialManager.Get();
    if (!tutorial) return true;
    return tutorial->IsStepDone(TutorialIds::CHANGE_YOUR_NAME_SECTION,
                                TutorialIds::HOW_SHOULD_I_CALL_YOU_STEP) ||
           tutorial->IsStepDone(TutorialIds::CHANGE_YOUR_NAME_SECTION,
                                TutorialIds::HOW_SHOULD_I_CALL_YOU_BACKUP_STEP);
}

// Sets up two ways to complete the step: selecting the name field, or closing the popup with the
// main page open. The _subscribed flag keeps a repeated opening from adding the listeners twice.
void TutorialChangeNameStopController::OnOpen(const uiflow::Payload&) {
    if (IsStepDone() || _subscribed) return;
    if (coachNameInputField)
        coachNameInputField->onSelect.Add(this,
                                          &TutorialChangeNameStopController::CompleteTutorialStep);
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::CustomNamePopup,
        uiflow::CallbackDelegate(this, &TutorialChangeNameStopController::OnCloseCustomNamePopup));
    _subscribed = true;
}

// Nothing is removed here; the listeners go when the close of the custom name popup is reported to
// OnCloseCustomNamePopup.
void TutorialChangeNameStopController::OnClose(const uiflow::Payload&) {}

void TutorialChangeNameStopController::OnCloseCustomNamePopup(const uiflow::Payload&) {
    // Closing the popup counts as an answer only while the main page is open; otherwise the
    // listeners are just removed and the step is left as it is.
    if (UIFlowManager::IsOpened(UIIds::MainPage)) CompleteTutorialStep({});
    Unsubscribe();
}

// Checks the current step first, because SetCurrentStepDone ends whichever step is current.
// Selecting the field during an unrelated step therefore does nothing. The string is what onSelect
// passes and is not used.
void TutorialChangeNameStopController::CompleteTutorialStep(std::string) {
    TutorialManagerAnim* tutorial = _tutorialManager.Get();
    const TutorialAnimatedStep* current = tutorial ? tutorial->CurrentTutorialStep() : nullptr;
    if (!current ||
        !TutorialChangeNameStartController::IsHowShouldICallYouStep(current->TutorialStepId()))
        return;
    tutorial->SetCurrentStepDone();
    // Only the field's listener is dropped here. The popup's close listener stays, and with it
    // _subscribed, until Unsubscribe runs.
    if (coachNameInputField)
        coachNameInputField->onSelect.Remove(engine::Signal<std::string>::Handler(
            this, &TutorialChangeNameStopController::CompleteTutorialStep));
}

// The handlers are built from the same object and method as in OnOpen, so that they match the ones
// added there. The field's handler may already have been removed by CompleteTutorialStep.
void TutorialChangeNameStopController::Unsubscribe() {
    if (!_subscribed) return;
    if (coachNameInputField)
        coachNameInputField->onSelect.Remove(engine::Signal<std::string>::Handler(
            this, &TutorialChangeNameStopController::CompleteTutorialStep));
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::CustomNamePopup,
        uiflow::CallbackDelegate(this, &TutorialChangeNameStopController::OnCloseCustomNamePopup));
    _subscribed = false;
}

// ---- Training opening -------------------------------------------------------------------------

void TutorialEventController::Awake() {
    _tutorialManager = LazyTutorialManager();
    if (!eventBusScriptable) return;
    eventBusScriptable->GetEventBus().AddListener(this,
                                                  &TutorialEventController::OnTutorialStepStart);
    _listensStart = true;
}

// The two flags tell which listeners are still on the bus, as OnTrainingSlotDone may have removed
// both long before.
void TutorialEventController::OnDestroy() {
    if (eventBusScriptable) {
        auto& bus = eventBusScriptable->GetEventBus();
        if (_listensStart) bus.RemoveListener(this, &TutorialEventController::OnTutorialStepStart);
        if (_listensSlots) bus.RemoveListener(this, &TutorialEventController::OnTrainingSlotDone);
    }
    engine::Behaviour::OnDestroy();
}

// Slot events are listened to only from the start of the waiting step, so a slot that finishes
// earlier does not end some other step.
void TutorialEventController::OnTutorialStepStart(TutorialStepStartEvent event) {
    if (!IsStep(event, TutorialIds::WAIT_FOR_OPENING) || _listensSlots || !eventBusScriptable)
        return;
    eventBusScriptable->GetEventBus().AddListener(this,
                                                  &TutorialEventController::OnTrainingSlotDone);
    _listensSlots = true;
}

// Works once: after the first finished slot both listeners are removed, and later starts of the
// waiting step are no longer seen by this object.
void TutorialEventController::OnTrainingSlotDone(training::events::TrainingSlotDoneEvent) {
    // The manager looks for the next step during this call. _listensSlots is still true then, so a
    // waiting step that starts right away cannot add a second slot listener.
    if (TutorialManagerAnim* tutorial = _tutorialManager.Get()) tutorial->SetCurrentStepDone();
    auto& bus = eventBusScriptable->GetEventBus();
    bus.RemoveListener(this, &TutorialEventController::OnTrainingSlotDone);
    bus.RemoveListener(this, &TutorialEventController::OnTutorialStepStart);
    _listensSlots = false;
    _listensStart = false;
}

// ---- Trophy road ------------------------------------------------------------------------------

void TutorialTrophyRoadController::Awake() {
    if (!trophyRoadMenu) trophyRoadMenu = GetSceneObject().GetComponent<TrophyRoadMenu>();
    if (!eventBusScriptable) return;
    auto& bus = eventBusScriptable->GetEventBus();
    bus.AddListener(this, &TutorialTrophyRoadController::OnTutorialStepStart);
    bus.AddListener(this, &TutorialTrophyRoadController::OnTutorialStepDone);
}

void TutorialTrophyRoadController::OnDestroy() {
    if (eventBusScriptable) {
        auto& bus = eventBusScriptable->GetEventBus();
        bus.RemoveListener(this, &TutorialTrophyRoadController::OnTutorialStepStart);
        bus.RemoveListener(this, &TutorialTrophyRoadController::OnTutorialStepDone);
    }
    engine::Behaviour::OnDestroy();
}

void TutorialTrophyRoadController::OnTutorialStepStart(TutorialStepStartEvent event) {
    if (IsStep(event, TutorialIds::CHAMPION_LEAGUE_STEP)) ScrollToLastItem();
    if (IsStep(event, TutorialIds::OPEN_TROPHY_ROAD_STEP)) ShrinkUselessSteps();
}

// The shrinking lasts from the start of the opening step to the end of the exit step, across the
// steps between them.
void TutorialTrophyRoadController::OnTutorialStepDone(TutorialStepDoneEvent event) {
    if (IsStep(event, TutorialIds::EXIT_TROPHY_ROAD_STEP)) UnforceShrink();
}

void TutorialTrophyRoadController::ScrollToLastItem() {
    // An empty list has no last item: the index below would come out as -1. With 12 items it is
    // 11.
    if (!scroller || scroller->ItemCount() == 0) return;
    scroller->GoToItem(static_cast<int>(scroller->ItemCount()) - 1, 0.5f, 0.5f, true,
                       &animatedScrollParam);
}

void TutorialTrophyRoadController::TestScroll() { ScrollToLastItem(); }

template <class F>
void TutorialTrophyRoadController::ForEachElement(F&& visit) {
    if (!scroller) return;
    for (size_t i = 0; i < scroller->ItemCount(); ++i) {
        // Items that have no element at the moment are skipped.
        if (const auto& element = scroller->Item(i).scrollableElement) visit(*element);
    }
}

void TutorialTrophyRoadController::ShrinkUselessSteps() {
    if (!scroller) return;
    ForEachElement([this](TrophyRoadScrollableElement& element) { ForceShrinkIfNeeded(element); });
    // Positions depend on the sizes just changed, so they are recomputed once after all elements
    // have been visited.
    scroller->RecomputeAllItemsPos();
}

// Shrinks only levels with nothing special to show; the others are left untouched, not expanded.
// The road manager comes from the menu or, failing that, from the running managers. Without either
// the champion value is unknown and nothing shrinks.
void TutorialTrophyRoadController::ForceShrinkIfNeeded(TrophyRoadScrollableElement& element) {
    const TrophyRoadUiElementData& data = element.Data();
    const int32_t trophies = data.nextStepTrophiesValue;
    const TrophyRoadManager* road =
        trophyRoadMenu ? trophyRoadMenu->GetTrophyRoadManager() : nullptr;
    if (!road) {
        road = RunningManager<TrophyRoadManager>();
    }
    if (!road) return;
    // The lower bound is exclusive and the upper one inclusive. With shrinkFromTrophies at 1000
    // and a champion value of 5000, a level at 1000 keeps its size, those from 1001 to 4800 may
    // shrink, and 4801 keeps its size again.
    const bool plainLevel = trophies > shrinkFromTrophies && !data.isLeagueLevel &&
                            trophies <= road->ChampionTrophiesValue() - 200 &&
                            !data.nextLevelIsSubLeague && !data.hasEvent &&
                            !element.HasToShowRace() && !data.hasNewFeature;
    if (plainLevel) element.ForceShrink(true);
}

// Releases every element, including those that were never shrunk, so the choice made in
// ForceShrinkIfNeeded need not be remembered.
void TutorialTrophyRoadController::UnforceShrink() {
    if (!scroller) return;
    ForEachElement([](TrophyRoadScrollableElement& element) { element.ForceShrink(false); });
    scroller->RecomputeAllItemsPos();
}

// ---- Champion league --------------------------------------------------------------------------

void TutorialTrophyRoadChampionLeagueUiController::Awake() {
    _tutorialManager = LazyTutorialManager();
}

// Decides from the section of the current step at the moment of enabling, so any step of the
// trophy road section hides the objects, not one particular step. With no manager or no current
// step they are left alone.
void TutorialTrophyRoadChampionLeagueUiController::OnEnable() {
    TutorialManagerAnim* tutorial = _tutorialManager.Get();
    const TutorialAnimatedStep* current = tutorial ? tutorial->CurrentTutorialStep() : nullptr;
    if (!current || current->SectionId() != TutorialIds::TROPHY_ROAD_TUTORIAL_SECTION_ID) return;
    for (const engine::Ref<engine::SceneObject>& object : toDisableDuringTutorial) {
        if (object) object->SetActive(false);
    }
}

// ---- Training countdown -----------------------------------------------------------------------

void TrainingCountDown::Awake() {
    if (!canvasGroup) canvasGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
}

// Each enabling starts a fresh countdown, as the routine ends by itself once the slot is no longer
// in progress. The old one is stopped first, so that two never write the same text.
void TrainingCountDown::OnEnable() {
    updater.Stop();
    updater = CountDownRoutine();
}

engine::Routine TrainingCountDown::CountDownRoutine() {
    while (true) {
        // Tested before each wait, so a slot that is missing or not in progress hides the group
        // and ends the routine without writing any text.
        if (!trainingSlot ||
            trainingSlot->GetStatus() != training::TrainingSlot::Status::IN_PROGRESS) {
            if (canvasGroup) canvasGroup->SetAlpha(0);
            co_return;
        }
        co_await engine::NextFrame{};
        // The slot is tested again because it may have disappeared during the frame just waited;
        // the next pass of the loop then ends the routine.
        if (outputText && trainingSlot) outputText->SetText(trainingSlot->GetTimeLeft(true));
    }
}

}  // namespace game::tutorial
