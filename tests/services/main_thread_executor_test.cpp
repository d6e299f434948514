/*
 * Steps simulated frames to check when queued work runs, in what order, and what a failure or a
 * stop does to it. Tests queue work first, then RunFrames or RunSeconds moves the engine on, and
 * the lambdas write into captured locals that the expectations read afterwards. Fixture tests use
 * a newly registered MainThreadExecutor, while the allocation test calls Process on its own
 * ActionsExecutor so that no engine frame adds to the count. The sequence tests at the end measure
 * against the game clock or the frame counter.
 */
#include <array>
#include <thread>

#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/time/clock.h"
#include "services/threading/main_thread_executor.h"
#include "services/threading/sequence.h"
#include "test_services.h"
#include "support/allocation_counter.h"

namespace pellwick::services::testing {

namespace {

using legacy::Sequence;

class MainThreadExecutorTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Registration returns a reference and only its address is kept, so the fixture never
        // deletes the executor.
        executor = &RegisterStartedComponent<MainThreadExecutor>();
    }
    MainThreadExecutor* executor = nullptr;
};

TEST_F(MainThreadExecutorTest, WorkFromOtherThreadsRunsInTheNextFrameInQueuingOrder) {
    std::vector<int> ran;
    std::thread workers[3];
    for (int i = 0; i < 3; ++i) {
        workers[i] = std::thread(
            [this, &ran, i] { executor->ExecuteInUpdate([&ran, i] { ran.push_back(i); }); });
        // Joining inside the loop fixes the queuing order: worker 1 is not created until worker 0
        // has queued its action. With the joins after the loop the three would race, and 0, 1, 2
        // would be down to luck.
        workers[i].join();
    }
    EXPECT_TRUE(ran.empty());
    RunFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainThreadExecutorTest, WorkQueuedByWorkRunsInTheFollowingFrame) {
    // -1 can't be a frame number, so it shows that the inner action has not run yet.
    int frameOfSecond = -1;
    executor->ExecuteInUpdate([&] {
        executor->ExecuteInUpdate([&] { frameOfSecond = int(engine::Clock::FrameCount()); });
    });
    RunFrames(1);
    const int first = int(engine::Clock::FrameCount());
    EXPECT_EQ(frameOfSecond, -1);
    RunFrames(1);
    EXPECT_EQ(frameOfSecond, first + 1);
}

TEST_F(MainThreadExecutorTest, OneShotFocusWorkRunsBeforePersistentWorkAndOnlyOnce) {
    std::string calls;
    // The persistent callback is registered first, yet "O-" comes out ahead of "P-": kind decides
    // the order, not registration. On the second change the one-shot is gone and only "P+" is
    // added.
    executor->ExecuteOnEachApplicationFocus([&](bool on) { calls += on ? "P+" : "P-"; });
    executor->ExecuteOnApplicationFocus([&](bool on) { calls += on ? "O+" : "O-"; });
    engine::Loop::SetFocus(false);
    engine::Loop::SetFocus(true);
    EXPECT_EQ(calls, "O-P-P+");
    // The reset drops persistent callbacks too, so two more focus changes leave the text as it
    // was.
    executor->ResetService();
    engine::Loop::SetFocus(false);
    engine::Loop::SetFocus(true);
    EXPECT_EQ(calls, "O-P-P+");
}

TEST_F(MainThreadExecutorTest, AThrowingActionLosesTheRestOfItsSnapshot) {
    std::string calls;
    executor->ExecuteInUpdate([&] { calls += "1"; });
    executor->ExecuteInUpdate([] { throw std::runtime_error("broken"); });
    executor->ExecuteInUpdate([&] { calls += "3"; });
    // "3" shares a frame with the throwing action and is dropped, not postponed: the next frame
    // adds only "4". The queue itself goes on working.
    RunFrames(1);
    executor->ExecuteInUpdate([&] { calls += "4"; });
    RunFrames(1);
    EXPECT_EQ(calls, "14");
    EXPECT_THROW(executor->ExecuteInUpdate(nullptr), std::invalid_argument);
}

// Once its buffers have grown, a processing takes no copy of a callable: a frame whose only work
// is persistent, or a few small one-shot actions, allocates nothing.
TEST(ActionsExecutorTest, ASettledProcessingAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    ActionsExecutor queue;
    std::array<int64_t, 16> payload{};  // too big to live inside a std::function
    int persistent = 0, oneShot = 0;
    queue.AddAction([&persistent, payload] { persistent += 1 + static_cast<int>(payload[0]); }, true);
    // Three warm-up rounds use both kinds of action, so that buffers reach their working size
    // before counting begins.
    for (int warm = 0; warm < 3; ++warm) {
        queue.AddAction([&oneShot] { ++oneShot; });
        queue.Process();
    }
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        for (int frame = 0; frame < 10; ++frame) {
            if (frame % 2 == 0) queue.AddAction([&oneShot] { ++oneShot; });
            queue.Process();
        }
        // Read inside the block, so that nothing the expectation macros allocate is counted.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // payload[0] is zero, so each Process adds 1: 3 warm-up rounds and 10 counted ones make 13.
    // One-shot work ran 3 times in the warm-up and in frames 0, 2, 4, 6 and 8, which makes 8.
    EXPECT_EQ(persistent, 13);
    EXPECT_EQ(oneShot, 8);
    queue.Reset();
    queue.Process();
    EXPECT_EQ(persistent, 13);
}

// The returned task ends as the given one did; a failure or a cancellation never leaves it pending.
TEST_F(MainThreadExecutorTest, RunTaskEndsTheWayTheGivenTaskEnded) {
    const engine::Task<int> done = executor->RunTask(engine::Task<int>::FromResult(7));
    // Even a task that had already ended is passed on only when a frame runs.
    EXPECT_FALSE(done.IsCompleted());
    RunFrames(1);
    EXPECT_EQ(done.Result(), 7);

    const auto failed = executor->RunTask(
        engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no"))));
    const auto canceled = executor->RunTask(engine::Task<int>::Canceled());
    RunFrames(1);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_TRUE(canceled.IsCanceled());
    failed.Error();
}

engine::Routine StepTwice(int* steps) {
    ++*steps;
    co_await engine::NextFrame{};
    ++*steps;
}

engine::Routine PlayForAFrame(int* plays) {
    ++*plays;
    co_await engine::NextFrame{};
}

TEST_F(MainThreadExecutorTest, AFrameRoutineStartsInTheNextUpdate) {
    int steps = 0;
    // A factory is queued rather than a routine: StepTwice is not called before the update, which
    // is why steps is still 0 afterwards.
    executor->ExecuteFrameRoutine([&steps] { return StepTwice(&steps); });
    EXPECT_EQ(steps, 0);
    RunFrames(1);
    EXPECT_EQ(steps, 1);
    RunFrames(1);
    EXPECT_EQ(steps, 2);
}

TEST_F(MainThreadExecutorTest, ADelayedSequenceFiresOnceInGameTimeAndOutlivesItsStarter) {
    int calls = 0;
    {
        engine::SceneObject& screen = engine::SceneObject::Create("Screen");
        Sequence::Run([&] { ++calls; }, 0.5);
        // The object present at the start of the sequence is destroyed before the delay ends. The
        // action must still fire, between 0.45 and 0.55 seconds.
        engine::Object::Destroy(&screen);
    }
    RunSeconds(0.45);
    EXPECT_EQ(calls, 0);
    RunSeconds(0.1);
    EXPECT_EQ(calls, 1);
    RunSeconds(1);
    EXPECT_EQ(calls, 1);

    // With the time scale at 0 a game-time delay makes no progress, so calls stays at 1, while the
    // real-time delay still runs out within the 60 frames.
    engine::Clock::SetTimeScale(0);
    Sequence::Run([&] { ++calls; }, 0.5);
    bool realTimeEnded = false;
    Sequence::Create().AddRealTimeDelay(0.5).AddAction([&] { realTimeEnded = true; }).Run();
    RunFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(realTimeEnded);
}

TEST_F(MainThreadExecutorTest, ActionsTakeAFrameEachAndRepeatsWaitTheirRate) {
    std::vector<int64_t> frames;
    const auto note = [&] { frames.push_back(engine::Clock::FrameCount()); };
    Sequence::Create().AddAction(note).AddAction(note).AddAction(note).Run();
    RunFrames(4);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[1] + 1);

    std::vector<double> times;
    Sequence::RunRepeat([&] { times.push_back(engine::Clock::Time()); }, 3, 0, 1);
    RunSeconds(3);
    ASSERT_EQ(times.size(), 3u);
    // The gap is the rate of 1 second plus one frame of 1/60 second, and the tolerance is a little
    // over one frame.
    EXPECT_NEAR(times[1] - times[0], 1.0 + 1.0 / 60, 0.02);

    int once = 0;
    // A repeat count of 0 still gives one run.
    Sequence::RunRepeat([&] { ++once; }, 0);
    RunFrames(5);
    EXPECT_EQ(once, 1);
}

TEST_F(MainThreadExecutorTest, StopEndsAfterThePassAndStopNowBeforeTheNextStep) {
    std::string calls;
    Sequence stopped =
        Sequence::Create().AddAction([&] { calls += "a"; }).AddAction([&] { calls += "b"; });
    stopped.RunRepeat(3);
    // Stop is called before any frame is run, and the pass still completes: "ab", where three full
    // passes would give "ababab".
    stopped.Stop();
    RunFrames(10);
    EXPECT_EQ(calls, "ab");
    EXPECT_FALSE(stopped.IsRunning());

    calls.clear();
    Sequence now =
        Sequence::Create().AddAction([&] { calls += "a"; }).AddAction([&] { calls += "b"; });
    now.RunRepeat(3);
    now.StopNow();
    RunFrames(10);
    EXPECT_EQ(calls, "a");

    calls.clear();
    // A sequence ended by StopNow can be run again from its first step.
    now.Run();
    now.Run();  // already running: nothing more
    RunFrames(5);
    EXPECT_EQ(calls, "ab");
}

TEST_F(MainThreadExecutorTest, ARoutineStepPlaysOnlyInTheFirstPass) {
    int plays = 0;
    // The routine object is created once, here, and the sequence holds that one coroutine, so the
    // second pass has nothing left to play.
    Sequence::Create().AddAction(PlayForAFrame(&plays)).RunRepeat(2);
    RunFrames(6);
    EXPECT_EQ(plays, 1);
}

}  // namespace
}  // namespace pellwick::services::testing
