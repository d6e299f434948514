/*
 * Checks the one-place queue that starts a waiting bag when the training before it ends. A slot is
 * filled, one bag is started, and a second is marked as queued; the mark is a slot index in the
 * data cache, beside a counter of queueings. Ending the first training by time or by gems takes
 * the mark away and starts the queued bag. Later tests cover replaced, collected and out-of-range
 * marks, and the cards gained from a finished bag.
 */
#include <gtest/gtest.h>

#include "training_fixture.h"

namespace game::training {
namespace {

class TrainingQueueTest : public testing::TrainingTest {
protected:
    // Asks the service at each call and keeps no reference, because a relaunch brings a new data
    // cache.
    pellwick::data::DataCache& Store() { return *game::GameServices::DataCache(); }
    int32_t QueueingCount() { return Store().GetInt(TrainingManager::QUEUING_COUNT_KEY, 0); }
};

TEST_F(TrainingQueueTest, AQueuedBagStartsWhereTheOneBeforeItEndedWhileTheGameWasClosed) {
    Fill(0, "trainingpack_run_common");  // 1800 s
    Fill(1, "trainingpack_swim_common");
    training->StartTraining(Slot(0));
    training->StartTraining(Slot(1));
    EXPECT_EQ(Slot(1).CurrentStatus(), Status::READY_TO_START) << "one bag trains at a time";
    training->SetQueuedTrainingSlot(Slot(1));
    EXPECT_TRUE(training->IsTrainingSlotQueued(Slot(1)));
    EXPECT_EQ(QueueingCount(), 1);

    AdvanceDevice(1800 + 600);  // away ten minutes past the first bag's end
    Relaunch();
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_COLLECT);
    ASSERT_EQ(Slot(1).CurrentStatus(), Status::IN_PROGRESS);
    // The queued bag is credited with the time since the first one ended, not since the relaunch:
    // 600 of its 1800 seconds are gone, leaving 1200. The margin of 3 allows for real seconds that
    // pass during the test.
    EXPECT_NEAR(TimerOf(1).TimeLeft(), 1800 - 600, 3);
    EXPECT_FALSE(training->IsAnyTrainingSlotQueued());
    EXPECT_EQ(QueueingCount(), 0);
}

TEST_F(TrainingQueueTest, FinishingWithGemsStartsTheQueuedBagWithItsWholeDuration) {
    Fill(0, "trainingpack_run_common");
    Fill(1, "trainingpack_fly_common");
    manager->SetQuantity("currency_hardcurrency", 500);
    training->StartTraining(Slot(0));
    training->SetQueuedTrainingSlot(Slot(1));
    // Read while the bag is still training, since collecting it empties the slot.
    const int32_t price = Slot(0).CurrentGemPrice();
    ASSERT_GT(price, 0);
    const int32_t gems = Held("currency_hardcurrency");
    const int32_t runBefore = Held("training_run");
    training->OnCollectTrainingSlotFromGems(Slot(0), price);
    EXPECT_EQ(Held("currency_hardcurrency"), gems - price);
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::EMPTY);
    EXPECT_EQ(Held("trainingpack_run_common"), 0) << "the bag was spent";
    EXPECT_GT(Held("training_run"), runBefore) << "its cards trained the champ";
    ASSERT_EQ(Slot(1).CurrentStatus(), Status::IN_PROGRESS);
    // Here the first bag ends now, ahead of its time, so there is nothing to credit and the full
    // 1800 seconds remain.
    EXPECT_NEAR(TimerOf(1).TimeLeft(), 1800, 1);
    EXPECT_FALSE(training->IsAnyTrainingSlotQueued());
}

TEST_F(TrainingQueueTest, CollectingTheQueuedBagItselfClearsTheQueue) {
    Fill(0, "trainingpack_run_common");
    Fill(1, "trainingpack_fly_common");
    training->StartTraining(Slot(0));
    training->SetQueuedTrainingSlot(Slot(1));
    // Slot 1 was queued and never started. Collecting it must remove the mark, or the queue would
    // point at an emptied slot when slot 0 ends.
    training->OnCollectTrainingSlotFromGems(Slot(1), 0);
    EXPECT_FALSE(training->IsAnyTrainingSlotQueued());
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::IN_PROGRESS);
}

TEST_F(TrainingQueueTest, ALaterQueueReplacesTheEarlierOneAndCountsTheReplacement) {
    Fill(0, "trainingpack_run_common");
    Fill(1, "trainingpack_fly_common");
    Fill(2, "trainingpack_climb_common");
    training->StartTraining(Slot(0));
    training->SetQueuedTrainingSlot(Slot(1));
    training->SetQueuedTrainingSlot(Slot(2));
    EXPECT_FALSE(training->IsTrainingSlotQueued(Slot(1)));
    EXPECT_TRUE(training->IsTrainingSlotQueued(Slot(2)));
    // The counter goes up with each queueing and is not the length of the queue, which holds one
    // slot: two calls give 2.
    EXPECT_EQ(QueueingCount(), 2);
}

TEST_F(TrainingQueueTest, ASavedQueueOutsideTheRowQueuesNothing) {
    Fill(0, "trainingpack_run_common");
    // The row has slots 0 to 2, so 3 is the first index past its end; the others lie far beyond it
    // and below zero.
    for (const int32_t stored : {3, 57, -4}) {
        Store().SetInt(TrainingManager::QUEUED_SLOT_KEY, stored);
        EXPECT_FALSE(training->IsAnyTrainingSlotQueued()) << stored;
        // Starts at 0, a valid slot, so that the -1 checked below must come from the failed call.
        int32_t index = 0;
        EXPECT_FALSE(training->TryDequeueTrainingSlot(index)) << stored;
        EXPECT_EQ(index, -1);
        training->StartQueuedTrainings(nullptr, false);
    }
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_START);
}

TEST_F(TrainingQueueTest, ATapCollectsAFinishedBagAndCardsWaitForTheLevelUpPopup) {
    Fill(0, "trainingpack_starter");
    training->StartTraining(Slot(0));
    // Moves the start back by twice the bag's 60 seconds, and the frames that follow let the
    // manager notice the end.
    TimerOf(0).SetStartTime(TimerOf(0).StartTime() - 120);
    RunFrames(90);
    ASSERT_EQ(Slot(0).CurrentStatus(), Status::READY_TO_COLLECT);
    const int32_t power = training->GetTotalPower();
    training->OnClickTrainingSlot(Slot(0));
    EXPECT_EQ(Slot(0).CurrentStatus(), Status::EMPTY);
    EXPECT_EQ(training->GetTotalPower(), power + 20) << "two common cards of 10 points";

    EXPECT_FALSE(training->HasPendingToCollect());
    training->CollectTrainingCard("training_swimcommon");
    training->CollectTrainingCard("training_unknown");
    // Two cards were handed in and one is waiting, so the unknown card left no entry.
    ASSERT_EQ(training->TrainingSlotsQueue().size(), 1u);
    EXPECT_EQ(training->TrainingSlotsQueue().front()->TrainingPoints, 10);
    EXPECT_TRUE(training->HasPendingToCollect());
}

}  // namespace
}  // namespace game::training
