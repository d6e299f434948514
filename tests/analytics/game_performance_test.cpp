#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <optional>
#include <regex>
#include <thread>

#include "analytics/performance/game_performance_tracker.h"
#include "analytics_hub_fixture.h"
#include "data/file_storage.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/storage/preferences.h"
#include "engine/storage/save_journal.h"
#include "support/allocation_counter.h"

namespace pellwick::analytics::performance {

namespace {

using testing::AnalyticsHubTest;

/// Answers the processor readings it is given, in turn, and no memory reading.
class ScriptedController : public ISystemPerformanceController {
public:
    explicit ScriptedController(std::deque<float> cpu) : _cpu(std::move(cpu)) {}
    int32_t CoreNumber() override { return 4; }
    float TotalRam() override { return 2048; }
    void GetCpuUsage(OnValue onSuccess, OnError onFailure) override {
        if (_cpu.empty()) return onFailure("no reading");
        const float value = _cpu.front();
        _cpu.pop_front();
        onSuccess(value);
    }
    void GetRamUsage(OnValue, OnError onFailure) override { onFailure("no memory figure"); }

private:
    std::deque<float> _cpu;
};

/// Answers every reading at once with the same figures, as a quiet machine would.
class SteadyController : public ISystemPerformanceController {
public:
    int32_t CoreNumber() override { return 4; }
    float TotalRam() override { return 2048; }
    void GetCpuUsage(OnValue onSuccess, OnError) override { onSuccess(12); }
    void GetRamUsage(OnValue onSuccess, OnError) override { onSuccess(300); }
};

class GamePerformanceTest : public AnalyticsHubTest {
protected:
    void TearDown() override {
        SystemPerformance::SetController(nullptr);
        AnalyticsHubTest::TearDown();
    }
    GamePerformanceTracker& Launch(std::deque<float> cpu) {
        return LaunchWith(std::make_unique<ScriptedController>(std::move(cpu)));
    }
    GamePerformanceTracker& LaunchWith(std::unique_ptr<ISystemPerformanceController> controller) {
        if (dataCache) dataCache->Save();
        SystemPerformance::SetController(std::move(controller));
        StartHub();
        EndServicesStart();
        return StartService<GamePerformanceTracker>();
    }
    static void Frames(GamePerformanceTracker& tracker, int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) tracker.OnUpdate(dt);
    }
    double Number(const std::shared_ptr<UserEvent>& event, std::string_view key) const {
        return std::stod(ValueOf(event->Parameters, key));
    }
};

// The machine's own readings are taken on a worker and answered on the main thread; once a few
// have been asked for, asking again and taking the answer allocate nothing on the main thread.
TEST(DevicePerformanceReadings, ComeBackOnTheMainThreadAndAskingAgainAllocatesNothing) {
    engine::MainThread::Claim();
    DeviceSystemPerformanceController device;
    int answers = 0;
    float megabytes = 0;
    const auto askAndWait = [&] {
        const int before = answers;
        device.GetRamUsage(
            [&answers, &megabytes](float value) {
                EXPECT_TRUE(engine::MainThread::IsMainThread());
                megabytes = value;
                ++answers;
            },
            [](const std::string& error) { ADD_FAILURE() << error; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (answers == before && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine::MainThread::Drain();
        }
        return answers > before;
    };
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(askAndWait());
    EXPECT_GT(megabytes, 1.0f) << "the resident memory of this process";
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    engine::testing::AllocationCounter counter;
    ASSERT_TRUE(askAndWait());
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(GamePerformanceContext, BandsEachFrameByItsRateInSinglePrecision) {
    const std::pair<float, int> cases[] = {
        {1.0f / 60, 3}, {1.0f / 30, 2}, {0.05f, 1}, {0.1f, 0}, {1.0f / 15, 0}};
    for (const auto& [dt, band] : cases) {
        Context context("page", 0, 1);
        context.RegisterFrame(dt);
        const int32_t counts[] = {context._verySlowFrameCount, context._slowFrameCount,
                                  context._regularFrameCount, context._fastFrameCount};
        EXPECT_EQ(counts[band], 1) << dt;
        EXPECT_EQ(context._totalFrameCount, 1);
    }
}

TEST_F(GamePerformanceTest, RepeatedPagesAreMergedAndOnlyQualifyingOnesAreReportedAtTheNextStart) {
    GamePerformanceTracker& tracker = Launch({10, 99, 20, 30, 50});
    // The default context gets 10 frames only: it never qualifies.
    Frames(tracker, 10);
    tracker.SetNewContext("A");
    Frames(tracker, 121);  // about 2 s: one reading of 10
    tracker.SetNewContext("B");
    Frames(tracker, 121);  // one reading of 99
    tracker.SetNewContext("A");
    Frames(tracker, 242);  // readings 20 and 30
    tracker.SetNewContext("C");
    Frames(tracker, 11, 0.5f);  // 5.5 s: readings of 50 and then none
    EXPECT_EQ(tracker.Cache().size(), 4u);
    tracker.OnQuit();
    EXPECT_EQ(engine::Preferences::GetInt(GamePerformanceTracker::CACHE_SIZE_KEY), 4);

    Launch({});
    const auto reports = Events("game_performance");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(ValueOf(reports[0]->Parameters, "context"), "A");
    EXPECT_EQ(ValueOf(reports[1]->Parameters, "context"), "B");
    EXPECT_EQ(ValueOf(reports[2]->Parameters, "context"), "C");
    // Both visits of A, the first counted once.
    EXPECT_EQ(Number(reports[0], "frame_count"), 363);
    EXPECT_NEAR(Number(reports[0], "avg_cpu_percent"), 20, 1e-4);
    EXPECT_NEAR(Number(reports[0], "low_cpu_percent"), 1.0 / 3, 1e-6);
    EXPECT_NEAR(Number(reports[0], "medium_cpu_percent"), 1.0 / 3, 1e-6);
    EXPECT_NEAR(Number(reports[0], "high_cpu_percent"), 1.0 / 3, 1e-6);
    EXPECT_EQ(Number(reports[0], "max_cpu_usage"), 30);
    EXPECT_NEAR(Number(reports[0], "fast_frame_rate"), 1.0, 1e-6);
    EXPECT_NEAR(Number(reports[0], "avg_fps"), 60, 0.01);
    EXPECT_EQ(ValueOf(reports[0]->Parameters, "core_number"), "4");
    EXPECT_EQ(Number(reports[0], "total_device_ram"), 2048);
    // No memory reading: the average is not a number and the maximum 0.
    EXPECT_EQ(ValueOf(reports[0]->Parameters, "avg_ram"), "NaN");
    EXPECT_EQ(Number(reports[0], "max_ram_usage"), 0);
    EXPECT_NEAR(Number(reports[2], "very_slow_frame_rate"), 1.0, 1e-6);
    EXPECT_EQ(Number(reports[2], "elapsed_time"), 5.5);
    // Sent once: the record is gone.
    EXPECT_FALSE(dataCache->HasDataKey(GamePerformanceTracker::STORED_KEY));
}

TEST_F(GamePerformanceTest, TheRecordIsSavedOnTheMinuteAndOnPauseSoThatAKillLosesLittle) {
    GamePerformanceTracker& tracker =
        Launch({12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
                12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12});
    Frames(tracker, 59 * 60);
    EXPECT_FALSE(dataCache->HasDataKey(GamePerformanceTracker::STORED_KEY));
    Frames(tracker, 61);
    ASSERT_TRUE(dataCache->HasDataKey(GamePerformanceTracker::STORED_KEY));
    auto stored = dataCache->GetObject<ContextPerformanceDto>(GamePerformanceTracker::STORED_KEY);
    ASSERT_EQ(stored->perfContexts.size(), 1u);
    EXPECT_EQ(stored->perfContexts[0]._name, "default_context");

    // A record of an earlier version with one reading count reads into both.
    dataCache->SetStringInFile(GamePerformanceTracker::STORED_KEY,
                               R"({"value":{"perfContexts":[{"_name":"old","_totalFrameCount":20,)"
                               R"("_elapsedTime":1,"_cpuUsage":30,"_gatherCount":3}]}})");
    tracker.ResetService();  // saves over it
    dataCache->SetStringInFile(GamePerformanceTracker::STORED_KEY,
                               R"({"value":{"perfContexts":[{"_name":"old","_totalFrameCount":20,)"
                               R"("_elapsedTime":1,"_cpuUsage":30,"_gatherCount":3}]}})");
    Launch({});
    const auto reports = Events("game_performance");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Number(reports[0], "avg_cpu_percent"), 10);
}

// The tracker saves its figures once a minute, whatever the screen shows: on a screen held still,
// with readings coming in, a minute that saves them allocates nothing on the game's thread, and
// the record holds the minute.
TEST_F(GamePerformanceTest, AStillScreenAllocatesNothingAcrossTheMinuteThatSavesTheFigures) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    LaunchWith(std::make_unique<SteadyController>());
    // The run's first saves make the record's key and the room its text grows into.
    RunSeconds(121);
    RunUntilLanded();
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        RunSeconds(59.1);  // the minute's save falls a few frames before the end
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // On the disk once the worker has written the minute's commit, before the store's own
    // delayed flush would come.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine::Workers::InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine::MainThread::Drain();
    }
    const auto path = data::FileStorage::GetPathForKey(GamePerformanceTracker::STORED_KEY);
    ASSERT_TRUE(path);
    const std::optional<std::string> saved = engine::SaveJournal::Read(*path);
    ASSERT_TRUE(saved);
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(*saved, frames, std::regex(R"("_totalFrameCount":(\d+))")))
        << *saved;
    EXPECT_GE(std::stoi(frames[1]), 179 * 60) << "the last minute is saved";
}

}  // namespace

}  // namespace pellwick::analytics::performance
