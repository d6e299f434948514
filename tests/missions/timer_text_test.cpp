// The countdown label: its pattern, and how often it refreshes by the time left.
#include <gtest/gtest.h>

#include "core/time/time_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "missions/ui/timer_text.h"
#include "support/engine_test.h"

namespace game::missions {
namespace {

class TimerTextTest : public engine::testing::EngineTest {
protected:
    // The label and the countdown share one object, and the countdown is given its label by hand
    // because no layout is loaded to link them.
    void SetUp() override {
        EngineTest::SetUp();
        object = &engine::SceneObject::Create("Countdown");
        label = &object->AddComponent<engine::ui::Text>();
        timerText = &object->AddComponent<TimerText>();
        timerText->text = label;
    }
    void TearDown() override {
        // The object goes while the engine's own test set-up still stands, hence before the base
        // TearDown.
        engine::Object::DestroyImmediate(object);
        EngineTest::TearDown();
    }
    std::shared_ptr<MissionTimer> Ending(int64_t secondsLeft) {
        return std::make_shared<MissionTimer>(MissionClock::Now(), int32_t(secondsLeft));
    }

    engine::SceneObject* object = nullptr;
    engine::ui::Text* label = nullptr;
    TimerText* timerText = nullptr;
};

TEST_F(TimerTextTest, ThePatternComesFromTheLabelOrTheCaller) {
    label->SetText("Ends in");
    // The label's text lacks the :x: mark, so the mark is added after a space; the time left later
    // takes its place.
    timerText->SetTimer(Ending(3 * 86400));
    EXPECT_EQ(timerText->TextSample(), "Ends in :x:");
    RunFrames(2);
    EXPECT_EQ(label->GetText(), "Ends in " + TimeManager::GetRemainingSignificantTime(3 * 86400));

    // With the pattern cleared and the label empty, there is no text to build on and the mark
    // stands alone.
    timerText->textSample.clear();
    label->SetText("");
    timerText->SetTimer(Ending(3 * 86400));
    EXPECT_EQ(timerText->TextSample(), ":x:");

    timerText->SetTimer(Ending(100), std::string("Soon"));
    RunFrames(2);
    EXPECT_EQ(label->GetText(), "Soon") << "a given pattern without :x: is used as it stands";
}

TEST_F(TimerTextTest, RefreshesByTheTimeLeftAndRunsOnce) {
    struct Case {
        int64_t left;
        float delay;
    };
    // The delay shrinks as the end nears: 53 hours left refresh once a minute, 70 minutes every 10
    // seconds, and 50 minutes twice a second.
    for (const Case& c : std::vector<Case>{{2 * 86400 + 5 * 3600, 60.0f}, {50 * 60, 0.5f},
                                           {70 * 60, 10.0f}}) {
        timerText->SetTimer(Ending(c.left));
        // The delay is read after a frame has run, so the routine has had its turn.
        RunFrames(1);
        EXPECT_TRUE(timerText->IsRefreshing());
        EXPECT_FLOAT_EQ(timerText->CurrentDelay(), c.delay) << c.left;
    }
    timerText->SetTimer(Ending(100));
    timerText->SetTimer(Ending(100));
    EXPECT_TRUE(timerText->IsRefreshing());
    // A single stop has to be enough; a routine left over from the first SetTimer would go on
    // refreshing.
    timerText->StopTextRefresher();
    EXPECT_FALSE(timerText->IsRefreshing()) << "two timers set in a row leave one routine";
    timerText->SetTimer(nullptr);
    RunFrames(1);
    EXPECT_FALSE(timerText->IsRefreshing()) << "no timer, no lasting routine";
}

}  // namespace
}  // namespace game::missions
