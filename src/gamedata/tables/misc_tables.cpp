#include "gamedata/tables/misc_tables.h"

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedTutorialStepItem) {
    type.Field("STEP_NAME", &SerializedTutorialStepItem::STEP_NAME);
    type.Field("ENABLED", &SerializedTutorialStepItem::ENABLED);
}

}  // namespace game::gamedata
