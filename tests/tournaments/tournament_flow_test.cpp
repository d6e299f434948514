// A tournament's week as the game runs it, over the real saves and the game-wide bus: its start,
// the step timer's end, validation and promotion, and the manager's queue of popups.
#include <gtest/gtest.h>

#include "tournaments/tournament.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/weekly_tournament_fixture.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {
namespace {

using testing::kDay;
using testing::kSunday2200;

// Step n of the week starts at kSunday2200 + n * kDay. The tests move the clock with SetNow, let
// frames or seconds pass so that the tournament can react, and then read the events that the
// listener has gathered in arrival order.
class TournamentFlowTest : public testing::WeeklyTournamentTest {
protected:
    void SetUp() override {
        // The flow's statics are cleared before and after each test, so layers registered by one
        // test do not reach the next.
        uiflow::UIFlowManager::ResetStatics();
        WeeklyTournamentTest::SetUp();
        // The flow's layers, which the popup queue asks before it opens anything.
        layers = engine::Resources::Load<uiflow::UILayersSet>("UIFlow/UILayersSet");
        // A fatal failure in SetUp keeps the test body from running, so the tests may take the
        // layers as loaded.
        ASSERT_TRUE(layers);
        layers->Init();
        // This is one hour into step 2, which is why the first step a player joins here is 2 and
        // not 0.
        SetNow(kSunday2200 + 2 * kDay + 3600);
        Bus().AddListener<TournamentEvent>(events::EventListener<TournamentEvent>(
            gameManager, "test", [this](TournamentEvent event) { received.push_back(event); }));
    }
    void TearDown() override {
        uiflow::UIFlowManager::ResetStatics();
        WeeklyTournamentTest::TearDown();
    }
    std::vector<TournamentEventType> Types() const {
        std::vector<TournamentEventType> types;
        for (const auto& event : received) types.push_back(event.EventType);
        return types;
    }
    // The search runs from the newest event back and gives null when there is none of that kind.
    // The pointer leads into the vector, so it holds until another event is added.
    const TournamentEvent* Last(TournamentEventType type) const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->EventType == type) return &*it;
        return nullptr;
    }

    std::vector<TournamentEvent> received;
    uiflow::UILayersSet* layers = nullptr;
};

using Type = TournamentEventType;

TEST_F(TournamentFlowTest, TheStepTimerEndsTheStepAndValidationPromotes) {
    auto tournament = Make();
    tournament->Initialize(false);
    RunFrames(3);
    ASSERT_EQ(Types(), std::vector<Type>{Type::TOURNAMENT_START});
    const TournamentEvent& start = received.front();
    EXPECT_EQ(start.Tournament, tournament);
    ASSERT_NE(start.FinalLeaderboard, nullptr);
    EXPECT_EQ(start.FinalLeaderboard->LocalPlayerRank(), 1) << "alone in the field";
    EXPECT_EQ(start.ReachedDivision.Id, "bronze");
    EXPECT_EQ(tournament->TournamentPlayers().size(), 1u);
    ASSERT_NE(tournament->CurrentStepTimer(), nullptr);
    // The timer counts from the start of the step, not from the moment the player joined, which
    // was an hour later.
    EXPECT_EQ(tournament->CurrentStepTimer()->StartTime(), kSunday2200 + 2 * kDay);

    // These 12 crowns are what the finished step is expected to keep in its entry below.
    tournament->IncreaseTournamentScore(12);
    // The step ends while the game runs: its timer re-initialises the tournament.
    SetNow(kSunday2200 + 3 * kDay + 5);
    // The test does not call Initialize again; the passing seconds let the step timer notice that
    // its end, five seconds back, has been reached.
    PassSeconds(2);
    // No start of a new step is among the events yet: that one follows the validation below.
    EXPECT_EQ(Types(), (std::vector<Type>{Type::TOURNAMENT_START, Type::TOURNAMENT_STEP_END,
                                          Type::TOURNAMENT_TIMER_RESET}));
    const TournamentEvent* end = Last(Type::TOURNAMENT_STEP_END);
    ASSERT_NE(end, nullptr);
    // The event names the step that ended, 2, though the clock already stands in step 3.
    EXPECT_EQ(end->StepIdx, 2);
    // A step that ends within the running week carries no start time; the end of an earlier week
    // does, as LastWeeksEndCarriesItsOwnStart shows.
    EXPECT_FALSE(end->TournamentStartTime.has_value());
    EXPECT_EQ(end->FinalLeaderboard->StepIdx(), 2);
    EXPECT_EQ(tournament->PlayerStep(), 2) << "until the step is validated";

    tournament->ValidateStep(end->FinalLeaderboard);
    RunFrames(3);
    EXPECT_EQ(tournament->PlayerStep(), 3);
    EXPECT_EQ(tournament->PlayerDivision().Id, "silver");
    EXPECT_EQ(tournament->CurrentScore(), 0) << "the crowns start again";
    // The entry of step 2 keeps the division index 0, rank 1 and score 12 with which it was
    // played. The promotion and the new score belong to step 3.
    EXPECT_EQ(tournament->PlayerProgression()->stepProgressions[2],
              TournamentStepProgression(0, 1, 12));
    EXPECT_NE(Last(Type::TOURNAMENT_STEP_START), nullptr);
    EXPECT_EQ(tournament->CurrentStepTimer()->StartTime(), kSunday2200 + 3 * kDay)
        << "the new step's timer runs";

    // A restart in the same step sends nothing more.
    const size_t before = received.size();
    // The old instance is let go before the restart, so what follows comes from the new one and
    // the saves.
    tournament->Dispose();
    Restart();
    // The listener has to be in place before Initialize, or an event sent by the restarted
    // tournament would go unseen and the size check would prove nothing.
    Bus().AddListener<TournamentEvent>(events::EventListener<TournamentEvent>(
        gameManager, "test", [this](TournamentEvent event) { received.push_back(event); }));
    auto again = Make();
    again->Initialize(false);
    RunFrames(3);
    EXPECT_EQ(received.size(), before);
    EXPECT_EQ(again->PlayerDivision().Id, "silver");
}

TEST_F(TournamentFlowTest, AStepPastAShortScheduleRaisesNoEnd) {
    TournamentSchedule shortWeek;
    // Three steps have the indices 0 to 2, so the test starts in the last one and day 3 is already
    // past the schedule.
    shortWeek.stepNumber = 3;
    SetNow(kSunday2200 + 2 * kDay + 60);
    auto tournament = Make(shortWeek);
    tournament->Initialize(false);
    RunFrames(3);
    SetNow(kSunday2200 + 3 * kDay + 60);
    tournament->Initialize(true);
    RunFrames(3);
    const TournamentEvent* end = Last(Type::TOURNAMENT_STEP_END);
    ASSERT_NE(end, nullptr) << "the last step ends once";
    tournament->ValidateStep(end->FinalLeaderboard);
    RunFrames(3);
    // The step counter still moves on to 3, one beyond the last index, while the division stays as
    // it was.
    EXPECT_EQ(tournament->PlayerStep(), 3);
    EXPECT_EQ(tournament->PlayerDivision().Id, "bronze") << "no step to be promoted into";
    const auto before = Types();
    const auto ends = std::count(before.begin(), before.end(), Type::TOURNAMENT_STEP_END);
    // Days 4 to 6 are the rest of the same week; day 7 would be the next weekly start.
    for (int32_t day = 4; day < 7; ++day) {
        SetNow(kSunday2200 + day * kDay + 60);
        tournament->Initialize(true);
        RunFrames(3);
    }
    const auto types = Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), Type::TOURNAMENT_STEP_END), ends)
        << "the days past the last step end nothing";
    EXPECT_EQ(tournament->CurrentStepTimer()->StartTime(), kSunday2200 + 2 * kDay)
        << "no step timer runs past the schedule";
}

TEST_F(TournamentFlowTest, LastWeeksEndCarriesItsOwnStart) {
    auto tournament = Make();
    tournament->Initialize(false);
    RunFrames(3);
    // One minute into the next week, the second instance finds the progression that the first one
    // saved.
    SetNow(kSunday2200 + 7 * kDay + 60);
    auto next = Make();
    next->Initialize(false);
    RunFrames(3);
    const TournamentEvent* end = Last(Type::TOURNAMENT_END);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->TournamentStartTime, kSunday2200);
    // The player was last in step 2 and the game did not run afterwards, so that step is the one
    // that is settled. Its end is day 3, not the end of the week.
    EXPECT_EQ(end->StepIdx, 2);
    EXPECT_EQ(end->FinalLeaderboard->TournamentStartTime(), kSunday2200);
    EXPECT_EQ(end->FinalLeaderboard->StepEndTime(), kSunday2200 + 3 * kDay);
}

TEST_F(TournamentFlowTest, TheQueueValidatesAStepWhoseEndWasShown) {
    TournamentManager manager;
    auto tournament = Make();
    tournament->Initialize(false);
    RunFrames(3);
    SetNow(kSunday2200 + 3 * kDay + 5);
    tournament->Initialize(true);
    RunFrames(3);
    // The start event is left out, so the queue gets the step's end and the timer reset, and those
    // are the two counted below.
    for (const TournamentEvent& event : received)
        if (event.EventType != Type::TOURNAMENT_START) manager.OnTournamentEvent(event);
    manager.OnTournamentEvent(*Last(Type::TOURNAMENT_STEP_END));
    EXPECT_EQ(manager.PendingEvents().Size(), 2u) << "the second end of the step is dropped";

    // The end was gone through before the game closed.
    TournamentHelper::SetReachedEndStep(*tournament, true);
    // The call returns a task that the frames carry forward; its result is read once it is known
    // to be completed.
    engine::Task<bool> opened = manager.TryOpenPendingTournamentEvents();
    RunFrames(3);
    ASSERT_TRUE(opened.IsCompleted());
    EXPECT_FALSE(opened.Result()) << "the reset after it opens nothing";
    EXPECT_EQ(tournament->PlayerStep(), 3) << "validated without a popup";
    // The flag is stored per tournament and not per step, so one left standing would make the next
    // step's end look as if it had been shown.
    EXPECT_FALSE(TournamentHelper::HasReachedEndStep(*tournament));
    EXPECT_TRUE(manager.PendingEvents().Empty());
}

}  // namespace
}  // namespace game::tournaments
