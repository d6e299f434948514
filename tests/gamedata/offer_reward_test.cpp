/*
 * Checks what an offer's content line gives as its reward. A line that names a pool draws once and
 * keeps the drawn id in the store under its cache key, so later asks and a restart give the same
 * gadget until the reward is cleared. A line that names a resource simply gives that resource.
 */
#include <gtest/gtest.h>

#include "core/time_fixture.h"
#include "gamedata/tables/offer_tables.h"
#include "gamedata_fixture.h"
#include "inventory/resources/inventory_resource.h"

namespace game::gamedata {
namespace {

class OfferReward : public game::testing::TimeTest {
protected:
    /// The shipped gadget-pick offer's pool line, with a pool of several rewards.
    const SerializedSpecialOfferContentItem& PoolLine() {
        // Each call loads the document again and replaces the earlier load, so use the line it
        // returns and not one kept from a previous call.
        loaded = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument());
        const auto& offer = GameDataLoader::GetGameData()->SpecialOfferConfig().SpecialOffers().at(
            "offer_gadget_pick");
        return offer.SerializedSpecialOfferContents.at(0);
    }
    std::unique_ptr<gamedata::testing::LoadedGameData> loaded;
};

TEST_F(OfferReward, APoolLineKeepsItsDrawAcrossARestartUntilItIsReset) {
    const auto& line = PoolLine();
    ASSERT_TRUE(line.IsLootPoolReward());
    EXPECT_EQ(line.cacheKey(), "offer_content_offer_gadget_pick_1");
    // The pool draws one of two epic gadgets: sixteen asks that all agree show the draw is kept.
    const std::string first = line.Reward()->ResourceId();
    for (int ask = 0; ask < 16; ++ask) EXPECT_EQ(line.Reward()->ResourceId(), first);
    EXPECT_EQ(line.Reward()->Quantity(), line.QUANTITY);
    EXPECT_EQ(store->GetString("new_cached_reward_id_offer_content_offer_gadget_pick_1"), first);

    Restart();
    const auto& again = PoolLine();
    // These rows come from a fresh load, so agreeing with the first draw relies on the stored id.
    for (int ask = 0; ask < 16; ++ask) EXPECT_EQ(again.Reward()->ResourceId(), first);

    PoolLine().ClearReward();
    EXPECT_EQ(store->GetString("new_cached_reward_id_offer_content_offer_gadget_pick_1"), "");
}

TEST_F(OfferReward, AResourceLineIsItsResource) {
    // Called only to load the document; the line it returns is not needed here.
    PoolLine();
    const auto& offer =
        GameDataLoader::GetGameData()->SpecialOfferConfig().SpecialOffers().at("offer_starter");
    std::shared_ptr<IInventoryResource> reward;
    ASSERT_TRUE(offer.SerializedSpecialOfferContents.at(0).TryGetReward(reward));
    EXPECT_EQ(reward->ResourceId(), "currency_hardcurrency");
    EXPECT_EQ(reward->Quantity(), 100);
}

}  // namespace
}  // namespace game::gamedata
