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
    // A restart counts from zero again: what it reads is bounded by the time around it, however
    // long the machine keeps this thread waiting in between.
    const auto before = std::chrono::steady_clock::now();
    timer.Restart();
    const double sinceRestart = timer.Seconds();
    const std::chrono::duration<double> around = std::chrono::steady_clock::now() - before;
    EXPECT_LE(sinceRestart, around.count());
}

}  // namespace
}  // namespace engine
