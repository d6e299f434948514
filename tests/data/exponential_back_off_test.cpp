#include "data/exponential_back_off.h"

#include "engine/async/completion_source.h"
#include "engine/time/clock.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace pellwick::data {
namespace {

class ExponentialBackOffTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        for (engine::Object* loop : made) engine::Object::DestroyImmediate(loop);
        EngineTest::TearDown();
    }
    /// A loop made for the test and destroyed after it.
    template <class T, class... Args>
    T& Keep(Args&&... args) {
        T& loop = engine::New<T>(std::forward<Args>(args)...);
        made.push_back(&loop);
        return loop;
    }
    /// A loop whose attempts answer `answers` in turn, noting when each ran (ms of real time).
    ExponentialBackOff& Loop(std::vector<AsyncResult> answers, int initial, int maximum,
                             float multiplier, int attempts) {
        return Keep<ExponentialBackOff>(
            [this, answers](const std::string&, int index) {
                times.push_back(int(engine::Clock::UnscaledTime() * 1000 + 0.5));
                return answers[std::min<size_t>(index, answers.size() - 1)];
            },
            initial, maximum, multiplier, "Test", attempts);
    }
    static void RunFor(int ms) { RunFrames(ms, 0.001); }
    /// The allocations of `ms` one-millisecond frames (none counted without the allocation hooks).
    static size_t AllocationsOver(int ms) {
        const bool counts = engine::testing::AllocationCounter::Available();
        engine::testing::AllocationCounter counter;
        RunFor(ms);
        return counts ? counter.Count() : 0;
    }
    std::vector<int> times;
    std::vector<engine::Object*> made;
};

TEST_F(ExponentialBackOffTest, WaitsGrowByTheFactorUpToTheCapAndThenFailDefinitely) {
    auto& loop = Loop({AsyncResult::FAILED_RETRYABLE}, 10, 100, 2, 10);
    const engine::Task<bool> result = loop.Start();
    RunFor(1000);
    ASSERT_TRUE(result.IsSucceeded());
    EXPECT_FALSE(result.Result());
    EXPECT_TRUE(loop.HasFailed());
    std::vector<int> waits;
    for (size_t i = 1; i < times.size(); ++i) waits.push_back(times[i] - times[i - 1]);
    // Each wait ends at the first 1 ms frame past it.
    EXPECT_EQ(waits, (std::vector<int>{10, 20, 40, 80, 100, 100, 100, 100, 100}));
}

TEST_F(ExponentialBackOffTest, AnswersEndTheLoopAsTheySay) {
    const struct {
        std::vector<AsyncResult> answers;
        int attempts;
        bool result;
        size_t runs;
    } cases[] = {
        {{AsyncResult::SUCCEEDED}, 5, true, 1},
        {{AsyncResult::FAILED_RETRYABLE, AsyncResult::SUCCEEDED}, 5, true, 2},
        {{AsyncResult::FAILED_RETRYABLE, AsyncResult::FAILED_DEFINITE}, 5, false, 2},
        {{AsyncResult::FAILED_RETRYABLE}, 1, false, 1},
        {{AsyncResult::FAILED_RETRYABLE, AsyncResult::FAILED_RETRYABLE, AsyncResult::SUCCEEDED},
         -1,
         true,
         3},
    };
    for (const auto& c : cases) {
        times.clear();
        const engine::Task<bool> result = Loop(c.answers, 5, 5, 1, c.attempts).Start();
        RunFor(50);
        ASSERT_TRUE(result.IsSucceeded()) << c.attempts;
        EXPECT_EQ(result.Result(), c.result) << c.attempts;
        EXPECT_EQ(times.size(), c.runs) << c.attempts;
    }
}

TEST_F(ExponentialBackOffTest, DelaysRoundHalvesToEven) {
    const struct {
        int initial;
        float multiplier;
        int next;
    } cases[] = {{3, 1.5f, 4}, {5, 1.5f, 8}, {1, 2.5f, 2}};
    for (const auto& c : cases) {
        auto& loop = Loop({AsyncResult::FAILED_RETRYABLE}, c.initial, 1000, c.multiplier, 2 + 1);
        loop.Start();
        RunFor(c.initial + 1);
        EXPECT_EQ(loop.CurrentDelay(), c.next) << c.initial << " x " << c.multiplier;
        loop.Reset();
    }
}

TEST_F(ExponentialBackOffTest, AResetAbandonsTheLoopInItsWait) {
    auto& loop = Loop({AsyncResult::FAILED_RETRYABLE}, 100, 100, 1, -1);
    const engine::Task<bool> result = loop.Start();
    RunFor(50);
    loop.Reset();
    RunFor(500);
    ASSERT_TRUE(result.IsSucceeded());
    EXPECT_TRUE(result.Result());
    EXPECT_EQ(times.size(), 1u);
}

TEST_F(ExponentialBackOffTest, AnAttemptThatNeverEndsTimesOutAndTheNextStarts) {
    auto never = std::make_shared<engine::CompletionSource<AsyncResult>>();
    int attempts = 0;
    auto& loop = Keep<ExponentialBackOffAsync>(
        [&](const std::string&, int index) {
            ++attempts;
            return index == 0 ? never->Task()
                              : engine::Task<AsyncResult>::FromResult(AsyncResult::SUCCEEDED);
        },
        20, 20, 1, 50, "Test", 3);
    const engine::Task<bool> result = loop.Start();
    RunFor(60);
    EXPECT_EQ(attempts, 1);
    RunFor(30);
    ASSERT_TRUE(result.IsSucceeded());
    EXPECT_TRUE(result.Result());
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(never->Task().IsCompleted());
}

// A long offline spell: retry after retry keeps the one loop's wait, so its retries take no
// more memory however many they are, and a success still ends it.
TEST_F(ExponentialBackOffTest, RetriesWithoutEndKeepOneWaitAndAllocateNothing) {
    int attempts = 0;
    bool online = false;
    auto& loop = Keep<ExponentialBackOff>(
        [&](const std::string&, int) {
            ++attempts;
            return online ? AsyncResult::SUCCEEDED : AsyncResult::FAILED_RETRYABLE;
        },
        1, 1, 1, "Test", -1);
    const engine::Task<bool> result = loop.Start();
    RunFor(100);
    const int before = attempts;
    const size_t allocations = AllocationsOver(1000);
    EXPECT_GT(attempts - before, 400) << "an attempt every millisecond or two";
    EXPECT_EQ(allocations, 0u) << "each retry kept what the one before made";
    online = true;
    RunFor(5);
    ASSERT_TRUE(result.IsSucceeded());
    EXPECT_TRUE(result.Result());
    EXPECT_TRUE(loop.HasSucceeded());
}

// The same for a loop of asynchronous attempts, as the analytics token's loop retries while
// the device is offline: an attempt that fails at once costs its retry nothing, and a loop
// abandoned by a new start still stops.
TEST_F(ExponentialBackOffTest, AsynchronousRetriesAllocateNothingAndANewStartAbandonsTheOldLoop) {
    int attempts = 0;
    bool online = false;
    auto& loop = Keep<ExponentialBackOffAsync>(
        [&](const std::string&, int) {
            ++attempts;
            return engine::Task<AsyncResult>::FromResult(online ? AsyncResult::SUCCEEDED
                                                                : AsyncResult::FAILED_RETRYABLE);
        },
        1, 1, 1, 5, "Test", -1);
    const engine::Task<bool> first = loop.Start();
    // The scheduler's lists grow to hold the attempts' time-outs that wait side by side.
    RunFor(3000);
    const int before = attempts;
    const size_t allocations = AllocationsOver(1000);
    EXPECT_GT(attempts - before, 300) << "an attempt every millisecond or so";
    EXPECT_EQ(allocations, 0u) << "a retry allocated";

    const engine::Task<bool> second = loop.Start();
    RunFor(5);
    ASSERT_TRUE(first.IsCompleted()) << "the abandoned loop went on";
    EXPECT_FALSE(first.Result());
    online = true;
    RunFor(5);
    ASSERT_TRUE(second.IsSucceeded());
    EXPECT_TRUE(second.Result());
}

}  // namespace
}  // namespace pellwick::data
