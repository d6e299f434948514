/*
 * Checks how the training manager picks the bag a finished race gives: which cycle is in force,
 * how recent terrains weigh on the draw, and when an empty slot or the race counter matters. The
 * tests run on the manager, slots and inventory that the base fixture starts, and take the
 * caller's steps themselves: ask for the bag, count the race, add the pack, advance the cycle. A
 * bag request answers twice, with a bool and with the pack it fills in, and the two can differ.
 * Tests needing their own tables load them and relaunch first.
 */
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "training_fixture.h"

namespace game::training {
namespace {

using gamedata::testing::LoggedErrors;
using BagType = TrainingManager::TrainingBagType;

class TrainingBagsTest : public testing::TrainingTest {
protected:
    void SetTrophies(int32_t trophies) { manager->SetQuantity("currency_trophies", trophies); }
    /// The balancing with these training tables, read by the next launch.
    void UseTables(const std::string& cycles, const std::string& items, const std::string& packs) {
        LoadBalancing({{"game_data.TRAINING_CYCLES", cycles},
                       {"game_data.TRAINING_CYCLES_LIST", items},
                       {"game_data.TRAINING_PACKS", packs}});
        // The relaunch destroys the manager, slots and timers and builds new ones, so a slot
        // reference taken before this call dangles afterwards; `training` is set anew.
        Relaunch();
    }
};

TEST_F(TrainingBagsTest, ALaterCycleWhoseRequirementHoldsIsInForce) {
    SetTrophies(0);
    ASSERT_TRUE(training->GetCurrentTrainingCycle());
    EXPECT_EQ(training->GetCurrentTrainingCycle()->cycleId, "cycle_start");
    EXPECT_TRUE(training->CanReceiveBagAfterLose());
    // Raising the trophies is enough to change the cycle in force, with no relaunch in between.
    SetTrophies(300);
    EXPECT_EQ(training->GetCurrentTrainingCycle()->cycleId, "cycle_main");
    EXPECT_FALSE(training->CanReceiveBagAfterLose());
}

TEST_F(TrainingBagsTest, RecentTerrainsHandTheirChanceOverToTheOthers) {
    const struct {
        std::vector<BagType> history;
        double expected[4];
    } cases[] = {
        {{BagType::Run}, {0.125, 0.291667, 0.291667, 0.291667}},
        {{BagType::Run, BagType::Run}, {0.0625, 0.3125, 0.3125, 0.3125}},
        {{BagType::Run, BagType::Swim}, {0.173611, 0.145833, 0.340278, 0.340278}},
    };
    for (const auto& c : cases) {
        std::vector<double> p(4, 0.25);
        // Each call halves the given terrain's chance and splits the removed half equally among
        // the other three, so the sum stays 1. Run then Swim: Run drops to 0.125 and the others
        // rise to 0.291667; Swim then drops to 0.145833 and the others gain 0.048611, giving Run
        // 0.173611.
        for (const BagType type : c.history) training->ComputeProbabilities(p, type);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(p[i], c.expected[i], 1e-6) << i;
    }
}

TEST_F(TrainingBagsTest, TheHistoryKeepsTheTwoLatestTerrains) {
    training->SetLastTrainingTypes({});
    for (const char* id : {"trainingpack_run_common", "trainingpack_starter",
                           "trainingpack_fly_rare", "trainingpack_SWIM_x"})
        training->EnqueueChosenTrainingType(id);
    // Oldest first: Run has been pushed out, and the upper-case SWIM still counts as Swim.
    EXPECT_EQ(training->LastTrainingTypes(), (std::vector<BagType>{BagType::Fly, BagType::Swim}));
}

TEST_F(TrainingBagsTest, AGroupDrawsABagOfTheDrawnTerrainAndRecordsIt) {
    SetTrophies(500);
    training->SetLastTrainingTypes({});
    // The draw is random, so it is repeated; the history is cleared once before the loop, so later
    // rounds draw with earlier terrains recorded.
    for (int i = 0; i < 20; ++i) {
        const auto pack =
            training->GetTrainingPackFromCycleElement(TrainingCycleElement{0, "bag_rare"});
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->GroupId(), "bag_rare");
        EXPECT_EQ(training->LastPackId(), pack->PackId());
        ASSERT_FALSE(training->LastTrainingTypes().empty());
        // The cast goes through int, so the bag types and training types must keep matching
        // numeric values.
        EXPECT_EQ(TrainingTypeWord(TrainingType(int(training->LastTrainingTypes().back()))),
                  pack->Terrain());
    }
    // An element may name a pack directly instead of a group, and then that very pack comes back.
    const auto fixed =
        training->GetTrainingPackFromCycleElement(TrainingCycleElement{0, "trainingpack_starter"});
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->PackId(), "trainingpack_starter");
}

TEST_F(TrainingBagsTest, ABagOfThreeRacesCountsEachQualifyingRace) {
    UseTables(
        R"([{"ID":"c","REQUIREMENT_ID":"","SHOULD_WIN":true}])",
        R"([{"CYCLE_ID":"c","INDEX":0,"ID":"slow"},{"CYCLE_ID":"c","INDEX":1,"ID":"quick"}])",
        R"([{"CHEST_ID":"slow","RARITY":"rare","DURATION_SECONDS":600,"GROUP_ID":"","THEME":"t","NUMBER_OF_GAMES":3},
                  {"CHEST_ID":"quick","RARITY":"common","DURATION_SECONDS":60,"GROUP_ID":"","THEME":"t","NUMBER_OF_GAMES":1}])");
    std::shared_ptr<const TrainingPackData> pack;
    EXPECT_FALSE(training->TryGetTrainingBagAfterEndGame(false, pack))
        << "a lost race does not count";
    // The pack is filled in even though the answer was false, so the counter can be set up from
    // it.
    ASSERT_TRUE(pack);
    training->SetFirstEmptySlot();
    EXPECT_TRUE(Slot(0).IsFirstEmptySlot) << "a bag of several races shows the counter";
    for (int race = 1; race <= 3; ++race) {
        ASSERT_TRUE(training->TryGetTrainingBagAfterEndGame(true, pack)) << race;
        training->SetNumberOfRacesCounter(training->NumberOfRacesCounter() + 1);
        // Asking for the bag does not advance the counter. With three races needed, counts 1 and 2
        // go round again, and 3 falls through to hand over the bag.
        if (training->NumberOfRacesCounter() < pack->NumberOfRacesToGet()) continue;
        training->AddNewPack(*pack);
        training->IncrementCurrentTrainingCycle();
        training->SetNumberOfRacesCounter(0);
        EXPECT_EQ(race, 3);
    }
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_START);
    EXPECT_EQ(Slot(0).CurrentTrainingPackData()->PackId(), "slow");
    EXPECT_EQ(training->NumberOfRacesCounter(), 0);
    ASSERT_TRUE(training->TryGetTrainingBagAfterEndGame(true, pack));
    EXPECT_EQ(pack->PackId(), "quick") << "the cycle moved on";
    training->SetFirstEmptySlot();
    // Slots 1 and 2 are still empty here, so it is the one-race bag that keeps the mark off.
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Slot(i).IsFirstEmptySlot) << "one race: no counter";
}

TEST_F(TrainingBagsTest, NoEmptySlotMeansNoBag) {
    Fill(0, "trainingpack_run_common");
    Fill(1, "trainingpack_run_common");
    Fill(2, "trainingpack_run_common");
    SetTrophies(0);
    std::shared_ptr<const TrainingPackData> pack;
    EXPECT_FALSE(training->TryGetTrainingBagAfterEndGame(true, pack));
    EXPECT_TRUE(pack) << "the bag in force is still drawn for the counter";
}

// A race's finish asks for the slot a won bag goes into: the slots are walked as they are held.
TEST_F(TrainingBagsTest, TheSlotOfAWonBagIsFoundWithoutAnAllocation) {
    Fill(0, "trainingpack_run_common");
    const TrainingSlot* found = nullptr;
    bool any = false;
    size_t allocations = 0;
    {
        // The count is read inside this scope, before the assertions below, whose own allocations
        // would otherwise be included.
        engine::testing::AllocationCounter counter;
        found = training->FindEmptySlot();
        any = training->HasEmptySlot();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(found, &Slot(1));
    EXPECT_TRUE(any);
}

TEST_F(TrainingBagsTest, ACycleWithoutABagToGiveAnswersNoBag) {
    const struct {
        const char* what;
        const char* cycles;
        const char* items;
    } cases[] = {
        {"no element", R"([{"ID":"c","REQUIREMENT_ID":"","SHOULD_WIN":false}])", "[]"},
        {"no cycle", "[]", "[]"},
        {"an element naming nothing", R"([{"ID":"c","REQUIREMENT_ID":"","SHOULD_WIN":false}])",
         R"([{"CYCLE_ID":"c","INDEX":0,"ID":"nothing_here"}])"},
    };
    for (const auto& c : cases) {
        // Listening starts before the tables load, so errors logged during the relaunch count as
        // well as those from the request.
        LoggedErrors errors;
        UseTables(c.cycles, c.items, "[]");
        std::shared_ptr<const TrainingPackData> pack;
        // The race is won and the slots are empty after the relaunch, which leaves the tables as
        // the reason for the refusal.
        EXPECT_FALSE(training->TryGetTrainingBagAfterEndGame(true, pack)) << c.what;
        EXPECT_FALSE(pack) << c.what;
        EXPECT_FALSE(errors.lines.empty()) << c.what << " is logged";
        training->SetFirstEmptySlot();
        EXPECT_FALSE(Slot(0).IsFirstEmptySlot) << c.what << ": the counter stays hidden";
    }
}

}  // namespace
}  // namespace game::training
