/*
 * Pins down how a price id and an amount become a typed price, how limited stock counts down, and
 * how the shop manager converts gold and reports costs. The price factories return a pointer to
 * the base type, and priceType tells which derived type it may be cast to. These tests use no
 * fixture and no store connection, so each builds its own input and none depends on another.
 */
#include <gtest/gtest.h>

#include "gamedata/tables/loot_pool_tables.h"
#include "gamedata/tables/shop_tables.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_manager.h"
#include "support/engine_test.h"

namespace game {
namespace {

using Type = PurchasePrice::PriceType;

TEST(PurchasePrice, PriceIdsFollowTheirKind) {
    struct Case {
        const char* priceId;
        int32_t amount;
        Type type;
        int32_t price;
    };
    const Case cases[] = {
        {"currency_softcurrency", 250, Type::GOLD, 250},
        {"currency_hardcurrency", 12, Type::GEMS, 12},
        {"currency_free", 5, Type::FREE, 0},
        {"currency_dollar", 199, Type::FREE, 0},  // only a shop row knows the store
        {"currency_unknownkind", 3, Type::FREE, 0},
        {"nounderscore", 3, Type::FREE, 0},
    };
    for (const Case& c : cases) {
        // The id picks the kind and the amount only fills it in: 250 of softcurrency stays 250,
        // while an id that ends up FREE drops its amount, so 5 or 199 becomes 0.
        const auto price = PurchasePrice::GetPriceById(c.priceId, c.amount, "shop");
        EXPECT_EQ(price->priceType, c.type) << c.priceId;
        EXPECT_EQ(price->Price, c.price) << c.priceId;
        EXPECT_EQ(price->currentAvailability.ToString(), "0/0") << c.priceId;
    }
    // The Id comes from the third argument, not from the ending of the price id.
    const auto rewarded = PurchasePrice::GetPriceById("ad_rewardedvideo_x", 0, "black_market");
    // A static_cast to the wrong derived type is undefined behaviour, so a wrong kind has to stop
    // the test before the cast.
    ASSERT_EQ(rewarded->priceType, Type::RWD);
    EXPECT_EQ(static_cast<RwdPurchasePrice&>(*rewarded).Id, "black_market");
}

TEST(PurchasePrice, AShopRowSoldForDollarsIsAStorePriceAndALootRowIsFree) {
    gamedata::SerializedShopItem row;
    row.PRICE_ID = "currency_dollar";
    row.PRICE_QUANTITY = 199;
    row.BUNDLE_ID = "com.quorvane.game.gems_small";
    const auto price = PurchasePrice::GetPriceBy(row, "");
    ASSERT_EQ(price->priceType, Type::IAP);
    const auto& store = static_cast<IapPurchasePrice&>(*price);
    EXPECT_EQ(store.BundleId, "com.quorvane.game.gems_small");
    // No store behind it: nothing to show and nothing to buy.
    EXPECT_TRUE(store.PriceWithCurrencyCode.empty());
    EXPECT_FALSE(store.IsIapAvailable);

    gamedata::SerializedLootPoolItem loot;
    loot.PRICE_ID = "currency_dollar";
    loot.FINAL_QUANTITY = 199;
    EXPECT_EQ(PurchasePrice::GetPriceBy(loot, "")->priceType, Type::FREE);
    loot.PRICE_ID = "currency_hardcurrency";
    loot.FINAL_QUANTITY = 7;
    loot.multiplier = 1.5f;
    EXPECT_EQ(PurchasePrice::GetPriceBy(loot, "")->Price, 11);  // 10.5 rounded up
}

TEST(Availability, CountsDownToZeroAndRefills) {
    Availability unlimited;
    unlimited.TakeOne();
    EXPECT_TRUE(unlimited.IsAvailable());
    EXPECT_EQ(unlimited.ToString(), "0/0");

    Availability limited(1, 3);
    EXPECT_TRUE(limited.IsAvailable());
    limited.TakeOne();
    EXPECT_EQ(limited.ToString(), "0/3");
    EXPECT_FALSE(limited.IsAvailable());
    // Taking from an empty stock changes nothing: the count stays at 0 instead of dropping to -1.
    limited.TakeOne();
    EXPECT_EQ(limited.ToString(), "0/3");
    // A refill goes straight to the maximum, from 0 to 3, and does not add just one.
    limited.Refill();
    EXPECT_EQ(limited.ToString(), "3/3");
    limited.TakeOne();
    EXPECT_EQ(limited.ToString(), "2/3");

    // A maximum of 0 alone does not mean unlimited: the default 0/0 is available, -1 of 0 is not.
    EXPECT_FALSE(Availability(-1, 0).IsAvailable());
    EXPECT_EQ(Availability(2, 5).ToString(), "2/5");
}

TEST(ShopManager, GoldCostsOneGemPerTwelveRoundedUp) {
    // Each started dozen costs a gem: 24 / 12 is exactly 2, while 25 / 12 = 2.08 becomes 3 and 250
    // / 12 = 20.83 becomes 21.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},  {1, 1},  {12, 1}, {13, 2},
                                                 {24, 2}, {25, 3}, {30, 3}, {250, 21}};
    for (const auto& [gold, gems] : cases)
        EXPECT_EQ(ShopManager::ConvertGoldToGemPrice(gold), gems) << gold;
}

TEST(ShopManager, CostTypesAndValuesForAnalytics) {
    const std::tuple<std::shared_ptr<PurchasePrice>, const char*, float> cases[] = {
        {std::make_shared<FreePurchasePrice>(), "Free", 0},
        {std::make_shared<RwdPurchasePrice>("x"), "Rewarded", 1},
        {std::make_shared<GemsPurchasePrice>(40), "Gems", 40},
        {std::make_shared<CoinsPurchasePrice>(300), "Gold", 300},
        // The store does not know the product yet: its value is unknown, not an error.
        {std::make_shared<IapPurchasePrice>("com.quorvane.game.gems_big"), "IAP", 0},
    };
    for (const auto& [price, type, value] : cases) {
        EXPECT_EQ(ShopManager::GetCostTypeByPrice(*price), type);
        EXPECT_EQ(ShopManager::GetCostValueByPrice(*price), value) << type;
    }
}

}  // namespace
}  // namespace game
