/*
 * Loads game data from the shipped balancing document or from a small inline one, then asks the
 * typed look-ups what became of the rows. The shipped tests guard what the features expect of the
 * real tables, while the inline ones show how odd rows are defaulted, grouped, sorted, dropped or
 * refused. A LoadedGameData object must stay in scope while its data is read. Where a test looks
 * at logged errors, its LoggedErrors object is created before the load, because most of those
 * messages are written while the rows are being read. The last test needs no document and
 * exercises the registry of sprite checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/text/terms.h"
#include "engine/text/unicode.h"
#include "gamedata/live_ops.h"
#include "gamedata/table_sprites_check.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::Document;
using testing::LoadedGameData;
using testing::LoggedErrors;
using testing::ShippedDocument;

// Only the ASCII letters A to Z count as capitals, so digits, underscores, the bytes of accented
// letters and an empty text pass: "ai_x" does, "Cup" does not.
bool IsLowerCase(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

TEST(ShippedBalancing, LoadsEveryTableWithoutAnError) {
    // Declared ahead of the load so that it is already listening when the tables are read.
    LoggedErrors errors;
    LoadedGameData loaded(ShippedDocument());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    const GameData& data = loaded.Data();
    EXPECT_TRUE(data.LootPoolConfig().LootPools().contains("default"));
    EXPECT_TRUE(data.LootPoolConfig().LootPools().contains("vanitychest"));
    EXPECT_TRUE(data.ChestConfig().ChestDatas().contains("chest_vanitychest"));
    EXPECT_FALSE(data.XpConfig().Levels().empty());
    EXPECT_TRUE(data.TrophyRoadRotationConfig().TrophyRoadRotations().contains("fallback"));
    EXPECT_TRUE(data.BiomePoolConfig().BiomePoolItems().contains("biomes_all"));
    EXPECT_GT(data.GeneralConfig().SeasonLength(), 0);
    EXPECT_FALSE(data.SpecialOfferConfig().SpecialOffers().empty());
    // The live events are asked of the loader itself and not of data, so this line also depends on
    // the load above being in force.
    EXPECT_FALSE(GameDataLoader::GetLiveOps()->SquadEvents().empty());
}

// Cross-checks between tables that loading alone does not report here: a row may be well formed
// and still point at a slot or chest that no other table has.
TEST(ShippedBalancing, KeepsTheRulesThatTheFeaturesRelyOn) {
    LoadedGameData loaded(ShippedDocument());
    const GameData& data = loaded.Data();
    // Gathered first so that each event's SLOT can be looked up. An event whose slot is missing
    // from the slots table fails with its id in the message.
    std::set<std::string> slots;
    for (const auto& slot : *data.EventSlotsConfig().Slots) slots.insert(slot.SLOT_ID);
    for (const auto& event : data.GameEventConfig().GameEvents()) {
        EXPECT_TRUE(slots.contains(event.SLOT)) << event.EventID();
        EXPECT_TRUE(IsLowerCase(event.EventID()));
    }
    // CHEST holds the raw rows and ChestDatas the grouped result. A chest row without content is
    // left out of the grouped one, so this also demands content for every shipped chest.
    for (const auto& chest : data.CHEST)
        EXPECT_TRUE(data.ChestConfig().ChestDatas().contains(chest.ChestId()));
    // The comparison is strict, so neighbours with equal TROPHIES still count as sorted; only a
    // row with fewer trophies than the one before it fails.
    const auto& ladder = *data.AiListConfig().AiList;
    EXPECT_TRUE(std::is_sorted(ladder.begin(), ladder.end(), [](const auto& a, const auto& b) {
        return a.TROPHIES < b.TROPHIES;
    }));
    for (const auto& profile : data.AiProfileConfig().Profiles())
        EXPECT_TRUE(IsLowerCase(profile.PROFILE_ID));
    for (const auto& row : data.RestrictionConfig().Restrictions()) {
        const std::string type = row.RestrictionType();
        // These three spellings are the whole set allowed, and the comparison is exact: a row
        // typed "Rarity" would fail unless RestrictionType() itself changes the case.
        EXPECT_TRUE(type == "rarity" || type == "category" || type == "gadgetlevel") << type;
        EXPECT_TRUE(IsLowerCase(row.RestrictionID()));
    }
    // The flag is gathered over all leagues and checked once after the loop, so the position of
    // league_master in the table does not matter.
    bool masterLeague = false;
    for (const auto& league : *data.TrophyRoadConfig().LeagueItems)
        masterLeague |= league.ID == "league_master";
    EXPECT_TRUE(masterLeague);
}

// Every column that names a text of the game names a term of ours, so that no screen shows a
// blank where a row's name belongs.
TEST(ShippedBalancing, NamesOnlyTermsThatExist) {
    // A new column that holds a term key must be added here, or its cells go unchecked. The match
    // is exact and applies to every table except SHOP.
    static const std::set<std::string> nameColumns = {"DISPLAY_NAME",
                                                      "LOC_NAME",
                                                      "LOC_KEY",
                                                      "LEAGUE_NAME_KEY",
                                                      "LOCALIZATION_KEY",
                                                      "LOCALIZATION_KEY_GADGET_NAME",
                                                      "LOCALIZATION_KEY_GADGET_DESCRIPTION",
                                                      "EVENT_DESCRIPTION",
                                                      "DISCOUNT_FORMAT_KEY"};
    const auto document = ShippedDocument();
    int named = 0;
    // Find is dereferenced without a test, so the shipped document must have all three of these
    // sections.
    for (const char* section : {"game_data", "gadgets", "live_ops"}) {
        for (const auto& [table, rows] : document.Find(section)->Members()) {
            // Members of a section that are not lists of rows have no cells to look at.
            if (!rows.IsArray()) continue;
            for (size_t row = 0; row < rows.Size(); ++row) {
                for (const auto& [column, value] : rows[row].Members()) {
                    // A shop item is named by its id in capitals; its DISPLAY_NAME is no term.
                    const bool shop = table == "SHOP";
                    // For SHOP only ITEM_ID is looked at, and for other tables only the columns
                    // listed above. Cells that are not texts are passed over in both cases.
                    if (!value.IsString() ||
                        (shop ? column != "ITEM_ID" : !nameColumns.contains(column)))
                        continue;
                    const std::string& term = value.Text();
                    // An empty cell names nothing and is allowed; it is not counted either.
                    if (term.empty()) continue;
                    ++named;
                    // The term may exist as written or in capitals, so a shop id such as "gold" is
                    // satisfied by a term "GOLD".
                    EXPECT_TRUE(engine::Terms::Has(term) ||
                                engine::Terms::Has(engine::ToUpper(term)))
                        << section << "/" << table << ".json row " << row + 1 << " " << column
                        << ": " << term;
                }
            }
        }
    }
    // Keeps the test from passing on nothing: if the columns were renamed, the loop would find no
    // cells and no expectation above would run.
    EXPECT_GT(named, 100);
}

// With no section at all, the look-ups must still exist and be empty. The optional has to hold a
// value and the pointer-like TutorialItems has to be set, because callers dereference them as this
// test does.
TEST(GameDataTables, AnEmptySectionGivesEmptyLookUps) {
    LoadedGameData loaded(Document("{}"));
    const GameData& data = loaded.Data();
    EXPECT_TRUE(data.LootPoolConfig().LootPools().empty());
    EXPECT_TRUE(data.ChestConfig().ChestIds().empty());
    EXPECT_TRUE(data.CurrenciesConfig().TemporaryCurrencies().has_value());
    EXPECT_TRUE(data.CurrenciesConfig().TemporaryCurrencies()->empty());
    EXPECT_TRUE(data.TutorialStepsConfig().TutorialItems->empty());
    EXPECT_TRUE(data.WeeklyThemeConfig().WeeklyThemeItems.empty());
}

TEST(GameDataTables, AMalformedRowIsRefusedNamingItsTableAndRow) {
    LoggedErrors errors;
    // The override swaps a single table of the shipped document. Its first row is valid and its
    // second puts a text in a number column, so the error has to name row 2, counted from one.
    const auto document =
        ShippedDocument({{"game_data.LOOT_POOLS", R"([{"POOL_ID":"a","QUANTITY":1},
        {"POOL_ID":"a","QUANTITY":"lots"}])"}});
    try {
        // The refusal comes out of the constructor, so the object never exists. FAIL is reached
        // only if the load went through.
        LoadedGameData loaded(document);
        FAIL() << "a text in a number column was read";
    } catch (const BalancingNotBuilt& error) {
        EXPECT_NE(std::string(error.what()).find("game_data/LOOT_POOLS.json row 2"),
                  std::string::npos)
            << error.what();
    }
}

// Loads one document with a deliberate oddity in each table and follows the values after reading.
// Zero, negative, missing and oddly cased cells are all present, so a changed default shows up
// here.
TEST(GameDataTables, RowsTakeTheirDefaultsAfterReading) {
    LoggedErrors errors;
    LoadedGameData loaded(Document(R"({"game_data":{
        "EVENTS_LEVELS":[{"EVENT_ID":"Cup","LEVEL":1,"AI_PROFILE":"AI_X","PLAYERS":0,"MODIFIER_ID":"Mod"}],
        "DAILY_LEVELS":[{"EVENT_ID":"cup","LEVEL":1,"AI_PROFILE":"ai_x","PLAYERS":6,"MODIFIER_ID":"mod","FORCED_SKIN":"skin_a"}],
        "WHEEL_CONTENT":[{"NB":"3","WHEEL_ID":"w","WEIGHT":0,"DISPLAY_WEIGHT":-2},{"NB":"4","WHEEL_ID":"w","WEIGHT":-1}],
        "PRICE_CENTER":[{"RESOURCE_ID":"gold","TIME_PRICE_SECONDS":0,"MAX_VALUE":0},{"RESOURCE_ID":"gold","HC_PRICE":9}],
        "SO_PACKS":[{"OFFER_ID":"o","DISCOUNT_TEXT":0.3,"HIDDEN_DURATION":2,"OFFER_DISPLAY_TYPE":"bIg"},{"DISPLAY_NAME":"x"},{"OFFER_ID":"late"}],
        "SO_CONTENT":[{"NB":"1","OFFER_ID":"o","REWARD_ID":"currency_softcurrency","QUANTITY":5},{"NB":"1","OFFER_ID":"late","REWARD_ID":"x"}],
        "TRAINING_PACKS":[{"CHEST_ID":"bag"}],
        "WIN_STREAK":[{"LIST_ID":"s","RACE_POSITION_TO_ACTIVATE":-3}]
    }})"));
    const GameData& data = loaded.Data();
    // The daily level equals the event level once ids are lower-cased: it replaces it in place.
    ASSERT_EQ(data.GameEventLevelConfig().EventLevels().size(), 1u);
    // "Cup", "AI_X" and "Mod" match "cup", "ai_x" and "mod" after lower-casing. FORCED_SKIN stands
    // only in the daily row, so finding skin_a proves that the daily row is the one kept.
    const auto& level = data.GameEventLevelConfig().EventLevels().Rows()[0];
    EXPECT_EQ(level.FORCED_SKIN, "skin_a");
    EXPECT_EQ(level.AI_PROFILE, "ai_x");
    // The event row with PLAYERS 0 is reported even though the daily row replaces it, and the
    // message carries the id already lower-cased.
    EXPECT_TRUE(errors.Contains("Player is == 0 eventID : cup"));
    const auto& slots = data.WheelConfig().WheelContents().Rows();
    // A WEIGHT of 0 becomes 1, but a WEIGHT of -1 stays as it is. A DISPLAY_WEIGHT of -2 becomes
    // 1, so the two columns do not treat negatives alike.
    EXPECT_EQ(slots[0].WEIGHT, 1);
    EXPECT_EQ(slots[0].DISPLAY_WEIGHT, 1);
    // The id is joined from WHEEL_ID "w" and NB "3".
    EXPECT_EQ(slots[0].WHEEL_CONTENT_ID, "w_3");
    EXPECT_EQ(slots[1].WEIGHT, -1);
    SerializedResourceCenterItem price;
    // Two rows share the id gold. The look-up by id answers with one row, while PriceItems keeps
    // both and so has size 2.
    ASSERT_TRUE(data.PriceCenterConfig().TryGetResourceCenterItem("gold", price));
    EXPECT_EQ(price.TIME_PRICE_SECONDS, 1);
    EXPECT_EQ(price.MAX_VALUE, 5);
    EXPECT_EQ(data.PriceCenterConfig().PriceItems().size(), 2u);
    // A pack without id ends the reading of the packs.
    ASSERT_EQ(data.SpecialOfferConfig().SpecialOffers().size(), 1u);
    // The pack "late" stands after the row without an id, so it is not offered although SO_CONTENT
    // has a reward for it.
    const auto& offer = data.SpecialOfferConfig().SpecialOffers().at("o");
    // DISCOUNT_TEXT is a fraction in the table and a percentage in the offer: 0.3 becomes 30.
    EXPECT_FLOAT_EQ(offer.Discount(), 30.0f);
    // The offer gives seconds and the row keeps hours: 2 times 3600 is 7200. Mixing up the two
    // HideDuration methods would be wrong by that factor.
    EXPECT_EQ(offer.HideDuration(), 7200);
    EXPECT_EQ(offer._serializedSpecialOfferPackItem.HideDuration(), 2);
    // The display type is matched whatever its case, so "bIg" is Big.
    EXPECT_EQ(offer.DisplayTypeOffer, DisplayTypeOffer::Big);
    // NUMBER_OF_GAMES is missing from the row and reads as 1. In the next check a
    // RACE_POSITION_TO_ACTIVATE of -3 is raised to 1.
    EXPECT_EQ(data.TrainingConfig().TrainingPacks->at(0).NUMBER_OF_GAMES, 1);
    EXPECT_EQ(data.WinStreakConfig().itemsConditionDictionary->at("s").RACE_POSITION_TO_ACTIVATE,
              1);
}

// Three tables each hold one row without an event id. Such a row is dropped and logged while the
// load goes on, unlike a malformed number, which stops it.
TEST(GameDataTables, RowsThatCannotBeKeyedAreLeftOutWithAnError) {
    LoggedErrors errors;
    LoadedGameData loaded(Document(R"({"game_data":{
        "EVENTS":[{"DISPLAY_NAME":"nameless"},{"EVENT_ID":"Splash"}],
        "EVENTS_SPECIALCOST":[{"GEM_COST":4}],
        "EVENTS_POPUP":[{"CONTAINER":"Header"}],
        "EVENTS_LEVELS":[{"EVENT_ID":"splash","LEVEL":1,"PLAYERS":4}]
    }})"));
    const auto& events = loaded.Data().GameEventConfig();
    ASSERT_EQ(events.GameEvents().size(), 1u);
    EXPECT_EQ(events.GameEvents()[0].EventID(), "splash");
    EXPECT_TRUE(events.EventSpecialCostDictionary().empty());
    EXPECT_TRUE(events.PopupContainers().empty());
    // Exactly one error for each row dropped; the named event "Splash" and its level must add
    // none.
    EXPECT_EQ(errors.lines.size(), 3u);
    // The level row gives no price, which reads as an empty id and not as an error.
    EXPECT_EQ(loaded.Data().GameEventLevelConfig().EventLevels().Rows()[0].PRICE_ID, "");
}

// A week and a trophy count together make the key of an override. A repeated pair refuses the
// document, while the same week with another count is accepted.
TEST(GameDataTables, LevelOverridesOfOneWeekAndTrophyCountAreRefused) {
    const auto document = Document(R"({"game_data":{"LEVEL_ROTATION_OVERRIDES":[
        {"WEEK":12,"TROPHIES":2000},{"WEEK":12,"TROPHIES":2000}]}})");
    try {
        LoadedGameData refused(document);
        FAIL() << "a second override of week 12 at 2000 trophies was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "The balancing document's section game_data cannot be built "
                     "(game_data/LEVEL_ROTATION_OVERRIDES.json row 2 is refused: a second row for "
                     "week 12 and 2000 trophies)");
    }
    LoadedGameData loaded(Document(R"({"game_data":{"LEVEL_ROTATION_OVERRIDES":[
        {"WEEK":12,"TROPHIES":2000},{"WEEK":12,"TROPHIES":2100,"RACE_ID":"r"}]}})"));
    const auto& overrides = loaded.Data().LevelRotationOverrideConfig().LevelRotationContainer();
    EXPECT_TRUE(overrides.ContainsWeek(12));
    // The trophy count must match exactly: 2050 lies between the rows of 2000 and 2100 but finds
    // neither.
    EXPECT_FALSE(overrides.ContainsTrophies(12, 2050));
    SerializedLevelRotationOverrideItem row;
    // After a failed look-up the row still reads 0 trophies; the same variable is then filled by
    // the successful one.
    EXPECT_FALSE(overrides.TryGetLevelRotationOverrideItem(13, 2000, row));
    EXPECT_EQ(row.TROPHIES, 0);
    EXPECT_TRUE(overrides.TryGetLevelRotationOverrideItem(12, 2100, row));
    EXPECT_EQ(row.RACE_ID, "r");
}

// One document covers several tables whose rows are gathered under a key. The rows are given out
// of order, repeated or partly blank, so that sorting, dropping and merging all show in the
// results.
TEST(GameDataTables, GroupsRowsByTheirKeys) {
    LoadedGameData loaded(Document(R"({"game_data":{
        "CHEST":[{"ITEM_ID":"c"},{"ITEM_ID":"empty"},{"ITEM_ID":"c","DISPLAY_NAME":"second"}],
        "CHEST_CONTENT":[{"ITEM_ID":"c","DRAW_ID":"a","DRAWS":2,"TYPE":"Reward","WEIGHT":1,"PROBABILITY":3},
                         {"ITEM_ID":"c","DRAW_ID":"","TYPE":"Bonus Reward"},{"ITEM_ID":"c","DRAW_ID":"a","WEIGHT":2},
                         {"ITEM_ID":"c","TYPE":"Choosable Reward"}],
        "RACES_POOL":[{"RACE_POOL_ID":"p","RACE_ID":""},{"RACE_POOL_ID":"q","RACE_ID":"r1"}],
        "REDIRECTIONS":[{"PRIORITY":3,"RESOURCE_ID":"x","REDIRECTION_TYPE":"shop"},{"PRIORITY":1,"RESOURCE_ID":"x","REDIRECTION_TYPE":"offers"},
                        {"PRIORITY":2,"RESOURCE_ID":"x","REDIRECTION_TYPE":"Shop"},{"PRIORITY":0,"REDIRECTION_TYPE":"shop"}],
        "COLLECTION_CATEGORIES":[{"ID":"b","PRIO":2},{"PRIO":0},{"ID":"a","PRIO":1}],
        "ENDLESS_ISLANDS_LEVELS":[{"ISLAND_ID":"i1","NUMBER":0,"INDEX":0},{"ISLAND_ID":"i2","NUMBER":0,"INDEX":0},
                                  {"ISLAND_ID":"i1","NUMBER":2,"INDEX":7},{"ISLAND_ID":"i3","NUMBER":1,"INDEX":0}]
    }})"));
    const GameData& data = loaded.Data();
    // "empty" has no row in CHEST_CONTENT and is left out, and the repeated "c" is listed once.
    // The first row of "c" wins, so the name "second" does not appear.
    ASSERT_EQ(data.ChestConfig().ChestIds(), std::vector<std::string>{"c"});
    const ChestData& chest = data.ChestConfig().ChestDatas().at("c");
    EXPECT_EQ(chest.SerializedChest.DISPLAY_NAME, "");
    // The two rows with draw "a" form one group even though another row stands between them, with
    // weight 1 + 2 = 3. The row with an empty DRAW_ID and the one without any are not merged and
    // make a group each.
    ASSERT_EQ(chest.ChestGroupContents->size(), 3u);
    EXPECT_EQ(chest.ChestGroupContents->at(0).content.size(), 2u);
    EXPECT_EQ(chest.ChestGroupContents->at(0).totalWeight, 3);
    // A PROBABILITY of 3 in the table comes out as 1.
    EXPECT_FLOAT_EQ(chest.ChestGroupContents->at(0).probability, 1.0f);
    EXPECT_EQ(chest.ChestGroupContents->at(1).content[0].DrawType, DrawContent::BONUS);
    EXPECT_EQ(chest.ChestGroupContents->at(2).content[0].DrawType, DrawContent::CHOOSABLE_REWARD);
    // A blank RACE_ID still creates the pool "p", with no races in it; at() would throw if the
    // pool were missing.
    EXPECT_TRUE(data.RacesPoolConfig().RacesPool().at("p").empty());
    const auto& redirections = data.RedirectionConfig().GetRedirectionsForResource("x");
    // Sorted by PRIORITY ascending, which gives 1, 2, 3. The type is matched by exact case, so
    // "Shop" at priority 2 is Unknown. The row without a RESOURCE_ID is not found under "x" but
    // still counts among all four.
    ASSERT_EQ(redirections.size(), 3u);
    EXPECT_EQ(redirections[0].RedirectionType(),
              SerializedRedirectionItem::RedirectionTypeEnum::Offer);
    EXPECT_EQ(redirections[1].RedirectionType(),
              SerializedRedirectionItem::RedirectionTypeEnum::Unknown);
    EXPECT_EQ(data.RedirectionConfig().AllRedirections().size(), 4u);
    // The category without an ID is dropped from the sorted list and from the raw table alike; the
    // other two are ordered by PRIO, so "a" comes before "b".
    ASSERT_EQ(data.CollectionCategoryConfig().Categories().size(), 2u);
    EXPECT_EQ(data.CollectionCategoryConfig().Categories()[0].Id(), "a");
    EXPECT_EQ(data.COLLECTION_CATEGORIES.size(), 2u);
    // Prestige 2 with two islands: i1 from number 2, then the islands of number 1 (i3).
    const auto& cycle = data.TrophyRoadIslandCycleConfig().GetSortedTrophyRoadCycleLevels(2, 2);
    // i2 has a row for number 0 only, so it has no place in this cycle.
    ASSERT_EQ(cycle.size(), 2u);
    EXPECT_EQ(cycle[0].INDEX, 7);
    EXPECT_EQ(cycle[1].ISLAND_ID, "i3");
}

TEST(GeneralParameters, BindsNamedRowsToTypedValues) {
    // Wraps the given rows in a document with this single table. The loaded data is held by
    // pointer so that a lambda can hand it back and the caller decides how long it lives.
    const auto load = [](const std::string& rows) {
        return std::make_unique<LoadedGameData>(
            Document(R"({"game_data":{"GENERAL_PARAMETERS":)" + rows + "}}"));
    };
    {
        // With no rows each parameter has its built-in default. The inner block ends this load
        // before the second one starts.
        auto loaded = load("[]");
        const GeneralConfig& config = loaded->Data().GeneralConfig();
        EXPECT_EQ(config.MissionNotificationMode(), MissionNotificationMode::Always);
        EXPECT_FLOAT_EQ(config.AiGoldenNameProbability(), 0.5f);
        EXPECT_EQ(config.FreeNameChangeAmount(), 2);
        EXPECT_EQ(config.PlayerRenameCost(), 40);
        EXPECT_EQ(config.TrophyRoadRaceToPreDownload(), 5);
        EXPECT_TRUE(config.UseSubLeaguesForOnlineProfiles());
        EXPECT_EQ(config.TrainingBagAvailableRewardedPerDay(), 5);
    }
    // Created after the first load, so it records only what the second one reports.
    LoggedErrors errors;
    auto loaded = load(
        R"([{"PARAM_NAME":"_playerRenameCost","VALUE":"50"},{"PARAM_NAME":"_playerRenameCost","VALUE":"60"},
        {"PARAM_NAME":"playerRenameCost","VALUE":"1"},{"PARAM_NAME":"_raceMinimap","VALUE":"TRUE"},
        {"PARAM_NAME":"_hideGadgetAndPower","VALUE":"1"},{"PARAM_NAME":"_useSubLeaguesForOnlineProfiles","VALUE":"maybe"},
        {"PARAM_NAME":"_freeNameChangeAmount","VALUE":"2.5"},{"PARAM_NAME":"_aiGoldenNameProbability","VALUE":"0,25"},
        {"PARAM_NAME":"_missionNotificationMode","VALUE":"oncomplete"},{"PARAM_NAME":"_seasonLength","VALUE":" 604800 "},
        {"PARAM_NAME":"_liveOpsTrailerLink","VALUE":""}])");
    const GeneralConfig& config = loaded->Data().GeneralConfig();
    // The first of two rows with the same name wins, so 50 stays and 60 is ignored. The name must
    // match with its underscore: "playerRenameCost" does not set the value to 1.
    EXPECT_EQ(config.PlayerRenameCost(), 50);
    // "TRUE" and "1" both read as true.
    EXPECT_TRUE(config.RaceMinimap());
    EXPECT_TRUE(config.HideGadgetAndPower());
    // An unreadable flag becomes false and does not fall back to its default, which is true. Two
    // messages are logged for it.
    EXPECT_FALSE(config.UseSubLeaguesForOnlineProfiles());
    EXPECT_TRUE(errors.Contains("[GeneralConfig.ChangeType] parse failed for value maybe"));
    EXPECT_TRUE(errors.Contains("Cannot parse value \"maybe\""));
    // "2.5" is no whole number, so the failure is logged and the value reads 2, the same as the
    // default.
    EXPECT_EQ(config.FreeNameChangeAmount(), 2);
    EXPECT_TRUE(errors.Contains("failed to parse 2.5 into type"));
    // The comma is not a decimal point: "0,25" reads as 25, not as a quarter.
    EXPECT_FLOAT_EQ(config.AiGoldenNameProbability(), 25.0f);
    // "oncomplete" leaves the mode at Always, which is also the default.
    EXPECT_EQ(config.MissionNotificationMode(), MissionNotificationMode::Always);
    // Spaces around a number are ignored.
    EXPECT_EQ(config.SeasonLength(), 604800);
}

TEST(XpTables, FindsLevelsAndPoints) {
    LoggedErrors errors;
    LoadedGameData loaded(Document(
        R"({"gadgets":{"GADGET":[{"ITEM_ID":"gadget_a","RARITY":"rare"},{"ITEM_ID":"gadget_b","RARITY":"Rare"}]},
        "game_data":{"XP_LEVELS":[{"LEVEL_XP":300},{"LEVEL_XP":100},{"LEVEL_XP":200}],
        "XP_POINTS":[{"REWARD_ID":"gadget_a","XP_POINTS":25},{"REWARD_ID":"gadget_rare","XP_POINTS":10},
                     {"REWARD_ID":"upgrade_rare_3","XP_POINTS":1},{"REWARD_ID":"upgrade_Rare_3","XP_POINTS":2},
                     {"REWARD_ID":"upgrade_rare","XP_POINTS":3},{"REWARD_ID":"upgrade_shiny_2","XP_POINTS":4},
                     {"REWARD_ID":"upgrade_rare_x","XP_POINTS":5},{"REWARD_ID":"gadget_Rare","XP_POINTS":6},
                     {"REWARD_ID":"newgadget","XP_POINTS":7},{"REWARD_ID":"plain","XP_POINTS":8}]}})"));
    const XpConfig& xp = loaded.Data().XpConfig();
    // The levels stand unsorted in the table, at 300, 100 and 200. The level found is the first
    // one strictly above the points, so 100 gives 200. The last level is the exception: exactly
    // 300 still finds it, and 301 finds nothing.
    const std::pair<int32_t, std::optional<int32_t>> next[] = {
        {0, 100}, {100, 200}, {150, 200}, {299, 300}, {300, 300}, {301, std::nullopt}};
    for (const auto& [points, expected] : next) {
        SerializedXpLevelsItem level;
        const bool found = xp.TryGetLevel(points, level);
        EXPECT_EQ(found, expected.has_value()) << points;
        if (found) EXPECT_EQ(level.LEVEL_XP, *expected) << points;
    }
    // Here the level found is the highest one at or below the points, but the last level is never
    // the answer: both 300 and 1000 give 200.
    const std::pair<int32_t, std::optional<int32_t>> previous[] = {
        {0, std::nullopt}, {100, 100}, {250, 200}, {300, 200}, {1000, 200}};
    for (const auto& [points, expected] : previous) {
        SerializedXpLevelsItem level;
        const bool found = xp.TryGetPreviousLevel(points, level);
        EXPECT_EQ(found, expected.has_value()) << points;
        if (found) EXPECT_EQ(level.LEVEL_XP, *expected) << points;
    }
    SerializedXpPointsItem row;
    // A row for the gadget itself goes before the row of its rarity: 25, not the 10 of
    // gadget_rare.
    ASSERT_TRUE(xp.TryGetXpPointsItem("gadget_a", row));
    EXPECT_EQ(row.XP_POINTS, 25);
    // gadget_b has no row of its own, so its rarity decides. "Rare" leads to gadget_rare with 10,
    // not to gadget_Rare with 6.
    ASSERT_TRUE(xp.TryGetXpPointsItem("gadget_b", row));
    EXPECT_EQ(row.XP_POINTS, 10);
    // Upgrades are keyed by rarity whatever its case, plus the level. upgrade_rare_3 and
    // upgrade_Rare_3 therefore share a key, and the later row wins with 2.
    ASSERT_TRUE(xp.TryGetXpPointsUpgrade("RARE", 3, row));
    EXPECT_EQ(row.XP_POINTS, 2);
    EXPECT_TRUE(xp.TryGetXpPointsItem("gadget_Rare", row));
    EXPECT_TRUE(xp.TryGetXpPointsItem("newgadget", row));
    // "plain" has a row with points in the table but is not found, while "newgadget" is.
    EXPECT_FALSE(xp.TryGetXpPointsItem("plain", row));
    // The reported upgrade ids are one without a level, one with the rarity "shiny" that no gadget
    // here has, and one whose level "x" is no number.
    EXPECT_TRUE(errors.Contains("upgrade_rare"));
    EXPECT_TRUE(errors.Contains("upgrade_shiny_2"));
    EXPECT_TRUE(
        errors.Contains("Could not parse level for SerializedXpPointsItem : upgrade_rare_x"));
}

TEST(XpTables, WithoutLevelsNoLevelIsFound) {
    LoadedGameData loaded(Document("{}"));
    const XpConfig& xp = loaded.Data().XpConfig();
    SerializedXpLevelsItem level;
    EXPECT_FALSE(xp.TryGetLevel(50, level));
    EXPECT_FALSE(xp.TryGetPreviousLevel(50, level));
    // With no levels to search, the index is 0 and not a negative number.
    EXPECT_EQ(xp.GetLevelIndex(50, 0, -1), 0);
}

TEST(TableSpriteChecks, ACheckNameRegisteredTwiceStopsTheStartNamingIt) {
    const TableSpriteChecks::Check none = [](TableSprites&) {};
    // Stands outside the try, so that a throw from this first registration fails the test and is
    // not mistaken for the refusal expected of the second.
    TableSpriteChecks::Register("checked twice", none);
    try {
        TableSpriteChecks::Register("checked twice", none);
        ADD_FAILURE() << "a second check of the same name was taken";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("\"checked twice\""), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace game::gamedata
