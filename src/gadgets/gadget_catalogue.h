#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gadgets/equipment.h"
#include "gamedata/operation_util.h"

namespace game {

class EquipmentRaritySpecs;

/// The gadgets of the balancing in row order, with their look-ups and filtered lists, and the
/// gadget rarities by name. The gadget data generator fills it; the race simulation and the
/// gadget manager read it. "Owned" means available and not locked. Main thread only.
class GadgetCatalogue {
public:
    using EquipmentList = std::vector<std::shared_ptr<Equipment>>;

    /// The authored gadget rarity whose general rarity (or own id) is the lower-cased name;
    /// null when none is.
    EquipmentRaritySpecs* GetEquipmentRaritiesFromString(std::string_view name) const;
    /// The simulation's grade of the named rarity; null when unknown.
    std::shared_ptr<const deterministic::Rarity> GetRarity(const std::string& lowerName) const;

    /// Every gadget gets the catalogue's inventory stand-in, if one was set.
    void SetEquipments(EquipmentList equipments);
    /// Reads every gadget's progress through `inventory` (tests and tools).
    void SetInventory(Equipment::Quantity inventory);

    const EquipmentList& GetAll() const { return _allEquipments; }
    EquipmentList GetAllAvailable() const;
    EquipmentList GetAllUnlocked() const;
    EquipmentList GetAllUnlockedWithLevel(gamedata::ComparisonOperation operation,
                                          int32_t level) const;
    /// Owned (or not owned) gadgets of that rarity asset.
    EquipmentList GetAllAvailableByRarity(const EquipmentRaritySpecs* rarity) const;
    EquipmentList GetAllUnavailableByRarity(const EquipmentRaritySpecs* rarity) const;
    /// Shown but not owned: available and locked.
    EquipmentList GetAllLocked() const;
    EquipmentList GetAllLockedByRarity(const EquipmentRaritySpecs* rarity) const;
    EquipmentList GetEquipmentsWithTag(std::string_view tag) const;
    static EquipmentList TrimEquipmentListWithTag(std::string_view tag, const EquipmentList& list);
    /// Gadgets whose rarity stands in the relation to `rarity` (by starting level; equal only
    /// for the same asset).
    EquipmentList GetEquipmentsWithRarity(gamedata::ComparisonOperation operation,
                                          const EquipmentRaritySpecs* rarity) const;

    std::shared_ptr<Equipment> GetEquipmentById(int32_t id) const;
    std::shared_ptr<Equipment> GetEquipmentByStringId(std::string_view id) const;
    bool TryGetEquipmentByStringId(std::string_view id,
                                   std::shared_ptr<Equipment>& equipment) const;

    /// Stable: gadgets of one rarity keep their order; a gadget without rarity goes first.
    static void SortByRarity(EquipmentList& equipments);

private:
    template <class Keep>
    EquipmentList Where(Keep keep) const;

    EquipmentList _allEquipments;
    Equipment::Quantity _inventory;
};

}  // namespace game
