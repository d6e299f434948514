#include "data/debounced_processor.h"

#include <optional>
#include <stdexcept>

#include "engine/async/completion_source.h"
#include "engine/time/clock.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace pellwick::data {
namespace {

/// The debounced action: counts runs, and can be held open or made to fail.
class Upload : public engine::Object {
public:
    engine::Task<void> Run() {
        ++runs;
        runTimes.push_back(engine::Clock::UnscaledTime());
        if (hold) co_await hold->Task();
        if (failNext) {
            failNext = false;
            throw std::runtime_error("upload failed");
        }
    }
    int runs = 0;
    std::vector<double> runTimes;
    std::shared_ptr<engine::CompletionSource<void>> hold;
    bool failNext = false;
};

class DebouncedProcessorTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        upload = &engine::New<Upload>();
        processor =
            &engine::New<DebouncedProcessor>([this] { return upload->Run(); }, 15000, 30000);
    }
    void TearDown() override {
        processor->Dispose();
        engine::Object::DestroyImmediate(processor);
        engine::Object::DestroyImmediate(upload);
        EngineTest::TearDown();
    }
    static void Advance(double seconds) { RunFrames(int(seconds * 10 + 0.5), 0.1); }

    /// Ten requests a second apart run once, a whole window after the last; answers what the
    /// requests after the first `warming` allocated.
    template <class Ask>
    size_t ExpectABurstOfTenRunsOnce(Ask ask, int warming = 1) {
        size_t allocations = 0;
        for (int i = 0; i < 10; ++i) {
            engine::testing::AllocationCounter counter;
            ask();
            if (i >= warming) allocations += counter.Count();
            Advance(1);
        }
        Advance(13.9);
        EXPECT_EQ(upload->runs, 0);
        Advance(0.2);
        EXPECT_EQ(upload->runs, 1);
        if (!upload->runTimes.empty()) EXPECT_NEAR(upload->runTimes[0], 9 + 15, 0.11);
        Advance(30);
        EXPECT_EQ(upload->runs, 1);
        return allocations;
    }
    /// Requests ten seconds apart wait until the maximum delay has passed, then one runs at once.
    template <class Ask>
    void ExpectASteadyStreamToRunPastTheMaximumDelay(Ask ask) {
        const int before = upload->runs;
        for (int i = 0; i < 3; ++i) {
            ask();
            Advance(10);
        }
        EXPECT_EQ(upload->runs, before);
        ask();
        EXPECT_EQ(upload->runs, before + 1);
        Advance(20);
        EXPECT_EQ(upload->runs, before + 1);
    }

    Upload* upload = nullptr;
    DebouncedProcessor* processor = nullptr;
};

TEST_F(DebouncedProcessorTest, ABurstRunsOnceAWindowAfterItsLastRequest) {
    ExpectABurstOfTenRunsOnce([&] { processor->Trigger(); });
}

// Each trigger ends the wait of the one before it: that one's task succeeds without running, and
// its end is read, not thrown, so that a trigger of a burst allocates nothing once the first two
// (the first two held at once) have made their room. As the game's callers do, only the latest
// trigger's task is held.
TEST_F(DebouncedProcessorTest, ATriggerEndsTheWaitItSupersedesWithoutAnExceptionOrAnAllocation) {
    std::optional<engine::Task<void>> latest;
    int superseded = 0;
    const size_t allocations = ExpectABurstOfTenRunsOnce(
        [&] {
            engine::Task<void> next = processor->Trigger();
            if (latest) {
                EXPECT_TRUE(latest->IsSucceeded()) << "ended as the next trigger came";
                ++superseded;
            }
            latest = std::move(next);
        },
        /*warming=*/2);
    EXPECT_EQ(superseded, 9);
    EXPECT_TRUE(latest->IsSucceeded());
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
}

TEST_F(DebouncedProcessorTest, ASteadyStreamRunsOnTheFirstRequestPastTheMaximumDelay) {
    ExpectASteadyStreamToRunPastTheMaximumDelay([&] { processor->Trigger(); });
}

TEST_F(DebouncedProcessorTest, ARequestWhileARunIsInFlightJoinsIt) {
    upload->hold = std::make_shared<engine::CompletionSource<void>>();
    const engine::Task<void> first = processor->ProcessNow();
    const engine::Task<void> second = processor->ProcessNow();
    EXPECT_EQ(upload->runs, 1);
    const engine::Task<void> waiting = processor->WaitForActionEnd();
    EXPECT_FALSE(second.IsCompleted());
    upload->hold->TrySetResult();
    RunFrames(1);
    EXPECT_TRUE(first.IsCompleted() && second.IsCompleted() && waiting.IsCompleted());
    EXPECT_EQ(upload->runs, 1);
    EXPECT_TRUE(processor->WaitForActionEnd().IsCompleted());
}

TEST_F(DebouncedProcessorTest, CancelStopsTheWaitButKeepsTheBurstOpen) {
    processor->Trigger();
    Advance(10);
    processor->Cancel();
    Advance(20);
    EXPECT_EQ(upload->runs, 0);
    processor->Trigger();
    EXPECT_EQ(upload->runs, 1);
}

TEST_F(DebouncedProcessorTest, AFailedRunFreesTheSlotForTheNext) {
    upload->failNext = true;
    const engine::Task<void> failed = processor->ProcessNow();
    RunFrames(1);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_TRUE(failed.Error());
    EXPECT_FALSE(processor->IsRunning());
    processor->ProcessNow();
    EXPECT_EQ(upload->runs, 2);
}

// A trigger's task fails with the run it started, whether the quiet window or the maximum delay
// started it, and the failed run is not made again at once.
TEST_F(DebouncedProcessorTest, ATriggersTaskFailsWithTheRunItStartedEitherWay) {
    for (const bool pastTheMaximumDelay : {false, true}) {
        const int before = upload->runs;
        if (pastTheMaximumDelay) {
            processor->Trigger();
            Advance(10);
            processor->Trigger();
            Advance(10);
            processor->Trigger();
            Advance(10.5);
        }
        upload->failNext = true;
        const engine::Task<void> trigger = processor->Trigger();
        Advance(pastTheMaximumDelay ? 0.1 : 15.1);
        EXPECT_EQ(upload->runs, before + 1) << pastTheMaximumDelay;
        ASSERT_TRUE(trigger.IsFaulted()) << pastTheMaximumDelay;
        EXPECT_THROW(std::rethrow_exception(trigger.Error()), std::runtime_error);
        Advance(20);
        EXPECT_EQ(upload->runs, before + 1) << pastTheMaximumDelay;
    }
}

// A request that waits for nothing keeps the rules of a trigger, and moves the burst's one wait
// instead of starting another: only the burst's first request allocates.
TEST_F(DebouncedProcessorTest, RequestsOfABurstMoveItsOneWaitAndAllocateNothingAfterTheFirst) {
    const size_t allocations = ExpectABurstOfTenRunsOnce([&] { processor->Request(); });
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    ExpectASteadyStreamToRunPastTheMaximumDelay([&] { processor->Request(); });
}

TEST_F(DebouncedProcessorTest, ARequestAfterACancelOrATriggerWaitsItsOwnWindow) {
    processor->Request();
    Advance(5);
    processor->Cancel();
    processor->Request();
    Advance(14.9);
    EXPECT_EQ(upload->runs, 0) << "the cancelled wait must not stand for the new request";
    Advance(0.2);
    EXPECT_EQ(upload->runs, 1);

    processor->Request();
    Advance(5);
    processor->Trigger();
    Advance(5);
    processor->Request();
    Advance(14.9);
    EXPECT_EQ(upload->runs, 1) << "the trigger's wait must not stand for the later request";
    Advance(0.2);
    EXPECT_EQ(upload->runs, 2);
}

}  // namespace
}  // namespace pellwick::data
