/*
 * Checks a set of named analytics parameters, where a plain add keeps the value already there, and
 * the funnel ids built from a user id, a timestamp and a random uuid.
 */
#include "core/analytics/analytics_capsule.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/engine_test.h"

namespace game {
namespace {

// Fit for string parameters only: `std::get` throws when the variant holds another type, such as
// the integer stored under the source name below.
std::string Text(const std::optional<pellwick::analytics::ParamValue>& value) {
    return value ? std::get<std::string>(*value) : "(none)";
}

TEST(AnalyticsCapsule, KeepsTheFirstValueUnlessAskedToReplaceIt) {
    AnalyticsCapsule capsule;
    EXPECT_FALSE(capsule.HasLocation());
    EXPECT_FALSE(capsule.GetValue("source")) << "an absent name gives nothing";
    capsule.Add(AnalyticsCapsule::LOCATION_STRING, std::string("shop"));
    capsule.Add(AnalyticsCapsule::LOCATION_STRING, std::string("lobby"));
    EXPECT_EQ(Text(capsule.GetValue("location")), "shop");
    capsule.AddOrReplace(AnalyticsCapsule::LOCATION_STRING, std::string("lobby"));
    EXPECT_EQ(Text(capsule.GetValue("location")), "lobby");
    capsule.Add(AnalyticsCapsule::SOURCE_STRING, int32_t(3));
    EXPECT_TRUE(capsule.HasSource());
    // Three calls used the location name, yet it counts once; the source is the second entry.
    EXPECT_EQ(capsule.AnalyticsParameters().size(), 2u);
}

using FunnelIdTest = engine::testing::EngineTest;

TEST_F(FunnelIdTest, JoinsThePlayerTheTimeAndAFreshUuid) {
    // No login service runs here, as before the player has logged in.
    const std::regex form(
        "no_user_id_(\\d+)_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::smatch parts;
    // A timestamp of 0 asks for the current time, so the test can only check a lower bound. Other
    // values are written into the id as given.
    const std::string fresh = FunnelIdUtils::GenerateFunnelId(0);
    ASSERT_TRUE(std::regex_match(fresh, parts, form)) << fresh;
    EXPECT_GT(std::stoll(parts[1]), 1'700'000'000'000) << "now, in Unix milliseconds";

    const std::string custom = FunnelIdUtils::GenerateFunnelId(1);
    ASSERT_TRUE(std::regex_match(custom, parts, form)) << custom;
    EXPECT_EQ(parts[1], "1") << "a timestamp of 1 is kept";
    EXPECT_NE(FunnelIdUtils::GenerateFunnelId(1), custom) << "the random part differs";
}

}  // namespace
}  // namespace game
