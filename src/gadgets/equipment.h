#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "race/simulation/gadgets/gadget_dto_converters.h"
#include "race/simulation/modifiers/gadget_modifiers.h"

namespace game {

/// A gadget rarity as the collection knows it: its name, the level a new gadget starts at and
/// its grade in the rarity order.
struct EquipmentRaritySpecs {
    std::string name;
    int32_t startingLevel = 1;
    std::shared_ptr<const deterministic::Rarity> rarity;

    int32_t StartingLevel() const { return startingLevel; }
    /// The name in upper case.
    std::string ToString() const;
};

/// The pictures and behaviour template of a gadget, matched to it by its string id.
struct VisualGadgetSO {
    int32_t _uniqueId = 0;
    std::string _uniqueStringId;
    std::string _equipmentCardIcon;
    std::string _equipmentIcon;
    std::string _equipmentFullIcon;
};

/// One gadget of the collection: its ids, rarity, tag and texts, the factory of its simulation
/// record and the converter that turns the record into what the gadget screens show.
/// Main thread only.
class Equipment {
public:
    /// The player's quantity of an inventory item; none when the inventory has no such item.
    using Quantity = std::function<std::optional<int64_t>(const std::string& itemId)>;

    Equipment(int32_t uniqueId, std::string uniqueStringId,
              std::shared_ptr<const EquipmentRaritySpecs> rarity, std::string tagId,
              std::string aiRequirement, std::string trophyRoadRecommendedRequirement,
              std::string showRequirement, std::string collectionCategory,
              bool specificAvailability, std::string displayNameLocalizationKey,
              std::string descriptionLocalizationKey);

    int32_t uniqueId() const { return _uniqueId; }
    const std::string& uniqueStringId() const { return _uniqueStringId; }
    /// The first tag is the gadget's category.
    const std::vector<std::string>& TagIds() const { return _tagIds; }
    const std::shared_ptr<const EquipmentRaritySpecs>& equipmentRarity() const { return _rarity; }
    /// None when the gadget's rarity is unknown.
    std::shared_ptr<const deterministic::Rarity> RarityLink() const;
    const std::string& AiRequirement() const { return _aiRequirement; }
    const std::string& TrophyRoadRecommendedRequirement() const {
        return _trophyRoadRecommendedRequirement;
    }
    const std::string& ShowRequirement() const { return _showRequirement; }
    const std::string& CollectionCategory() const { return _collectionCategory; }
    bool SpecificAvailability() const { return _specificAvailability; }
    const std::string& DisplayNameLocalizationKey() const { return _displayNameLocalizationKey; }
    const std::string& DescriptionLocalizationKey() const { return _descriptionLocalizationKey; }

    // TODO(inventory): read the player's items from the typed inventory once it exists; until
    // then the caller hands over a quantity look-up, and without one the inventory is empty.
    void SetInventory(Quantity inventory) { _inventory = std::move(inventory); }
    /// The level item's quantity kept within the rarity's starting level and above; the
    /// starting level without a level item.
    int32_t ItemLevel() const;
    int32_t StartingLevel() const { return _rarity ? _rarity->StartingLevel() : 1; }
    /// Not owned: no token and no upgrade.
    bool IsLocked() const;
    /// Made available by its availability item, or owned.
    bool IsAvailable() const;

    const std::shared_ptr<const VisualGadgetSO>& visualGadgetSO() const { return _visualGadgetSO; }
    void SetVisualGadgetSO(std::shared_ptr<const VisualGadgetSO> visual) {
        _visualGadgetSO = std::move(visual);
    }

    /// A changed factory or converter drops the cached display data.
    void SetGadgetStateMachineFactory(
        std::shared_ptr<const deterministic::IGadgetStateMachineFactory> factory);
    void SetGadgetDtoConverter(
        std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter> converter);
    const std::shared_ptr<const deterministic::IGadgetStateMachineFactory>&
    GadgetStateMachineFactory() const {
        return _factory;
    }
    const std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter>&
    GadgetDtoConverter() const {
        return _converter;
    }

    /// The gadget at a level as the screens show it, with the modifiers applied first in list
    /// order. Only an answer without modifiers is cached. Without factory or converter the
    /// error is logged and the answer is empty.
    deterministic::ContextualGadgetDTO GetContextualGadgetDTO(
        int32_t level,
        const std::vector<
            std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>>& modifiers =
            {});
    deterministic::ContextualGadgetDTO GetContextualGadgetDTO() {
        return GetContextualGadgetDTO(ItemLevel());
    }

private:
    std::optional<int64_t> InventoryQuantity(const std::string& itemId) const;

    int32_t _uniqueId;
    std::string _uniqueStringId;
    std::shared_ptr<const EquipmentRaritySpecs> _rarity;
    std::vector<std::string> _tagIds;
    std::string _aiRequirement;
    std::string _trophyRoadRecommendedRequirement;
    std::string _showRequirement;
    std::string _collectionCategory;
    bool _specificAvailability;
    std::string _displayNameLocalizationKey;
    std::string _descriptionLocalizationKey;
    std::string _equipmentAvailabilityKey;
    std::string _equipmentTokenKey;
    std::string _equipmentUpgradesKey;
    std::string _equipmentLevelKey;
    Quantity _inventory;
    std::shared_ptr<const VisualGadgetSO> _visualGadgetSO;
    std::shared_ptr<const deterministic::IGadgetStateMachineFactory> _factory;
    std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter> _converter;
    std::map<int32_t, deterministic::ContextualGadgetDTO> _dtoCache;
};

}  // namespace game
