#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gadgets/equipment.h"
#include "gamedata/operation_util.h"

namespace game {

namespace deterministic {
struct SerializedGadgetRarity;
class GadgetsData;
}  // namespace deterministic

/// The gadgets of the collection in catalogue order, and the rarities they can have.
/// Main thread only.
class EquipmentManager {
public:
    using EquipmentList = std::vector<std::shared_ptr<Equipment>>;

    /// The rarities of the loaded balancing document's GADGET_RARITIES table, graded by starting
    /// level and then by table order; read again whenever another document has been loaded.
    const std::vector<std::shared_ptr<const EquipmentRaritySpecs>>& Rarities() const;
    /// The rarity whose name is the lower-cased text; none when no rarity has it.
    std::shared_ptr<const EquipmentRaritySpecs> GetEquipmentRaritiesFromString(
        std::string_view name) const;
    /// The grade of the named rarity, for the simulation's filters; none when unknown.
    std::shared_ptr<const deterministic::Rarity> GetRarity(const std::string& lowerName) const;

    /// Every gadget gets the manager's inventory look-up.
    void SetEquipments(EquipmentList equipments);
    void SetInventory(Equipment::Quantity inventory);

    const EquipmentList& GetAll() const { return _allEquipments; }
    EquipmentList GetAllAvailable() const;
    /// Available and owned.
    EquipmentList GetAllUnlocked() const;
    /// Unlocked gadgets whose level stands in the relation to `level`.
    EquipmentList GetAllUnlockedWithLevel(gamedata::ComparisonOperation operation,
                                          int32_t level) const;
    std::shared_ptr<Equipment> GetEquipmentByStringId(std::string_view id) const;
    bool TryGetEquipmentByStringId(std::string_view id,
                                   std::shared_ptr<Equipment>& equipment) const;
    /// Stable: gadgets of one grade keep their order; an unknown rarity goes first.
    static void SortByRarity(EquipmentList& equipments);

private:
    void SetRarities(const std::vector<deterministic::SerializedGadgetRarity>& rows) const;

    mutable std::vector<std::shared_ptr<const EquipmentRaritySpecs>> _rarities;
    mutable std::shared_ptr<const deterministic::GadgetsData> _raritiesDocument;
    mutable bool _raritiesRead = false;
    EquipmentList _allEquipments;
    Equipment::Quantity _inventory;
};

}  // namespace game
