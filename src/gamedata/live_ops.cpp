/*
 * Feeds the rows of the live section into the look-ups of the main game data. `SetDataConfigs`
 * builds three look-ups from tables that only this section has; the merge then hands the other
 * tables, one by one, to the matching config of the target and builds the section's theme look-up
 * last. Live events are first rewritten as ordinary event rows, so the target receives a single
 * row type. The list of merged table names repeats what the merge reads and has to change with it.
 */
#include "gamedata/live_ops.h"

#include <algorithm>
#include <iterator>

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

// `GameData` is named as the base, so only the eight tables that this class adds are listed here.
REGISTER_TYPE(LiveOps, GameData) {
    type.Field("LIVE_OPS_EVENTS", &LiveOps::LIVE_OPS_EVENTS);
    type.Field("TEMPORARY_CURRENCIES", &LiveOps::TEMPORARY_CURRENCIES);
    type.Field("COMMUNITY_EVENTS", &LiveOps::COMMUNITY_EVENTS);
    type.Field("SQUAD_EVENTS", &LiveOps::SQUAD_EVENTS);
    type.Field("SQUAD_EVENTS_THEMES", &LiveOps::SQUAD_EVENTS_THEMES);
    type.Field("ADDITIONAL_LEAGUE_MULTIPLIERS", &LiveOps::ADDITIONAL_LEAGUE_MULTIPLIERS);
    type.Field("ADDRESSABLE_POPUPS", &LiveOps::ADDRESSABLE_POPUPS);
    type.Field("LONG_GAME_CURVES", &LiveOps::LONG_GAME_CURVES);
}

// Replaces the base class's version and does not call it, so the look-ups inherited from
// `GameData` are not filled here. The theme look-up is not built here either; it stays at its
// default until a merge has run.
void LiveOps::SetDataConfigs() {
    _additionalLeagueMultipliersConfig =
        game::gamedata::AdditionalLeagueMultipliersConfig(ADDITIONAL_LEAGUE_MULTIPLIERS);
    // The type needs no namespace here, because a name before `::` is searched among types and
    // namespaces only. In the two constructor calls around it, the accessor of the same name would
    // be found instead.
    longGameCurveConfig = LongGameCurveConfig::FromRows(LONG_GAME_CURVES);
    _liveOpsAddressablePopupsConfig =
        game::gamedata::LiveOpsAddressablePopupsConfig(ADDRESSABLE_POPUPS);
}

// Gives one event per live row, in the same order, without filtering. Columns are copied by hand,
// so a column added to both row types keeps its default until it gets a line here. The dates are
// not copied, only their distance: 9000 seconds apart gives a `TIMER` of 2, and an end 1800
// seconds before the start gives 0, since the division drops the fraction.
std::vector<SerializeGameEventItem> LiveOps::GetEventsFromLiveOpsEventItem(
    const std::vector<SerializedLiveOpsGameEventItem>& rows) {
    std::vector<SerializeGameEventItem> events;
    events.reserve(rows.size());
    for (const auto& live : rows) {
        SerializeGameEventItem row;
        row.EVENT_ID = live.EVENT_ID;
        row.DISPLAY_NAME = live.DISPLAY_NAME;
        row.THEME = live.THEME;
        row.SLOT = live.SLOT;
        row.SPECIAL_EVENT_CATEGORY = live.SPECIAL_EVENT_CATEGORY;
        row.ROTATION = live.ROTATION;
        row.POPUP_ID = live.POPUP_ID;
        row.PRIORITY = live.PRIORITY;
        row.WEIGHT = live.WEIGHT;
        row.ARCHETYPE_GROUP = live.ARCHETYPE_GROUP;
        row.EVENT_TYPE = live.EVENT_TYPE;
        row.EVENT_DESCRIPTION = live.EVENT_DESCRIPTION;
        row.PROGRESSION_RESOURCE_ID = live.PROGRESSION_RESOURCE_ID;
        row.EVENTREWARD_ITEM = live.EVENTREWARD_ITEM;
        row.FREE_TRIES = live.FREE_TRIES;
        row.FEE_ID = live.FEE_ID;
        row.QUANTITY = live.QUANTITY;
        row.LOOSE = live.LOOSE;
        row.REQUIREMENT_START = live.REQUIREMENT_START;
        row.NOTIFS = live.NOTIFS;
        row.DISPLAY_POPUP = live.DISPLAY_POPUP;
        row.WIDGET = live.WIDGET;
        row.SPECIAL_TRAINING_ID = live.SPECIAL_TRAINING_ID;
        row.SPECIAL_TRAINING_TYPE = live.SPECIAL_TRAINING_TYPE;
        row.SPECIAL_POWER_ICON_ID = live.SPECIAL_POWER_ICON_ID;
        row.RULES_ID = live.RULES_ID;
        row.MIN_DELAY = live.MIN_DELAY;
        row.MAX_DELAY = live.MAX_DELAY;
        row.ADDITIONAL_FEE = live.ADDITIONAL_FEE;
        row.ADDRESSABLE_LOGO = live.ADDRESSABLE_LOGO;
        // The one copied column whose name differs between the two row types.
        row.SPECIAL_BANNER_ID = live.BANNER_ID;
        // Whole hours, cut toward zero: an end before its start makes the timer negative.
        row.TIMER = static_cast<int32_t>((live.END_DATE - live.START_DATE) / 3600);
        events.push_back(std::move(row));
    }
    return events;
}

namespace {

// The game-data tables whose rows of this section `MergeLiveOpsWithGameData` reads, in its
// order: a table added to the merge is added here.
constexpr std::string_view MERGED_TABLES[] = {
    "EVENTS",
    "EVENTS_POPUP",
    "EVENTS_LEVELS",
    "DAILY_LEVELS",
    "EVENT_NOTIFS",
    "REQUIREMENTS",
    "SKIN",
    "CHEST",
    "CHEST_CONTENT",
    "CHEST_INFO_CONTENT",
    "SO_PACKS",
    "SO_CONTENT",
    "RESTRICTIONS",
    "WHEEL",
    "WHEEL_CONTENT",
    "LEADERBOARD",
    "LEADERBOARD_CONTENT",
    "AI_PROFILES",
    "GAUGE_REWARD",
    "GAUGE_REWARD_CONTENT",
    "DAILY_GIFT",
    "EVENT_RULES",
    "MISSIONS_POOL",
    "MISSION_LAYOUTS_POOL",
    "MISSION_SEASONS",
    "MISSION_GAUGE_REWARDS",
    "MISSION_REWARD_LIST",
    "PERKS_POOL",
    "MISSION_LAYOUT_FREE_OVERRIDE",
    "EVENT_SPECIAL_BANNERS",
    "MODIFIERS_POOL",
    "BM_LAYOUTS",
    "BM_SLOTS",
    "POOLS_LIST",
    "LOOT_POOLS",
    "PRICE_CENTER",
    "EMOJI",
    "COACH_ICON",
    "HOME_BACKGROUND_CONDITIONS",
    "SO_SHARED",
};

}  // namespace

// Compares exact names and answers for game-data tables only. "EVENTS" gives true, while
// "TEMPORARY_CURRENCIES" gives false although the merge reads it, because that table belongs to
// this section alone.
bool LiveOps::MergesTable(std::string_view table) {
    return std::find(std::begin(MERGED_TABLES), std::end(MERGED_TABLES), table) !=
           std::end(MERGED_TABLES);
}

void LiveOps::MergeLiveOpsWithGameData(GameData* gameData) {
    if (!gameData) return;
    GameData& base = *gameData;
    // The converted live events are added before the section's own `EVENTS` rows, so where both
    // hold the same id the converted row reaches the config first.
    base._gameEventConfig.AddGameEvents(GetEventsFromLiveOpsEventItem(LIVE_OPS_EVENTS));
    base._gameEventConfig.AddGameEvents(EVENTS);
    base._gameEventConfig.AddGameEventPopupContainers(EVENTS_POPUP);
    // Two tables go into one config, each with a label. The first label is "EVENT_LEVELS", without
    // the S that the table's name has after EVENT.
    base._gameEventLevelConfig.AddEventLevels(EVENTS_LEVELS, "EVENT_LEVELS");
    base._gameEventLevelConfig.AddEventLevels(DAILY_LEVELS, "DAILY_LEVELS");
    base._gameEventNotifConfig.AddEventNotifs(EVENT_NOTIFS);
    base._requirementConfig.AddRequirements(REQUIREMENTS);
    base._skinsConfig.AddSkins(SKIN);
    base._chestConfig.AddChests(CHEST, CHEST_CONTENT);
    // Appends straight to the target's vector, with no check for rows already there, so a second
    // merge into the same game data would add these rows again. The vector may reallocate, which
    // ends iterators and references into it.
    base._chestInfoConfig.InfoContentItems->insert(base._chestInfoConfig.InfoContentItems->end(),
                                                   CHEST_INFO_CONTENT.begin(),
                                                   CHEST_INFO_CONTENT.end());
    base._specialOfferConfig.AddSpecialOffers(SO_PACKS, SO_CONTENT);
    base._restrictionConfig.AddRestrictions(RESTRICTIONS);
    base._wheelConfig.AddWheels(WHEEL, WHEEL_CONTENT);
    base._leaderboardConfig.AddLeaderboards(LEADERBOARD, LEADERBOARD_CONTENT);
    base._aiProfileConfig.AddProfiles(AI_PROFILES);
    base._gaugeRewardConfig.AddGaugeRewards(GAUGE_REWARD, GAUGE_REWARD_CONTENT);
    base._dailyGiftsConfig.AddDailyGifts(DAILY_GIFT);
    base._rulesPoolConfig.AddRules(EVENT_RULES);
    // Missions receive the whole section instead of single tables, so this line does not show
    // which tables are read. The list above names seven between "EVENT_RULES" and
    // "EVENT_SPECIAL_BANNERS", the place of this call; if `AddLiveOpsData` reads another one, it
    // belongs there.
    base._missionsConfig->AddLiveOpsData(*this);
    base._eventSpecialBannerConfig.AddLiveOpsSpecialBanner(EVENT_SPECIAL_BANNERS);
    base._currenciesConfig->AddTemporaryCurrencies(TEMPORARY_CURRENCIES);
    base._modifiersPoolConfig.AddModifiersPools(MODIFIERS_POOL);
    base._blackMarketConfig.AddLayoutItems(BM_LAYOUTS);
    base._blackMarketConfig.AddSlots(BM_SLOTS);
    base._lootPoolConfig.AddLootPools(POOLS_LIST, LOOT_POOLS, true);
    base._priceCenterConfig.AddResourceCenterItem(PRICE_CENTER);
    base._emojiConfig.AddEmojiItems(EMOJI);
    base._coachIconConfig.MergeWithGameData(COACH_ICON);
    base._homeBackgroundConditionConfig.MergeWithGameData(HOME_BACKGROUND_CONDITIONS);
    base._sharedOfferConfig.AddSharedOffers(SO_SHARED);
    // The only step that changes this section and not `base`. After the early return for null game
    // data it has not run, and the themes stay as they were.
    _liveEventThemesConfig = game::gamedata::LiveEventThemesConfig(SQUAD_EVENTS_THEMES);
}

}  // namespace game::gamedata
