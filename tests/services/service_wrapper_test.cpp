/*
 * Checks how a service wrapper turns one service start into a status, a response and timing
 * figures. Tests register a fake service, start it through the wrapper, move simulated time, and
 * then let the fake answer, throw or stay silent. The wrapper holds the state in between, so tests
 * look at it both before and after the answer. Time limits, focus, user prompts and resets are
 * each covered, along with answers that arrive too late.
 */
#include "engine/app/loop.h"
#include "engine/time/clock.h"
#include "test_services.h"

namespace pellwick::services::testing {

namespace {

using Response = ServiceInitializationResponse;

class ServiceWrapperTest : public ServicesTest {
protected:
    template <class T>
    ServiceWrapper& Wrapper() {
        return WrapperOf(&engine::TypeOf<T>());
    }
    void TearDown() override {
        // Focus is engine-wide state. Giving it back here keeps a test that stopped halfway
        // without focus from freezing the time-outs of later tests.
        engine::Loop::SetFocus(true);
        ServicesTest::TearDown();
    }
};

TEST_F(ServiceWrapperTest, TwoStartsInARowRunTheServiceOnceAndShareTheResponse) {
    ManualService& service = Register<ManualService>();
    const auto first = Wrapper<ManualService>().InitializeService(10);
    const auto second = Wrapper<ManualService>().InitializeService(10);
    EXPECT_EQ(Wrapper<ManualService>().status(), ServiceStatus::IN_PROGRESS);
    // One answer completes both tasks, as the second call joined the start already in progress.
    service.Answer(Response(ServiceStatus::SUCCESS, "fine"));
    EXPECT_EQ(service.starts, 1);
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(second.Result().Details(), "fine");
    // A call made after the end gets the finished response without waiting for a frame.
    EXPECT_EQ(Wrapper<ManualService>().InitializeService(10).Result().Details(), "fine");
    EXPECT_EQ(Wrapper<ManualService>().Stats().name, "ManualService");
}

TEST_F(ServiceWrapperTest, TheTimeOutFailsAStartThatDoesNotAnswerAndIgnoresItsLateAnswer) {
    ManualService& service = Register<ManualService>();
    LogCapture log;
    const auto start = Wrapper<ManualService>().InitializeService(2);
    // 1.9 seconds stay under the limit of 2, and the further 0.3 bring the total to 2.2.
    RunSeconds(1.9, 0.05);
    EXPECT_FALSE(start.IsCompleted());
    RunSeconds(0.3, 0.05);
    ASSERT_TRUE(start.IsCompleted());
    EXPECT_EQ(start.Result(), Response::Timeout());
    EXPECT_TRUE(
        log.Contains("Init timed out for service of type "
                     "Pellwick.Services.Testing.ManualService after $2 seconds."));
    // The start has already been settled as a time-out, so a success arriving now must not change
    // the status.
    service.Answer();
    EXPECT_EQ(Wrapper<ManualService>().status(), ServiceStatus::FAILURE);
}

TEST_F(ServiceWrapperTest, AZeroTimeOutFailsAStartThatDoesNotEndAtOnce) {
    ManualService& slow = Register<ManualService>();
    const auto start = Wrapper<ManualService>().InitializeService(0);
    // No frame is run before this line: with a limit of 0 the start has failed by the time the
    // call returns.
    EXPECT_EQ(start.Result(), Response::Timeout());
    slow.Answer();

    OtherService& quick = Register<OtherService>();
    // Answered before it is started, so the start ends within the call and the zero limit does not
    // apply.
    quick.Answer();
    EXPECT_EQ(Wrapper<OtherService>().InitializeService(0).Result(), Response::Success());
}

TEST_F(ServiceWrapperTest, ANegativeTimeOutNeverFailsTheService) {
    NoTimeoutService& service = Register<NoTimeoutService>();
    const auto start = Wrapper<NoTimeoutService>().InitializeService(1);
    // 30 seconds go by although the caller passed a limit of 1, so the service's own negative
    // value takes precedence.
    RunSeconds(30, 0.25);
    EXPECT_FALSE(start.IsCompleted());
    service.Answer();
    EXPECT_EQ(start.Result(), Response::Success());
}

TEST_F(ServiceWrapperTest, TimeWithoutFocusDoesNotCountTowardsTheTimeOut) {
    ManualService& service = Register<ManualService>();
    const auto start = Wrapper<ManualService>().InitializeService(10);
    RunSeconds(4, 0.05);
    engine::Loop::SetFocus(false);
    RunSeconds(3, 0.05);
    engine::Loop::SetFocus(true);
    RunSeconds(5, 0.05);
    EXPECT_FALSE(start.IsCompleted());  // 12 s passed, 9 of them focused
    service.Answer();
    EXPECT_EQ(start.Result(), Response::Success());
}

TEST_F(ServiceWrapperTest, OnlyTheFirstPromptIsMeasuredAndPausesTheTimeOut) {
    PromptingService& service = Register<PromptingService>();
    const auto start = Wrapper<PromptingService>().InitializeService(3);
    RunSeconds(1, 0.05);
    service.OnUserInteractionStart().Invoke();
    // These 5 seconds fall inside the first prompt and are not counted. The limit of 3 has used up
    // only 1 second when the prompt ends.
    RunSeconds(5, 0.05);
    service.OnUserInteractionEnd().Invoke();
    EXPECT_FALSE(start.IsCompleted());
    service.OnUserInteractionStart().Invoke();  // a second prompt neither counts nor pauses
    // 1 + 2.2 seconds exceed the limit of 3. If the second prompt paused the clock as well, the
    // count would still be at 1 and the start would be pending.
    RunSeconds(2.2, 0.05);
    ASSERT_TRUE(start.IsCompleted());
    EXPECT_EQ(start.Result(), Response::Timeout());
    const ServiceWrapper& wrapper = Wrapper<PromptingService>();
    EXPECT_TRUE(wrapper.Stats().isInteractive);
    // The tolerance is one step of 0.05 seconds plus a small margin, because prompts are timed in
    // whole frames.
    EXPECT_NEAR(wrapper.userInteractionDuration(), 5, 0.06);
    EXPECT_NEAR(wrapper.nonInteractedInitDuration(), wrapper.initDuration() - 5, 0.06);
}

TEST_F(ServiceWrapperTest, AStartThatThrowsFailsWithTheMessage) {
    ManualService& service = Register<ManualService>();
    service.throwOnStart = "disk full";
    LogCapture log;
    // The result is read without running a frame: the exception is caught inside the call and
    // becomes a FAILURE response carrying its message.
    const Response response = Wrapper<ManualService>().InitializeService(10).Result();
    EXPECT_EQ(response, Response(ServiceStatus::FAILURE, "disk full"));
    EXPECT_TRUE(
        log.Contains("[ServicesManager] Service had an uncaught error: "
                     "Pellwick.Services.Testing.ManualService - disk full"));
}

TEST_F(ServiceWrapperTest, AResetClearsTheStatsAndTheNextStartRunsAgain) {
    ManualService& service = Register<ManualService>();
    ServiceWrapper& wrapper = Wrapper<ManualService>();
    wrapper.InitializeService(10);
    RunSeconds(1);
    service.Answer();
    wrapper.ResetService();
    EXPECT_EQ(service.resets, 1);
    EXPECT_EQ(wrapper.status(), ServiceStatus::NOT_STARTED);
    EXPECT_EQ(wrapper.initResponse(), Response::NotStarted());
    EXPECT_EQ(wrapper.initDuration(), 0);
    // Registered after the reset, so the success before it no longer counts and the waiter stays
    // pending until the second start ends.
    const auto wait = ServicesManager::Instance().WaitForService<ManualService>();
    EXPECT_FALSE(wait.IsCompleted());
    wrapper.InitializeService(10);
    EXPECT_EQ(service.starts, 2);
    service.Answer(Response::Failure());
    // A failed start gives the waiter a FAILURE status; it does not leave it waiting.
    EXPECT_EQ(wait.Result(), ServiceStatus::FAILURE);
}

// A waiter for a service that had not started yet is answered by the start after a reset.
TEST_F(ServiceWrapperTest, AResetKeepsTheWaitersOfAStartThatHasNotEnded) {
    ManualService& service = Register<ManualService>();
    ServiceWrapper& wrapper = Wrapper<ManualService>();
    const auto wait = ServicesManager::Instance().WaitForService<ManualService>();
    wrapper.ResetService();
    wrapper.InitializeService(10);
    service.Answer();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Result(), ServiceStatus::SUCCESS);
}

TEST_F(ServiceWrapperTest, AStartThatOutlivesAResetCannotEndTheNextOne) {
    ManualService& service = Register<ManualService>();
    ServiceWrapper& wrapper = Wrapper<ManualService>();
    // Keeps hold of the source the first start waits on. After the reset service.Answer() ends the
    // second start, so this copy is the only way left to send the outdated answer.
    engine::CompletionSource<Response> first = service.answer;
    // The limit of -1 rules out a time-out, so that only the two answers can end a start.
    wrapper.InitializeService(-1);
    wrapper.ResetService();
    const auto second = wrapper.InitializeService(-1);
    first.TrySetResult(Response::Failure());
    EXPECT_FALSE(second.IsCompleted());
    EXPECT_EQ(wrapper.status(), ServiceStatus::IN_PROGRESS);
    service.Answer();
    EXPECT_EQ(second.Result(), Response::Success());
}

}  // namespace
}  // namespace pellwick::services::testing
