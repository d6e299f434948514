#include "engine/async/repeating_timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/engine_test.h"

namespace engine {
namespace {

using RepeatingTimerTest = testing::EngineTest;

TEST_F(RepeatingTimerTest, ElapsesEveryIntervalOfTheClockUntilStoppedOrRetimed) {
    int elapsed = 0;
    RepeatingTimer timer([&] { ++elapsed; });
    timer.SetInterval(std::chrono::seconds(1));
    RunSeconds(3);
    EXPECT_EQ(elapsed, 0);  // not started
    timer.Start();
    RunSeconds(3.05);
    EXPECT_EQ(elapsed, 3);

    // A new interval counts from the moment it is set.
    RunSeconds(0.5);
    timer.SetInterval(std::chrono::seconds(2));
    RunSeconds(1.9);
    EXPECT_EQ(elapsed, 3);
    RunSeconds(0.2);
    EXPECT_EQ(elapsed, 4);

    timer.Stop();
    EXPECT_FALSE(timer.Enabled());
    RunSeconds(5);
    EXPECT_EQ(elapsed, 4);

    // Destroyed while armed, it never calls back.
    auto gone = std::make_unique<RepeatingTimer>([&] { elapsed += 100; });
    gone->SetInterval(std::chrono::milliseconds(100));
    gone->Start();
    gone.reset();
    RunSeconds(1);
    EXPECT_EQ(elapsed, 4);
}

}  // namespace
}  // namespace engine
