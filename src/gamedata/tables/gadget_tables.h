/*
 * Describes a gadget and its pool requirements as rows. The optional columns can be null between
 * reading and OnAfterDeserialize, and their accessors turn a null into an empty text, so callers
 * never handle a null themselves.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace game::deterministic {

/// A GADGET row: a gadget of the collection.
struct SerializedGadgetItem {
    int32_t ID = 0;
    std::string ITEM_ID;
    // Null means the column was absent, which is what lets OnAfterDeserialize supply "special"
    // without overwriting an empty text that was written on purpose.
    std::optional<std::string> COLLECTION_CATEGORY;
    std::optional<std::string> AI_REQUIREMENT;
    std::optional<std::string> TROPHY_ROAD_RECOMMENDED_REQUIREMENT;
    bool SPECIFIC_AVAILABILITY = false;
    std::optional<std::string> GADGET_TYPE;
    std::optional<std::string> LOCALIZATION_KEY_GADGET_TYPE;
    std::optional<std::string> LOCALIZATION_KEY_GADGET_NAME;
    std::optional<std::string> LOCALIZATION_KEY_GADGET_DESCRIPTION;
    std::string RARITY;
    std::string SHOW_REQUIREMENT;

    void OnAfterDeserialize();
    int32_t Id() const { return ID; }
    const std::string& GadgetStringId() const { return ITEM_ID; }
    // Returned by value because the fallback is a temporary; a reference to it would dangle.
    std::string CollectionCategory() const { return COLLECTION_CATEGORY.value_or(""); }
    std::string AiRequirement() const { return AI_REQUIREMENT.value_or(""); }
    std::string TrophyRoadRecommendedRequirement() const {
        return TROPHY_ROAD_RECOMMENDED_REQUIREMENT.value_or("");
    }
    std::string GadgetTypeLocalizationKey() const {
        return LOCALIZATION_KEY_GADGET_TYPE.value_or("");
    }
    /// Two rows compare equal on their ID, ITEM_ID, AI_REQUIREMENT and SPECIFIC_AVAILABILITY alone.
    friend bool operator==(const SerializedGadgetItem& a, const SerializedGadgetItem& b);
    // Equal rows must give equal hashes, so this may use only columns that operator== compares.
    // Changing one of those columns while the row sits in a hashed container would make it
    // impossible to find.
    size_t Hash() const;
};

/// A GADGET_POOLS row, read by the game data's availability pools.
struct SerializedGadgetPoolItem {
    std::string ITEM_ID;
    std::string DEFAULT_POOL;
    std::string EVENT_POOL;
    std::string OFFER_POOL;
    const std::string& ItemId() const { return ITEM_ID; }
    const std::string& DefaultPoolRequirementId() const { return DEFAULT_POOL; }
    const std::string& EventPoolRequirementId() const { return EVENT_POOL; }
    const std::string& OfferPoolRequirementId() const { return OFFER_POOL; }
};

}  // namespace game::deterministic
