#include "gadgets/equipment.h"

#include "engine/text/unicode.h"
#include "services/logging/zem_log.h"

namespace game {

std::string EquipmentRaritySpecs::ToString() const { return engine::ToUpper(name); }

Equipment::Equipment(int32_t uniqueId, std::string uniqueStringId,
                     std::shared_ptr<const EquipmentRaritySpecs> rarity, std::string tagId,
                     std::string aiRequirement, std::string trophyRoadRecommendedRequirement,
                     std::string showRequirement, std::string collectionCategory,
                     bool specificAvailability, std::string displayNameLocalizationKey,
                     std::string descriptionLocalizationKey)
    : _uniqueId(uniqueId),
      _uniqueStringId(std::move(uniqueStringId)),
      _rarity(std::move(rarity)),
      _tagIds{std::move(tagId)},
      _aiRequirement(std::move(aiRequirement)),
      _trophyRoadRecommendedRequirement(std::move(trophyRoadRecommendedRequirement)),
      _showRequirement(std::move(showRequirement)),
      _collectionCategory(std::move(collectionCategory)),
      _specificAvailability(specificAvailability),
      _displayNameLocalizationKey(std::move(displayNameLocalizationKey)),
      _descriptionLocalizationKey(std::move(descriptionLocalizationKey)),
      _equipmentAvailabilityKey("equipment_availabilities_" + _uniqueStringId),
      _equipmentTokenKey(_uniqueStringId),
      _equipmentUpgradesKey("equipment_upgrades_" + _uniqueStringId),
      _equipmentLevelKey("equipment_level_" + _uniqueStringId) {}

std::shared_ptr<const deterministic::Rarity> Equipment::RarityLink() const {
    return _rarity ? _rarity->rarity : nullptr;
}

std::optional<int64_t> Equipment::InventoryQuantity(const std::string& itemId) const {
    if (!_inventory || itemId.empty()) return std::nullopt;
    return _inventory(itemId);
}

int32_t Equipment::ItemLevel() const {
    const int32_t start = StartingLevel();
    const auto level = InventoryQuantity(_equipmentLevelKey);
    if (level && *level >= start) return static_cast<int32_t>(std::min<int64_t>(*level, INT32_MAX));
    return start;
}

bool Equipment::IsLocked() const {
    if (_equipmentTokenKey.empty()) return true;
    if (const auto tokens = InventoryQuantity(_equipmentTokenKey); tokens && *tokens > 0)
        return false;
    const auto upgrades = InventoryQuantity(_equipmentUpgradesKey);
    return !(upgrades && *upgrades >= 1);
}

bool Equipment::IsAvailable() const {
    if (_equipmentAvailabilityKey.empty()) return false;
    if (const auto available = InventoryQuantity(_equipmentAvailabilityKey);
        available && *available >= 1) {
        return true;
    }
    return !IsLocked();
}

void Equipment::SetGadgetStateMachineFactory(
    std::shared_ptr<const deterministic::IGadgetStateMachineFactory> factory) {
    if (factory != _factory) _dtoCache.clear();
    _factory = std::move(factory);
}

void Equipment::SetGadgetDtoConverter(
    std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter> converter) {
    if (converter != _converter) _dtoCache.clear();
    _converter = std::move(converter);
}

deterministic::ContextualGadgetDTO Equipment::GetContextualGadgetDTO(
    int32_t level,
    const std::vector<std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>>&
        modifiers) {
    const bool cacheable = modifiers.empty();
    if (cacheable) {
        if (const auto found = _dtoCache.find(level); found != _dtoCache.end())
            return found->second;
    }
    if (!_factory || !_converter) {
        pellwick::logging::ZemLog::Error(
            "Equipment", "Gadget state machine factory or DTO converter is not set");
        return {};
    }
    const auto data = _factory->GenerateStateMachineData(level);
    for (const auto& modifier : modifiers) modifier->Apply(*data);
    auto dto = _converter->Convert(data.get());
    if (cacheable) _dtoCache[level] = dto;
    return dto;
}

}  // namespace game
