/*
 * Binds the columns of the tutorial step and addressable popup rows to their fields.
 */
#include "gamedata/tables/misc_tables.h"

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedTutorialStepItem) {
    type.Field("STEP_NAME", &SerializedTutorialStepItem::STEP_NAME);
    type.Field("ENABLED", &SerializedTutorialStepItem::ENABLED);
}

REGISTER_TYPE(SerializedLiveOpsAddressablePopup) {
    using P = SerializedLiveOpsAddressablePopup;
    // Rows with an empty ID can be read, but LiveOpsAddressablePopupsConfig drops them when it
    // builds its list.
    type.Field("ID", &P::ID).Field("REQUIREMENT_ID", &P::REQUIREMENT_ID);
    type.Field("ADDRESSABLE_ID", &P::ADDRESSABLE_ID).Field("PRIORITY", &P::PRIORITY);
}

}  // namespace game::gamedata
