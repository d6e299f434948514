/*
 * Ties the columns of the training and win streak tables to their row fields. Two of the row types
 * also register a method that corrects a value once the row has been read.
 */
#include "gamedata/tables/training_tables.h"

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedTrainingCyclesItem) {
    using R = SerializedTrainingCyclesItem;
    type.Field("ID", &R::ID)
        .Field("REQUIREMENT_ID", &R::REQUIREMENT_ID)
        .Field("SHOULD_WIN", &R::SHOULD_WIN);
}

// ID here is the training, and CYCLE_ID is the cycle. In the cycles table above, the cycle itself
// is ID.
REGISTER_TYPE(SerializedTrainingCyclesListItem) {
    using R = SerializedTrainingCyclesListItem;
    type.Field("CYCLE_ID", &R::CYCLE_ID).Field("INDEX", &R::INDEX).Field("ID", &R::ID);
}

REGISTER_TYPE(SerializedTrainingItem) {
    using R = SerializedTrainingItem;
    type.Field("ITEM_ID", &R::ITEM_ID)
        .Field("DISPLAY_NAME", &R::DISPLAY_NAME)
        .Field("TYPE", &R::TYPE);
    type.Field("RARITY", &R::RARITY).Field("TRAINING_POINTS", &R::TRAINING_POINTS);
}

REGISTER_TYPE(SerializedTrainingPackItem) {
    using R = SerializedTrainingPackItem;
    type.Field("CHEST_ID", &R::CHEST_ID).Field("RARITY", &R::RARITY);
    type.Field("DURATION_SECONDS", &R::DURATION_SECONDS).Field("GROUP_ID", &R::GROUP_ID);
    type.Field("THEME", &R::THEME).Field("NUMBER_OF_GAMES", &R::NUMBER_OF_GAMES);
    // A game count of 0 becomes 1 here, and 5 stays 5. Rows built in code skip this unless they
    // call the method themselves.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedWinStreakItem) {
    using R = SerializedWinStreakItem;
    type.Field("LIST_ID", &R::LIST_ID).Field("WINS", &R::WINS).Field("MULTIPLIER", &R::MULTIPLIER);
}

REGISTER_TYPE(SerializedWinStreakConditionItem) {
    using R = SerializedWinStreakConditionItem;
    type.Field("LIST_ID", &R::LIST_ID).Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    type.Field("RACE_POSITION_TO_ACTIVATE", &R::RACE_POSITION_TO_ACTIVATE);
    type.Field("COUNTER_DECREASE_PER_LOOSE", &R::COUNTER_DECREASE_PER_LOOSE);
    // Raises a position below 1 to 1, so 0 becomes 1 and 3 stays 3.
    type.AfterRead(&R::OnAfterDeserialize);
}

}  // namespace game::gamedata
