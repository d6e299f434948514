#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/render/asset_paths.h"
#include "gamedata/balancing_check.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::LoggedErrors;
using testing::ShippedDocument;

float PriceOf(const GameData& data, const std::string& id) {
    for (const auto& row : data.PRICE_CENTER) {
        if (row.RESOURCE_ID == id) return row.HC_PRICE;
    }
    return -1000;
}

// One bad cell for each kind of check: a zero divisor, a negative price, a negative decrease, an
// id that names no row and a level beyond its rarity's steps; `BadDocument` adds a number too
// large to hold.
const std::vector<std::pair<std::string, std::string>> BAD_CELLS = {
    {"game_data.PRICE_CENTER",
     R"([{"RESOURCE_ID":"currency_softcurrency","HC_PRICE":0,"GLOBAL_DESCRIPTION_KEY":"DESC_GOLD",
          "TIME_PRICE_SECONDS":1,"MAX_VALUE":0,"INITIAL_VALUE":0},
         {"RESOURCE_ID":"training_time_minute","HC_PRICE":-1,"GLOBAL_DESCRIPTION_KEY":"",
          "TIME_PRICE_SECONDS":60,"MAX_VALUE":0,"INITIAL_VALUE":0}])"},
    {"game_data.WIN_STREAK",
     R"([{"LIST_ID":"streak_default","REQUIREMENT_ID":"req_trophies_100",
          "RACE_POSITION_TO_ACTIVATE":1,"COUNTER_DECREASE_PER_LOOSE":-5},
         {"LIST_ID":"streak_nowhere","REQUIREMENT_ID":"","RACE_POSITION_TO_ACTIVATE":1,
          "COUNTER_DECREASE_PER_LOOSE":1}])"},
    {"game_data.XP_POINTS",
     R"([{"REWARD_ID":"gadget_common","XP_POINTS":10},{"REWARD_ID":"upgrade_rare_99","XP_POINTS":10}])"},
    // The common rarity's first level step, paid in gold: a price, although the curves' table
    // is signed.
    {"game_curves.GAME_CURVES.58",
     R"({"CURVE_ID":"gadget_level_cost_common","POINT_INDEX":0,"X_AXIS":2,"Y_AXIS":-20})"},
};

// The server's JSON refuses a number too large to hold; a document cached on the device or
// read by the game's own reader may still carry one.
engine::JsonValue BadDocument() {
    engine::JsonValue document = ShippedDocument(BAD_CELLS);
    document.Find("game_data")
        ->Set("WHEEL", engine::JsonValue::Parse(
                           R"([{"ITEM_ID":"wheel_lucky","DISPLAY_NAME":"WHEEL_LUCKY_NAME",
                                "NB_DAILY_REWARDED_RESPIN":2,"GEM_COST_TO_RESPIN":1e999,
                                "THEME":"lucky","ADDRESSABLE":"","TYPE":"circle"}])"));
    return document;
}

const char* const BAD_CELL_ERRORS[] = {
    "game_data/PRICE_CENTER row 1 column HC_PRICE: 0 divides amounts: it must be above 0",
    "game_data/PRICE_CENTER row 2 column HC_PRICE: -1 is below 0",
    "game_data/WIN_STREAK row 1 column COUNTER_DECREASE_PER_LOOSE: -5 is below 0",
    "game_data/WIN_STREAK row 2 column LIST_ID: streak_nowhere names no row of "
    "game_data/WIN_STREAK_LIST",
    "game_data/XP_POINTS row 2 column REWARD_ID: upgrade_rare_99 reaches a level outside its "
    "rarity's range",
    "game_data/WHEEL row 1 column GEM_COST_TO_RESPIN: 1e999 is not a finite number",
    "game_curves/GAME_CURVES row 59 column Y_AXIS: -20 is below 0: it is a level step's price of "
    "the curve gadget_level_cost_common",
};

std::vector<std::string> Texts(const std::vector<RefusedCell>& cells) {
    std::vector<std::string> texts;
    for (const RefusedCell& cell : cells) texts.push_back(cell.Text());
    return texts;
}

TEST(BalancingCheck, TheShippedDocumentPasses) {
    const auto refused = Texts(CheckBalancing(ShippedDocument(), BalancingSections()));
    std::string lines;
    for (const std::string& text : refused) lines += text + "\n";
    EXPECT_TRUE(refused.empty()) << lines;
}

TEST(BalancingCheck, ACopyWithBadCellsNamesEachAndThePreviousDocumentStaysInUse) {
    const auto refused = Texts(CheckBalancing(BadDocument(), BalancingSections()));
    EXPECT_EQ(refused.size(), std::size(BAD_CELL_ERRORS)) << ::testing::PrintToString(refused);
    for (const char* error : BAD_CELL_ERRORS) {
        EXPECT_TRUE(std::any_of(refused.begin(), refused.end(), [&](const std::string& text) {
            return text.find(error) != std::string::npos;
        })) << error;
    }

    // As the game starts: the shipped document passes and is kept, and a later start on the bad
    // copy logs each cell and plays on with it.
    BalancingLoader first({std::make_shared<RequirementsFactory>()});
    StartCheckedOrKeepPrevious(first, ShippedDocument());
    ASSERT_EQ(PriceOf(*GameDataLoader::GetGameData(), "training_time_minute"), 0.1f);
    LoggedErrors errors;
    BalancingLoader later({std::make_shared<RequirementsFactory>()});
    StartCheckedOrKeepPrevious(later, BadDocument());
    EXPECT_TRUE(later.IsStarted());
    EXPECT_EQ(errors.lines.size(), std::size(BAD_CELL_ERRORS));
    for (const char* error : BAD_CELL_ERRORS) EXPECT_TRUE(errors.Contains(error)) << error;
    EXPECT_EQ(PriceOf(*GameDataLoader::GetGameData(), "training_time_minute"), 0.1f);
    ASSERT_FALSE(GameDataLoader::GetGameData()->WIN_STREAK.empty());
    EXPECT_EQ(GameDataLoader::GetGameData()->WIN_STREAK.front().COUNTER_DECREASE_PER_LOOSE, 1);
}

// A pool of the live operations, which the game merges into the game data's.
constexpr const char* LIVE_POOL =
    R"([{"POOL_ID":"pool_live","QUANTITY":50,"WEIGHT":10,"PRICE_ID":"","DISPLAYED_DISCOUNT":0.0,
         "FINAL_QUANTITY":0,"REWARD_ID":"currency_softcurrency","FALLBACK_POOL":"",
         "BONUS_REWARDED":false,"REQUIREMENT_ID":""}])";

// One bad cell of each kind the check refuses, each in a copy of the shipped document of its
// own: the cell to write (a dotted path, a whole row to take a column away, or a table's path
// and ".+" for a row after its last) and the refusal.
struct BadCell {
    const char* path;
    const char* json;
    const char* refusal;
};

engine::JsonValue DocumentWith(const BadCell& cell) {
    const std::string_view path = cell.path;
    if (!path.ends_with(".+")) return ShippedDocument({{cell.path, cell.json}});
    engine::JsonValue document = ShippedDocument();
    const size_t dot = path.find('.');
    engine::JsonValue* table =
        document.Find(path.substr(0, dot))->Find(path.substr(dot + 1, path.size() - dot - 3));
    table->Push(engine::JsonValue::Parse(cell.json, cell.path));
    return document;
}

const BadCell BAD_CELL_KINDS[] = {
    // A column that the row's type reads and the row leaves out.
    {"game_data.SHOP.4",
     R"({"ITEM_ID":"shop_gold_small","DISPLAY_NAME":"Bag of Gold","CATEGORY":"Gold",
         "REWARD_ID":"currency_softcurrency","QUANTITY":1000,"DAILY_PURCHASES":0,"DISCOUNT":0.0,
         "PRICE_ID":"currency_hardcurrency","BUNDLE_ID":""})",
     "game_data/SHOP row 5 column PRICE_QUANTITY: is missing"},
    // Cells that are not of their column's kind, which the record reader would take for
    // something else or stop at; null stands only for an optional text.
    {"game_data.LEVEL_ROTATION_OVERRIDES.1.WEEK", R"("1")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 2 column WEEK: \"1\" is a text: the column holds a "
     "whole number"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.1.WEEK", "true",
     "game_data/LEVEL_ROTATION_OVERRIDES row 2 column WEEK: true is a truth value: the column "
     "holds a whole number"},
    {"game_data.MISSIONS_POOL.0.COUNT", "2.5",
     "game_data/MISSIONS_POOL row 1 column COUNT: 2.5 has a fraction: it must be whole"},
    {"game_data.EVENTS_LEVELS.0.PLAYERS", "4294967296",
     "game_data/EVENTS_LEVELS row 1 column PLAYERS: 4294967296 lies beyond the column's whole "
     "numbers of 32 bits"},
    {"game_data.SHOP.0.DISCOUNT", R"("0.5")",
     "game_data/SHOP row 1 column DISCOUNT: \"0.5\" is a text: the column holds a number"},
    {"game_data.SHOP.0.DISPLAY_NAME", "5",
     "game_data/SHOP row 1 column DISPLAY_NAME: 5 is a number: the column holds a text"},
    {"skins.SKIN.0.AVAILABLE_FOR_PLAYERS", "1",
     "skins/SKIN row 1 column AVAILABLE_FOR_PLAYERS: 1 is a number: the column holds a truth "
     "value"},
    {"game_data.SHOP.0.QUANTITY", "null",
     "game_data/SHOP row 1 column QUANTITY: null leaves the cell empty: the column holds a whole "
     "number"},
    {"gadgets.GADGET_DATA.0.MAX_STACKS", "null",
     "gadgets/GADGET_DATA row 1 column MAX_STACKS: null leaves the cell empty: the column holds a "
     "whole number, or is left out"},
    {"game_data.SHOP", R"({"ITEM_ID":"shop_gold_small"})",
     "game_data/SHOP: {\"ITEM_ID\":\"shop_gold_small\"} is a record: a table is a list of rows"},
    {"game_data.SHOP.2", R"("shop_gold_small")",
     "game_data/SHOP row 3: \"shop_gold_small\" is a text: a row is a record of cells"},
    {"news", "[]", "news: [] is a list: a section is a record of tables"},
    // Ids that name nothing of their kind.
    {"game_data.WIN_STREAK_LIST", "null",
     "game_data/WIN_STREAK row 1 column LIST_ID: streak_default names a row of "
     "game_data/WIN_STREAK_LIST, which the document leaves out"},
    {"live_ops.LONG_GAME_CURVES", "null",
     "live_ops/COMMUNITY_EVENTS row 1 column PROGRESSION_CURVE: community_snow names a curve of "
     "live_ops/LONG_GAME_CURVES, which the document leaves out"},
    {"hall_of_fame",
     R"({"FRAMES":[{"FRAME_ID":"diorama_picnic","GALLERY_ID":"gallery_meadow",
         "REWARD_ID":"currency_hardcurrency","REWARD_QUANTITY":30,"VIEW_ORDER":1,
         "REQUIREMENT_ID":"","HIDE_REQUIREMENT_ID":"","DOWNLOAD_REQUIREMENT_ID":"",
         "TITLE_LOCA_KEY":"HOF_FRAME_PICNIC","DESC_LOCA_KEY":"HOF_FRAME_PICNIC_DESC",
         "ADDRESSABLE":"collection/halloffame/diorama_picnic"}]})",
     "hall_of_fame/FRAMES row 1 column GALLERY_ID: gallery_meadow names a row of "
     "hall_of_fame/GALLERIES, which the document leaves out"},
    {"game_data.EVENTS.0.DISPLAY_POPUP", R"("Clasic")",
     "game_data/EVENTS row 1 column DISPLAY_POPUP: Clasic is not one the game knows (None, "
     "Classic, Special)"},
    {"live_ops.SQUAD_EVENTS.0.WIDGET", R"("Fancy")",
     "live_ops/SQUAD_EVENTS row 1 column WIDGET: Fancy is not one the game knows"},
    {"hall_of_fame.FRAME_ITEMS.0.ITEM_ID", R"("sticker_smile")",
     "hall_of_fame/FRAME_ITEMS row 1 column ITEM_ID: sticker_smile is of a kind that no table "
     "lists"},
    {"game_data.SHOP.4.PRICE_ID", R"("currency_bogus")",
     "game_data/SHOP row 5 column PRICE_ID: currency_bogus is not one the game knows"},
    {"game_data.SHOP.6.REWARD_ID", R"("chest_bogus")",
     "game_data/SHOP row 7 column REWARD_ID: chest_bogus names no row of the table that lists"},
    {"game_data.LOOT_POOLS.2.REWARD_ID", R"("skin_bogus")",
     "game_data/LOOT_POOLS row 3 column REWARD_ID: skin_bogus names no row"},
    {"game_data.EMOJI.0.RARITY", R"("mythic")",
     "game_data/EMOJI row 1 column RARITY: mythic names no row of gadgets/GADGET_RARITIES"},
    {"skins.SKIN.1.RARITY", R"("mythic")",
     "skins/SKIN row 2 column RARITY: mythic names no row of gadgets/GADGET_RARITIES"},
    {"game_data.SO_CONTENT.0.OFFER_ID", R"("offer_bogus")",
     "game_data/SO_CONTENT row 1 column OFFER_ID: offer_bogus names no row of game_data/SO_PACKS"},
    {"game_data.MISSION_SEASONS.0.PERK_POOL_ID", R"("perks_bogus")",
     "game_data/MISSION_SEASONS row 1 column PERK_POOL_ID: perks_bogus names no row"},
    {"skins.SKIN.1.REQUIREMENT", R"("req_bogus")",
     "skins/SKIN row 2 column REQUIREMENT: req_bogus names no requirement"},
    {"game_data.MISSION_LAYOUT_FREE_OVERRIDE.0.MISSION_LAYOUT_ID", R"("layout_gone")",
     "game_data/MISSION_LAYOUT_FREE_OVERRIDE row 1 column MISSION_LAYOUT_ID: layout_gone names no "
     "row of game_data/MISSION_LAYOUTS_POOL"},
    {"game_data.TRAINING_CYCLES_LIST.0.CYCLE_ID", R"("cycle_gone")",
     "game_data/TRAINING_CYCLES_LIST row 1 column CYCLE_ID: cycle_gone names no row of "
     "game_data/TRAINING_CYCLES"},
    // The requirement that shows a gadget or an emoji in the collection before it is won.
    {"gadgets.GADGETS.2.SHOW_REQUIREMENT", R"("req_bogus")",
     "gadgets/GADGETS row 3 column SHOW_REQUIREMENT: req_bogus names no requirement"},
    {"game_data.EMOJI.1.SHOW_REQUIREMENTS", R"("req_bogus")",
     "game_data/EMOJI row 2 column SHOW_REQUIREMENTS: req_bogus names no requirement"},
    {"live_ops.SQUAD_EVENTS.0.REWARDS", R"("gauge_bogus")",
     "live_ops/SQUAD_EVENTS row 1 column REWARDS: gauge_bogus names no row of "
     "game_data/GAUGE_REWARD"},
    {"game_data.MISSION_LAYOUTS_POOL.0.MISSION_POOL_ID", R"("missions_bogus")",
     "game_data/MISSION_LAYOUTS_POOL row 1 column MISSION_POOL_ID: missions_bogus names no row"},
    {"game_data.MISSIONS_POOL.0.MISSION_TYPE", R"("fly_to_the_moon")",
     "game_data/MISSIONS_POOL row 1 column MISSION_TYPE: fly_to_the_moon is not one the game "
     "knows"},
    // A gadget's boost that names no gadget: the race simulation cannot file it.
    {"gadgets.GADGET_BOOST.0.GADGET_ID", R"("")",
     "gadgets/GADGET_BOOST row 1 column GADGET_ID: is empty: it must name a row of "
     "gadgets/GADGETS"},
    {"gadgets.GADGET_BOOST.0",
     R"({"BONUS_RUN":true,"BONUS_SWIM":false,"BONUS_CLIMB":false,"BONUS_FLY":false,
         "BONUS_USE_COUNT":1,"BONUS_DISTANCE_1":10,"BONUS_DISTANCE_2":10,"BONUS_DISTANCE_3":15,
         "BONUS_SPEED_CURVE_1":"rocket_speed_1","BONUS_SPEED_CURVE_2":"rocket_speed_2",
         "BONUS_SPEED_CURVE_3":"rocket_speed_3"})",
     "gadgets/GADGET_BOOST row 1 column GADGET_ID: is missing: it must name a row of "
     "gadgets/GADGETS"},
    {"game_data.EVENTS.0.EVENT_TYPE", R"("Picnic")",
     "game_data/EVENTS row 1 column EVENT_TYPE: Picnic is not one the game knows"},
    {"game_data.EMOJI.0.EMOTION", R"("Bored")",
     "game_data/EMOJI row 1 column EMOTION: Bored is not one the game knows"},
    // Ids used twice: a row after the last, or over a row that nothing else names.
    {"skins.SKIN.+",
     R"({"SKIN_ID":"skin_sunny","SKIN_GRAPHICS":"collection/skins/skin_sunny",
         "SKIN_SPRITE":"skin_sunny","SKIN_SQUARE_SPRITE":"collection/skins/skin_sunny",
         "RARITY":"rare","COLLECTION_CATEGORY":"category_skins","AVAILABLE_FOR_PLAYERS":true,
         "WEIGHT":10,"REQUIREMENT":"req_trophies_300","SHOW_REQUIREMENTS":"",
         "OVERRIDE_SORT_ORDER":0})",
     "skins/SKIN row 5 column SKIN_ID: skin_sunny is the id of an earlier row"},
    {"game_data.EMOJI.+",
     R"({"ITEM_ID":"emoji_smile","LOC_NAME":"EMOJI_SMILE_NAME","LOC_DESCRIPTION":"",
         "RARITY":"common","WEIGHT":10,"EMOTION":"Happy","REQUIREMENTS":"",
         "COLLECTION_CATEGORY":"category_emojis","SHOW_REQUIREMENTS":""})",
     "game_data/EMOJI row 7 column ITEM_ID: emoji_smile is the id of an earlier row"},
    {"game_data.SHOP.5.ITEM_ID", R"("shop_gold_small")",
     "game_data/SHOP row 6 column ITEM_ID: shop_gold_small is the id of an earlier row"},
    {"game_data.MISSIONS_POOL.1.MISSION_ID", R"("daily_win_3")",
     "game_data/MISSIONS_POOL row 2 column MISSION_ID: daily_win_3 is the id of an earlier row"},
    {"game_data.TOURNAMENT_DIVISIONS.1.TOURNAMENT_DIVISION_ID", R"("division_bronze")",
     "game_data/TOURNAMENT_DIVISIONS row 2 column TOURNAMENT_DIVISION_ID: division_bronze is the "
     "id of an earlier row"},
    // The shop: the layout a black market slot belongs to, the slot an offer rotates in, and
    // what the price centre prices.
    {"game_data.BM_SLOTS.2.ITEM_ID", R"("bm_layout_gone")",
     "game_data/BM_SLOTS row 3 column ITEM_ID: bm_layout_gone names no row of "
     "game_data/BM_LAYOUTS"},
    {"game_data.BM_SLOTS.4.ITEM_ID", R"("")",
     "game_data/BM_SLOTS row 5 column ITEM_ID: is empty: it must name a row of "
     "game_data/BM_LAYOUTS"},
    {"game_data.SO_PACKS.2.OFFER_SLOT", R"("slot_gone")",
     "game_data/SO_PACKS row 3 column OFFER_SLOT: slot_gone names no row of game_data/SO_SLOTS"},
    {"game_data.PRICE_CENTER.5.RESOURCE_ID", R"("skin_gone")",
     "game_data/PRICE_CENTER row 6 column RESOURCE_ID: skin_gone names no row of the table that "
     "lists its kind"},
    {"game_data.PRICE_CENTER.1.RESOURCE_ID", R"("currency_bogus")",
     "game_data/PRICE_CENTER row 2 column RESOURCE_ID: currency_bogus names no currency the game "
     "holds"},
    // The ids the game keeps rows by: the black market's layouts, the slots offers rotate in,
    // what the price centre prices and the collection's categories; none is left empty.
    {"game_data.BM_LAYOUTS.+", R"({"ITEM_ID":"bm_layout_big","REQUIREMENT_ID":""})",
     "game_data/BM_LAYOUTS row 3 column ITEM_ID: bm_layout_big is the id of an earlier row"},
    {"game_data.BM_LAYOUTS.+", R"({"ITEM_ID":"","REQUIREMENT_ID":""})",
     "game_data/BM_LAYOUTS row 3 column ITEM_ID: is empty: the game finds the row by it"},
    {"game_data.SO_SLOTS.+",
     R"({"SLOT_ID":"slot_offer_daily","START_HOUR":12,"UI_CATEGORY":"offers",
         "SIMULTANEOUS_ITEMS":1})",
     "game_data/SO_SLOTS row 3 column SLOT_ID: slot_offer_daily is the id of an earlier row"},
    {"game_data.PRICE_CENTER.+",
     R"({"RESOURCE_ID":"chest_gold","HC_PRICE":500,"GLOBAL_DESCRIPTION_KEY":"",
         "TIME_PRICE_SECONDS":1,"MAX_VALUE":0,"INITIAL_VALUE":0})",
     "game_data/PRICE_CENTER row 13 column RESOURCE_ID: chest_gold is the id of an earlier row"},
    // The live operations' copy keeps one row of each resource too.
    {"live_ops.PRICE_CENTER",
     R"([{"RESOURCE_ID":"chest_gold","HC_PRICE":400,"GLOBAL_DESCRIPTION_KEY":"",
          "TIME_PRICE_SECONDS":1,"MAX_VALUE":0,"INITIAL_VALUE":0},
         {"RESOURCE_ID":"chest_gold","HC_PRICE":500,"GLOBAL_DESCRIPTION_KEY":"",
          "TIME_PRICE_SECONDS":1,"MAX_VALUE":0,"INITIAL_VALUE":0}])",
     "live_ops/PRICE_CENTER row 2 column RESOURCE_ID: chest_gold is the id of an earlier row"},
    // The collection page's category of a gadget, a skin and an emoji.
    {"gadgets.GADGETS.0.COLLECTION_CATEGORY", R"("category_bogus")",
     "gadgets/GADGETS row 1 column COLLECTION_CATEGORY: category_bogus names no row of "
     "game_data/COLLECTION_CATEGORIES"},
    {"skins.SKIN.1.COLLECTION_CATEGORY", R"("category_emojis_x")",
     "skins/SKIN row 2 column COLLECTION_CATEGORY: category_emojis_x names no row of "
     "game_data/COLLECTION_CATEGORIES"},
    {"game_data.EMOJI.2.COLLECTION_CATEGORY", R"("")",
     "game_data/EMOJI row 3 column COLLECTION_CATEGORY: is empty: it must name a row of "
     "game_data/COLLECTION_CATEGORIES"},
    {"live_ops.EMOJI",
     R"([{"ITEM_ID":"emoji_smile","LOC_NAME":"EMOJI_SMILE_NAME","LOC_DESCRIPTION":"",
          "RARITY":"common","WEIGHT":10,"EMOTION":"Happy","REQUIREMENTS":"",
          "COLLECTION_CATEGORY":"category_skins_x","SHOW_REQUIREMENTS":""}])",
     "live_ops/EMOJI row 1 column COLLECTION_CATEGORY: category_skins_x names no row of "
     "game_data/COLLECTION_CATEGORIES"},
    // A modifier of the kind Category of a tag that no gadget has.
    {"gadgets.MODIFIERS.1.RESTRICTION_VALUE", R"("Air")",
     "gadgets/MODIFIERS row 2 column RESTRICTION_VALUE: Air names no tag of gadgets/GADGETS: the "
     "modifier would apply to no gadget"},
    // A gadget's tuning, of which a second row would replace the first.
    {"gadgets.GADGET_DATA.1.GADGET_ID", R"("gadget_wings")",
     "gadgets/GADGET_DATA row 2 column GADGET_ID: gadget_wings is the id of an earlier row"},
    {"game_data.COLLECTION_CATEGORIES.+",
     R"({"ID":"category_skins","ICON":"icon_category_skins","DISPLAY_NAME":"CATEGORY_SKINS",
         "PRIO":4})",
     "game_data/COLLECTION_CATEGORIES row 5 column ID: category_skins is the id of an earlier "
     "row"},
    {"game_data.SHOP.5.ITEM_ID", R"("")",
     "game_data/SHOP row 6 column ITEM_ID: is empty: the game finds the row by it"},
    // An offer without its id would end the reading of the offers there.
    {"game_data.SO_PACKS.+",
     R"({"DISPLAY_NAME":"OFFER_GOLD_RUSH_NAME","DESCRIPTION":"OFFER_GOLD_RUSH_DESC","WIDGET":true,
         "POP_UP":true,"PRIO":1,"WEIGHT":10,"PURCHASE_PER_OCCURENCE":1,"ARCHETYPE_GROUP":"",
         "DURATION":24,"HIDDEN_DURATION":2,"LIFETIME_OCCURRENCE":0,"PURCHASES":0,
         "REQUIREMENT_ID":"","DISCOUNT":0.3,"DISCOUNT_TEXT":0.0,
         "DISCOUNT_FORMAT_KEY":"OFFER_MORE_FORMAT","DISCOUNT_TYPE":"X% More",
         "BUNDLE_ID":"com.quorvane.game.gold_rush","THEME":"sunny","OFFER_SLOT":"slot_offer_main",
         "OFFER_DISPLAY_TYPE":"Classic"})",
     "game_data/SO_PACKS row 5 column OFFER_ID: is missing"},
    // Zero where something must happen.
    {"game_data.MISSIONS_POOL.0.COUNT", "0",
     "game_data/MISSIONS_POOL row 1 column COUNT: 0 must be above 0"},
    {"game_data.EVENTS_LEVELS.0.PLAYERS", "0",
     "game_data/EVENTS_LEVELS row 1 column PLAYERS: 0 must be above 0"},
    {"live_ops.SQUAD_EVENTS.0.DURATION_HOURS", "0",
     "live_ops/SQUAD_EVENTS row 1 column DURATION_HOURS: 0 must be above 0"},
    {"live_ops.TEMPORARY_CURRENCIES.0.CONVERSION_RATE", "0",
     "live_ops/TEMPORARY_CURRENCIES row 1 column CONVERSION_RATE: 0 must be above 0"},
    // Dates.
    {"live_ops.LIVE_OPS_EVENTS.0.END_DATE", "1798761599",
     "live_ops/LIVE_OPS_EVENTS row 1 column END_DATE: 1798761599 does not come after the "
     "window's START_DATE 1798761600"},
    {"live_ops.LIVE_OPS_EVENTS.1.END_DATE", "9000000000000000000",
     "live_ops/LIVE_OPS_EVENTS row 2 column END_DATE: 9000000000000000000 is not a date"},
    // Discounts and promotions.
    {"game_data.SO_PACKS.0.DISCOUNT", "1.5",
     "game_data/SO_PACKS row 1 column DISCOUNT: 1.5 is a discount over 100%"},
    {"game_data.SHOP.0.DISCOUNT", "-0.5", "game_data/SHOP row 1 column DISCOUNT: -0.5 is below 0"},
    {"game_data.TOURNAMENT_DIVISIONS.0.PROMOTED_PLAYERS", "31",
     "game_data/TOURNAMENT_DIVISIONS row 1 column PROMOTED_PLAYERS: 31 promotes more players "
     "than the division holds (30)"},
    // The skins' own numbers.
    {"skins.SKIN.1.WEIGHT", "-10", "skins/SKIN row 2 column WEIGHT: -10 is below 0"},
    // Pools that a chest or a rotation draws from.
    {"game_data.CHEST_CONTENT.2.LOOT_POOL", R"("pool_bonus_withdrawn")",
     "game_data/CHEST_CONTENT row 3 column LOOT_POOL: pool_bonus_withdrawn names no row of "
     "game_data/LOOT_POOLS"},
    {"game_data.TROPHY_ROAD_ROTATIONS.0.RACE_POOL_ID", R"("race_pool_gone")",
     "game_data/TROPHY_ROAD_ROTATIONS row 1 column RACE_POOL_ID: race_pool_gone names no row of "
     "game_data/RACES_POOL"},
    // Rewards in a currency that the game does not hold.
    {"game_data.SHOP.4.REWARD_ID", R"("currency_bogus")",
     "game_data/SHOP row 5 column REWARD_ID: currency_bogus names no currency the game holds"},
    {"game_data.EVENTS_LEVELS.0.REWARD_ID", R"("currency_bogus")",
     "game_data/EVENTS_LEVELS row 1 column REWARD_ID: currency_bogus names no currency the game "
     "holds"},
    // The rewards of the live operations' tables, drawn as those of the game data's.
    {"live_ops.EVENTS_LEVELS.0.REWARD_ID", R"("chest_bogus")",
     "live_ops/EVENTS_LEVELS row 1 column REWARD_ID: chest_bogus names no row of the table that "
     "lists its kind"},
    {"live_ops.EVENTS_LEVELS.1.REWARD_ID", R"("currency_bogus")",
     "live_ops/EVENTS_LEVELS row 2 column REWARD_ID: currency_bogus names no currency the game "
     "holds"},
    // The rewards of an endless cycle and of a road level's override, and the currency an
    // event's own one turns into when the event ends.
    {"game_data.ENDLESS_CYCLE_REWARDS.0.REWARD_ID", R"("chest_bogus")",
     "game_data/ENDLESS_CYCLE_REWARDS row 1 column REWARD_ID: chest_bogus names no row of the "
     "table that lists its kind"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.0.REWARD_ID", R"("chest_bogus")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 1 column REWARD_ID: chest_bogus names no row of the "
     "table that lists its kind"},
    {"live_ops.TEMPORARY_CURRENCIES.0.CONVERSION_ITEM_ID", R"("currency_bogus")",
     "live_ops/TEMPORARY_CURRENCIES row 1 column CONVERSION_ITEM_ID: currency_bogus names no "
     "currency the game holds"},
    // The race of an event's level: a race of the catalogue or a pool of races.
    {"game_data.EVENTS_LEVELS.0.LD_ID", R"("race_pool_gone")",
     "game_data/EVENTS_LEVELS row 1 column LD_ID: race_pool_gone names no row of game_data/RACES, "
     "game_data/CUSTOM_RACES or game_data/RACES_POOL"},
    {"live_ops.EVENTS_LEVELS.0.LD_ID", R"("race_gone")",
     "live_ops/EVENTS_LEVELS row 1 column LD_ID: race_gone names no row of game_data/RACES"},
    {"game_data.DAILY_LEVELS.0.LD_ID", R"("race_gone")",
     "game_data/DAILY_LEVELS row 1 column LD_ID: race_gone names no row of game_data/RACES"},
    {"game_data.TROPHY_ROAD_LEVELS.0.RACE_ID", R"("rotation_gone")",
     "game_data/TROPHY_ROAD_LEVELS row 1 column RACE_ID: rotation_gone names no row of "
     "game_data/RACES, game_data/CUSTOM_RACES or game_data/TROPHY_ROAD_ROTATIONS"},
    // What a race is and who races it. An event's level lowercases its modifier, which names a
    // modifier or a pool of them; a road level, a week's override, a race and a pool name a
    // modifier as written.
    {"game_data.EVENTS_LEVELS.5.MODIFIER_ID", R"("long_hual")",
     "game_data/EVENTS_LEVELS row 6 column MODIFIER_ID: long_hual names no modifier of "
     "gadgets/MODIFIERS and no pool of game_data/MODIFIERS_POOL or live_ops/MODIFIERS_POOL"},
    {"live_ops.EVENTS_LEVELS.2.MODIFIER_ID", R"("modpool_gone")",
     "live_ops/EVENTS_LEVELS row 3 column MODIFIER_ID: modpool_gone names no modifier"},
    {"game_data.DAILY_LEVELS.0.MODIFIER_ID", R"("speed_wek")",
     "game_data/DAILY_LEVELS row 1 column MODIFIER_ID: speed_wek names no modifier"},
    {"game_data.TROPHY_ROAD_LEVELS.10.MODIFIER_ID", R"("Long_Haul")",
     "game_data/TROPHY_ROAD_LEVELS row 11 column MODIFIER_ID: Long_Haul names no modifier of "
     "gadgets/MODIFIERS"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.0.MODIFIER_ID", R"("modpool_default")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 1 column MODIFIER_ID: modpool_default names no "
     "modifier of gadgets/MODIFIERS"},
    {"game_data.MODIFIERS_POOL.1.MODIFIER_ID", R"("speed_wek")",
     "game_data/MODIFIERS_POOL row 2 column MODIFIER_ID: speed_wek names no modifier of "
     "gadgets/MODIFIERS"},
    // "none" is no modifier to a level; a pool leaves its entry empty instead.
    {"game_data.MODIFIERS_POOL.0.MODIFIER_ID", R"("none")",
     "game_data/MODIFIERS_POOL row 1 column MODIFIER_ID: none names no modifier"},
    {"game_data.RACES.0.FORCED_MODIFIER_2", R"("turbo")",
     "game_data/RACES row 1 column FORCED_MODIFIER_2: turbo names no modifier of "
     "gadgets/MODIFIERS"},
    {"game_data.CUSTOM_RACES.1.FORCED_MODIFIER_1", R"("turbo")",
     "game_data/CUSTOM_RACES row 2 column FORCED_MODIFIER_1: turbo names no modifier"},
    {"game_data.EVENTS_LEVELS.4.RESTRICTION_ID", R"("restriction_no_legendary")",
     "game_data/EVENTS_LEVELS row 5 column RESTRICTION_ID: restriction_no_legendary names no row "
     "of game_data/RESTRICTIONS or live_ops/RESTRICTIONS"},
    {"live_ops.EVENTS_LEVELS.0.BAN_POOL_ID", R"("ban_gone")",
     "live_ops/EVENTS_LEVELS row 1 column BAN_POOL_ID: ban_gone names no row of "
     "game_data/BAN_POOL"},
    {"game_data.EVENTS_LEVELS.5.BAN_POOL_ID", R"("Ban_Event")",
     "game_data/EVENTS_LEVELS row 6 column BAN_POOL_ID: Ban_Event names no row of "
     "game_data/BAN_POOL"},
    {"game_data.BAN_POOL.0.BAN_ITEM", R"("gadget_rockets")",
     "game_data/BAN_POOL row 1 column BAN_ITEM: gadget_rockets names no skin, emoji, gadget or "
     "pool of recommended gadgets"},
    {"game_data.RACES_POOL.0.RACE_ID", R"("race_mixed_9")",
     "game_data/RACES_POOL row 1 column RACE_ID: race_mixed_9 names no row of game_data/RACES or "
     "game_data/CUSTOM_RACES"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.1.RACE_ID", R"("rotation_master")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 2 column RACE_ID: rotation_master names no row of "
     "game_data/RACES or game_data/CUSTOM_RACES"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.0.LEAGUE_ID", R"("league_diamond")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 1 column LEAGUE_ID: league_diamond names no row of "
     "game_data/LEAGUES"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.0.LEADERBOARD_ID", R"("lb_gone")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 1 column LEADERBOARD_ID: lb_gone names no row of "
     "game_data/LEADERBOARD"},
    {"game_data.LOOT_POOLS.3.FALLBACK_POOL", R"("pool_gone")",
     "game_data/LOOT_POOLS row 4 column FALLBACK_POOL: pool_gone names no row of "
     "game_data/LOOT_POOLS or live_ops/LOOT_POOLS"},
    {"game_data.POOLS_LIST.1.FALLBACK_POOL", R"("pool_gone")",
     "game_data/POOLS_LIST row 2 column FALLBACK_POOL: pool_gone names no row of "
     "game_data/LOOT_POOLS or live_ops/LOOT_POOLS"},
    // A restriction the game cannot build stops its load: a kind it does not know, a rarity it
    // does not hold, a gadget level that is no whole number.
    {"game_data.RESTRICTIONS.2.RESTRICTION_TYPE", R"("colour")",
     "game_data/RESTRICTIONS row 3 column RESTRICTION_TYPE: colour is not a kind of restriction "
     "the game knows (rarity, category, gadgetlevel)"},
    {"game_data.RESTRICTIONS.0.RESTRICTION_VALUE", R"("mythic")",
     "game_data/RESTRICTIONS row 1 column RESTRICTION_VALUE: mythic names no rarity of "
     "gadgets/GADGET_RARITIES"},
    {"game_data.RESTRICTIONS.1.RESTRICTION_VALUE", R"("2.5")",
     "game_data/RESTRICTIONS row 2 column RESTRICTION_VALUE: 2.5 is not a whole gadget level"},
    // A week overrides a level once; a race of the catalogue is listed once, and one made by
    // hand hides a generated one of its id.
    {"game_data.LEVEL_ROTATION_OVERRIDES.1.WEEK", "1",
     "game_data/LEVEL_ROTATION_OVERRIDES row 2 column WEEK: 1 overrides the level of 2200 "
     "trophies that an earlier row of the week overrides"},
    {"game_data.CUSTOM_RACES.1.RACE_ID", R"("race_first_steps")",
     "game_data/CUSTOM_RACES row 2 column RACE_ID: race_first_steps is the id of an earlier row"},
    {"game_data.CUSTOM_RACES.1.RACE_ID", R"("race_mixed_1")",
     "game_data/CUSTOM_RACES row 2 column RACE_ID: race_mixed_1 is the id of a race of "
     "game_data/RACES"},
    // The live operations' rows of a table the game merges into its own name what the merged
    // tables hold.
    {"live_ops.MISSION_GAUGE_REWARDS",
     R"([{"MISSION_GAUGE_POOL_ID":"gauge_s1","MISSION_COUNT":3,"REWARD_POOL_ID":"pool_gone"}])",
     "live_ops/MISSION_GAUGE_REWARDS row 1 column REWARD_POOL_ID: pool_gone names no row of "
     "game_data/LOOT_POOLS or live_ops/LOOT_POOLS"},
    {"live_ops.MISSION_LAYOUT_FREE_OVERRIDE",
     R"([{"MISSION_LAYOUT_ID":"layout_daily","REQUIREMENT_ID":"","LOOT_POOL_ID":"pool_gone"}])",
     "live_ops/MISSION_LAYOUT_FREE_OVERRIDE row 1 column LOOT_POOL_ID: pool_gone names no row of "
     "game_data/LOOT_POOLS or live_ops/LOOT_POOLS"},
    {"live_ops.BM_SLOTS", R"([{"ITEM_ID":"bm_layout_default","SLOTS":3,"LOOT_POOL":"pool_gone"}])",
     "live_ops/BM_SLOTS row 1 column LOOT_POOL: pool_gone names no row of game_data/LOOT_POOLS or "
     "live_ops/LOOT_POOLS"},
    {"live_ops.MISSION_SEASONS",
     R"([{"SEASON_ID":"season_live","THEME_ID":"theme_mission_season_spring",
          "REQUIREMENT_ID":"requirements_seasonpass_default","LAYOUT_POOL_ID":"layouts_s1",
          "MISSION_GAUGE_ID":"gauge_s1","PRIO":2,"BEST_REWARD_INDEX":4,"PERK_POOL_ID":"perks_gone",
          "OFFER_ID":"com.quorvane.game.vip_pass","DISCOUNT_TEXT":300}])",
     "live_ops/MISSION_SEASONS row 1 column PERK_POOL_ID: perks_gone names no row of "
     "game_data/PERKS_POOL or live_ops/PERKS_POOL"},
    // A fallback is given to the rows of its pool in its own section only.
    {"game_data.POOLS_LIST.0.POOL_ID", R"("pool_gadget_token")",
     "game_data/POOLS_LIST row 1 column POOL_ID: pool_gadget_token names no row of "
     "game_data/LOOT_POOLS"},
    // Event fees: a currency the game holds, an amount not below 0. "energy" is the tickets'
    // kind, not the name of a currency.
    {"game_data.EVENTS.1.FEE_ID", R"("energy")",
     "game_data/EVENTS row 2 column FEE_ID: energy names no currency the game holds"},
    {"live_ops.LIVE_OPS_EVENTS.0.FEE_ID", R"("coins")",
     "live_ops/LIVE_OPS_EVENTS row 1 column FEE_ID: coins names no currency the game holds"},
    {"game_data.EVENTS_LEVELS.0.PRICE_ID", R"("coins")",
     "game_data/EVENTS_LEVELS row 1 column PRICE_ID: coins names no currency the game holds"},
    {"game_data.EVENTS_SPECIALCOST.0.TICKET_CURRENCY_ID", R"("powergrind_coupons")",
     "game_data/EVENTS_SPECIALCOST row 1 column TICKET_CURRENCY_ID: powergrind_coupons names no "
     "currency the game holds"},
    {"game_data.EVENTS.0.ADDITIONAL_FEE", "-15",
     "game_data/EVENTS row 1 column ADDITIONAL_FEE: -15 is below 0"},
    // Gadget pools: a pool's gadgets are gadgets of the catalogue, and a race or a league
    // recommends a pool of them or a single gadget.
    {"game_data.ISLANDS_GADGET_POOL.0.GADGET_ID", R"("gadget_bogus")",
     "game_data/ISLANDS_GADGET_POOL row 1 column GADGET_ID: gadget_bogus names no row of "
     "gadgets/GADGETS"},
    {"game_data.RECOMMENDED_GADGET_POOL.1.GADGET_ID", R"("gadget_bogus")",
     "game_data/RECOMMENDED_GADGET_POOL row 2 column GADGET_ID: gadget_bogus names no row of "
     "gadgets/GADGETS"},
    {"gadgets.GADGET_POOLS.2.ITEM_ID", R"("gadget_bogus")",
     "gadgets/GADGET_POOLS row 3 column ITEM_ID: gadget_bogus names no row of gadgets/GADGETS"},
    // The requirement under which a collectible comes new from the game's own sources, from
    // events and from offers.
    {"gadgets.GADGET_POOLS.0.DEFAULT_POOL", R"("req_gone")",
     "gadgets/GADGET_POOLS row 1 column DEFAULT_POOL: req_gone names no requirement"},
    {"game_data.SKIN_POOLS.1.EVENT_POOL", R"("req_gone")",
     "game_data/SKIN_POOLS row 2 column EVENT_POOL: req_gone names no requirement"},
    {"game_data.EMOJI_POOLS.2.OFFER_POOL", R"("req_gone")",
     "game_data/EMOJI_POOLS row 3 column OFFER_POOL: req_gone names no requirement"},
    {"game_data.ICON_POOLS.1.DEFAULT_POOL", R"("req_gone")",
     "game_data/ICON_POOLS row 2 column DEFAULT_POOL: req_gone names no requirement"},
    // The gadget whose XP points a GADGET row gives, and the list of values that the distance
    // stat is shown by.
    {"gadgets.GADGET.2.ITEM_ID", R"("gadget_gone")",
     "gadgets/GADGET row 3 column ITEM_ID: gadget_gone names no row of gadgets/GADGETS"},
    {"gadgets.GADGET_VALUE_LISTS.1.LIST_ID", R"("gadget_distanse")",
     "gadgets/GADGET_VALUE_LISTS row 2 column LIST_ID: gadget_distanse is not one the game knows "
     "(gadget_distance)"},
    {"game_data.RACES.0.RECOMMENDED_GADGET_POOL_ID", R"("starter_gone")",
     "game_data/RACES row 1 column RECOMMENDED_GADGET_POOL_ID: starter_gone names no row of "
     "game_data/RECOMMENDED_GADGET_POOL or gadgets/GADGETS"},
    {"game_data.CUSTOM_RACES.1.RECOMMENDED_GADGET_POOL_ID", R"("starter_gone")",
     "game_data/CUSTOM_RACES row 2 column RECOMMENDED_GADGET_POOL_ID: starter_gone names no row"},
    {"game_data.LEAGUES.3.GADGET_POOL_ID", R"("starter_gone")",
     "game_data/LEAGUES row 4 column GADGET_POOL_ID: starter_gone names no row of "
     "game_data/RECOMMENDED_GADGET_POOL or gadgets/GADGETS"},
    // The rows of a gadget's kind and its data belong to a gadget of the catalogue.
    {"gadgets.GADGET_STACK.0.GADGET_ID", R"("gadget_bogus")",
     "gadgets/GADGET_STACK row 1 column GADGET_ID: gadget_bogus names no row of gadgets/GADGETS"},
    {"gadgets.GADGET_DATA.4.GADGET_ID", R"("gadget_bogus")",
     "gadgets/GADGET_DATA row 5 column GADGET_ID: gadget_bogus names no row of gadgets/GADGETS"},
    // Curves: a gadget's, a boost's, an opponent's and a tournament player's curves are read
    // from the game's curves, a community event's progression from the long ones.
    {"gadgets.GADGET_BONUS_MALUS.1.BONUS_DISTANCE_CURVE", R"("shoes_distance_gone")",
     "gadgets/GADGET_BONUS_MALUS row 2 column BONUS_DISTANCE_CURVE: shoes_distance_gone names no "
     "curve of game_curves/GAME_CURVES"},
    {"gadgets.GADGET_BOOST.0.BONUS_SPEED_CURVE_2", R"("")",
     "gadgets/GADGET_BOOST row 1 column BONUS_SPEED_CURVE_2: is empty: the game reads its "
     "values from this curve"},
    {"gadgets.GADGET_DATA.0.RUN_SPEED_CURVE", R"("wings_run_gone")",
     "gadgets/GADGET_DATA row 1 column RUN_SPEED_CURVE: wings_run_gone names no curve of "
     "game_curves/GAME_CURVES"},
    {"game_data.PERMA_BOOSTS.2.SPEED_BOOST_RATIO_CURVE", R"("perma_boost_ratio_gone")",
     "game_data/PERMA_BOOSTS row 3 column SPEED_BOOST_RATIO_CURVE: perma_boost_ratio_gone names "
     "no curve of game_curves/GAME_CURVES"},
    {"game_data.AI_PROFILES.1.VARIANCE_CURVE_ID", R"("variance_gone")",
     "game_data/AI_PROFILES row 2 column VARIANCE_CURVE_ID: variance_gone names no curve of "
     "game_curves/GAME_CURVES"},
    {"game_data.TOURNAMENT_AI_PROFILE.0.SESSION_START_PROBABILITY_CURVE_ID", R"("")",
     "game_data/TOURNAMENT_AI_PROFILE row 1 column SESSION_START_PROBABILITY_CURVE_ID: is empty: "
     "the game reads its values from this curve"},
    {"live_ops.COMMUNITY_EVENTS.0.PROGRESSION_CURVE", R"("wings_speed")",
     "live_ops/COMMUNITY_EVENTS row 1 column PROGRESSION_CURVE: wings_speed names no curve of "
     "live_ops/LONG_GAME_CURVES"},
    // Opponents: the profile a level's opponents are made by, and what a hand-made opponent
    // races with.
    {"game_data.EVENTS_LEVELS.2.AI_PROFILE", R"("ai_gone")",
     "game_data/EVENTS_LEVELS row 3 column AI_PROFILE: ai_gone names no row of "
     "game_data/AI_PROFILES, live_ops/AI_PROFILES or game_data/AI_HANDMADE"},
    {"live_ops.EVENTS_LEVELS.0.AI_PROFILE", R"("ai_gone")",
     "live_ops/EVENTS_LEVELS row 1 column AI_PROFILE: ai_gone names no row"},
    {"game_data.DAILY_LEVELS.0.AI_PROFILE", R"("ai_gone")",
     "game_data/DAILY_LEVELS row 1 column AI_PROFILE: ai_gone names no row"},
    {"game_data.ENDLESS_ISLANDS_LEVELS.0.AI_PROFILE_ID", R"("ai_gone")",
     "game_data/ENDLESS_ISLANDS_LEVELS row 1 column AI_PROFILE_ID: ai_gone names no row"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.0.AI_PROFILE_ID", R"("ai_gone")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 1 column AI_PROFILE_ID: ai_gone names no row"},
    {"game_data.AI_HANDMADE.3.SKIN_ID", R"("sunny_gone")",
     "game_data/AI_HANDMADE row 4 column SKIN_ID: sunny_gone names no row of skins/SKIN"},
    {"game_data.AI_HANDMADE.0.COACHICON_ID", R"("coachicon_gone")",
     "game_data/AI_HANDMADE row 1 column COACHICON_ID: coachicon_gone names no row of "
     "game_data/COACH_ICON"},
    {"game_data.AI_HANDMADE.1.PERMA_BOOST_POOL_ID", R"("sprinters_gone")",
     "game_data/AI_HANDMADE row 2 column PERMA_BOOST_POOL_ID: sprinters_gone names no row of "
     "game_data/PERMA_BOOSTS_AI_HANDMADE"},
    {"game_data.AI_HANDMADE.2.GADGET_ID", "99",
     "game_data/AI_HANDMADE row 3 column GADGET_ID: 99 names no row of gadgets/GADGETS"},
    {"game_data.PERMA_BOOSTS_AI_HANDMADE.1.PERMA_BOOST_ID", R"("end_run_gone")",
     "game_data/PERMA_BOOSTS_AI_HANDMADE row 2 column PERMA_BOOST_ID: end_run_gone names no row "
     "of game_data/PERMA_BOOSTS"},
    {"game_data.PERMA_BOOSTS_AI_SCALING.0.PERMA_BOOST_ID", R"("start_run_gone")",
     "game_data/PERMA_BOOSTS_AI_SCALING row 1 column PERMA_BOOST_ID: start_run_gone names no row "
     "of game_data/PERMA_BOOSTS"},
    {"game_data.TOURNAMENT_AI_PROFILE.2.OBTAINABLE_VALUES_LIST_ID", R"("values_gone")",
     "game_data/TOURNAMENT_AI_PROFILE row 3 column OBTAINABLE_VALUES_LIST_ID: values_gone names "
     "no row of game_data/TOURNAMENT_AI_OBTAINABLE_VALUES"},
    // The cosmetics the pools hand out and the emoji a situation sends by itself.
    {"game_data.SKIN_POOLS.0.ITEM_ID", R"("skin_bogus")",
     "game_data/SKIN_POOLS row 1 column ITEM_ID: skin_bogus names no row of skins/SKIN"},
    {"game_data.EMOJI_POOLS.0.ITEM_ID", R"("skin_sunny")",
     "game_data/EMOJI_POOLS row 1 column ITEM_ID: skin_sunny names no row of game_data/EMOJI"},
    {"game_data.ICON_POOLS.0.ITEM_ID", R"("coachicon_bogus")",
     "game_data/ICON_POOLS row 1 column ITEM_ID: coachicon_bogus names no row of "
     "game_data/COACH_ICON"},
    {"game_data.EMOJI_AUTO_TRIGGER_SLOTS.0.DEFAULT_EMOJI_ID", R"("emoji_bogus")",
     "game_data/EMOJI_AUTO_TRIGGER_SLOTS row 1 column DEFAULT_EMOJI_ID: emoji_bogus names no row "
     "of game_data/EMOJI"},
    {"game_data.EMOJI_AUTO_TRIGGER_SLOTS.0.SITUATION_ID", R"("Sneeze")",
     "game_data/EMOJI_AUTO_TRIGGER_SLOTS row 1 column SITUATION_ID: Sneeze is not one the game "
     "knows"},
    {"game_data.LEAGUES.3.COACH_ICON_ID", R"("coachicon_bogus")",
     "game_data/LEAGUES row 4 column COACH_ICON_ID: coachicon_bogus names no row of "
     "game_data/COACH_ICON"},
    // The hall of fame: a frame's gallery, an item's frame and the collectible it shows.
    {"hall_of_fame.FRAMES.2.GALLERY_ID", R"("gallery_gone")",
     "hall_of_fame/FRAMES row 3 column GALLERY_ID: gallery_gone names no row of "
     "hall_of_fame/GALLERIES"},
    {"hall_of_fame.FRAME_ITEMS.0.FRAME_ID", R"("diorama_gone")",
     "hall_of_fame/FRAME_ITEMS row 1 column FRAME_ID: diorama_gone names no row of "
     "hall_of_fame/FRAMES"},
    {"hall_of_fame.FRAME_ITEMS.0.ITEM_ID", R"("emoji_bogus")",
     "hall_of_fame/FRAME_ITEMS row 1 column ITEM_ID: emoji_bogus names no row of the table that "
     "lists its kind"},
    {"hall_of_fame.GALLERIES",
     R"([{"GALLERY_ID":"gallery_meadow","VIEW_ORDER":1},{"GALLERY_ID":"gallery_lagoon",
          "VIEW_ORDER":2},{"GALLERY_ID":"gallery_lagoon","VIEW_ORDER":3}])",
     "hall_of_fame/GALLERIES row 3 column GALLERY_ID: gallery_lagoon is the id of an earlier row"},
    // The event that a level or a daily gift belongs to. The game
    // lower-cases a level's event id, not a gift's. (A level of the live operations stands for a
    // dated event taken off the calendar.)
    {"game_data.EVENTS_LEVELS.0.EVENT_ID", R"("event_gone")",
     "game_data/EVENTS_LEVELS row 1 column EVENT_ID: event_gone names no row of game_data/EVENTS "
     "or live_ops/LIVE_OPS_EVENTS"},
    {"game_data.DAILY_GIFT.0.EVENT_ID", R"("Event_Daily_Dash")",
     "game_data/DAILY_GIFT row 1 column EVENT_ID: Event_Daily_Dash names no row of "
     "game_data/EVENTS"},
    // An event's gauge, slot, popup, rules, notifications and banner. A power grind reads its
    // gauge once for each training type ("gauge_powergrind_run").
    {"game_data.EVENTS.3.EVENTREWARD_ITEM", R"("gauge_gone")",
     "game_data/EVENTS row 4 column EVENTREWARD_ITEM: gauge_gone names no row of "
     "game_data/GAUGE_REWARD"},
    {"game_data.EVENTS.5.EVENTREWARD_ITEM", R"("gauge_glide")",
     "game_data/EVENTS row 6 column EVENTREWARD_ITEM: gauge_glide is read as gauge_glide_run, "
     "which names no row of game_data/GAUGE_REWARD"},
    {"live_ops.LIVE_OPS_EVENTS.1.EVENTREWARD_ITEM", R"("gauge_gone")",
     "live_ops/LIVE_OPS_EVENTS row 2 column EVENTREWARD_ITEM: gauge_gone names no row of "
     "game_data/GAUGE_REWARD"},
    {"game_data.EVENTS.0.SLOT", R"("slot_gone")",
     "game_data/EVENTS row 1 column SLOT: slot_gone names no row of game_data/EVENTS_SLOTS"},
    {"game_data.EVENTS.2.SLOT", R"("")",
     "game_data/EVENTS row 3 column SLOT: is empty: it must name a row of game_data/EVENTS_SLOTS"},
    {"live_ops.LIVE_OPS_EVENTS.0.SLOT", R"("slot_gone")",
     "live_ops/LIVE_OPS_EVENTS row 1 column SLOT: slot_gone names no row of "
     "game_data/EVENTS_SLOTS"},
    {"game_data.EVENTS.1.POPUP_ID", R"("popup_gone")",
     "game_data/EVENTS row 2 column POPUP_ID: popup_gone names no row of game_data/EVENTS_POPUP"},
    {"live_ops.LIVE_OPS_EVENTS.0.POPUP_ID", R"("popup_gone")",
     "live_ops/LIVE_OPS_EVENTS row 1 column POPUP_ID: popup_gone names no row of "
     "game_data/EVENTS_POPUP"},
    {"live_ops.SQUAD_EVENTS.0.RULES_POPUP_ID", R"("popup_gone")",
     "live_ops/SQUAD_EVENTS row 1 column RULES_POPUP_ID: popup_gone names no row of "
     "game_data/EVENTS_POPUP"},
    {"game_data.EVENTS.0.RULES_ID", R"("rules_gone")",
     "game_data/EVENTS row 1 column RULES_ID: rules_gone names no row of game_data/EVENT_RULES"},
    {"live_ops.LIVE_OPS_EVENTS.0.RULES_ID", R"("rules_gone")",
     "live_ops/LIVE_OPS_EVENTS row 1 column RULES_ID: rules_gone names no row of "
     "game_data/EVENT_RULES"},
    {"game_data.EVENTS.0.NOTIFS", R"("notif_gone")",
     "game_data/EVENTS row 1 column NOTIFS: notif_gone names no row of game_data/EVENT_NOTIFS"},
    {"live_ops.COMMUNITY_EVENTS.0.NOTIFS", R"("notif_gone")",
     "live_ops/COMMUNITY_EVENTS row 1 column NOTIFS: notif_gone names no row of "
     "game_data/EVENT_NOTIFS"},
    {"game_data.EVENTS.6.SPECIAL_BANNER_ID", R"("banner_gone")",
     "game_data/EVENTS row 7 column SPECIAL_BANNER_ID: banner_gone names no row of "
     "game_data/EVENT_SPECIAL_BANNERS"},
    {"live_ops.LIVE_OPS_EVENTS.1.BANNER_ID", R"("banner_gone")",
     "live_ops/LIVE_OPS_EVENTS row 2 column BANNER_ID: banner_gone names no row of "
     "game_data/EVENT_SPECIAL_BANNERS"},
    // Chests: a training pack's, a chest's information panel, and where a redirection leads.
    {"game_data.TRAINING_PACKS.1.CHEST_ID", R"("trainingpack_gone")",
     "game_data/TRAINING_PACKS row 2 column CHEST_ID: trainingpack_gone names no row of "
     "game_data/CHEST"},
    {"game_data.CHEST_INFO_CONTENT.0.CHEST_ID", R"("chest_gone")",
     "game_data/CHEST_INFO_CONTENT row 1 column CHEST_ID: chest_gone names no row of "
     "game_data/CHEST"},
    {"game_data.CHEST_INFO_CONTENT.1.ITEM_ID", R"("gadget_bogus")",
     "game_data/CHEST_INFO_CONTENT row 2 column ITEM_ID: gadget_bogus names no row of the table "
     "that lists its kind"},
    {"game_data.REDIRECTIONS.0.RESOURCE_ID", R"("gadget_bogus")",
     "game_data/REDIRECTIONS row 1 column RESOURCE_ID: gadget_bogus names no row of the table "
     "that lists its kind"},
    {"game_data.REDIRECTIONS.1.TARGET_ID", R"("league_gone")",
     "game_data/REDIRECTIONS row 2 column TARGET_ID: league_gone names no row of "
     "game_data/LEAGUES"},
    {"game_data.REDIRECTIONS.2.TARGET_ID", R"("chest_gone")",
     "game_data/REDIRECTIONS row 3 column TARGET_ID: chest_gone names no row of game_data/CHEST"},
    {"game_data.REDIRECTIONS.4.TARGET_ID", R"("event_gone")",
     "game_data/REDIRECTIONS row 5 column TARGET_ID: event_gone names no row of game_data/EVENTS"},
    {"game_data.REDIRECTIONS.5.REDIRECTION_TYPE", R"("treasure map")",
     "game_data/REDIRECTIONS row 6 column REDIRECTION_TYPE: treasure map is not one the game "
     "knows"},
    // The currency a tournament is won in.
    {"game_data.TOURNAMENTS.0.TOURNAMENT_RESOURCE", R"("currency_bogus")",
     "game_data/TOURNAMENTS row 1 column TOURNAMENT_RESOURCE: currency_bogus names no currency the "
     "game holds"},
    // Opponents and rewards: the resource whose quantity an opponent's power is drawn from, the
    // currency or counter that fills a gauge, what a cycle's bag draws, a perk of a season's
    // pool and the item, or a kind of a rarity, that XP points are counted for.
    {"game_data.AI_PROFILES.0.POWER_RESOURCE_ID", R"("currency_bogus")",
     "game_data/AI_PROFILES row 1 column POWER_RESOURCE_ID: currency_bogus names no currency the "
     "game holds"},
    {"game_data.GAUGE_REWARD.0.RESOURCE_ID", R"("currency_bogus")",
     "game_data/GAUGE_REWARD row 1 column RESOURCE_ID: currency_bogus names no currency or counter "
     "the game holds"},
    {"game_data.TRAINING_CYCLES_LIST.1.ID", R"("bag_gone")",
     "game_data/TRAINING_CYCLES_LIST row 2 column ID: bag_gone names no row of "
     "game_data/TRAINING_PACKS"},
    {"game_data.TRAINING_CYCLES_LIST.2.ID", R"("")",
     "game_data/TRAINING_CYCLES_LIST row 3 column ID: is empty: it must name a row of "
     "game_data/TRAINING_PACKS"},
    {"game_data.PERKS_POOL.0.PERK_ID", R"("golden_nose")",
     "game_data/PERKS_POOL row 1 column PERK_ID: golden_nose is not one the game knows"},
    {"game_data.XP_POINTS.3.REWARD_ID", R"("gadget_bogus")",
     "game_data/XP_POINTS row 4 column REWARD_ID: gadget_bogus names no row of the table that "
     "lists its kind"},
    // The ids by which the game finds a row, or keeps it apart: a second row of the same id
    // hides the first or replaces it, and an empty one is found by nothing. A wheel's slot
    // without id is its wheel's and number's.
    {"game_data.EXTRA_REWARDS.1.EXTRA_REWARD_ID", R"("extra_promotion")",
     "game_data/EXTRA_REWARDS row 2 column EXTRA_REWARD_ID: extra_promotion is the id of an "
     "earlier row"},
    {"game_data.EXTRA_REWARDS.0.EXTRA_REWARD_ID", R"("")",
     "game_data/EXTRA_REWARDS row 1 column EXTRA_REWARD_ID: is empty: the game finds the row by "
     "it"},
    {"game_data.LEAGUES.1.SUB_LEAGUE_ID", R"("league_bronze_1")",
     "game_data/LEAGUES row 2 column SUB_LEAGUE_ID: league_bronze_1 is the id of an earlier row"},
    {"game_data.WHEEL_CONTENT.2.WHEEL_CONTENT_ID", R"("wheel_lucky_1")",
     "game_data/WHEEL_CONTENT row 3 column WHEEL_CONTENT_ID: wheel_lucky_1 is the id of an "
     "earlier row"},
    {"game_data.XP_POINTS.4.REWARD_ID", R"("gadget_rocket")",
     "game_data/XP_POINTS row 5 column REWARD_ID: gadget_rocket is the id of an earlier row"},
    {"game_data.MISSION_SEASONS.+",
     R"({"SEASON_ID":"season_1","THEME_ID":"theme_mission_season_spring",
         "REQUIREMENT_ID":"requirements_seasonpass_default","LAYOUT_POOL_ID":"layouts_s1",
         "MISSION_GAUGE_ID":"gauge_s1","PRIO":2,"BEST_REWARD_INDEX":4,"PERK_POOL_ID":"perks_s1",
         "OFFER_ID":"com.quorvane.game.vip_pass","DISCOUNT_TEXT":300})",
     "game_data/MISSION_SEASONS row 2 column SEASON_ID: season_1 is the id of an earlier row"},
    // The news' requirements are the requirement factory's too, a community's progress among
    // them.
    {"news.REQUIREMENTS.0",
     R"({"REQUIREMENT_ID":"news_welcome","REQUIREMENT_TYPE":"Community Progression",
         "OPERATION":">=","REQUIREMENT_VALUE":"1000","ADDITIONAL_VALUE":"community_gone"})",
     "news/REQUIREMENTS row 1 column ADDITIONAL_VALUE: community_gone names no curve of "
     "live_ops/LONG_GAME_CURVES"},
    // Curves as the game reads them: a community's progress from the long curve its requirement
    // names, and every curve between two of its points.
    {"game_data.REQUIREMENTS.0",
     R"({"REQUIREMENT_ID":"requirements_seasonpass_default",
         "REQUIREMENT_TYPE":"Community Progression","OPERATION":">=","REQUIREMENT_VALUE":"1000",
         "ADDITIONAL_VALUE":"community_gone"})",
     "game_data/REQUIREMENTS row 1 column ADDITIONAL_VALUE: community_gone names no curve of "
     "live_ops/LONG_GAME_CURVES"},
    {"game_curves.GAME_CURVES.11.CURVE_ID", R"("wings_speed_end")",
     "gadgets/GADGET_BONUS_MALUS row 1 column BONUS_SPEED_CURVE: wings_speed names a curve of "
     "game_curves/GAME_CURVES with 1 point"},
    {"live_ops.LONG_GAME_CURVES",
     R"([{"CURVE_ID":"community_snow","POINT_INDEX":0,"X_AXIS":1767225600,"Y_AXIS":0}])",
     "live_ops/COMMUNITY_EVENTS row 1 column PROGRESSION_CURVE: community_snow names a curve of "
     "live_ops/LONG_GAME_CURVES with 1 point"},
    // The ids the game keeps rows by: an island, a popup that counts its openings, a live event
    // (community and squad events are one list) and a temporary currency.
    {"game_data.ISLANDS.+", R"({"ISLAND_ID":"island_reef","GADGET_POOL_ID":"isle_pool_bloom"})",
     "game_data/ISLANDS row 5 column ISLAND_ID: island_reef is the id of an earlier row"},
    {"live_ops.ADDRESSABLE_POPUPS.0.ID", R"("")",
     "live_ops/ADDRESSABLE_POPUPS row 1 column ID: is empty: the game finds the row by it"},
    {"live_ops.COMMUNITY_EVENTS.+",
     R"({"EVENT_ID":"squad_training_camp","DISPLAY_NAME":"COMMUNITY_SNOW_BUILD_NAME",
         "EVENT_DESCRIPTION":"COMMUNITY_SNOW_BUILD_DESC","DISPLAY_POPUP":"Classic",
         "WIDGET":"Classic","THEME_ID":"snow","RULES_POPUP_ID":"popup_snow_build",
         "UI_ELEMENT_ID":"CommunityEventPage","REWARDS":"gauge_glide",
         "REQUIREMENT_START":"req_window_2026","START_OFFSET_DAYS":0,"DURATION_HOURS":0,
         "INTERVAL_DAYS":0,"NOTIFS":"notif_event","PROGRESSION_CURVE":"community_snow"})",
     "live_ops/SQUAD_EVENTS row 1 column EVENT_ID: squad_training_camp is the id of a row of "
     "live_ops/COMMUNITY_EVENTS"},
    {"live_ops.TEMPORARY_CURRENCIES.+",
     R"({"ID":"currency_glide","EVENT_ID":"event_splash_cup","CONVERSION_RATE":1.0,
         "CONVERSION_ITEM_ID":"currency_hardcurrency"})",
     "live_ops/TEMPORARY_CURRENCIES row 4 column ID: currency_glide is the id of an earlier row"},
    // The skin an event's level dresses its opponents in, the island of an endless level and
    // the screens a squad event is shown in.
    {"game_data.EVENTS_LEVELS.0.FORCED_SKIN", R"("sunny_gone")",
     "game_data/EVENTS_LEVELS row 1 column FORCED_SKIN: sunny_gone names no row of skins/SKIN"},
    {"live_ops.EVENTS_LEVELS.0.FORCED_SKIN", R"("skin_gone")",
     "live_ops/EVENTS_LEVELS row 1 column FORCED_SKIN: skin_gone names no row of skins/SKIN"},
    {"game_data.DAILY_LEVELS.0.FORCED_SKIN", R"("skin_gone")",
     "game_data/DAILY_LEVELS row 1 column FORCED_SKIN: skin_gone names no row of skins/SKIN"},
    {"game_data.ENDLESS_ISLANDS_LEVELS.0.ISLAND_ID", R"("island_gone")",
     "game_data/ENDLESS_ISLANDS_LEVELS row 1 column ISLAND_ID: island_gone names no row of "
     "game_data/ISLANDS"},
    {"live_ops.SQUAD_EVENTS_THEMES.0.EVENT_ID", R"("squad_gone")",
     "live_ops/SQUAD_EVENTS row 1 column EVENT_ID: squad_training_camp names no row of "
     "live_ops/SQUAD_EVENTS_THEMES"},
    // A temporary currency's row names one of the currencies held for an event's time, by its
    // resource id: the gold is held for good, and "glide" is the name of one.
    {"live_ops.TEMPORARY_CURRENCIES.0.ID", R"("currency_softcurrency")",
     "live_ops/TEMPORARY_CURRENCIES row 1 column ID: currency_softcurrency names no temporary "
     "currency the game holds"},
    {"live_ops.TEMPORARY_CURRENCIES.0.ID", R"("glide")",
     "live_ops/TEMPORARY_CURRENCIES row 1 column ID: glide names no temporary currency"},
    // The biome a race is dressed in: a biome of the race themes or a pool of them for a level,
    // a biome for a pool, which draws no further.
    {"game_data.EVENTS_LEVELS.0.BIOME_ID", R"("Volcano")",
     "game_data/EVENTS_LEVELS row 1 column BIOME_ID: Volcano names no biome of the race themes "
     "and no pool of game_data/BIOME_POOLS"},
    {"live_ops.EVENTS_LEVELS.0.BIOME_ID", R"("Volcano")",
     "live_ops/EVENTS_LEVELS row 1 column BIOME_ID: Volcano names no biome"},
    {"game_data.DAILY_LEVELS.0.BIOME_ID", R"("Medow")",
     "game_data/DAILY_LEVELS row 1 column BIOME_ID: Medow names no biome"},
    {"game_data.TROPHY_ROAD_LEVELS.0.BIOME_ID", R"("Volcano")",
     "game_data/TROPHY_ROAD_LEVELS row 1 column BIOME_ID: Volcano names no biome"},
    {"game_data.LEVEL_ROTATION_OVERRIDES.0.BIOME_ID", R"("Volcano")",
     "game_data/LEVEL_ROTATION_OVERRIDES row 1 column BIOME_ID: Volcano names no biome"},
    {"game_data.ENDLESS_ISLANDS_LEVELS.0.BIOME_ID", R"("Volcano")",
     "game_data/ENDLESS_ISLANDS_LEVELS row 1 column BIOME_ID: Volcano names no biome"},
    {"game_data.BIOME_POOLS.0.BIOME_ID", R"("biomes_wet")",
     "game_data/BIOME_POOLS row 1 column BIOME_ID: biomes_wet names no biome of the race themes"},
    // A live event's page is a screen of the game, by its name in any case.
    {"live_ops.COMMUNITY_EVENTS.0.UI_ELEMENT_ID", R"("CommunityPage")",
     "live_ops/COMMUNITY_EVENTS row 1 column UI_ELEMENT_ID: CommunityPage is not one the game "
     "knows"},
    {"live_ops.SQUAD_EVENTS.0.UI_ELEMENT_ID", R"("")",
     "live_ops/SQUAD_EVENTS row 1 column UI_ELEMENT_ID: is not one the game knows"},
};

TEST(BalancingCheck, EachKindOfBadCellIsRefusedByTableRowAndColumnAndTheShippedOneStaysInUse) {
    const KeptBalancing kept;
    const auto shipped = std::make_shared<const engine::JsonValue>(ShippedDocument());
    ASSERT_EQ(CheckedDocument(shipped), shipped);
    for (const BadCell& cell : BAD_CELL_KINDS) {
        // Each case starts with the shipped document in use: a case the check lets through
        // becomes the document in use, and must not make the cases after it fail too.
        const KeptBalancing shippedInUse;
        const auto bad = std::make_shared<const engine::JsonValue>(DocumentWith(cell));
        const LoggedErrors errors;
        EXPECT_TRUE(CheckedDocument(bad) == shipped) << cell.path << " was let through";
        EXPECT_EQ(errors.lines.size(), 1u) << cell.path << "\n"
                                           << ::testing::PrintToString(errors.lines);
        if (errors.lines.empty()) continue;
        EXPECT_NE(errors.lines.front().find(cell.refusal), std::string::npos)
            << errors.lines.front() << "\nwanted: " << cell.refusal;
    }
}

// The local server assembles each section of tables from a folder of table files; every reader
// of the balancing reads those sections. Each is checked, and the check reads every table of it.
TEST(BalancingCheck, EverySectionOfTablesIsChecked) {
    const std::filesystem::path baseline =
        std::filesystem::path(engine::render::AssetPath("remote")) / "pellwick.quorvane" /
        "baseline";
    const std::vector<BalancingSection> sections = BalancingSections();
    size_t folders = 0;
    for (const auto& folder : std::filesystem::directory_iterator(baseline)) {
        if (!folder.is_directory()) continue;
        ++folders;
        const std::string key = folder.path().filename().string();
        const auto section = std::find_if(sections.begin(), sections.end(),
                                          [&](const BalancingSection& s) { return s.key == key; });
        ASSERT_NE(section, sections.end()) << "the section \"" << key << "\" is not checked";
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            const std::string table = file.path().stem().string();
            const engine::FieldInfo* field = section->type->FindField(table);
            EXPECT_TRUE(field && field->Type().Kind() == engine::TypeKind::List &&
                        field->Type().Element().Kind() == engine::TypeKind::Record)
                << key << "/" << table << " is not a table the check reads";
        }
    }
    EXPECT_GE(folders, 7u) << "the shipped sections of tables were not found in " << baseline;
}

// Ids as the game reads them: an event's level lowercases its modifier and its restriction, and
// may name a pool of modifiers of either section; a restriction reads its kind and rarity in any
// case; "none" is a level's word for no modifier; a pool of races may hold a race made by hand; a
// ban list may ban a pool of gadgets or an emoji; a week's rotation draws from the modifier pools
// of both sections, merged, and a road level ranks on the leaderboards of both.
TEST(BalancingCheck, IdsReadAsTheGameReadsThemPass) {
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {{"game_data.EVENTS_LEVELS.5.MODIFIER_ID", R"("Long_Haul")"}},
        {{"game_data.EVENTS_LEVELS.4.RESTRICTION_ID", R"("Restriction_No_Epic")"}},
        {{"game_data.EVENTS_LEVELS.0.MODIFIER_ID", R"("modpool_christmas")"}},
        {{"game_data.TROPHY_ROAD_LEVELS.0.MODIFIER_ID", R"("none")"}},
        {{"game_data.RACES_POOL.0.RACE_ID", R"("race_first_steps")"}},
        {{"game_data.LOOT_POOLS.3.FALLBACK_POOL", R"("default")"}},
        {{"game_data.RESTRICTIONS.0",
          R"({"RESTRICTION_ID":"restriction_no_epic","RESTRICTION_TYPE":"Rarity",)"
          R"("OPERATION":"<","RESTRICTION_VALUE":"EPIC"})"}},
        {{"game_data.BAN_POOL.0.BAN_ITEM", R"("starter")"}},
        {{"game_data.BAN_POOL.1.BAN_ITEM", R"("emoji_grr")"}},
        {{"live_ops.MODIFIERS_POOL",
          R"([{"MODIFIER_ID":"rare_rush","MODIFIER_POOL_ID":"modpool_live","WEIGHT":1}])"},
         {"game_data.TROPHY_ROAD_ROTATIONS.0.MODIFIER_POOL_ID", R"("modpool_live")"}},
        {{"live_ops.LEADERBOARD", R"([{"LB_ID":"lb_road_live","DISPLAY_NAME":"LB_ROAD_LIVE"}])"},
         {"game_data.TROPHY_ROAD_LEVELS.0.LEADERBOARD_ID", R"("lb_road_live")"},
         {"game_data.LEVEL_ROTATION_OVERRIDES.0.LEADERBOARD_ID", R"("lb_road_live")"}},
        // A race recommends a pool of gadgets, a single gadget or, with an empty text, none.
        {{"game_data.RACES.0.RECOMMENDED_GADGET_POOL_ID", R"("gadget_wings")"}},
        {{"game_data.RACES.0.RECOMMENDED_GADGET_POOL_ID", R"("")"}},
        // A gadget without a malus has no malus curve; a rarity without a level curve has no
        // steps and stays at its starting level.
        {{"gadgets.GADGET_BONUS_MALUS.0.MALUS_SPEED_CURVE", R"("")"}},
        {{"gadgets.GADGET_RARITIES.3.LEVEL_COST_CURVE_ID", R"("gadget_level_cost_mythic")"}},
        // An event's level lowercases its opponents' profile; a hand-made opponent may leave out
        // the kind of its skin, and races the default profile, a drawn skin and coach icon and
        // no gadget when its cells name none.
        {{"game_data.EVENTS_LEVELS.0.AI_PROFILE", R"("AI_Event")"}},
        {{"game_data.TROPHY_ROAD_LEVELS.0.AI_PROFILE_ID", R"("")"}},
        {{"game_data.AI_HANDMADE.3.SKIN_ID", R"("sunny")"}},
        {{"game_data.AI_HANDMADE.3.SKIN_ID", R"("")"}},
        {{"game_data.AI_HANDMADE.0.COACHICON_ID", R"("")"}},
        {{"game_data.AI_HANDMADE.0.GADGET_ID", "0"}},
        // A level's biome is a biome, a theme of one in any case or a pool of biomes; an empty
        // one dresses its race in the first biome.
        {{"game_data.EVENTS_LEVELS.0.BIOME_ID", R"("biomes_wet")"},
         {"live_ops.EVENTS_LEVELS.0.BIOME_ID", R"("lagoon")"},
         {"game_data.DAILY_LEVELS.0.BIOME_ID", R"("")"}},
        // A live event's page is named in any case.
        {{"live_ops.SQUAD_EVENTS.0.UI_ELEMENT_ID", R"("squadeventpage")"}},
        // An event's level may leave out the kind of the skin it dresses its opponents in.
        {{"game_data.EVENTS_LEVELS.0.FORCED_SKIN", R"("sunny")"},
         {"live_ops.EVENTS_LEVELS.0.FORCED_SKIN", R"("skin_sunny")"}},
        // The live operations' profiles are merged into the game data's: a road or event level
        // may race one.
        {{"live_ops.AI_PROFILES",
          R"([{"PROFILE_ID":"ai_live","PROFILE_TYPE":"PLAYER_BASED_POWER","TROPHIES":0,
               "VARIANCE_MIN":-0.5,"VARIANCE_MAX":0.5,"VARIANCE_CURVE_ID":"","POWER_OFFSET":0.0,
               "RECOMMENDED_RATIO":0.0,"BEST_RECOMMENDED_RATIO":0.5,"OVERRIDE_MIN_GADGET_LEVEL":0,
               "OVERRIDE_MAX_GADGET_LEVEL":0,"OVERRIDE_MIN_PERMABOOST_LEVEL":0,
               "OVERRIDE_MAX_PERMABOOST_LEVEL":0,"CHARACTER_NAME":"","OVERRIDE_ONLINE_PLAYER":-1.0,
               "POWER_RESOURCE_ID":"","POWER_RESOURCE_QUANTITY":0,"TROPHIES_VARIANCE_MIN":-20.0,
               "TROPHIES_VARIANCE_MAX":20.0}])"},
         {"game_data.TROPHY_ROAD_LEVELS.0.AI_PROFILE_ID", R"("ai_live")"},
         {"live_ops.EVENTS_LEVELS.0.AI_PROFILE", R"("ai_live")"}},
        // The loot pools of both sections are merged before a mission gauge, a season's free
        // track, a black market slot or a tournament's best reward draws from them.
        {{"live_ops.LOOT_POOLS", LIVE_POOL},
         {"game_data.MISSION_GAUGE_REWARDS.0.REWARD_POOL_ID", R"("pool_live")"},
         {"game_data.MISSION_LAYOUT_FREE_OVERRIDE.0.LOOT_POOL_ID", R"("pool_live")"},
         {"game_data.BM_SLOTS.0.LOOT_POOL", R"("pool_live")"},
         {"game_data.TOURNAMENTS.0.BEST_REWARD_POOL_ID", R"("pool_live")"}},
        // The live operations' copy of the tournaments is read by nothing.
        {{"live_ops.TOURNAMENTS",
          R"([{"TOURNAMENT_ID":"tournament_live","TOURNAMENT_SLOT":"classic_slot",
               "DISPLAY_NAME_KEY":"TOURNAMENT_WEEKLY_NAME","DESCRIPTION_KEY":"TOURNAMENT_WEEKLY_DESC",
               "TOURNAMENT_RESOURCE":"currency_crowns","REQUIREMENT_ID":"req_trophies_1000",
               "PRIORITY":1,"TOURNAMENT_THEME":"crown","BEST_REWARD_POOL_ID":"pool_gone",
               "BEST_REWARD_MIN_POSITION":1}])"}},
        // An event's level lowercases its event's id; the live operations' popups are merged
        // into the game data's; a dated event off the calendar leaves its levels and gift
        // standing, and an event's own currency names it past its end.
        {{"game_data.EVENTS_LEVELS.0.EVENT_ID", R"("Event_Royale_Rumble")"}},
        {{"live_ops.LIVE_OPS_EVENTS", "[]"}},
        {{"live_ops.TEMPORARY_CURRENCIES.1.EVENT_ID", R"("event_gadget_ascent")"}},
        {{"live_ops.SQUAD_EVENTS", "[]"}},
        {{"live_ops.EVENTS_POPUP",
          R"([{"POPUP_ID":"popup_live","CONTAINER":"Header","THEME":"","TITLE":"","DESCRIPTION":""}])"},
         {"live_ops.LIVE_OPS_EVENTS.0.POPUP_ID", R"("popup_live")"}},
        // An offer in no slot is not rolled. The live operations' black market layouts and
        // prices are merged into the game data's, a layout of a base layout's id beside it and
        // a price of a base price's resource after it, and the slots of both sections are
        // found by the layouts' ids.
        {{"game_data.SO_PACKS.0.OFFER_SLOT", R"("")"}},
        {{"live_ops.BM_LAYOUTS",
          R"([{"ITEM_ID":"bm_layout_live","REQUIREMENT_ID":""},
              {"ITEM_ID":"bm_layout_default","REQUIREMENT_ID":""}])"},
         {"live_ops.BM_SLOTS",
          R"([{"ITEM_ID":"bm_layout_live","SLOTS":1,"LOOT_POOL":"pool_bm_gold"}])"},
         {"game_data.BM_SLOTS.0.ITEM_ID", R"("bm_layout_live")"}},
        {{"live_ops.PRICE_CENTER",
          R"([{"RESOURCE_ID":"chest_gold","HC_PRICE":400,"GLOBAL_DESCRIPTION_KEY":"",
               "TIME_PRICE_SECONDS":1,"MAX_VALUE":0,"INITIAL_VALUE":0}])"}},
        // A collectible's source may require a requirement of the live operations.
        {{"live_ops.REQUIREMENTS",
          R"([{"REQUIREMENT_ID":"req_live","REQUIREMENT_TYPE":"Trophies","OPERATION":">=",
               "REQUIREMENT_VALUE":"100","ADDITIONAL_VALUE":""}])"},
         {"game_data.SKIN_POOLS.0.EVENT_POOL", R"("req_live")"}},
        // A requirement of the news is one of the requirements' factory; XP points may be
        // counted for every skin of a rarity; a cycle's bag may be a pack of its own.
        {{"game_data.WHEEL_CONTENT.0.REQUIREMENT", R"("news_veteran")"}},
        {{"game_data.XP_POINTS.7.REWARD_ID", R"("skin_rare")"}},
        {{"game_data.TRAINING_CYCLES_LIST.2.ID", R"("trainingpack_run_rare")"}},
    };
    for (const auto& edits : cases) {
        const auto refused = Texts(CheckBalancing(ShippedDocument(edits), BalancingSections()));
        EXPECT_TRUE(refused.empty()) << edits.back().first << ": " << refused.front();
    }
}

// A resource of a kind whose table the document leaves out names nothing, as a row of another
// table does.
TEST(BalancingCheck, AResourceOfAKindWhoseTableIsLeftOutIsRefused) {
    const auto refused = Texts(CheckBalancing(
        testing::Document(
            R"({"game_data":{"SHOP":[{"ITEM_ID":"shop_chest_silver","DISPLAY_NAME":"Silver Chest",
                "CATEGORY":"Chests","REWARD_ID":"chest_silver","QUANTITY":1,"DAILY_PURCHASES":3,
                "DISCOUNT":0.0,"PRICE_ID":"currency_hardcurrency","PRICE_QUANTITY":60,
                "BUNDLE_ID":""}]}})"),
        BalancingSections()));
    EXPECT_EQ(refused, std::vector<std::string>{
                           "game_data/SHOP row 1 column REWARD_ID: chest_silver names a row of "
                           "game_data/CHEST, which the document leaves out"});
}

// A use count of -1 is unlimited, and a rank below the cut loses trophies: their tables say so.
TEST(BalancingCheck, ColumnsWhoseNegativeValuesMeanSomethingPass) {
    const auto refused = Texts(CheckBalancing(
        ShippedDocument({{"game_data.LEADERBOARD_CONTENT",
                          R"([{"LB_ID":"lb_trophy_road","DISPLAY_NAME":"","QUANTITY":-15,
                               "REWARD_ID":"currency_trophies","RANK":6}])"}}),
        BalancingSections()));
    EXPECT_TRUE(refused.empty()) << refused.front();
}

}  // namespace
}  // namespace game::gamedata
