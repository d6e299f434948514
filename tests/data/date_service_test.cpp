/*
 * Runs the local and online date services against a fake device clock and checks the times they
 * report, the fallback without server time, and what they keep between launches. The fixture feeds
 * its own tick count and a fixed offset to the engine's clock, so a test moves the device clock by
 * changing one field. Services start through the registry one after another, with the store before
 * the online service that keeps its offset there. Readings are compared within a tenth of a
 * second, because starting a service runs frames.
 */
#include "data/date/date_service.h"

#include "data/data_cache_local.h"
#include "data_test.h"
#include "engine/app/loop.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace pellwick::data::date {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// A tick is 100 ns, so a second is 10,000,000 ticks and 3,600 of them make this value.
constexpr int64_t kTicksPerHour = 36'000'000'000;

/// How far a clock reading is from a date: frames of real time pass while services start.
double Seconds(DateTime reading, DateTime expected) { return (reading - expected).TotalSeconds(); }

class DateServiceTest : public testing::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        deviceUtc = DateTime(2026, 5, 4, 10, 0, 0).Ticks();
        // The source reads the field at each call, so a later change to it reaches the clock
        // without setting the source again.
        engine::Clock::SetWallSource([this] { return deviceUtc; });
        // The offset is in minutes: 10:00 UTC reads as 12:00 local.
        engine::Clock::SetLocalOffset([](int64_t) { return 120; });
        // The settings object is shared by the tests, so the flag is cleared on both sides of each
        // one.
        OnlineDateSettings::Instance()._forceOnlineSyncOnFirstSession = false;
    }
    void TearDown() override {
        OnlineDateSettings::Instance()._forceOnlineSyncOnFirstSession = false;
        for (services::IService* service : started) service->ResetService();
        services::ServicesManager::Instance().ResetServicesRegistry();
        // Both services and clock sources go before the base teardown runs its last frames; the
        // wall source captures this fixture and must not outlive it.
        engine::Clock::SetWallSource(nullptr);
        engine::Clock::SetLocalOffset(nullptr);
        DataTest::TearDown();
    }
    template <class T>
    T& Start(services::ServiceInitializationResponse expected =
                 services::ServiceInitializationResponse::Success()) {
        T& service = engine::New<T>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        const auto result = wrapper.InitializeService(10);
        // The start is a task; these frames let it end before its result is read.
        RunFrames(2);
        EXPECT_EQ(result.Result(), expected);
        // A failed expectation above does not return, so a service that started badly is still
        // listed and reset.
        started.push_back(&service);
        return service;
    }
    /// The next launch: a new registry with a new store over the same saves.
    void Restart() {
        for (services::IService* service : started) service->ResetService();
        // Emptied so that teardown does not reset the previous launch's services a second time.
        started.clear();
        services::ServicesManager::Instance().ResetServicesRegistry();
        engine::Clock::Reset();
        engine::Clock::SetWallSource([this] { return deviceUtc; });
        engine::Clock::SetLocalOffset([](int64_t) { return 120; });
    }

    int64_t deviceUtc = 0;
    std::vector<services::IService*> started;
};

TEST_F(DateServiceTest, TheLocalClockRunsOnRealTimeAndReadsTheDeviceAgainOnFocus) {
    auto& local = Start<LocalDateService>();
    EXPECT_NEAR(Seconds(local.UtcNow(), DateTime(2026, 5, 4, 10, 0, 0)), 0, 0.1);
    EXPECT_NEAR(Seconds(local.Now(), DateTime(2026, 5, 4, 12, 0, 0)), 0, 0.1);
    EXPECT_EQ(local.Now(), local.Now());
    deviceUtc += kTicksPerHour;  // the player moves the device clock
    RunFrames(10, 0.1);
    // Ten frames of 0.1 s add one second to the first reading; the hour added to the device stays
    // unseen until focus returns.
    EXPECT_NEAR(Seconds(local.UtcNow(), DateTime(2026, 5, 4, 10, 0, 1)), 0, 0.1);
    engine::Loop::SetFocus(false);
    engine::Loop::SetFocus(true);
    EXPECT_NEAR(Seconds(local.UtcNow(), DateTime(2026, 5, 4, 11, 0, 0)), 0, 0.1);
    EXPECT_NEAR(
        double(local.TimestampSecondsUtc()),
        double(DateTime(2026, 5, 4, 11, 0, 0, 0, engine::DateTimeKind::Utc).ToUnixTimeSeconds()),
        1);
}

TEST_F(DateServiceTest, TimestampsOfDatesRoundDownAndSecondsSinceNeverGoNegative) {
    EXPECT_EQ(ADateService::GetTimestampSecondsForDate(DateTime(1970, 1, 1).AddMilliseconds(500)),
              0);
    // Half a second before the epoch is -0.5, which rounds down to -1; cutting off the fraction
    // would give 0.
    EXPECT_EQ(ADateService::GetTimestampSecondsForDate(
                  DateTime(1969, 12, 31, 23, 59, 59).AddMilliseconds(500)),
              -1);
    auto& local = Start<LocalDateService>();
    EXPECT_EQ(local.GetSecondsSince(int32_t(local.TimestampSeconds()) + 100), 0);
    EXPECT_EQ(local.GetSecondsSince(int32_t(local.TimestampSeconds()) - 100), 100);
    EXPECT_EQ(local.GetTodayStringFormat(), "2026_05_04");
    EXPECT_EQ(local.FormatDateEuropeUtc(86400), "02/01/1970");
}

TEST_F(DateServiceTest, AFirstStartWithoutServerTimeFallsBackToTheDeviceClock) {
    Start<DataCacheLocal>();
    int failures = 0;
    auto counter = engine::Callback<void(OnlineTimeResult)>(
        engine::Forever, "count", [&](OnlineTimeResult result) {
            failures += result.resultCode == OnlineTimeResult::Result::FAILED;
        });
    // Added before the start, since the update ends during it, and removed after, since the
    // callback refers to a local count.
    OnlineDateService::OnlineTimeUpdateEndedEvent().Add(counter);
    auto& online = Start<OnlineDateService>();
    OnlineDateService::OnlineTimeUpdateEndedEvent().Remove(counter);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(online.OnlineDateSource(), ONLINE_DATE_SOURCE::LOCAL_FALLBACK);
    EXPECT_FALSE(online.HasOnlineTime());
    EXPECT_NEAR(Seconds(online.Now(), DateTime(2026, 5, 4, 12, 0, 0)), 0, 0.1);
    auto* store = services::ServicesManager::Instance().GetService<DataCacheLocal>();
    // The default of -1 tells a stored zero offset from a missing key.
    EXPECT_EQ(store->GetLong(OnlineDateService::TIME_SPAN_CACHE_KEY, -1), 0);
}

TEST_F(DateServiceTest, AStoredOffsetGivesServerTimeFromTheStartAndTheUtcClockGoesOnFromItsStore) {
    {
        auto& store = Start<DataCacheLocal>();
        store.SetLong(OnlineDateService::TIME_SPAN_CACHE_KEY, kTicksPerHour);
        // Later than the device's 10:00 and than 11:00 with the stored hour, so a UTC reading of
        // 11:30 can come only from this entry.
        store.SetLong(
            OnlineDateService::LAST_DATE_UTC_CACHE_KEY,
            DateTime(2026, 5, 4, 11, 30, 0, 0, engine::DateTimeKind::Utc).ToFileTimeUtc());
        store.Save();
    }
    Restart();
    Start<DataCacheLocal>();
    auto& online = Start<OnlineDateService>();
    // Device local time plus the stored hour, not the year 1 while the first reading runs.
    EXPECT_NEAR(Seconds(online.Now(), DateTime(2026, 5, 4, 13, 0, 0)), 0, 0.1);
    EXPECT_NEAR(Seconds(online.UtcNow(), DateTime(2026, 5, 4, 11, 30, 0)), 0, 0.1);
    EXPECT_NE(online.OnlineDateSource(), ONLINE_DATE_SOURCE::LOCAL_FALLBACK);
}

TEST_F(DateServiceTest, AForcedSyncWithoutServerTimeFailsTheStartAndStoresNoOffset) {
    Start<DataCacheLocal>();
    OnlineDateSettings::Instance()._forceOnlineSyncOnFirstSession = true;
    auto& online = Start<OnlineDateService>(services::ServiceInitializationResponse::Failure());
    EXPECT_EQ(online.OnlineDateSource(), ONLINE_DATE_SOURCE::EMULATED);
    // Unlike the fallback start, which stores a zero, a failed forced start leaves no key at all.
    EXPECT_FALSE(engine::Preferences::HasKey(OnlineDateService::TIME_SPAN_CACHE_KEY));
}

}  // namespace
}  // namespace pellwick::data::date
