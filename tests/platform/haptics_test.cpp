#include "platform/haptics.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "support/allocation_counter.h"

namespace platform {
namespace {

// A burst of plays, as landing coins make, is logged and kept without a heap allocation once the
// first has been, and the journal keeps the latest plays in order.
TEST(DesktopHaptics, PlaysAreLoggedAndKeptWithoutAllocatingAfterTheFirst) {
    Haptics::Reset();
    Haptics::SetSupported(true);
    Haptics::Play(HapticPattern::Success);
    size_t allocations = 0;
    // The log's sinks still hear every play; the test's output is spared them.
    engine::Log::SetStandardErrorEnabled(false);
    {
        const engine::testing::AllocationCounter counter;
        for (int i = 0; i < 5000; ++i)
            Haptics::Play(i % 2 ? HapticPattern::LightImpact : HapticPattern::HeavyImpact);
        allocations = counter.Count();
    }
    engine::Log::SetStandardErrorEnabled(true);
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    const std::vector<HapticPattern>& played = Haptics::Played();
    ASSERT_GE(played.size(), 2048u);
    EXPECT_EQ(played.back(), HapticPattern::LightImpact) << "the last play is kept";
    EXPECT_EQ(played[played.size() - 2], HapticPattern::HeavyImpact);
    Haptics::Reset();
}

}  // namespace
}  // namespace platform
