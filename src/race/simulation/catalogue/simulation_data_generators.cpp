/*
 * Hands one equipment catalogue and one rarity lookup to the generators that take them, then gives
 * the generators out as a list.
 */
#include "race/simulation/catalogue/simulation_data_generators.h"

namespace game::deterministic {

SimulationDataGenerators::SimulationDataGenerators(std::shared_ptr<GadgetCatalogue> manager,
                                                   RarityLookup rarities)
    : equipmentManager(std::move(manager)) {
    RarityLookup lookup = std::move(rarities);
    if (!lookup) {
        // The fallback lookup holds the catalogue weakly, so it does not keep it alive by itself;
        // a null or expired catalogue gives a null rarity.
        const std::weak_ptr<const GadgetCatalogue> held = equipmentManager;
        lookup = [held](const std::string& lowerName) -> std::shared_ptr<const Rarity> {
            const auto gadgets = held.lock();
            return gadgets ? gadgets->GetRarity(lowerName) : nullptr;
        };
    }
    stateMachines->SetRarityLookup(lookup);
    modifiers->SetRarityLookup(lookup);
    gadgets->SetEquipmentManager(equipmentManager);
    modifiers->SetEquipmentManager(equipmentManager);
}

std::vector<std::shared_ptr<gamedata::DataClassGenerator>> SimulationDataGenerators::List() const {
    // State machines stand before gadgets, because the gadget generator reads their models.
    return {stateMachines, gadgets, modifiers, pools, permaBoosts};
}

}  // namespace game::deterministic
