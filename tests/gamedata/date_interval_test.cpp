/*
 * Checks how a list of date bounds folds into one interval, and that a list bounded on one side
 * only gives the empty interval and a logged error.
 */
#include "gamedata/requirements/date_interval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace game::gamedata {
namespace {

/// An online-date requirement as the balancing data gives it.
struct DateBound {
    ComparisonOperation operation;
    int64_t value;
    ComparisonOperation RequirementOperation() const { return operation; }
    int64_t Value() const { return value; }
};

TEST(DateInterval, SpansFromTheEarliestStartToTheLatestEnd) {
    using Op = ComparisonOperation;
    // The starts 100 and 50 give 50, and the ends 200 and 300 give 300. Equal 10 and NotEqual 900
    // lie outside that span, so either would widen it if it counted.
    const std::vector<DateBound> bounds = {{Op::Superior, 100},       {Op::InferiorOrEqual, 200},
                                           {Op::SuperiorOrEqual, 50}, {Op::Inferior, 300},
                                           {Op::Equal, 10},           {Op::NotEqual, 900}};
    EXPECT_EQ(DateInterval::GetDateInterval(bounds, "event"), DateInterval(50, 300));

    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    const std::vector<DateBound> endsOnly = {{Op::Inferior, 300}};
    EXPECT_EQ(DateInterval::GetDateInterval(endsOnly, "wheel"), DateInterval(0, 0));
    const std::vector<DateBound> startsOnly = {{Op::Superior, 300}};
    EXPECT_EQ(DateInterval::GetDateInterval(startsOnly, "offer"), DateInterval(0, 0));
    // Removed ahead of the ASSERT, which leaves the test when it fails: the sink holds a reference
    // to the local `errors`.
    engine::Log::RemoveSink(sink);
    // Stops here on any other count, since the lines below index both entries.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("No start date found for wheel"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("No end date found for offer"), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace game::gamedata
