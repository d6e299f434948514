// The tutorial with the game's own panel prefab, the player's saved progress and the shipped
// screens: which step plays when, what a checkpoint saves and what a restart resumes, the remote
// switches, the trophy limit, and what the panel shows for a step.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/render/world_components.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/typewriter.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/inventory_fixture.h"
#include "race/runtime/race_manager.h"
#include "services/core/services_manager.h"
#include "shell/tutorial/first_race_manager.h"
#include "shell/tutorial/mini_trailer_handler.h"
#include "shell/tutorial/tutorial_analytics_controller.h"
#include "shell/tutorial/tutorial_inventory.h"
#include "shell/tutorial/tutorial_main_ui.h"
#include "shell/tutorial/tutorial_manager_anim.h"
#include "shell/tutorial/tutorial_step_controllers.h"
#include "ui/flow/ui_flow_element.h"
// After the element, which the fixture's screen look-up reads.
#include "progression/training/training_assets.h"
#include "shell_fixture.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tutorial {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;
using uiflow::UIFlowManager;
using uiflow::UIIds;

/// Hears the steps as the bus tells them.
class StepLog : public engine::Object {
public:
    // The handlers copy out the id and keep no pointer to the step, so the log stays readable
    // after a test destroys the panel and its steps.
    void Started(TutorialStepStartEvent event) { started.push_back(Id(event)); }
    void Ended(TutorialStepDoneEvent event) { done.push_back(Id(event)); }
    // An event may carry no step; it still adds an entry to the list, with a blank id, so an
    // unexpected event changes the lists compared below.
    static std::string Id(const TutorialStepEvent& event) {
        return event.tutorialStep ? event.tutorialStep->TutorialStepId() : "";
    }
    // Ids stay in the order they arrived. The log outlives a restart of the tutorial, so a check
    // made after RestartTutorial also sees what was logged before it, unless the test clears the
    // list.
    std::vector<std::string> started, done;
};

// Two fixtures joined. The inventory one supplies the bus, the game manager, the currencies and
// the clock, while FlowScreens supplies the UI root and the shipped pages. FlowScreens is a plain
// struct that gtest does not know, so its SetUp and TearDown run only because the overrides here
// call them.
class TutorialTest : public game::testing::TypedInventoryTest,
                     protected game::testing::FlowScreens {
protected:
    // The inventory base comes first because the steps after it use its bus and currencies.
    // FlowScreens then makes the UI root under which StartTutorial hangs the panel.
    void SetUp() override {
        TypedInventoryTest::SetUp();
        FlowScreens::SetUp();
        // Progress is kept in static memory as well as in the save file. Dropping the memory keeps
        // the previous test's finished steps out of this one.
        data::TutorialInventory::Forget();
        // The balancing is process-wide: each test starts from the shipped switches.
        shipped.emplace(gamedata::testing::ShippedDocument());
        log = &engine::New<StepLog>();
        Bus().AddListener(log, &StepLog::Started);
        Bus().AddListener(log, &StepLog::Ended);
        // Trophies start at 0 or more, so "at least 0" holds from the first check. Steps that use
        // this condition differ only by their order.
        always = Condition(ConditionType::CurrencyValueAboveEqual, 0);
    }
    // Undone in the reverse order of SetUp. The panel goes first, while the log, the conditions
    // its steps point to and the UI root it hangs under are still there; the two base fixtures go
    // last.
    void TearDown() override {
        DropTutorial();
        engine::Object::DestroyImmediate(log);
        // The conditions belong to no scene object, so nothing else in the fixture destroys them.
        for (auto* condition : conditions) engine::Object::DestroyImmediate(condition);
        data::TutorialInventory::Forget();
        FlowScreens::TearDown();
        TypedInventoryTest::TearDown();
    }

    /// A trophy condition: the player holds at least `value`.
    UnlockCondition* Condition(ConditionType type, int32_t value) {
        // The new object is remembered in `conditions` for TearDown, so tests may keep and change
        // the returned pointer without owning it. The page tests do so: they pass PageOpen and
        // then set `uiConfig`, and the trophy currency set here is of no interest to them.
        auto& condition = engine::New<UnlockCondition>();
        condition.conditionType = type;
        condition.currency = &CurrencyAsset("Trophies");
        condition.value = value;
        conditions.push_back(&condition);
        return &condition;
    }
    // Builds one step with a real text key and no tap prompt. An empty `when` gives a step that
    // does not become available. The index goes in through JSON, so index 2 is written as
    // {"Index":2}; this comes last and must leave the id, text and conditions set before it in
    // place.
    static TutorialAnimatedStep Step(std::string id, int32_t index,
                                     std::vector<UnlockCondition*> when) {
        TutorialAnimatedStep step;
        step.tutorialStepId = std::move(id);
        step.tutorialTextLocaKey = "TUTO_TAP_PLAY";
        for (auto* condition : when) step.unlockConditions.emplace_back(condition);
        // The index as the scene data sets it.
        engine::FromJsonOverwrite("{\"Index\":" + std::to_string(index) + "}", step);
        return step;
    }
    /// The game's tutorial prefab with these sections (none keeps the shipped ones), started.
    /// Its controllers hear the test's bus and its first-race screen the test's race manager.
    TutorialManagerAnim& StartTutorial(std::vector<TutorialSection> sections = {}) {
        // The holder is switched off before the prefab is made under it. The components therefore
        // do not wake until the bus, the race manager, the currency and the sections have been put
        // in; waking earlier, they would run with the prefab's own references.
        holder = &engine::SceneObject::Create("Holder", &root->GetTransform());
        holder->SetActive(false);
        instance =
            &engine::Addressables::Instantiate("shell/tutorial/tutorial", &holder->GetTransform());
        tutorial = instance->GetComponent<TutorialManagerAnim>();
        panel = instance->GetComponent<TutorialMainUI>();
        // The `true` asks for inactive children too, which is needed while the whole tree is still
        // asleep under the holder.
        firstRace = instance->GetComponentInChildren<FirstRaceManager>(true);
        tutorial->_eventBusScriptable = bus;
        instance->GetComponent<TutorialEventController>()->eventBusScriptable = bus;
        instance->GetComponent<TutorialAnalyticsController>()->eventBusScriptable = bus;
        instance->GetComponent<TutorialChangeNameStartController>()->eventBusScriptable = bus;
        // `race` is null unless the test made a RaceManager before it called StartTutorial. A test
        // of the first-race screen must therefore create the race first.
        firstRace->raceManager = race;
        tutorial->trophyCurrency = &CurrencyAsset("Trophies");
        if (!sections.empty()) {
            // The given sections replace the shipped ones completely. The analytics records are
            // then rebuilt from them, because a step without a record logs an error when it plays.
            tutorial->tutorialSections = std::move(sections);
            // As the authoring does: every step gets its analytics record.
            instance->GetComponent<TutorialAnalyticsController>()->UpdateSteps();
        }
        // Waking the tree comes first, then registration with the game manager, then DoStart, and
        // one frame to let the started components run. No step is forced here: tests call
        // ForceCheckTutorialStep or open a page to get one.
        holder->SetActive(true);
        gameManager->RegisterManager(*tutorial);
        tutorial->DoStart();
        RunFrames(1);
        return *tutorial;
    }
    // May be called twice: a test can drop the tutorial itself and TearDown does it again, when
    // the holder is already empty. Destroying the holder takes the whole panel with it.
    // `tutorial`, `panel` and `firstRace` are not cleared, so they may be used again only after
    // the next StartTutorial.
    void DropTutorial() {
        if (holder) engine::Object::DestroyImmediate(holder.Get());
        holder = {};
        instance = {};
        RunFrames(1);
    }
    /// The next launch over the same saves.
    TutorialManagerAnim& RestartTutorial(std::vector<TutorialSection> sections) {
        // The panel is destroyed and the in-memory progress forgotten before the new start, so the
        // new manager knows only what a checkpoint wrote to the save file. Without Forget, the
        // restart tests could pass on memory alone.
        DropTutorial();
        data::TutorialInventory::Forget();
        return StartTutorial(std::move(sections));
    }
    // Gives a blank id when nothing plays, so a test can compare the result directly without a
    // null check.
    std::string Current() const {
        auto* step = tutorial->CurrentTutorialStep();
        return step ? step->TutorialStepId() : "";
    }
    // One section, "first", with steps A to D at indexes 0 to 3, all available at once, so they
    // play in index order. The optional checkpoint sits on the third, C, which leaves D as the one
    // step after it.
    std::vector<TutorialSection> FourSteps(bool checkpointAtC = true) {
        TutorialSection section;
        section.tutorialSectionId = "first";
        section.tutorialSteps = {Step("A", 0, {always}), Step("B", 1, {always}),
                                 Step("C", 2, {always}), Step("D", 3, {always})};
        section.tutorialSteps[2].technicalParameters.checkpoint = checkpointAtC;
        return {section};
    }

    // Optional because the document has to be loaded in SetUp, after the base fixture is up, and
    // not when the fixture object is constructed.
    std::optional<gamedata::testing::LoadedGameData> shipped;
    StepLog* log = nullptr;
    UnlockCondition* always = nullptr;
    std::vector<UnlockCondition*> conditions;
    engine::Ref<engine::SceneObject> holder;
    engine::Ref<engine::SceneObject> instance;
    RaceManager* race = nullptr;
    FirstRaceManager* firstRace = nullptr;
    TutorialManagerAnim* tutorial = nullptr;
    TutorialMainUI* panel = nullptr;
};

// SetCurrentStepDone also starts the next available step in the same call, so one forced check is
// enough for the whole chain. Finishing A and B changes memory only; finishing C writes all three
// at once.
TEST_F(TutorialTest, ACheckpointSavesItsSectionUpToItAndARestartResumesAfterIt) {
    StartTutorial(FourSteps());
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "A");
    EXPECT_TRUE(tutorial->HasCurrentTutorial());
    EXPECT_FALSE(UIFlowManager::CanHandleKey()) << "the back key waits while a step plays";
    tutorial->SetCurrentStepDone();
    EXPECT_EQ(Current(), "B");
    EXPECT_FALSE(data::TutorialInventory::IsStepDone("first", "A")) << "not a checkpoint";
    tutorial->SetCurrentStepDone();
    tutorial->SetCurrentStepDone();
    EXPECT_EQ(Current(), "D");
    EXPECT_EQ(log->started, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(log->done, (std::vector<std::string>{"A", "B", "C"}));
    // D is running but not done, so it is missing from the save. The text is compared character by
    // character: a renamed or moved field fails here even if the code could still read back what
    // it writes itself.
    EXPECT_EQ(
        GameServices::DataCache()->GetStringFromFile("tutorial.inventory"),
        R"({"value":{"stepsDoneBySectionId":[{"tutorialSectionId":"first","tutorialStepsDone":["A","B","C"]}]}})");

    RestartTutorial(FourSteps());
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "D") << "the steps up to the checkpoint stay done";
    EXPECT_TRUE(tutorial->IsStepDone("first", "B"));
    // D was the last step left, so finishing it ends the tutorial and frees the back key. This
    // ending lives in memory only, as D is no checkpoint.
    tutorial->SetCurrentStepDone();
    EXPECT_FALSE(tutorial->HasCurrentTutorial());
    EXPECT_TRUE(UIFlowManager::CanHandleKey());

    // The save still ends at C, so this launch finds the same state as the one before it, and D
    // starts once more.
    RestartTutorial(FourSteps());
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "D") << "a step after the last checkpoint plays again";
}

// The first step is stripped of its conditions and the checkpoint moved to the last one, D. Three
// completions then run through B, C and D, and the last of them triggers the save.
TEST_F(TutorialTest, ACheckpointSavesEveryEarlierStepEvenOnesThatNeverPlayed) {
    auto sections = FourSteps(false);
    sections[0].tutorialSteps[0].unlockConditions.clear();  // never available
    sections[0].tutorialSteps[3].technicalParameters.checkpoint = true;
    StartTutorial(sections);
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "B") << "a step without conditions never plays";
    tutorial->SetCurrentStepDone();
    tutorial->SetCurrentStepDone();
    tutorial->SetCurrentStepDone();
    EXPECT_FALSE(tutorial->HasCurrentTutorial());
    // A is in the save although it was not started: a checkpoint saves by position in the section,
    // not by what was played. Otherwise a skipped step could come up in a later launch, behind the
    // player's progress.
    for (const char* id : {"A", "B", "C", "D"})
        EXPECT_TRUE(data::TutorialInventory::IsStepDone("first", id)) << id;
}

TEST_F(TutorialTest, RemoteRowsSwitchSectionsAndStepsTheLaterRowWinning) {
    // `rows` is the remote table as JSON and `first` the step expected to play, blank for none.
    // STEP_NAME may hold a step id or a section id. In the last case the section is off and the
    // row that enables B does not bring it back, so nothing plays.
    struct Case {
        const char* rows;
        const char* first;
    };
    const Case cases[] = {
        {R"([])", "A"},
        {R"([{"STEP_NAME":"A","ENABLED":false}])", "B"},
        {R"([{"STEP_NAME":"A","ENABLED":false},{"STEP_NAME":"A","ENABLED":true}])", "A"},
        {R"([{"STEP_NAME":"first","ENABLED":false},{"STEP_NAME":"B","ENABLED":true}])", ""},
    };
    for (const Case& c : cases) {
        // The shipped document with just the tutorial table replaced. It is loaded before
        // StartTutorial, so the manager starts with these rows in place.
        gamedata::testing::LoadedGameData data(
            gamedata::testing::ShippedDocument({{"game_data.TUTORIAL_STEPS", c.rows}}));
        StartTutorial(FourSteps());
        tutorial->ForceCheckTutorialStep();
        EXPECT_EQ(Current(), c.first) << c.rows;
        // No step is finished in any pass, so there is no progress to clear, and removing the
        // panel is enough before the next case.
        DropTutorial();
    }
}

// The 3800 trophies reach the shipped limit while A is on screen. The next check must then stop A
// itself: it frees the back key and clears the panel, but raises no done event, so A is not
// counted as completed.
TEST_F(TutorialTest, AtTheTrophyLimitARunningStepStopsUndoneAndNothingPlaysAgain) {
    StartTutorial(FourSteps());
    tutorial->ForceCheckTutorialStep();
    ASSERT_EQ(Current(), "A");
    Grant({{"currency_trophies", 3800}});
    tutorial->ForceCheckTutorialStep();
    EXPECT_FALSE(tutorial->HasCurrentTutorial()) << "the panel does not stay up for good";
    EXPECT_TRUE(UIFlowManager::CanHandleKey());
    EXPECT_TRUE(log->done.empty()) << "the step was not done";
    EXPECT_FALSE(panel->CurrentStep());

    // A was neither done nor saved, so without the limit it would play again here. Neither opening
    // the home page nor a forced check starts it; the single started entry is A from before the
    // restart.
    RestartTutorial(FourSteps());
    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(2);
    tutorial->ForceCheckTutorialStep();
    EXPECT_FALSE(tutorial->HasCurrentTutorial());
    EXPECT_EQ(log->started.size(), 1u);
}

// Each step waits for its own page. Lobby has the lower index but its page is closed at first, so
// Home plays first. When the lobby opens, the check finds Lobby available, finishes Home and
// switches over.
TEST_F(TutorialTest, ScreensThatOpenBringTheirStepUnlessTheCurrentOneHoldsOn) {
    auto* onHome = Condition(ConditionType::PageOpen, 0);
    onHome->uiConfig = engine::Resources::Load<uiflow::UIConfig>("UIFlow/Configs/MainPage");
    auto* onLobby = Condition(ConditionType::PageOpen, 0);
    onLobby->uiConfig = engine::Resources::Load<uiflow::UIConfig>("UIFlow/Configs/LobbyPage");
    TutorialSection section;
    section.tutorialSectionId = "menus";
    section.tutorialSteps = {Step("Lobby", 0, {onLobby}), Step("Home", 1, {onHome})};
    // With this flag a check may not finish the step in favour of another one. It is set on Lobby
    // alone, which is why Home can be replaced and Lobby cannot.
    section.tutorialSteps[0].technicalParameters.canNotBeDoneByCheckTutorialStep = true;
    StartTutorial({section});
    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(2);
    EXPECT_EQ(Current(), "Home") << "the home page's opening checks";
    UIFlowManager::OpenElement(UIIds::LobbyPage);
    RunFrames(2);
    EXPECT_EQ(Current(), "Lobby");
    EXPECT_EQ(log->done, (std::vector<std::string>{"Home"})) << "the step it replaced is done";
    // Passing the running step to RunStep must not raise a second start event; the two entries are
    // Home and Lobby.
    tutorial->RunStep(*tutorial->CurrentTutorialStep());
    EXPECT_EQ(log->started.size(), 2u) << "running the current step again does nothing";
    // Closing the page makes Lobby's condition false, yet a running step is not stopped for that.
    UIFlowManager::CloseElement(UIIds::LobbyPage);
    RunFrames(2);
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "Lobby") << "a step that holds on is not replaced by a check";
}

TEST_F(TutorialTest, AStepAllowedSeveralTimesReplaysUntilSavedButNotWithATapPrompt) {
    // No checkpoint, and resize(1) leaves A alone, so seeing A again can only be a replay.
    // Shrinking does not move the elements, so the reference `a` stays valid.
    auto sections = FourSteps(false);
    auto& a = sections[0].tutorialSteps[0];
    a.technicalParameters.canBeTriggeredSeveralTime = true;
    sections[0].tutorialSteps.resize(1);
    // Opened before StartTutorial because the complaint about the forbidden combination is logged
    // during the start.
    game::testing::ErrorLog errors;
    StartTutorial(sections);
    tutorial->ForceCheckTutorialStep();
    tutorial->SetCurrentStepDone();
    EXPECT_EQ(Current(), "A") << "done in memory, it plays again";
    EXPECT_TRUE(errors.lines.empty());

    // A copy of the same section with the tap prompt added. The start logs the error, and the step
    // then behaves as one that plays a single time: after it is done nothing is current.
    auto tapped = sections;
    tapped[0].tutorialSteps[0].tapToContinue = true;
    RestartTutorial(tapped);
    EXPECT_TRUE(errors.Contains("can't be have CanBeTriggeredSeveralTime = TRUE"));
    tutorial->ForceCheckTutorialStep();
    tutorial->SetCurrentStepDone();
    EXPECT_FALSE(tutorial->HasCurrentTutorial());
}

TEST_F(TutorialTest, AnUndeclaredStepIsNotDoneAndSaysSo) {
    StartTutorial(FourSteps());
    // Opened after the start, so it hears only what the query itself logs. A wrong id gives false
    // and an error, not an exception.
    game::testing::ErrorLog errors;
    EXPECT_FALSE(tutorial->IsStepDone("first", "Z"));
    EXPECT_TRUE(errors.Contains("The tutorial step Z of first section was not found"));
}

TEST_F(TutorialTest, ADamagedSaveCountsAsNoProgressAndIsReplacedByTheNextSave) {
    // The JSON is cut off in the middle of a key and put in place before the start, so it is what
    // the manager reads as the player's progress.
    GameServices::DataCache()->SetStringInFile("tutorial.inventory", "{\"value\":{\"steps");
    game::testing::ErrorLog errors;
    StartTutorial(FourSteps());
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "A");
    tutorial->SetCurrentStepDone();
    tutorial->SetCurrentStepDone();
    // The third completion is C, the checkpoint, whose save overwrites the damaged text. The
    // restart must read the new file to arrive at D.
    tutorial->SetCurrentStepDone();
    RestartTutorial(FourSteps());
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "D");
}

// ---- The panel ----

TEST_F(TutorialTest, ThePanelPlaysItsSectionOnceAndPromptsOnlyForATapStepOnceTyped) {
    // No sections are passed, so the shipped ones play. The trophies are granted before the home
    // page opens, because WellRaced is expected from the check which that opening triggers.
    StartTutorial();
    Grant({{"currency_trophies", 10}});
    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(2);
    ASSERT_EQ(Current(), "WellRaced");
    auto* animator = instance->GetComponent<engine::animation::Animator>();
    RunFrames(3);
    // Animator states are named section id, slash, step id.
    EXPECT_EQ(animator->CurrentStateName(), "lobby_gadget/WellRaced");
    EXPECT_FALSE(panel->IsTapToContinueShown()) << "not before the text is typed";
    RunSeconds(3);
    EXPECT_EQ(panel->bubbleText->GetText(), "Well raced, champ! You won your first trophies.");
    EXPECT_TRUE(panel->IsTapToContinueShown());
    // The coach is built on a worker, which a busy process may not have reached in 3 s.
    RunUntilLanded();
    ASSERT_TRUE(panel->CharacterInstance());
    const engine::SceneObject* coach = panel->CharacterInstance();
    // Looks for the panel's own camera among the live ones by address, so other cameras in the
    // scene do not matter. A camera that is switched off is not in that list, which lets the same
    // test serve before and after the panel closes.
    const auto coachCameraOn = [this] {
        bool on = false;
        engine::render::Camera::Live().ForEach([&](const engine::render::Camera& camera) {
            on = on || &camera == panel->tutorialCharacterRenderCam.Get();
        });
        return on;
    };
    EXPECT_TRUE(coachCameraOn()) << "the coach is drawn while the panel shows it";

    // Finishes the step through the panel and not through the manager, the way a tap does.
    panel->CompleteStep();
    RunSeconds(2);
    EXPECT_EQ(Current(), "TapPlay");
    EXPECT_EQ(animator->CurrentStateName(), "lobby_gadget/TapPlay")
        << "the same section moves on by the index alone";
    EXPECT_FALSE(panel->IsTapToContinueShown()) << "an action step never prompts";
    // The pointer shows that the coach was not loaded again for the new step, and the child count
    // shows that no second one was put beside it.
    EXPECT_EQ(panel->CharacterInstance(), coach) << "the same coach stays loaded";
    EXPECT_EQ(panel->tutorialCharacterHolder->ChildCount(), 1u);

    // Stopping leaves the panel object alive, so each part is checked by itself: the animator is
    // back in idle, the coach is gone, and both canvas and camera are off.
    tutorial->StopTutorialStep(false);
    EXPECT_EQ(animator->CurrentStateName(), "TutorialPanelIdle");
    EXPECT_FALSE(panel->CharacterInstance());
    EXPECT_FALSE(panel->selfCanvas->Enabled());
    EXPECT_FALSE(coachCameraOn()) << "a closed panel's camera draws nothing";
}

TEST_F(TutorialTest, ATapStepWithAnEmptyTextPromptsAtOnce) {
    TutorialSection section;
    section.tutorialSectionId = "lobby_gadget";
    // The ids are those of a shipped step, so the animator has a state for it; only the text
    // differs. The unknown key gives no characters to type, so the prompt must not depend on
    // typing having taken place.
    section.tutorialSteps = {Step("WellRaced", 0, {always})};
    section.tutorialSteps[0].tapToContinue = true;
    section.tutorialSteps[0].tutorialTextLocaKey = "NO_SUCH_TERM";
    StartTutorial({section});
    tutorial->ForceCheckTutorialStep();
    RunSeconds(1);
    EXPECT_TRUE(panel->bubbleText->GetText().empty());
    EXPECT_TRUE(panel->IsTapToContinueShown()) << "otherwise the step could never be left";
    panel->CompleteStep();
    EXPECT_FALSE(tutorial->HasCurrentTutorial());
}

// ---- The first race and the trailer ----

TEST_F(TutorialTest, TheFirstRaceScreenTakesItsTapOnlyAfterTheDelayAndStartsTheRaceOnce) {
    // Made before StartTutorial, which hands `race` to the first-race screen.
    race = &engine::SceneObject::Create("Race", &root->GetTransform()).AddComponent<RaceManager>();
    StartTutorial();
    int countdowns = 0;
    race->OnCountdownStart.Add(root.Get(), "count", [&countdowns] { ++countdowns; });
    EXPECT_FALSE(firstRace->IsVisible()) << "hidden until the first race is ready";
    race->FirstRaceEvent.Invoke();
    RunFrames(2);
    EXPECT_TRUE(firstRace->IsVisible());
    EXPECT_FALSE(firstRace->IsTapToPlayEnabled());
    firstRace->CloseUI();
    EXPECT_TRUE(firstRace->IsVisible()) << "a tap inside the delay starts nothing";
    // 0.8 and then 0.4 of the delay make 1.2 in all, so the two checks stand on either side of it
    // whatever value the prefab holds.
    RunSeconds(firstRace->tapToPlayDelay * 0.8f);
    EXPECT_FALSE(firstRace->IsTapToPlayEnabled());
    RunSeconds(firstRace->tapToPlayDelay * 0.4f);
    ASSERT_TRUE(firstRace->IsTapToPlayEnabled());
    EXPECT_EQ(countdowns, 0);
    // Goes through the real button to prove that it is wired to the screen. The direct CloseUI
    // further down stands for a late second tap, which must not start another countdown.
    firstRace->tapToPlayButton->Click();
    EXPECT_FALSE(firstRace->IsVisible());
    EXPECT_FALSE(firstRace->canvasGroup->BlocksRaycasts()) << "the race's own buttons take taps";
    EXPECT_EQ(countdowns, 1) << "the tutorial's countdown began";
    firstRace->CloseUI();
    EXPECT_EQ(countdowns, 1);
}

TEST_F(TutorialTest, ANewPlayersTrailerEndsItsStepOnceWhicheverWayItEnds) {
    // One pass for each ending. The second pass gets StartMiniTrailer again although the first
    // finished it, so this relies on the step not being saved as done.
    for (const bool skip : {true, false}) {
        StartTutorial();
        UIFlowManager::OpenElement(UIIds::MainPage);
        RunFrames(3);
        ASSERT_EQ(Current(), "StartMiniTrailer") << skip;
        ASSERT_TRUE(IsOpen(UIIds::MiniTrailerPage)) << "the step opens the trailer";
        EXPECT_FALSE(RaceManager::WaitForRaceInitialization) << "the loading waits no more";
        auto* trailer = ScreenComponent<MiniTrailerHandler>(UIIds::MiniTrailerPage);
        ASSERT_TRUE(trailer);
        RunSeconds(2);
        // The bounds are wide because the trailer's length comes from the prefab: for a bar that
        // fills evenly, 0.1 to 0.5 after 2 s fits any length between 4 and 20 s.
        EXPECT_GT(trailer->_fillImage->FillAmount(), 0.1f);
        EXPECT_LT(trailer->_fillImage->FillAmount(), 0.5f);
        EXPECT_NEAR(trailer->CurrentTime(), 2, 0.2);
        EXPECT_GT(trailer->TotalAnimationTime(), 2);
        if (skip) {
            // Skipping switches the animator off at once, while continuing lets it play its Outro
            // state, which needs a frame or two to be entered. Both hide the skip button and end
            // the step.
            trailer->OnTapSkip();
            EXPECT_FALSE(trailer->_animator->Enabled());
        } else {
            trailer->OnTapToContinue();
            RunFrames(2);
            EXPECT_EQ(trailer->_animator->CurrentStateName(), "Outro");
        }
        EXPECT_FALSE(trailer->_skipButton->ActiveSelf());
        EXPECT_EQ(log->done, (std::vector<std::string>{"StartMiniTrailer"}));
        EXPECT_FALSE(tutorial->HasCurrentTutorial()) << "nothing else plays over the trailer";
        trailer->OnTapSkip();
        trailer->OnTapToContinue();
        EXPECT_EQ(log->done.size(), 1u) << "a second tap ends nothing more";
        // Both pages are closed before the next pass, so that opening the home page there is a
        // real opening and triggers the check again.
        UIFlowManager::CloseElement(UIIds::MiniTrailerPage);
        UIFlowManager::CloseElement(UIIds::MainPage);
        RunFrames(2);
        DropTutorial();
        log->done.clear();
    }
}

// The same event is sent three times: before the step runs, during it, and after it. Only the
// middle one may finish a step. If the controller kept listening, the third would finish "Next" as
// well.
TEST_F(TutorialTest, TheTrainingStepEndsWithTheFirstFinishedSlotOnly) {
    TutorialSection section;
    section.tutorialSectionId = "training";
    section.tutorialSteps = {Step("WaitForOpening", 0, {always}), Step("Next", 1, {always})};
    StartTutorial({section});
    training::events::TrainingSlotDoneEvent slotDone;
    Bus().DispatchEvent(slotDone);
    tutorial->ForceCheckTutorialStep();
    EXPECT_EQ(Current(), "WaitForOpening") << "a slot before the step changes nothing";
    Bus().DispatchEvent(slotDone);
    EXPECT_EQ(Current(), "Next");
    Bus().DispatchEvent(slotDone);
    EXPECT_EQ(Current(), "Next") << "the second slot is not the tutorial's";
    EXPECT_EQ(log->done, (std::vector<std::string>{"WaitForOpening"}));
}

TEST_F(TutorialTest, AStepWithoutAnalyticsRecordSaysSoAndTheRecordsNumberEveryStep) {
    TutorialSection section;
    section.tutorialSectionId = "first_race";
    section.tutorialSteps = {Step("Unlisted", 0, {always}), Step("AutomaticRace", 1, {always})};
    StartTutorial({section});
    auto* analytics = instance->GetComponent<TutorialAnalyticsController>();
    // StartTutorial has just made records for both steps. Removing one afterwards creates the gap.
    analytics->analyticsDataByTutorialStepId.erase("Unlisted");
    game::testing::ErrorLog errors;
    tutorial->ForceCheckTutorialStep();
    tutorial->SetCurrentStepDone();
    EXPECT_TRUE(errors.Contains(
        "TutorialStep Unlisted of Section first_race has not been found in the analytics data"));
    EXPECT_FALSE(errors.Contains("AutomaticRace"));

    // Rebuilt from nothing, so the numbers come from the order of the steps: Unlisted is 0 and
    // AutomaticRace is 1. A new record's `newName` starts out as the step's id.
    analytics->analyticsDataByTutorialStepId.clear();
    analytics->UpdateSteps();
    EXPECT_EQ(analytics->analyticsDataByTutorialStepId.size(), 2u);
    EXPECT_EQ(analytics->analyticsDataByTutorialStepId.at("AutomaticRace").globalIndex, 1);
    EXPECT_EQ(analytics->analyticsDataByTutorialStepId.at("Unlisted").newName, "Unlisted");
}

TEST_F(TutorialTest, AFinishedStepIsReportedOnceInARunOfTheGameEvenAcrossScenes) {
    auto* hub = pellwick::services::ServicesManager::Instance()
                    .GetService<pellwick::analytics::AnalyticsService>(true);
    ASSERT_TRUE(hub);
    std::vector<std::string> reports;
    // Other events pass through the same hub, so only the step reports are kept, as text, because
    // the event is just a reference during the call. The lambda is hung on both the normal and the
    // early channel; the expected count of one also means that a report does not arrive on both.
    const auto record = [&reports](pellwick::analytics::UserEvent& event) {
        if (event.Key == "tutorial_step_completed") reports.push_back(event.GetParametersString());
    };
    // Before the hub has started its providers, events wait as early ones.
    hub->OnEvent.Add({log, "record", record});
    hub->OnEarlyEvent.Add({log, "early", record});
    // Registered before the tutorial starts, so the first completion is already heard. It is not
    // part of the panel, so RestartTutorial leaves it alive, and the test destroys it at the end.
    auto& analytics = engine::New<CustomAnalyticsManager>();
    gameManager->RegisterManager(analytics);
    TutorialSection section;
    section.tutorialSectionId = "reported";
    section.tutorialSteps = {Step("ReportedOnce", 0, {always})};
    // Lets the step finish twice in one scene. Without it, the second SetCurrentStepDone would
    // have no running step to end.
    section.tutorialSteps[0].technicalParameters.canBeTriggeredSeveralTime = true;
    StartTutorial({section});
    tutorial->ForceCheckTutorialStep();
    tutorial->SetCurrentStepDone();
    ASSERT_EQ(reports.size(), 1u);
    for (const char* part : {"tutorial_id", "reported", "step_name", "ReportedOnce", "step_id"})
        EXPECT_NE(reports[0].find(part), std::string::npos) << part << " in " << reports[0];
    tutorial->SetCurrentStepDone();
    // A new panel and forgotten progress give a third completion. The count must still be one, so
    // the memory of what was reported cannot live in the panel.
    RestartTutorial({section});
    tutorial->ForceCheckTutorialStep();
    tutorial->SetCurrentStepDone();
    EXPECT_EQ(reports.size(), 1u) << "done again in memory and in a new scene, not reported again";
    engine::Object::DestroyImmediate(&analytics);
}

}  // namespace
}  // namespace game::tutorial
