// What the end of a step or of the tournament plays and pays, over a real tournament and its
// saves: the division page's choice between the promotion flight and the tip, the count of
// players falling to the new division's size, and what the summary's Next grants.
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "inventory/inventory_fixture.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_players.h"
#include "tournaments/ui/division_page.h"
#include "tournaments/ui/tournament_cam_renderer.h"
#include "tournaments/ui/tournament_summary_popup.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {
namespace {

/// A player of the field with a fixed score.
class Racer : public ATournamentPlayer {
public:
    Racer(Kind kind, int32_t score) : _kind(kind), _score(score) {}
    // The kind is what sets the local player apart on a board. Name, skin and coach are the same
    // for each racer, so these tests tell places apart by score and rank alone.
    Kind PlayerKind() const override { return _kind; }
    std::string PlayerName() const override { return "racer"; }
    std::string SkinId() const override { return {}; }
    std::string CoachIconId() const override { return {}; }
    int32_t CurrentScore() const override { return _score; }
    bool IsOnline() const override { return true; }
    int64_t LastActivityTime() const override { return 0; }
    bool IsVip() const override { return false; }

private:
    Kind _kind;
    int32_t _score;
};

using Type = TournamentEventType;
using Outcome = DivisionPage::Outcome;

// Each test starts with a real tournament of three divisions, the player in the lowest one. Tests
// that need the top division climb there with ForceDivision, and events are built by hand through
// Event and BoardWithPlayerAt.
class TournamentOutcomeTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        // Id and order rise together: division_0 is the bottom of the ladder and division_2 the
        // top, which is what the tests on the last division count on.
        for (int32_t i = 0; i < 3; ++i) {
            gamedata::SerializedTournamentDivisionItem row;
            row.TOURNAMENT_DIVISION_ID = "division_" + std::to_string(i);
            row.TOURNAMENT_DIVISION_ORDER = i;
            row.LINKED_TOURNAMENT_ID = "weekly";
            row.TOTAL_PLAYERS = 20;
            // Ranks 1 to 3 are the promotion zone. The tests use rank 2 as a promotion and rank 5
            // as a stay.
            row.PROMOTED_PLAYERS = 3;
            (*configuration.Divisions)["weekly"].push_back(row);
        }
        data.Id = "weekly";
        data.Slot = "classic_slot";
        tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
        // The tests read the player's step and division straight away, so the progression and the
        // timers are set up here, once the division rows and the tournament exist.
        tournament->FetchPlayerProgression("league");
        tournament->InitializeTimers();
    }
    /// The final leaderboard of the running step with the player at `rank` of six.
    TournamentLeaderboardPtr BoardWithPlayerAt(int32_t rank) {
        auto board = std::make_shared<TournamentLeaderboard>(tournament);
        std::vector<TournamentPlayerPtr> field;
        // Scores fall from 99 for the first place to 94 for the sixth, without ties, so a player's
        // place in this loop is also its rank. With rank 2 the local player holds 98 points and
        // comes second. A rank outside 1 to 6 would give a board with no local player.
        for (int32_t i = 1; i <= 6; ++i)
            field.push_back(std::make_shared<Racer>(
                i == rank ? ATournamentPlayer::Kind::Local : ATournamentPlayer::Kind::AI, 100 - i));
        board->RankPlayers(field);
        return board;
    }
    // A null board makes an event without a final leaderboard. The step index, the reached
    // division and the override flags keep their defaults, so a test that depends on one sets it
    // afterwards.
    TournamentEvent Event(Type type, TournamentLeaderboardPtr board) {
        TournamentEvent event;
        event.EventType = type;
        event.Tournament = tournament;
        event.FinalLeaderboard = std::move(board);
        return event;
    }
    gamedata::TournamentConfig configuration;
    TournamentData data;
    TournamentPtr tournament;
};

TEST_F(TournamentOutcomeTest, TheChampCheersAPromotionUnlessTheEventSaysOtherwise) {
    engine::SceneObject& stage = engine::SceneObject::Create("Stage");
    auto& champ = stage.AddComponent<TournamentCamRenderer>();
    // Two groups are the ceiling that the silhouette counts further down are checked against.
    champ.silhouetteGroups.resize(2);
    // The first two rows leave the pose to the rank. The last two turn the override on with an
    // answer that contradicts the rank, so rank 2 stands idle and rank 5 cheers.
    const struct {
        int32_t rank;
        bool overrideAnimation, overrideHasWon;
        IdleType pose;
        const char* why;
    } cases[] = {
        {2, false, false, IdleType::WIN, "promoted"},
        {5, false, false, IdleType::IDLE, "below the promotion zone"},
        {2, true, false, IdleType::IDLE, "the event overrides a promotion"},
        {5, true, true, IdleType::WIN, "the event overrides a stay"},
    };
    // One renderer serves all the rows, so each call has to replace the pose left by the row
    // before. The second row, for instance, must go back from WIN to IDLE.
    for (const auto& c : cases) {
        TournamentEvent event = Event(Type::TOURNAMENT_STEP_END, BoardWithPlayerAt(c.rank));
        event.OverrideAnimation = c.overrideAnimation;
        event.OverrideHasWon = c.overrideHasWon;
        const CharacterInitParameters set =
            champ.OnLeaderboardSorted(event.FinalLeaderboard, event);
        // The pose is checked twice, in the returned parameters and in what the renderer keeps as
        // pending, because the two must agree.
        EXPECT_EQ(set.AnimationType, c.pose) << c.why;
        EXPECT_EQ(champ.PendingPose(), c.pose) << c.why;
    }
    // Fewer silhouettes the higher the division reached, never more groups than the stage has.
    TournamentEvent event = Event(Type::TOURNAMENT_STEP_END, nullptr);
    // Divisions 0 and 1 both fill the two groups of the stage and the top division shows one, so
    // the table covers the ceiling as well as the fall.
    const int32_t expected[] = {2, 2, 1};
    for (int32_t order = 0; order < 3; ++order) {
        event.ReachedDivision = tournament->Divisions()[order];
        EXPECT_EQ(champ.ShownGroupCount(event), expected[order]) << "division " << order;
    }
    // ReachedDivision still holds the top division from the loop, so the zero comes from the
    // missing tournament alone.
    event.Tournament = nullptr;
    EXPECT_EQ(champ.ShownGroupCount(event), 0);
    engine::Object::DestroyImmediate(&stage);
}

TEST_F(TournamentOutcomeTest, ThePageFliesAPromotionAndOtherwiseGivesATip) {
    const struct {
        Type type;
        int32_t rank;  // 0: no final leaderboard
        Outcome outcome;
        const char* why;
    } cases[] = {
        {Type::TOURNAMENT_STEP_END, 2, Outcome::RankUp, "promoted"},
        {Type::TOURNAMENT_STEP_END, 5, Outcome::Tip, "below the promotion zone"},
        {Type::TOURNAMENT_STEP_END, 0, Outcome::Tip, "no final leaderboard"},
        {Type::TOURNAMENT_END, 5, Outcome::RankUp, "the end flies onto its screen"},
        {Type::TOURNAMENT_END, 0, Outcome::Nothing, "an end without its leaderboard"},
        {Type::TOURNAMENT_START, 1, Outcome::Tip, "a week just started promotes nobody"},
    };
    for (const auto& c : cases) {
        // A rank of 0 in the table becomes a null leaderboard here, since BoardWithPlayerAt cannot
        // express its absence.
        const TournamentEvent event = Event(c.type, c.rank ? BoardWithPlayerAt(c.rank) : nullptr);
        EXPECT_EQ(DivisionPage::OutcomeOf(event), c.outcome) << c.why;
    }

    // In the last division nobody is promoted further: the player is told the top was reached.
    tournament->ForceDivision(true);
    tournament->ForceDivision(true);
    // This stops the test if the two moves did not reach the top, since the outcome below depends
    // on the player being in the last division.
    ASSERT_EQ(tournament->PlayerDivision().Id, "division_2");
    // Rank 1 lies inside the promotion zone, so it is the division and not the rank that turns the
    // flight into the message about the top.
    EXPECT_EQ(DivisionPage::OutcomeOf(Event(Type::TOURNAMENT_STEP_END, BoardWithPlayerAt(1))),
              Outcome::ReachedTip);
}

TEST_F(TournamentOutcomeTest, ThePlayerCountFallsToTheNewDivisionsSize) {
    // The count falls evenly and reaches the new size at an elapsed time of 2: at 1.9 it shows 50
    // - 20 * 1.9 / 2 = 31. Past 2 it stays at 30 and does not fall further.
    const std::pair<float, int32_t> cases[] = {{0, 50}, {1, 40}, {1.9f, 31}, {2, 30}, {5, 30}};
    for (const auto& [elapsed, shown] : cases)
        EXPECT_EQ(DivisionPromotedScreen::CountAt(50, 30, elapsed), shown) << elapsed;
}

TEST_F(TournamentOutcomeTest, NextPaysThePlaceAndTheWeeksPrizeOnlyAtTheEndOfTheTopDivision) {
    // The week's prize is saved once and stays in place for all the calls below, so whether it is
    // paid depends only on the division, the event type and the rank. Hard currency marks this
    // prize and soft currency the reward of the place.
    TournamentHelper::SaveBestReward(*tournament, {"currency_hardcurrency", 100});
    RankedTournamentPlayer local;
    local.Rank = 1;
    // Reward is optional, so it needs a value before its fields can be written through the arrow.
    local.Reward = LeaderboardRewardElement{};
    local.Reward->resourceId = "currency_softcurrency";
    local.Reward->resourceQuantity = 500;
    // Only the ids are compared, in the order paid. Quantities are not checked here.
    const auto ids = [](const std::vector<ResourcePtr>& rewards) {
        std::vector<std::string> result;
        for (const auto& reward : rewards) result.push_back(reward->ResourceId());
        return result;
    };
    using Ids = std::vector<std::string>;
    // The event carries no leaderboard because RewardsOf takes the player's entry as its own
    // argument.
    EXPECT_EQ(ids(TournamentSummaryPopup::RewardsOf(Event(Type::TOURNAMENT_END, nullptr), local)),
              Ids{"currency_softcurrency"})
        << "not in the last division";

    tournament->ForceDivision(true);
    tournament->ForceDivision(true);
    // The order counts: the reward of the place comes first, then the week's prize.
    EXPECT_EQ(ids(TournamentSummaryPopup::RewardsOf(Event(Type::TOURNAMENT_END, nullptr), local)),
              (Ids{"currency_softcurrency", "currency_hardcurrency"}));
    EXPECT_EQ(
        ids(TournamentSummaryPopup::RewardsOf(Event(Type::TOURNAMENT_STEP_END, nullptr), local)),
        Ids{"currency_softcurrency"})
        << "the week's prize waits for the week's end";

    // The entry still carries its reward, so that is paid, but without a real rank the week's
    // prize is held back even at the end in the top division.
    local.Rank = 0;
    EXPECT_EQ(ids(TournamentSummaryPopup::RewardsOf(Event(Type::TOURNAMENT_END, nullptr), local)),
              Ids{"currency_softcurrency"})
        << "a rank of 0 is no place at all";
    // With neither a reward of the place nor a rank, the list is empty.
    local.Reward.reset();
    EXPECT_TRUE(
        TournamentSummaryPopup::RewardsOf(Event(Type::TOURNAMENT_END, nullptr), local).empty());
}

// Each opening of the summary takes the player's entry from its own event's final leaderboard at
// once: a Next tapped before the step's leaderboard comes back pays that place, never the one of
// an earlier opening.
TEST_F(TournamentOutcomeTest, TheSummaryTakesItsEntryFromItsOwnEventAsItOpens) {
    auto& object = engine::SceneObject::Create("Summary");
    TournamentSummaryPopup& summary = object.AddComponent<TournamentSummaryPopup>();
    // The same popup is opened three times with ranks that go up and then down, so an entry kept
    // from an earlier opening would show up as a wrong rank.
    for (int32_t rank : {1, 5, 2}) {
        const TournamentLeaderboardPtr board = BoardWithPlayerAt(rank);
        summary.OnOpen(uiflow::Payload::Of(Event(Type::TOURNAMENT_STEP_END, board)));
        // Nothing is awaited between OnOpen and this check, so the entry has to be set by the time
        // OnOpen returns.
        EXPECT_EQ(summary.LocalEntry().Rank, rank);
        // This compares pointers: the popup must show the very board of its event, not another one
        // with equal contents.
        EXPECT_EQ(summary.ShownEvent().FinalLeaderboard, board);
    }
    engine::Object::DestroyImmediate(&object);
}

TEST_F(TournamentOutcomeTest, AStepEndWhoseCardsCannotBeFoundStillEndsAndCountsThePromotion) {
    // The flow manager's state is static and outlives a test, so it is reset before use and once
    // more at the end.
    uiflow::UIFlowManager::ResetStatics();
    auto* layers = engine::Resources::Load<uiflow::UILayersSet>("UIFlow/UILayersSet");
    ASSERT_TRUE(layers);
    layers->Init();
    // A page without its column of cards: the flight has nowhere to start from.
    auto& object = engine::SceneObject::Create("Page");
    DivisionPage& page = object.AddComponent<DivisionPage>();
    TournamentEvent event = Event(Type::TOURNAMENT_STEP_END, BoardWithPlayerAt(1));
    // The event must name the step the player is on, as that is the step whose end is checked
    // below.
    event.StepIdx = tournament->PlayerStep();
    page.OnOpen(uiflow::Payload::Of(event));
    // No flight can start, so the page has to count as finished as soon as OnOpen returns;
    // otherwise the player would be stuck on it.
    EXPECT_TRUE(page.Finished()) << "the page can be left";
    // Rank 1 is within the three promoted places, so the following step is played one division
    // above division_0, where the fixture starts.
    EXPECT_EQ(tournament->PlayerDivisionAtStep(tournament->PlayerStep() + 1).Id, "division_1")
        << "the step was validated with its promotion";
    engine::Object::DestroyImmediate(&object);
    uiflow::UIFlowManager::ResetStatics();
}

}  // namespace
}  // namespace game::tournaments
