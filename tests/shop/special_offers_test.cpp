/*
 * These checks cover how special offers are presented: which reward stands for an offer, whether
 * its theme is generic, and which id a reward's row shows. They call static functions on small
 * tables of cases; the reward cases also need the typed inventory, which the fixture sets up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/tables/offer_tables.h"
#include "inventory/inventory_fixture.h"
#include "shop/shop_offer_widget.h"
#include "shop/special_offer_infos_ui.h"

namespace game {
namespace {

// Makes an offer with one line for each id, in the given order, numbered from "1". The pack and
// its lines carry the same offer id. An empty list gives a pack without lines.
gamedata::SpecialOfferData OfferOf(const std::vector<std::string>& rewardIds) {
    gamedata::SerializedSpecialOfferPackItem pack;
    pack.OFFER_ID = "offer_test";
    std::vector<gamedata::SerializedSpecialOfferContentItem> lines;
    int number = 1;
    for (const std::string& id : rewardIds) {
        gamedata::SerializedSpecialOfferContentItem line;
        line.NB = std::to_string(number++);
        line.OFFER_ID = "offer_test";
        line.REWARD_ID = id;
        line.QUANTITY = 1;
        lines.push_back(line);
    }
    return gamedata::SpecialOfferData(pack, lines);
}

using SpecialOfferTiles = testing::TypedInventoryTest;

// A skin or an emoji wins over a chest and a chest over hard currency, even when listed later. The
// chest_runpack line comes back under the id runpack.
TEST_F(SpecialOfferTiles, PictureTheMostAttractiveRewardOfAnOffer) {
    const struct {
        std::vector<std::string> contents;
        std::string pictured;
    } cases[] = {
        {{"currency_hardcurrency", "chest_gold", "skin_sunny"}, "skin_sunny"},
        {{"currency_hardcurrency", "emoji_smile", "chest_gold"}, "emoji_smile"},
        {{"currency_hardcurrency", "chest_gold"}, "chest_gold"},
        {{"currency_hardcurrency", "chest_runpack", "currency_softcurrency"}, "runpack"},
        {{"currency_softcurrency", "currency_hardcurrency"}, "currency_softcurrency"},
    };
    for (const auto& [contents, pictured] : cases) {
        const ResourcePtr best = ShopOfferWidget::GetBestOfferReward(OfferOf(contents));
        ASSERT_TRUE(best) << pictured;
        EXPECT_EQ(best->ResourceId(), pictured);
    }
    // With no lines there is nothing to choose from, and the result is an empty pointer that
    // callers have to check.
    EXPECT_FALSE(ShopOfferWidget::GetBestOfferReward(OfferOf({}))) << "an offer of no lines";
}

TEST(SpecialOfferTheme, GenericThemesAreToldInAnyLetterCase) {
    // The word counts anywhere in the theme, not just at its start, and an empty theme is not
    // generic.
    const std::pair<const char*, bool> cases[] = {
        {"Generic", true}, {"generic_blue", true}, {"SummerGENERIC", true}, {"sunny", false},
        {"", false}};
    for (const auto& [theme, generic] : cases)
        EXPECT_EQ(ShopOfferWidget::IsGenericOfferTheme(theme), generic) << theme;
}

TEST(SpecialOfferInfos, APackWithoutAnUnderscoreIsShownAsItsChest) {
    // Only starterpack gains the chest prefix: pack_gold has an underscore, and gold does not
    // contain pack.
    const std::pair<const char*, const char*> cases[] = {
        {"starterpack", "chest_starterpack"},
        {"pack_gold", "pack_gold"},
        {"currency_softcurrency", "currency_softcurrency"},
        {"gold", "gold"}};
    for (const auto& [id, shown] : cases) EXPECT_EQ(SpecialOfferInfosUI::RowRewardId(id), shown);
}

}  // namespace
}  // namespace game
