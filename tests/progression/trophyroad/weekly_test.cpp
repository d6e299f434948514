/*
 * Checks the weekly master races, the four levels from 2200 to 3000 trophies that are drawn anew
 * each week and take the place of the fixed ones in the road. The fixture pins the device clock
 * and its zone, since the week, the theme and the seed of the draw all come from the local date.
 * Start loads the tables, registers the catalogue and the road, then starts the weekly manager,
 * which draws the races. Levels saved in the data cache are put over the draw, so a test of the
 * draw itself deletes them first. Moving the clock does not change the week by itself: RefreshWeek
 * has to be called, and it acts once the feature is unlocked.
 */
#include <gtest/gtest.h>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/time/clock.h"
#include "gamedata/gamedata_fixture.h"
#include "progression/trophyroad/weekly/weekly_race_generator.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "race/runtime/race.h"
#include "road_fixture.h"
#include "support/allocation_counter.h"
#include "ui/flow/payload.h"

namespace game::testing {
namespace {

using gamedata::testing::LoadedGameData;
using gamedata::testing::ShippedDocument;

/// The shipped road and catalogue, the trophy road manager registered with the game manager,
/// the device clock at a chosen local time in a zone one hour east of UTC.
class WeeklyTest : public TrophyRoadTest {
protected:
    // The base class comes first, as setting the time uses its date service and runs a frame. The
    // offset must be set before the time, which is converted with the same 60 minutes.
    void SetUp() override {
        TrophyRoadTest::SetUp();
        engine::Clock::SetLocalOffset([](int64_t) { return 60; });
        SetLocalNow(engine::DateTime(2026, 12, 30, 10, 0, 0));
    }
    void TearDown() override {
        if (_weeklyObject) engine::Object::DestroyImmediate(_weeklyObject);
        data.reset();
        // The offset belongs to the clock and not to this fixture, so it is taken off again or
        // later tests would run in this zone.
        engine::Clock::SetLocalOffset(nullptr);
        TrophyRoadTest::TearDown();
    }

    // Turns the wanted local time into the base of the device clock. The hour of the zone and the
    // unscaled time already elapsed are taken off, as the clock adds them again when read: for
    // 10:00 local after 5 seconds, the base is 08:59:55.
    void SetLocalNow(engine::DateTime local) {
        deviceUtc = local.Ticks() - 60 * engine::kTicksPerMinute -
                    int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
        // The date service reads the device clock again as it does when focus comes back.
        (void)localDate->UpdateRealTime();
        RunFrames(1);
    }

    /// Loads the shipped document with edits, builds the road from it and starts the week.
    WeeklyThemeManager& Start(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        data = std::make_unique<LoadedGameData>(ShippedDocument(edits));
        catalogue = std::make_shared<RaceDataGenerator>();
        catalogue->Initialize();
        catalogue->Register();
        const auto& config = data->Data().TrophyRoadConfig();
        Road(*config.TrophyRoadLevels, *config.LeagueItems);
        // The weekly manager is not handed the road, so the road is registered with the game
        // manager before the weekly one starts.
        gameManager->RegisterManager(*road);
        if (_weeklyObject) engine::Object::DestroyImmediate(_weeklyObject);
        _weeklyObject = &engine::SceneObject::Create("WeeklyThemeManager");
        weekly = &_weeklyObject->AddComponent<WeeklyThemeManager>();
        weekly->SetTrophies(&CurrencyAsset("Trophies"));
        gameManager->RegisterManager(*weekly);
        // Unlike the endless islands, the weekly levels are there when this returns, so no frames
        // are run.
        weekly->DoStart();
        return *weekly;
    }

    // Gives each master level as race and modifier, such as "race_mixed_4/speed_week", so that
    // draws can be compared after the levels themselves were replaced.
    std::vector<std::string> RaceIds() const {
        std::vector<std::string> ids;
        for (const auto& level : weekly->MasterTrophyRoadLevels())
            ids.push_back(level->RaceId() + "/" + level->ModifierID());
        return ids;
    }

    std::unique_ptr<LoadedGameData> data;
    std::shared_ptr<RaceDataGenerator> catalogue;
    // Borrowed from _weeklyObject; each Start replaces the component.
    WeeklyThemeManager* weekly = nullptr;

private:
    engine::SceneObject* _weeklyObject = nullptr;
};

// The Monday is 739,977 days of 864,000,000,000 ticks. Wednesday the 30th and the following Sunday
// at 23:59 both go back to it, even though that Sunday is in the next year.
TEST_F(WeeklyTest, TheSeedIsTheLowHalfOfTheLocalMondaysTicks) {
    // Monday 28 December 2026 at local midnight: 639,340,128,000,000,000 ticks from year 1.
    const int64_t monday = 639'340'128'000'000'000;
    EXPECT_EQ(WeeklyRaceGenerator::MondayOf(engine::DateTime(2026, 12, 30, 10, 0, 0)).Ticks(),
              monday);
    // The cast to unsigned keeps the low 32 bits of the tick count; the second cast reads the same
    // bits as a signed seed.
    EXPECT_EQ(WeeklyRaceGenerator::SeedOfWeek(engine::DateTime(2027, 1, 3, 23, 59, 0)),
              static_cast<int32_t>(static_cast<uint32_t>(monday)));
}

TEST_F(WeeklyTest, TheSameWeekDrawsTheSameMasterRaces) {
    Start();
    const auto first = RaceIds();
    ASSERT_EQ(first.size(), 4u);
    // Without this the saved races would be put back over the draw, and equal results would say
    // nothing about the seed.
    weekly->DeleteSavedWeeklyRaces();
    weekly->GenerateWeeklyRaces();
    EXPECT_EQ(RaceIds(), first);
    // The master levels stand in the road in place of the fixed ones, end to end.
    const int32_t f = road->FirstMasterLevelIndex();
    for (size_t i = 0; i < 4; ++i) {
        // The road must hand out the very objects the weekly manager holds, at four indexes in a
        // row, with starts at 2200, 2400, 2600 and 2800.
        const auto level = road->GetTrophyRoadLevelFromIndex(f + static_cast<int32_t>(i));
        EXPECT_EQ(level, weekly->MasterTrophyRoadLevels()[i]) << i;
        EXPECT_EQ(road->GetLevelIndex(level), f + static_cast<int32_t>(i));
        EXPECT_EQ(level->FromTrophies(), i == 0 ? 2200 : 2200 + 200 * static_cast<int32_t>(i));
    }
    // The Wednesday after, whose Monday is 4 January, so the seed is another one.
    SetLocalNow(engine::DateTime(2027, 1, 6, 10, 0, 0));
    weekly->DeleteSavedWeeklyRaces();
    weekly->GenerateWeeklyRaces();
    EXPECT_NE(RaceIds(), first);
}

TEST_F(WeeklyTest, NoTwoMasterLevelsInARowShareARaceWhileThePoolAllowsIt) {
    Start({{"game_data.RACES_POOL",
            R"([{"RACE_POOL_ID":"race_pool_mixed","RACE_ID":"race_mixed_1","WEIGHT":1},
                {"RACE_POOL_ID":"race_pool_mixed","RACE_ID":"race_mixed_2","WEIGHT":1},
                {"RACE_POOL_ID":"race_pool_swim","RACE_ID":"race_swim_1","WEIGHT":1},
                {"RACE_POOL_ID":"race_pool_fly","RACE_ID":"race_fly_1","WEIGHT":1}])"}});
    const auto& levels = weekly->MasterTrophyRoadLevels();
    for (size_t i = 1; i < levels.size(); ++i) {
        // The swim and fly pools have a single race each, so a repeat cannot be avoided there. The
        // mixed pool has two, so its levels must differ from the level before.
        if (levels[i]->RaceId() == "race_swim_1" || levels[i]->RaceId() == "race_fly_1") continue;
        EXPECT_NE(levels[i]->RaceId(), levels[i - 1]->RaceId()) << i;
    }
}

// Two gaps in a row: the wanted rotation is missing, so the row named "fallback" is used, and that
// row leads to a race pool with no race id and to an unknown modifier pool. Each falls back on its
// own, to a named race and to no modifier.
TEST_F(WeeklyTest, MissingTablesFallBackToTheNamedRaceAndRotation) {
    RoadErrors errors;
    Start({{"game_data.TROPHY_ROAD_ROTATIONS",
            R"([{"TROPHY_ROAD_ROTATION_ID":"fallback","THEME_ID":"theme_classic","WEIGHT":1,
                 "RACE_POOL_ID":"race_pool_empty","MODIFIER_POOL_ID":"modpool_none",
                 "REQUIREMENT_ID":""}])"},
           {"game_data.RACES_POOL",
            R"([{"RACE_POOL_ID":"race_pool_empty","RACE_ID":"","WEIGHT":1}])"}});
    for (const auto& level : weekly->MasterTrophyRoadLevels()) {
        EXPECT_EQ(level->RaceId(), "Race35_M_Meadow");
        EXPECT_EQ(level->ModifierID(), "");
    }
    // Each count is 4 because every one of the four master levels is drawn separately and reports
    // its own gap.
    EXPECT_EQ(errors.Count("Could not find Trophy Road Rotation with id: rotation_master"), 4);
    EXPECT_EQ(errors.Count("Could not find modifier pool with id modpool_none"), 4);
    EXPECT_EQ(errors.Count("holds no race"), 4);
    EXPECT_TRUE(weekly->IsStarted());
}

// The levels around the player are saved again as the trophies move, a race's finish among
// them: once their saves are read and their room made ahead, that writes nothing new and
// allocates nothing, and what is saved is each level's text as before.
TEST_F(WeeklyTest, TheLevelsSavedAgainAfterTheirRoomWasMadeAllocateNothing) {
    Start();
    weekly->SaveWeeklyRaces();
    weekly->MakeRoomForSaves();
    RunUntilLanded();
    // Declared outside the block so the number outlives the counter, whose scope holds just the
    // save and none of the checks.
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        weekly->SaveWeeklyRaces();
        allocations = counter.Count();
    }
    // Where the build cannot count allocations the number means nothing, so it is not checked.
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    auto* cache = GameServices::DataCache();
    const auto current = road->GetCurrentTrophyRoadLevel(false);
    ASSERT_TRUE(current);
    // The save that allocates nothing must still leave the full text of the level behind.
    EXPECT_EQ(cache->GetStringFromFile(WeeklyThemeManager::SAVED_CURRENT_WEEKLY_RACE),
              engine::ToJson(*current));
    EXPECT_EQ(cache->GetStringFromFile(WeeklyThemeManager::SAVED_PREVIOUS_WEEKLY_RACE),
              std::nullopt)
        << "the first level has none before it";
}

TEST_F(WeeklyTest, ARaceSeenThisWeekIsKeptAndAVanishedOneIsNot) {
    Start();
    // The draw before any save is altered, to compare with at the end.
    const auto drawn = RaceIds();
    auto* cache = GameServices::DataCache();
    const std::string saved = R"({"_leagueId":"league_master","_fromTrophies":2400,)"
                              R"("_toTrophies":2600,"_raceId":"race_fly_1","_aiId":"ai_road",)"
                              R"("_rewardId":"","_rewardQuantity":0,"_leaderBoardId":"",)"
                              R"("_modifierId":"","_eventUnlockId":"","_overrideRaceName":"",)"
                              R"("_rewardDisplayType":1,"_featureUnlock":"","biomeId":"",)"
                              R"("numberOfChamps":6})";
    // The saved level runs from 2400 to 2600, the bounds of the second master level, so it is
    // index 1 that takes its race.
    cache->SetStringInFile(WeeklyThemeManager::SAVED_CURRENT_WEEKLY_RACE, saved, true, false);
    weekly->GenerateWeeklyRaces();
    EXPECT_EQ(weekly->MasterTrophyRoadLevels()[1]->RaceId(), "race_fly_1");
    // The display type is saved as a number, and 1 reads back as BIG.
    EXPECT_EQ(weekly->MasterTrophyRoadLevels()[1]->RewardDisplayType(), RewardDisplayTypeEnum::BIG);

    std::string gone = saved;
    // Both ids are 10 characters long, so the rest of the text stays as it was. The catalogue does
    // not have the new one.
    gone.replace(gone.find("race_fly_1"), 10, "race_gone1");
    cache->SetStringInFile(WeeklyThemeManager::SAVED_CURRENT_WEEKLY_RACE, gone, true, false);
    // The previous and next saves are emptied too, so that just the vanished race is left to
    // influence the levels.
    cache->SetStringInFile(WeeklyThemeManager::SAVED_PREVIOUS_WEEKLY_RACE, "", true, false);
    cache->SetStringInFile(WeeklyThemeManager::SAVED_NEXT_WEEKLY_RACE, "", true, false);
    weekly->GenerateWeeklyRaces();
    EXPECT_EQ(RaceIds(), drawn);
}

TEST_F(WeeklyTest, AMalformedSavedLevelIsLoggedAndTheWeekStillStarts) {
    RoadErrors errors;
    // Written before Start, so the broken text is met during the start itself.
    GameServices::DataCache()->SetStringInFile(WeeklyThemeManager::SAVED_CURRENT_WEEKLY_RACE,
                                               "{\"_leagueId\": [", true, false);
    Start();
    EXPECT_TRUE(weekly->IsStarted());
    EXPECT_EQ(weekly->MasterTrophyRoadLevels().size(), 4u);
    EXPECT_EQ(errors.Count("Failed to parse on of these strings"), 1);
}

// The shipped clock date lies in ISO week 53, which the row names. A row gives just its upper
// bound, 2600, so the lower one, 2400, comes from the master level before it.
TEST_F(WeeklyTest, AnOverrideOfTheWeekStartsWhereThePreviousMasterLevelEnds) {
    Start({{"game_data.LEVEL_ROTATION_OVERRIDES",
            R"([{"WEEK":53,"LEAGUE_ID":"league_master","TROPHIES":2600,"RACE_ID":"race_mixed_4",
                 "AI_PROFILE_ID":"ai_road_tough","REWARD_QUANTITY":1,"REWARD_ID":"chest_gold",
                 "LEADERBOARD_ID":"","MODIFIER_ID":"speed_week","EVENT_UNLOCK_ID":"",
                 "OVERRIDE_RACE_NAME":"","REWARD_DISPLAY_TYPE":"BIG","BIOME_ID":"Meadow",
                 "NB_PLAYERS":6}])"}});
    const auto& levels = weekly->MasterTrophyRoadLevels();
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[1]->RaceId(), "race_mixed_4");
    EXPECT_EQ(levels[1]->ModifierID(), "speed_week");
    EXPECT_EQ(levels[1]->FromTrophies(), 2400);
    EXPECT_EQ(levels[1]->ToTrophies(), 2600);
}

TEST_F(WeeklyTest, AWeekPastTheTableTakesItsLastRow) {
    Start({{"game_data.MASTER_THEME_CYCLE",
            R"([{"WEEK_ID":0,"TYPE_ID":"theme_classic","BIOME_POOL_ID":"biomes_all"},
                {"WEEK_ID":1,"TYPE_ID":"theme_water","BIOME_POOL_ID":"biomes_wet"},
                {"WEEK_ID":2,"TYPE_ID":"theme_water","BIOME_POOL_ID":"biomes_wet"}])"}});
    // Three rows name two different themes, and each theme is listed once.
    EXPECT_EQ(weekly->Picker().PossibleWeeklyThemes().size(), 2u);
    // Opened after Start, so nothing logged while starting is counted.
    RoadErrors errors;
    // Weeks count from 1 and rows from 0: week 53 is row 52, past the three rows, so the last row
    // is taken and the error names 52. Week 1 is row 0 and logs nothing.
    EXPECT_EQ(weekly->Picker().FetchWeeklyTheme(53)->TagId(), "theme_water");
    EXPECT_EQ(weekly->Picker().FetchWeeklyTheme(1)->TagId(), "theme_classic");
    EXPECT_EQ(errors.Count("Given week of the year 52 is out of range of given weeks in Weekly "
                           "theme 3"),
              1);
}

TEST_F(WeeklyTest, TheNewYearInsideAWeekIsANewWeekWithTheSameDraws) {
    Start();
    EXPECT_EQ(weekly->CurrentWeekOfYear(), 53);
    EXPECT_EQ(weekly->CurrentYear(), 2026);
    const auto draws = RaceIds();
    // 1 January 2027 is still in ISO week 53, so the year is the part that changed and makes the
    // week count as new.
    SetLocalNow(engine::DateTime(2027, 1, 1, 9, 0, 0));
    ASSERT_TRUE(weekly->IsNewWeek());
    weekly->RefreshWeek({});
    EXPECT_EQ(weekly->CurrentYear(), 2026) << "locked until the feature is unlocked";
    weekly->UnlockFeature();
    weekly->RefreshWeek({});
    EXPECT_EQ(weekly->CurrentYear(), 2027);
    // The Monday is still 28 December, so the seed and with it the races stay the same.
    EXPECT_EQ(RaceIds(), draws);
}

// The second number is how many weeks the table has, and a week beyond it wraps around. Week 10
// follows week 9, and over three rows that is (9 - 1) % 3 + 1 = 3; week 11 gives 1 the same way.
TEST(WeeklyThemeManager, TheWeekBeforeTheFirstOfAYearIsTheLastOfTheYearBefore) {
    const struct {
        engine::DateTime now;
        int32_t weeks, previous;
    } cases[] = {
        {engine::DateTime(2027, 1, 6, 10, 0, 0), 53, 53},    // 2026 has 53 ISO weeks
        {engine::DateTime(2026, 1, 7, 10, 0, 0), 53, 1},     // a week in the year
        {engine::DateTime(2025, 12, 31, 10, 0, 0), 53, 52},  // week 1 of 2026 inside 2025
        {engine::DateTime(2026, 3, 4, 10, 0, 0), 3, 3},      // week 10 over three rows
        {engine::DateTime(2026, 3, 11, 10, 0, 0), 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeeklyThemeManager::PreviousWeekOfYear(c.now, c.weeks), c.previous)
            << c.now.Year() << "-" << c.now.Month() << "-" << c.now.Day();
}

TEST_F(WeeklyTest, TheFirstWeekOfAYearIsANewWeekWithoutAnError) {
    Start();
    // Needed before RefreshWeek, which leaves the week alone while the feature is locked.
    weekly->UnlockFeature();
    // The week number falls from 53 to 1 here, so a new week cannot be told by a rising number.
    SetLocalNow(engine::DateTime(2027, 1, 6, 10, 0, 0));
    RoadErrors errors;
    weekly->RefreshWeek({});
    EXPECT_EQ(weekly->CurrentWeekOfYear(), 1);
    EXPECT_EQ(weekly->CurrentYear(), 2027);
    // The first line is read just when the check fails, and then there is at least one.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

// The master league runs from 2200 up to but not including 3000, where champion begins. The best
// count decides, so the current one is not set.
TEST_F(WeeklyTest, ThePopupIsDueOnlyInsideTheMasterLeague) {
    Start();
    const std::pair<int32_t, bool> cases[] = {
        {2199, false}, {2200, true}, {2999, true}, {3000, false}};
    for (const auto& [best, due] : cases) {
        SetBestTrophies(best);
        EXPECT_EQ(weekly->PopupDisplayer()->MustDisplayWeeklyTheme(), due) << best;
    }
}

}  // namespace
}  // namespace game::testing
