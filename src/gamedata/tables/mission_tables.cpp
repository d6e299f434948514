/*
 * Binds the columns of the seven mission tables to their row structs. The rows refer to one
 * another by string ids, and nothing here checks that an id exists in another table.
 * MissionsConfig copies the tables into its lists, and AddLiveOpsData appends live rows behind
 * them without removing duplicates.
 */
#include "gamedata/tables/mission_tables.h"

#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"

namespace game::gamedata {

// Each column name is paired by hand with a member; a pairing with the wrong member of the same
// type would still compile, so check both sides when adding a column.
REGISTER_TYPE(SerializedMissionPoolItem) {
    using R = SerializedMissionPoolItem;
    type.Field("MISSION_POOL_ID", &R::MISSION_POOL_ID).Field("MISSION_ID", &R::MISSION_ID);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID).Field("MISSION_TYPE", &R::MISSION_TYPE);
    type.Field("MISSION_SUB_TYPE", &R::MISSION_SUB_TYPE).Field("COUNT", &R::COUNT);
    type.Field("TITLE", &R::TITLE)
        .Field("DESCRIPTION", &R::DESCRIPTION)
        .Field("WEIGHT", &R::WEIGHT);
    type.Field("MISSION_ICON_TAG", &R::MISSION_ICON_TAG);
}

REGISTER_TYPE(SerializedMissionLayoutItem) {
    using R = SerializedMissionLayoutItem;
    // A season's layouts give no timer of their own: their missions last with the season.
    DeclareColumn<R>("MISSION_TIMER", ColumnMeaning::ZeroMeansSomething);
    type.Field("LAYOUT_ID", &R::LAYOUT_ID).Field("LAYOUT_POOL_ID", &R::LAYOUT_POOL_ID);
    type.Field("UI_CATEGORY", &R::UI_CATEGORY).Field("MAX_ITEMS", &R::MAX_ITEMS);
    // VIP_ONLY is bound as text, unlike the boolean ENABLED of the perk rows, so code reading it
    // has to interpret the string.
    type.Field("VIP_ONLY", &R::VIP_ONLY).Field("MISSION_POOL_ID", &R::MISSION_POOL_ID);
    type.Field("MISSION_REWARD_LIST_ID", &R::MISSION_REWARD_LIST_ID);
    type.Field("INITIAL_ITEMS", &R::INITIAL_ITEMS).Field("START_HOUR", &R::START_HOUR);
    type.Field("DELIVERY_INTERVAL", &R::DELIVERY_INTERVAL)
        .Field("DELIVERY_AMOUNT", &R::DELIVERY_AMOUNT);
    type.Field("MISSION_TIMER", &R::MISSION_TIMER).Field("DAYS_DELAY", &R::DAYS_DELAY);
}

REGISTER_TYPE(SerializedSeasonItem) {
    using R = SerializedSeasonItem;
    type.Field("SEASON_ID", &R::SEASON_ID).Field("THEME_ID", &R::THEME_ID);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID).Field("LAYOUT_POOL_ID", &R::LAYOUT_POOL_ID);
    type.Field("MISSION_GAUGE_ID", &R::MISSION_GAUGE_ID).Field("PRIO", &R::PRIO);
    type.Field("BEST_REWARD_INDEX", &R::BEST_REWARD_INDEX).Field("PERK_POOL_ID", &R::PERK_POOL_ID);
    type.Field("OFFER_ID", &R::OFFER_ID).Field("DISCOUNT_TEXT", &R::DISCOUNT_TEXT);
    // The hook fills OFFER_ID only when the optional holds no value; an empty string that was read
    // counts as a value and is kept. Seasons built in code without this read step do not get the
    // default offer.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedMissionGaugeRewardItem) {
    using R = SerializedMissionGaugeRewardItem;
    type.Field("MISSION_GAUGE_POOL_ID", &R::MISSION_GAUGE_POOL_ID)
        .Field("MISSION_COUNT", &R::MISSION_COUNT);
    type.Field("REWARD_POOL_ID", &R::REWARD_POOL_ID);
}

// The free and premium sides each have their own id and quantity, and both quantities start at 0
// in a new row.
REGISTER_TYPE(SerializedMissionRewardListItem) {
    using R = SerializedMissionRewardListItem;
    type.Field("MISSION_REWARD_LIST_ID", &R::MISSION_REWARD_LIST_ID);
    type.Field("FREE_REWARD_ID", &R::FREE_REWARD_ID)
        .Field("FREE_REWARD_QUANTITY", &R::FREE_REWARD_QUANTITY);
    type.Field("PREMIUM_REWARD_ID", &R::PREMIUM_REWARD_ID);
    type.Field("PREMIUM_REWARD_QUANTITY", &R::PREMIUM_REWARD_QUANTITY);
}

REGISTER_TYPE(SerializedPerkPool) {
    using R = SerializedPerkPool;
    // ENABLED starts as false, so a perk row that never has it set stays off.
    type.Field("PERK_POOL_ID", &R::PERK_POOL_ID)
        .Field("PERK_ID", &R::PERK_ID)
        .Field("ENABLED", &R::ENABLED);
}

// The override carries a loot pool id, not a reward id and quantity as the reward list rows do.
REGISTER_TYPE(SerializedMissionLayoutFreeOverride) {
    using R = SerializedMissionLayoutFreeOverride;
    type.Field("MISSION_LAYOUT_ID", &R::MISSION_LAYOUT_ID)
        .Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    type.Field("LOOT_POOL_ID", &R::LOOT_POOL_ID);
}

}  // namespace game::gamedata
