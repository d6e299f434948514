/*
 * Checks gauge roads and leaderboard tables against small hand-written rows. The rows go into a
 * generator, Initialize builds the tables from them, and Install puts the generator behind the
 * static manager through which the tests look up a road or a table. What is installed is shared by
 * the tests of the process, so a test or its fixture installs null at its end and uses no road or
 * table reference past that point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/leaderboard_reward.h"

namespace game {
namespace {

// The rows passed in belong to "g1", so "empty" is a defined road that has no milestones. SetRows
// comes before Initialize, which needs the rows in place.
std::shared_ptr<GaugeRewardDataGenerator> Roads(std::vector<GaugeRewardContentEntry> rows) {
    auto generator = std::make_shared<GaugeRewardDataGenerator>();
    generator->SetRows({{"g1", "currency_unknown"}, {"empty", "currency_unknown"}},
                       std::move(rows));
    generator->Initialize();
    GaugeRewardManager::Install(generator);
    return generator;
}

std::vector<int64_t> Values(const std::vector<RoadElementPtr>& elements) {
    std::vector<int64_t> values;
    for (const auto& element : elements) values.push_back(element->value);
    return values;
}

// The rows arrive out of order; the road sorts them by milestone and cuts them by their last field
// into A (10, 20) and B (30, 40). B starts where A ends, at 20, so it is 20 long and repeats past
// 40 with that period.
TEST(GaugeRewardRoad, GivesTheMilestonesOfARangeAndRepeatsTheLastSegment) {
    const auto generator = Roads({{"g1", 30, "currency_softcurrency", 5, "B"},
                                  {"g1", 10, "currency_softcurrency", 1, "A"},
                                  {"g1", 40, "currency_hardcurrency", 2, "B"},
                                  {"g1", 20, "currency_softcurrency", 3, "A"}});
    const GaugeRewardRoad& road = *GaugeRewardManager::GetGaugeRewardRoadById("g1");
    EXPECT_EQ(road.GetStepsValues(), (std::vector<int64_t>{10, 20, 30, 40}));
    ASSERT_EQ(road.SplitRewardElements().size(), 2u);
    EXPECT_EQ(road.SplitRewardElements()[1].startMilestone, 20);
    // A range excludes its start and includes its end: 10 to 30 gives 20 and 30, but not 10.
    const struct {
        int64_t from, to;
        std::vector<int64_t> values;  // base values, repeated milestones included
    } cases[] = {
        {10, 30, {20, 30}},
        {35, 65, {40, 30, 40}},  // 40, then 30 as 50 and 40 as 60
        {70, 95, {40, 30}},      // 40 as 80 and 30 as 90; 70 itself is excluded
        {0, 10, {10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Values(road.GetRewardElementsInRange(c.from, c.to)), c.values) << c.from;
    EXPECT_EQ(GaugeRewardManager::GetRewardsInRange(road, 35, 65).size(), 3u);
    EXPECT_EQ(road.GetProgressionRatio(), 1.0f) << "a road without a currency reports a full gauge";
    EXPECT_EQ(road.MaxValue(), 40);
    GaugeRewardManager::Install(nullptr);
}

TEST(GaugeRewardRoad, FindsAndRepeatsSegmentsByValue) {
    Roads({{"g1", 100, "currency_softcurrency", 1, "A"},
           {"g1", 200, "currency_softcurrency", 1, "B"},
           {"g1", 250, "currency_softcurrency", 1, "C"},
           {"g1", 300, "currency_softcurrency", 1, "C"}});
    const GaugeRewardRoad& road = *GaugeRewardManager::GetGaugeRewardRoadById("g1");
    // Segment C runs from 200 to 300, so beyond the table the index grows by one per further 100:
    // 350 and 399 fall into the first repeat, 3, and 400 already opens the next one, 4.
    const std::pair<int32_t, int32_t> indexes[] = {{250, 2}, {350, 3}, {399, 3}, {400, 4}};
    for (const auto& [value, index] : indexes)
        EXPECT_EQ(road.GetSplitGaugeIndexFromValue(value), index) << value;
    const SplitGaugeRoad past = road.GetSplitGaugeFromValue(350);
    EXPECT_EQ(past.startMilestone, 300);
    // The elements of a repeated segment carry shifted values here, 250 + 100 and 300 + 100,
    // whereas GetRewardElementsInRange answers the base values.
    EXPECT_EQ(Values(past.roadElements), (std::vector<int64_t>{350, 400}));
    EXPECT_EQ(road.GetSplitGaugeFromValue(360).startMilestone, 300) << "the cached copy";
    GaugeRewardManager::Install(nullptr);
}

TEST(GaugeRewardRoad, ToleratesRoadsTheTablesShouldNotHold) {
    // The last segment has no length: it must not repeat, nor be divided by.
    Roads(
        {{"g1", 10, "currency_softcurrency", 1, "A"}, {"g1", 10, "currency_softcurrency", 1, "B"}});
    const GaugeRewardRoad& road = *GaugeRewardManager::GetGaugeRewardRoadById("g1");
    EXPECT_EQ(Values(road.GetRewardElementsInRange(0, 1000)), (std::vector<int64_t>{10, 10}));
    EXPECT_EQ(road.GetSplitGaugeFromValue(500).startMilestone, 10);
    // No result is compared; the call only has to return for a value past a segment of length
    // zero.
    road.GetSplitGaugeIndexFromValue(500);

    const GaugeRewardRoad& empty = *GaugeRewardManager::GetGaugeRewardRoadById("empty");
    EXPECT_TRUE(GaugeRewardManager::GetRewardsInRange(empty, 0, 100).empty());
    EXPECT_EQ(GaugeRewardManager::GetGaugeRewardRoadById("nope")->GaugeId(), "g1")
        << "an unknown id answers the first road";
    // The new generator holds no road, so the fallback to the first road finds nothing and the
    // pointer is null.
    GaugeRewardManager::Install(std::make_shared<GaugeRewardDataGenerator>());
    EXPECT_EQ(GaugeRewardManager::GetGaugeRewardRoadById("nope"), nullptr)
        << "and none when there is no road";
    GaugeRewardManager::Install(nullptr);
}

TEST(GaugeRewardRoad, ListsTheRewardsStillAheadByMilestone) {
    Roads({{"g1", 10, "currency_softcurrency", 100, "A"},
           {"g1", 20, "currency_hardcurrency", 5, "A"}});
    const GaugeRewardRoad& road = *GaugeRewardManager::GetGaugeRewardRoadById("g1");
    // Without a currency holding anything every milestone is still ahead, also the one whose
    // reward quantity (5) lies below its milestone.
    EXPECT_EQ(road.GetAllRewards(true).size(), 2u);
    EXPECT_EQ(road.GetAllRewards(false).size(), 2u);
    EXPECT_EQ(GaugeRewardRoadElement::GaugeRewardKey("g1", 3), "gauge_reward_g1_3");
    GaugeRewardManager::Install(nullptr);
}

// The table "lb" has gaps at 4 and from 6 to 9, and its row for rank 10 has quantity 0; the
// position cases rest on both. "none" is a table without rows, and "unknown_table" is a row
// without a table, which Initialize has to get through.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto generator = std::make_shared<LeaderboardRewardDataGenerator>();
        std::vector<LeaderboardContentEntry> rows;
        for (int32_t rank : {1, 2, 3, 5, 10})
            rows.push_back({"lb", rank, "currency_softcurrency", rank == 10 ? 0 : 100});
        rows.push_back({"unknown_table", 1, "currency_softcurrency", 1});
        generator->SetRows({{"lb", "LB"}, {"none", "NONE"}}, rows);
        generator->Initialize();
        LeaderboardRewardManager::Install(generator);
    }
    void TearDown() override { LeaderboardRewardManager::Install(nullptr); }
    const LeaderboardReward& Table() { return LeaderboardRewardManager::GetLeaderboardById("lb"); }
    // Turns a missing row into -1, which no row here uses as its rank, so that the case tables can
    // name it.
    static int32_t PositionOf(const LeaderboardRewardElement* element) {
        return element ? element->position : -1;
    }
};

// A position between two rows takes the better one, so 4 is paid as 3. Position 6 is paid nothing
// unless lastAsDefault is set, and then it gets row 5, not the zero-quantity row 10. Position 0
// does answer row 10.
TEST_F(LeaderboardTest, PaysAFinalPositionTheRowAtOrBelowIt) {
    const struct {
        int32_t position;
        bool lastAsDefault;
        int32_t paid;  // -1: nothing
    } cases[] = {{3, false, 3},  {4, false, 3}, {5, false, 5},
                 {6, false, -1}, {6, true, 5},  {0, false, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(PositionOf(Table().GetRewardFromPosition(c.position, c.lastAsDefault)), c.paid)
            << c.position;
    // The reverse lookup goes to the next row with an equal or larger rank: 4 gives 5, while 11
    // lies past the last row and gives null.
    const std::pair<int32_t, int32_t> reverse[] = {{4, 5}, {10, 10}, {11, -1}};
    for (const auto& [position, paid] : reverse)
        EXPECT_EQ(PositionOf(Table().GetRewardFromPositionReverse(position)), paid) << position;
    const LeaderboardRewardElement* best = nullptr;
    EXPECT_TRUE(Table().TryGetBestReward(best));
    EXPECT_EQ(best->position, 1);
    EXPECT_EQ(Table().GetMinimumWinPosition(50), 10);
}

TEST_F(LeaderboardTest, RefusesUnknownAndEmptyTables) {
    // This lookup returns a reference and has no way to answer "none", so it throws; the Try
    // variant returns false instead.
    EXPECT_THROW(LeaderboardRewardManager::GetLeaderboardById("missing"), std::out_of_range);
    const LeaderboardReward* table = nullptr;
    EXPECT_FALSE(LeaderboardRewardManager::TryGetLeaderboardById("missing", table));
    // The table itself is found because it is defined; only the questions about its rows fail.
    ASSERT_TRUE(LeaderboardRewardManager::TryGetLeaderboardById("none", table));
    const LeaderboardRewardElement* best = nullptr;
    EXPECT_FALSE(table->TryGetBestReward(best));
    std::string wheel;
    EXPECT_FALSE(LeaderboardRewardManager::TryGetLeaderboardWheel("none", wheel))
        << "a table without rows has no first element";
    // "lb" does have rows, but five of them, ranked 1, 2, 3, 5 and 10, so 7 matches none.
    EXPECT_FALSE(LeaderboardRewardManager::TryGetLeaderboardWheel("lb", wheel, 7));
}

}  // namespace
}  // namespace game
