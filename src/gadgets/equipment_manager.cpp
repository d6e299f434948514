#include "gadgets/equipment_manager.h"

#include "engine/base/stable_sort.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "race/simulation/gadgets/gadgets_data.h"

namespace game {
namespace {

int32_t Grade(const Equipment& equipment) {
    const auto rarity = equipment.RarityLink();
    return rarity ? rarity->sortOrder : -1;
}

}  // namespace

const std::vector<std::shared_ptr<const EquipmentRaritySpecs>>& EquipmentManager::Rarities() const {
    const auto gadgets = gamedata::GameDataLoader::GadgetsData();
    if (!_raritiesRead || gadgets != _raritiesDocument) {
        std::vector<deterministic::SerializedGadgetRarity> rows;
        if (gadgets) {
            for (const auto& [id, row] : gadgets->GadgetRarityConfig().GadgetRarityById)
                rows.push_back(row);
        }
        SetRarities(rows);
        _raritiesDocument = gadgets;
        _raritiesRead = true;
    }
    return _rarities;
}

void EquipmentManager::SetRarities(
    const std::vector<deterministic::SerializedGadgetRarity>& rows) const {
    std::vector<const deterministic::SerializedGadgetRarity*> graded;
    for (const auto& row : rows) graded.push_back(&row);
    engine::StableSort(
        graded, [](const auto* a, const auto* b) { return a->STARTING_LEVEL < b->STARTING_LEVEL; });
    _rarities.clear();
    for (const auto* row : graded) {
        const std::string name = engine::ToLower(row->RARITY_ID);
        bool known = false;
        for (const auto& rarity : _rarities) known |= rarity->name == name;
        if (known) continue;
        auto specs = std::make_shared<EquipmentRaritySpecs>();
        specs->name = name;
        specs->startingLevel = row->STARTING_LEVEL;
        specs->rarity = std::make_shared<const deterministic::Rarity>(
            deterministic::Rarity{name, static_cast<int32_t>(_rarities.size())});
        _rarities.push_back(std::move(specs));
    }
}

std::shared_ptr<const EquipmentRaritySpecs> EquipmentManager::GetEquipmentRaritiesFromString(
    std::string_view name) const {
    const std::string lower = engine::ToLower(name);
    for (const auto& rarity : Rarities()) {
        if (rarity->name == lower) return rarity;
    }
    return nullptr;
}

std::shared_ptr<const deterministic::Rarity> EquipmentManager::GetRarity(
    const std::string& lowerName) const {
    const auto specs = GetEquipmentRaritiesFromString(lowerName);
    return specs ? specs->rarity : nullptr;
}

void EquipmentManager::SetEquipments(EquipmentList equipments) {
    _allEquipments = std::move(equipments);
    for (const auto& equipment : _allEquipments) equipment->SetInventory(_inventory);
}

void EquipmentManager::SetInventory(Equipment::Quantity inventory) {
    _inventory = std::move(inventory);
    for (const auto& equipment : _allEquipments) equipment->SetInventory(_inventory);
}

EquipmentManager::EquipmentList EquipmentManager::GetAllAvailable() const {
    EquipmentList available;
    for (const auto& equipment : _allEquipments) {
        if (equipment->IsAvailable()) available.push_back(equipment);
    }
    return available;
}

EquipmentManager::EquipmentList EquipmentManager::GetAllUnlocked() const {
    EquipmentList unlocked;
    for (const auto& equipment : _allEquipments) {
        if (equipment->IsAvailable() && !equipment->IsLocked()) unlocked.push_back(equipment);
    }
    return unlocked;
}

EquipmentManager::EquipmentList EquipmentManager::GetAllUnlockedWithLevel(
    gamedata::ComparisonOperation operation, int32_t level) const {
    EquipmentList matching;
    for (const auto& equipment : GetAllUnlocked()) {
        if (gamedata::OperationUtil::Compare(operation, equipment->ItemLevel(), level)) {
            matching.push_back(equipment);
        }
    }
    return matching;
}

std::shared_ptr<Equipment> EquipmentManager::GetEquipmentByStringId(std::string_view id) const {
    for (const auto& equipment : _allEquipments) {
        if (equipment->uniqueStringId() == id) return equipment;
    }
    return nullptr;
}

bool EquipmentManager::TryGetEquipmentByStringId(std::string_view id,
                                                 std::shared_ptr<Equipment>& equipment) const {
    equipment = GetEquipmentByStringId(id);
    return equipment != nullptr;
}

void EquipmentManager::SortByRarity(EquipmentList& equipments) {
    engine::StableSort(equipments,
                       [](const auto& a, const auto& b) { return Grade(*a) < Grade(*b); });
}

}  // namespace game
