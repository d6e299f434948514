/*
 * Checks the text of the ids that RaceIdUtilities makes for event races and league races. The
 * fixture puts the player on a small trophy road, and a test then loads general parameters with
 * Configure, picks the sub-league through SetTrophies where the id depends on it, and compares the
 * id with literal text. Ids depend on the loaded parameters, so Configure has to run before an id
 * is asked for.
 */
#include <gtest/gtest.h>

#include "events/game/game_events.h"
#include "gamedata/gamedata_fixture.h"
#include "progression/trophyroad/road_fixture.h"
#include "race/opponents/race_id_utilities.h"
#include "support/allocation_counter.h"

namespace game {
namespace {

using events::GameEventProgressType;

// The player's league on a road of two sub-leagues of bronze, with the game configuration of a
// balancing document.
class RaceIdTest : public testing::TrophyRoadTest {
protected:
    void SetUp() override {
        TrophyRoadTest::SetUp();
        // bronze_2 begins at 50 trophies, so the tests use 10 to stand in bronze_1 and 60 to stand
        // in bronze_2.
        Road({testing::LevelRow("league_bronze", 100)},
             {testing::LeagueRow("league_bronze", "bronze_1", 0),
              testing::LeagueRow("league_bronze", "bronze_2", 50)});
        gameManager->RegisterManager(*road);
    }

    /// Loads a document whose general parameters hold only these rows.
    void Configure(const std::string& rows) {
        // The new document is loaded before the assignment destroys the one from an earlier call,
        // so a test may configure several times.
        _data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::Document(R"({"game_data":{"GENERAL_PARAMETERS":)" + rows + "}}"));
    }

    static std::shared_ptr<events::AGameEvent> Event(GameEventProgressType type) {
        gamedata::SerializeGameEventItem row;
        row.EVENT_ID = "cup";
        return events::AGameEventFactory::GenerateEvent(row, type, false, {}, nullptr, {}, {}, {});
    }

private:
    std::unique_ptr<gamedata::testing::LoadedGameData> _data;
};

TEST_F(RaceIdTest, AnEventRaceIsNamedByTheEventTheLeagueTheLevelAndTheRace) {
    // With no parameters given, the ids below still name bronze_2, so the sub-league is the
    // default.
    Configure("[]");
    SetTrophies(60);
    const std::pair<GameEventProgressType, const char*> cases[] = {
        {GameEventProgressType::Levels, "event_cup_bronze_2_3_R"},
        {GameEventProgressType::BattleRoyal, "event_cup_bronze_2_3_R"},
        {GameEventProgressType::Daily, "event_cup_bronze_2_3_R"},
        {GameEventProgressType::Gauge, "event_cup_bronze_2_R"},
        {GameEventProgressType::Random, "event_cup_bronze_2_R"},
        {GameEventProgressType::PerkChoice, "event_cup_bronze_2_R"},
        {GameEventProgressType::PowerGrind, "event_cup_bronze_2_R"},
    };
    // Level 3 is passed for every type, but only Levels, BattleRoyal and Daily carry it in the id;
    // the other four leave it out.
    for (const auto& [type, id] : cases) {
        EXPECT_EQ(RaceIdUtilities::GetUniqueRaceIdFromEvent(*Event(type), 3, "R"), id) << int(type);
    }
}

TEST_F(RaceIdTest, TheLeaguePartIsTheSubLeagueOnlyWhileTheConfigurationSaysSo) {
    const auto levels = Event(GameEventProgressType::Levels);
    Configure(R"([{"PARAM_NAME":"_useSubLeaguesForOnlineProfiles","VALUE":"TRUE"}])");
    SetTrophies(10);
    EXPECT_EQ(RaceIdUtilities::GetUniqueRaceIdFromEvent(*levels, 1, "R"), "event_cup_bronze_1_1_R");
    SetTrophies(60);
    EXPECT_EQ(RaceIdUtilities::GetUniqueRaceIdFromEvent(*levels, 1, "R"), "event_cup_bronze_2_1_R")
        << "two sub-leagues of one league race apart";

    // With sub-leagues off the id takes league_bronze, so 60 and 10 trophies give the same id. The
    // suffix goes last, after an underscore.
    Configure(R"([{"PARAM_NAME":"_useSubLeaguesForOnlineProfiles","VALUE":"FALSE"},
                  {"PARAM_NAME":"_currentAbTestingRaceIdSuffix","VALUE":"B"}])");
    EXPECT_EQ(RaceIdUtilities::GetUniqueRaceIdFromEvent(*levels, 1, "R"),
              "event_cup_league_bronze_1_R_B");
    SetTrophies(10);
    EXPECT_EQ(RaceIdUtilities::GetUniqueRaceIdFromEvent(*levels, 1, "R"),
              "event_cup_league_bronze_1_R_B");
}

// The end of every league race names its race: written into the text its report keeps, the id
// takes no new room, with or without the A/B suffix, and reads as the one made anew.
TEST_F(RaceIdTest, ALeagueRaceIsNamedIntoTheRoomOfTheTextBefore) {
    for (const char* rows :
         {"[]", R"([{"PARAM_NAME":"_currentAbTestingRaceIdSuffix","VALUE":"B"}])"}) {
        Configure(rows);
        const std::string race = "race_of_the_high_bridges";
        std::string text;
        // The longest id here has 43 characters, suffix included, so 64 leaves room and a count
        // above zero would come from the writing itself.
        text.reserve(64);
        size_t allocations = 0;
        {
            // The block limits the counter to the one write; the id made below builds its own
            // string and must not be counted.
            const engine::testing::AllocationCounter counter;
            RaceIdUtilities::WriteUniqueRaceIdFromLeague(text, 1200, race);
            allocations = counter.Count();
        }
        const std::string made = RaceIdUtilities::GetUniqueRaceIdFromLeague(1200, race);
        EXPECT_EQ(text, made) << rows;
        EXPECT_EQ(made, std::string("trophy_road_1200_race_of_the_high_bridges") +
                            (std::string_view(rows) == "[]" ? "" : "_B"));
        // The count means something only where the counter is available; the comparisons of the
        // text above hold either way.
        if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u) << rows;
    }
}

}  // namespace
}  // namespace game
