/*
 * Checks how CPU readings are ranked and how the two performance controllers hand over their
 * figures. Core count and total memory are plain return values, while CPU and memory use arrive
 * through callbacks. The machine's controller needs frames to run before they come; the
 * development one calls back before the request returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "analytics/performance/system_performance.h"
#include "engine/base/device.h"
#include "engine/base/log.h"
#include "support/engine_test.h"

namespace pellwick::analytics::performance {

namespace {

class SystemPerformanceTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        // The controller and the device figures are static, so both are put back for the tests
        // that follow.
        SystemPerformance::SetController(nullptr);
        engine::Device::Override({}, {});
        EngineTest::TearDown();
    }
};

TEST(CPUUsage, RanksReadingsByTheirThresholds) {
    // Each threshold belongs to the range above it: 14.99 is LOW but 15 is already MEDIUM, and 25
    // is HIGH.
    const std::pair<float, CPUUsageRange> cases[] = {{14.99f, CPUUsageRange::LOW},
                                                     {15, CPUUsageRange::MEDIUM},
                                                     {24.99f, CPUUsageRange::MEDIUM},
                                                     {25, CPUUsageRange::HIGH},
                                                     {100, CPUUsageRange::HIGH}};
    for (const auto& [value, range] : cases)
        EXPECT_EQ(CPUUsage(value).UsageRange(), range) << value;
}

TEST(CPUUsage, TheFailureValueIsLoggedOnceAndRanksLow) {
    int errors = 0;
    // The sink holds a reference to the local count, so it is removed before the test ends.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error &&
            std::string(entry.text).find("Failed to retrieve cpu usage") != std::string::npos) {
            ++errors;
        }
    });
    const CPUUsage failed(-1);
    // An ordinary reading adds no error, so the count of 1 comes from the -1 alone.
    CPUUsage(3);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(failed.UsageRange(), CPUUsageRange::LOW);
}

TEST_F(SystemPerformanceTest, TheMachinesFiguresArriveOnTheMainThread) {
    engine::Device::Override(6, 2048);
    auto& controller = SystemPerformance::Controller();
    EXPECT_EQ(controller.CoreNumber(), 6);
    EXPECT_EQ(controller.TotalRam(), 2048);
    // Empty means not arrived yet, which a plain number could not show, since -1 is itself an
    // accepted answer.
    std::optional<float> cpu;
    std::optional<float> ram;
    std::string error;
    controller.GetCpuUsage([&](float value) { cpu = value; },
                           [&](const std::string& e) { error = e; });
    controller.GetRamUsage([&](float value) { ram = value; },
                           [&](const std::string& e) { error = e; });
    // The figures are read on a worker: room for a busy machine.
    const auto arrived = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends on both figures, on an error or at the deadline; the assertion below then stops the
    // test before an empty value is read.
    while ((!cpu || !ram) && error.empty() && std::chrono::steady_clock::now() < arrived) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RunFrames(1);
    }
    EXPECT_EQ(error, "");
    ASSERT_TRUE(cpu && ram);
    EXPECT_TRUE(*cpu == -1 || (*cpu >= 0 && *cpu <= 100)) << *cpu;
    // This test program itself holds some memory.
    EXPECT_GT(*ram, 1);
}

TEST_F(SystemPerformanceTest, TheDevelopmentControllerAnswersFixedFiguresAtOnce) {
    SystemPerformance::SetController(std::make_unique<EditorSystemPerformanceController>());
    auto& controller = SystemPerformance::Controller();
    EXPECT_EQ(controller.CoreNumber(), 1);
    EXPECT_EQ(controller.TotalRam(), 0);
    // Starts from a value the controller does not answer, so reading 0 proves that the callback
    // ran, with no frame in between.
    float cpu = -5;
    float ram = -5;
    controller.GetCpuUsage([&](float value) { cpu = value; }, {});
    controller.GetRamUsage([&](float value) { ram = value; }, {});
    EXPECT_EQ(cpu, 0);
    EXPECT_EQ(ram, 0);
    controller.GetCpuUsage({}, {});  // no action given: nothing to call
}

}  // namespace

}  // namespace pellwick::analytics::performance
