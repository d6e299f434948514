#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "data/cloud_test.h"
#include "data/date/date_service.h"
#include "data/timer/game_timer_service.h"
#include "engine/time/clock.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "services/app_id/application_id.h"
#include "services/core/service_wrapper.h"

namespace game {
namespace {

using gamedata::DaysSinceLastSessionRequirement;
using pellwick::analytics::AnalyticsService;
using pellwick::analytics::tracking::SessionTrackerService;
using pellwick::data::date::OnlineDateService;
using pellwick::services::ServiceStatus;

// A player back after a while: the saves hold the date their last session ended; the online
// clock and the session tracker service start over the real stores and server, as at a launch.
class DaysSinceLastSessionTest : public pellwick::data::testing::CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        // Near the server's clock, from which the online date takes its offset.
        deviceUtc = engine::Clock::UtcNowTicks() / engine::kTicksPerSecond * engine::kTicksPerSecond;
        engine::Clock::SetWallSource([this] { return deviceUtc; });
    }
    void TearDown() override {
        for (auto it = _started.rbegin(); it != _started.rend(); ++it) (*it)->ResetService();
        _started.clear();
        engine::Clock::SetWallSource(nullptr);
        CloudTest::TearDown();
    }

    template <class T>
    T& StartService() {
        T& service = engine::New<T>();
        auto& wrapper = pellwick::services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        pellwick::services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(),
                                                                        wrapper);
        auto started = wrapper.InitializeService(10);
        Await(started);
        EXPECT_EQ(started.Result().Status(), ServiceStatus::SUCCESS) << engine::TypeOf<T>().Name();
        // The stores are reset by the fixture, after the services that use them.
        if constexpr (!std::is_same_v<T, pellwick::data::DataCacheLocal> &&
                      !std::is_same_v<T, pellwick::backend::login::ZemLogin>) {
            _started.push_back(&service);
        }
        return service;
    }

    /// The stores and the login of a launch, each started by the locator as the game starts it,
    /// so that the services after them find them.
    void LaunchStores() {
        local = &StartService<pellwick::data::DataCacheLocal>();
        login = &StartService<pellwick::backend::login::ZemLogin>();
        cache = &engine::New<pellwick::data::DataCache>();
        cache->UseServices(local, login, nullptr, false);
        auto& wrapper = pellwick::services::ServiceWrapper::Create(
            &engine::TypeOf<pellwick::data::DataCache>(), *cache);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<pellwick::data::DataCache>(), wrapper);
        auto started = wrapper.InitializeService(10);
        Await(started);
        ASSERT_EQ(started.Result().Status(), ServiceStatus::SUCCESS);
    }

    /// Starts with the last session `hoursAgo` before now.
    void Start(double hoursAgo) {
        LaunchStores();
        const engine::DateTime last =
            engine::DateTime(deviceUtc, engine::DateTimeKind::Utc).AddHours(-hoursAgo);
        cache->SetStringInFile(SessionTrackerService::LAST_SESSION_DATE_KEY,
                               last.ToString(SessionTrackerService::DATE_FORMAT));
        StartService<AnalyticsService>();
        StartService<pellwick::data::timer::GameTimerService>();
        StartService<pellwick::app_id::ApplicationIdService>();
        StartService<OnlineDateService>();
        tracker = &StartService<SessionTrackerService>();
        ASSERT_EQ(tracker->LastSessionDateUtc(), last);
    }

    static bool Holds(const char* operation, const char* days) {
        gamedata::SerializedRequirementItem row;
        row.REQUIREMENT_ID = "away";
        row.REQUIREMENT_TYPE = "Days Since Last Session";
        row.OPERATION = operation;
        row.REQUIREMENT_VALUE = days;
        DaysSinceLastSessionRequirement kind(row);
        gamedata::RequirementsFactory factory;
        return kind.IsValid(factory);
    }

    int64_t deviceUtc = 0;
    SessionTrackerService* tracker = nullptr;

private:
    std::vector<pellwick::services::IService*> _started;
};

TEST_F(DaysSinceLastSessionTest, CountsTheDaysFromTheLastSessionToTheOnlineDate) {
    Start(3 * 24 + 6);  // three days and a quarter
    const struct {
        const char* operation;
        const char* days;
        bool holds;
    } cases[] = {
        {">=", "3", true},   {">", "3.2", true},  {">=", "3.3", false},
        {"<", "4", true},    {"<=", "3", false},  {">=", "0", true},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Holds(entry.operation, entry.days), entry.holds)
            << entry.operation << " " << entry.days;
    }
}

TEST_F(DaysSinceLastSessionTest, APlayerBackWithinTheHourHasBeenAwayNoWholeDay) {
    Start(0.5);
    EXPECT_FALSE(Holds(">=", "1"));
    EXPECT_TRUE(Holds("<", "1"));
}

// Before the session tracker has started there is no last session to count from.
TEST_F(DaysSinceLastSessionTest, HoldsForNoCountBeforeTheSessionTrackerRuns) {
    LaunchStores();
    StartService<OnlineDateService>();
    EXPECT_FALSE(Holds(">=", "0"));
    EXPECT_FALSE(Holds("<", "1000"));
}

}  // namespace
}  // namespace game
