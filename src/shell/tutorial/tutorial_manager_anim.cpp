/*
 * Decides which tutorial step runs and when it ends. Starting up indexes the steps, loads the
 * saved progress and subscribes to screen and bus events, many of which lead to CheckTutorialStep;
 * that takes the first available step in section order or stops the tutorial. A chosen step passes
 * through SetTutorialStep and RunStep to the panel, and DoneStep marks its end before telling the
 * bus. Handlers in this class also listen to those start and done events, so one step's start or
 * end can bring further steps or screens. The current step pointer ties this together and is null
 * when nothing plays.
 */
#include "shell/tutorial/tutorial_manager_anim.h"

#include <utility>

#include "collection/halloffame/hof_events.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "race/runtime/characters/character_update_event.h"
#include "race/runtime/race_manager.h"
#include "services/threading/sequence.h"
#include "shell/tutorial/tutorial_inventory.h"
#include "shell/tutorial/tutorial_main_ui.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_ids.h"

namespace game::tutorial {

REGISTER_TYPE(TutorialManagerAnim, AMonoManager) {
    using M = TutorialManagerAnim;
    type.FullName("Game.Tutorial.TutorialManagerAnim");
    type.Field("maxTrophiesTuto", &M::maxTrophiesTuto);
    type.Field("trophyCurrency", &M::trophyCurrency);
    type.Field("popupsLayer", &M::popupsLayer);
    type.Field("tutorialMainUI", &M::tutorialMainUI);
    type.Field("tutorialSections", &M::tutorialSections);
    type.Field("_eventBusScriptable", &M::_eventBusScriptable);
    type.Method("ForceCheckTutorialStep", &M::ForceCheckTutorialStep);
    type.Method("SetCurrentStepDone", &M::SetCurrentStepDone);
}

namespace {

using uiflow::CallbackDelegate;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = UIFlowManager::State;

// Names the close listener, a lambda that could not otherwise be picked out again for removal.
constexpr const char* CLOSE_KEY = "TutorialManagerAnim.OnElementClosed";

/// The screens whose opening may bring a step, each checked at priority 0. The race's loading
/// screen is one: a hint on the lobby's START must not stay over it until the race begins.
constexpr UIIds kCheckedOnOpen[] = {
    UIIds::LobbyPage,      UIIds::EventsPage,           UIIds::SubEventPage,
    UIIds::EquipmentPage,  UIIds::SkinCollection,       UIIds::EmojiCollection,
    UIIds::PopupNewEvent,  UIIds::PopupNewLiveEvent,    UIIds::PopupTraining_Upgrade,
    UIIds::TrophyRoadPage, UIIds::InGamePage,           UIIds::RedirectionPopup,
    UIIds::RewardPage,     UIIds::FriendlistCenterPage, UIIds::GalleryPage,
    UIIds::DioramaPage,    UIIds::FindingPlayer,
};
// Above the popup chain's own listener (0), so that a step that starts on the home page holds
// the chain back in the same opening.
constexpr int MAIN_PAGE_PRIORITY = 999;

}  // namespace

// Each section is initialized before its steps are read, and listening comes last, when the index
// and the saved progress are ready. A player already at the trophy limit gets no listeners at all.
void TutorialManagerAnim::OnStart() {
    _tutorialStepsByFullId.clear();
    for (TutorialSection& section : tutorialSections) {
        section.Initialize();
        for (TutorialAnimatedStep& step : section.TutorialSteps()) {
            // The index points at the steps inside tutorialSections, so sections and steps must
            // not be added or moved after this.
            const auto [at, added] = _tutorialStepsByFullId.emplace(step.FullId(), &step);
            // A repeated full id ends the start here, before any listener is added or the manager
            // counts as started.
            if (!added) throw std::runtime_error("two tutorial steps are named " + step.FullId());
            step.UpdateTechnicalValues();
        }
    }
    // Reads the store again even when an earlier use has already loaded the record.
    data::TutorialInventory::Load();
    if (BelowMaxTrophies()) ListenEvents();
    SetIsStarted(true);
}

void TutorialManagerAnim::OnDestroy() {
    if (_eventsListened) UnlistenEvents();
    AMonoManager::OnDestroy();
}

// The limit itself is outside: with a maximum of 100, 99 trophies pass and 100 do not. With no
// currency set, the limit never applies.
bool TutorialManagerAnim::BelowMaxTrophies() const {
    return !trophyCurrency || trophyCurrency->CurrentValue() < maxTrophiesTuto;
}

// Each listener added here needs its counterpart in UnlistenEvents, or the event would still point
// at a destroyed manager. Both walk kCheckedOnOpen, so a screen added to that list is covered on
// both sides.
void TutorialManagerAnim::ListenEvents() {
    const CallbackDelegate check(this, &TutorialManagerAnim::CheckTutorialStep);
    UIFlowManager::AddListener(State::Open, UIIds::MainPage, check, MAIN_PAGE_PRIORITY);
    for (const UIIds id : kCheckedOnOpen) UIFlowManager::AddListener(State::Open, id, check);
    UIFlowManager::AddListener(State::Close, UIIds::TrophyRoadPage, check);
    UIFlowManager::closeEvent().Add(
        this, CLOSE_KEY,
        [this](uiflow::UIConfig& config, const uiflow::Payload&, const uiflow::AnalyticsParams&,
               uiflow::UIConfig::CloseStrategy) { OnElementClosed(config); });
    if (_eventBusScriptable) {
        auto& bus = _eventBusScriptable->GetEventBus();
        bus.AddListener(this, &TutorialManagerAnim::OnCharacterUpdate);
        bus.AddListener(this, &TutorialManagerAnim::SetTutorialMiniTrailer);
        bus.AddListener(this, &TutorialManagerAnim::SetEndHofTutorial);
        bus.AddListener(this, &TutorialManagerAnim::StartAutomaticRace);
    }
    if (_eventBusScriptable) {
        auto& bus = _eventBusScriptable->GetEventBus();
        bus.AddListener(this, &TutorialManagerAnim::OnObserveFrame);
        bus.AddListener(this, &TutorialManagerAnim::OnAfterSilhouetteRevealed);
    }
    _eventsListened = true;
}

void TutorialManagerAnim::UnlistenEvents() {
    // Built from the same object and method as in ListenEvents, so that it matches the delegates
    // added there.
    const CallbackDelegate check(this, &TutorialManagerAnim::CheckTutorialStep);
    UIFlowManager::RemoveListener(State::Open, UIIds::MainPage, check);
    for (const UIIds id : kCheckedOnOpen) UIFlowManager::RemoveListener(State::Open, id, check);
    UIFlowManager::RemoveListener(State::Close, UIIds::TrophyRoadPage, check);
    UIFlowManager::closeEvent().Remove(this, CLOSE_KEY);
    if (_eventBusScriptable) {
        auto& bus = _eventBusScriptable->GetEventBus();
        bus.RemoveListener(this, &TutorialManagerAnim::OnCharacterUpdate);
        bus.RemoveListener(this, &TutorialManagerAnim::SetTutorialMiniTrailer);
        bus.RemoveListener(this, &TutorialManagerAnim::SetEndHofTutorial);
        bus.RemoveListener(this, &TutorialManagerAnim::StartAutomaticRace);
        bus.RemoveListener(this, &TutorialManagerAnim::OnObserveFrame);
        bus.RemoveListener(this, &TutorialManagerAnim::OnAfterSilhouetteRevealed);
    }
    _eventsListened = false;
}

void TutorialManagerAnim::OnElementClosed(uiflow::UIConfig& config) {
    // Only closings on the popups layer count, as a popup may have been covering the place for a
    // step; with no layer set, closings bring no check here.
    if (popupsLayer && config.Layer() == popupsLayer.Get()) CheckTutorialStep();
}

void TutorialManagerAnim::OnCharacterUpdate(CharacterUpdateEvent) { CheckTutorialStep(); }

// Order decides: sections in list order, then steps in theirs, and the first available one wins.
// If a step of the second section is playing and one in the first becomes available, the first
// section's step takes over and RunStep marks the other as done. With nothing available, the
// current step is marked as done and the panel goes idle.
void TutorialManagerAnim::CheckTutorialStep(const uiflow::Payload&) {
    if (!BelowMaxTrophies()) {
        // A step still running when the player reaches the limit would keep the panel up, the
        // back key held and the popup chain off for good.
        if (_currentTutorialStep) StopTutorialStep(false);
        return;
    }
    // A step with this flag holds its place until it is done, so a check can neither replace it
    // nor finish it.
    if (_currentTutorialStep &&
        _currentTutorialStep->GetTechnicalParameters().canNotBeDoneByCheckTutorialStep &&
        !_currentTutorialStep->IsDone()) {
        return;
    }
    for (TutorialSection& section : tutorialSections) {
        if (!section.IsAvailable()) continue;
        for (TutorialAnimatedStep& step : section.TutorialSteps()) {
            if (!step.IsAvailable()) continue;
            SetTutorialStep(step);
            return;
        }
    }
    StopTutorialStep(true);
}

void TutorialManagerAnim::SetTutorialStep(TutorialAnimatedStep& step) {
    const float delay = step.GetTechnicalParameters().delay;
    if (delay <= 0) {
        RunStep(step);
        return;
    }
    // The step may have been done, or the manager gone with its scene, by the time it fires.
    const engine::Ref<TutorialManagerAnim> self(this);
    // The pointer is used only after self is found alive, since the step belongs to the manager's
    // sections. Checks made during the delay can schedule the step more than once; once it is
    // current, RunStep ignores the repeats.
    TutorialAnimatedStep* scheduled = &step;
    pellwick::legacy::Sequence::Run(
        [self, scheduled] {
            if (self && scheduled->IsAvailable()) self->RunStep(*scheduled);
        },
        delay);
}

void TutorialManagerAnim::RunStep(TutorialAnimatedStep& step) {
    // Checks come often and keep finding the step that is already playing; without this each one
    // would restart its animation and send its start event again.
    if (_currentTutorialStep == &step) return;
    UIFlowManager::SetBackKeyActive(this, false);
    // A replaced step counts as done, so it is marked and reported before the new one becomes
    // current.
    if (_currentTutorialStep && !_currentTutorialStep->IsDone()) DoneStep(*_currentTutorialStep);
    _currentTutorialStep = &step;
    if (tutorialMainUI) tutorialMainUI->PlayStep(step);
    // Sent last, so that a listener which ends the step at once, as SetTutorialMiniTrailer can,
    // finds it current.
    Dispatch<TutorialStepStartEvent>(step);
}

// Clears the panel and gives the back key back. With false, the step is dropped unmarked, as
// happens at the trophy limit.
void TutorialManagerAnim::StopTutorialStep(bool markCurrentStepAsDone) {
    if (tutorialMainUI) tutorialMainUI->IdleState();
    if (markCurrentStepAsDone && _currentTutorialStep && !_currentTutorialStep->IsDone())
        DoneStep(*_currentTutorialStep);
    _currentTutorialStep = nullptr;
    UIFlowManager::SetBackKeyActive(this, true);
}

void TutorialManagerAnim::DoneStep(TutorialAnimatedStep& step) {
    // Marked before the event goes out, because listeners may ask IsStepDone, as SetEndHofTutorial
    // does.
    step.Done();
    Dispatch<TutorialStepDoneEvent>(step);
}

// The check that follows starts the next available step or, if there is none, puts the panel to
// rest. With no current step only the check runs.
void TutorialManagerAnim::SetCurrentStepDone() {
    if (_currentTutorialStep) DoneStep(*_currentTutorialStep);
    CheckTutorialStep();
}

// Waits in real time, so a paused or slowed game does not stretch the delay. The step marked is
// the one current when the wait ends.
engine::Routine TutorialManagerAnim::WaitDelayAndSetStepDone(float delay) {
    co_await engine::WaitRealtime(std::chrono::duration<double>(delay));
    SetCurrentStepDone();
}

bool TutorialManagerAnim::IsStepDone(const std::string& sectionId, const std::string& stepId) {
    // Steps are indexed by "section.step", for example "ChangeYourName.HowShouldICallYou". An
    // unknown pair is logged and counts as not done.
    if (const TutorialAnimatedStep* step = FindStep(sectionId + "." + stepId))
        return step->IsDone();
    engine::Log::Error("The tutorial step " + stepId + " of " + sectionId +
                           " section was not found. Be sure the step is setup inside the section "
                           "on the TutorialManager",
                       LOG_EMITTER);
    return false;
}

TutorialAnimatedStep* TutorialManagerAnim::FindStep(const std::string& fullId) const {
    const auto found = _tutorialStepsByFullId.find(fullId);
    return found == _tutorialStepsByFullId.end() ? nullptr : found->second;
}

// Only asks, and stops at the first available step; nothing is started or marked.
bool TutorialManagerAnim::ShouldDisplayTutorial() {
    for (TutorialSection& section : tutorialSections) {
        for (TutorialAnimatedStep& step : section.TutorialSteps()) {
            if (step.IsAvailable()) return true;
        }
    }
    return false;
}

// Builds either step event, start or done, with the same two members. Without a bus nothing is
// sent, so the handlers below do not run either.
template <class E>
void TutorialManagerAnim::Dispatch(TutorialAnimatedStep& step) {
    if (!_eventBusScriptable) return;
    E event;
    event.tutorialManager = engine::Ref<TutorialManagerAnim>(this);
    event.tutorialStep = &step;
    _eventBusScriptable->GetEventBus().DispatchEvent(event);
}

void TutorialManagerAnim::SetTutorialMiniTrailer(TutorialStepStartEvent event) {
    if (!event.tutorialStep || event.tutorialStep->TutorialStepId() != TUTO_MINI_TRAILER_STEP_ID)
        return;
    const auto gameData = gamedata::GameDataLoader::GetGameData();
    const bool trailer = gameData && gameData->GeneralConfig().DisplayMiniTrailer();
    // Missing game data counts as no trailer. The step is then finished at once and the first race
    // made instant, so the player does not wait on a page that will not open.
    if (!trailer) {
        SetCurrentStepDone();
        if (auto* race = RunningManager<RaceManager>()) race->SetFirstRaceInstant();
        return;
    }
    UIFlowManager::OpenElement(UIIds::MiniTrailerPage, {}, uiflow::OpenType::DEFAULT);
    RaceManager::WaitForRaceInitialization = false;
}

void TutorialManagerAnim::StartAutomaticRace(TutorialStepDoneEvent event) {
    if (!event.tutorialStep ||
        event.tutorialStep->TutorialStepId() != RaceManager::AUTOMATIC_RACE_STEP_ID)
        return;
    if (auto* race = RunningManager<RaceManager>()) race->OnAutomaticRaceStepDone();
}

void TutorialManagerAnim::SetEndHofTutorial(TutorialStepDoneEvent event) {
    if (!event.tutorialStep || event.tutorialStep->TutorialStepId() != TUTO_HOF_COMPLETE_FRAME)
        return;
    // The event carries only the step id, so this confirms that the step of the unlock section is
    // the one saved as done before the diorama takes input again.
    if (!IsStepDone(TUTO_HOF_UNLOCK_SECTION, TUTO_HOF_COMPLETE_FRAME)) return;
    DispatchDioramaInputBlocker(false);
    UIFlowManager::OpenElement(UIIds::PopupHofFtueRules, {}, uiflow::OpenType::DEFAULT);
}

void TutorialManagerAnim::OnObserveFrame(OnObserveFrameEvent) {
    const TutorialAnimatedStep* step = _currentTutorialStep;
    // Other steps leave the listener in place; it is removed only once the frame click step has
    // been finished by it.
    if (!step || step->TutorialStepId() != TUTO_HOF_FRAME_CLICK) return;
    SetCurrentStepDone();
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(this,
                                                          &TutorialManagerAnim::OnObserveFrame);
}

// Serves the first reveal only. The parameter's type is written with its namespace because inside
// the class the method's own name hides it.
void TutorialManagerAnim::OnAfterSilhouetteRevealed(game::OnAfterSilhouetteRevealed) {
    CheckTutorialStep();
    // The step that follows a reveal plays over the diorama, which must not take a tap then.
    if (_currentTutorialStep) DispatchDioramaInputBlocker(true);
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(
            this, &TutorialManagerAnim::OnAfterSilhouetteRevealed);
}

void TutorialManagerAnim::DispatchDioramaInputBlocker(bool blocked) {
    if (!_eventBusScriptable) return;
    SetDioramaFocusInputBlockerEvent event;
    event.value = blocked;
    _eventBusScriptable->GetEventBus().DispatchEvent(event);
}

}  // namespace game::tutorial
