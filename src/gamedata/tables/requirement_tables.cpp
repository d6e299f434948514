/*
 * Binds requirement and restriction columns to struct fields by name for the type registry.
 * Requirement rows also get a hook that settles their value after reading.
 */
#include "gamedata/tables/requirement_tables.h"

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedRequirementItem) {
    using R = SerializedRequirementItem;
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID)
        .Field("REQUIREMENT_TYPE", &R::REQUIREMENT_TYPE);
    type.Field("OPERATION", &R::OPERATION).Field("REQUIREMENT_VALUE", &R::REQUIREMENT_VALUE);
    type.Field("ADDITIONAL_VALUE", &R::ADDITIONAL_VALUE);
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedRestrictionItem) {
    using R = SerializedRestrictionItem;
    type.Field("RESTRICTION_ID", &R::RESTRICTION_ID)
        .Field("RESTRICTION_TYPE", &R::RESTRICTION_TYPE);
    type.Field("OPERATION", &R::OPERATION).Field("RESTRICTION_VALUE", &R::RESTRICTION_VALUE);
}

void SerializedRequirementItem::OnAfterDeserialize() {
    // An empty text stays empty. The value is part of Identity(), so an absent value and a written
    // "0" make equal rows.
    if (!REQUIREMENT_VALUE) REQUIREMENT_VALUE = "0";
}

std::string SerializedRequirementItem::ToString() const {
    // Absent columns print as empty text but keep their separators.
    return KeyOf(REQUIREMENT_ID) + "(" + KeyOf(REQUIREMENT_TYPE) + ") " + KeyOf(OPERATION) + " " +
           KeyOf(REQUIREMENT_VALUE) + " " + KeyOf(ADDITIONAL_VALUE);
}

}  // namespace game::gamedata
