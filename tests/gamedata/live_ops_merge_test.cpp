/*
 * Checks how the live-operations section is combined with the base game data. The first test calls
 * the conversion of dated events directly; the others load small handwritten documents through the
 * fixture and read the merged tables back. The documents hold only the rows written here, so exact
 * counts show whether a row was added, replaced or dropped. The rules differ from table to table:
 * in some the live row wins, in some the base row wins, and in others both stay.
 */
#include <gtest/gtest.h>

#include "gamedata/live_ops.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::Document;
using testing::LoadedGameData;

TEST(LiveOpsEvents, TheDatesGiveTheTimerInWholeHours) {
    // Seconds between the dates, then the expected hours. Division drops the fraction towards
    // zero: 5400 seconds give 1, and -7205 give -2, where rounding down would give -3. A negative
    // span is passed on, not clamped to 0.
    const std::pair<int64_t, int32_t> cases[] = {
        {36 * 3600, 36}, {90 * 60, 1}, {-2 * 3600 - 5, -2}, {0, 0}};
    for (const auto& [span, hours] : cases) {
        SerializedLiveOpsGameEventItem live;
        live.EVENT_ID = "Rally";
        live.START_DATE = 1'700'000'000;
        live.END_DATE = live.START_DATE + span;
        live.BANNER_ID = "banner";
        const auto converted = LiveOps::GetEventsFromLiveOpsEventItem({live});
        ASSERT_EQ(converted.size(), 1u);
        EXPECT_EQ(converted[0].TIMER, hours) << span;
        EXPECT_EQ(converted[0].EventID(), "Rally");
        // The banner changes its column name on the way, from BANNER_ID to SPECIAL_BANNER_ID.
        EXPECT_EQ(converted[0].SPECIAL_BANNER_ID, "banner");
    }
}

// The live-operations section adds to or replaces rows of the game data, each table by its rule.
TEST(LiveOpsMerge, MergesEachTableByItsRule) {
    // Most tables pair a base row with a live row of the same id, and several add an identical
    // row, a new id or a row without an id, so that one load exercises each rule. Changing a row
    // here shifts the counts expected below.
    LoadedGameData loaded(Document(R"({
      "game_data":{
        "EVENTS":[{"EVENT_ID":"cup","DISPLAY_NAME":"base","SLOT":"s"},{"EVENT_ID":"dash","DISPLAY_NAME":"base"},{"EVENT_ID":"glide","DISPLAY_NAME":"base"}],
        "EVENTS_SLOTS":[{"SLOT_ID":"s"}],
        "AI_PROFILES":[{"PROFILE_ID":"ai_a","TROPHIES":1},{"PROFILE_ID":"ai_b","TROPHIES":2}],
        "REQUIREMENTS":[{"REQUIREMENT_ID":"r","REQUIREMENT_TYPE":"Trophies","OPERATION":">=","REQUIREMENT_VALUE":"10"}],
        "CHEST":[{"ITEM_ID":"chest_a","DISPLAY_NAME":"base"},{"ITEM_ID":"chest_b","DISPLAY_NAME":"base"}],
        "CHEST_CONTENT":[{"ITEM_ID":"chest_a","DRAW_ID":"g","LOOT_POOL":"p1"},{"ITEM_ID":"chest_b","DRAW_ID":"g","LOOT_POOL":"p1"}],
        "SO_PACKS":[{"OFFER_ID":"o1","DISPLAY_NAME":"base"},{"OFFER_ID":"o2","DISPLAY_NAME":"base"}],
        "SO_CONTENT":[{"NB":"1","OFFER_ID":"o1","REWARD_ID":"gold"},{"NB":"2","OFFER_ID":"o1","REWARD_ID":"gems"},{"NB":"1","OFFER_ID":"o2","REWARD_ID":"gold"}],
        "LOOT_POOLS":[{"POOL_ID":"p1","REWARD_ID":"gold","QUANTITY":5,"WEIGHT":1}],
        "LEADERBOARD_CONTENT":[{"LB_ID":"lb","RANK":1,"REWARD_ID":"gold"}],
        "GENERAL_PARAMETERS":[{"PARAM_NAME":"_playerRenameCost","VALUE":"50"}],
        "DAILY_GIFT":[{"EVENT_ID":"dash","REWARD_ID":"gold"}],
        "EVENT_RULES":[{"RULES_ID":"rules","TITLE":"one"}],
        "EVENT_SPECIAL_BANNERS":[{"BANNER_ID":"b","THEME":"t"}],
        "HOME_BACKGROUND_CONDITIONS":[{"REQUIREMENT_ID":"r","BACKGROUND_ID":"day","THEME":"light"}],
        "MODIFIERS_POOL":[{"MODIFIER_POOL_ID":"m","MODIFIER_ID":"fast","WEIGHT":1}],
        "BM_LAYOUTS":[{"ITEM_ID":"layout"}],
        "PRICE_CENTER":[{"RESOURCE_ID":"gold","HC_PRICE":1}],
        "SKIN":[{"SKIN_ID":"skin_a","REQUIREMENT":"","WEIGHT":1,"COLLECTION_CATEGORY":"old"}]
      },
      "live_ops":{
        "LIVE_OPS_EVENTS":[{"EVENT_ID":"dash","DISPLAY_NAME":"dated","START_DATE":0,"END_DATE":7200},{"EVENT_ID":"cup","DISPLAY_NAME":"dated"}],
        "EVENTS":[{"EVENT_ID":"Cup","DISPLAY_NAME":"live"},{"EVENT_ID":"new","DISPLAY_NAME":"live"}],
        "AI_PROFILES":[{"PROFILE_ID":"ai_a","TROPHIES":100},{"PROFILE_ID":"ai_c","TROPHIES":3}],
        "REQUIREMENTS":[{"REQUIREMENT_ID":"r","REQUIREMENT_TYPE":"Trophies","OPERATION":">=","REQUIREMENT_VALUE":"10"},
                        {"REQUIREMENT_ID":"r","REQUIREMENT_TYPE":"Trophies","OPERATION":"<","REQUIREMENT_VALUE":"99"}],
        "CHEST":[{"ITEM_ID":"chest_a","DISPLAY_NAME":"live"},{"ITEM_ID":"chest_b","DISPLAY_NAME":"live"},{"ITEM_ID":"chest_c","DISPLAY_NAME":"live"}],
        "CHEST_CONTENT":[{"ITEM_ID":"chest_a","DRAW_ID":"g","LOOT_POOL":"p2"},{"ITEM_ID":"chest_c","DRAW_ID":"g","LOOT_POOL":"p2"}],
        "SO_PACKS":[{"OFFER_ID":"o1","DISPLAY_NAME":"live"},{"OFFER_ID":"o2","DISPLAY_NAME":"live"}],
        "SO_CONTENT":[{"NB":"1","OFFER_ID":"o1","REWARD_ID":"chest_a"}],
        "POOLS_LIST":[{"POOL_ID":"p1","FALLBACK_POOL":"live_fallback"}],
        "LOOT_POOLS":[{"POOL_ID":"p1","REWARD_ID":"gold","QUANTITY":5,"WEIGHT":1},{"POOL_ID":"p1","REWARD_ID":"gems","QUANTITY":1,"WEIGHT":1}],
        "LEADERBOARD_CONTENT":[{"LB_ID":"lb","RANK":2,"REWARD_ID":"gems"}],
        "GENERAL_PARAMETERS":[{"PARAM_NAME":"_playerRenameCost","VALUE":"70"}],
        "DAILY_GIFT":[{"EVENT_ID":"dash","REWARD_ID":"gems"},{"REWARD_ID":"nothing"},{"EVENT_ID":"cup","REWARD_ID":"gems"}],
        "EVENT_RULES":[{"RULES_ID":"rules","TITLE":"two"},{"TITLE":"orphan"}],
        "EVENT_SPECIAL_BANNERS":[{"BANNER_ID":"b","THEME":"t"},{"BANNER_ID":"b","THEME":"other"}],
        "HOME_BACKGROUND_CONDITIONS":[{"REQUIREMENT_ID":"r","BACKGROUND_ID":"day","THEME":"light"},{"REQUIREMENT_ID":"r","BACKGROUND_ID":"day","THEME":"dark"}],
        "MODIFIERS_POOL":[{"MODIFIER_POOL_ID":"m","MODIFIER_ID":"fast","WEIGHT":1},{"MODIFIER_POOL_ID":"","MODIFIER_ID":"x"}],
        "BM_LAYOUTS":[{"ITEM_ID":"layout"},{"ITEM_ID":""}],
        "PRICE_CENTER":[{"RESOURCE_ID":"gold","HC_PRICE":2}],
        "SKIN":[{"SKIN_ID":"skin_a","REQUIREMENT":"","WEIGHT":1,"COLLECTION_CATEGORY":"new"}],
        "TEMPORARY_CURRENCIES":[{"ID":"currency_glide","EVENT_ID":"glide","CONVERSION_RATE":2}],
        "SQUAD_EVENTS_THEMES":[{"EVENT_ID":"squad","PAGE_PREFAB":"page","REQUIREMENTS":""}]
      }})"));
    const GameData& data = loaded.Data();
    const auto& events = data.GameEventConfig().GameEventDictionary();
    // cup, dash, glide and new. The live row spelt "Cup" replaces cup instead of adding a fifth
    // event, so ids are matched without regard to case.
    ASSERT_EQ(events.size(), 4u);
    // A live EVENTS row wins over a dated one, which wins over the base row; places are kept.
    EXPECT_EQ(events.at("cup").DISPLAY_NAME, "live");
    EXPECT_EQ(events.at("dash").DISPLAY_NAME, "dated");
    // END_DATE 7200 less START_DATE 0 is 7200 seconds, so 2 hours.
    EXPECT_EQ(events.at("dash").TIMER, 2);
    EXPECT_EQ(events.at("glide").DISPLAY_NAME, "base");
    // Iteration follows the order in which rows were first set: a replaced event keeps its
    // position and a new one goes to the end.
    EXPECT_EQ(events.begin()->first, "cup");
    EXPECT_EQ((events.begin() + 3)->first, "new");

    const auto& profiles = data.AiProfileConfig().Profiles().Rows();
    // ai_a is replaced in place, ai_b is untouched and ai_c is appended, which makes three and not
    // four.
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0].TROPHIES, 100);
    EXPECT_EQ(profiles[2].PROFILE_ID, "ai_c");

    // The live row equal to the base row adds nothing. The one with another OPERATION and value is
    // added, even though it shares the id r.
    EXPECT_EQ(data.RequirementConfig().Requirements().size(), 2u);

    const auto& chests = data.ChestConfig();
    EXPECT_EQ(chests.ChestIds(), (std::vector<std::string>{"chest_a", "chest_b", "chest_c"}));
    EXPECT_EQ(chests.ChestDatas().at("chest_a").SerializedChest.DISPLAY_NAME, "live");
    // The base draw from p1 and the live draw from p2 are both kept, although they share the
    // DRAW_ID g: contents are added, not replaced by id.
    EXPECT_EQ(chests.ChestDatas().at("chest_a").SerializedChestContents->size(), 2u);
    // chest_b has a live CHEST row but no live CHEST_CONTENT, and without contents the live row is
    // ignored.
    EXPECT_EQ(chests.ChestDatas().at("chest_b").SerializedChest.DISPLAY_NAME, "base");

    const auto& offers = data.SpecialOfferConfig().SpecialOffers();
    // o1 loses both of its base lines to the single live one. Offers thus replace their contents
    // where chests extend theirs.
    ASSERT_EQ(offers.at("o1").SerializedSpecialOfferContents.size(), 1u);
    EXPECT_EQ(offers.at("o1").SerializedSpecialOfferContents[0].REWARD_ID, "chest_a");
    // The same condition as for chests: a live pack without live content leaves the base offer as
    // it was.
    EXPECT_EQ(offers.at("o2")._serializedSpecialOfferPackItem.DISPLAY_NAME, "base");

    const auto& pool = data.LootPoolConfig().LootPools().at("p1");
    // The live fallback applies to the live rows only, so the live gold row differs from the base
    // one.
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_EQ(pool[0].FallbackPoolID(), "");
    EXPECT_EQ(pool[1].FallbackPoolID(), "live_fallback");

    // The merged leaderboard table has the base and the live row, while the tournament's own
    // content has just one.
    EXPECT_EQ(data.LeaderboardConfig().LeaderboardContents().size(), 2u);
    EXPECT_EQ(data.TournamentConfig().LeaderboardContent->size(), 1u);
    // Here the base wins: the live value of 70 does not override 50.
    EXPECT_EQ(data.GeneralConfig().PlayerRenameCost(), 50);
    EXPECT_EQ(data.DailyGiftsConfig().DailyGifts().at("dash").REWARD_ID, "gold");
    // dash keeps its base gift, cup is added from the live section, and the live row without an
    // EVENT_ID is dropped.
    EXPECT_EQ(data.DailyGiftsConfig().DailyGifts().size(), 2u);
    // Rows under one RULES_ID collect in a list, so the live title joins the base title.
    EXPECT_EQ(data.RulesPoolConfig().RulesPool().at("rules").size(), 2u);
    // Banners and background conditions skip a live row identical to the base one and add a row
    // that differs in THEME, even under the same id.
    EXPECT_EQ(data.EventSpecialBannerConfig().EventSpecialBannerItems->size(), 2u);
    EXPECT_EQ(data.HomeBackgroundConditionConfig().HomeBackgroundConditions->size(), 2u);
    // Modifiers are not compared: the live row is identical to the base row and still counts,
    // giving two.
    EXPECT_EQ(data.ModifiersPoolConfig().ModifiersPool().at("m").size(), 2u);
    // A live row with an empty pool id is skipped and does not create a pool under an empty key.
    EXPECT_FALSE(data.ModifiersPoolConfig().ModifiersPool().contains(""));
    EXPECT_EQ(data.BlackMarketConfig().LayoutItems().size(), 2u);
    // The list keeps both prices for gold, but the lookup by resource answers with the base price,
    // 1 and not 2.
    EXPECT_EQ(data.PriceCenterConfig().PriceItems().size(), 2u);
    EXPECT_FLOAT_EQ(data.PriceCenterConfig().PriceItemsByResource().at("gold").HC_PRICE, 1.0f);
    // Skins go the other way: the live row takes the place of the base row with the same SKIN_ID.
    ASSERT_EQ(data.SkinsConfig().Skins().size(), 1u);
    EXPECT_EQ(data.SkinsConfig().Skins().Rows()[0].COLLECTION_CATEGORY, "new");
    // The base section has no such table, so this row can come only from the live section.
    ASSERT_EQ(data.CurrenciesConfig().TemporaryCurrencies()->size(), 1u);
    LiveEventThemes themes;
    // The themes are read from the live-operations data, not from the merged GameData, and come
    // back through the out parameter.
    EXPECT_TRUE(GameDataLoader::GetLiveOps()->LiveEventThemesConfig().TryGetLiveEventThemes(
        "squad", themes));
    EXPECT_EQ(themes.PageTemplate, "page");
}

TEST(LiveOpsMerge, IdenticalLootRowsAreKeptInTheBaseAndMergedFromTheLiveSection) {
    // One string is used for all four rows, so they are sure to be identical.
    const std::string row = R"({"POOL_ID":"p","REWARD_ID":"gold","QUANTITY":1,"WEIGHT":1})";
    LoadedGameData loaded(Document(
        R"({"game_data":{"LOOT_POOLS":[)" + row + "," + row + R"(]},
        "live_ops":{"LOOT_POOLS":[)" +
        row + "," + row + R"(,{"POOL_ID":"q","REWARD_ID":"gold"},{"REWARD_ID":"poolless"}]}})"));
    const auto& pools = loaded.Data().LootPoolConfig().LootPools();
    // Both base copies stay, and neither live copy is added. Plain appending would give 4, and
    // removing duplicates everywhere would give 1.
    EXPECT_EQ(pools.at("p").size(), 2u);
    EXPECT_EQ(pools.at("q").size(), 1u);
    // Only p and q exist: the live row without a POOL_ID opens no pool of its own.
    EXPECT_EQ(pools.size(), 2u);
}

}  // namespace
}  // namespace game::gamedata
