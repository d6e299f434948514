#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/time/clock.h"
#include "engine/time/work_timer.h"

namespace engine {
namespace {

TEST(WorkTimer, MeasuresWorkThatEndsWithinOneFrame) {
    Clock::Reset();
    const double frameTime = Clock::UnscaledTime();
    WorkTimer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(timer.Seconds(), 0.02);
    EXPECT_EQ(Clock::UnscaledTime(), frameTime) << "no frame went by, yet the work took time";
    timer.Restart();
    EXPECT_LT(timer.Seconds(), 0.02);
}

}  // namespace
}  // namespace engine
