// The tournament model's records, weekly schedule, step arithmetic, division look-ups and seeds.
#include <gtest/gtest.h>

#include <limits>

#include "engine/reflect/json.h"
#include "tournaments/tournament_model.h"
#include "tournaments/weekly_division_row.h"

namespace game::tournaments {
namespace {

constexpr int64_t kSunday2159_59 = 1798408799;  // 2026-12-27 21:59:59 UTC
constexpr int64_t kSunday2200 = 1798408800;     // 2026-12-27 22:00:00 UTC
// Exactly 604800 seconds, one week, before kSunday2200.
constexpr int64_t kPreviousSunday2200 = 1797804000;
// Two and a half days after kSunday2200, so well inside step 2 of the default schedule.
constexpr int64_t kWednesday1000 = 1798624800;  // 2026-12-30 10:00:00 UTC
// Exactly two days after kSunday2200, the first second of step 2.
constexpr int64_t kTuesday2200 = 1798581600;    // 2026-12-29 22:00:00 UTC

TEST(TournamentSchedule, WeeklyStartIsTheLatestStartNotAfterNow) {
    const TournamentSchedule defaults;
    struct Case {
        const char* name;
        int64_t now;
        int64_t start;
    };
    // A week includes its first second and excludes its last boundary: the start itself belongs to
    // the new week, one second earlier to the previous one, and start + 604799 is still the same
    // week.
    const Case cases[] = {
        {"a second before the start", kSunday2159_59, kPreviousSunday2200},
        {"exactly at the start", kSunday2200, kSunday2200},
        {"mid-week", kWednesday1000, kSunday2200},
        {"the last second of the week", kSunday2200 + 7 * 86400 - 1, kSunday2200},
    };
    for (const Case& c : cases) EXPECT_EQ(defaults.WeeklyStart(c.now), c.start) << c.name;

    TournamentSchedule unknownDay;
    // A day name that is not recognised counts as Monday instead of raising an error.
    unknownDay.startDay = "Funday";
    unknownDay.startHour = 0;
    // Monday 2026-12-28 00:00 is the latest Monday midnight before Wednesday.
    EXPECT_EQ(unknownDay.WeeklyStart(kWednesday1000), 1798416000);
}

TEST(TournamentSchedule, StepFollowsSinglePrecisionArithmetic) {
    const TournamentSchedule defaults;
    const int64_t start = defaults.WeeklyStart(kWednesday1000);
    // 216000 seconds have passed, which is 2.5 days and is cut to step 2.
    EXPECT_EQ(defaults.StepAt(kWednesday1000, start), 2);
    EXPECT_EQ(defaults.StepAt(kTuesday2200, start), 2);
    // One second less than two days must not round up to 2, although the quotient is about
    // 1.99999.
    EXPECT_EQ(defaults.StepAt(kTuesday2200 - 1, start), 1);
    EXPECT_EQ(defaults.StepAt(start, start), 0);
    // The last second of the schedule is still step 6, the highest index of seven steps.
    EXPECT_EQ(defaults.StepAt(start + defaults.TotalDuration() - 1, start), 6);

    // A schedule shorter than the week runs past its last step until the next weekly start.
    TournamentSchedule shortWeek;
    // The result is not clamped to the number of steps: four days in gives 4 though the last index
    // is 2. Callers have to compare with stepNumber themselves.
    shortWeek.stepNumber = 3;
    EXPECT_EQ(shortWeek.StepAt(start + 4 * 86400, start), 4);

    TournamentSchedule empty;
    // Without steps there is no valid index. The call does not throw but answers with the smallest
    // int32_t, which lies below every real step.
    empty.stepNumber = 0;
    EXPECT_EQ(empty.StepAt(start + 10, start), std::numeric_limits<int32_t>::min());
}

TEST(TournamentProgression, StepEntriesGrowAndFallBack) {
    // The last argument is the number of steps, and one entry is made for each, all in division 0
    // with neither rank nor score.
    TournamentProgression progression("weekly", "league_1", kSunday2200, 3);
    ASSERT_EQ(progression.stepProgressions.size(), 3u);
    TournamentStepProgression entry;
    ASSERT_TRUE(progression.TryGetStepProgression(2, entry));
    EXPECT_EQ(entry, TournamentStepProgression(0, -1, -1));
    // A step past the entries gives false, yet the output is still overwritten, here with division
    // 3. The return value has to be checked before the entry is used.
    EXPECT_FALSE(progression.TryGetStepProgression(3, entry));
    EXPECT_EQ(entry, TournamentStepProgression(3, -1, -1));
    ASSERT_TRUE(progression.TryGetStepProgression(-1, entry)) << "a negative step reads the first";

    // Writing step 5 into three entries grows the list to six; the skipped steps 3 and 4 are
    // filled with default entries.
    progression.SetStepProgression(5, {2, 100, 4});
    ASSERT_EQ(progression.stepProgressions.size(), 6u);
    EXPECT_EQ(progression.stepProgressions[4], TournamentStepProgression());
    EXPECT_EQ(progression.stepProgressions[5], TournamentStepProgression(2, 100, 4));
}

TEST(TournamentProgression, SavedTextKeepsItsFieldNamesAndRefusesDamage) {
    TournamentProgression progression("weekly", "league_2", kSunday2200, 2);
    progression.currentStep = 1;
    progression.SetStepProgression(1, {1, 100, -1});
    const std::string text = progression.ToJson();
    // The text is compared whole, so the names, their order and the spacing are all fixed.
    // Renaming a field would make progressions that are already saved unreadable under the old
    // name.
    EXPECT_EQ(text,
              "{\"tournamentId\":\"weekly\",\"leagueId\":\"league_2\",\"startTime\":1798408800,"
              "\"currentStep\":1,\"stepProgressions\":[{\"div\":0,\"rank\":-1,\"score\":-1},"
              "{\"div\":1,\"rank\":100,\"score\":-1}]}");
    const TournamentProgression read = TournamentProgression::FromJson(text, "saved progression");
    // Comparing the text written again covers every field of the round trip at once.
    EXPECT_EQ(read.ToJson(), text);
    EXPECT_EQ(progression.ToString(), "PlayerProgression: " + text);

    EXPECT_THROW(TournamentProgression::FromJson("{\"tournamentId\":", "saved progression"),
                 engine::JsonError);
    // The exception is caught by hand because its message matters: it has to name both the source
    // that was being read and the field at fault.
    try {
        TournamentProgression::FromJson(
            "{\"stepProgressions\":[{\"div\":-2,\"rank\":1,\"score\":1}]}", "saved progression");
        FAIL() << "a negative division was read";
    } catch (const engine::JsonError& error) {
        EXPECT_NE(std::string(error.what()).find("saved progression"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("div"), std::string::npos);
    }
}

using testing::WeeklyDivisionRow;

TEST(TournamentDivisions, SortedByOrderWithTheirNeighbours) {
    gamedata::TournamentConfig configuration;
    (*configuration.Divisions)["weekly"] = {WeeklyDivisionRow("gold", 3),
                                            WeeklyDivisionRow("bronze", 1),
                                            WeeklyDivisionRow("silver", 2)};
    const std::vector<Division> divisions = DivisionsOf(configuration, "weekly");
    // The rows go in with the orders 3, 1, 2 and come out as 1, 2, 3. An index is thus a position
    // and not the order value: "bronze" has order 1 and index 0.
    ASSERT_EQ(divisions.size(), 3u);
    EXPECT_EQ(divisions[0].Id, "bronze");
    EXPECT_EQ(divisions[2].Id, "gold");
    EXPECT_EQ(NextDivision(divisions, divisions[0])->Id, "silver");
    EXPECT_FALSE(NextDivision(divisions, divisions[2]).has_value()) << "the last has no next";
    // The copy keeps the division's id and changes its tournament. Both belong to a division's
    // identity, so equality, hash and the search for the next one all treat it as another.
    Division stranger = divisions[0];
    stranger.TournamentId = "other";
    EXPECT_FALSE(NextDivision(divisions, stranger).has_value());
    EXPECT_FALSE(divisions[0] == stranger);
    EXPECT_NE(divisions[0].HashCode(), stranger.HashCode());
    EXPECT_TRUE(DivisionsOf(configuration, "missing").empty());

    TournamentProgression progression("weekly", "", kSunday2200, 7);
    // No progression at all is told apart from a fresh one: the first gives -1, the second index
    // 0. Callers must not index the divisions with the result unchecked.
    EXPECT_EQ(CurrentDivisionIndex(nullptr, 0), -1);
    EXPECT_EQ(CurrentDivisionIndex(&progression, 3), 0) << "fresh: first division";
    // The current step picks the entry to read, so entry 2 with division index 2 decides the
    // answer below.
    progression.currentStep = 2;
    progression.SetStepProgression(2, {2, 100, -1});
    EXPECT_EQ(CurrentDivisionIndex(&progression, 3), 2);
}

TEST(TournamentSeeds, StableAndPerPlayer) {
    // The hash is pinned to a number because seeds are built from it. Another hash, such as
    // std::hash with its implementation-defined values, would draw different opponents for the
    // same player and step.
    EXPECT_EQ(HashText("abc"), 1099313834);
    // The upper half is 1 and the lower half is 2, and the result of 3 shows that both halves
    // enter the hash.
    EXPECT_EQ(HashLong(0x0000000100000002LL), 3);
    const std::string active = ActiveTournamentId("weekly", kSunday2200);
    EXPECT_EQ(active, "weekly:1798408800");
    // The three comparisons change one input at a time: nothing, then the player, then the step.
    EXPECT_EQ(AISeed(active, 2, "player-a"), AISeed(active, 2, "player-a"));
    EXPECT_NE(AISeed(active, 2, "player-a"), AISeed(active, 2, "player-b"));
    EXPECT_NE(AISeed(active, 2, "player-a"), AISeed(active, 3, "player-a"));
    // The three hashes are combined by exclusive or, so each of the player, the start and the
    // tournament changes the seed on its own. The step is not part of this one.
    EXPECT_EQ(TournamentSeed("player-a", kSunday2200, "weekly"),
              HashText("player-a") ^ HashLong(kSunday2200) ^ HashText("weekly"));
}

}  // namespace
}  // namespace game::tournaments
