// The home row's view of a training slot, over the training manager as the main scene holds it.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "progression/screens/training_screens.h"
#include "support/allocation_counter.h"
#include "training_fixture.h"

namespace game::training {
namespace {

using TrainingSlotViewTest = testing::TrainingTest;

TEST_F(TrainingSlotViewTest, AFrameBetweenTwoSecondsOfATrainingSetsNoTextAndTheNextSecondShows) {
    Fill(0, "trainingpack_run_common");
    training->StartTraining(Slot(0));
    ASSERT_TRUE(Slot(0).IsInProgress());

    engine::SceneObject& object = engine::SceneObject::Create("TrainingSlotUi");
    // Kept inactive until its fields are set, so that the view does not start working with
    // references that are still null.
    object.SetActive(false);
    auto& view = object.AddComponent<TrainingSlotUi>();
    const auto text = [&](const char* name) {
        return &engine::SceneObject::Create(name, &object.GetTransform())
                    .AddComponent<engine::ui::Text>();
    };
    engine::ui::Text* left = text("TimeLeft");
    engine::ui::Text* price = text("GemPrice");
    view._trainingSlot = &Slot(0);
    view._timeInProgessLeft = left;
    view._gemPrice = price;
    object.SetActive(true);
    // The first texts are made in these frames, before counting begins; their allocations would
    // otherwise show up in the loop.
    RunFrames(2);
    RunUntilLanded();
    EXPECT_EQ(left->GetText(), Slot(0).GetTimeLeft(true));
    EXPECT_EQ(price->GetText(), Slot(0).CurrentGemPriceString());

    // The countdown runs on real time: a frame in which its second turns sets the texts anew.
    int steadyFrames = 0;
    for (int frame = 0; frame < 30; ++frame) {
        // Compared with the value after the frame to find out whether the displayed second turned
        // in between.
        const int32_t before = TimerOf(0).TimeLeft();
        size_t allocations = 0;
        {
            // The inner scope limits the counter to one frame, which keeps allocations of the
            // test's own strings and messages out of the count.
            engine::testing::AllocationCounter counter;
            RunFrames(1);
            allocations = counter.Count();
        }
        if (TimerOf(0).TimeLeft() != before) continue;
        ++steadyFrames;
        EXPECT_EQ(allocations, 0u) << "frame " << frame << ": the same second makes no text";
    }
    // Without this floor the loop could skip nearly all its frames and pass with hardly a check
    // made.
    EXPECT_GE(steadyFrames, 20);

    const std::string shown = left->GetText();
    // Takes a minute off the countdown at once, so the next frame must bring a different text
    // without the test waiting for a real second.
    TimerOf(0).SetStartTime(TimerOf(0).StartTime() - 60);
    RunFrames(1);
    EXPECT_NE(left->GetText(), shown);
    EXPECT_EQ(left->GetText(), Slot(0).GetTimeLeft(true));
    EXPECT_EQ(price->GetText(), Slot(0).CurrentGemPriceString());
    engine::Object::DestroyImmediate(&object);
}

TEST_F(TrainingSlotViewTest, ABagPutInWhereAnotherWasCollectedShowsItsOwnName) {
    Fill(0, "trainingpack_run_common");
    engine::SceneObject& object = engine::SceneObject::Create("TrainingSlotUi");
    object.SetActive(false);
    auto& view = object.AddComponent<TrainingSlotUi>();
    auto& title = engine::SceneObject::Create("Title", &object.GetTransform())
                      .AddComponent<engine::ui::Text>();
    view._trainingSlot = &Slot(0);
    // The view takes a list of titles, and one entry is enough to see which bag it shows.
    view._trainingTitles = {engine::Ref<engine::ui::Text>(&title)};
    object.SetActive(true);
    RunFrames(2);
    const std::string run = title.GetText();
    EXPECT_FALSE(run.empty());

    // Emptied and filled again in the same status: nothing but the bag tells them apart.
    Slot(0).Reset();
    // Lets the view draw the empty slot before the next bag goes in.
    RunFrames(1);
    Fill(0, "trainingpack_swim_common");
    RunFrames(1);
    EXPECT_NE(title.GetText(), run);
    // A blank title would also differ from the first name, so being different is not enough.
    EXPECT_FALSE(title.GetText().empty());
    engine::Object::DestroyImmediate(&object);
}

}  // namespace
}  // namespace game::training
