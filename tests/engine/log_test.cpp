/*
 * Checks that a sink receives entries with their emitter and text until it is removed, and that
 * errors add to a count.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Log, SinksSeeEveryEntryAndErrorsAreCounted) {
    std::vector<std::string> seen;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        seen.push_back(std::string(entry.emitter) + "|" + std::string(entry.text));
    });
    // The count is shared by the process, so only its rise is compared.
    const uint64_t errorsBefore = Log::ErrorCount();
    Log::Info("hello", "Boot");
    Log::Error("broken");
    Log::RemoveSink(sink);
    Log::Warning("unseen");
    EXPECT_EQ(seen, (std::vector<std::string>{"Boot|hello", "|broken"}));
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
}

}  // namespace
}  // namespace engine
