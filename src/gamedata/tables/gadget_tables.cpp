/*
 * Binds the gadget columns to their members by name and fills in what a gadget row left out. After
 * the columns are read, OnAfterDeserialize replaces nulls with defaults, some of them derived from
 * other columns. Equality and Hash() work on the same four columns and have to change together.
 */
#include "gamedata/tables/gadget_tables.h"

#include <functional>

#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"

namespace game::deterministic {

REGISTER_TYPE(SerializedGadgetItem) {
    using R = SerializedGadgetItem;
    type.Field("ID", &R::ID);
    type.Field("ITEM_ID", &R::ITEM_ID);
    type.Field("COLLECTION_CATEGORY", &R::COLLECTION_CATEGORY);
    type.Field("AI_REQUIREMENT", &R::AI_REQUIREMENT);
    type.Field("TROPHY_ROAD_RECOMMENDED_REQUIREMENT", &R::TROPHY_ROAD_RECOMMENDED_REQUIREMENT);
    type.Field("SPECIFIC_AVAILABILITY", &R::SPECIFIC_AVAILABILITY);
    type.Field("GADGET_TYPE", &R::GADGET_TYPE);
    type.Field("LOCALIZATION_KEY_GADGET_TYPE", &R::LOCALIZATION_KEY_GADGET_TYPE);
    type.Field("LOCALIZATION_KEY_GADGET_NAME", &R::LOCALIZATION_KEY_GADGET_NAME);
    type.Field("LOCALIZATION_KEY_GADGET_DESCRIPTION", &R::LOCALIZATION_KEY_GADGET_DESCRIPTION);
    type.Field("RARITY", &R::RARITY);
    type.Field("SHOW_REQUIREMENT", &R::SHOW_REQUIREMENT);
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedGadgetPoolItem) {
    using R = SerializedGadgetPoolItem;
    type.Field("ITEM_ID", &R::ITEM_ID);
    type.Field("DEFAULT_POOL", &R::DEFAULT_POOL);
    type.Field("EVENT_POOL", &R::EVENT_POOL);
    type.Field("OFFER_POOL", &R::OFFER_POOL);
}

namespace {

// Gives a null text the fixed value 0, so a row can be hashed even before OnAfterDeserialize has
// run.
size_t HashText(const std::optional<std::string>& text) {
    return text ? std::hash<std::string>{}(*text) : 0;
}

}  // namespace

// Only nulls are replaced; a column present but empty stays empty. The order matters: GADGET_TYPE
// is settled before it is dereferenced for the key, and AI_REQUIREMENT before it is copied.
void SerializedGadgetItem::OnAfterDeserialize() {
    if (!GADGET_TYPE) GADGET_TYPE = "";
    if (!LOCALIZATION_KEY_GADGET_TYPE) {
        // A type "shield" gives "GADGET_TYPE_SHIELD"; a missing type gives just "GADGET_TYPE_".
        LOCALIZATION_KEY_GADGET_TYPE = "GADGET_TYPE_" + engine::ToUpper(*GADGET_TYPE);
    }
    if (!LOCALIZATION_KEY_GADGET_NAME) LOCALIZATION_KEY_GADGET_NAME = "";
    if (!LOCALIZATION_KEY_GADGET_DESCRIPTION) LOCALIZATION_KEY_GADGET_DESCRIPTION = "";
    if (!AI_REQUIREMENT) AI_REQUIREMENT = "";
    if (!TROPHY_ROAD_RECOMMENDED_REQUIREMENT) TROPHY_ROAD_RECOMMENDED_REQUIREMENT = AI_REQUIREMENT;
    if (!COLLECTION_CATEGORY) COLLECTION_CATEGORY = "special";
}

bool operator==(const SerializedGadgetItem& a, const SerializedGadgetItem& b) {
    return a.ID == b.ID && a.ITEM_ID == b.ITEM_ID && a.AI_REQUIREMENT == b.AI_REQUIREMENT &&
           a.SPECIFIC_AVAILABILITY == b.SPECIFIC_AVAILABILITY;
}

size_t SerializedGadgetItem::Hash() const {
    size_t hash = static_cast<size_t>(ID);
    // Multiplying before each XOR makes the column order count; unsigned overflow simply wraps.
    hash = (hash * 397) ^ std::hash<std::string>{}(ITEM_ID);
    hash = (hash * 397) ^ HashText(AI_REQUIREMENT);
    hash = (hash * 397) ^ static_cast<size_t>(SPECIFIC_AVAILABILITY);
    return hash;
}

}  // namespace game::deterministic
