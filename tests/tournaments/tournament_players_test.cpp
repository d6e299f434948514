// The ordering and ranking of a tournament field, its rewards by rank, and where a step leads.
#include <gtest/gtest.h>

#include "tournaments/tournament_players.h"

namespace game::tournaments {
namespace {

// Lets a test set what the tie rules look at, namely kind, score and last activity. The name
// serves to recognise a player after sorting.
class FieldPlayer : public ATournamentPlayer {
public:
    FieldPlayer(Kind kind, std::string name, int32_t score, int64_t lastActivity)
        : _kind(kind), _name(std::move(name)), _score(score), _lastActivity(lastActivity) {}
    Kind PlayerKind() const override { return _kind; }
    std::string PlayerName() const override { return _name; }
    std::string SkinId() const override { return "skin"; }
    std::string CoachIconId() const override { return "coach"; }
    int32_t CurrentScore() const override { return _score; }
    bool IsOnline() const override { return true; }
    int64_t LastActivityTime() const override { return _lastActivity; }
    bool IsVip() const override { return false; }

private:
    Kind _kind;
    std::string _name;
    int32_t _score;
    int64_t _lastActivity;
};

using Kind = ATournamentPlayer::Kind;
// A fixed instant keeps the ordering independent of the clock. Only the distances from it matter.
constexpr int64_t kNow = 1798624800;

TournamentPlayerPtr Player(Kind kind, std::string name, int32_t score, int64_t time) {
    return std::make_shared<FieldPlayer>(kind, std::move(name), score, time);
}

// Keeps the order of the field, so a whole ranking can be compared as one list.
std::vector<std::string> Names(const std::vector<TournamentPlayerPtr>& field) {
    std::vector<std::string> names;
    for (const auto& player : field) names.push_back(player->PlayerName());
    return names;
}

TEST(TournamentField, HigherScoreFirstThenTheTieRules) {
    // Two ties in one field: at 200 points the earlier activity wins, so kNow - 300 comes before
    // kNow - 30, and at 120 points the kind decides. The input is not in the expected order.
    std::vector<TournamentPlayerPtr> field = {
        Player(Kind::Local, "me", 120, kNow),
        Player(Kind::Online, "late", 200, kNow - 30),
        Player(Kind::Online, "early", 200, kNow - 300),
        Player(Kind::AI, "bot", 120, 0),
    };
    SortField(field);
    EXPECT_EQ(Names(field), (std::vector<std::string>{"early", "late", "me", "bot"}))
        << "the local player ranks above a simulated opponent of the same score";
}

TEST(TournamentField, CyclicTiesAtZeroKeepOneOrder) {
    // Local before simulated, simulated before online, online before local: no strict order
    // exists, and the field that the manager assembles (local, online, simulated) must always
    // come out the same.
    const auto makeField = [] {
        // The field is built anew for each run, so each sort starts from the same input order and
        // not from an already sorted result.
        std::vector<TournamentPlayerPtr> field = {Player(Kind::Local, "me", 0, kNow)};
        // The later an online player is added, the earlier its activity, so the input order runs
        // against the tie rule between online players.
        for (int i = 0; i < 5; ++i)
            field.push_back(Player(Kind::Online, "online" + std::to_string(i), 0, kNow - 100 * i));
        for (int i = 0; i < 40; ++i) field.push_back(Player(Kind::AI, "ai" + std::to_string(i), 0, 0));
        // The only player with points goes in last and has to travel the whole way to the front.
        field.push_back(Player(Kind::AI, "scorer", 3, 0));
        return field;
    };
    std::vector<TournamentPlayerPtr> first = makeField();
    SortField(first);
    // 1 local, 5 online, 40 simulated and the scorer make 47: sorting must not lose or double
    // anyone. The check also guards the front() call below.
    ASSERT_EQ(first.size(), 47u);
    EXPECT_EQ(first.front()->PlayerName(), "scorer");
    // A cyclic rule is not the strict weak ordering that std::sort requires, so a repeatable
    // result cannot be taken for granted and is checked over several runs.
    for (int run = 0; run < 3; ++run) {
        std::vector<TournamentPlayerPtr> again = makeField();
        SortField(again);
        EXPECT_EQ(Names(again), Names(first));
    }
    // Only the scores are held to an order here. Which of the tied players comes first is left
    // open, as long as it is the same on each run.
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GE(first[i - 1]->CurrentScore(), first[i]->CurrentScore()) << "at " << i;
}

LeaderboardReward Table() {
    LeaderboardReward table;
    table.leaderboardId = "division_rewards";
    // The rows go in from the highest position down, so a lookup that took the first row reaching
    // the rank would give 10 to everybody.
    for (int32_t position : {10, 5, 3, 1})
        table.rewardElements.push_back({position, "gold_" + std::to_string(position), position});
    return table;
}

TEST(TournamentField, RanksPromotionAndRewards) {
    const LeaderboardReward table = Table();
    struct Case {
        int32_t rank;
        std::optional<int32_t> position;
    };
    // A row pays all ranks down to its position from the row before: rank 2 falls to position 3,
    // rank 4 to position 5 and rank 6 to position 10. Rank 11 lies beyond the last row and gets
    // nothing.
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{4, 5}, Case{5, 5}, Case{6, 10},
                         Case{10, 10}, Case{11, std::nullopt}}) {
        const auto reward = RewardAtRank(&table, c.rank);
        // Whether there is a reward is settled first, so the position is read only when both sides
        // have one.
        ASSERT_EQ(reward.has_value(), c.position.has_value()) << "rank " << c.rank;
        if (reward) EXPECT_EQ(reward->position, *c.position) << "rank " << c.rank;
    }
    EXPECT_FALSE(RewardAtRank(nullptr, 1));

    std::vector<TournamentPlayerPtr> field;
    // The simulated players score from 20 down to 9, so p0 to p11 take ranks 1 to 12 and the local
    // player with 0 points takes rank 13.
    for (int i = 0; i < 12; ++i) field.push_back(Player(Kind::AI, "p" + std::to_string(i), 20 - i, 0));
    field.push_back(Player(Kind::Local, "me", 0, kNow));
    const auto ranked = RankField(field, 5, false, &table);
    ASSERT_EQ(ranked.size(), 13u);
    // Index 4 is rank 5, the last of the five promoted places, and index 5 is the first one
    // outside.
    EXPECT_TRUE(ranked[4].IsPromoted);
    EXPECT_FALSE(ranked[5].IsPromoted);
    EXPECT_EQ(LocalPlayerRanked(ranked).Rank, 13);
    // Rank 13 is past position 10, the end of the reward table.
    EXPECT_FALSE(LocalPlayerRanked(ranked).Reward.has_value());
    EXPECT_EQ(PlayerAtRank(ranked, 2).TournamentPlayer->PlayerName(), "p1");
    // There are 13 players, so rank 14 is nobody. This is reported as an entry with rank 0, which
    // callers must check for before they use its player.
    EXPECT_EQ(PlayerAtRank(ranked, 14).Rank, 0);

    const auto last = RankField(field, 5, true, &table);
    EXPECT_TRUE(std::none_of(last.begin(), last.end(), [](const auto& e) { return e.IsPromoted; }))
        << "nobody is promoted out of the last division";
    // A field of one with a single promoted place still promotes, and it needs no reward table.
    const auto alone = RankField({Player(Kind::Local, "me", 0, kNow)}, 1, false, nullptr);
    EXPECT_TRUE(alone[0].IsPromoted);
    // A missing table takes away the rewards but leaves the ranks as they are.
    EXPECT_EQ(LocalPlayerRanked(RankField(field, 5, false, nullptr)).Rank, 13);
    EXPECT_EQ(LocalPlayerRanked({}).Rank, 0);
}

// Order equals the index in the vector, so the tests can use a division number directly as an
// index. Five players are promoted from each division.
std::vector<Division> Ladder() {
    std::vector<Division> divisions(3);
    const char* ids[] = {"bronze", "silver", "gold"};
    for (int i = 0; i < 3; ++i) {
        divisions[i].Id = ids[i];
        divisions[i].TournamentId = "weekly";
        divisions[i].Order = i;
        divisions[i].NumberOfPromotedPlayers = 5;
    }
    return divisions;
}

TEST(TournamentStepEnd, PromotionWritesTheNextStep) {
    const std::vector<Division> divisions = Ladder();
    struct Case {
        const char* name;
        int32_t division;
        int32_t rank;
        int32_t expectedNextDivision;
    };
    // With five promoted places, rank 3 moves from division 0 to 1 and rank 6 stays in 0. Rank 1
    // in division 2 stays there, as there is nothing above it.
    for (const Case c : {Case{"promoted", 0, 3, 1}, Case{"kept", 0, 6, 0},
                         Case{"top of the last", 2, 1, 2}}) {
        TournamentProgression progression("weekly", "league", 0, 7);
        progression.currentStep = 2;
        // The running step starts out with its division known and its rank still a placeholder,
        // the same form the following step must have afterwards.
        progression.SetStepProgression(2, {c.division, PLACEHOLDER_RANK, -1});
        RecordStepEnd(progression, divisions, divisions[c.division], 3, 7, c.rank, 42);
        EXPECT_EQ(progression.currentStep, 3) << c.name;
        // The finished step keeps the division it was played in. A promotion shows only in the
        // entry of the next step.
        EXPECT_EQ(progression.stepProgressions[2], TournamentStepProgression(c.division, c.rank, 42))
            << c.name;
        EXPECT_EQ(progression.stepProgressions[3],
                  TournamentStepProgression(c.expectedNextDivision, PLACEHOLDER_RANK, -1))
            << c.name;
    }
}

TEST(TournamentStepEnd, NoRankOrNoFurtherStep) {
    const std::vector<Division> divisions = Ladder();
    TournamentProgression unranked("weekly", "league", 0, 7);
    unranked.currentStep = 1;
    // A rank of 0 means the player was not ranked: the progression still moves on to step 2, but
    // the entry of step 1 stays at its defaults.
    RecordStepEnd(unranked, divisions, divisions[0], 2, 7, 0, 10);
    EXPECT_EQ(unranked.currentStep, 2);
    EXPECT_EQ(unranked.stepProgressions[1], TournamentStepProgression());

    // The last step: its result is kept, and no entry is written past the schedule.
    TournamentProgression last("weekly", "league", 0, 7);
    // Steps count from 0, so 6 is the last of seven and the next index, 7, is already outside.
    last.currentStep = 6;
    RecordStepEnd(last, divisions, divisions[0], 7, 7, 1, 9);
    EXPECT_EQ(last.stepProgressions.size(), 7u);
    EXPECT_EQ(last.stepProgressions[6], TournamentStepProgression(0, 1, 9));
    Division next;
    // Step 7 of 7 does not exist, so the answer is false. The division is still filled in, and it
    // remains the current one even though rank 1 would otherwise be promoted.
    EXPECT_FALSE(HasNextStep(divisions, divisions[1], 7, 7, 1, next));
    EXPECT_EQ(next.Id, "silver");
}

}  // namespace
}  // namespace game::tournaments
