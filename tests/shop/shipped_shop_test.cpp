// The shop's goods as the shipped balancing lists them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gamedata/gamedata_fixture.h"

namespace game {
namespace {

// The offers' content rows and the tips of a tapped reward read a good's description from the
// price center, under the good's own id: every good of the shop's cards and of the special
// offers has one (a loot pool's draw is described by what it draws).
TEST(ShippedShop, EveryGoodOfTheShopAndTheOffersHasADescriptionInThePriceCenter) {
    const engine::JsonValue document = gamedata::testing::ShippedDocument();
    const engine::JsonValue* tables = document.Find("game_data");
    ASSERT_TRUE(tables);
    const engine::JsonValue* prices = tables->Find("PRICE_CENTER");
    ASSERT_TRUE(prices);
    for (const char* table : {"SHOP", "SO_CONTENT"}) {
        const engine::JsonValue* goods = tables->Find(table);
        ASSERT_TRUE(goods) << table;
        ASSERT_GT(goods->Size(), 0u) << table;
        for (const engine::JsonValue& item : goods->Items()) {
            const std::string good = item.Find("REWARD_ID")->Text();
            if (good.starts_with("pool_")) continue;
            std::string description;
            for (const engine::JsonValue& row : prices->Items()) {
                if (row.Find("RESOURCE_ID")->Text() == good)
                    description = row.Find("GLOBAL_DESCRIPTION_KEY")->Text();
            }
            EXPECT_FALSE(description.empty()) << table << ": " << good;
        }
    }
}

// A daily deal's badge tells how much less it costs than the shop's own card of the same good,
// in the same currency and amount.
TEST(ShippedShop, ADailyDealCostsItsShownDiscountLessThanTheShopsOwnCard) {
    const engine::JsonValue document = gamedata::testing::ShippedDocument();
    const engine::JsonValue* tables = document.Find("game_data");
    ASSERT_TRUE(tables);
    const engine::JsonValue* shop = tables->Find("SHOP");
    const engine::JsonValue* pools = tables->Find("LOOT_POOLS");
    ASSERT_TRUE(shop && pools);
    int compared = 0;
    for (const engine::JsonValue& deal : pools->Items()) {
        const double discount = deal.Find("DISPLAYED_DISCOUNT")->AsDouble().value_or(0);
        if (discount <= 0) continue;
        for (const engine::JsonValue& item : shop->Items()) {
            if (item.Find("REWARD_ID")->Text() != deal.Find("REWARD_ID")->Text() ||
                item.Find("PRICE_ID")->Text() != deal.Find("PRICE_ID")->Text() ||
                item.Find("QUANTITY")->AsInt64() != deal.Find("QUANTITY")->AsInt64())
                continue;
            const int64_t plain = item.Find("PRICE_QUANTITY")->AsInt64().value_or(0);
            const int64_t asked = deal.Find("FINAL_QUANTITY")->AsInt64().value_or(0);
            EXPECT_LE(asked, int64_t(std::ceil(double(plain) * (1 - discount))))
                << deal.Find("POOL_ID")->Text() << " against " << item.Find("ITEM_ID")->Text();
            ++compared;
        }
    }
    EXPECT_GT(compared, 0) << "the gold of the daily deals is sold in the shop too";
}

}  // namespace
}  // namespace game
