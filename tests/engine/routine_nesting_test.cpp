#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/tween_clock.h"
#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/object/object.h"
#include "engine/time/clock.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using RoutineNestingTest = testing::EngineTest;

/// Counts the frames a child routine lives and whether its parent went on after it.
struct Trace {
    int childFrames = 0;
    bool parentResumed = false;
    bool waiterResumed = false;
};

Routine Child(std::shared_ptr<Trace> trace) {
    for (;;) {
        ++trace->childFrames;
        co_await NextFrame{};
    }
}

Routine Parent(std::shared_ptr<Trace> trace) {
    co_await Child(trace);
    trace->parentResumed = true;
}

Routine ShortChild(std::shared_ptr<Trace> trace) {
    co_await NextFrame{};
    ++trace->childFrames;
}

Routine Waiter(std::shared_ptr<Trace> trace, Routine other) {
    co_await other.Ended();
    trace->waiterResumed = true;
}

/// Waits on a condition that reads its own member, as a component's routine does.
class Poller : public Object {
public:
    Routine WaitForever() {
        co_await WaitUntil{[this] {
            ++asked;
            return false;
        }};
    }
    std::shared_ptr<int> counter = std::make_shared<int>(0);
    int& asked = *counter;
};

// A routine's wait condition is asked only while the routine can still go on: once stopped, or
// once its owner is destroyed, the condition would read what is gone.
TEST_F(RoutineNestingTest, AWaitConditionIsNoLongerAskedOnceItsRoutineStopsOrItsOwnerGoes) {
    for (const bool destroyOwner : {false, true}) {
        SCOPED_TRACE(destroyOwner ? "owner destroyed" : "routine stopped");
        Poller& poller = New<Poller>();
        const std::shared_ptr<int> asked = poller.counter;
        Routine routine = poller.WaitForever();
        RunFrames(2);
        const int before = *asked;
        EXPECT_GT(before, 0);
        if (destroyOwner) {
            Object::DestroyImmediate(&poller);
        } else {
            routine.Stop();
        }
        RunFrames(3);
        EXPECT_EQ(*asked, before);
        EXPECT_FALSE(routine.IsRunning());
        if (!destroyOwner) Object::DestroyImmediate(&poller);
    }
}

TEST_F(RoutineNestingTest, StoppingAParentStopsTheRoutineItAwaits) {
    auto trace = std::make_shared<Trace>();
    Routine parent = Parent(trace);
    RunFrames(3);
    const int before = trace->childFrames;
    parent.Stop();
    RunFrames(3);
    EXPECT_EQ(trace->childFrames, before) << "the nested child must end with its parent";
    EXPECT_FALSE(trace->parentResumed);
}

TEST_F(RoutineNestingTest, EndedResumesAfterAStopWithoutSeeingTheCancellation) {
    auto trace = std::make_shared<Trace>();
    Routine child = Child(trace);
    Routine waiter = Waiter(trace, child);
    RunFrames(2);
    child.Stop();
    EXPECT_TRUE(trace->waiterResumed);
    EXPECT_EQ(waiter.Status(), TaskStatus::Succeeded);
}

TEST_F(RoutineNestingTest, AChildThatEndsFreesItsParentFromTheTie) {
    auto trace = std::make_shared<Trace>();
    auto keep = std::make_shared<Trace>();
    Routine child = ShortChild(trace);
    Routine waiter = Waiter(keep, child);
    RunFrames(2);
    EXPECT_EQ(trace->childFrames, 1);
    EXPECT_TRUE(keep->waiterResumed);
}

/// Records the deltas the tween clock hands to its steppers.
class StepRecorder : public Object {
public:
    void OnStep(float scaled, float unscaled) {
        ++steps;
        lastScaled = scaled;
        lastUnscaled = unscaled;
    }
    int steps = 0;
    float lastScaled = -1, lastUnscaled = -1;
};

TEST_F(RoutineNestingTest, TheTweenClockStepsItsSteppersEveryFrameUntilTheyGo) {
    auto& recorder = New<StepRecorder>();
    animation::TweenClock::AddStepper({&recorder, &StepRecorder::OnStep});
    RunFrames(3);
    EXPECT_EQ(recorder.steps, 3);
    EXPECT_NEAR(recorder.lastScaled, 1.0f / 60, 1e-6f);
    EXPECT_NEAR(recorder.lastUnscaled, 1.0f / 60, 1e-6f);
    animation::TweenClock::RemoveStepper({&recorder, &StepRecorder::OnStep});
    RunFrames(2);
    EXPECT_EQ(recorder.steps, 3);
}

/// Runs routines the way a screen's pieces do: each waits a few frames, a timed wait, and ends.
class Blinker : public Object {
public:
    Routine Blink(std::shared_ptr<Trace> trace, int frames) {
        for (int i = 0; i < frames; ++i) {
            ++trace->childFrames;
            co_await NextFrame{};
        }
        co_await WaitSeconds(std::chrono::milliseconds(50));
        trace->parentResumed = true;
    }
};

TEST_F(RoutineNestingTest,
       RoutinesStartedAndStoppedAfterAWarmUpAllocateNothingAndLetGoOfTheirFrames) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    auto& blinker = New<Blinker>();
    auto trace = std::make_shared<Trace>();
    std::vector<Routine> running(100);
    const auto round = [&] {
        for (size_t i = 0; i < running.size(); ++i)
            running[i] = blinker.Blink(trace, 1 + int(i % 4));
        RunFrames(2);
        // Half are stopped mid-way, the rest run to their end.
        for (size_t i = 0; i < running.size(); i += 2) running[i].Stop();
        RunFrames(12);
    };
    // Where a frame boundary falls against the timed waits moves from round to round, and with it
    // how many blocks are out at once: the warm-up runs rounds enough to meet the most.
    for (int warm = 0; warm < 10; ++warm) round();
    EXPECT_EQ(trace.use_count(), 1) << "every routine, stopped or ended, let go of its frame";

    size_t allocations = 0;
    for (int i = 0; i < 10; ++i) {
        testing::AllocationCounter counter;
        round();
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0u) << "frames, states and waits come from the pool";
    EXPECT_EQ(trace.use_count(), 1);
    for (const Routine& routine : running) EXPECT_FALSE(routine.IsRunning());
}

}  // namespace
}  // namespace engine
