#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "shell/tutorial/tutorial_step.h"
#include "ui/flow/payload.h"

namespace game {
class Currency;
struct CharacterUpdateEvent;
struct OnAfterSilhouetteRevealed;
struct OnObserveFrameEvent;
namespace events {
class EventBusScriptable;
}  // namespace events
namespace uiflow {
class UIConfig;
class UILayer;
}  // namespace uiflow
}  // namespace game

namespace game::tutorial {

class TutorialMainUI;
class TutorialManagerAnim;

/// A step of the tutorial with the manager that plays it; valid while the manager lives.
struct TutorialStepEvent : events::IEvent {
    engine::Ref<TutorialManagerAnim> tutorialManager;
    TutorialAnimatedStep* tutorialStep = nullptr;
};
/// A step has started on the panel.
struct TutorialStepStartEvent : TutorialStepEvent {};
/// A step has been marked done.
struct TutorialStepDoneEvent : TutorialStepEvent {};

/// Plays the tutorial: whenever something the tutorial cares about happens (a listened screen
/// opens, a popup closes, the menu champ changes), it plays the first available step of the
/// first available section on the tutorial panel. Steps end as done in memory; a checkpoint
/// also saves every step of its section up to it, so a restarted game resumes after it. From
/// `maxTrophiesTuto` trophies on, it does nothing. Features follow the steps through
/// `TutorialStepStartEvent` and `TutorialStepDoneEvent` on the game-wide bus and end them with
/// `SetCurrentStepDone`. Main thread only.
class TutorialManagerAnim : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "TutorialManagerAnim";
    static constexpr const char* TUTO_MINI_TRAILER_STEP_ID = "StartMiniTrailer";
    static constexpr const char* TUTO_HOF_UNLOCK_SECTION = "HallOfFameUnlock";
    static constexpr const char* TUTO_HOF_GO_TO_HOF = "GoToHOF";
    static constexpr const char* TUTO_HOF_OPEN_HOF = "OpenHOf";
    static constexpr const char* TUTO_HOF_GALLERY_CLICK = "HOFGalleryClick";
    static constexpr const char* TUTO_HOF_FRAME_CLICK = "HOFFrameClick";
    static constexpr const char* TUTO_HOF_COLLECT_ITEMS = "HOFCollectItems";
    static constexpr const char* TUTO_HOF_COMPLETE_FRAME = "HOFCompleteFrame";

    std::vector<TutorialSection>& TutorialSections() { return tutorialSections; }
    TutorialAnimatedStep* CurrentTutorialStep() const { return _currentTutorialStep; }
    /// While true the home popup chain opens nothing and the XP road stays closed.
    bool HasCurrentTutorial() const { return _currentTutorialStep != nullptr; }

    /// Plays the first available step, or returns the panel to idle when there is none.
    void CheckTutorialStep(const uiflow::Payload& payload = {});
    void ForceCheckTutorialStep() { CheckTutorialStep(); }
    /// Starts the step after its delay (if it is still available then), or now.
    void SetTutorialStep(TutorialAnimatedStep& step);
    /// Starts the step now: the back key is held, an undone current step is done first.
    void RunStep(TutorialAnimatedStep& step);
    /// Ends the current step (done when asked and not done yet) and returns the panel to idle.
    void StopTutorialStep(bool markCurrentStepAsDone);
    void DoneStep(TutorialAnimatedStep& step);
    /// What the player was asked is done: marks the current step done and looks for the next.
    void SetCurrentStepDone();
    /// Waits `delay` seconds of real time, then `SetCurrentStepDone`.
    engine::Routine WaitDelayAndSetStepDone(float delay);
    /// Done in memory or saved; an undeclared pair logs an error and is not done.
    bool IsStepDone(const std::string& sectionId, const std::string& stepId);
    /// Whether any step of any section is available (section conditions aside).
    bool ShouldDisplayTutorial();
    /// The declared step of that full id ("section.step"), or null.
    TutorialAnimatedStep* FindStep(const std::string& fullId) const;

    int32_t maxTrophiesTuto = 3800;
    engine::Ref<Currency> trophyCurrency;
    engine::Ref<uiflow::UILayer> popupsLayer;
    engine::Ref<TutorialMainUI> tutorialMainUI;
    std::vector<TutorialSection> tutorialSections;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(TutorialManagerAnim);

    bool BelowMaxTrophies() const;
    void ListenEvents();
    void UnlistenEvents();
    void OnElementClosed(uiflow::UIConfig& config);
    void OnCharacterUpdate(CharacterUpdateEvent event);
    void SetTutorialMiniTrailer(TutorialStepStartEvent event);
    void SetEndHofTutorial(TutorialStepDoneEvent event);
    /// The hall of fame's frame is looked at: done with "HOFFrameClick" while it is current.
    void OnObserveFrame(OnObserveFrameEvent event);
    /// A silhouette is revealed: the next step, which keeps the diorama's input blocked.
    void OnAfterSilhouetteRevealed(game::OnAfterSilhouetteRevealed event);
    void DispatchDioramaInputBlocker(bool blocked);
    /// Starts a new player's first race, which waits for the "AutomaticRace" step to be done.
    void StartAutomaticRace(TutorialStepDoneEvent event);
    template <class E>
    void Dispatch(TutorialAnimatedStep& step);

    TutorialAnimatedStep* _currentTutorialStep = nullptr;
    std::map<std::string, TutorialAnimatedStep*> _tutorialStepsByFullId;
    bool _eventsListened = false;
};

}  // namespace game::tutorial
