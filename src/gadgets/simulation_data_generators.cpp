#include "gadgets/simulation_data_generators.h"

#include <array>

#include "gamedata/data_class_generator.h"
#include "inventory/rarity/rarity.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "ui/flow/localization/localize.h"

namespace game::deterministic {

SimulationDataGenerators::SimulationDataGenerators(std::shared_ptr<GadgetCatalogue> manager,
                                                   RarityLookup rarities)
    : equipmentManager(std::move(manager)) {
    RarityLookup lookup = std::move(rarities);
    if (!lookup) {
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
    return {stateMachines, gadgets, modifiers, pools, permaBoosts};
}

// The generator kinds the game-data loader's scene list names for the race simulation: the five
// share one gadget manager and the game's rarities, as `SimulationDataGenerators` wires them.
namespace {

// The game's rarities once the rarity manager has started, else the gadget section's own.
SimulationDataGenerators::RarityLookup Rarities(const std::shared_ptr<GadgetCatalogue>& catalogue) {
    const std::weak_ptr<const GadgetCatalogue> held = catalogue;
    return [held, game = RarityManager::SimulationRarityLookup()](const std::string& lowerName) {
        if (auto rarity = game(lowerName)) return rarity;
        const auto gadgets = held.lock();
        return gadgets ? gadgets->GetRarity(lowerName) : nullptr;
    };
}

// The five come from one wiring; asking again for one already handed out starts the next
// loader's set, so a reloaded main scene gets generators of its own.
class SimulationKit {
public:
    template <class T>
    std::shared_ptr<gamedata::DataClassGenerator> Take(std::shared_ptr<T> SimulationDataGenerators::* member,
                                             size_t slot) {
        if (!_current || _handedOut[slot]) {
            auto catalogue = std::make_shared<GadgetCatalogue>();
            _current = std::make_shared<SimulationDataGenerators>(catalogue, Rarities(catalogue));
            _handedOut = {};
        }
        _handedOut[slot] = true;
        return (*_current).*member;
    }

private:
    std::shared_ptr<SimulationDataGenerators> _current;
    std::array<bool, 5> _handedOut{};
};

SimulationKit& Kit() {
    static SimulationKit kit;
    return kit;
}

template <class T>
void RegisterSimulationKind(const char* name, std::shared_ptr<T> SimulationDataGenerators::* member,
                            size_t slot) {
    gamedata::DataClassGenerator::RegisterKind(name, [member, slot] { return Kit().Take(member, slot); });
}

[[maybe_unused]] const bool registered = [] {
    RegisterSimulationKind("GadgetStateMachineDataGenerator",
                           &SimulationDataGenerators::stateMachines, 0);
    RegisterSimulationKind("GadgetDataGenerator", &SimulationDataGenerators::gadgets, 1);
    RegisterSimulationKind("ModifierDataGenerator", &SimulationDataGenerators::modifiers, 2);
    RegisterSimulationKind("GadgetPoolDataGenerator", &SimulationDataGenerators::pools, 3);
    RegisterSimulationKind("PermaBoostDataGenerator", &SimulationDataGenerators::permaBoosts, 4);
    // The balancing's names and descriptions (value lists, perma-boosts) are the game's terms;
    // a term without translation reads as itself.
    ValuesListGetter::SetTranslator([](std::string_view term) {
        std::string text = uiflow::Localize::Translate(term);
        return text.empty() ? std::string(term) : text;
    });
    return true;
}();

}  // namespace

}  // namespace game::deterministic
