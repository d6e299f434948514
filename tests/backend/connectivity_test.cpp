// The ping proxy and the online checker against the local server, taken down and brought back.

#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "backend_fixture.h"
#include "support/allocation_counter.h"

namespace pellwick::backend::testing {
namespace {

using connectivity::OnlineCheckerService;
using connectivity::OnlineStatus;
using connectivity::PingProxyService;
using connectivity::PingResult;

class ConnectivityTest : public BackendTest {
protected:
    size_t Pings() {
        size_t count = 0;
        for (const auto& request : server->Requests()) count += request.method == "HEAD";
        return count;
    }
};

TEST_F(ConnectivityTest, CallersShareOnePingAndTheLastAnswerIsKept) {
    PingProxyService& proxy = engine::New<PingProxyService>();
    auto init = proxy.AsyncInit();  // joins the early ping
    Await(init);
    connectivity::PingResponse last;
    ASSERT_TRUE(proxy.TryGetLastResponse(last));
    EXPECT_EQ(last.Result, PingResult::Success);
    EXPECT_TRUE(last.Header("date"));

    server->ClearRequests();
    auto first = proxy.PingAsync(false);
    auto second = proxy.PingAsync(false);
    auto cached = proxy.PingAsync(true);
    Await(first);
    Await(second);
    EXPECT_EQ(Pings(), 1u);
    EXPECT_TRUE(cached.IsCompleted());

    // Every caller's answer, and the one kept, share the ping's headers: handing the answer
    // out copies none of them.
    ASSERT_TRUE(first.Result().Headers);
    EXPECT_EQ(first.Result().Headers, second.Result().Headers);
    ASSERT_TRUE(proxy.TryGetLastResponse(last));
    EXPECT_EQ(last.Headers, first.Result().Headers);
    if (engine::testing::AllocationCounter::Available()) {
        engine::testing::AllocationCounter counter;
        for (int i = 0; i < 10; ++i) proxy.TryGetLastResponse(last);
        EXPECT_EQ(counter.Count(), 0u);
    }

    server->SetDown(true);
    auto down = proxy.PingAsync(false);
    Await(down);
    EXPECT_EQ(down.Result().Result, PingResult::Error);
    EXPECT_FALSE(down.Result().Details.value_or("").empty());
    EXPECT_FALSE(down.Result().Headers);

    proxy.ResetService();
    EXPECT_FALSE(proxy.TryGetLastResponse(last));
}

// The next ping writes its headers over the list of the last answer only when no caller holds
// that answer any more.
TEST_F(ConnectivityTest, TheNextPingLeavesTheHeadersOfAnAnswerThatACallerHoldsAsTheyWere) {
    PingProxyService& proxy = engine::New<PingProxyService>();
    Await(proxy.AsyncInit());
    auto held = proxy.PingAsync(false);
    Await(held);
    const auto headers = held.Result().Headers;
    ASSERT_TRUE(headers);
    const std::vector<engine::WebHeader> before = *headers;

    auto next = proxy.PingAsync(false);
    Await(next);
    ASSERT_TRUE(next.Result().Headers);
    EXPECT_NE(next.Result().Headers, headers) << "a held answer's list was written over";
    ASSERT_EQ(headers->size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ((*headers)[i].name, before[i].name);
        EXPECT_EQ((*headers)[i].value, before[i].value);
    }

    // Once nobody holds it, the list of the last answer takes the next one's headers.
    const auto* reused = next.Result().Headers.get();
    next = {};
    Await(proxy.PingAsync(false));
    connectivity::PingResponse last;
    ASSERT_TRUE(proxy.TryGetLastResponse(last));
    EXPECT_EQ(last.Headers.get(), reused);
    EXPECT_TRUE(last.Header("date"));
}

TEST_F(ConnectivityTest, APingTakesTheAnswerAsItLandsNotAtTheNextQuarterSecondCheck) {
    PingProxyService& proxy = engine::New<PingProxyService>();
    auto init = proxy.AsyncInit();  // past the first ping's wait
    Await(init);

    // The game's clock stands still: only the answer itself can end the ping.
    auto ping = proxy.PingAsync(false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ping.IsCompleted() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        RunFrames(1, 0.0);
    }
    ASSERT_TRUE(ping.IsCompleted());
    EXPECT_EQ(ping.Result().Result, PingResult::Success);
}

// While the answer is late, the ping's frames cost nothing; the time-out still ends it, and the
// next ping is answered again.
TEST_F(ConnectivityTest, ALateAnswerCostsTheWaitingFramesNothingAndTheTimeOutEndsThePing) {
    PingProxyService& proxy = engine::New<PingProxyService>();
    Await(proxy.AsyncInit());  // a success: the next pings wait at most the short time-out
    server->SetDelay("/", std::chrono::seconds(30));
    auto ping = proxy.PingAsync(false);
    RunFrames(2, 0.05);  // the ping's first frames set it up
    size_t allocations = 0;
    for (int frame = 0; frame < 20; ++frame) {  // a second of the game's real time
        const bool counts = engine::testing::AllocationCounter::Available();
        engine::testing::AllocationCounter counter;
        RunFrames(1, 0.05);
        if (counts) allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0u) << "a frame spent waiting for the answer allocated";
    ASSERT_FALSE(ping.IsCompleted()) << "the answer was held back";

    RunFrames(20, 0.05);
    ASSERT_TRUE(ping.IsCompleted()) << "no time-out after the short time-out's two seconds";
    EXPECT_EQ(ping.Result().Result, PingResult::Timeout);
    EXPECT_EQ(ping.Result().Details.value_or(""), "Request timed out after 2s.");

    server->ClearDelays();
    auto again = proxy.PingAsync(false);
    Await(again);
    EXPECT_EQ(again.Result().Result, PingResult::Success);

    // A reset during a late answer cancels the ping at once, not at the time-out.
    server->SetDelay("/", std::chrono::seconds(30));
    auto cancelled = proxy.PingAsync(false);
    RunFrames(2, 0.05);
    proxy.ResetService();
    RunFrames(1, 0.05);
    ASSERT_TRUE(cancelled.IsCompleted());
    EXPECT_EQ(cancelled.Result().Result, PingResult::Cancelled);
}

// The online checker pings every few seconds while the game runs (through a leaderboard, a
// race): once warm, its rounds (the wait, the ping and its answer, the status read) cost the
// game's thread no allocation.
TEST_F(ConnectivityTest, ThePingsRoundsAllocateNothingOnceWarm) {
    connectivity::OnlineCheckerConfig* config = connectivity::OnlineCheckerConfig::Instance();
    ASSERT_NE(config, nullptr);
    const float interval = config->refreshInterval;
    config->refreshInterval = 0.2f;
    PingProxyService& proxy = engine::New<PingProxyService>();
    OnlineCheckerService& checker = engine::New<OnlineCheckerService>();
    checker.UsePingProxy(&proxy);
    Await(checker.AsyncInit());
    config->refreshInterval = interval;
    ASSERT_TRUE(checker.TryIsOnline());

    // Frames move the clock by the real time that passed, as the game's do.
    const auto run = [&](double seconds) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        auto last = Clock::now();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = Clock::now();
            RunFrames(1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
    };
    run(0.5);  // the first rounds make the room the next ones reuse
    const size_t before = Pings();
    const bool counts = engine::testing::AllocationCounter::Available();
    engine::testing::AllocationCounter counter;
    run(1.2);
    const size_t allocations = counts ? counter.Count() : 0;
    EXPECT_GE(Pings() - before, 3u) << "the rounds went on";
    EXPECT_EQ(allocations, 0u) << "a ping's round allocated on the game thread";
    EXPECT_TRUE(checker.TryIsOnline());
    checker.ResetService();
}

class Queued : public engine::Object {
public:
    int runs = 0;
    bool fail = false;
    void Run() {
        ++runs;
        if (fail) {
            fail = false;
            throw std::runtime_error("a queued action failed");
        }
    }
};

class StatusLog : public engine::Object {
public:
    std::vector<OnlineStatus> seen;
    void OnChanged(OnlineStatus status) { seen.push_back(status); }
};

TEST_F(ConnectivityTest, TheStatusFollowsTheServerAndQueuedActionsRunOnceWhenItComesBack) {
    PingProxyService& proxy = engine::New<PingProxyService>();
    OnlineCheckerService& checker = engine::New<OnlineCheckerService>();
    checker.UsePingProxy(&proxy);
    StatusLog& log = engine::New<StatusLog>();
    checker.OnOnlineStatusChanged().Add(&log, &StatusLog::OnChanged);
    std::optional<OnlineStatus> status;
    EXPECT_FALSE(checker.TryGetCurrentStatus(status));
    EXPECT_FALSE(checker.TryIsOnline());

    auto init = checker.AsyncInit();
    Await(init);
    EXPECT_TRUE(checker.TryIsOnline());
    EXPECT_EQ(log.seen, std::vector<OnlineStatus>{OnlineStatus::ONLINE});

    server->SetDown(true);
    auto check = checker.AsyncOnlineCheck();
    Await(check);
    EXPECT_FALSE(checker.TryIsOnline());

    Queued& action = engine::New<Queued>();
    for (int i = 0; i < 3; ++i)
        checker.DoWhenOnline(OnlineCheckerService::Action(&action, &Queued::Run));
    RunFrames(5);
    EXPECT_EQ(action.runs, 0);

    server->SetDown(false);
    auto back = checker.AsyncOnlineCheck();
    Await(back);
    EXPECT_TRUE(checker.TryIsOnline());
    EXPECT_EQ(action.runs, 1);
    EXPECT_EQ(log.seen, (std::vector<OnlineStatus>{OnlineStatus::ONLINE, OnlineStatus::OFFLINE,
                                                   OnlineStatus::ONLINE}));

    // An action cancelled while queued never runs.
    server->SetDown(true);
    Await(checker.AsyncOnlineCheck());
    checker.DoWhenOnline(OnlineCheckerService::Action(&action, &Queued::Run));
    RunFrames(5);
    checker.CancelDoWhenOnline(OnlineCheckerService::Action(&action, &Queued::Run));
    server->SetDown(false);
    Await(checker.AsyncOnlineCheck());
    EXPECT_EQ(action.runs, 1);
    checker.ResetService();
}

TEST_F(ConnectivityTest, ACheckThatFailsFreesItsSlotForTheNextOne) {
    PingProxyService& proxy = engine::New<PingProxyService>();
    OnlineCheckerService& checker = engine::New<OnlineCheckerService>();
    checker.UsePingProxy(&proxy);
    Await(checker.AsyncInit());
    server->SetDown(true);
    Await(checker.AsyncOnlineCheck());
    Queued& action = engine::New<Queued>();
    action.fail = true;
    checker.DoWhenOnline(OnlineCheckerService::Action(&action, &Queued::Run));
    RunFrames(5);

    server->SetDown(false);
    auto failing = checker.AsyncOnlineCheck();
    Await(failing);
    EXPECT_TRUE(failing.IsFaulted());
    (void)failing.Error();

    server->SetDown(true);
    auto next = checker.AsyncOnlineCheck();
    Await(next);
    EXPECT_TRUE(next.IsSucceeded());
    EXPECT_FALSE(checker.TryIsOnline());
    checker.ResetService();
}

}  // namespace
}  // namespace pellwick::backend::testing
