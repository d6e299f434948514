// The simulated opponents of a tournament step over the shipped balancing with edited profile
// tables: their timelines, scores, seeded reproducibility and the process-wide cache.
#include <gtest/gtest.h>

#include <set>

#include "../gamedata/gamedata_fixture.h"
#include "tournaments/tournament_ai.h"
#include "tournaments/tournament_manager.h"

namespace game::tournaments {
namespace {

using gamedata::testing::LoadedGameData;
using gamedata::testing::LoggedErrors;
using gamedata::testing::ShippedDocument;

// This is a whole multiple of 86400, so a session that starts at offset 0 of its day has gains at
// plain offsets such as kMidnight + 60.
constexpr int64_t kMidnight = 1798416000;  // 2026-12-28 00:00:00 UTC
constexpr int64_t kDay = 86400;

// One profile per row: sessions, value per session, seconds per increment, skip probability.
std::string Profile(const std::string& id, int sessions, int valueMin, int valueMax, int seconds,
                    float skip, const std::string& curve = "no_curve") {
    // Sessions and seconds use one argument for both their MIN and their MAX, so a draw between
    // them has a single outcome; the value range and the skip probability are what the rows vary.
    // std::to_string writes the float with six decimals, so 0.2f becomes 0.200000 in the JSON.
    return R"({"PROFILE_ID":")" + id + R"(","DAILY_SESSION_MIN":)" + std::to_string(sessions) +
           R"(,"DAILY_SESSION_MAX":)" + std::to_string(sessions) + R"(,"VALUE_PER_SESSION_MIN":)" +
           std::to_string(valueMin) + R"(,"VALUE_PER_SESSION_MAX":)" + std::to_string(valueMax) +
           R"(,"SECONDS_PER_VALUE_INCREMENT_MIN":)" + std::to_string(seconds) +
           R"(,"SECONDS_PER_VALUE_INCREMENT_MAX":)" + std::to_string(seconds) +
           R"(,"SKIP_DAY_PROBABILITY":)" + std::to_string(skip) +
           R"(,"OBTAINABLE_VALUES_LIST_ID":"fives","SESSION_START_PROBABILITY_CURVE_ID":")" + curve +
           R"("})";
}

// GoogleTest builds a new fixture for each test, so the edited tables are loaded again every time.
// The cache behind AITournamentPlayerProvider belongs to the process and outlives a single test.
class TournamentAITest : public ::testing::Test {
protected:
    // Each profile isolates one rule: "twelve" has a fixed target, "never" skips with probability
    // 1, "nothing" has a target of 0 and "backwards" has a minimum of 5 above its maximum of 2.
    // "daily" is the varied one, with up to 9 per session and a start curve. The group "mixed"
    // weighs "daily" 3 to 1 against "twelve", while "broken" can draw nothing but "backwards".
    TournamentAITest()
        : loaded(ShippedDocument(
              {{"game_data.TOURNAMENT_AI_PROFILE",
                "[" + Profile("twelve", 1, 12, 12, 60, 0) + "," + Profile("never", 3, 1, 5, 60, 1) +
                    "," + Profile("nothing", 3, 0, 0, 60, 0) + "," +
                    Profile("backwards", 1, 5, 2, 60, 0) + "," +
                    Profile("daily", 3, 2, 9, 240, 0.2f, "tournament_session_start") + "]"},
               {"game_data.TOURNAMENT_AI_OBTAINABLE_VALUES",
                R"([{"LIST_ID":"fives","VALUE":5,"WEIGHT":1}])"},
               {"game_data.TOURNAMENT_AI_GROUP",
                R"([{"TOURNAMENT_AI_GROUP_ID":"mixed","TOURNAMENT_AI_PROFILE_ID":"daily","WEIGHT":3},
                    {"TOURNAMENT_AI_GROUP_ID":"mixed","TOURNAMENT_AI_PROFILE_ID":"twelve","WEIGHT":1},
                    {"TOURNAMENT_AI_GROUP_ID":"broken","TOURNAMENT_AI_PROFILE_ID":"backwards","WEIGHT":1}])"}})) {}

    // The generator is built anew from the seed on every call, so equal arguments repeat the same
    // draws. A missing progression and one without gains both come back as an empty vector; a test
    // that must tell them apart has to look at the logged errors.
    std::vector<Progression> Timeline(const std::string& profile, int64_t start, int64_t end,
                                      int32_t seed = 7) {
        engine::SubtractiveRandom random(seed);
        auto progression = TournamentAILogic::GetProgressionForAI(profile, start, end, random, true);
        return progression ? progression->progressions : std::vector<Progression>{};
    }

    // The tournament id goes into both the map key and the row, because divisions are looked up
    // under the tournament they belong to. Two tournaments made here differ just in id and
    // opponent group.
    TournamentPtr MakeTournament(const std::string& group, const std::string& id = "weekly") {
        gamedata::TournamentConfig configuration;
        gamedata::SerializedTournamentDivisionItem row;
        row.TOURNAMENT_DIVISION_ID = "bronze";
        row.LINKED_TOURNAMENT_ID = id;
        row.TOTAL_PLAYERS = 50;
        row.PROMOTED_PLAYERS = 5;
        row.AI_GROUP_ID = group;
        (*configuration.Divisions)[id] = {row};
        TournamentData data;
        data.Id = id;
        data.Slot = "classic_slot";
        data.TournamentResource = DEFAULT_TOURNAMENT_RESOURCE;
        return std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
    }

    LoadedGameData loaded;
};

TEST_F(TournamentAITest, ASessionGrowsByWeightedValuesUpToItsTarget) {
    LoggedErrors errors;
    // Value list {5}, target 12, one increment a minute from midnight (no curve: offset 0).
    const auto gains = Timeline("twelve", kMidnight, kMidnight + kDay);
    // The target of 12 is reached as 5 + 5 + 2, which gives gains at 60, 120 and 180 seconds. The
    // assertion stops the test here on another size, since the lines below index the first three
    // entries.
    ASSERT_EQ(gains.size(), 3u) << "the second day's session starts after the window's end";
    EXPECT_EQ(gains[0].timestamp, kMidnight + 60);
    EXPECT_EQ(gains[0].value, 5);
    EXPECT_EQ(gains[1].value, 5);
    EXPECT_EQ(gains[2].value, 2) << "the last increment is cut to the target";
    EXPECT_EQ(gains[2].timestamp, kMidnight + 180);

    // A gain exactly at the window's end, or at its start, is not kept.
    EXPECT_EQ(Timeline("twelve", kMidnight, kMidnight + 180).size(), 2u);
    // The session still counts from midnight when the window opens at +60. Its gain at +60 falls
    // on the excluded start, and those at +120 and +180 remain. Were the session to start with the
    // window, there would be three.
    EXPECT_EQ(Timeline("twelve", kMidnight + 60, kMidnight + kDay).size(), 2u);

    // This profile has three sessions a day worth 1 to 5 each, so the skip probability of 1 is the
    // one thing that can empty the week. Seven days give the skip seven chances to fail.
    EXPECT_TRUE(Timeline("never", kMidnight, kMidnight + 7 * kDay).empty()) << "every day skipped";
    EXPECT_TRUE(Timeline("nothing", kMidnight, kMidnight + 7 * kDay).empty()) << "target 0";
}

TEST_F(TournamentAITest, ARowThatCannotMakeATimelineIsRefusedByName) {
    // The collector is created ahead of the calls whose messages it is asked about below.
    LoggedErrors errors;
    // A maximum below its minimum is reported with both numbers instead of being swapped or
    // clamped.
    EXPECT_TRUE(Timeline("backwards", kMidnight, kMidnight + kDay).empty());
    EXPECT_TRUE(errors.Contains(
        "TOURNAMENT_AI_PROFILE row backwards column VALUE_PER_SESSION_MAX: 2 is below "
        "VALUE_PER_SESSION_MIN 5"));
    EXPECT_TRUE(Timeline("unknown", kMidnight, kMidnight + kDay).empty());
    EXPECT_TRUE(errors.Contains("Could not find any tournament ai profile with id: unknown"));

    // A field whose group has only the broken profile holds no simulated opponent.
    auto tournament = MakeTournament("broken", "broken_week");
    // Ten opponents are asked for, yet the result is empty: the field is not filled up with
    // placeholders when no profile of the group can be used.
    EXPECT_TRUE(TournamentAILogic::GenerateTournamentStepAI(tournament, "broken", kMidnight,
                                                            kMidnight + kDay, 10, true, std::nullopt)
                    .empty());
    EXPECT_TRUE(TournamentAILogic::GenerateTournamentStepAI(tournament, "", kMidnight,
                                                            kMidnight + kDay, 10, true, std::nullopt)
                    .empty());
    EXPECT_TRUE(errors.Contains("Could not find any tournament ai group with id: "));
}

TEST_F(TournamentAITest, TheScoreIsTheSumOfTheGainsThatHaveCome) {
    // The gains are added out of time order, and one has the value 0, so that the checks below
    // depend on sorting and on zero gains being kept in the list.
    TournamentAIProgression progression;
    progression.Add(300, 2);
    progression.Add(100, 1);
    progression.Add(200, 0);
    progression.Add(400, 5);
    struct Case {
        int64_t at;
        int32_t score;
    };
    // A gain counts from its own second on: the sum is 1 at 100, still 1 after the zero at 200, 3
    // at 300 and 8 from 400. The last case goes back from 1000 to 250, which requires the score to
    // be worked out afresh and not added to the previous one.
    for (const Case c : {Case{50, 0}, Case{100, 1}, Case{150, 1}, Case{299, 1}, Case{300, 3},
                         Case{1000, 8}, Case{250, 1}}) {
        progression.ComputeScore(c.at);
        EXPECT_EQ(progression.currentScore, c.score) << "at " << c.at;
    }
    // The final score covers all gains, 1 + 0 + 2 + 5, whatever moment was scored last; the
    // current score is 1 at this point.
    EXPECT_EQ(progression.finalScore, 8);
    EXPECT_EQ(progression.progressions.front().timestamp, 100) << "sorted by time";

    // The start of the range is excluded and its end included. The gain at 100 therefore counts
    // for 50 to 100, but not for 100 to 250, and the one at 400 does not count for 400 to 900.
    EXPECT_TRUE(progression.IsActiveInRange(50, 100));
    EXPECT_FALSE(progression.IsActiveInRange(100, 250)) << "the first gain in the range is 0";
    EXPECT_FALSE(progression.IsActiveInRange(400, 900));
    // The first 37 characters are the 23 of the type name, a line break and the 13 of the heading;
    // how the gains are printed after them is left open.
    EXPECT_EQ(progression.ToString().substr(0, 37), "TournamentAIProgression\nProgressions:");
}

TEST_F(TournamentAITest, TheSameSeedGivesTheSameOpponents) {
    auto tournament = MakeTournament("mixed");
    // The step runs from 22:00 to 22:00, so it takes in parts of two UTC days.
    const int64_t start = kMidnight + 22 * 3600;
    // The generator is called directly, because the provider's cache would hand out the same
    // objects twice and the comparison would prove nothing.
    const auto first = TournamentAILogic::GenerateTournamentStepAI(tournament, "mixed", start,
                                                                   start + kDay, 49, true, start);
    const auto second = TournamentAILogic::GenerateTournamentStepAI(tournament, "mixed", start,
                                                                    start + kDay, 49, true, start);
    ASSERT_EQ(first.size(), 49u);
    ASSERT_EQ(second.size(), 49u);
    int32_t scored = 0;
    std::set<std::string> profiles;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->AiProfileId(), second[i]->AiProfileId()) << i;
        EXPECT_EQ(first[i]->PlayerName(), second[i]->PlayerName()) << i;
        EXPECT_EQ(first[i]->IsVip(), second[i]->IsVip()) << i;
        EXPECT_EQ(first[i]->CurrentScore(), second[i]->CurrentScore()) << i;
        // Equal sizes are asserted first, since the inner loop indexes both lists by the length of
        // the first.
        ASSERT_EQ(first[i]->Progression()->progressions.size(),
                  second[i]->Progression()->progressions.size());
        for (size_t g = 0; g < first[i]->Progression()->progressions.size(); ++g) {
            const Progression& gain = first[i]->Progression()->progressions[g];
            EXPECT_EQ(gain.timestamp, second[i]->Progression()->progressions[g].timestamp);
            EXPECT_GT(gain.timestamp, start);
            EXPECT_LT(gain.timestamp, start + kDay);
        }
        scored += first[i]->CurrentScore() > 0;
        profiles.insert(first[i]->AiProfileId());
    }
    // The bound is loose on purpose of the skips: "daily" stays away with probability 0.2 on a
    // day, so some of the 49 may score nothing.
    EXPECT_GT(scored, 10) << "most opponents play during the step";
    // With weights of 3 and 1, 49 draws give about 37 of "daily" and 12 of "twelve".
    EXPECT_EQ(profiles.size(), 2u) << "both profiles of the group are drawn";

    // Another week draws other opponents.
    const auto nextWeek = TournamentAILogic::GenerateTournamentStepAI(
        tournament, "mixed", start + 7 * kDay, start + 8 * kDay, 49, true, start + 7 * kDay);
    int32_t same = 0;
    for (size_t i = 0; i < nextWeek.size(); ++i)
        same += nextWeek[i]->CurrentScore() == first[i]->CurrentScore() &&
                nextWeek[i]->AiProfileId() == first[i]->AiProfileId();
    // Some matches at the same index are expected, because two "twelve" opponents can both reach
    // 12. The test therefore asks for fewer than 40 equal pairs out of 49, not for none.
    EXPECT_LT(same, 40);
}

TEST_F(TournamentAITest, TheProviderKeepsOneFieldPerKeyAndRescoresIt) {
    // The id is used by no other test here, which keeps this field apart in a cache that is shared
    // by the whole process.
    auto tournament = MakeTournament("mixed", "cached_week");
    const int64_t start = kMidnight + 22 * 3600;
    const auto live = AITournamentPlayerProvider::Players(tournament, 20, 1, false, start);
    const auto again = AITournamentPlayerProvider::Players(tournament, 20, 1, false, start);
    ASSERT_EQ(live.size(), 20u);
    for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(live[i], again[i]) << "the same objects";
    const auto final = AITournamentPlayerProvider::Players(tournament, 20, 1, true, start);
    EXPECT_NE(final.front(), live.front()) << "a final leaderboard is cached apart";
    // The parts are joined by underscores, a flag is written as True, and an absent last value
    // leaves its place empty, so the key ends in an underscore.
    EXPECT_EQ(AITournamentPlayerProvider::CacheKey(-5, "mixed", 10, 20, 3, true, std::nullopt),
              "-5_mixed_10_20_3_True_");
}

}  // namespace
}  // namespace game::tournaments
