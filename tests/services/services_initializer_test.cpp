/*
 * Drives whole runs of the services initializer: which services start, in what order, how a run
 * ends, and what is reported about it. Each test lists fake services in the shared settings,
 * creates the initializer component, begins a run, and lets the fakes answer between frames. State
 * lives in the settings, the ServicesManager singleton and static members of ManualService, which
 * is why the fixture saves and restores the settings. The last test covers the timeline statistics
 * on their own, without a run.
 */
#include "services/core/services_initializer.h"
#include "engine/base/device.h"
#include "engine/scene/scene_object.h"
#include "test_services.h"

namespace pellwick::services::testing {

namespace {

using Response = ServiceInitializationResponse;
using Status = ServicesLocatorStatus;

// The settings list services by full name, so "ServiceA" becomes
// "Pellwick.Services.Testing.ServiceA".
std::string NameOf(const char* shortName) {
    return std::string("Pellwick.Services.Testing.") + shortName;
}

class ServicesInitializerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        _settings = ServicesInitializerSettings::Instance();
        ASSERT_NE(_settings, nullptr);
        // The settings object is shared by the whole process, so the fields that tests change are
        // copied before the first change.
        _saved = *_settings;
        // Switched off so that creating the initializer does not begin a run and tests can choose
        // the moment themselves.
        _settings->initializeServicesOnAwake = false;
        // A fixed device makes the choice of mode independent of the machine running the tests.
        // With 8 cores the run is parallel, with 6 it falls back to ordered.
        engine::Device::Override(8, 4096);
    }
    void TearDown() override {
        _settings->instantiateServicesOnAwake = _saved.instantiate;
        _settings->initializeServicesOnAwake = _saved.initialize;
        _settings->failIfOneServiceFails = _saved.failIfOne;
        _settings->serviceInitTimeout = _saved.timeout;
        _settings->registeredServices = _saved.list;
        // Empty values remove the override and bring back the real device figures.
        engine::Device::Override({}, {});
        ServicesTest::TearDown();
    }

    ServicesInitializer& Start(std::vector<std::string> shortNames) {
        std::vector<std::string> names;
        for (const std::string& name : shortNames) names.push_back(NameOf(name.c_str()));
        // The list must be in place before the component is added, because adding it creates the
        // listed services. Their wrappers can be fetched as soon as Start returns.
        _settings->registeredServices = names;
        return engine::SceneObject::Create("Services").AddComponent<ServicesInitializer>();
    }
    template <class T>
    static T& Get() {
        // The pointer is used without a check, so T has to be one of the services given to Start.
        return *ServicesManager::Instance().GetService<T>(true);
    }
    template <class T>
    static ServiceStatus StatusOf() {
        return ServicesManager::Instance().GetServiceStatus<T>();
    }

    ServicesInitializerSettings* _settings = nullptr;

private:
    // Holds just the five settings the fixture puts back. Assigning from the settings object fills
    // it, and before SetUp has done so its plain members have no defined value.
    struct Saved {
        bool instantiate, initialize, failIfOne;
        int32_t timeout;
        std::optional<std::vector<std::string>> list;
        Saved& operator=(const ServicesInitializerSettings& s) {
            instantiate = s.instantiateServicesOnAwake;
            initialize = s.initializeServicesOnAwake;
            failIfOne = s.failIfOneServiceFails;
            timeout = s.serviceInitTimeout;
            list = s.registeredServices;
            return *this;
        }
    } _saved;
};

TEST_F(ServicesInitializerTest, EachServiceStartsAfterItsDependenciesInBothModes) {
    ManualService::answerAtOnce = true;
    for (const auto& [cores, details] :
         {std::pair{8, "Success: parallel"}, std::pair{6, "Success: fallback to ordered"}}) {
        engine::Device::Override(cores, 4096);
        // Listed in reverse on purpose: an order of A, B, C can then come only from the
        // dependencies, not from the list.
        ServicesInitializer& initializer = Start({"ServiceC", "ServiceB", "ServiceA"});
        const auto run = initializer.InitializeServices();
        RunFrames(2);
        ASSERT_TRUE(run.IsCompleted());
        EXPECT_EQ(run.Result(), Status::INITIALIZED);
        EXPECT_EQ(ManualService::startOrder,
                  (std::vector<std::string>{"ServiceA", "ServiceB", "ServiceC"}));
        EXPECT_EQ(initializer.LastRunDetails(), details);
        EXPECT_EQ(ServicesManager::Instance().InitProgress(), 1);

        // Everything the first round left behind has to go before the second. A surviving
        // initializer would make the new one remove itself, an ended status would be returned
        // instead of starting a run, and old names would stay in startOrder.
        engine::Object::DestroyImmediate(&initializer.GetSceneObject());
        ServicesManager::Instance().ResetServicesRegistry();
        ServicesManager::Instance().SetStatus(Status::NOT_STARTED);
        ManualService::startOrder.clear();
    }
}

TEST_F(ServicesInitializerTest,
       AServiceWithAnUnregisteredDependencyIsWarnedAboutTwiceAndNeverStarted) {
    LogCapture log;
    ServicesInitializer& initializer = Start({"NeedsUnregistered"});
    const auto run = initializer.InitializeServices();
    RunFrames(1);
    // A service that could not be started does not fail the run; it merely stays NOT_STARTED.
    EXPECT_EQ(run.Result(), Status::INITIALIZED);
    EXPECT_EQ(StatusOf<NeedsUnregistered>(), ServiceStatus::NOT_STARTED);
    int warnings = 0;
    for (const std::string& error : log.errors) {
        // The comparison adds 1 for each log entry equal to the whole message, so other errors in
        // the log don't disturb the count.
        warnings += error == "[ServicesInitializer] Service warning: Could not find the type " +
                                 NameOf("OtherService") +
                                 " in the services map and it's a dependency of " +
                                 NameOf("NeedsUnregistered") + "...";
    }
    EXPECT_EQ(warnings, 2);
}

TEST_F(ServicesInitializerTest, ASecondCallJoinsTheRunningRun) {
    ServicesInitializer& initializer = Start({"ServiceA"});
    const auto first = initializer.InitializeServices();
    const auto second = initializer.InitializeServices();
    Get<ServiceA>().Answer();
    RunFrames(1);
    // Both calls were made before the answer, and the service still started once, so the second
    // call waits on the same run.
    EXPECT_EQ(Get<ServiceA>().starts, 1);
    EXPECT_EQ(first.Result(), Status::INITIALIZED);
    EXPECT_EQ(second.Result(), Status::INITIALIZED);
}

// An ended run answers its own outcome, a failure included, and runs nothing until a reset.
TEST_F(ServicesInitializerTest, AFailedRunStaysFailedUntilAReset) {
    // With this setting a single failed service is enough to end the whole run as FAILED.
    _settings->failIfOneServiceFails = true;
    ServicesInitializer& initializer = Start({"ServiceA"});
    const auto run = initializer.InitializeServices();
    Get<ServiceA>().Answer(Response::Failure());
    RunFrames(1);
    EXPECT_EQ(run.Result(), Status::FAILED);
    const auto again = initializer.InitializeServices();
    // No frame has run since the second call, so the stored outcome is returned at once and the
    // service is not started again.
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), Status::FAILED);
    EXPECT_EQ(Get<ServiceA>().starts, 1);

    // The reset makes the failed service startable again, and its start count goes from 1 to 2.
    initializer.ResetServices();
    const auto retry = initializer.InitializeServices();
    Get<ServiceA>().Answer();
    RunFrames(1);
    EXPECT_EQ(retry.Result(), Status::INITIALIZED);
    EXPECT_EQ(Get<ServiceA>().starts, 2);
}

TEST_F(ServicesInitializerTest,
       ATimedOutServiceHoldsBackItsDependantsAndARetryStartsOnlyTheResetServices) {
    ServicesInitializer& initializer = Start({"ServiceA", "ServiceB", "OtherService"});
    // Answered before the run begins, so this service succeeds straight away and only ServiceA is
    // left to hold up the run.
    Get<OtherService>().Answer();
    const auto run = initializer.InitializeServices();
    RunSeconds(9.8, 0.1);
    EXPECT_FALSE(run.IsCompleted());
    // 9.8 seconds are not enough and 10.3 are, so the time limit in force lies between the two.
    RunSeconds(0.5, 0.1);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_EQ(run.Result(), Status::INITIALIZED);
    EXPECT_EQ(
        ServicesManager::Instance().GetServiceWrapper(&engine::TypeOf<ServiceA>())->initResponse(),
        Response::Timeout());
    // ServiceB depends on ServiceA, which timed out, so it was never started. The run ends all the
    // same instead of waiting for it.
    EXPECT_EQ(StatusOf<ServiceB>(), ServiceStatus::NOT_STARTED);
    EXPECT_EQ(StatusOf<OtherService>(), ServiceStatus::SUCCESS);

    std::string events;
    ServicesManagerEvents::AddOnServicesReset(
        {engine::Forever, "reset", [&] { events += "reset "; }});
    ServicesManagerEvents::AddOnForceNewSession(
        {engine::Forever, "session", [&] { events += "session"; }});
    initializer.ResetServices();
    // The reset event is raised before the new-session event, and both have been raised when
    // ResetServices returns.
    EXPECT_EQ(events, "reset session");
    // The status goes back to INSTANTIATED, not NOT_STARTED: the service objects are kept and only
    // need starting.
    EXPECT_EQ(ServicesManager::Instance().Status(), Status::INSTANTIATED);
    EXPECT_EQ(initializer.Stats().RetryCount(), 1);

    ManualService::answerAtOnce = true;
    const auto retry = initializer.InitializeServices();
    RunFrames(1);
    EXPECT_EQ(retry.Result(), Status::INITIALIZED);
    // ServiceA starts for the second time and ServiceB for the first. OtherService had succeeded,
    // so the reset left it alone and its count stays at 1.
    EXPECT_EQ(Get<ServiceA>().starts, 2);
    EXPECT_EQ(Get<ServiceB>().starts, 1);
    EXPECT_EQ(Get<OtherService>().starts, 1);
    const AnalyticsParameters report = initializer.ServiceCompletionParameters(
        *ServicesManager::Instance().GetServiceWrapper(&engine::TypeOf<ServiceA>()), 0);
    EXPECT_EQ(report.at("retry_count").Text(), "1");
    EXPECT_EQ(report.at("status").Text(), "success");
    EXPECT_EQ(report.at("item_id").Text(), NameOf("ServiceA"));
}

TEST_F(ServicesInitializerTest, TheReportWritesPromptDurationsAsInvariantSevenDigitText) {
    ServicesInitializer& initializer = Start({"PromptingService"});
    ServiceWrapper& wrapper =
        *ServicesManager::Instance().GetServiceWrapper(&engine::TypeOf<PromptingService>());
    ServiceInitStats stats = wrapper.Stats();
    // With a start of 0 the duration equals the end value exactly, so no subtraction error gets
    // into the digits.
    stats.interactionStartTime = 0;
    stats.interactionEndTime = 5.0166664f;
    wrapper.SetStats(stats);
    const AnalyticsParameters report = initializer.ServiceCompletionParameters(wrapper, 0);
    // The digit after the seventh is a 4, so 5.0166664 is cut down to 5.016666.
    EXPECT_EQ(report.at("user_int_duration").Text(), "5.016666");
}

TEST_F(ServicesInitializerTest, PromptingServicesNeverStartSideBySideInTheParallelRun) {
    ServicesInitializer& initializer =
        Start({"PromptingService", "SecondPromptingService", "ThirdPromptingService", "ServiceA"});
    const auto run = initializer.InitializeServices();
    RunFrames(1);
    // ServiceA does not prompt and starts next to the first prompting service, while the other two
    // prompting services wait their turn.
    EXPECT_EQ(ManualService::startOrder,
              (std::vector<std::string>{"PromptingService", "ServiceA"}));
    // Each answer frees the prompt for exactly one further service, which starts in the next
    // frame, in list order.
    Get<PromptingService>().Answer();
    RunFrames(1);
    EXPECT_EQ(ManualService::startOrder.back(), "SecondPromptingService");
    Get<SecondPromptingService>().Answer();
    RunFrames(1);
    EXPECT_EQ(ManualService::startOrder.back(), "ThirdPromptingService");
    Get<ThirdPromptingService>().Answer();
    Get<ServiceA>().Answer();
    RunFrames(1);
    EXPECT_EQ(run.Result(), Status::INITIALIZED);
}

TEST_F(ServicesInitializerTest, TheNinthParallelStartWaitsForAFreeSlot) {
    ServicesInitializer& initializer =
        Start({"Slot1", "Slot2", "Slot3", "Slot4", "Slot5", "Slot6", "Slot7", "Slot8", "Slot9"});
    const auto run = initializer.InitializeServices();
    RunFrames(1);
    // Nine services without an answer fill the limit of 8 parallel starts and leave one waiting.
    EXPECT_EQ(ManualService::startOrder.size(), 8u);
    // Any slot will do: the fourth service ends first, and the ninth takes its place.
    Get<Slot4>().Answer();
    RunFrames(1);
    ASSERT_EQ(ManualService::startOrder.size(), 9u);
    EXPECT_EQ(ManualService::startOrder.back(), "Slot9");
    // The casts to the common base give the list a single element type. Slot4 is left out because
    // it has already answered.
    for (ManualService* service : {(ManualService*)&Get<Slot1>(), (ManualService*)&Get<Slot2>(),
                                   (ManualService*)&Get<Slot3>(), (ManualService*)&Get<Slot5>(),
                                   (ManualService*)&Get<Slot6>(), (ManualService*)&Get<Slot7>(),
                                   (ManualService*)&Get<Slot8>(), (ManualService*)&Get<Slot9>()}) {
        service->Answer();
    }
    RunFrames(1);
    EXPECT_EQ(run.Result(), Status::INITIALIZED);
}

TEST_F(ServicesInitializerTest, CreatingTheInitializerStartsTheListedServicesWhenTheSettingsSaySo) {
    _settings->initializeServicesOnAwake = true;
    ManualService::answerAtOnce = true;
    int initialized = 0;
    // Subscribed before Start, because the run begins as the component is created and the event
    // could otherwise be missed.
    ServicesManagerEvents::AddOnServicesInitialized(
        {engine::Forever, "initialized", [&] { ++initialized; }});
    Start({"ServiceA", "NotAClass"});
    RunFrames(1);
    // "NotAClass" matches no known class and is skipped, which leaves one registered service and
    // does not fail the run.
    EXPECT_EQ(ServicesManager::Instance().Services().size(), 1u);
    EXPECT_EQ(ServicesManager::Instance().Status(), Status::INITIALIZED);
    EXPECT_EQ(initialized, 1);
    // A second initializer removes itself.
    const engine::Ref<engine::SceneObject> extra = engine::SceneObject::Create("More services");
    extra->AddComponent<ServicesInitializer>();
    RunFrames(1);
    // The reference turns false once its object is destroyed, so the whole scene object went, not
    // just the added component.
    EXPECT_FALSE(extra);
}

// A run that throws ends FAILED instead of staying INITIALIZING and holding the loading screen.
TEST_F(ServicesInitializerTest, ARunThatThrowsEndsFailed) {
    ServicesInitializer& initializer = Start({"BrokenDependencies"});
    int failed = 0;
    ServicesManagerEvents::AddOnServicesInitializationFailed(
        {engine::Forever, "failed", [&] { ++failed; }});
    LogCapture log;
    const auto run = initializer.InitializeServices();
    // Checked without running a frame: the exception from the dependency list ends the run inside
    // the call.
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_EQ(run.Result(), Status::FAILED);
    EXPECT_EQ(ServicesManager::Instance().Status(), Status::FAILED);
    EXPECT_EQ(initializer.LastRunDetails(), "Exception caught: broken list");
    EXPECT_TRUE(
        log.Contains("[ServicesInitializer] Global failure! Exception caught: broken list"));
    EXPECT_EQ(failed, 1);
}

TEST_F(ServicesInitializerTest, OnlyFailedSensitiveSlowOrExplainedStartsAreReported) {
    Start({"ServiceA", "OtherService", "SensitiveService", "ServiceB"});
    ServicesManager& locator = ServicesManager::Instance();
    auto wrapper = [&](ServiceClass type) -> ServiceWrapper& {
        return *locator.GetServiceWrapper(type);
    };
    // Builds the statistics of a finished start. The end is derived from the duration, so 0.2
    // gives a start at 1 and an end at 1.2, and the status is written to both the statistics and
    // the response.
    auto stats = [](float duration, ServiceStatus status, std::optional<std::string> details = {}) {
        ServiceInitStats made;
        made.startTime = 1;
        made.endTime = 1 + duration;
        made.status = status;
        made.response = Response(status, std::move(details));
        return made;
    };
    const ServiceClass a = &engine::TypeOf<ServiceA>();
    const struct {
        ServiceClass type;
        ServiceInitStats stats;
        bool reported;
    } cases[] = {
        {a, stats(0.05f, ServiceStatus::SUCCESS), false},
        {a, stats(0.2f, ServiceStatus::SUCCESS), true},
        {a, stats(0.05f, ServiceStatus::FAILURE), true},
        {a, stats(0.05f, ServiceStatus::SUCCESS, "cached"), true},
        {&engine::TypeOf<SensitiveService>(), stats(0.01f, ServiceStatus::SUCCESS), true},
    };
    for (const auto& c : cases) {
        wrapper(c.type).SetStats(c.stats);
        EXPECT_EQ(ServicesInitializer::ShouldMonitorService(wrapper(c.type)), c.reported)
            << c.stats.Duration();
    }

    wrapper(a).SetStats(stats(0.5f, ServiceStatus::FAILURE, "Timeout"));
    wrapper(&engine::TypeOf<OtherService>()).SetStats(stats(0.01f, ServiceStatus::SUCCESS));
    wrapper(&engine::TypeOf<SensitiveService>()).SetStats(stats(0.01f, ServiceStatus::SUCCESS));
    // ServiceA appears twice because it both failed and took 0.5 seconds. ServiceB was given no
    // statistics and counts as pending. The two quick successes are missing, so being sensitive
    // alone does not put a service in this text.
    EXPECT_EQ(ServicesInitializer::GetInitializationError(),
              "\nFailed services : \n" + NameOf("ServiceA") + " : Timeout\n" +
                  "\nSlow services : \n" + NameOf("ServiceA") + " : 0.5\n" +
                  "\nPending services : \n" + NameOf("ServiceB") + "\n");
    // Once ServiceA is quick and successful and ServiceB has ended, no section has an entry and
    // the headings disappear as well.
    wrapper(a).SetStats(stats(0.01f, ServiceStatus::SUCCESS));
    wrapper(&engine::TypeOf<ServiceB>()).SetStats(stats(0.01f, ServiceStatus::SUCCESS));
    EXPECT_EQ(ServicesInitializer::GetInitializationError(), "");
}

}  // namespace
}  // namespace pellwick::services::testing

namespace pellwick::services::testing {
namespace {

TEST(ServicesInitializerStats, AServiceIsListedOnceAndAResetCountsARetry) {
    ServicesInitializerStats stats;
    ServicesTimelineInfo completed;
    struct Listener : engine::Object {
        ServicesTimelineInfo* into = nullptr;
        // Copies the timeline, since the reference is only handed in for the length of the call.
        void Take(const ServicesTimelineInfo& timeline) { *into = timeline; }
    };
    Listener& listener = engine::New<Listener>();
    listener.into = &completed;
    ServicesInitializerStats::OnTimelineCompleted().Add(&listener, &Listener::Take);

    ServiceInitStats ended;
    ended.name = "ServiceA";
    ended.status = ServiceStatus::SUCCESS;
    ServiceInitStats running = ended;
    running.name = "ServiceB";
    running.status = ServiceStatus::IN_PROGRESS;
    stats.InvokeOnTimelineStart();
    stats.InvokeOnServiceInitComplete(ended);
    stats.InvokeOnServiceInitComplete(ended);
    stats.InvokeOnServiceInitComplete(running);
    stats.InvokeOnTimelineCompleted();
    // Three calls leave one entry: the repeated name is not added again, and ServiceB is still
    // IN_PROGRESS.
    ASSERT_EQ(completed.entries.size(), 1u);
    EXPECT_EQ(completed.entries[0].name, "ServiceA");
    EXPECT_FALSE(ServicesInitializerStats::IsTimelineRunning());

    stats.InvokeOnServicesReset();
    stats.InvokeOnServicesReset();
    // Resets are counted even with no run between them, and each one also puts the start time back
    // to -1.
    EXPECT_EQ(stats.RetryCount(), 2);
    EXPECT_EQ(stats.StartTime(), -1);
    // The event is static and outlives this test, while the listener writes to a local variable.
    // It has to be destroyed before that variable goes out of scope.
    engine::Object::DestroyImmediate(&listener);
}

}  // namespace
}  // namespace pellwick::services::testing
