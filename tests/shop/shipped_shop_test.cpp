// The shop's goods as the shipped balancing lists them.
#include <gtest/gtest.h>

#include <string>

#include "gamedata/gamedata_fixture.h"

namespace game {
namespace {

// The offers' content rows and the tips of a tapped reward read a good's description from the
// price center, under the good's own id.
TEST(ShippedShop, EveryGoodOfTheShopHasADescriptionInThePriceCenter) {
    const engine::JsonValue document = gamedata::testing::ShippedDocument();
    const engine::JsonValue* tables = document.Find("game_data");
    ASSERT_TRUE(tables);
    const engine::JsonValue* shop = tables->Find("SHOP");
    const engine::JsonValue* prices = tables->Find("PRICE_CENTER");
    ASSERT_TRUE(shop && prices);
    ASSERT_GT(shop->Size(), 0u);
    for (const engine::JsonValue& item : shop->Items()) {
        const std::string good = item.Find("REWARD_ID")->Text();
        std::string description;
        for (const engine::JsonValue& row : prices->Items()) {
            if (row.Find("RESOURCE_ID")->Text() == good)
                description = row.Find("GLOBAL_DESCRIPTION_KEY")->Text();
        }
        EXPECT_FALSE(description.empty()) << good;
    }
}

}  // namespace
}  // namespace game
