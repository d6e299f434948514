/*
 * Takes single training slots through their life: empty, ready to start, in progress, ready to
 * collect. Time is passed by moving a timer's start back or by advancing the device clock around a
 * relaunch, and a listener on the event bus counts the finishes. The remaining tests deal with gem
 * prices and with what a launch does to saved slots: moving an older save, emptying unknown bags,
 * and rebuilding the row from the bags owned.
 */
#include <gtest/gtest.h>

#include "core/events/event_bus_scriptable.h"
#include "training_fixture.h"

namespace game::training {
namespace {

using gamedata::testing::LoggedErrors;

/// Counts the slots that finish, as the bus tells them.
class DoneCounter : public engine::Object {
public:
    void OnDone(events::TrainingSlotDoneEvent) { ++count; }
    int32_t count = 0;
};

class TrainingSlotsTest : public testing::TrainingTest {
protected:
    // Called at each launch. The counter is made once and subscribed again every time, so its
    // count runs on across a relaunch and includes slots that finish during the start itself.
    void OnLaunched() override {
        if (!_counter) _counter = &engine::New<DoneCounter>();
        Bus().AddListener(_counter, &DoneCounter::OnDone);
    }
    // The fixture is taken down first, while the listener still exists; the counter is destroyed
    // after that.
    void TearDown() override {
        TrainingTest::TearDown();
        engine::Object::DestroyImmediate(_counter);
    }
    int32_t DoneEvents() const { return _counter->count; }

private:
    DoneCounter* _counter = nullptr;
};

TEST_F(TrainingSlotsTest, ABagTrainsForItsDurationAndWaitsToBeCollected) {
    Fill(0, "trainingpack_run_common");
    TrainingSlot& slot = Slot(0);
    EXPECT_EQ(slot.CurrentStatus(), Status::READY_TO_START);
    EXPECT_EQ(slot.CurrentGemPrice(), training->GetGemsPriceBySeconds(1800))
        << "before the start the whole duration is priced";
    training->StartTraining(slot);
    ASSERT_EQ(slot.CurrentStatus(), Status::IN_PROGRESS);
    // The countdown as if its time had passed: its start moves back.
    TimerOf(0).SetStartTime(TimerOf(0).StartTime() - TimerOf(0).TimeLeft());
    EXPECT_FALSE(TimerOf(0).IsFinished()) << "an end at this very second is not past yet";
    // One second more puts the end in the past. The timer counts as finished when its end lies
    // strictly before the current time.
    TimerOf(0).SetStartTime(TimerOf(0).StartTime() - 1);
    RunFrames(90);
    EXPECT_EQ(slot.CurrentStatus(), Status::READY_TO_COLLECT);
    EXPECT_EQ(DoneEvents(), 1);
    // A finished bag is priced by its whole duration again, not by the zero seconds left.
    EXPECT_EQ(slot.CurrentGemPrice(), training->GetGemsPriceBySeconds(1800));

    Relaunch();
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_COLLECT) << "the status is saved";
    ASSERT_TRUE(Slot(0).CurrentTrainingPackData());
    EXPECT_EQ(Slot(0).CurrentTrainingPackData()->PackId(), "trainingpack_run_common");
}

TEST_F(TrainingSlotsTest, ASlotThatRanOutWhileTheGameWasClosedFinishesAtTheNextStart) {
    Fill(0, "trainingpack_swim_common");
    training->StartTraining(Slot(0));
    // Far beyond the bag's 1800 seconds, so the end is found at launch without running any frames.
    AdvanceDevice(5000);
    Relaunch();
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_COLLECT);
    EXPECT_EQ(DoneEvents(), 1);
}

TEST_F(TrainingSlotsTest, AnOffsetAsLongAsTheBagFinishesAtOnce) {
    Fill(0, "trainingpack_starter");
    // The offset is time already trained. The starter bag lasts 60 seconds, so the call itself
    // ends the training and sends the event.
    Slot(0).StartTraining(60);
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_COLLECT);
    EXPECT_EQ(DoneEvents(), 1);
    LoggedErrors errors;
    Slot(0).StartTraining(0);
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_COLLECT) << "only a bag ready to start";
}

TEST_F(TrainingSlotsTest, PricesWholeMinutesAndSaysFreeBelowOneGem) {
    const int32_t minute = training->GetGemsPriceBySeconds(60);
    EXPECT_GE(minute, 1);
    // Seconds are cut to whole minutes with a minimum of one: 119 is one minute, and 0 and 59 are
    // raised to one. The three therefore cost the same.
    for (int32_t seconds : {0, 59, 119})
        EXPECT_EQ(training->GetGemsPriceBySeconds(seconds), minute) << seconds;
    EXPECT_GT(training->GetGemsPriceBySeconds(1800), minute);
    TrainingSlot loose;
    EXPECT_EQ(loose.CurrentGemPriceString(), "FREE") << "no timer, no price function";
}

TEST_F(TrainingSlotsTest, ANegativeMinutePriceNeverPaysTheFinishNow) {
    LoggedErrors errors;
    // Replaces the price table for the code that follows, which is why the test ends by loading
    // the balancing again.
    ResourceCenter::InstallTables({{"training_time_minute", -1, "", 0, 0, 0}});
    EXPECT_TRUE(errors.Contains("PRICE_CENTER row 1 (\"training_time_minute\") is refused"));
    EXPECT_GT(training->GetGemsPriceBySeconds(1800), 0) << "an unpriced minute is dear";

    Fill(0, "trainingpack_run_common");
    const int32_t gems = Held("currency_hardcurrency");
    // Subtracting -30 would add 30 gems. The refusal has to come before the bag is collected, so
    // both the gems and the slot's status are checked.
    training->OnCollectTrainingSlotFromGems(Slot(0), -30);
    EXPECT_EQ(Held("currency_hardcurrency"), gems);
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_START) << "nothing was collected";
    EXPECT_TRUE(errors.Contains("Refused to spend -30 for finishing a training"));
    LoadBalancing();
}

TEST_F(TrainingSlotsTest, AnOlderSaveIsMovedOnceAndNeverReadAgain) {
    // This pointer belongs to the service of the current launch and is used before the first
    // relaunch; later lines go through store_.
    auto* store = game::GameServices::DataCache();
    const std::string key = TrainingSlot::TrainingSlotStatusKey(1);
    // Each launch has its own data cache service.
    const auto store_ = [] { return game::GameServices::DataCache(); };
    store->SetObject("new_" + key, std::make_shared<Status>(Status::READY_TO_START));
    store->SetStringInFile("new_" + TrainingSlot::TrainingSlotPackDataKey(1),
                           "trainingpack_fly_rare");
    // With the current key gone, the status can come from nowhere but the older "new_" key.
    store->DeleteKey(key);
    // The bag must also be owned, because a row with more slots taken than bags owned is rebuilt
    // at launch.
    manager->SetQuantity("trainingpack_fly_rare", 1);
    Relaunch();
    EXPECT_EQ(Slot(1).CurrentStatus(), Status::READY_TO_START);
    EXPECT_FALSE(store_()->HasDataKey("new_" + key));
    EXPECT_TRUE(store_()->GetBool("migrated_new_" + key));
    // Puts an older status back after the move. The migrated flag must keep the second launch from
    // reading it.
    store_()->SetObject("new_" + key, std::make_shared<Status>(Status::READY_TO_COLLECT));
    Relaunch();
    EXPECT_NE(Slot(1).CurrentStatus(), Status::READY_TO_COLLECT) << "moved once only";
}

TEST_F(TrainingSlotsTest, ASlotHoldingAnUnknownBagIsEmptiedAtStart) {
    Fill(0, "trainingpack_run_common");
    Fill(1, "trainingpack_swim_common");
    game::GameServices::DataCache()->SetStringInFile(TrainingSlot::TrainingSlotPackDataKey(0),
                                                     "trainingpack_gone");
    LoggedErrors errors;
    Relaunch();
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::EMPTY);
    // The neighbour keeps its bag: an unknown id empties its own slot and does not cause the whole
    // row to be rebuilt.
    EXPECT_EQ(Slot(1).CurrentStatus(), Status::READY_TO_START);
    EXPECT_TRUE(errors.Contains("does not know"));
}

TEST_F(TrainingSlotsTest, EmptySlotsAreRebuiltFromTheBagsOwnedInTableOrder) {
    manager->SetQuantity("trainingpack_fly_common", 1);
    manager->SetQuantity("trainingpack_starter", 1);
    // Five bags are owned for three slots. They are placed by the order of the table, not by the
    // order of these grants, so the starter comes first although fly was granted before it.
    manager->SetQuantity("trainingpack_run_rare", 3);
    Relaunch();
    ASSERT_TRUE(Slot(2).CurrentTrainingPackData());
    EXPECT_EQ(Slot(0).CurrentTrainingPackData()->PackId(), "trainingpack_starter");
    EXPECT_EQ(Slot(1).CurrentTrainingPackData()->PackId(), "trainingpack_fly_common");
    EXPECT_EQ(Slot(2).CurrentTrainingPackData()->PackId(), "trainingpack_run_rare");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Slot(i).CurrentStatus(), Status::READY_TO_START);

    // More slots taken than bags owned: every slot is rebuilt and loses its progress.
    training->StartTraining(Slot(0));
    // One starter is left against three taken slots. Slot 0 gets the starter again, but the
    // training started above is lost and it is back at ready to start.
    manager->SetQuantity("trainingpack_run_rare", 0);
    manager->SetQuantity("trainingpack_fly_common", 0);
    Relaunch();
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_START);
    EXPECT_EQ(Slot(0).CurrentTrainingPackData()->PackId(), "trainingpack_starter");
    EXPECT_EQ(Slot(1).CurrentStatus(), Status::EMPTY);
}

}  // namespace
}  // namespace game::training
