/*
 * Checks that the safe-reward mark survives a restart, by setting it through the service and then
 * reopening the preferences file. The fixture gives the test a file of its own, removed before and
 * after, so no earlier mark can leak in.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/preferences.h"
#include "inventory/safe_rewards/safe_rewards_service.h"

namespace game {
namespace {

class SafeRewards : public ::testing::Test {
protected:
    void SetUp() override {
        _file = std::filesystem::temp_directory_path() /
                ("safe_rewards_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json");
        std::filesystem::remove(_file);
        engine::Preferences::Open(_file);
    }
    void TearDown() override {
        engine::Preferences::Close();
        std::filesystem::remove(_file);
    }
    std::filesystem::path _file;
};

// The mark must outlive a kill: it is on disk as soon as it is set, and a fresh read finds it.
TEST_F(SafeRewards, TheMarkIsSavedAtOnceAndClearedTheSameWay) {
    SafeRewardsService& service = engine::New<SafeRewardsService>();
    EXPECT_FALSE(service.HasSafeRewards());
    EXPECT_FALSE(service.TryOpenSafeRewardPopup()) << "nothing to offer without the mark";

    service.SetSafety(true);
    // Reopening stands in for a restart: without it the answer could come from memory even if
    // nothing had been saved.
    engine::Preferences::Open(_file);
    EXPECT_TRUE(service.HasSafeRewards());
    EXPECT_EQ(engine::Preferences::GetInt(SafeRewardsService::SAFE_REWARD_KEY), 1);

    service.SetSafety(false);
    engine::Preferences::Open(_file);
    EXPECT_FALSE(service.HasSafeRewards());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Preferences::GetInt(SafeRewardsService::SAFE_REWARD_KEY, -1), 0);
    engine::Object::DestroyImmediate(&service);
}

}  // namespace
}  // namespace game
