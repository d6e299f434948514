/*
 * Binds the columns of the three perma-boost tables to their row fields. Two of the row types also
 * have an after-read hook, which normalizes a boost's text and cast time or gathers an opponent's
 * level chances into a list.
 */
#include "gamedata/tables/permaboost_tables.h"

#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"

namespace game::deterministic {

REGISTER_TYPE(SerializedPermaBoostItem) {
    using R = SerializedPermaBoostItem;
    type.Field("ITEM_ID", &R::ITEM_ID).Field("TYPE", &R::TYPE);
    type.Field("CURRENT_TERRAIN", &R::CURRENT_TERRAIN)
        .Field("PREVIOUS_TERRAIN", &R::PREVIOUS_TERRAIN);
    type.Field("DISTANCE_CURVE", &R::DISTANCE_CURVE);
    type.Field("SPEED_BOOST_RATIO_CURVE", &R::SPEED_BOOST_RATIO_CURVE);
    type.Field("LOC_NAME", &R::LOC_NAME).Field("LOC_DESCRIPTION", &R::LOC_DESCRIPTION);
    type.Field("ADDRESSABLE", &R::ADDRESSABLE).Field("CAST_TIME", &R::CAST_TIME);
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedPermaBoostAiScaling) {
    using R = SerializedPermaBoostAiScaling;
    type.Field("PERMA_BOOST_ID", &R::PERMA_BOOST_ID).Field("TROPHIES", &R::TROPHIES);
    type.Field("LEVEL_1", &R::LEVEL_1).Field("LEVEL_2", &R::LEVEL_2).Field("LEVEL_3", &R::LEVEL_3);
    type.Field("LEVEL_4", &R::LEVEL_4).Field("LEVEL_5", &R::LEVEL_5);
    // Levels is not a column; this hook fills it from the five LEVEL fields.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedPermaBoostAiHandMade) {
    type.Field("POOL_ID", &SerializedPermaBoostAiHandMade::POOL_ID);
    type.Field("PERMA_BOOST_ID", &SerializedPermaBoostAiHandMade::PERMA_BOOST_ID);
}

// Fixes the letter case, so later comparisons, operator== among them, do not depend on how the
// sheet was typed.
void SerializedPermaBoostItem::OnAfterDeserialize() {
    TYPE = engine::ToLower(TYPE);
    CURRENT_TERRAIN = engine::ToUpper(CURRENT_TERRAIN);
    PREVIOUS_TERRAIN = engine::ToUpper(PREVIOUS_TERRAIN);
    // A zero, negative or absent cast time becomes 0.33, while 0.2 is kept.
    if (CAST_TIME <= 0) CAST_TIME = DEFAULT_CAST_TIME;
}

}  // namespace game::deterministic
