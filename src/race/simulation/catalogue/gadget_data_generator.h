#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/ordered_map.h"
#include "gadgets/equipment.h"
#include "gamedata/data_class_generator.h"

namespace game {
class EquipmentManager;
}

namespace game::deterministic {

class GadgetStateMachineConfig;
class GadgetStateMachineDataGenerator;

/// Builds the gadget catalogue: one gadget model per GADGETS row, with the factory of its
/// simulation record and the converter of its display data. Runs after the state-machine
/// generator, whose models it reads.
class GadgetDataGenerator : public gamedata::DataClassGenerator {
public:
    using VisualLookup =
        std::function<std::shared_ptr<const VisualGadgetSO>(const std::string& gadgetId)>;

    void Initialize() override;
    /// The catalogue of a configuration, from the models of `stateMachines`.
    void Init(const GadgetStateMachineConfig& config,
              const GadgetStateMachineDataGenerator& stateMachines);

    /// Gives the rarities and receives the catalogue.
    void SetEquipmentManager(std::shared_ptr<EquipmentManager> manager) {
        _equipmentManager = std::move(manager);
    }
    // TODO(core): look visual gadget assets up in the game's asset registry once it holds them;
    // until then a caller may hand a look-up over, and without one gadgets have no visuals.
    void SetVisualGadgets(VisualLookup visuals) { _visuals = std::move(visuals); }

    /// The state-machine generator of the loader, found on first use; none when it is missing.
    std::shared_ptr<deterministic::GadgetStateMachineDataGenerator>
    GadgetStateMachineDataGenerator() const;

    const engine::OrderedMap<std::string, std::shared_ptr<Equipment>>& GadgetsByStringId() const {
        return _gadgetsByStringId;
    }
    const engine::OrderedMap<int32_t, std::shared_ptr<Equipment>>& GadgetsByNumericId() const {
        return _gadgetsByNumericId;
    }

private:
    mutable std::weak_ptr<deterministic::GadgetStateMachineDataGenerator> _stateMachineGenerator;
    std::shared_ptr<EquipmentManager> _equipmentManager;
    VisualLookup _visuals;
    engine::OrderedMap<std::string, std::shared_ptr<Equipment>> _gadgetsByStringId;
    engine::OrderedMap<int32_t, std::shared_ptr<Equipment>> _gadgetsByNumericId;
};

}  // namespace game::deterministic
