/*
 * Binds the columns of the three AI tables to the members of their row structs and renders a row
 * as one line of text. Each registration pairs a column name with a member pointer, which lets the
 * reflection layer fill a row by name. The text methods only read the row, and each leaves some of
 * its columns out.
 */
#include "gamedata/tables/ai_tables.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

// The quoted name ties a column to its member, so renaming the member alone does not change what
// the table must call it. A member added to the struct stays unbound until it gets a Field here.
REGISTER_TYPE(SerializedAiListItem) {
    using R = SerializedAiListItem;
    type.Field("AI_LIST_ID", &R::AI_LIST_ID).Field("TROPHIES", &R::TROPHIES);
    type.Field("POWER_LEVEL", &R::POWER_LEVEL).Field("MIN_GADGET_LEVEL", &R::MIN_GADGET_LEVEL);
    type.Field("MAX_GADGET_LEVEL", &R::MAX_GADGET_LEVEL);
    type.Field("MIN_PERMA_BOOST_LEVEL", &R::MIN_PERMA_BOOST_LEVEL);
    type.Field("MAX_PERMA_BOOST_LEVEL", &R::MAX_PERMA_BOOST_LEVEL);
    type.Field("RECOMMENDED_RATIO", &R::RECOMMENDED_RATIO);
    type.Field("FLAT_POWER_RATIO", &R::FLAT_POWER_RATIO);
    type.Field("COMMON_PICK_WEIGHT", &R::COMMON_PICK_WEIGHT);
    type.Field("RARE_PICK_WEIGHT", &R::RARE_PICK_WEIGHT);
    type.Field("EPIC_PICK_WEIGHT", &R::EPIC_PICK_WEIGHT);
    type.Field("LEGENDARY_PICK_WEIGHT", &R::LEGENDARY_PICK_WEIGHT);
    type.Field("ONLINE_PLAYERS_RATIO", &R::ONLINE_PLAYERS_RATIO);
}

REGISTER_TYPE(SerializedAiProfileItem) {
    using R = SerializedAiProfileItem;
    type.Field("PROFILE_ID", &R::PROFILE_ID).Field("PROFILE_TYPE", &R::PROFILE_TYPE);
    type.Field("TROPHIES", &R::TROPHIES).Field("VARIANCE_MIN", &R::VARIANCE_MIN);
    type.Field("VARIANCE_MAX", &R::VARIANCE_MAX).Field("VARIANCE_CURVE_ID", &R::VARIANCE_CURVE_ID);
    type.Field("POWER_OFFSET", &R::POWER_OFFSET).Field("RECOMMENDED_RATIO", &R::RECOMMENDED_RATIO);
    type.Field("BEST_RECOMMENDED_RATIO", &R::BEST_RECOMMENDED_RATIO);
    type.Field("OVERRIDE_MIN_GADGET_LEVEL", &R::OVERRIDE_MIN_GADGET_LEVEL);
    type.Field("OVERRIDE_MAX_GADGET_LEVEL", &R::OVERRIDE_MAX_GADGET_LEVEL);
    // These two columns write PERMABOOST as one word while the AI_LISTS rows write PERMA_BOOST, so
    // names cannot be copied from one block to the other.
    type.Field("OVERRIDE_MIN_PERMABOOST_LEVEL", &R::OVERRIDE_MIN_PERMABOOST_LEVEL);
    type.Field("OVERRIDE_MAX_PERMABOOST_LEVEL", &R::OVERRIDE_MAX_PERMABOOST_LEVEL);
    type.Field("CHARACTER_NAME", &R::CHARACTER_NAME);
    type.Field("OVERRIDE_ONLINE_PLAYER", &R::OVERRIDE_ONLINE_PLAYER);
    type.Field("POWER_RESOURCE_ID", &R::POWER_RESOURCE_ID);
    type.Field("POWER_RESOURCE_QUANTITY", &R::POWER_RESOURCE_QUANTITY);
    type.Field("TROPHIES_VARIANCE_MIN", &R::TROPHIES_VARIANCE_MIN);
    type.Field("TROPHIES_VARIANCE_MAX", &R::TROPHIES_VARIANCE_MAX);
}

REGISTER_TYPE(SerializedAiHandMadeItem) {
    using R = SerializedAiHandMadeItem;
    type.Field("PROFILE_ID", &R::PROFILE_ID).Field("PLAYER_ID", &R::PLAYER_ID);
    type.Field("TROPHIES", &R::TROPHIES).Field("RUN_LEVEL", &R::RUN_LEVEL);
    type.Field("SWIM_LEVEL", &R::SWIM_LEVEL).Field("CLIMB_LEVEL", &R::CLIMB_LEVEL);
    type.Field("FLY_LEVEL", &R::FLY_LEVEL).Field("GADGET_ID", &R::GADGET_ID);
    type.Field("GADGET_LEVEL", &R::GADGET_LEVEL).Field("SKIN_ID", &R::SKIN_ID);
    type.Field("CHARACTER_NAME", &R::CHARACTER_NAME);
    type.Field("PERMA_BOOST_POOL_ID", &R::PERMA_BOOST_POOL_ID);
    type.Field("COACHICON_ID", &R::COACHICON_ID);
}

// Arguments fill the braces by position, so a new value needs its place in both. Gadget levels 2
// and 5 print as (2,5), and weights 60, 30, 8 and 2 as (60,30,8,2), common first. The perma boost
// levels and the online players ratio are not printed.
std::string SerializedAiListItem::ToString() const {
    return fmt::format(
        "{} trophies : {} power level : {} recommended ratio : {} gadget levels : ({},{}) flat "
        "power ratio : {} pick weight : ({},{},{},{})",
        AI_LIST_ID, TROPHIES, POWER_LEVEL, RECOMMENDED_RATIO, MIN_GADGET_LEVEL, MAX_GADGET_LEVEL,
        FLAT_POWER_RATIO, COMMON_PICK_WEIGHT, RARE_PICK_WEIGHT, EPIC_PICK_WEIGHT,
        LEGENDARY_PICK_WEIGHT);
}

// The ratio pair is RECOMMENDED_RATIO, then BEST_RECOMMENDED_RATIO. An override left at its
// default prints as 0, just like one that the row sets to 0.
std::string SerializedAiProfileItem::ToString() const {
    return fmt::format(
        "{}({}) trophies : {} variance : ({},{}) recommended ratios overrides : ({},{}) gadget "
        "level overrides : ({},{})",
        PROFILE_ID, PROFILE_TYPE, TROPHIES, VARIANCE_MIN, VARIANCE_MAX, RECOMMENDED_RATIO,
        BEST_RECOMMENDED_RATIO, OVERRIDE_MIN_GADGET_LEVEL, OVERRIDE_MAX_GADGET_LEVEL);
}

// The four levels print in the order run, swim, climb, fly, and the gadget pair is its id, then
// its level.
std::string SerializedAiHandMadeItem::ToString() const {
    return fmt::format(
        "{}({}) trophies : {} levels : ({},{},{},{}) gadget : ({},{}) skin : {} name : {})",
        PROFILE_ID, PLAYER_ID, TROPHIES, RUN_LEVEL, SWIM_LEVEL, CLIMB_LEVEL, FLY_LEVEL, GADGET_ID,
        GADGET_LEVEL, SKIN_ID, CHARACTER_NAME);
}

}  // namespace game::gamedata
