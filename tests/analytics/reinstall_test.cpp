#include <gtest/gtest.h>

#include "analytics/tracking/analytics_user_id_service.h"
#include "analytics/tracking/device_id_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "analytics/shared_data/shared_data_service.h"
#include "analytics_hub_fixture.h"
#include "data/cloud_test.h"
#include "data/timer/game_timer_service.h"
#include "services/app_id/application_id.h"

namespace pellwick::analytics::tracking {
namespace {

// Launches of the analytics services over the real stores and a real local server, so that the
// session records and the user id go to the back end and come back after a reinstall.
class ReinstallTest : public data::testing::CloudTest {
protected:
    void TearDown() override {
        if (_hub) _hub->ResetService();
        _hub = nullptr;
        CloudTest::TearDown();
        services::ServicesManagerEvents::Clear();
    }

    /// A launch of the game: the stores, the hub and the services that count sessions.
    SessionTrackerService& LaunchGame() {
        if (_hub) _hub->ResetService();
        _hub = nullptr;
        services::ServicesManagerEvents::Clear();
        ProcessValues::ResetForTests();
        // The stores, as the framework starts them.
        if (cache) cache->ResetService();
        if (local) local->Save();
        if (local) local->ResetService();
        Settle();
        auto& manager = services::ServicesManager::Instance();
        manager.ResetServicesRegistry();
        manager.SetStatus(services::ServicesLocatorStatus::INITIALIZING);
        local = &Start<data::DataCacheLocal>();
        login = &Start<backend::login::ZemLogin>();
        cache = &Start<data::DataCache>(
            [this](data::DataCache& started) { started.UseServices(local, login, nullptr, false); });
        _hub = &Start<AnalyticsService>([this](AnalyticsService& hub) {
            provider = &engine::New<testing::RecordingProvider>();
            provider->Subscribe(hub);
        });
        manager.SetStatus(services::ServicesLocatorStatus::INITIALIZED);
        services::ServicesManagerEvents::InvokeOnServicesInitialized();
        RunFrames(1);
        Start<data::timer::GameTimerService>();
        Start<app_id::ApplicationIdService>();
        Start<shared_data::SharedDataService>();
        Start<DeviceIdService>();
        users = &Start<AnalyticsUserIdService>();
        return Start<SessionTrackerService>();
    }
    template <class T>
    T& Start(std::function<void(T&)> before = {}) {
        T& service = engine::New<T>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        if (before) before(service);
        const auto started = wrapper.InitializeService(10);
        Await(started);
        EXPECT_EQ(started.Result().Status(), services::ServiceStatus::SUCCESS) << engine::TypeOf<T>().Name();
        return service;
    }
    /// The "install_count" of every "user_reinstall" sent, with a check of its value.
    std::vector<std::string> Reinstalls() const {
        std::vector<std::string> counts;
        for (const auto& event : provider->events) {
            if (event->Key != "user_reinstall") continue;
            EXPECT_EQ(event->EventValue, 0);
            for (const auto& attribute : event->Parameters) {
                if (attribute.Key == "install_count") counts.push_back(attribute.Value.value_or(""));
            }
        }
        return counts;
    }
    /// A reinstall: the device keeps its identity, its saves are gone.
    void Reinstall() {
        Await(cache->SaveAndUpload());
        data::DataCacheLocal::ClearAllLocalData();
        Settle();
    }

    testing::RecordingProvider* provider = nullptr;
    AnalyticsUserIdService* users = nullptr;

private:
    AnalyticsService* _hub = nullptr;
};

TEST_F(ReinstallTest, AReinstallKeepsTheInstallAndTheUserIdAndCountsItself) {
    SessionTrackerService& first = LaunchGame();
    EXPECT_TRUE(Reinstalls().empty()) << "a first install is no reinstall";
    EXPECT_EQ(first.GetPlayerStaticData()->installCount, 0);
    const int64_t install = first.GetPlayerStaticData()->installDateTicks;
    const std::string userId = users->UserId();
    ASSERT_FALSE(userId.empty());
    first.GetTotalPlayTime();

    Reinstall();
    SessionTrackerService& second = LaunchGame();
    EXPECT_EQ(Reinstalls(), std::vector<std::string>{"1"});
    EXPECT_EQ(second.GetPlayerStaticData()->installCount, 1);
    EXPECT_EQ(second.GetPlayerStaticData()->installDateTicks, install);
    EXPECT_EQ(second.SessionNumber(), 2) << "the sessions count on from the back end's";
    EXPECT_EQ(users->UserId(), userId);

    // A plain restart is no reinstall; the next reinstall counts on.
    LaunchGame();
    EXPECT_TRUE(Reinstalls().empty());
    Reinstall();
    SessionTrackerService& third = LaunchGame();
    EXPECT_EQ(Reinstalls(), std::vector<std::string>{"2"});
    EXPECT_EQ(third.GetPlayerStaticData()->installDateTicks, install);
}

}  // namespace
}  // namespace pellwick::analytics::tracking
