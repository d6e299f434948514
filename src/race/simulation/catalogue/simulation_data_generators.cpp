#include "race/simulation/catalogue/simulation_data_generators.h"

namespace game::deterministic {

SimulationDataGenerators::SimulationDataGenerators(std::shared_ptr<EquipmentManager> manager)
    : equipmentManager(std::move(manager)) {
    const std::weak_ptr<const EquipmentManager> rarities = equipmentManager;
    const auto lookup = [rarities](const std::string& lowerName) -> std::shared_ptr<const Rarity> {
        const auto held = rarities.lock();
        return held ? held->GetRarity(lowerName) : nullptr;
    };
    stateMachines->SetRarityLookup(lookup);
    modifiers->SetRarityLookup(lookup);
    gadgets->SetEquipmentManager(equipmentManager);
    modifiers->SetEquipmentManager(equipmentManager);
}

std::vector<std::shared_ptr<gamedata::DataClassGenerator>> SimulationDataGenerators::List() const {
    return {stateMachines, gadgets, modifiers, pools, permaBoosts};
}

}  // namespace game::deterministic
