/*
 * Names the balancing tables for the type registry and turns their rows into the look-ups that the
 * rest of the game reads. The registered fields are the raw row vectors of GameData; once they are
 * filled, SetDataConfigs walks through them and assigns one config after another. The order
 * matters in places, since some configs read others built earlier, and two of them also need rows
 * from the separately loaded gadgets section. A refused level rotation row is reported with its
 * table and row number.
 */
#include "gamedata/game_data.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "gamedata/game_data_loader.h"

namespace game::gamedata {

// The strings are the column names, and they match the members letter for letter.
REGISTER_TYPE(SerializedRecommendedGadgetPoolItem) {
    type.Field("POOL_ID", &SerializedRecommendedGadgetPoolItem::POOL_ID);
    type.Field("GADGET_ID", &SerializedRecommendedGadgetPoolItem::GADGET_ID);
}

REGISTER_TYPE(GameData) {
// Stringising the argument keeps the registered name and the member name identical: TABLE(SHOP)
// becomes type.Field("SHOP", &GameData::SHOP). A new table needs its member in the header and a
// line here, and a step in SetDataConfigs if it feeds a look-up.
#define TABLE(name) type.Field(#name, &GameData::name)
    TABLE(POOLS_LIST);
    TABLE(LOOT_POOLS);
    TABLE(SO_PACKS);
    TABLE(SO_CONTENT);
    TABLE(SHOP);
    TABLE(BM_LAYOUTS);
    TABLE(BM_SLOTS);
    TABLE(REQUIREMENTS);
    TABLE(AI_LISTS);
    TABLE(AI_PROFILES);
    TABLE(AI_HANDMADE);
    TABLE(EVENTS_LEVELS);
    TABLE(DAILY_LEVELS);
    TABLE(EVENTS);
    TABLE(EVENTS_SPECIALCOST);
    TABLE(EVENTS_SLOTS);
    TABLE(SO_SLOTS);
    TABLE(WHEEL);
    TABLE(WHEEL_CONTENT);
    TABLE(LEADERBOARD);
    TABLE(LEADERBOARD_CONTENT);
    TABLE(RESTRICTIONS);
    TABLE(GAUGE_REWARD);
    TABLE(GAUGE_REWARD_CONTENT);
    TABLE(ISLANDS_GADGET_POOL);
    TABLE(LEAGUES);
    TABLE(ISLANDS);
    TABLE(ENDLESS_CYCLE_REWARDS);
    TABLE(TROPHY_ROAD_LEVELS);
    TABLE(ENDLESS_ISLANDS_LEVELS);
    TABLE(RACES);
    TABLE(CUSTOM_RACES);
    TABLE(TRAINING_CYCLES);
    TABLE(TRAINING_CYCLES_LIST);
    TABLE(TRAINING);
    TABLE(TRAINING_PACKS);
    TABLE(EVENT_NOTIFS);
    TABLE(EVENT_RULES);
    TABLE(PRICE_CENTER);
    TABLE(CHEST);
    TABLE(CHEST_CONTENT);
    TABLE(CHEST_INFO_CONTENT);
    TABLE(SKIN);
    TABLE(MASTER_THEME_CYCLE);
    TABLE(TROPHY_ROAD_ROTATIONS);
    TABLE(RACES_POOL);
    TABLE(MODIFIERS_POOL);
    TABLE(LEVEL_ROTATION_OVERRIDES);
    TABLE(EVENTS_POPUP);
    TABLE(WIN_STREAK_LIST);
    TABLE(WIN_STREAK);
    TABLE(REDIRECTIONS);
    TABLE(EMOJI);
    TABLE(EMOJI_AI_BEHAVIOR);
    TABLE(EMOJI_AI_SITUATION);
    TABLE(EMOJI_AI_POOLS);
    TABLE(EMOJI_AUTO_TRIGGER_SLOTS);
    TABLE(COACH_ICON);
    TABLE(GENERAL_PARAMETERS);
    TABLE(PERMA_BOOSTS);
    TABLE(XP_LEVELS);
    TABLE(XP_POINTS);
    TABLE(PERMA_BOOSTS_AI_SCALING);
    TABLE(PERMA_BOOSTS_AI_HANDMADE);
    TABLE(TOURNAMENTS);
    TABLE(TOURNAMENT_DIVISIONS);
    TABLE(TOURNAMENT_AI_GROUP);
    TABLE(TOURNAMENT_AI_PROFILE);
    TABLE(TOURNAMENT_AI_OBTAINABLE_VALUES);
    TABLE(TOURNAMENT_NOTIFICATIONS);
    TABLE(EXTRA_REWARDS);
    TABLE(DAILY_GIFT);
    TABLE(HOME_BACKGROUND_CONDITIONS);
    TABLE(MISSIONS_POOL);
    TABLE(MISSION_LAYOUTS_POOL);
    TABLE(MISSION_SEASONS);
    TABLE(MISSION_GAUGE_REWARDS);
    TABLE(MISSION_REWARD_LIST);
    TABLE(PERKS_POOL);
    TABLE(MISSION_LAYOUT_FREE_OVERRIDE);
    TABLE(COLLECTION_CATEGORIES);
    TABLE(SKIN_POOLS);
    TABLE(EMOJI_POOLS);
    TABLE(ICON_POOLS);
    TABLE(BAN_POOL);
    TABLE(EVENT_SPECIAL_BANNERS);
    TABLE(TUTORIAL_STEPS);
    TABLE(BIOME_POOLS);
    TABLE(SO_SHARED);
    TABLE(RECOMMENDED_GADGET_POOL);
#undef TABLE
}

namespace {

// Adds the rows in table order and stops at the first one the container refuses. Rows before it
// have been added by then.
void FillLevelRotations(LevelRotationContainer& container,
                        const std::vector<SerializedLevelRotationOverrideItem>& rows) {
    for (size_t row = 0; row < rows.size(); ++row) {
        // The try block sits inside the loop so that the message can name the row. Only runtime
        // errors are reworded; exceptions of other kinds pass through unchanged.
        try {
            container.Add(rows[row]);
        } catch (const std::runtime_error& error) {
            // Rows are counted from one in the message, so index 0 is reported as row 1.
            throw std::runtime_error("game_data/LEVEL_ROTATION_OVERRIDES.json row " +
                                     std::to_string(row + 1) + " is refused: " + error.what());
        }
    }
}

}  // namespace

// Each step replaces or refills one look-up. If a step throws, the look-ups before it already hold
// the new data and those after it still hold what they had.
void GameData::SetDataConfigs() {
    _lootPoolConfig = game::gamedata::LootPoolConfig(POOLS_LIST, LOOT_POOLS);
    _specialOfferConfig = game::gamedata::SpecialOfferConfig(SO_PACKS, SO_CONTENT);
    _shopConfig = game::gamedata::ShopConfig(SHOP);
    _blackMarketConfig = game::gamedata::BlackMarketConfig(BM_LAYOUTS, BM_SLOTS);
    _requirementConfig = game::gamedata::RequirementConfig(REQUIREMENTS);
    // Configs that are plain lists are filled member by member, so the config object itself stays
    // in place.
    _aiListConfig.AiList = MakeList(AI_LISTS);
    _aiProfileConfig = game::gamedata::AiProfileConfig(AI_PROFILES);
    _aiHandMadeConfig.HandMadeProfiles = MakeList(AI_HANDMADE);
    _eventSlotsConfig.Slots = MakeList(EVENTS_SLOTS);
    _gameEventConfig = game::gamedata::GameEventConfig(EVENTS, EVENTS_POPUP, EVENTS_SPECIALCOST);
    _gameEventLevelConfig = game::gamedata::GameEventLevelConfig(EVENTS_LEVELS);
    // The daily levels join the look-up just built from EVENTS_LEVELS, so this has to follow that
    // assignment, which would otherwise discard them.
    _gameEventLevelConfig.AddEventLevels(DAILY_LEVELS, "DAILY_LEVELS");
    _specialOffersSlotsConfig.Slots = MakeList(SO_SLOTS);
    _wheelConfig = game::gamedata::WheelConfig(WHEEL, WHEEL_CONTENT);
    _leaderboardConfig = game::gamedata::LeaderboardConfig(LEADERBOARD, LEADERBOARD_CONTENT);
    _restrictionConfig = game::gamedata::RestrictionConfig(RESTRICTIONS);
    _gaugeRewardConfig = game::gamedata::GaugeRewardConfig(GAUGE_REWARD, GAUGE_REWARD_CONTENT);
    // The same rows are kept twice, as a flat list and grouped by GADGET_POOL_ID. The grouped form
    // is written through the pointer, so copies of the config that share the container see the new
    // content.
    _islandGadgetPoolConfig.GadgetPoolItems = MakeList(ISLANDS_GADGET_POOL);
    *_islandGadgetPoolConfig.IslandGadgetPools =
        GroupRows(ISLANDS_GADGET_POOL, [](const auto& row) { return row.GADGET_POOL_ID; });
    _trophyRoadConfig.LeagueItems = MakeList(LEAGUES);
    _trophyRoadConfig.TrophyRoadLevels = MakeList(TROPHY_ROAD_LEVELS);
    _islandConfig.IslandItems = MakeList(ISLANDS);
    // Islands are also indexed by id. When two rows carry the same ISLAND_ID, the later one wins.
    for (const auto& island : ISLANDS) (*_islandConfig.Islands)[island.ISLAND_ID] = island;
    // One reward is kept per ITERATION_NB; a later row with the same number replaces the earlier
    // one.
    for (const auto& reward : ENDLESS_CYCLE_REWARDS)
        (*_endlessCycleRewardConfig.SerializedEndlessCycleRewards)[reward.ITERATION_NB] = reward;
    _trophyRoadIslandCycleConfig =
        game::gamedata::TrophyRoadIslandCycleConfig(ENDLESS_ISLANDS_LEVELS);
    _raceConfig.CustomRaces = MakeList(CUSTOM_RACES);
    _raceConfig.RuntimeRaces = MakeList(RACES);
    _trainingConfig.Cycles = MakeList(TRAINING_CYCLES);
    _trainingConfig.CycleItems = MakeList(TRAINING_CYCLES_LIST);
    _trainingConfig.Trainings = MakeList(TRAINING);
    _trainingConfig.TrainingPacks = MakeList(TRAINING_PACKS);
    _gameEventNotifConfig = game::gamedata::GameEventNotifConfig(EVENT_NOTIFS);
    _rulesPoolConfig = game::gamedata::RulesPoolConfig(EVENT_RULES);
    _priceCenterConfig = game::gamedata::PriceCenterConfig(PRICE_CENTER);
    _chestConfig = game::gamedata::ChestConfig(CHEST, CHEST_CONTENT);
    _chestInfoConfig.InfoContentItems = MakeList(CHEST_INFO_CONTENT);
    _skinsConfig = game::gamedata::SkinsConfig(SKIN);
    // A new object is made instead of changing the old one, so another holder of the old pointer
    // keeps the previous themes.
    _weeklyThemeConfig = std::make_shared<game::gamedata::WeeklyThemeConfig>();
    _weeklyThemeConfig->WeeklyThemeItems = MASTER_THEME_CYCLE;
    *_trophyRoadRotationConfig._trophyRoadRotations = GroupRows(
        TROPHY_ROAD_ROTATIONS, [](const auto& row) { return row.TROPHY_ROAD_ROTATION_ID; });
    _racesPoolConfig = game::gamedata::RacesPoolConfig(RACES_POOL);
    _modifiersPoolConfig = game::gamedata::ModifiersPoolConfig(MODIFIERS_POOL);
    // Starts from a default-constructed config, because the rows are then added one at a time
    // instead of being assigned as a whole.
    _levelRotationOverrideConfig = game::gamedata::LevelRotationOverrideConfig();
    FillLevelRotations(*_levelRotationOverrideConfig._levelRotationConfig,
                       LEVEL_ROTATION_OVERRIDES);
    *_winStreakConfig.itemsDictionary =
        GroupRows(WIN_STREAK_LIST, [](const auto& row) { return row.LIST_ID; });
    // WIN_STREAK_LIST may have several rows for one LIST_ID and is grouped above, whereas here a
    // list has a single condition and the last row for it counts.
    for (const auto& condition : WIN_STREAK)
        (*_winStreakConfig.itemsConditionDictionary)[condition.LIST_ID] = condition;
    _redirectionConfig = game::gamedata::RedirectionConfig(REDIRECTIONS);
    // The emoji config must be complete before the XP config further down, which takes it as an
    // argument.
    _emojiConfig.EmojiItems = MakeList(EMOJI);
    _emojiConfig.EmojiAISituationItems = MakeList(EMOJI_AI_SITUATION);
    _emojiConfig.EmojiAIBehaviorItems = MakeList(EMOJI_AI_BEHAVIOR);
    _emojiConfig.EmojiAiSituationPoolItems = MakeList(EMOJI_AI_POOLS);
    _emojiConfig.EmojiAutoTriggerItems = MakeList(EMOJI_AUTO_TRIGGER_SLOTS);
    _coachIconConfig.SerializedCoachIconItems = MakeList(COACH_ICON);
    _collectionCategoryConfig = game::gamedata::CollectionCategoryConfig(COLLECTION_CATEGORIES);
    // Replaces the pointer, so a reference obtained earlier from GeneralConfig() does not follow
    // to the new object.
    _generalConfig = std::make_shared<game::gamedata::GeneralConfig>(GENERAL_PARAMETERS);
    _permaBoostConfig = deterministic::PermaBoostConfig(PERMA_BOOSTS, PERMA_BOOSTS_AI_SCALING,
                                                        PERMA_BOOSTS_AI_HANDMADE);
    // The gadgets belong to another section, which has to be loaded before this call for its rows
    // to be used. Without it, the XP config and the gadget pools below get empty lists.
    const auto gadgets = GameDataLoader::GadgetsData();
    // Static, so that the reference below has a lasting empty vector to bind to when there is no
    // gadgets section.
    static const std::vector<deterministic::SerializedGadgetItem> kNoGadgets;
    const auto& gadgetRows =
        gadgets ? GadgetsSectionType::Registered().gadgetRows(gadgets.get()) : kNoGadgets;
    _xpConfig =
        std::make_shared<game::gamedata::XpConfig>(XP_LEVELS, XP_POINTS, _emojiConfig, gadgetRows);
    _homeBackgroundConditionConfig.HomeBackgroundConditions = MakeList(HOME_BACKGROUND_CONDITIONS);
    // LEADERBOARD_CONTENT serves a second time here, after the leaderboard config.
    _tournamentConfig = game::gamedata::TournamentConfig(
        TournamentConfigParameters{TOURNAMENTS, TOURNAMENT_DIVISIONS, LEADERBOARD_CONTENT,
                                   EXTRA_REWARDS, TOURNAMENT_NOTIFICATIONS});
    _tournamentAIConfig = game::gamedata::TournamentAIConfig(TournamentAIConfigParameters{
        TOURNAMENT_AI_GROUP, TOURNAMENT_AI_PROFILE, TOURNAMENT_AI_OBTAINABLE_VALUES});
    _dailyGiftsConfig = game::gamedata::DailyGiftsConfig(DAILY_GIFT);
    // Receives the whole object, so it can read the mission tables directly. Look-ups assigned
    // above are already new at this point; those assigned below are not.
    _missionsConfig = game::gamedata::MissionsConfig::From(*this);
    _availabilityConfig.GadgetItems =
        MakeList(gadgets ? GadgetsSectionType::Registered().gadgetPools(gadgets.get())
                         : std::vector<SerializedAvailabilityPoolItem>{});
    _availabilityConfig.SkinItems = MakeList(SKIN_POOLS);
    _availabilityConfig.EmojiItems = MakeList(EMOJI_POOLS);
    _availabilityConfig.CoachIconItems = MakeList(ICON_POOLS);
    // Needs no table; each call simply starts with a fresh config.
    _currenciesConfig = std::make_shared<game::gamedata::CurrenciesConfig>();
    *_banListConfig.BanLists = {};
    // The map was emptied just before because the bans are appended: without that, a second call
    // would list each ban twice. Several rows with one BAN_POOL_ID build up one list in table
    // order.
    for (const auto& ban : BAN_POOL)
        (*_banListConfig.BanLists)[ban.BAN_POOL_ID].push_back(ban.BAN_ITEM);
    _eventSpecialBannerConfig.EventSpecialBannerItems = MakeList(EVENT_SPECIAL_BANNERS);
    _tutorialStepsConfig.TutorialItems = MakeList(TUTORIAL_STEPS);
    _biomePoolConfig = game::gamedata::BiomePoolConfig(BIOME_POOLS);
    _sharedOfferConfig = game::gamedata::SharedOfferConfig(SO_SHARED);
}

}  // namespace game::gamedata
