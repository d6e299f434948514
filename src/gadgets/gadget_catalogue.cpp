/*
 * Holds the gadget list and answers look-ups and filters by walking it from front to back, so
 * results keep row order and the first match wins. Most filters hand a condition to Where, which
 * copies the shared pointers, so callers get their own list but the same gadgets. The list and the
 * inventory access can be set in either order, as each setter passes the inventory on to the
 * gadgets. Rarity names are resolved through the registry of EquipmentRaritySpecs.
 */
#include "gadgets/gadget_catalogue.h"

#include "engine/base/stable_sort.h"
#include "engine/text/unicode.h"
#include "gadgets/equipment_rarity_specs.h"

namespace game {
namespace {

bool Owned(const Equipment& equipment) { return equipment.IsAvailable() && !equipment.IsLocked(); }

}  // namespace

// Dereferences each entry without a check, so the list must not hold null pointers.
template <class Keep>
GadgetCatalogue::EquipmentList GadgetCatalogue::Where(Keep keep) const {
    EquipmentList kept;
    for (const auto& equipment : _allEquipments) {
        if (keep(*equipment)) kept.push_back(equipment);
    }
    return kept;
}

EquipmentRaritySpecs* GadgetCatalogue::GetEquipmentRaritiesFromString(std::string_view name) const {
    const std::string lower = engine::ToLower(name);
    for (const auto& rarity : EquipmentRaritySpecs::AllRarity()) {
        const Rarity* linked = rarity->LinkedRarity();
        // A linked rarity decides the match alone; the asset's own id counts only when there is no
        // link. Just the asked name is lowered, so a stored id containing capitals never matches.
        if ((linked && linked->RarityId() == lower) || (!linked && rarity->id == lower))
            return rarity.Get();
    }
    return nullptr;
}

std::shared_ptr<const deterministic::Rarity> GadgetCatalogue::GetRarity(
    const std::string& lowerName) const {
    const EquipmentRaritySpecs* specs = GetEquipmentRaritiesFromString(lowerName);
    return specs ? specs->SimulationRarity() : nullptr;
}

void GadgetCatalogue::SetEquipments(EquipmentList equipments) {
    _allEquipments = std::move(equipments);
    // Without an inventory the gadgets are left as they came; SetInventory reaches them later.
    if (!_inventory) return;
    for (const auto& equipment : _allEquipments) equipment->SetInventory(_inventory);
}

void GadgetCatalogue::SetInventory(Equipment::Quantity inventory) {
    _inventory = std::move(inventory);
    // Hands on the member, because the parameter has been moved from.
    for (const auto& equipment : _allEquipments) equipment->SetInventory(_inventory);
}

GadgetCatalogue::EquipmentList GadgetCatalogue::GetAllAvailable() const {
    return Where([](const Equipment& equipment) { return equipment.IsAvailable(); });
}

GadgetCatalogue::EquipmentList GadgetCatalogue::GetAllUnlocked() const { return Where(Owned); }

GadgetCatalogue::EquipmentList GadgetCatalogue::GetAllUnlockedWithLevel(
    gamedata::ComparisonOperation operation, int32_t level) const {
    return Where([&](const Equipment& equipment) {
        return Owned(equipment) &&
               gamedata::OperationUtil::Compare(operation, equipment.ItemLevel(), level);
    });
}

// Keeps owned gadgets only, so one that is available but still locked is left out here although
// GetAllAvailable lists it. Rarities are matched by address, not by id.
GadgetCatalogue::EquipmentList GadgetCatalogue::GetAllAvailableByRarity(
    const EquipmentRaritySpecs* rarity) const {
    return Where([&](const Equipment& equipment) {
        return Owned(equipment) && equipment.equipmentRarity() == rarity;
    });
}

// The exact complement of GetAllAvailableByRarity within a rarity: a locked gadget is listed here
// as well as in GetAllLockedByRarity.
GadgetCatalogue::EquipmentList GadgetCatalogue::GetAllUnavailableByRarity(
    const EquipmentRaritySpecs* rarity) const {
    return Where([&](const Equipment& equipment) {
        return !Owned(equipment) && equipment.equipmentRarity() == rarity;
    });
}

// Together with GetAllUnlocked this makes up GetAllAvailable; a gadget that is not available is in
// neither.
GadgetCatalogue::EquipmentList GadgetCatalogue::GetAllLocked() const {
    return Where(
        [](const Equipment& equipment) { return equipment.IsAvailable() && equipment.IsLocked(); });
}

GadgetCatalogue::EquipmentList GadgetCatalogue::GetAllLockedByRarity(
    const EquipmentRaritySpecs* rarity) const {
    return Where([&](const Equipment& equipment) {
        return equipment.IsAvailable() && equipment.IsLocked() &&
               equipment.equipmentRarity() == rarity;
    });
}

GadgetCatalogue::EquipmentList GadgetCatalogue::GetEquipmentsWithTag(std::string_view tag) const {
    return TrimEquipmentListWithTag(tag, _allEquipments);
}

GadgetCatalogue::EquipmentList GadgetCatalogue::TrimEquipmentListWithTag(
    std::string_view tag, const EquipmentList& list) {
    EquipmentList kept;
    for (const auto& equipment : list) {
        const auto& tags = equipment->TagIds();
        // Tags must match exactly, and an entry is added once even if its tag is repeated.
        if (std::find(tags.begin(), tags.end(), tag) != tags.end()) kept.push_back(equipment);
    }
    return kept;
}

GadgetCatalogue::EquipmentList GadgetCatalogue::GetEquipmentsWithRarity(
    gamedata::ComparisonOperation operation, const EquipmentRaritySpecs* rarity) const {
    return Where([&](const Equipment& equipment) {
        const EquipmentRaritySpecs* own = equipment.equipmentRarity();
        // A missing rarity on either side fails every operation, including those that test for
        // inequality.
        if (!own || !rarity) return false;
        return gamedata::OperationUtil::Compare(
            operation, own, rarity,
            [](const EquipmentRaritySpecs* a, const EquipmentRaritySpecs* b) {
                return a->CompareTo(b);
            },
            [](const EquipmentRaritySpecs* a, const EquipmentRaritySpecs* b) { return a == b; });
    });
}

std::shared_ptr<Equipment> GadgetCatalogue::GetEquipmentById(int32_t id) const {
    for (const auto& equipment : _allEquipments) {
        if (equipment->UniqueId() == id) return equipment;
    }
    return nullptr;
}

std::shared_ptr<Equipment> GadgetCatalogue::GetEquipmentByStringId(std::string_view id) const {
    for (const auto& equipment : _allEquipments) {
        if (equipment->UniqueStringId() == id) return equipment;
    }
    return nullptr;
}

bool GadgetCatalogue::TryGetEquipmentByStringId(std::string_view id,
                                                std::shared_ptr<Equipment>& equipment) const {
    // On a miss the caller's pointer is overwritten with null and does not keep its earlier value.
    equipment = GetEquipmentByStringId(id);
    return equipment != nullptr;
}

void GadgetCatalogue::SortByRarity(EquipmentList& equipments) {
    engine::StableSort(equipments, [](const auto& a, const auto& b) {
        const EquipmentRaritySpecs* left = a->equipmentRarity();
        const EquipmentRaritySpecs* right = b->equipmentRarity();
        // Gadgets without a rarity come first. Two of them count as equal, which the sort needs
        // for a consistent order, and being stable it leaves equals in their previous sequence.
        if (!left || !right) return !left && right;
        return left->CompareTo(right) < 0;
    });
}

}  // namespace game
