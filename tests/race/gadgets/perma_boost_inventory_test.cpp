// The player's perma-boost levels as a race reads them from the typed inventory, and the boosts
// an opponent's controller draws, on the shipped tables.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/time/random.h"
#include "inventory/perma_boost_inventory.h"
#include "race/opponents/opponents_fixture.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "support/allocation_counter.h"

namespace game::testing {
namespace {

std::map<std::string, int32_t> Levels() {
    std::map<std::string, int32_t> levels;
    const auto inventory = permaboost::PlayerPermaBoostInventory();
    if (!inventory) return levels;
    for (const auto& item : inventory->PermaBoostInventoryItems()) {
        const auto leveled = std::dynamic_pointer_cast<deterministic::PermaBoostLeveledItemData>(
            item.PermaBoostItem);
        levels[item.PermaBoostItem->ItemID()] = leveled ? leveled->CurrentLevel() : -1;
    }
    return levels;
}

// A reward grants a boost under its resource id ("permaboost_start_run"), which the race must
// read as the level of the table's "start_run"; a level under the bare id still counts.
TEST_F(OpponentsTest, AGrantedPermaBoostRacesAtTheLevelTheInventoryHolds) {
    ASSERT_FALSE(Levels().empty()) << "the shipped tables hold perma-boosts";
    EXPECT_EQ(Levels().at("start_run"), 0);
    Grant({{"permaboost_start_run", 2}, {"permaboost_end_swim", 1}});
    ASSERT_EQ(Held("permaboost_start_run"), 2);
    inventory->AddQuantity("end_swim", 3);
    const auto levels = Levels();
    EXPECT_EQ(levels.at("start_run"), 2);
    EXPECT_EQ(levels.at("end_swim"), 3) << "the larger of the two ids";
    EXPECT_EQ(levels.at("start_swim"), 0);
}

// The end of a race names the boosts the player holds, with their levels, sorted; written again
// into the same text, as each race's end does, it takes no room.
TEST_F(OpponentsTest, TheRaceEndNamesTheHeldBoostsInRoomKeptFromBefore) {
    Grant({{"permaboost_start_run", 2}, {"permaboost_end_swim", 1}});
    inventory->AddQuantity("end_swim", 3);
    inventory->AddQuantity("start_swim", 9);
    const auto boosts = permaboost::PlayerPermaBoostInventory();
    ASSERT_TRUE(boosts);
    std::string text;
    boosts->WritePermaBoostEndRaceAnalytics(text);
    EXPECT_EQ(text, "end_swim_3;start_run_2;start_swim_5") << "a level stops at the highest";
    EXPECT_EQ(boosts->GeneratePermaBoostEndRaceAnalytics(), text);
    if (!engine::testing::AllocationCounter::Available()) return;
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        boosts->WritePermaBoostEndRaceAnalytics(text);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(text, "end_swim_3;start_run_2;start_swim_5");
}

}  // namespace
}  // namespace game::testing
