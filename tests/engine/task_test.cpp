#include "engine/async/task.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "engine/async/completion_source.h"
#include "engine/async/main_thread.h"
#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/async/semaphore.h"
#include "engine/async/when.h"
#include "engine/async/worker_job.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/time/clock.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using TaskTest = testing::EngineTest;

Task<int> Twice(Task<int> input) { co_return 2 * co_await input; }

class Worker : public Object {
public:
    Task<int> WaitFor(Task<int> input) {
        ++started;
        const int value = co_await input;
        ++resumed;
        co_return value;
    }
    Routine Ticks() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    int started = 0;
    int resumed = 0;
    int ticks = 0;
};

Task<void> PushResult(Task<int> task, std::vector<int>* order) { order->push_back(co_await task); }

Task<void> PushResultPlusOne(Task<int> task, std::vector<int>* order) {
    order->push_back(co_await task + 1);
}

Task<void> NoteCancellation(Task<int> task, bool* sawCancel) {
    try {
        co_await task;
    } catch (const OperationCanceled&) {
        *sawCancel = true;
    }
}

Task<int> FailAfterAFrame() {
    co_await Yield();
    throw std::runtime_error("broken");
}

Task<std::string> CatchFailure(Task<int> task) {
    try {
        co_await task;
    } catch (const std::runtime_error& error) {
        co_return error.what();
    }
    co_return "";
}

Task<void> UseForAFrame(AsyncSemaphore* semaphore, std::vector<int>* order, int id) {
    co_await semaphore->Wait();
    order->push_back(id);
    co_await Yield();
    semaphore->Release();
}

/// A model shared by identity whose task records what it saw.
class SharedModel : public std::enable_shared_from_this<SharedModel> {
public:
    explicit SharedModel(bool* gone) : _gone(gone) {}
    ~SharedModel() { *_gone = true; }
    Task<int> Doubled(Task<int> task) { co_return _factor* co_await task; }

private:
    bool* _gone;
    int _factor = 2;
};

Task<void> Tick(std::shared_ptr<int> ticks) {
    co_await Delay(0.05s);
    ++*ticks;
}

/// A watch that checks something every little while, as countdowns and monitors do: a timed
/// wait and a task of its own on each turn.
Routine Watch(std::shared_ptr<int> ticks) {
    for (;;) {
        co_await Tick(ticks);
        co_await NextFrame();
    }
}

TEST_F(TaskTest, AWatchThatWaitsInALoopAllocatesNothingOnceItHasRunAWhile) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    auto ticks = std::make_shared<int>(0);
    Routine watch = Watch(ticks);
    RunSeconds(1);  // the pools fill with what a turn needs
    const int before = *ticks;
    size_t allocations = 0;
    for (int frame = 0; frame < 120; ++frame) {
        testing::AllocationCounter counter;
        RunFrames(1);
        allocations += counter.Count();
    }
    EXPECT_GT(*ticks - before, 20) << "the watch kept turning";
    EXPECT_EQ(allocations, 0u) << "coroutine frames, task states and waiter lists are reused";
    watch.Stop();
}

TEST_F(TaskTest, ATaskOfASharedModelKeepsTheModelUntilItEnds) {
    bool gone = false;
    CompletionSource<int> source;
    auto model = std::make_shared<SharedModel>(&gone);
    const Task<int> doubled = model->Doubled(source.Task());
    model.reset();
    EXPECT_FALSE(gone) << "the waiting task holds a share";
    source.TrySetResult(21);
    EXPECT_EQ(doubled.Result(), 42);
    EXPECT_TRUE(gone);
}

TEST_F(TaskTest, StartsAtOnceAndResumesEveryAwaiterInOrder) {
    CompletionSource<int> source;
    std::vector<int> order;
    const Task<void> a = PushResult(source.Task(), &order);
    const Task<void> b = PushResultPlusOne(source.Task(), &order);
    EXPECT_FALSE(a.IsCompleted());
    source.TrySetResult(10);
    EXPECT_EQ(order, (std::vector<int>{10, 11}));
    EXPECT_TRUE(a.IsSucceeded() && b.IsSucceeded());
    EXPECT_FALSE(source.TrySetResult(3));
    EXPECT_EQ(Twice(source.Task()).Result(), 20);
}

TEST_F(TaskTest, ATaskOfADestroyedObjectIsNeverResumedAndItsAwaitersSeeACancellation) {
    Worker& worker = New<Worker>();
    CompletionSource<int> source;
    const Task<int> task = worker.WaitFor(source.Task());
    bool sawCancel = false;
    NoteCancellation(task, &sawCancel);
    EXPECT_EQ(worker.started, 1);
    Object::DestroyImmediate(&worker);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_TRUE(sawCancel);
    source.TrySetResult(1);
    RunFrames();
    Worker& fresh = New<Worker>();  // reuses the slot; the old task must not touch it
    EXPECT_EQ(fresh.resumed, 0);
    Object::DestroyImmediate(&fresh);
}

TEST_F(TaskTest, AFailureReachesItsAwaiterOrIsLoggedOnce) {
    const Task<int> awaited = FailAfterAFrame();
    const Task<std::string> caught = CatchFailure(awaited);
    std::vector<std::string> logged;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Exception) logged.emplace_back(entry.text);
    });
    {
        FailAfterAFrame();
    }  // nobody keeps or awaits this one
    RunFrames(2);
    Log::RemoveSink(sink);
    EXPECT_EQ(caught.Result(), "broken");
    EXPECT_EQ(logged, (std::vector<std::string>{"broken"}));
}

TEST_F(TaskTest, WhenAnyPrefersTheFirstListedAndWhenAllWaitsForAll) {
    CompletionSource<int> a;
    CompletionSource<int> b;
    b.TrySetResult(2);
    CompletionSource<int> c;
    c.TrySetResult(3);
    EXPECT_EQ(WhenAny({a.Task(), b.Task(), c.Task()}).Result(), 1u);
    const Task<std::vector<int>> all = WhenAllResults<int>({a.Task(), b.Task()});
    EXPECT_FALSE(all.IsCompleted());
    a.TrySetResult(1);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));
    CompletionSource<void> failing;
    const Task<void> both = WhenAll({failing.Task(), a.Task()});
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_TRUE(both.IsFaulted());
}

// A wait on tasks of which one never ends (its source dropped unset) holds nothing once nobody
// holds it or that task: the tasks and the wait are freed, the ended ones included.
TEST_F(TaskTest, AWhenAllOverATaskThatNeverEndsIsFreedWithIt) {
    std::weak_ptr<detail::TaskStateBase> wait;
    std::weak_ptr<detail::TaskStateBase> ended;
    {
        CompletionSource<void> never;
        CompletionSource<void> done;
        const Task<void> all = WhenAll({never.Task(), done.Task()});
        done.TrySetResult();
        EXPECT_FALSE(all.IsCompleted());
        wait = all.State();
        ended = done.Task().State();
    }
    EXPECT_TRUE(wait.expired());
    EXPECT_TRUE(ended.expired());
}

/// One round of a wait with a time limit, as a ping makes it: the answer races a time-out that a
/// source of its own cancels, linked to the caller's token.
Task<size_t> AnswerWithin(Task<int> answer, std::chrono::duration<double> limit,
                          CancellationToken caller) {
    CancellationSource timeLimit;
    const CancellationRegistration link = caller.Register([&timeLimit] { timeLimit.Cancel(); });
    const Task<void> timeout = Delay(limit, timeLimit.Token());
    const size_t first = co_await WhenAny({answer, timeout});
    timeLimit.Cancel();
    co_return first;
}

Task<void> BothOf(Task<int> first, Task<int> second) { co_await WhenAll({first, second}); }

// Each round makes its sources, tasks and continuations afresh; once the pool holds their blocks
// and the scheduler's lists their room, a round takes nothing from the heap, whichever side wins.
TEST_F(TaskTest, WhenAnyAndACancellableWaitAllocateNothingOnceWarmed) {
    CancellationSource caller;
    size_t allocations = 0;
    std::vector<size_t> winners;
    winners.reserve(24);
    for (int round = 0; round < 24; ++round) {
        const bool answered = round % 2 == 0;
        size_t made = 0;
        {
            testing::AllocationCounter counter;
            CompletionSource<int> answer;
            CompletionSource<int> other;
            const Task<size_t> raced =
                AnswerWithin(answer.Task(), answered ? 10s : 0s, caller.Token());
            const Task<void> both = BothOf(answer.Task(), other.Task());
            if (answered) answer.TrySetResult(round);
            RunFrames(1);  // a time-out of no length ends; a cancelled wait leaves the queue
            if (!answered) answer.TrySetResult(round);
            other.TrySetResult(round);
            EXPECT_TRUE(both.IsSucceeded());
            winners.push_back(raced.Result());
            made = counter.Count();
        }
        if (round >= 4) allocations += made;
    }
    EXPECT_EQ(winners[0], 0u) << "the answer came first";
    EXPECT_EQ(winners[1], 1u) << "the time-out came first";
    EXPECT_EQ(Scheduler::PendingCount(), 0u) << "no wait was left behind";
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

// A manager that has run one task at a time until now, then runs several side by side for the
// first time (a quiet wait beside an upload and its check, deep into a session), takes their
// frames from the pool and their places in its list from the room of its first task.
TEST_F(TaskTest, AnOwnersFirstTasksSideBySideAllocateNothingOnceThePoolIsWarm) {
    CompletionSource<int> warmSource;
    Worker& warm = New<Worker>();
    for (int round = 0; round < 2; ++round) {
        const Task<int> a = warm.WaitFor(warmSource.Task());
        const Task<int> b = warm.WaitFor(warmSource.Task());
        const Task<int> c = warm.WaitFor(warmSource.Task());
        const Task<int> d = warm.WaitFor(warmSource.Task());
    }
    warmSource.TrySetResult(1);
    RunFrames(1);
    Worker& fresh = New<Worker>();
    CompletionSource<int> first;
    const Task<int> alone = fresh.WaitFor(first.Task());
    first.TrySetResult(1);
    EXPECT_EQ(alone.Result(), 1);
    CompletionSource<int> answer;
    size_t allocations = 0;
    {
        testing::AllocationCounter counter;
        const Task<int> a = fresh.WaitFor(answer.Task());
        const Task<int> b = fresh.WaitFor(answer.Task());
        const Task<int> c = fresh.WaitFor(answer.Task());
        const Task<int> d = fresh.WaitFor(answer.Task());
        allocations = counter.Count();
        answer.TrySetResult(7);
        EXPECT_EQ(a.Result() + b.Result() + c.Result() + d.Result(), 28);
    }
    EXPECT_EQ(fresh.resumed, 5);
    Object::DestroyImmediate(&warm);
    Object::DestroyImmediate(&fresh);
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

// A token's registrations and a task's continuations hold their functions inside themselves, or
// in the pool when they are large; each is called once and dropped with its registration.
TEST_F(TaskTest, ContinuationsAndCancellationCallbacksRunOnceAndLargeOnesTakeTheirBlockBack) {
    std::array<int, 16> payload{};
    payload.back() = 5;
    int total = 0;
    const auto large = [payload, &total] { total += payload.back(); };
    static_assert(sizeof(large) > 64, "held in a block of the pool");
    for (int round = 0; round < 6; ++round) {
        size_t made = 0;
        {
            testing::AllocationCounter counter;
            CancellationSource source;
            const CancellationRegistration kept = source.Token().Register(large);
            CancellationRegistration dropped = source.Token().Register([&total] { total += 100; });
            dropped.Dispose();
            CompletionSource<int> done;
            done.Task().OnDone(large);
            done.TrySetResult(1);
            source.Cancel();
            source.Cancel();
            made = counter.Count();
        }
        if (round >= 2 && testing::AllocationCounter::Available()) EXPECT_EQ(made, 0u) << round;
    }
    EXPECT_EQ(total, 6 * 2 * 5);
}

TEST_F(TaskTest, DelaysFollowGameOrRealTimeAndCanBeCancelled) {
    const Task<void> game = Delay(1s);
    const Task<void> real = DelayRealtime(1s);
    CancellationSource cancel;
    const Task<void> cancelled = Delay(5s, cancel.Token());
    Clock::SetTimeScale(0);
    RunFrames(70);
    EXPECT_FALSE(game.IsCompleted()) << "game time stands still at scale 0";
    EXPECT_TRUE(real.IsSucceeded());
    Clock::SetTimeScale(1);
    RunFrames(61);
    EXPECT_TRUE(game.IsSucceeded());
    cancel.Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(TaskTest, ADelayMadeBeforeTheClockIsSetBackLastsNoLongerThanItWasMadeFor) {
    RunFrames(600);  // ten seconds at the frames' 60 a second
    const Task<void> real = DelayRealtime(1s);
    const Task<void> game = Delay(1s);
    Clock::Reset();
    RunFrames(61);
    EXPECT_TRUE(real.IsSucceeded());
    EXPECT_TRUE(game.IsSucceeded());
}

TEST_F(TaskTest, SemaphoreHandsPlacesOutInOrder) {
    AsyncSemaphore semaphore(1);
    std::vector<int> order;
    UseForAFrame(&semaphore, &order, 1);
    UseForAFrame(&semaphore, &order, 2);
    UseForAFrame(&semaphore, &order, 3);
    EXPECT_EQ(order, (std::vector<int>{1}));
    RunFrames(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(semaphore.CurrentCount(), 1);
}

// A wait that can be cancelled gives up its turn on cancellation and is undone when its place
// comes; once the pool holds its blocks, queueing, cancelling and handing out allocate nothing.
TEST_F(TaskTest, ACancellableSemaphoreWaitGivesUpItsTurnAndAllocatesNothingOnceWarmed) {
    AsyncSemaphore semaphore(1);
    ASSERT_TRUE(semaphore.Wait().IsSucceeded());
    size_t allocations = 0;
    for (int round = 0; round < 8; ++round) {
        size_t made = 0;
        {
            testing::AllocationCounter counter;
            CancellationSource first;
            CancellationSource second;
            const Task<void> given = semaphore.Wait(first.Token());
            const Task<void> next = semaphore.Wait(second.Token());
            first.Cancel();
            EXPECT_TRUE(given.IsCanceled()) << round;
            semaphore.Release();
            EXPECT_TRUE(next.IsSucceeded()) << round << ": the cancelled wait gave up its turn";
            second.Cancel();  // after its place came: undone, so nothing happens
            made = counter.Count();
        }
        if (round >= 2) allocations += made;
    }
    EXPECT_EQ(semaphore.CurrentCount(), 0);
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

// A semaphore that goes with waiters queued cancels their waits, so that nothing awaits them for
// ever; a token may outlive it, and cancelling it then reaches nothing gone (the address
// sanitizer would see it).
TEST_F(TaskTest, ASemaphoreThatGoesCancelsItsWaitersAndTheirTokensTouchNothing) {
    CancellationSource source;
    Task<void> cancellable;
    Task<void> plain;
    Task<void> held;
    {
        AsyncSemaphore semaphore(1);
        held = semaphore.Wait();
        cancellable = semaphore.Wait(source.Token());
        plain = semaphore.Wait();
    }
    EXPECT_TRUE(held.IsSucceeded());
    EXPECT_TRUE(cancellable.IsCanceled());
    EXPECT_TRUE(plain.IsCanceled());
    source.Cancel();
    EXPECT_TRUE(cancellable.IsCanceled());
}

TEST_F(TaskTest, RoutinesRunTheirFirstStepAtOnceAndEndWithTheirHost) {
    Worker& worker = New<Worker>();
    Routine routine = worker.Ticks();
    EXPECT_EQ(worker.ticks, 1);
    RunFrames(3);
    EXPECT_EQ(worker.ticks, 4);
    routine.Stop();
    RunFrames(2);
    EXPECT_EQ(worker.ticks, 4);
    EXPECT_EQ(routine.Status(), TaskStatus::Canceled);
    worker.Ticks();
    Object::DestroyImmediate(&worker);
    RunFrames(2);  // the routine of a destroyed host is never resumed (ASan would see it)
}

TEST_F(TaskTest, WorkerResultsArriveAtTheStartOfAFrame) {
    const Task<int> task = Workers::Run<int>(WorkerPool::Disk, [] { return 7; });
    while (Workers::InFlight() > 0 && !task.IsCompleted()) RunFrames();
    EXPECT_EQ(task.Result(), 7);
    EXPECT_EQ(Workers::InFlight(), 0);
}

// Jobs queue behind a busy worker without the game's thread allocating: how many wait at once
// depends on how soon the worker's thread runs, which a loaded machine delays, and a queue that
// made its room then would allocate in a frame that allocates nothing otherwise.
TEST_F(TaskTest, JobsQueuedBehindABusyWorkerCostTheGameThreadNothing) {
    std::atomic<int> done{0};
    std::atomic<bool> release{false};
    Workers::Start(WorkerPool::Disk, [&done] { ++done; });  // the pool's thread is made
    while (done.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Workers::Start(WorkerPool::Disk, [&release] {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    size_t allocations = 0;
    {
        testing::AllocationCounter counter;
        for (int i = 0; i < 40; ++i) Workers::Start(WorkerPool::Disk, [&done] { ++done; });
        allocations = counter.Count();
    }
    release = true;
    while (done.load() < 41) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

// A job run again and again works in its own room and costs the game's thread nothing once
// warmed; its failure fails the run, and a job dropped while it runs leaves the worker its room.
TEST_F(TaskTest, AWorkerJobRunsAgainInItsRoomWithoutAllocatingAndSurvivesItsOwner) {
    struct Room {
        int input = 0;
        std::string output;
    };
    const auto runToEnd = [](const Task<void>& run) {
        while (!run.IsCompleted()) {
            RunFrames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    WorkerJob<Room> job(WorkerPool::Compute, [](Room& room) {
        if (room.input < 0) throw std::runtime_error("no negative input");
        room.output = std::string(40, char('a' + room.input % 26));
    });
    size_t allocations = 0;
    for (int i = 0; i < 10; ++i) {
        Task<void> run;
        {
            testing::AllocationCounter counter;
            job.Room().input = i;
            run = job.Run();
            if (i >= 2) allocations += counter.Count();
        }
        EXPECT_TRUE(job.IsRunning());
        EXPECT_THROW(job.Run(), std::logic_error);
        runToEnd(run);
        EXPECT_TRUE(run.IsSucceeded());
        EXPECT_EQ(job.Room().output, std::string(40, char('a' + i))) << i;
    }
    if (testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);

    job.Room().input = -1;
    const Task<void> failed = job.Run();
    runToEnd(failed);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_FALSE(job.IsRunning());

    // The owner goes while its job runs: the worker still has its room, and the run still ends.
    std::atomic<bool> release{false};
    Task<void> orphan;
    {
        WorkerJob<Room> dropped(WorkerPool::Compute, [&release](Room& room) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            room.output = std::string(100, 'z');
        });
        orphan = dropped.Run();
    }
    release = true;
    runToEnd(orphan);
    EXPECT_TRUE(orphan.IsSucceeded());
    EXPECT_EQ(Workers::InFlight(), 0);
}

// Work handed to the main thread runs in room that it keeps, and work that drains the queue
// from inside a drain runs there and then, without upsetting the drain it came from.
TEST_F(TaskTest, TheMainThreadsQueueKeepsItsRoomAndMayBeDrainedFromInside) {
    std::vector<int> order;
    MainThread::Post([&order] {
        order.push_back(1);
        MainThread::Post([&order] { order.push_back(3); });
        MainThread::Drain();
        order.push_back(2);
    });
    MainThread::Post([&order] { order.push_back(4); });
    MainThread::Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4}));

    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    int ran = 0;
    const auto postSome = [&ran] {
        for (int i = 0; i < 8; ++i) MainThread::Post([&ran] { ++ran; });
    };
    for (int round = 0; round < 2; ++round) {  // both lists grow to what a round needs
        postSome();
        MainThread::Drain();
    }
    testing::AllocationCounter counter;
    postSome();
    MainThread::Drain();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(ran, 24);
}

}  // namespace
}  // namespace engine
