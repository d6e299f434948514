#pragma once

#include <memory>
#include <vector>

#include "gadgets/gadget_catalogue.h"
#include "gamedata/data_class_generator.h"
#include "gadgets/gadget_data_generator.h"
#include "gadgets/gadget_pool.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game::deterministic {

/// The race simulation's data generators, wired to one gadget manager, in the order the
/// game-data loader must run them: each reads the models of those before it.
struct SimulationDataGenerators {
    /// The grades by lower-case name: the game's rarities, or else the gadget manager's.
    using RarityLookup = GadgetStateMachineDataGenerator::RarityLookup;

    explicit SimulationDataGenerators(
        std::shared_ptr<GadgetCatalogue> manager = std::make_shared<GadgetCatalogue>(),
        RarityLookup rarities = {});

    /// State machines, catalogue, modifiers, pools, then perma-boosts.
    std::vector<std::shared_ptr<gamedata::DataClassGenerator>> List() const;

    std::shared_ptr<GadgetCatalogue> equipmentManager;
    std::shared_ptr<GadgetStateMachineDataGenerator> stateMachines =
        std::make_shared<GadgetStateMachineDataGenerator>();
    std::shared_ptr<GadgetDataGenerator> gadgets = std::make_shared<GadgetDataGenerator>();
    std::shared_ptr<ModifierDataGenerator> modifiers = std::make_shared<ModifierDataGenerator>();
    std::shared_ptr<GadgetPoolDataGenerator> pools = std::make_shared<GadgetPoolDataGenerator>();
    std::shared_ptr<PermaBoostDataGenerator> permaBoosts =
        std::make_shared<PermaBoostDataGenerator>();
};

}  // namespace game::deterministic
