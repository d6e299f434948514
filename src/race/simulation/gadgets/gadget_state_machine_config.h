/*
 * Declares the path from balancing rows to gadget factories. GadgetStateMachineConfig holds the
 * rows by id, GadgetDataModel asks one kind row for its factory, and
 * GadgetStateMachineDataGenerator walks a configuration and keeps one model per kind row and one
 * shared record per plain row. The generator copies what it needs into its own maps, so its
 * look-ups do not refer back to the configuration's maps.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "race/simulation/gadgets/gadget_rows.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game::deterministic {

/// The gadgets section's simulation tables by gadget id; when two kind tables name one gadget,
/// the later table's row wins.
class GadgetStateMachineConfig {
public:
    GadgetStateMachineConfig() = default;
    /// Throws std::invalid_argument for a row without a gadget id.
    GadgetStateMachineConfig(const std::vector<SerializedGadgetData>& gadgets,
                             const std::vector<SerializedBonusMalusGadgetStateMachine>& bonusMalus,
                             const std::vector<SerializedBoostGadgetStateMachine>& boost,
                             const std::vector<SerializedLoadingGadgetStateMachine>& loading,
                             const std::vector<SerializedLoadUnloadGadgetStateMachine>& loadUnload,
                             const std::vector<SerializedTerrainSwitchGadgetStateMachine>& terrainSwitch,
                             const std::vector<SerializedEvolutiveDistanceGadgetStateMachine>& evolutive,
                             const std::vector<SerializedStackGadgetStateMachine>& stack);

    // Can be called again to lay further tables over the held ones: a row with a known id replaces
    // the held row and the others are added. Nothing is ever removed.
    void AddGadgetsData(const std::vector<SerializedGadgetData>& gadgets,
                        const std::vector<SerializedBonusMalusGadgetStateMachine>& bonusMalus,
                        const std::vector<SerializedBoostGadgetStateMachine>& boost,
                        const std::vector<SerializedLoadingGadgetStateMachine>& loading,
                        const std::vector<SerializedLoadUnloadGadgetStateMachine>& loadUnload,
                        const std::vector<SerializedTerrainSwitchGadgetStateMachine>& terrainSwitch,
                        const std::vector<SerializedEvolutiveDistanceGadgetStateMachine>& evolutive,
                        const std::vector<SerializedStackGadgetStateMachine>& stack);

    // The reference points into this object, so it must not outlive the configuration, and a later
    // AddGadgetsData shows through it.
    const engine::OrderedMap<std::string, SerializedGadgetData>& IdToSerializedGadgetData() const {
        return _idToSerializedGadgetData;
    }
    const engine::OrderedMap<std::string, std::shared_ptr<const ISerializedGadgetStateMachineData>>&
    IdToStateMachineGadget() const {
        return _idToStateMachineGadget;
    }

private:
    engine::OrderedMap<std::string, SerializedGadgetData> _idToSerializedGadgetData;
    // Keyed separately from the plain rows: neither map is checked against the other, so an id may
    // be in just one of them.
    engine::OrderedMap<std::string, std::shared_ptr<const ISerializedGadgetStateMachineData>>
        _idToStateMachineGadget;
};

/// A gadget's factory, made from its kind row.
class GadgetDataModel {
public:
    // The factory is requested once, here, and every later access hands out that same one.
    explicit GadgetDataModel(const ISerializedGadgetStateMachineData& row)
        : _factory(row.GenerateFactory()) {}
    // Dereferences without a check, so it relies on GenerateFactory having returned a factory.
    const IGadgetStateMachineFactory& Factory() const { return *_factory; }
    // A copy of this pointer keeps the factory alive after the model is gone.
    const std::shared_ptr<const IGadgetStateMachineFactory>& FactoryPtr() const { return _factory; }

private:
    std::shared_ptr<const IGadgetStateMachineFactory> _factory;
};

/// Builds each gadget's shared data and factory from the gadgets section.
class GadgetStateMachineDataGenerator : public gamedata::DataClassGenerator {
public:
    using RarityLookup = std::function<std::shared_ptr<const Rarity>(const std::string& lowerName)>;

    void Initialize() override;
    /// The models of a configuration; earlier entries with other ids stay.
    void Init(const GadgetStateMachineConfig& config);

    /// The rarity grades by lower-case name, as the game's rarities hand them out.
    void SetRarityLookup(RarityLookup lookup) { _rarities = std::move(lookup); }

    const engine::OrderedMap<std::string, GadgetSharedData>& IdToGadgetSharedData() const {
        return _idToGadgetSharedData;
    }
    const engine::OrderedMap<std::string, std::shared_ptr<GadgetDataModel>>& IdToGadgetDataModel() const {
        return _idToGadgetDataModel;
    }

private:
    // Asked during Init, once per plain row. Setting another look-up later leaves the stored
    // rarities as they are until Init runs again.
    RarityLookup _rarities;
    engine::OrderedMap<std::string, GadgetSharedData> _idToGadgetSharedData;
    // When Init replaces a model, whoever shares the earlier one keeps it unchanged.
    engine::OrderedMap<std::string, std::shared_ptr<GadgetDataModel>> _idToGadgetDataModel;
};

}  // namespace game::deterministic
