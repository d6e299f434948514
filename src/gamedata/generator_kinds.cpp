// The generator kinds of other folders that the game-data loader's scene list can name. The race
// simulation's five share one gadget manager and the game's rarities, as
// `SimulationDataGenerators` wires them. A feature's generator may as well register its kind
// beside itself with `REGISTER_DATA_GENERATOR`.
#include <array>

#include "gamedata/data_class_generator.h"
#include "inventory/rarity/rarity.h"
#include "progression/training/training_data.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "race/runtime/race.h"
#include "race/simulation/catalogue/simulation_data_generators.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "ui/flow/localization/localize.h"

namespace game::gamedata {
namespace {

using deterministic::SimulationDataGenerators;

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
    std::shared_ptr<DataClassGenerator> Take(std::shared_ptr<T> SimulationDataGenerators::* member,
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
    DataClassGenerator::RegisterKind(name, [member, slot] { return Kit().Take(member, slot); });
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
    deterministic::ValuesListGetter::SetTranslator([](std::string_view term) {
        std::string text = uiflow::Localize::Translate(term);
        return text.empty() ? std::string(term) : text;
    });
    return true;
}();

}  // namespace

REGISTER_DATA_GENERATOR(RaceDataGenerator, "RaceDataGenerator");
REGISTER_DATA_GENERATOR(TrophyRoadDataGenerator, "TrophyRoadDataGenerator");
using training::TrainingDataGenerator;
REGISTER_DATA_GENERATOR(TrainingDataGenerator, "TrainingDataGenerator");

}  // namespace game::gamedata
