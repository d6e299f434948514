#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "inventory/rarity/rarity.h"
#include "core/terrain/terrain.h"
#include "race/simulation/gadgets/gadget_dto_converters.h"
#include "race/simulation/modifiers/gadget_modifiers.h"

namespace game {

class EquipmentRaritySpecs;
class League;
class UserDataSnapshot;
class VisualGadgetSO;

/// One gadget of the collection: its ids, rarity, tag and texts from its row of the balancing,
/// the pictures of its visual asset, and the factory and converter that give its statistics.
///
/// The gadget keeps no progress of its own: tokens, level, upgrades and availability are the
/// inventory quantities S, "equipment_level_" + S, "equipment_upgrades_" + S and
/// "equipment_availabilities_" + S of its string id S, read afresh on every call; every write
/// saves the inventory. Made once per row by the gadget data generator and kept for the run.
/// Main thread only.
class Equipment : public IRarityItem {
public:
    static constexpr const char* TOURNAMENT_CATEGORY_STRING = "tournament";
    static constexpr const char* NO_LOC = "NO_LOC:";
    static constexpr const char* LOG_EMITTER = "Equipment";
    static constexpr const char* LEVEL_PREFIX = "equipment_level_";
    static constexpr const char* UPGRADES_PREFIX = "equipment_upgrades_";
    static constexpr const char* AVAILABILITY_PREFIX = "equipment_availabilities_";
    static constexpr const char* LEVEL_MIGRATION_MARKER = "migration.EquipmentLevelMigrator";

    /// A stand-in for the inventory's reads: the quantity of an item, none when the inventory
    /// has no such item. Without one the player inventory service is read.
    using Quantity = std::function<std::optional<int64_t>(const std::string& itemId)>;

    Equipment(int32_t uniqueId, std::string uniqueStringId, EquipmentRaritySpecs* rarity,
              std::string tagId, std::string aiRequirement,
              std::string trophyRoadRecommendedRequirement, std::string showRequirement,
              std::string collectionCategory, bool specificAvailability,
              std::string displayNameLocalizationKey, std::string descriptionLocalizationKey);

    // ---- Identity and rarity
    int32_t UniqueId() const { return _uniqueId; }
    int32_t uniqueId() const { return _uniqueId; }
    const std::string& UniqueStringId() const { return _uniqueStringId; }
    const std::string& uniqueStringId() const { return _uniqueStringId; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::vector<std::string>& TagIds() const { return _tagIds; }
    const std::vector<std::string>& LocalizedTagValues() const { return _localizedTagValues; }
    const std::string& AiRequirement() const { return _aiRequirement; }
    const std::string& TrophyRoadRecommendedRequirement() const {
        return _trophyRoadRecommendedRequirement;
    }
    const std::string& ShowRequirement() const { return _showRequirement; }
    const std::string& CollectionCategory() const { return _collectionCategory; }
    bool SpecificAvailability() const { return _specificAvailability; }
    bool IsAvailableInTournament() const { return _isAvailableInTournament; }
    const std::string& DisplayNameLocalizationKey() const { return _displayNameLocalizationKey; }
    const std::string& DescriptionLocalizationKey() const { return _descriptionLocalizationKey; }
    const std::string& GadgetTypeLocalizationKey() const { return _gadgetTypeLocalizationKey; }
    void SetGadgetTypeLocalizationKey(std::string key) {
        _gadgetTypeLocalizationKey = std::move(key);
    }

    EquipmentRaritySpecs* ItemRarity() const { return _equipmentRarity.Get(); }
    const EquipmentRaritySpecs* equipmentRarity() const { return _equipmentRarity.Get(); }
    void SetItemRarity(EquipmentRaritySpecs* rarity);
    /// The general rarity the gadget rarity links to; null without one.
    const Rarity* RarityLink() const override;
    /// The grade the race simulation compares by; null without a rarity.
    std::shared_ptr<const deterministic::Rarity> SimulationRarity() const;
    engine::render::Color rarityColor() const;
    const std::string& LocalizedItemRarity() const { return _localizedRarity; }
    /// A number fixed for the gadget while the game runs: the tie-break among one rarity.
    int32_t RaritySortOrder() const override { return _uniqueId; }
    int CompareTo(const IRarityItem* other) const override;
    /// By numeric id.
    int CompareTo(const Equipment& other) const;
    std::string ToString() const;

    // ---- Progress (the inventory)
    const std::string& EquipmentTokenKey() const { return _equipmentTokenKey; }
    const std::string& EquipmentLevelKey() const { return _equipmentLevelKey; }
    const std::string& EquipmentUpgradeLevelKey() const { return _equipmentUpgradeLevelKey; }
    const std::string& EquipmentAvailabilityKey() const { return _equipmentAvailabilityKey; }

    /// Kept within the rarity's range. A missing or low level item of an unlocked gadget is
    /// written as the start level once the level migration has run.
    int32_t ItemLevel() const;
    void SetItemLevel(int32_t level) const;
    int32_t StartingLevel() const;
    int32_t MaxLevel() const;
    /// Writes the level clamped to the rarity's range.
    void UpdateItemLevel() const;
    void ResetLevel() const { SetItemLevel(StartingLevel()); }
    int32_t ItemUpgrades() const;
    void SetItemUpgrades(int32_t upgrades) const;
    int32_t CurrentTokenCount() const;
    void SetCurrentTokenCount(int32_t tokens) const;
    /// The tokens a snapshot of the inventory recorded.
    int32_t GetCurrentTokenCount(const UserDataSnapshot& snapshot) const;
    /// Not owned: no token and no upgrade.
    bool IsLocked() const;
    /// Made available by its availability item, or owned.
    bool IsAvailable() const;
    void SetIsAvailable(bool available) const;
    void MakeAvailable() const { SetIsAvailable(true); }
    /// The start level and one token.
    void Unlock() const;
    int32_t NextTokenMilestone() const;
    /// The gold the next level costs; 0 at max level.
    int32_t GetCost() const;
    bool IsMaxLevel() const;
    /// Enough tokens for the next level (always at max level); gold plays no part.
    bool CanBeUpgrade() const;
    /// Tokens over the next milestone; infinite (or NaN for no token) at max level.
    float GetCurrentRatio() const;
    /// "7 / 20", or the tokens alone at max level.
    std::string CountToString() const;

    // ---- Trophy road and hall of fame
    /// The first trophy-road league whose gadget pool holds this gadget, or null.
    std::shared_ptr<League> EquipmentLeague() const;
    bool IsUnlockedInTrophyRoad() const { return EquipmentLeague() != nullptr; }
    bool ShouldDisplayHofMarker() const;

    // ---- Texts
    /// Fills the inventory keys, writes a stored level back within the rarity's range, and
    /// translates the name, description, rarity and tags.
    void SetGadgetLocalizedTextFromData();
    /// "NO_LOC:" + `Name` when there is no translation.
    std::string LocalizedDisplayName() const;
    /// The description with "<key1>" replaced by the current bonus; the name without one.
    std::string LocalizedDescription() const;

    // ---- Visual asset and statistics
    const VisualGadgetSO* visualGadgetSO() const { return _visualGadgetSO.Get(); }
    void SetVisualGadgetSO(VisualGadgetSO* visual);
    /// Sprite addresses of the visual asset; empty without one.
    std::string Icon() const;
    std::string FullIcon() const;
    std::string EquipmentCardIcon() const;
    /// The address of the behaviour template put on a racer; empty without one.
    std::string GadgetBehaviour() const;

    /// A changed factory or converter drops the cached statistics.
    void SetGadgetStateMachineFactory(
        std::shared_ptr<const deterministic::IGadgetStateMachineFactory> factory);
    void SetGadgetDtoConverter(
        std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter> converter);
    const std::shared_ptr<const deterministic::IGadgetStateMachineFactory>&
    GadgetStateMachineFactory() const {
        return _gadgetStateMachineFactory;
    }
    const std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter>&
    GadgetDtoConverter() const {
        return _dtoConverter;
    }

    using Modifiers =
        std::vector<std::shared_ptr<const deterministic::AGenericDeterministicGadgetModifier>>;
    /// The gadget at a level as the screens show it, with the modifiers applied first in list
    /// order. Only an answer without modifiers is cached. Without factory or converter the
    /// error is logged and the answer is empty.
    deterministic::ContextualGadgetDTO GetContextualGadgetDTO(int32_t level,
                                                              const Modifiers& modifiers = {});
    deterministic::ContextualGadgetDTO GetContextualGadgetDTO() {
        return GetContextualGadgetDTO(ItemLevel());
    }
    deterministic::ContextualGadgetDTO GetContextualGadgetDTO(const Modifiers& modifiers) {
        return GetContextualGadgetDTO(ItemLevel(), modifiers);
    }
    void ApplyToDTO(deterministic::ContextualGadgetDTO& dto) const;
    std::vector<TrackTerrain> BonusTerrains();
    std::vector<TrackTerrain> MalusTerrains();
    /// Run, swim, climb, fly, in that order, for the bits 1, 2, 4 and 8.
    static std::vector<TrackTerrain> ConvertTerrainFlags(deterministic::DeterministicTerrain flags);

    /// The first bonus that is no malus as a percentage ((multiplier - 1) x 100); 0 without a
    /// behaviour or without such a bonus.
    float GetDisplayBonusFromLevel(int32_t level) const;
    float GetCurrentDisplayBonus(bool rounded = true) const;
    float GetPreviousDisplayBonus(bool rounded = true) const;
    float GetNextDisplayBonus(bool rounded = true) const;

    /// Reads the inventory through `inventory` instead of the player inventory service.
    void SetInventory(Quantity inventory) { _inventory = std::move(inventory); }

private:
    std::optional<int64_t> InventoryQuantity(const std::string& itemId) const;
    void WriteQuantity(const std::string& itemId, int32_t quantity) const;

    bool _isAvailableInTournament = false;
    std::vector<std::string> _tagIds;
    int32_t _uniqueId;
    std::string _uniqueStringId;
    engine::Ref<EquipmentRaritySpecs> _equipmentRarity;
    std::string _equipmentAvailabilityKey;
    std::string _equipmentTokenKey;
    std::string _equipmentUpgradeLevelKey;
    std::string _equipmentLevelKey;
    std::string _localizedDisplayName;
    std::string _localizedDescription;
    std::string _localizedRarity;
    engine::Ref<VisualGadgetSO> _visualGadgetSO;
    std::shared_ptr<const deterministic::IGadgetStateMachineFactory> _gadgetStateMachineFactory;
    std::shared_ptr<const deterministic::AGenericContextualGadgetDTOConverter> _dtoConverter;
    std::map<int32_t, deterministic::ContextualGadgetDTO> _dtoCache;
    std::vector<std::string> _localizedTagValues;
    std::string _collectionCategory;
    bool _specificAvailability;
    std::string _aiRequirement;
    std::string _trophyRoadRecommendedRequirement;
    std::string _showRequirement;
    std::string _name;
    std::string _displayNameLocalizationKey;
    std::string _descriptionLocalizationKey;
    std::string _gadgetTypeLocalizationKey;
    Quantity _inventory;
};

}  // namespace game
