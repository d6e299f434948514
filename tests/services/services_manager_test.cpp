/*
 * Checks how the process-wide ServicesManager and its static event lists respond to registration,
 * look-up, waiting and late subscription. A test registers a ManualService, begins its start
 * through the wrapper and ends it with Answer, so the outcome and its moment are the test's
 * choice. A wait on a registered service is a task that completes when that start ends. The
 * fixture empties the locator and the event lists around each test, because the process shares
 * them.
 */
#include "engine/app/loop.h"
#include "engine/async/cancellation.h"
#include "test_services.h"

namespace pellwick::services::testing {

namespace {

using Response = ServiceInitializationResponse;

class ServicesManagerTest : public ServicesTest {};

TEST_F(ServicesManagerTest, AnUnregisteredClassIsUnknownAndTheAvailableServicesAreListed) {
    Register<ManualService>();
    Register<OtherService>();
    LogCapture log;
    EXPECT_EQ(ServicesManager::Instance().GetServiceStatus<NoTimeoutService>(),
              ServiceStatus::UNKNOWN);
    // One error comes from the failed look-up; the second lists what is registered, each name
    // after a line break.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("is not a service."), std::string::npos);
    EXPECT_EQ(log.errors[1],
              "[ServicesManager] Available services are : "
              "\nPellwick.Services.Testing.ManualService\nPellwick.Services.Testing.OtherService");
}

TEST_F(ServicesManagerTest, GetServiceBeforeAnythingIsRegisteredLogsBothErrorsAndAnswersNull) {
    LogCapture log;
    EXPECT_EQ(ServicesManager::Instance().GetService<ManualService>(), nullptr);
    // The fixture leaves the registry empty, so the status query fails with a different error from
    // the one for an unregistered class above, and GetService then adds its own.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("is not yet ready to provide services' statuses."),
              std::string::npos);
    EXPECT_EQ(log.errors[1],
              "[ServicesManager] Failed to get service "
              "'Pellwick.Services.Testing.ManualService', it's not initialized yet!");
}

TEST_F(ServicesManagerTest, GetServiceAnswersOnlyAServiceThatStartedWellUnlessTheCheckIsSkipped) {
    ManualService& service = Register<ManualService>();
    ServicesManager& locator = ServicesManager::Instance();
    EXPECT_EQ(locator.GetService<ManualService>(), nullptr);
    EXPECT_EQ(locator.GetService<ManualService>(true), &service);

    WrapperOf(&engine::TypeOf<ManualService>()).InitializeService(10);
    service.Answer(Response::Failure());
    EXPECT_EQ(locator.GetService<ManualService>(), nullptr);

    // Answer uses TrySetResult, so a source that already holds the failure would keep it. The
    // reset must come before the second start, as it gives the service a fresh source to wait on.
    WrapperOf(&engine::TypeOf<ManualService>()).ResetService();
    WrapperOf(&engine::TypeOf<ManualService>()).InitializeService(10);
    service.Answer();
    EXPECT_EQ(locator.GetService<ManualService>(), &service);
    // Look-up is by the registered class, never by a base.
    EXPECT_EQ(locator.GetService<Service>(true), nullptr);
}

TEST_F(ServicesManagerTest, RegisteringAClassTwiceIsRefused) {
    Register<ManualService>();
    EXPECT_THROW(Register<ManualService>(), std::logic_error);
}

TEST_F(ServicesManagerTest, WaitingBeforeTheStartEndsWithTheStartsStatus) {
    ManualService& service = Register<ManualService>();
    const engine::Task<ServiceStatus> wait =
        ServicesManager::Instance().WaitForService<ManualService>();
    RunFrames(2);
    EXPECT_FALSE(wait.IsCompleted());
    WrapperOf(&engine::TypeOf<ManualService>()).InitializeService(10);
    service.Answer(Response::Failure());
    // No frame runs between Answer and this check: the wait completes inside the call that ends
    // the start. A failed start is an ordinary result, not an exception.
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Result(), ServiceStatus::FAILURE);
}

TEST_F(ServicesManagerTest, WaitingForNothingOrForAnUnknownClassEndsAtOnce) {
    const auto none = ServicesManager::Instance().WaitForServices({});
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_TRUE(none.Result().empty());
    Register<ManualService>();
    // OtherService alone would end the wait at once, as the check below shows, but ManualService
    // has not started yet and holds the whole group back.
    const auto unknown = ServicesManager::Instance().WaitForServices(
        {&engine::TypeOf<ManualService>(), &engine::TypeOf<OtherService>()});
    EXPECT_FALSE(unknown.IsCompleted());
    const auto other = ServicesManager::Instance().WaitForService<OtherService>();
    ASSERT_TRUE(other.IsCompleted());
    EXPECT_EQ(other.Result(), ServiceStatus::UNKNOWN);
}

TEST_F(ServicesManagerTest, ACancelledWaitEndsCancelledOnlyWhenTheStartEnds) {
    ManualService& service = Register<ManualService>();
    WrapperOf(&engine::TypeOf<ManualService>()).InitializeService(-1);
    engine::CancellationSource cancel;
    const auto wait = ServicesManager::Instance().WaitForService<ManualService>(cancel.Token());
    cancel.Cancel();
    RunFrames(2);
    // Cancelling does not cut the wait short; it only decides how the wait ends once the service
    // has answered.
    EXPECT_FALSE(wait.IsCompleted());
    service.Answer();
    EXPECT_TRUE(wait.IsCanceled());

    // The token is still cancelled, but the service has already finished, so the wait simply gives
    // its status.
    const auto finished = ServicesManager::Instance().WaitForService<ManualService>(cancel.Token());
    ASSERT_TRUE(finished.IsSucceeded());
    EXPECT_EQ(finished.Result(), ServiceStatus::SUCCESS);
}

TEST_F(ServicesManagerTest, LateHandlersOfReachedStatesAreCalledAtOnceAndNotKept) {
    ServicesManager& locator = ServicesManager::Instance();
    int early = 0, late = 0, instantiated = 0;
    ServicesManagerEvents::AddOnServicesInitialized({engine::Forever, "early", [&] { ++early; }});
    locator.SetStatus(ServicesLocatorStatus::INITIALIZED);
    // SetStatus does not call the handlers itself: early reaches 2 below from the two Invoke calls
    // alone.
    ServicesManagerEvents::InvokeOnServicesInitialized();
    ServicesManagerEvents::AddOnServicesInitialized({engine::Forever, "late", [&] { ++late; }});
    EXPECT_EQ(late, 1);
    ServicesManagerEvents::InvokeOnServicesInitialized();
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 1);

    locator.SetStatus(ServicesLocatorStatus::FAILED);
    ServicesManagerEvents::AddOnServicesInstantiated(
        {engine::Forever, "instantiated", [&] { ++instantiated; }});
    EXPECT_EQ(instantiated, 1);
}

TEST_F(ServicesManagerTest, AHandlerIsKeptOnceAndTheNewSessionHandlersFollowTheResetOnes) {
    std::string calls;
    const auto reset = [&] { calls += "r"; };
    ServicesManagerEvents::AddOnServicesReset({engine::Forever, "reset", reset});
    ServicesManagerEvents::AddOnServicesReset({engine::Forever, "reset", reset});
    ServicesManagerEvents::AddOnForceNewSession(
        {engine::Forever, "session", [&] { calls += "n"; }});
    ServicesManagerEvents::InvokeOnServicesReset(false);
    EXPECT_EQ(calls, "r");
    // True also runs the new-session handlers, after the reset ones: the earlier r is followed by
    // r and n.
    ServicesManagerEvents::InvokeOnServicesReset(true);
    EXPECT_EQ(calls, "rrn");
}

}  // namespace
}  // namespace pellwick::services::testing
