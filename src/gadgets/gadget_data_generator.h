#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/ordered_map.h"
#include "gadgets/equipment.h"
#include "gamedata/data_class_generator.h"

namespace game {
class GadgetCatalogue;
}

namespace game::deterministic {

class GadgetStateMachineConfig;
class GadgetStateMachineDataGenerator;

/// Builds the gadget catalogue: one gadget model per GADGETS row, with the factory of its
/// simulation record and the converter of its display data. Runs after the state-machine
/// generator, whose models it reads.
class GadgetDataGenerator : public gamedata::DataClassGenerator {
public:
    using VisualLookup = std::function<VisualGadgetSO*(const std::string& gadgetId)>;

    void Initialize() override;
    /// The catalogue of a configuration, from the models of `stateMachines`.
    void Init(const GadgetStateMachineConfig& config,
              const GadgetStateMachineDataGenerator& stateMachines);

    /// Gives the rarities and receives the catalogue.
    void SetEquipmentManager(std::shared_ptr<GadgetCatalogue> manager) {
        _equipmentManager = std::move(manager);
    }
    /// Replaces the look-up of the authored visual assets by string id (tests and tools).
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
    std::shared_ptr<GadgetCatalogue> _equipmentManager;
    VisualLookup _visuals;
    engine::OrderedMap<std::string, std::shared_ptr<Equipment>> _gadgetsByStringId;
    engine::OrderedMap<int32_t, std::shared_ptr<Equipment>> _gadgetsByNumericId;
};

}  // namespace game::deterministic
