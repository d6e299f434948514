/*
 * Checks the rules of the fixed trophy road: how table rows become levels and leagues, and how a
 * trophy count is turned into a level, a league, a reward or an unlock. Each test builds a small
 * road from its own rows, then asks the generator for the built lists or the road manager for
 * lookups. The road is left unstarted except where the handing over of missed rewards is tested,
 * as lookups work without a start. Expected numbers follow from the rows, where a level row gives
 * just its upper bound.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "inventory/resources/resource_kinds.h"
#include "ui/flow/navbar/feature_unlock_trophies.h"
#include "road_fixture.h"

namespace game::testing {
namespace {

// A level starts where the row before it ends, and the first starts at 0, so the bounds 10, 25, 40
// become 0-10, 10-25 and 25-40.
TEST_F(TrophyRoadTest, RowsBecomeContiguousLevelsEndingAtTheLastBound) {
    Road({LevelRow("league_bronze", 10), LevelRow("league_bronze", 25),
          LevelRow("league_bronze", 40)},
         {LeagueRow("league_bronze", "", 0)});
    const auto& levels = generator->TrophyRoadLevelsList();
    ASSERT_EQ(levels.size(), 3u);
    const std::pair<int32_t, int32_t> bounds[] = {{0, 10}, {10, 25}, {25, 40}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(levels[i]->FromTrophies(), bounds[i].first) << i;
        EXPECT_EQ(levels[i]->ToTrophies(), bounds[i].second) << i;
    }
    EXPECT_EQ(generator->MaxTrophiesValue(), 40);
    EXPECT_EQ(generator->NumberOfLevels(), 3);
}

// A config without level rows raises an error, and the generator must not count itself as
// initialized after that.
TEST_F(TrophyRoadTest, AnEmptyRoadFailsToBuild) {
    gamedata::TrophyRoadConfig config;
    TrophyRoadDataGenerator empty;
    EXPECT_THROW(empty.Initialize(config, false), std::runtime_error);
    EXPECT_FALSE(empty.IsInitialized());
}

// Of the five rows, the ones ending at 10 and 50 qualify. The second gives a quantity of 0, and
// the third and fourth merely have "skin" or "league" in the middle of their ids, which is not
// enough.
TEST_F(TrophyRoadTest, OnlySkinAndLeagueRewardsAreRetroactive) {
    Road({LevelRow("league_bronze", 10, "skin_red", 1),
          LevelRow("league_bronze", 20, "skin_blue", 0),
          LevelRow("league_bronze", 30, "chest_skin_box", 1),
          LevelRow("league_bronze", 40, "mystery_league_pack", 1),
          LevelRow("league_bronze", 50, "league_silver", 1)},
         {LeagueRow("league_bronze", "", 0), LeagueRow("league_silver", "", 50)});
    std::vector<int32_t> ends;
    for (const auto& level : generator->RetroactiveTrophyRoadLevels())
        ends.push_back(level->ToTrophies());
    EXPECT_EQ(ends, (std::vector<int32_t>{10, 50}));
}

// Five rows make five list entries but two leagues: positions 0 to 2 all point to the one bronze
// league, 3 and 4 to silver. Indexes are therefore positions in the list of rows, not numbers of
// leagues.
TEST_F(TrophyRoadTest, ALeagueOfSeveralRowsStandsOncePerRow) {
    Road(
        {LevelRow("league_bronze", 300)},
        {LeagueRow("league_bronze", "bronze_1", 0, 30, 31),
         LeagueRow("league_bronze", "bronze_2", 50), LeagueRow("league_bronze", "bronze_3", 100),
         LeagueRow("league_silver", "silver_1", 150), LeagueRow("league_silver", "silver_2", 200)});
    const auto& leagues = generator->Leagues();
    ASSERT_EQ(leagues.size(), 5u);
    EXPECT_EQ(generator->NumberOfLeagues(), 5);
    EXPECT_EQ(generator->LeaguesDictionary().size(), 2u);
    EXPECT_EQ(leagues[0], leagues[1]);
    EXPECT_EQ(leagues[1], leagues[2]);
    const auto& bronze = *leagues[0];
    ASSERT_EQ(bronze.SubLeagues().size(), 3u);
    // All three show 30, from the first row's range of 30 to 31, although the other two rows carry
    // the default range of 10 to 20.
    for (const auto& sub : bronze.SubLeagues()) EXPECT_EQ(sub->PercentDisplay(), 30);
    EXPECT_EQ(bronze.SubLeagues()[1]->SubLeagueId(), "bronze_2");

    SetTrophies(160);
    EXPECT_EQ(road->GetLeagueFromTrophies(160)->LeagueId(), "league_silver");
    // A league answers with the position of its first row: 3 for silver, and 0 for bronze even at
    // 60 trophies, which lies in its second row.
    EXPECT_EQ(road->GetLeagueIndexFromTrophies(160), 3);
    EXPECT_EQ(road->GetLeagueIndexFromTrophies(60), 0);
    // The next league skips the remaining bronze rows. In the last league the answer is that
    // league itself, not null.
    EXPECT_EQ(road->GetNextLeagueFromTrophies(10)->LeagueId(), "league_silver");
    EXPECT_EQ(road->GetNextLeagueFromTrophies(160)->LeagueId(), "league_silver");
    EXPECT_FALSE(road->IsAtLastLeague(160));
    // The sub-league is the one with the highest start not above the count: 120 is past 100, so
    // bronze_3.
    EXPECT_EQ(road->GetSubLeagueFromTrophies(120)->SubLeagueId(), "bronze_3");
    EXPECT_EQ(road->GetSubLeagueFromTrophies(0)->SubLeagueId(), "bronze_1");
    // An index past the end is held to the last entry.
    EXPECT_EQ(road->GetLeagueFromIndex(99)->LeagueId(), "league_silver");
}

// Differs from levels, which include their lower bound: a league starting at 500 is still locked
// at 500 and opens at 501.
TEST_F(TrophyRoadTest, LeaguesUnlockStrictlyAboveTheirStart) {
    Road({LevelRow("league_bronze", 10)}, {LeagueRow("league_bronze", "", 500)});
    const League& league = *generator->Leagues().front();
    EXPECT_FALSE(league.IsUnlocked(500));
    EXPECT_TRUE(league.IsUnlocked(501));
}

// The factors 2, 3 and 4 come from LeagueRow. Spaces and case are ignored, "New Gadget" shares the
// gadget factor, and an unknown kind gives 1, which leaves an amount unchanged.
TEST_F(TrophyRoadTest, MultipliersFollowTheTrimmedKindInAnyCase) {
    Road({LevelRow("league_bronze", 10)}, {LeagueRow("league_bronze", "", 0)});
    const League& league = *generator->Leagues().front();
    const std::pair<const char*, float> cases[] = {
        {"  GADGET ", 2}, {"New Gadget", 2}, {"softcurrency", 3}, {"Training", 4}, {"coins", 1}};
    for (const auto& [kind, factor] : cases)
        EXPECT_EQ(TrophyRoadHelper::GetMultiplierByType(league, kind), factor) << kind;
}

TEST_F(TrophyRoadTest, TrophiesFindTheirLevelWithTheMasterLevelsInPlace) {
    SmallRoad();
    // Covers both sides of each inner bound, plus a negative count, which is answered with the
    // first level.
    const std::pair<int32_t, int32_t> cases[] = {{-5, 10}, {0, 10},  {9, 10}, {10, 25},
                                                 {24, 25}, {30, 40}, {39, 40}};
    for (const auto& [count, end] : cases)
        EXPECT_EQ(road->GetTrophyRoadLevelFromTrophies(count)->ToTrophies(), end) << count;
    const auto master = road->GetTrophyRoadLevelFromTrophies(30);
    EXPECT_EQ(road->FirstMasterLevelIndex(), 2);
    EXPECT_EQ(road->GetLevelIndex(master), 2);
    EXPECT_EQ(road->GetTrophyRoadLevelFromIndex(2), master);
    // 40 is both the end of the last level and the start of the champion league.
    EXPECT_EQ(road->ChampionTrophiesValue(), 40);
}

// The single level is a master level, so no ordinary level stands before the master ones and the
// search has one candidate.
TEST_F(TrophyRoadTest, ARoadOfOneLevelIsFound) {
    Road({LevelRow("league_master", 10)},
         {LeagueRow("league_bronze", "", 0), LeagueRow("league_master", "", 0)});
    EXPECT_EQ(road->GetTrophyRoadLevelFromTrophies(5)->ToTrophies(), 10);
}

// The last answer is remembered. Asking with the other flag or after clearing must find the same
// level object again, since the generator keeps the levels.
TEST_F(TrophyRoadTest, TheLevelCacheKeysOnTheCountAndTheOverrunFlag) {
    SmallRoad();
    const auto first = road->GetTrophyRoadLevelFromTrophies(12, false);
    EXPECT_EQ(road->GetTrophyRoadLevelFromTrophies(12, false), first);
    EXPECT_EQ(road->GetTrophyRoadLevelFromTrophies(12, true), first);
    road->ClearSavedTrophyRoadLevel();
    EXPECT_EQ(road->GetTrophyRoadLevelFromTrophies(12, true), first);
}

// At either end the answer is the end level itself, so callers never get null here: 35 lies in the
// last level and gives the last, 5 lies in the first and gives the first.
TEST_F(TrophyRoadTest, NeighbourLevelsStopAtTheEndsOfTheRoad) {
    SmallRoad();
    const auto& levels = generator->TrophyRoadLevelsList();
    EXPECT_EQ(road->GetNextTrophyRoadLevelFromTrophies(35), levels[2]);
    EXPECT_EQ(road->GetNextTrophyRoadLevelFromTrophies(5), levels[1]);
    EXPECT_EQ(road->GetPreviousTrophyRoadLevelFromTrophies(5), levels[0]);
    EXPECT_EQ(road->GetPreviousTrophyRoadLevelFromTrophies(30), levels[1]);
}

// A level is finished when the gain carries the count out of it. From 12 to 30 leaves 10-25; from
// 12 to 20 leaves none, and a loss finishes nothing. From 0 to 39 leaves two, as 40 is not
// reached.
TEST_F(TrophyRoadTest, ATrophyGainFinishesTheLevelsItLeaves) {
    SmallRoad();
    const auto finished = road->GetTrophyRoadLevelsFinishedFromTrophiesRange(12, 30);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]->ToTrophies(), 25);
    EXPECT_TRUE(road->GetTrophyRoadLevelsFinishedFromTrophiesRange(30, 12).empty());
    EXPECT_TRUE(road->GetTrophyRoadLevelsFinishedFromTrophiesRange(12, 20).empty());
    EXPECT_EQ(road->GetTrophyRoadLevelsFinishedFromTrophiesRange(0, 39).size(), 2u);
}

TEST_F(TrophyRoadTest, TheStartHandsPassedSkinsOverSilentlyOnce) {
    Road({LevelRow("league_bronze", 25, "skin_red", 1),
          LevelRow("league_bronze", 30, "skin_blue", 1),
          LevelRow("league_bronze", 40, "currency_softcurrency", 50)},
         {LeagueRow("league_bronze", "", 0)});
    // Set before DoStart, which hands over the rewards for the count it finds.
    SetTrophies(30);
    road->DoStart();
    EXPECT_TRUE(road->IsStarted());
    EXPECT_EQ(Held("skin_red"), 1);
    // A level ending exactly at the count is not passed yet: at 30 the skin of the level ending at
    // 25 is given, the one ending at 30 is not.
    EXPECT_EQ(Held("skin_blue"), 0);
    // The red skin is now owned and so no longer offered, which keeps a later start from giving it
    // again.
    EXPECT_TRUE(road->GetRetroactiveRewardsFromTrophies(30).empty());
}

// Two ways to ask for a level's reward: the road's list includes a skin the player owns, while the
// helper leaves it out.
TEST_F(TrophyRoadTest, AFinishedLevelRewardsEvenWhatIsOwned) {
    SmallRoad();
    Grant({{"skin_red", 1}});
    const auto level = std::make_shared<TrophyRoadLevel>(
        "league_bronze", 0, 10, "race", "ai", "skin_red", 1, "", "", "", "BIG", "", "", 0);
    EXPECT_EQ(level->RewardDisplayType(), RewardDisplayTypeEnum::BIG);
    const auto rewards = road->GetRewardListFromTrophyRoadLevel(*level);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]->ResourceId(), "skin_red");
    EXPECT_TRUE(TrophyRoadHelper::GetRewardFromTrophyRoadLevel(*level).empty());
}

// One row can unlock several features, separated by a slash. The answer is the level's upper
// bound, so "shop/chests" on the row of 40 gives 40 for both.
TEST_F(TrophyRoadTest, AFeatureUnlocksAtTheEndOfTheFirstLevelNamingIt) {
    Road({LevelRow("league_bronze", 10), LevelRow("league_bronze", 40, "", 0, "shop/chests"),
          LevelRow("league_bronze", 50, "", 0, "event")},
         {LeagueRow("league_bronze", "", 0)});
    RoadErrors errors;
    EXPECT_EQ(road->GetTrophiesForFeatureUnlock("shop"), 40);
    EXPECT_EQ(road->GetTrophiesForFeatureUnlock("chests"), 40);
    EXPECT_EQ(road->GetTrophiesForFeatureUnlock("event"), 50);
    // Names must match whole, so "chest" does not find "chests". The answer is 0, and asking twice
    // logs the error once.
    EXPECT_EQ(road->GetTrophiesForFeatureUnlock("chest"), 0);
    EXPECT_EQ(road->GetTrophiesForFeatureUnlock("chest"), 0);
    EXPECT_EQ(errors.Count("Couldn't find feature unlock trophies with name : chest"), 1);
}

// A locked button of the bottom bar tells the trophies of its feature's unlock on the game's road.
TEST_F(TrophyRoadTest, TheBarsLockMessageReadsTheUnlocksOfTheGamesRoad) {
    Road({LevelRow("league_bronze", 10), LevelRow("league_bronze", 40, "", 0, "shop/chests"),
          LevelRow("league_bronze", 50, "", 0, "event")},
         {LeagueRow("league_bronze", "", 0)});
    EXPECT_EQ(uiflow::FeatureUnlockTrophies::Of("shop"), 0) << "no road in the game yet";
    // Building the road is not enough for the bar: it finds the road through the game manager, and
    // answers 0 until it is registered there. No start is needed.
    gameManager->RegisterManager(*road);
    EXPECT_EQ(uiflow::FeatureUnlockTrophies::Of("shop"), 40);
    EXPECT_EQ(uiflow::FeatureUnlockTrophies::Of("event"), 50);
}

// The last level is 1000 - 900 = 100 wide, and past the road's end rewards stand every 100: a best
// of 1250 aims at 1300. From 850, before the last level, the target is the road's end at 1000.
TEST_F(TrophyRoadTest, TheNextChampionRewardStepsByTheLastLevelsWidth) {
    Road({LevelRow("league_bronze", 900), LevelRow("league_bronze", 1000)},
         {LeagueRow("league_bronze", "", 0)});
    const std::pair<int32_t, int32_t> cases[] = {
        {950, 1100}, {850, 1000}, {1000, 1100}, {1250, 1300}};
    for (const auto& [best, next] : cases) {
        // The current count is held at 0, so the answer can come from the best count alone.
        SetTrophies(0);
        SetBestTrophies(best);
        EXPECT_EQ(road->GetNextChampionRewardValue(), next) << best;
    }
}

TEST_F(TrophyRoadTest, ALevelOfAnUnknownLeagueIsLoggedAndNotALeagueStart) {
    SmallRoad();
    RoadErrors errors;
    // Made by hand and never part of the road, as its league is not among the road's leagues.
    const TrophyRoadLevel stray("league_nowhere", 0, 5, "", "", "", 0, "", "", "", "", "", "", 0);
    EXPECT_FALSE(road->IsLeagueLevel(stray));
    EXPECT_EQ(errors.Count("League id \"league_nowhere\" of a level doesn't correspond"), 1);
    // The silver level starts at 10, exactly where the silver league does.
    EXPECT_TRUE(road->IsLeagueLevel(*generator->TrophyRoadLevelsList()[1]));
}

// The road builds without a master league; the error comes when that league is asked for, and no
// null is returned.
TEST_F(TrophyRoadTest, AMissingMasterLeagueIsRaisedToTheCaller) {
    Road({LevelRow("league_bronze", 10)}, {LeagueRow("league_bronze", "", 0)});
    EXPECT_THROW(road->MasterLeague(), std::runtime_error);
}

}  // namespace
}  // namespace game::testing
