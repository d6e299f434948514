/*
 * Runs the endless islands that are generated past the shipped road's end at 3000 trophies, from
 * table rows through generation to the levels the road hands out. Start is the way in: it loads
 * the tables, registers the race catalogue and the road, sets the trophies, then starts the
 * endless manager and pumps frames until its load is over. That order matters, because the first
 * generation works from what is already registered and from the trophy count held at that moment.
 * Afterwards the tests read the current and next islands, ask the road the same questions, or walk
 * the cycles by trophy count without generating anything.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "gamedata/gamedata_fixture.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "race/runtime/race.h"
#include "road_fixture.h"

namespace game::testing {
namespace {

using gamedata::testing::LoadedGameData;
using gamedata::testing::ShippedDocument;

/// The shipped road (ending at 3000), islands and catalogue, with the road and the endless
/// cycle registered with the game manager.
class EndlessTest : public TrophyRoadTest {
protected:
    // The endless component goes first, while the tables, the road and the inventory it works with
    // still stand. The base class then takes down the road.
    void TearDown() override {
        if (_endlessObject) engine::Object::DestroyImmediate(_endlessObject);
        data.reset();
        TrophyRoadTest::TearDown();
    }

    // May be called again within a test: the tables, catalogue, road and endless manager are all
    // replaced, so pointers taken from the earlier ones must not be used afterwards. The inventory
    // and the data cache are not reset here. Edits replace tables of the shipped document by name
    // and do not carry over to the next call.
    EndlessCycleManager& Start(int32_t trophies,
                               const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        data = std::make_unique<LoadedGameData>(ShippedDocument(edits));
        catalogue = std::make_shared<RaceDataGenerator>();
        catalogue->Initialize();
        catalogue->Register();
        const auto& config = data->Data().TrophyRoadConfig();
        Road(*config.TrophyRoadLevels, *config.LeagueItems);
        gameManager->RegisterManager(*road);
        // The count must be in the inventory before DoStart, since it decides whether anything is
        // generated and which island is current.
        SetTrophies(trophies);
        if (_endlessObject) engine::Object::DestroyImmediate(_endlessObject);
        _endlessObject = &engine::SceneObject::Create("EndlessCycleManager");
        endless = &_endlessObject->AddComponent<EndlessCycleManager>();
        endless->SetTrophies(&CurrencyAsset("Trophies"));
        gameManager->RegisterManager(*endless);
        endless->DoStart();
        WaitLoaded();
        return *endless;
    }
    // Loading spreads over frames, so frames are run until it ends, with 600 as the limit that
    // turns a hang into a failure. A failed ASSERT leaves just this function; Start still returns
    // the manager to the test.
    void WaitLoaded() {
        for (int i = 0; i < 600 && (!endless->IsStarted() || endless->IsLoadingCycle()); ++i)
            RunFrames(1);
        ASSERT_TRUE(endless->IsStarted());
        ASSERT_FALSE(endless->IsGeneratingIsland());
    }
    // Turns an island into text, one line per level, such as "race_fly_1 3000-3100
    // region_bloom_shore". Islands of two separate starts are different objects, so they are
    // compared by these lines and not by pointer.
    std::vector<std::string> Describe(const GeneratedIsland& island) const {
        std::vector<std::string> lines;
        for (const auto& level : island.Levels()) {
            lines.push_back(level->RaceId() + " " + std::to_string(level->FromTrophies()) + "-" +
                            std::to_string(level->ToTrophies()) + " " + level->RegionDataID());
        }
        return lines;
    }

    // Owns the loaded tables. Tests take plain pointers into it, so they hold until the next
    // Start.
    std::unique_ptr<LoadedGameData> data;
    std::shared_ptr<RaceDataGenerator> catalogue;
    // Borrowed from _endlessObject, which owns the component; each Start points it at a new one.
    EndlessCycleManager* endless = nullptr;

private:
    engine::SceneObject* _endlessObject = nullptr;
};

// The buffer is 200 trophies and its edge counts as inside: 2799 generates nothing, 2800 generates
// the first two islands.
TEST_F(EndlessTest, BelowThePreloadBufferNothingIsGenerated) {
    Start(3000 - 201);
    // With nothing generated the current island still exists, as one without levels, whereas the
    // next island is null.
    EXPECT_TRUE(endless->CurrentGeneratedIsland()->Levels().empty());
    EXPECT_EQ(endless->NextGeneratedIsland(), nullptr);
    EXPECT_FALSE(road->IsAboveChampion());
    Start(3000 - 200);
    EXPECT_FALSE(endless->CurrentGeneratedIsland()->Levels().empty());
    ASSERT_NE(endless->NextGeneratedIsland(), nullptr);
    // Below the road's end the first island of the first cycle is loaded ahead.
    EXPECT_EQ(endless->CurrentGeneratedIsland()->Levels().front()->FromTrophies(), 3000);
}

TEST_F(EndlessTest, EqualTablesAndTrophiesGiveEqualIslands) {
    Start(3450);
    // Copied out as text because the second Start destroys the manager these islands came from.
    const auto first = Describe(*endless->CurrentGeneratedIsland());
    const auto next = Describe(*endless->NextGeneratedIsland());
    const auto id = endless->CurrentGeneratedIsland()->IslandID();
    Start(3450);
    EXPECT_EQ(Describe(*endless->CurrentGeneratedIsland()), first);
    EXPECT_EQ(Describe(*endless->NextGeneratedIsland()), next);
    EXPECT_EQ(endless->CurrentGeneratedIsland()->IslandID(), id);
    // The islands lie end to end past the road's end, and the road answers from them.
    const auto& levels = endless->CurrentGeneratedIsland()->Levels();
    // Levels have no gaps or overlaps: each starts at the count where the one before it ends, and
    // the next island goes on from the last level's end.
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_EQ(levels[i]->FromTrophies(), levels[i - 1]->ToTrophies());
    EXPECT_EQ(endless->NextGeneratedIsland()->Levels().front()->FromTrophies(),
              levels.back()->ToTrophies());
    EXPECT_TRUE(road->IsAboveChampion());
    // A level covers its start but not its end, so 3450 must lie in a range with start <= 3450 <
    // end.
    const auto here = road->GetTrophyRoadLevelFromTrophies(3450);
    EXPECT_LE(here->FromTrophies(), 3450);
    EXPECT_GT(here->ToTrophies(), 3450);
    EXPECT_EQ(here->LeagueId(), "league_champion");
    // Generated levels have a place in the road's index as well: going from level to index and
    // back gives the same object.
    EXPECT_EQ(road->GetTrophyRoadLevelFromIndex(road->GetLevelIndex(here)), here);
    EXPECT_EQ(road->GetLeagueFromTrophies(3450)->LeagueId(), "league_champion");
}

TEST_F(EndlessTest, AnIslandsLevelsAreMarkedAndItsRacesDoNotRepeat) {
    Start(3000);
    const auto& levels = endless->CurrentGeneratedIsland()->Levels();
    // Stops the test here on another size, as the lines below index into the list.
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels.front()->LevelUIStatus(), EndlesCyclesLevelUIStatus::BeginIsland);
    EXPECT_EQ(levels.back()->LevelUIStatus(), EndlesCyclesLevelUIStatus::EndIsland);
    // The first region is levels 0 and 1, the second opens at level 2. The island's first level
    // opens a region too, yet it carries the island mark, so the island marks win over the region
    // marks.
    EXPECT_EQ(levels[1]->LevelUIStatus(), EndlesCyclesLevelUIStatus::EndRegion);
    EXPECT_EQ(levels[2]->LevelUIStatus(), EndlesCyclesLevelUIStatus::BeginRegion);
    EXPECT_EQ(levels.back()->TrophyRoadUITemplate(), "progression/road/level_island_end");
    EXPECT_EQ(levels.front()->TrophyRoadUITemplate(), "progression/road/level_island_start");
    EXPECT_TRUE(road->IsIslandStartLevel(levels.front().get()));
    EXPECT_TRUE(road->IsRegionStartLevel(levels[2].get()));
    // Numbering continues from the fixed road: with N fixed levels at 0 to N-1, the first endless
    // level is stage N.
    EXPECT_EQ(levels.front()->stageIndex(), road->GetClassicTRLevelCount());
    // The shipped pools hold at least as many races as an island of five levels needs, but
    // for the two-race ones: there every race comes back only once the pool ran out.
    std::multiset<std::string> races;
    for (const auto& level : levels) races.insert(level->RaceId());
    const size_t distinct = std::set<std::string>(races.begin(), races.end()).size();
    // For five levels this asks for at least min(5, 2) = 2 different races, which even a two-race
    // pool can give.
    EXPECT_GE(distinct, std::min<size_t>(levels.size(), 2));
    // Neighbours are compared as far as the number of different races reaches. With 2 of them just
    // levels 0 and 1 are compared; with 5 all four neighbouring pairs are.
    for (size_t i = 1; i < levels.size() && i < distinct; ++i)
        EXPECT_NE(levels[i]->RaceId(), levels[i - 1]->RaceId()) << i;
    EXPECT_EQ(endless->CurrentTrophyRoadIslandLevel(), levels.front());
}

// Walks four cycles in a row by asking for the level at rising trophy counts; no island is
// generated for it.
TEST_F(EndlessTest, TheIslandAtTheEndOfOneCycleNeverOpensTheNext) {
    Start(3000);
    const auto* config = &data->Data().TrophyRoadIslandCycleConfig();
    std::string lastOfPrevious;
    int32_t trophies = 3000;
    for (int32_t prestige = 0; prestige < 4; ++prestige) {
        // Here trophies stands at the start of a cycle, so the answer must be that cycle's
        // prestige and its first island.
        const auto level = endless->ComputeCurrentCycleLevelItem(*config, trophies);
        ASSERT_EQ(level.prestige, prestige);
        EXPECT_EQ(level.islandIndex, 0);
        EXPECT_NE(level.row.Island(), lastOfPrevious) << prestige;
        // Walk the cycle to its end.
        int32_t width = 0;
        int32_t islands = 0;
        std::string previous;
        // Samples every 50 trophies until the prestige changes. That first count of the next cycle
        // gives the width of this one.
        for (int32_t t = trophies;; t += 50) {
            const auto at = endless->ComputeCurrentCycleLevelItem(*config, t);
            if (at.prestige != prestige) {
                width = t - trophies;
                break;
            }
            // Counts changes of island between samples, so two equal islands side by side would
            // count as one and miss the expected three.
            if (at.row.Island() != previous) ++islands;
            previous = at.row.Island();
            // Left holding the cycle's last island when the loop breaks, for the next pass to
            // compare its opening island with.
            lastOfPrevious = at.row.Island();
        }
        EXPECT_EQ(islands, 3) << prestige;
        trophies += width;
    }
}

// Island ranges are half open like level ranges: end - 1 is still island 0, end itself is island
// 1.
TEST_F(EndlessTest, ACountAtAnIslandsEndBelongsToTheNextIsland) {
    Start(3000);
    const auto* config = &data->Data().TrophyRoadIslandCycleConfig();
    const int32_t end = endless->CurrentGeneratedIsland()->Levels().back()->ToTrophies();
    const auto before = endless->ComputeCurrentCycleLevelItem(*config, end - 1);
    const auto after = endless->ComputeCurrentCycleLevelItem(*config, end);
    EXPECT_EQ(before.islandIndex, 0);
    EXPECT_EQ(after.islandIndex, 1);
    EXPECT_NE(after.row.Island(), before.row.Island());
    // Counts below the road's end are answered with the very first island instead of failing.
    const auto below = endless->ComputeCurrentCycleLevelItem(*config, 10);
    EXPECT_EQ(below.prestige, 0);
    EXPECT_EQ(below.islandIndex, 0);
    // Prestige has a ceiling: a billion trophies answers 100.
    EXPECT_EQ(endless->GetPrestige(1'000'000'000), 100);
    EXPECT_EQ(endless->GetPrestige(3000), 0);
}

TEST_F(EndlessTest, ARaceTheCatalogueLacksRacesTheFallbackAndTheGenerationEnds) {
    // Has to exist before Start, since the errors are logged while the islands are generated.
    RoadErrors errors;
    Start(3000, {{"game_data.RACES_POOL",
                  R"([{"RACE_POOL_ID":"race_pool_mixed","RACE_ID":"race_nowhere","WEIGHT":1},
                      {"RACE_POOL_ID":"race_pool_swim","RACE_ID":"race_nowhere","WEIGHT":1},
                      {"RACE_POOL_ID":"race_pool_fly","RACE_ID":"","WEIGHT":1}])"}});
    // Both an id unknown to the catalogue and an empty id end up as "Race1", in the current island
    // and in the one loaded ahead.
    for (const auto* island :
         {endless->CurrentGeneratedIsland().get(), endless->NextGeneratedIsland().get()}) {
        ASSERT_NE(island, nullptr);
        ASSERT_FALSE(island->Levels().empty());
        for (const auto& level : island->Levels()) EXPECT_EQ(level->RaceId(), "Race1");
    }
    // The number of reports depends on how many draws hit the missing race, so at least one is
    // asked for.
    EXPECT_GE(errors.Count("the race catalogue lacks race_nowhere"), 1);
    EXPECT_FALSE(endless->IsGeneratingIsland());
}

// Zero islands per cycle leaves no level to find. The load must still finish, which WaitLoaded
// inside Start checks.
TEST_F(EndlessTest, AnIslandTableThatCannotFillACycleStillEnds) {
    RoadErrors errors;
    Start(3000, {{"game_data.ENDLESS_CYCLE_REWARDS",
                  R"([{"ITERATION_NB":0,"REWARD_QUANTITY":1,"REWARD_ID":"chest_gold",
                       "ISLAND_PER_CYCLE":0}])"}});
    // Exactly one report, so the failed search is not repeated on the frames that follow.
    EXPECT_EQ(errors.Count("couldn't find a level"), 1);
    EXPECT_TRUE(endless->CurrentGeneratedIsland()->Levels().empty());
    EXPECT_FALSE(road->IsAboveChampion());

    // Starts over from the shipped document, so the zero islands per cycle from above are gone and
    // just the island table is replaced.
    Start(3000,
          {{"game_data.ENDLESS_ISLANDS_LEVELS",
            R"([{"INDEX":0,"ISLAND_ID":"island_bloom","NUMBER":0,"REGION_ID":"region_bloom_shore",
                       "BIOME_ID":"Meadow","RACE_POOL_ID":"race_pool_mixed","TR_COSMETIC_PROPS":"",
                       "NB_PLAYERS":6,"TROPHIES":0,"AI_PROFILE_ID":"ai_road","REWARD_QUANTITY":0,
                       "REWARD_ID":"","REWARD_DISPLAY_TYPE":""}])"}});
    // One island makes every cycle: it follows itself, one level of 100 trophies each.
    ASSERT_EQ(endless->CurrentGeneratedIsland()->Levels().size(), 1u);
    EXPECT_EQ(endless->CurrentGeneratedIsland()->Levels().front()->ToTrophies(), 3100);
    ASSERT_NE(endless->NextGeneratedIsland(), nullptr);
    EXPECT_EQ(endless->NextGeneratedIsland()->Levels().front()->FromTrophies(), 3100);
    // The first cycle is used up by the single island at 3000 to 3100, so the island after it
    // already belongs to prestige 1.
    EXPECT_EQ(endless->NextGeneratedIsland()->Prestige(), 1);
}

TEST_F(EndlessTest, CycleRewardsArePaidOnceEachWithoutBackPay) {
    Start(3000, {{"game_data.ENDLESS_CYCLE_REWARDS",
                  R"([{"ITERATION_NB":0,"REWARD_QUANTITY":10,"REWARD_ID":"currency_hardcurrency",
                       "ISLAND_PER_CYCLE":3},
                      {"ITERATION_NB":1,"REWARD_QUANTITY":20,"REWARD_ID":"currency_hardcurrency",
                       "ISLAND_PER_CYCLE":3}])"}});
    auto* cache = GameServices::DataCache();
    // Removes the record of rewards given, so the checks below begin as for a player who has none.
    cache->DeleteKey(EndlessCycleManager::ENDLESS_CYCLE_INVENTORY, true, false);
    SetBestTrophies(3000);
    // At 3000 no cycle is complete, so nothing is paid and the last rewarded prestige is -1, one
    // below the current prestige of 0.
    EXPECT_FALSE(endless->TryGiveRemainingCycleRewards({}));
    EXPECT_EQ(endless->LastPrestigeRewardGiven(), -1);
    const int32_t gems = Held("currency_hardcurrency");

    // Three cycles later, three rewards in one grant.
    int32_t best = 3000;
    while (endless->GetPrestige(best) < 3) best += 50;
    // Just the best count is raised; the current count stays as Start set it, so the rewards
    // follow the best.
    SetBestTrophies(best);
    EXPECT_TRUE(endless->TryGiveRemainingCycleRewards({}));
    // Reaching prestige 3 completes cycles 0, 1 and 2, so 2 is the last one paid.
    EXPECT_EQ(endless->LastPrestigeRewardGiven(), 2);
    // Cycles 0 and 1 take their own rows, 10 and 20. Cycle 2 has no row and takes the last one
    // again, for 50 in all.
    EXPECT_EQ(Held("currency_hardcurrency") - gems, 10 + 20 + 20);
    EXPECT_FALSE(endless->TryGiveRemainingCycleRewards({}));
}

TEST_F(EndlessTest, SavingTheSameIslandKeepsItsDates) {
    Start(3050);
    auto* cache = GameServices::DataCache();
    // The record is already there: starting the manager saved it without a call from the test.
    const auto first = cache->GetObject<IslandProgressionItem>(
        EndlessCycleManager::ENDLESS_CYCLE_ISLAND_PROGRESSION);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->islandID, endless->CurrentGeneratedIsland()->IslandID());
    EXPECT_EQ(first->savedPrestige, 0);
    EXPECT_EQ(first->savedIsland, 0);
    // Three hours pass, so a save that wrote the dates anew would give different values below.
    AdvanceDevice(3 * 3600);
    endless->SaveCurrentIslandProgression();
    const auto again = cache->GetObject<IslandProgressionItem>(
        EndlessCycleManager::ENDLESS_CYCLE_ISLAND_PROGRESSION);
    EXPECT_EQ(again->islandStartDate, first->islandStartDate);
    EXPECT_EQ(again->cycleStartDate, first->cycleStartDate);
    endless->ClearIslandProgression();
    EXPECT_FALSE(cache->HasDataKey(EndlessCycleManager::ENDLESS_CYCLE_ISLAND_PROGRESSION));
}

TEST_F(EndlessTest, TrophiesShownPastTheIslandRegenerateOnceTheLoadEnds) {
    Start(3000);
    // Taken as a number now, because the current island is replaced further down.
    const int32_t end = endless->CurrentGeneratedIsland()->Levels().back()->ToTrophies();
    // A race that crosses the island's end finishes its last level.
    const auto finished = road->GetTrophyRoadLevelsFinishedFromTrophiesRange(end - 10, end + 20);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished.front(), endless->CurrentGeneratedIsland()->Levels().back());
    // The inventory holds the new count before the manager is told that it is shown; the manager
    // has both to go by.
    SetTrophies(end + 10);
    endless->OnTrophyVisuallyChange(end + 10);
    // A second change while the first load runs waits for it and is looked at again after.
    SetTrophies(end + 20);
    endless->OnTrophyVisuallyChange(end + 20);
    WaitLoaded();
    const auto& levels = endless->CurrentGeneratedIsland()->Levels();
    // The island after the first one has become current: it starts at the old end and has number
    // 1, counting from 0.
    EXPECT_EQ(levels.front()->FromTrophies(), end);
    EXPECT_EQ(endless->CurrentGeneratedIsland()->IslandNumber(), 1);
    EXPECT_EQ(endless->PreviousIslandSO() != nullptr, true);
}

}  // namespace
}  // namespace game::testing
