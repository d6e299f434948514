// The seven mission tables as the generator reads them: pools, layouts, reward cycles, seasons
// and perk pools, and the rows it refuses.
#include <gtest/gtest.h>

#include "missions_fixture.h"

namespace game::missions::testing {
namespace {

// Builds a generator from the shipped balancing, with whole tables replaced by small JSON ones
// where a test needs its own rows, then reads back the pools, layouts, reward lists and seasons it
// made. The missions' managers are not started here, so what is checked is the reading alone, and
// the fixture's teardown has only the data to release.
class MissionsDataTest : public MissionsTest {
protected:
    // The generator is made first and handed to the load, which fills it. A second call would
    // replace both, so pointers should be taken from the generator after loading.
    void LoadData(std::vector<std::pair<std::string, std::string>> edits) {
        generator = std::make_shared<MissionsDataGenerator>();
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument(edits), generator);
    }
};

TEST_F(MissionsDataTest, TheShippedSeasonHasDailySeasonAndVipLayoutsOverAllSixteenTypes) {
    LoadData({});
    SeasonItemPtr season;
    ASSERT_TRUE(generator->TryGetNextSeason(season));
    EXPECT_EQ(season->SeasonId(), "season_1");
    ASSERT_EQ(season->MissionLayouts.size(), 3u);
    EXPECT_EQ(season->MissionLayouts[0]->UICategory, MissionLayoutUICategory::daily);
    EXPECT_EQ(season->MissionLayouts[1]->UICategory, MissionLayoutUICategory::season);
    EXPECT_TRUE(season->MissionLayouts[2]->VipOnly);
    EXPECT_FALSE(season->GaugeRewards.empty());
    std::set<MissionType> types;
    for (const auto& row : generator->AllPoolRows()) {
        // The type set alone would hide a misspelt name, because an unknown name is read as
        // win_races; the name itself has to parse as well.
        EXPECT_TRUE(ParseMissionTypeName(row->Row.MISSION_TYPE)) << row->Row.MISSION_TYPE;
        types.insert(row->Type);
    }
    // The set drops duplicates, so equality means that every type has at least one row in the
    // pools.
    EXPECT_EQ(types.size(), size_t(MISSION_TYPE_COUNT));
    EXPECT_EQ(generator->PerkPool(season->PerkPoolId()).size(), 3u);
}

TEST_F(MissionsDataTest, RowsReadAsTheTablesMeanThem) {
    // Each row carries one odd value: weights of 0 and -3, a type given as a number, an unknown
    // type, a negative count, an unknown category, and VIP_ONLY as a word other than true.
    LoadData({{"game_data.MISSIONS_POOL",
               R"([{"MISSION_POOL_ID":"p","MISSION_ID":"a","MISSION_TYPE":"play_races","COUNT":2,"WEIGHT":0},
                   {"MISSION_POOL_ID":"p","MISSION_ID":"b","MISSION_TYPE":"5","COUNT":2,"WEIGHT":5},
                   {"MISSION_POOL_ID":"p","MISSION_ID":"c","MISSION_TYPE":"WinRace","COUNT":2,"WEIGHT":-3},
                   {"MISSION_POOL_ID":"p","MISSION_ID":"d","MISSION_TYPE":"win_races","COUNT":-1}])"},
              {"game_data.MISSION_LAYOUTS_POOL",
               R"([{"LAYOUT_ID":"l1","LAYOUT_POOL_ID":"g","UI_CATEGORY":"season","VIP_ONLY":"true","MISSION_POOL_ID":"p","MISSION_REWARD_LIST_ID":"r"},
                   {"LAYOUT_ID":"l2","LAYOUT_POOL_ID":"g","UI_CATEGORY":"weekly","VIP_ONLY":"yes","MISSION_POOL_ID":"none"},
                   {"LAYOUT_ID":"l3","LAYOUT_POOL_ID":"g","VIP_ONLY":"True","MAX_ITEMS":-2}])"},
              {"game_data.MISSION_REWARD_LIST",
               R"([{"MISSION_REWARD_LIST_ID":"r","FREE_REWARD_ID":"currency_softcurrency","FREE_REWARD_QUANTITY":10},
                   {"MISSION_REWARD_LIST_ID":"r","FREE_REWARD_ID":"currency_softcurrency","FREE_REWARD_QUANTITY":20},
                   {"MISSION_REWARD_LIST_ID":"r","FREE_REWARD_ID":"pool_pool_gems","PREMIUM_REWARD_ID":"poolx_gems","PREMIUM_REWARD_QUANTITY":3}])"}});
    const auto& missions = generator->Missions();
    ASSERT_EQ(missions.size(), 3u) << "the row with a negative count is refused";
    // A weight below 1 is raised to 1 and the row is kept, unlike a negative COUNT, which refuses
    // the row.
    EXPECT_EQ(missions.at("a")->Weight, 1);
    EXPECT_EQ(missions.at("b")->Weight, 5);
    EXPECT_EQ(missions.at("b")->Type, MissionType::collect_currency) << "a number is the value";
    EXPECT_EQ(missions.at("c")->Type, MissionType::win_races) << "an unknown name is win_races";
    EXPECT_EQ(missions.at("c")->Weight, 1);

    const auto& layouts = generator->MissionLayoutItemDatas();
    ASSERT_EQ(layouts.size(), 2u) << "the row with a negative MAX_ITEMS is refused";
    EXPECT_TRUE(layouts.at("l1")->VipOnly);
    EXPECT_EQ(layouts.at("l1")->UICategory, MissionLayoutUICategory::season);
    EXPECT_FALSE(layouts.at("l2")->VipOnly);
    EXPECT_EQ(layouts.at("l2")->UICategory, MissionLayoutUICategory::daily);
    EXPECT_EQ(layouts.at("l2")->MissionItems->Count(), 0) << "an unknown pool draws nothing";
    // The layout names no reward list and gets a null one, whereas its unknown mission pool gives
    // an empty pool object; callers must test the list before use.
    EXPECT_EQ(layouts.at("l2")->MissionRewardList, nullptr);

    // The cycle pays 0, 1, 2, 0, 1 and picks up from a restored position.
    auto list = layouts.at("l1")->MissionRewardList;
    ASSERT_TRUE(list);
    std::vector<int32_t> paid;
    // The pick moves the index first and pays at the new position, so a fresh list starts at 0 and
    // wraps after its third row.
    for (int i = 0; i < 5; ++i) {
        list->PickReward();
        paid.push_back(list->Index);
    }
    EXPECT_EQ(paid, (std::vector<int32_t>{0, 1, 2, 0, 1}));
    // The restored index is the last one paid, not the next: from 1 the pick pays row 2, the
    // third.
    list->InitRewardIndex(1);
    const MissionRewardListItemData* third = list->PickReward();
    ASSERT_TRUE(third);
    const MissionReward reward = third->GenerateMissionReward();
    ASSERT_TRUE(reward.FreeResource) << "a pool_ id draws from the pool";
    EXPECT_EQ(reward.FreeResource->ResourceId(), "currency_hardcurrency");
    ASSERT_TRUE(reward.PremiumResource) << "poolx_ is no pool";
    EXPECT_EQ(reward.PremiumResource->ResourceId(), "poolx_gems");
    // The pick was made through the layout's list, yet the generator reports its position, so both
    // look at the same cycle.
    EXPECT_EQ(generator->GetRewardCycleIndexes().at("r"), 2);
}

TEST_F(MissionsDataTest, RefusedRowsAreNamedByTableRowAndColumn) {
    // The error log has to be listening before the load, since rows are refused while the tables
    // are read.
    gamedata::testing::LoggedErrors errors;
    LoadData({{"game_data.MISSION_REWARD_LIST",
               R"([{"MISSION_REWARD_LIST_ID":"r","FREE_REWARD_ID":"currency_softcurrency","FREE_REWARD_QUANTITY":10},
                   {"MISSION_REWARD_LIST_ID":"r","FREE_REWARD_ID":"currency_softcurrency","FREE_REWARD_QUANTITY":-10}])"}});
    // Rows are counted from 1 in the message, and the table goes without its document prefix.
    EXPECT_TRUE(errors.Contains("MISSION_REWARD_LIST row 2 is refused: FREE_REWARD_QUANTITY is negative"));
    EXPECT_EQ(generator->MissionRewardLists().at("r")->Items.size(), 1u) << "the row before stays";
}

TEST_F(MissionsDataTest, SeasonsAreChosenByPriorityAndLiveSeasonsAreKnown) {
    // If a later row could replace an earlier one, "low" would rise from 10 to 99 or 50 and be
    // chosen over "high" at 20.
    LoadData({{"game_data.MISSION_SEASONS",
               R"([{"SEASON_ID":"low","PRIO":10},{"SEASON_ID":"high","PRIO":20},
                   {"SEASON_ID":"high_too","PRIO":20},{"SEASON_ID":"low","PRIO":99}])"},
              {"live_ops.MISSION_SEASONS", R"([{"SEASON_ID":"low","PRIO":50},{"SEASON_ID":"live","PRIO":1}])"}});
    SeasonItemPtr season;
    ASSERT_TRUE(generator->TryGetNextSeason(season));
    EXPECT_EQ(season->SeasonId(), "high") << "equal priorities keep the rows' order";
    ASSERT_TRUE(generator->TryGetSeason("low", season));
    EXPECT_EQ(season->Prio(), 10) << "the first row of an id wins";
    // No row above gives a bundle id, so this is the value a season falls back to.
    EXPECT_EQ(season->BundleId(), "com.quorvane.game.vip_pass");
    EXPECT_TRUE(generator->IsLiveOps("low")) << "a live row repeating an id still marks it";
    EXPECT_TRUE(generator->IsLiveOps("live"));
    EXPECT_FALSE(generator->IsLiveOps("high"));
}

}  // namespace
}  // namespace game::missions::testing
