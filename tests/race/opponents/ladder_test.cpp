// The opponents' ladder: rows, power levels and trophies read both ways, ratios, level draws and
// the one-row cache.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>

#include "engine/time/random.h"
#include "race/opponents/ai_manager.h"

namespace game {
namespace {

// The two ratios swap places on the way through: this helper takes flat before recommended, while
// the AiListElement constructor takes recommended first. The fixed 10, 4, 1, 0 are the gadget
// weights by rarity, which no test here reads.
AiListElement Row(int32_t trophies, float power, int32_t minGadget = 1, int32_t maxGadget = 2,
                  int32_t minBoost = 0, int32_t maxBoost = 0, float flat = 0.5f,
                  float recommended = 0.3f, float online = 0) {
    return AiListElement(trophies, minGadget, maxGadget, 10, 4, 1, 0, power, recommended, flat,
                         online, minBoost, maxBoost);
}

class LadderTest : public ::testing::Test {
protected:
    // Installs the rows as the shared default table and then clears the row cache. Without the
    // reset, a trophy count looked up just before could still be answered with a row of the
    // previous table.
    void Use(std::vector<AiListElement> rows) {
        AiManager::AiDataGenerator = std::make_shared<AiListTable>(std::move(rows));
        AiManager::ResetLastTrophies();
    }
    // The table, the profile and the cached row are static, so they would outlive the test and
    // reach the next one unless they are cleared here.
    void TearDown() override {
        AiManager::AiDataGenerator.reset();
        AiManager::CurrentProfile.reset();
        AiManager::ResetLastTrophies();
    }
};

TEST_F(LadderTest, ATrophyCountFindsTheRowAtOrBelowIt) {
    Use({Row(0, 10), Row(100, 20), Row(200, 30)});
    // Each pair is a trophy count and the trophies of the row expected for it. 199 still belongs
    // to row 100, 200 opens its own row, and -5, below the whole ladder, falls back to the first
    // row.
    const std::pair<int32_t, int32_t> cases[] = {{100, 100}, {150, 100}, {250, 200}, {-5, 0},
                                                 {0, 0},     {199, 100}, {200, 200}};
    for (const auto& [trophies, row] : cases) {
        AiManager::ResetLastTrophies();
        EXPECT_EQ(AiManager::GetAiElementFromTrophies(trophies).trophies, row) << trophies;
    }
    EXPECT_EQ(AiManager::GetNextAiElementFromTrophies(150).trophies, 200);
    // Past the last row there is no next one, so the last row itself comes back.
    EXPECT_EQ(AiManager::GetNextAiElementFromTrophies(250).trophies, 200);
}

TEST_F(LadderTest, ThePowerStepIsTruncatedAndTheLastRowsExtendTheLadder) {
    Use({Row(0, 10), Row(100, 25), Row(1000, 200), Row(1100, 230)});
    const std::pair<int32_t, float> cases[] = {
        {50, 17},  // 10 + 7.5 truncated
        {0, 10},     {100, 25},
        {1100, 230}, {1150, 245},  // beyond the last row: the last two rows' slope, not truncated
        {-50, 3},  // below the first row: the first two rows, the step -7.5 truncated to -7
    };
    for (const auto& [trophies, power] : cases) {
        AiManager::ResetLastTrophies();
        EXPECT_FLOAT_EQ(AiManager::GetPowerLevelFromTrophies(trophies), power) << trophies;
    }
}

TEST_F(LadderTest, APowerLevelGivesInterpolatedTrophiesHeldAtBothEnds) {
    Use({Row(0, 10), Row(100, 20), Row(300, 40)});
    // Between rows the result is linear: power 30 lies halfway from 20 to 40, so trophies lie
    // halfway from 100 to 300, at 200. Powers 5 and 99 lie off the ladder and are held at 0 and
    // 300, unlike the opposite reading, which extends the slope.
    const std::pair<float, float> cases[] = {{15, 50},  {10, 0},   {5, 0},
                                             {30, 200}, {40, 300}, {99, 300}};
    for (const auto& [power, trophies] : cases)
        EXPECT_FLOAT_EQ(AiManager::GetTrophiesFromPowerLevel(power), trophies) << power;
}

TEST_F(LadderTest, RatiosFollowTheTrophiesBetweenRows) {
    Use({Row(0, 10, 1, 2, 0, 0, 0.2f, 0.1f), Row(100, 20, 1, 2, 0, 0, 0.6f, 0.5f)});
    // A quarter of the way between the rows: 0.2 + 0.25 * (0.6 - 0.2) = 0.3. No truncation happens
    // here, unlike the power step.
    EXPECT_FLOAT_EQ(AiManager::GetFlatPowerRatioFromTrophies(25), 0.3f);
    AiManager::ResetLastTrophies();
    EXPECT_FLOAT_EQ(AiManager::GetRecommendedRatioFromTrophies(50), 0.3f);
    AiManager::ResetLastTrophies();
    // Beyond the last row the ratio stays at that row's value instead of following the slope,
    // which would take it above 1.
    EXPECT_FLOAT_EQ(AiManager::GetRecommendedRatioFromTrophies(500), 0.5f);
}

TEST_F(LadderTest, LevelRangesExcludeTheirMaximum) {
    Use({Row(0, 10, 3, 5, 2, 2), Row(100, 20, 4, 4, 3, 1), Row(200, 30, 1, 1, 0, 0)});
    engine::Random::Seed(11);
    std::set<int32_t> gadgetLevels;
    // 50 trophies use the row at 0, whose range is 3 to 5. Over 200 draws both 3 and 4 turn up and
    // 5 does not.
    for (int i = 0; i < 200; ++i) gadgetLevels.insert(AiManager::GetGadgetLevelFromTrophies(50));
    EXPECT_EQ(gadgetLevels, (std::set<int32_t>{3, 4}));
    // Equal bounds leave nothing to draw between, so the range (4, 4) yields 4 itself.
    EXPECT_EQ(AiManager::GetGadgetLevelFromTrophies(150), 4);
    // Perma-boost ranges: (2, 2) gives 2, the invalid (3, 1) and (0, 0) give 0.
    EXPECT_EQ(AiManager::GetPermaBoostLevelFromTrophies(50), 2);
    EXPECT_EQ(AiManager::GetPermaBoostLevelFromTrophies(150), 0);
    EXPECT_EQ(AiManager::GetPermaBoostLevelFromTrophies(250), 0);
    // A range counts as valid when its minimum is not negative, its maximum is not below the
    // minimum and its maximum is above zero. That is why (0, 3) passes while (0, 0) fails.
    const std::pair<IntRange, bool> ranges[] = {
        {{0, 0}, false}, {{2, 2}, true}, {{3, 1}, false}, {{-1, 3}, false}, {{0, 3}, true}};
    for (const auto& [range, valid] : ranges)
        EXPECT_EQ(AiManager::IsValidRange(range), valid) << range.first << "," << range.second;
}

TEST_F(LadderTest, TheRowCacheIgnoresTheTableUntilItIsReset) {
    Use({Row(0, 10), Row(100, 20), Row(200, 30)});
    const AiListTable other({Row(0, 100), Row(1000, 900)});
    EXPECT_EQ(AiManager::GetAiElementFromTrophies(150).powerLevel, 20);
    // Kept as written: the balancing and the save migrations rely on the cache being keyed by
    // the trophies alone.
    EXPECT_EQ(AiManager::GetAiElementFromTrophies(150, &other).powerLevel, 20);
    AiManager::ResetLastTrophies();
    // With the cache cleared the passed table is read at last: 150 lies between its rows 0 and
    // 1000, so the power is 100.
    EXPECT_EQ(AiManager::GetAiElementFromTrophies(150, &other).powerLevel, 100);
    // The trophy count 0 is never answered from the cache.
    EXPECT_EQ(AiManager::GetAiElementFromTrophies(0).powerLevel, 10);
}

TEST_F(LadderTest, AnEmptyLadderIsRefused) {
    Use({});
    EXPECT_THROW(AiManager::GetAiElementFromTrophies(10), std::runtime_error);
    EXPECT_THROW(AiManager::GetPowerLevelFromTrophies(10), std::runtime_error);
    // One row has no neighbour to take a slope from, so its power 7 stands for every trophy count,
    // even 500.
    const AiListTable one({Row(50, 7)});
    AiManager::ResetLastTrophies();
    EXPECT_FLOAT_EQ(AiManager::GetPowerLevelFromTrophies(500, &one), 7);
}

}  // namespace
}  // namespace game
