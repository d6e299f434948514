// The level-up popup as the reward page opens it: the shipped prefab and its animator over the
// training manager, the typed inventory and the shipped balancing. The grants have happened
// before the popup opens, as they do in the game; the popup counts up from the levels before them.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/screens/level_up_popup.h"
#include "progression/screens/training_widgets.h"
#include "training_fixture.h"

namespace game::training::testing {
namespace {

using TapState = LevelUpPopup::TapToContinueState;

class LevelUpPopupTest : public TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        // The screens find the manager through the game manager, as in the main scene.
        gameManager->RegisterManager(*training);
        _screen = &engine::AssetDatabase::Instantiate("progression/training/level_up_popup");
        // The flow shows a screen by activating it.
        _screen->SetActive(true);
        popup = _screen->GetComponent<LevelUpPopup>();
        sequencer = _screen->GetComponent<TrainingLevelUpPopups>();
        ASSERT_TRUE(popup && sequencer);
        popup->GetAnimator()->onStateEnter.Add(
            _screen, "states", [this](const engine::animation::Animator::StateChange& change) {
                if (change.layer == 0) baseStates.push_back(change.state);
            });
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(_screen);
        TrainingTest::TearDown();
    }

    /// A card collected on the reward page: its points granted, then queued for the popup.
    void CollectCard(const std::string& cardId) {
        const auto card = TrainingManager::GetTrainingDataFromId(cardId);
        ASSERT_TRUE(card) << cardId;
        const std::string id = "training_" + TrainingTypeWord(card->TrainingType);
        manager->SetQuantity(id, manager->GetQuantity(id) + card->TrainingPoints);
        training->CollectTrainingCard(cardId);
    }
    void CollectEventPower(int32_t quantity) {
        manager->SetQuantity("eventpower_star", manager->GetQuantity("eventpower_star") + quantity);
        training->CollectEventPower(
            std::make_shared<EventPowerInventoryResource>("eventpower_star", quantity, "star"));
    }

    std::string Shown(const std::string& path) const {
        return _screen->Find(path)->GetComponent<engine::ui::Text>()->GetText();
    }
    std::string Total() const { return Shown("Frame/Panel/Total/Value"); }
    std::string Line(const std::string& terrain) const {
        return Shown("Frame/Panel/Lines/" + terrain + "/Level");
    }
    bool TapTextShown() const { return _screen->Find("Frame/TapText")->ActiveSelf(); }
    std::string Counter() const { return Shown("Frame/EventPower/Counter/Value"); }

    /// Runs frame by frame until the tap goes on, calling `watch` after each frame.
    template <class Watch>
    void PlayToTheEnd(Watch watch, double seconds = 30) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            RunFrames(1);
            watch();
            if (popup->GetTapToContinueState() == TapState::END && !sequencer->IsCollecting())
                return;
        }
        FAIL() << "the sequence did not end";
    }
    void PlayToTheEnd() {
        PlayToTheEnd([] {});
    }

    LevelUpPopup* popup = nullptr;
    TrainingLevelUpPopups* sequencer = nullptr;
    std::vector<std::string> baseStates;

private:
    engine::SceneObject* _screen = nullptr;
};

/// The values a text took, each once, in order.
void Note(std::vector<std::string>& seen, const std::string& value) {
    if (seen.empty() || seen.back() != value) seen.push_back(value);
}

TEST_F(LevelUpPopupTest, EachCardCountsItsLineUpInQueueOrderThenTheTotal) {
    CollectCard("training_runcommon");  // 10 points
    CollectCard("training_flyrare");    // 25 points
    std::vector<std::string> run, fly, total;
    sequencer->OnOpen({});
    int runChangedAt = -1, flyChangedAt = -1, frame = 0;
    PlayToTheEnd([&] {
        ++frame;
        Note(run, Line("Run"));
        Note(fly, Line("Fly"));
        Note(total, Total());
        if (runChangedAt < 0 && Line("Run") == "11") runChangedAt = frame;
        if (flyChangedAt < 0 && Line("Fly") == "26") flyChangedAt = frame;
    });
    EXPECT_EQ(run, (std::vector<std::string>{"1", "11"}));
    EXPECT_EQ(fly, (std::vector<std::string>{"1", "26"}));
    EXPECT_LT(runChangedAt, flyChangedAt);
    // The total waits at the power before the cards, then takes them all at the power-up.
    EXPECT_EQ(total, (std::vector<std::string>{"4", "39"}));
    EXPECT_TRUE(training->TrainingSlotsQueue().empty());
    EXPECT_FALSE(popup->GetAnimator()->GetBool("HasEventPower"));
    EXPECT_TRUE(TapTextShown());
}

TEST_F(LevelUpPopupTest, EventPowerAloneClimbsOnePointAStarWithoutTheTrainingPart) {
    CollectEventPower(12);
    std::vector<std::string> counter;
    sequencer->OnOpen({});
    PlayToTheEnd([&] { Note(counter, Counter()); });
    std::vector<std::string> climb;
    for (int value = 0; value <= 12; ++value) climb.push_back(std::to_string(value));
    ASSERT_GE(counter.size(), climb.size());
    EXPECT_EQ(std::vector<std::string>(counter.end() - 13, counter.end()), climb);
    EXPECT_TRUE(popup->GetAnimator()->GetBool("HasEventPower"));
    EXPECT_NE(std::ranges::find(baseStates, "OpenEventPowerNoTransition"), baseStates.end());
    EXPECT_EQ(std::ranges::find(baseStates, "Open"), baseStates.end());
    EXPECT_TRUE(training->EventPowerQueue().empty());
}

TEST_F(LevelUpPopupTest, CardsThenEventPowerCloseTheTrainingPartFirst) {
    CollectCard("training_swimcommon");
    CollectEventPower(3);
    sequencer->OnOpen({});
    PlayToTheEnd();
    const auto close = std::ranges::find(baseStates, "Close");
    ASSERT_NE(close, baseStates.end());
    EXPECT_NE(std::find(close, baseStates.end(), "OpenEventPower"), baseStates.end());
    EXPECT_EQ(Line("Swim"), "11");
    EXPECT_EQ(Counter(), "3");
}

TEST_F(LevelUpPopupTest, APressDuringTheFlightLandsEveryStarAtOnce) {
    CollectEventPower(40);
    sequencer->OnOpen({});
    engine::animation::Animator* animator = popup->GetAnimator();
    for (int frame = 0; frame < 600 && animator->CurrentStateName(0) != "EventPowerOpened"; ++frame)
        RunFrames(1);
    RunFrames(10);
    ASSERT_NE(Counter(), "40");
    engine::ui::InputEvent press;
    press.kind = engine::ui::InputEvent::Kind::PointerDown;
    engine::ui::EventSystem::Dispatch(press);
    RunFrames(2);
    EXPECT_FALSE(popup->EventPowerCounter()->IsMagneticAnimationActive());
    // The counter then shows the whole power, not the stars that landed.
    PlayToTheEnd([] {}, 5);
    EXPECT_EQ(Counter(), "40");
}

TEST_F(LevelUpPopupTest, ATapWhileItPlaysSpeedsItUpUntilTheNextStep) {
    CollectCard("training_climbcommon");
    CollectCard("training_climbcommon");
    sequencer->OnOpen({});
    RunFrames(30);
    ASSERT_EQ(popup->GetTapToContinueState(), TapState::SKIP);
    popup->TapToContinueClick();
    EXPECT_EQ(popup->GetAnimator()->speed, LevelUpPopup::SPEED_UP_ANIMATION_SPEED);
    // The first card's step starts at normal speed again.
    for (int frame = 0; frame < 600 && Line("Climb") == "1"; ++frame) RunFrames(1);
    EXPECT_EQ(popup->GetAnimator()->speed, 1.0f);
    PlayToTheEnd();
    EXPECT_EQ(Line("Climb"), "21");
}

TEST_F(LevelUpPopupTest, WithNothingQueuedItGoesStraightToTheTap) {
    sequencer->OnOpen({});
    PlayToTheEnd([] {}, 1);
    EXPECT_TRUE(TapTextShown());
    EXPECT_EQ(std::ranges::find(baseStates, "Open"), baseStates.end());
}

TEST_F(LevelUpPopupTest, AClosedPopupDoesNotKeepTheNextOpeningFromPlaying) {
    CollectCard("training_runcommon");
    sequencer->OnOpen({});
    RunFrames(20);
    ASSERT_TRUE(sequencer->IsCollecting());
    sequencer->OnClose({});
    EXPECT_FALSE(sequencer->IsCollecting());
    EXPECT_TRUE(training->TrainingSlotsQueue().empty());
    CollectCard("training_runrare");
    sequencer->OnOpen({});
    PlayToTheEnd();
    EXPECT_EQ(Line("Run"), "36");
}

}  // namespace
}  // namespace game::training::testing
