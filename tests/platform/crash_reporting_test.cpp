#include "platform/crash_reporting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/storage/files.h"
#include "support/allocation_counter.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fatal signal's report ends with the log's last lines, as they were noted: the emitter before
// the text, line breaks made spaces, at most 240 characters. Noting them allocates nothing, so
// that a log line costs the game's frame no heap.
TEST(CrashReportingDeathTest, AFatalReportEndsWithTheLastLogLinesNotedWithoutAllocating) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child runs the test anew up to its death: the folder is the same for both.
    const fs::path folder = fs::path(::testing::TempDir()) / "quorvane_crash_lines";
    fs::remove_all(folder);
    CrashReporting::Start({folder, "", "1.0", "device"});
    const std::string twoLines =
        "the first half of a long line\nand its second half, " + std::string(40, 'x');
    const std::string tooLong(300, 'y');
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        engine::Log::Info(twoLines, "Noted");
        engine::Log::Warning(tooLong);
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);

    EXPECT_DEATH(CrashReporting::ForceCrash(), "");
    CrashReporting::Stop();
    ASSERT_EQ(CrashReporting::Pending().size(), 1u);
    const std::optional<std::string> report = engine::Files::Read(CrashReporting::Pending()[0]);
    ASSERT_TRUE(report);
    const std::string noted = "Noted: the first half of a long line and its second half, " +
                              std::string(40, 'x') + "\n" + std::string(240, 'y') + "\n";
    EXPECT_NE(report->find("--log--\n"), std::string::npos);
    EXPECT_TRUE(report->ends_with(noted)) << *report;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace platform
