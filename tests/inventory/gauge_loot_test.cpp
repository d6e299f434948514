#include <gtest/gtest.h>

#include "gamedata/game_data_loader.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/gauge_reward_road.h"

namespace game::testing {
namespace {

// A milestone that names a loot pool is drawn once and keeps its draw through the device cache
// until it is cleared; a fixed milestone is never drawn.
class GaugeLootMilestone : public TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        _loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{});
        _loader->Start(gamedata::testing::ShippedDocument());
    }
    gamedata::KeptBalancing _kept;  // the tests after these read the balancing they had
    std::unique_ptr<gamedata::BalancingLoader> _loader;
};

TEST_F(GaugeLootMilestone, IsDrawnOnceAndKeptUntilCleared) {
    GaugeRewardRoadElement pool(10, "pool_gold_big", 1, std::nullopt);
    pool.SetReward("event_gauge", 0, nullptr);
    EXPECT_EQ(pool.resourceId, "currency_softcurrency");
    EXPECT_EQ(pool.resourceQuantity, 500);
    ASSERT_TRUE(InventoryResourceFactory::GetCachedResource(
        GaugeRewardRoadElement::GaugeRewardKey("event_gauge", 0)));

    // The next start reads the milestone from the table again and finds the draw in the cache.
    GaugeRewardRoadElement again(10, "pool_gold_big", 1, std::nullopt);
    InventoryResourceFactory::SetCachedResource(
        GaugeRewardRoadElement::GaugeRewardKey("event_gauge", 0),
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 7));
    again.SetReward("event_gauge", 0, nullptr);
    EXPECT_EQ(again.resourceId, "currency_hardcurrency");
    EXPECT_EQ(again.resourceQuantity, 7);

    again.ClearReward("event_gauge", 0);
    EXPECT_EQ(again.resourceId, "pool_gold_big");
    EXPECT_FALSE(InventoryResourceFactory::GetCachedResource(
        GaugeRewardRoadElement::GaugeRewardKey("event_gauge", 0)));

    GaugeRewardRoadElement fixed(20, "currency_hardcurrency", 3, std::nullopt);
    fixed.SetReward("event_gauge", 1, nullptr);
    EXPECT_EQ(fixed.resourceId, "currency_hardcurrency");
    EXPECT_FALSE(InventoryResourceFactory::GetCachedResource(
        GaugeRewardRoadElement::GaugeRewardKey("event_gauge", 1)));
}

}  // namespace
}  // namespace game::testing
