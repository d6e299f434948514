#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/widgets/vertical_pooled_scroller.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {
class TrophyRoadMenu;
class TrophyRoadScrollableElement;
class TrophyRoadVerticalPooledScroller;
namespace events {
class EventBusScriptable;
}  // namespace events
namespace training {
class TrainingSlot;
namespace events {
struct TrainingSlotDoneEvent;
}  // namespace events
}  // namespace training
}  // namespace game

namespace game::tutorial {

class TutorialManagerAnim;
struct TutorialStepDoneEvent;
struct TutorialStepStartEvent;

/// The tutorial manager of the running game, found through the game manager when first asked.
engine::Lazy<TutorialManagerAnim> LazyTutorialManager();

/// Opens the name popup when the tutorial asks the player's name, and lets the tutorial go on
/// without it (the step stays undone) once the popup is closed. Lives in the main scene.
class TutorialChangeNameStartController : public engine::Behaviour {
public:
    static bool IsHowShouldICallYouStep(const std::string& stepId);

    void OnTutorialStepStart(TutorialStepStartEvent event);
    void OnTutorialStepDone(TutorialStepDoneEvent event);
    void StopPopupChecker();
    /// Waits while the name popup is open, then stops the step without marking it done.
    engine::Routine CheckPopupState();

    engine::Ref<events::EventBusScriptable> eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TutorialChangeNameStartController);

    engine::Routine _popupChecker;
    engine::Lazy<TutorialManagerAnim> _tutorialManager;
};

/// On the name popup: the name step is done once the player taps into the name field, or
/// when the popup closes over the home page.
class TutorialChangeNameStopController : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::CustomNamePopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// Either name step of the name section is done.
    bool IsStepDone();
    void OnCloseCustomNamePopup(const uiflow::Payload& payload);
    /// The player tapped into the field: done, when a name step is the current one.
    void CompleteTutorialStep(std::string inputText);

    engine::Ref<engine::ui::InputField> coachNameInputField;

protected:
    void Awake() override;

private:
    REFLECT(TutorialChangeNameStopController);

    void Unsubscribe();

    engine::Lazy<TutorialManagerAnim> _tutorialManager;
    bool _subscribed = false;
};

/// Ends the step that waits for a training bag to open ("WaitForOpening") when the first
/// training slot finishes; acts once per scene.
class TutorialEventController : public engine::Behaviour {
public:
    void OnTutorialStepStart(TutorialStepStartEvent event);
    void OnTrainingSlotDone(training::events::TrainingSlotDoneEvent event);

    engine::Ref<events::EventBusScriptable> eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TutorialEventController);

    engine::Lazy<TutorialManagerAnim> _tutorialManager;
    bool _listensStart = false;
    bool _listensSlots = false;
};

/// Prepares the trophy road for the tutorial's road steps: it scrolls to the champion league,
/// and while the road is being explained it shrinks the plain levels between the milestones.
class TutorialTrophyRoadController : public engine::Behaviour {
public:
    void OnTutorialStepStart(TutorialStepStartEvent event);
    void OnTutorialStepDone(TutorialStepDoneEvent event);
    void ShrinkUselessSteps();
    void ForceShrinkIfNeeded(TrophyRoadScrollableElement& element);
    void UnforceShrink();
    void TestScroll();

    engine::Ref<TrophyRoadMenu> trophyRoadMenu;
    engine::Ref<TrophyRoadVerticalPooledScroller> scroller;
    ui::VerticalPooledScrollerBase::AnimatedScrollParam animatedScrollParam{40000.0f, {}, {}};
    int32_t shrinkFromTrophies = 1000;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TutorialTrophyRoadController);

    void ScrollToLastItem();
    template <class F>
    void ForEachElement(F&& visit);
};

/// On the champion league's screen: while a step of the road's tutorial runs, what would
/// distract from it is hidden.
class TutorialTrophyRoadChampionLeagueUiController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> toDisableDuringTutorial;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    REFLECT(TutorialTrophyRoadChampionLeagueUiController);

    engine::Lazy<TutorialManagerAnim> _tutorialManager;
};

/// Writes a training slot's remaining time while it trains, and fades itself out for good once
/// the slot is not training.
class TrainingCountDown : public engine::Behaviour {
public:
    engine::Ref<training::TrainingSlot> trainingSlot;
    engine::Ref<engine::ui::Text> outputText;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    REFLECT(TrainingCountDown);

    engine::Routine CountDownRoutine();

    engine::Routine updater;
};

}  // namespace game::tutorial
