/*
 * Holds the balancing tables as plain row vectors and, beside them, the look-ups that features
 * read. Data flows one way: the vectors are filled first, SetDataConfigs builds the protected
 * configs from them, and the const accessors hand those out by reference. Some configs are plain
 * members and others sit behind shared pointers that a rebuild replaces, which decides how long a
 * returned reference stays useful. Copying the object copies the vectors but shares whatever is
 * held by pointer.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/general_config.h"
#include "gamedata/tables/ai_tables.h"
#include "gamedata/tables/chest_tables.h"
#include "gamedata/tables/collection_tables.h"
#include "gamedata/tables/event_tables.h"
#include "gamedata/tables/island_tables.h"
#include "gamedata/tables/loot_pool_tables.h"
#include "gamedata/tables/misc_tables.h"
#include "gamedata/tables/mission_tables.h"
#include "gamedata/tables/offer_tables.h"
#include "gamedata/tables/permaboost_tables.h"
#include "gamedata/tables/race_tables.h"
#include "gamedata/tables/requirement_tables.h"
#include "gamedata/tables/reward_tables.h"
#include "gamedata/tables/shop_tables.h"
#include "gamedata/tables/tournament_tables.h"
#include "gamedata/tables/training_tables.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "gamedata/tables/xp_tables.h"

namespace game::gamedata {

/// A RECOMMENDED_GADGET_POOL row: one gadget of a named pool.
struct SerializedRecommendedGadgetPoolItem {
    // Both columns are optional, so a row may lack either of them; the accessors go through KeyOf
    // to hand out a plain string.
    std::optional<std::string> POOL_ID;
    std::optional<std::string> GADGET_ID;
    const std::string& GadgetPoolId() const { return KeyOf(POOL_ID); }
    const std::string& GadgetId() const { return KeyOf(GADGET_ID); }
};

/// The "game_data" section: the balancing tables of every feature, and the look-ups built from
/// them when the document is loaded. The look-ups share their containers with their copies, so
/// the live-operations merge grows them in place.
class GameData {
public:
    // Virtual because SetDataConfigs can be overridden and an object may be deleted through this
    // base. Declaring it also means the class gets no implicit move operations, so moving a
    // GameData copies it, with the shared containers still shared.
    virtual ~GameData() = default;

    /// Builds every look-up from the tables, in a fixed order. Throws for a table that breaks a
    /// rule its look-up relies on.
    virtual void SetDataConfigs();

    // From here on come the raw tables. They are public so that the type registration can take
    // their addresses, and they must be filled before SetDataConfigs reads them. This one and
    // LOOT_POOLS build a single look-up together.
    std::vector<SerializedLootPoolList> POOLS_LIST;
    std::vector<SerializedLootPoolItem> LOOT_POOLS;
    // Packs and their content are separate tables that SpecialOfferConfig joins.
    std::vector<SerializedSpecialOfferPackItem> SO_PACKS;
    std::vector<SerializedSpecialOfferContentItem> SO_CONTENT;
    std::vector<SerializedShopItem> SHOP;
    // Layouts and slots are passed together to BlackMarketConfig.
    std::vector<SerializedBlackMarketLayoutItem> BM_LAYOUTS;
    std::vector<SerializedBlackMarketSlotItem> BM_SLOTS;
    std::vector<SerializedRequirementItem> REQUIREMENTS;
    std::vector<SerializedAiListItem> AI_LISTS;
    std::vector<SerializedAiProfileItem> AI_PROFILES;
    std::vector<SerializedAiHandMadeItem> AI_HANDMADE;
    std::vector<SerializedGameEventLevelItem> EVENTS_LEVELS;
    // Same row type as EVENTS_LEVELS and the same look-up: these rows are added after the event
    // levels, under their own table name.
    std::vector<SerializedGameEventLevelItem> DAILY_LEVELS;
    // Built into one config with EVENTS_POPUP and EVENTS_SPECIALCOST.
    std::vector<SerializeGameEventItem> EVENTS;
    std::vector<SerializeEventSpecialCostItem> EVENTS_SPECIALCOST;
    std::vector<SerializedSlotItem> EVENTS_SLOTS;
    // Shares its row type with EVENTS_SLOTS, but the two fill separate SlotConfig members.
    std::vector<SerializedSlotItem> SO_SLOTS;
    std::vector<SerializedWheelItem> WHEEL;
    std::vector<SerializedWheelContentItem> WHEEL_CONTENT;
    std::vector<SerializedLeaderboardItem> LEADERBOARD;
    // Read by two look-ups, the leaderboards and the tournaments, so a change to its rows affects
    // both.
    std::vector<SerializedLeaderboardContentItem> LEADERBOARD_CONTENT;
    std::vector<SerializedRestrictionItem> RESTRICTIONS;
    std::vector<SerializedGaugeRewardItem> GAUGE_REWARD;
    std::vector<SerializedGaugeRewardContentItem> GAUGE_REWARD_CONTENT;
    // Ends up in its config both as a flat list and grouped by GADGET_POOL_ID.
    std::vector<SerializedIslandGadgetPoolItem> ISLANDS_GADGET_POOL;
    // Goes into the trophy road config together with TROPHY_ROAD_LEVELS.
    std::vector<SerializedLeagueItem> LEAGUES;
    // Kept as a list and as a map by ISLAND_ID. Repeated ids all remain in the rows here, but the
    // map holds just the last of them.
    std::vector<SerializedIslandItem> ISLANDS;
    // ITERATION_NB is the key of the look-up, so one row per iteration is what counts.
    std::vector<SerializedEndlessCycleReward> ENDLESS_CYCLE_REWARDS;
    std::vector<SerializedTrophyRoadLevelItem> TROPHY_ROAD_LEVELS;
    // Feeds TrophyRoadIslandCycleConfig, not the trophy road config itself.
    std::vector<SerializedIslandCycleLevelItem> ENDLESS_ISLANDS_LEVELS;
    // Becomes RuntimeRaces in the race config, while CUSTOM_RACES, with a different row type,
    // becomes CustomRaces.
    std::vector<SerializedRuntimeRaceItem> RACES;
    std::vector<SerializedRaceItem> CUSTOM_RACES;
    // The four training tables become four lists of one config, without being joined on the way.
    std::vector<SerializedTrainingCyclesItem> TRAINING_CYCLES;
    std::vector<SerializedTrainingCyclesListItem> TRAINING_CYCLES_LIST;
    std::vector<SerializedTrainingItem> TRAINING;
    std::vector<SerializedTrainingPackItem> TRAINING_PACKS;
    std::vector<SerializedGameEventNotifItem> EVENT_NOTIFS;
    std::vector<SerializedRulesPoolItem> EVENT_RULES;
    std::vector<SerializedResourceCenterItem> PRICE_CENTER;
    std::vector<SerializedChest> CHEST;
    std::vector<SerializedChestContent> CHEST_CONTENT;
    // Has a config of its own, apart from the one that CHEST and CHEST_CONTENT build.
    std::vector<SerializedChestInfoContentItem> CHEST_INFO_CONTENT;
    std::vector<SerializedSkinItem> SKIN;
    // Copied as it is into the weekly theme config, in table order.
    std::vector<SerializedWeeklyThemeItem> MASTER_THEME_CYCLE;
    // Grouped by TROPHY_ROAD_ROTATION_ID, so several rows make up one rotation.
    std::vector<SerializedTrophyRoadRotationItem> TROPHY_ROAD_ROTATIONS;
    std::vector<SerializedRacesPoolItem> RACES_POOL;
    std::vector<SerializedModifiersPoolItem> MODIFIERS_POOL;
    // Added to the look-up row by row; a refused row makes SetDataConfigs throw an error that
    // gives its position, counted from one.
    std::vector<SerializedLevelRotationOverrideItem> LEVEL_ROTATION_OVERRIDES;
    std::vector<SerializedGameEventPopupContainer> EVENTS_POPUP;
    // Items grouped by LIST_ID; WIN_STREAK supplies the condition for the same LIST_ID.
    std::vector<SerializedWinStreakItem> WIN_STREAK_LIST;
    std::vector<SerializedWinStreakConditionItem> WIN_STREAK;
    std::vector<SerializedRedirectionItem> REDIRECTIONS;
    // The emoji tables fill one config, which the XP config then reads as well.
    std::vector<SerializedEmojiItem> EMOJI;
    std::vector<SerializedEmojiAIBehaviorItem> EMOJI_AI_BEHAVIOR;
    std::vector<SerializedEmojiAISituation> EMOJI_AI_SITUATION;
    std::vector<SerializedEmojiAISituationPoolItem> EMOJI_AI_POOLS;
    std::vector<SerializedEmojiAutoTriggerItem> EMOJI_AUTO_TRIGGER_SLOTS;
    std::vector<SerializedCoachIconItem> COACH_ICON;
    std::vector<SerializedParameterItem> GENERAL_PARAMETERS;
    // The boost rows and the two AI tables further down come from the deterministic namespace and
    // are passed to its PermaBoostConfig together.
    std::vector<deterministic::SerializedPermaBoostItem> PERMA_BOOSTS;
    // XP levels and points are combined with the emoji config and the gadget rows of another
    // section, so XpConfig depends on more than these two tables.
    std::vector<SerializedXpLevelsItem> XP_LEVELS;
    std::vector<SerializedXpPointsItem> XP_POINTS;
    std::vector<deterministic::SerializedPermaBoostAiScaling> PERMA_BOOSTS_AI_SCALING;
    std::vector<deterministic::SerializedPermaBoostAiHandMade> PERMA_BOOSTS_AI_HANDMADE;
    std::vector<SerializedTournamentItem> TOURNAMENTS;
    std::vector<SerializedTournamentDivisionItem> TOURNAMENT_DIVISIONS;
    // The three AI tables build TournamentAIConfig, separate from the config for the tournaments
    // themselves.
    std::vector<SerializedTournamentAIGroupItem> TOURNAMENT_AI_GROUP;
    std::vector<SerializedTournamentAIProfileItem> TOURNAMENT_AI_PROFILE;
    std::vector<SerializedTournamentAIObtainableValuesItem> TOURNAMENT_AI_OBTAINABLE_VALUES;
    std::vector<SerializedTournamentNotification> TOURNAMENT_NOTIFICATIONS;
    // Handed to the tournament config along with the divisions and notifications.
    std::vector<SerializedExtraRewardItem> EXTRA_REWARDS;
    std::vector<SerializedDailyGiftItem> DAILY_GIFT;
    std::vector<SerializedHomeBackgroundConditionItem> HOME_BACKGROUND_CONDITIONS;
    // SetDataConfigs does not name the mission tables or PERKS_POOL one by one;
    // MissionsConfig::From receives the whole GameData instead.
    std::vector<SerializedMissionPoolItem> MISSIONS_POOL;
    std::vector<SerializedMissionLayoutItem> MISSION_LAYOUTS_POOL;
    std::vector<SerializedSeasonItem> MISSION_SEASONS;
    std::vector<SerializedMissionGaugeRewardItem> MISSION_GAUGE_REWARDS;
    std::vector<SerializedMissionRewardListItem> MISSION_REWARD_LIST;
    std::vector<SerializedPerkPool> PERKS_POOL;
    std::vector<SerializedMissionLayoutFreeOverride> MISSION_LAYOUT_FREE_OVERRIDE;
    std::vector<SerializedCollectionCategoryItem> COLLECTION_CATEGORIES;
    // The skin, emoji and icon pools share one row type and become separate lists of the
    // availability config. The matching gadget pools are not a table here; they come from the
    // gadgets section.
    std::vector<SerializedAvailabilityPoolItem> SKIN_POOLS;
    std::vector<SerializedAvailabilityPoolItem> EMOJI_POOLS;
    std::vector<SerializedAvailabilityPoolItem> ICON_POOLS;
    // One row is one banned item; rows with the same BAN_POOL_ID form a list.
    std::vector<SerializedBanListItem> BAN_POOL;
    std::vector<SerializedEventSpecialBannerItem> EVENT_SPECIAL_BANNERS;
    std::vector<SerializedTutorialStepItem> TUTORIAL_STEPS;
    std::vector<SerializedBiomePoolItem> BIOME_POOLS;
    std::vector<SerializedSharedOffer> SO_SHARED;
    // No look-up is built from this table, so RecommendedGadgetPoolConfig() returns the rows
    // themselves.
    std::vector<SerializedRecommendedGadgetPoolItem> RECOMMENDED_GADGET_POOL;

    // The return type is written with its namespace because the method has the same name as the
    // type, and inside the class the plain name would mean the method. The same holds for the
    // accessors below that are named after their config.
    const game::gamedata::LootPoolConfig& LootPoolConfig() const { return _lootPoolConfig; }
    const game::gamedata::SpecialOfferConfig& SpecialOfferConfig() const {
        return _specialOfferConfig;
    }
    const game::gamedata::ShopConfig& ShopConfig() const { return _shopConfig; }
    const game::gamedata::BlackMarketConfig& BlackMarketConfig() const {
        return _blackMarketConfig;
    }
    const game::gamedata::RequirementConfig& RequirementConfig() const {
        return _requirementConfig;
    }
    const game::gamedata::AiListConfig& AiListConfig() const { return _aiListConfig; }
    const game::gamedata::AiProfileConfig& AiProfileConfig() const { return _aiProfileConfig; }
    const game::gamedata::AiHandMadeConfig& AiHandMadeConfig() const { return _aiHandMadeConfig; }
    // SlotConfig needs no namespace, since no method here bears that name. It serves two
    // accessors, one for event slots and one for offer slots.
    const SlotConfig& EventSlotsConfig() const { return _eventSlotsConfig; }
    const game::gamedata::GameEventConfig& GameEventConfig() const { return _gameEventConfig; }
    const game::gamedata::GameEventLevelConfig& GameEventLevelConfig() const {
        return _gameEventLevelConfig;
    }
    const SlotConfig& SpecialOffersSlotsConfig() const { return _specialOffersSlotsConfig; }
    const game::gamedata::WheelConfig& WheelConfig() const { return _wheelConfig; }
    const game::gamedata::LeaderboardConfig& LeaderboardConfig() const {
        return _leaderboardConfig;
    }
    const game::gamedata::RestrictionConfig& RestrictionConfig() const {
        return _restrictionConfig;
    }
    const game::gamedata::GaugeRewardConfig& GaugeRewardConfig() const {
        return _gaugeRewardConfig;
    }
    const game::gamedata::IslandGadgetPoolConfig& IslandGadgetPoolConfig() const {
        return _islandGadgetPoolConfig;
    }
    const game::gamedata::TrophyRoadConfig& TrophyRoadConfig() const { return _trophyRoadConfig; }
    const game::gamedata::IslandConfig& IslandConfig() const { return _islandConfig; }
    const game::gamedata::EndlessCycleRewardConfig& EndlessCycleRewardConfig() const {
        return _endlessCycleRewardConfig;
    }
    const game::gamedata::TrophyRoadIslandCycleConfig& TrophyRoadIslandCycleConfig() const {
        return _trophyRoadIslandCycleConfig;
    }
    const game::gamedata::RaceConfig& RaceConfig() const { return _raceConfig; }
    const game::gamedata::TrainingConfig& TrainingConfig() const { return _trainingConfig; }
    const game::gamedata::GameEventNotifConfig& GameEventNotifConfig() const {
        return _gameEventNotifConfig;
    }
    const game::gamedata::RulesPoolConfig& RulesPoolConfig() const { return _rulesPoolConfig; }
    const game::gamedata::PriceCenterConfig& PriceCenterConfig() const {
        return _priceCenterConfig;
    }
    const game::gamedata::ChestConfig& ChestConfig() const { return _chestConfig; }
    const game::gamedata::ChestInfoConfig& ChestInfoConfig() const { return _chestInfoConfig; }
    const game::gamedata::SkinsConfig& SkinsConfig() const { return _skinsConfig; }
    // The pointer is followed on each call. SetDataConfigs installs a new object, so a reference
    // kept across a rebuild still means the old one and dangles if nothing else owns it; call
    // again instead. The same goes for the general, XP, missions and currencies accessors.
    const game::gamedata::WeeklyThemeConfig& WeeklyThemeConfig() const {
        return *_weeklyThemeConfig;
    }
    const game::gamedata::TrophyRoadRotationConfig& TrophyRoadRotationConfig() const {
        return _trophyRoadRotationConfig;
    }
    const game::gamedata::RacesPoolConfig& RacesPoolConfig() const { return _racesPoolConfig; }
    const game::gamedata::ModifiersPoolConfig& ModifiersPoolConfig() const {
        return _modifiersPoolConfig;
    }
    const game::gamedata::LevelRotationOverrideConfig& LevelRotationOverrideConfig() const {
        return _levelRotationOverrideConfig;
    }
    const game::gamedata::WinStreakConfig& WinStreakConfig() const { return _winStreakConfig; }
    const game::gamedata::RedirectionConfig& RedirectionConfig() const {
        return _redirectionConfig;
    }
    const game::gamedata::EmojiConfig& EmojiConfig() const { return _emojiConfig; }
    const game::gamedata::CoachIconConfig& CoachIconConfig() const { return _coachIconConfig; }
    const game::gamedata::CollectionCategoryConfig& CollectionCategoryConfig() const {
        return _collectionCategoryConfig;
    }
    const game::gamedata::GeneralConfig& GeneralConfig() const { return *_generalConfig; }
    // Named with Get, unlike its neighbours, and returns a type of the deterministic namespace.
    const deterministic::PermaBoostConfig& GetPermaBoostConfig() const { return _permaBoostConfig; }
    const game::gamedata::XpConfig& XpConfig() const { return *_xpConfig; }
    const game::gamedata::HomeBackgroundConditionConfig& HomeBackgroundConditionConfig() const {
        return _homeBackgroundConditionConfig;
    }
    const game::gamedata::TournamentConfig& TournamentConfig() const { return _tournamentConfig; }
    const game::gamedata::TournamentAIConfig& TournamentAIConfig() const {
        return _tournamentAIConfig;
    }
    const game::gamedata::DailyGiftsConfig& DailyGiftsConfig() const { return _dailyGiftsConfig; }
    const game::gamedata::MissionsConfig& MissionsConfig() const { return *_missionsConfig; }
    const game::gamedata::AvailabilityConfig& AvailabilityConfig() const {
        return _availabilityConfig;
    }
    const game::gamedata::CurrenciesConfig& CurrenciesConfig() const { return *_currenciesConfig; }
    const game::gamedata::BanListConfig& BanListConfig() const { return _banListConfig; }
    const game::gamedata::EventSpecialBannerConfig& EventSpecialBannerConfig() const {
        return _eventSpecialBannerConfig;
    }
    const game::gamedata::TutorialStepsConfig& TutorialStepsConfig() const {
        return _tutorialStepsConfig;
    }
    const game::gamedata::BiomePoolConfig& BiomePoolConfig() const { return _biomePoolConfig; }
    const game::gamedata::SharedOfferConfig& SharedOfferConfig() const {
        return _sharedOfferConfig;
    }
    // Returns the live table, so a change to the vector is visible at once, without
    // SetDataConfigs.
    const std::vector<SerializedRecommendedGadgetPoolItem>& RecommendedGadgetPoolConfig() const {
        return RECOMMENDED_GADGET_POOL;
    }

protected:
    // The live-operations merge writes through these.
    friend class LiveOps;

    // Configs held by value: a rebuild assigns over them, so a reference to the config object from
    // its accessor stays valid and shows the new content. References into its containers carry no
    // such promise.
    game::gamedata::LootPoolConfig _lootPoolConfig;
    game::gamedata::SpecialOfferConfig _specialOfferConfig;
    game::gamedata::ShopConfig _shopConfig;
    game::gamedata::BlackMarketConfig _blackMarketConfig;
    game::gamedata::RequirementConfig _requirementConfig;
    game::gamedata::AiListConfig _aiListConfig;
    game::gamedata::AiProfileConfig _aiProfileConfig;
    game::gamedata::AiHandMadeConfig _aiHandMadeConfig;
    // Filled from EVENTS_SLOTS; the other SlotConfig member takes SO_SLOTS.
    SlotConfig _eventSlotsConfig;
    game::gamedata::GameEventConfig _gameEventConfig;
    // Built in two steps, event levels first and daily levels second.
    game::gamedata::GameEventLevelConfig _gameEventLevelConfig;
    SlotConfig _specialOffersSlotsConfig;
    game::gamedata::WheelConfig _wheelConfig;
    game::gamedata::LeaderboardConfig _leaderboardConfig;
    game::gamedata::RestrictionConfig _restrictionConfig;
    game::gamedata::GaugeRewardConfig _gaugeRewardConfig;
    // Its grouped pools sit behind a pointer and are refilled in place.
    game::gamedata::IslandGadgetPoolConfig _islandGadgetPoolConfig;
    game::gamedata::TrophyRoadConfig _trophyRoadConfig;
    game::gamedata::IslandConfig _islandConfig;
    game::gamedata::EndlessCycleRewardConfig _endlessCycleRewardConfig;
    game::gamedata::TrophyRoadIslandCycleConfig _trophyRoadIslandCycleConfig;
    game::gamedata::RaceConfig _raceConfig;
    game::gamedata::TrainingConfig _trainingConfig;
    game::gamedata::GameEventNotifConfig _gameEventNotifConfig;
    game::gamedata::RulesPoolConfig _rulesPoolConfig;
    game::gamedata::PriceCenterConfig _priceCenterConfig;
    game::gamedata::ChestConfig _chestConfig;
    game::gamedata::ChestInfoConfig _chestInfoConfig;
    game::gamedata::SkinsConfig _skinsConfig;
    // Starts with an empty object so that the accessor, which dereferences without a check, works
    // before SetDataConfigs has run. The other shared pointers below are initialised for the same
    // reason and must not be set to null.
    std::shared_ptr<game::gamedata::WeeklyThemeConfig> _weeklyThemeConfig =
        std::make_shared<game::gamedata::WeeklyThemeConfig>();
    game::gamedata::TrophyRoadRotationConfig _trophyRoadRotationConfig;
    game::gamedata::RacesPoolConfig _racesPoolConfig;
    game::gamedata::ModifiersPoolConfig _modifiersPoolConfig;
    game::gamedata::LevelRotationOverrideConfig _levelRotationOverrideConfig;
    game::gamedata::WinStreakConfig _winStreakConfig;
    game::gamedata::RedirectionConfig _redirectionConfig;
    // Has to be filled before _xpConfig is built from it.
    game::gamedata::EmojiConfig _emojiConfig;
    game::gamedata::CoachIconConfig _coachIconConfig;
    game::gamedata::CollectionCategoryConfig _collectionCategoryConfig;
    // Default-constructed until the GENERAL_PARAMETERS rows replace it.
    std::shared_ptr<game::gamedata::GeneralConfig> _generalConfig =
        std::make_shared<game::gamedata::GeneralConfig>();
    deterministic::PermaBoostConfig _permaBoostConfig;
    std::shared_ptr<game::gamedata::XpConfig> _xpConfig =
        std::make_shared<game::gamedata::XpConfig>();
    game::gamedata::HomeBackgroundConditionConfig _homeBackgroundConditionConfig;
    game::gamedata::TournamentConfig _tournamentConfig;
    game::gamedata::TournamentAIConfig _tournamentAIConfig;
    game::gamedata::DailyGiftsConfig _dailyGiftsConfig;
    // Built from the whole GameData, after the XP and tournament configs and before the
    // availability config.
    std::shared_ptr<game::gamedata::MissionsConfig> _missionsConfig =
        std::make_shared<game::gamedata::MissionsConfig>();
    // Four lists, for gadgets, skins, emojis and coach icons; the gadget list is empty when the
    // gadgets section is not loaded.
    game::gamedata::AvailabilityConfig _availabilityConfig;
    std::shared_ptr<game::gamedata::CurrenciesConfig> _currenciesConfig =
        std::make_shared<game::gamedata::CurrenciesConfig>();
    // Its map is reached through a pointer and emptied before each refill, because the bans are
    // appended.
    game::gamedata::BanListConfig _banListConfig;
    game::gamedata::EventSpecialBannerConfig _eventSpecialBannerConfig;
    game::gamedata::TutorialStepsConfig _tutorialStepsConfig;
    game::gamedata::BiomePoolConfig _biomePoolConfig;
    game::gamedata::SharedOfferConfig _sharedOfferConfig;
};

}  // namespace game::gamedata
