/*
 * Turns the rows of the gadget configuration into Equipment objects and indexes the same objects
 * by text id and by numeric id. Initialize fetches the configuration and the state-machine
 * generator from the loader and hands both to Init, which joins each row with its visual asset and
 * its simulation model. When an equipment manager was set, it supplies the rarities while the rows
 * are read and receives the finished list at the end, so it has to be set before the gadgets are
 * built.
 */
#include "gadgets/gadget_data_generator.h"

#include "gadgets/gadget_catalogue.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/visuals/visual_gadget_so.h"
#include "gamedata/game_data_loader.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "services/logging/zem_log.h"

namespace game::deterministic {
namespace {

constexpr const char* kEmitter = "GadgetDataGenerator";

}  // namespace

std::shared_ptr<deterministic::GadgetStateMachineDataGenerator>
GadgetDataGenerator::GadgetStateMachineDataGenerator() const {
    auto generator = _stateMachineGenerator.lock();
    if (!generator) {
        // The namespace has to be spelled out: inside this class the bare name finds the method,
        // not the type.
        generator = GetDataGenerator<deterministic::GadgetStateMachineDataGenerator>();
        // The cache is a weak pointer and does not prolong the generator's life; once it has
        // expired, or if none was found, the next call asks the loader again.
        _stateMachineGenerator = generator;
    }
    return generator;
}

void GadgetDataGenerator::Initialize() {
    const auto gadgets = gamedata::GameDataLoader::GadgetsData();
    const auto stateMachines = GadgetStateMachineDataGenerator();
    // Emptied before the check below, so that a missing input leaves empty maps and not the
    // gadgets of an earlier load.
    _gadgetsByStringId.clear();
    _gadgetsByNumericId.clear();
    if (!gadgets || !stateMachines) return;
    Init(gadgets->GetGadgetStateMachineConfig(), *stateMachines);
}

void GadgetDataGenerator::Init(
    const GadgetStateMachineConfig& config,
    const deterministic::GadgetStateMachineDataGenerator& stateMachines) {
    using pellwick::logging::ZemLog;
    _gadgetsByStringId.clear();
    _gadgetsByNumericId.clear();
    for (const auto& [id, row] : config.IdToSerializedGadgetData()) {
        // A look-up given to SetVisualGadgets replaces the search by string id. A gadget without a
        // visual is logged and still built, with a null visual.
        VisualGadgetSO* visual = _visuals ? _visuals(id) : VisualGadgetSO::FindByStringId(id);
        if (!visual) {
            ZemLog::Error(kEmitter, "[Initialize] gadget from remote settings with id " + id +
                                        " does not match with any visual gadget scriptable");
        }
        const auto model = stateMachines.IdToGadgetDataModel().find(id);
        const bool hasModel = model != stateMachines.IdToGadgetDataModel().end();
        if (!hasModel) {
            ZemLog::Error(kEmitter, "[Initialize] gadget from remote settings with id " + id +
                                        " does not match with any gadgetDataModel");
        }
        auto gadget = std::make_shared<Equipment>(
            row.ID, id,
            _equipmentManager ? _equipmentManager->GetEquipmentRaritiesFromString(row.RARITY)
                              : nullptr,
            row.TAG_ID, row.AI_REQUIREMENT, row.TROPHY_ROAD_RECOMMENDED_REQUIREMENT,
            row.SHOW_REQUIREMENT, row.COLLECTION_CATEGORY, row.SPECIFIC_AVAILABILITY,
            row.LOCALIZATION_KEY_GADGET_NAME, row.LOCALIZATION_KEY_GADGET_DESCRIPTION);
        gadget->SetVisualGadgetSO(visual);
        // A gadget without a kind row stays in the catalogue without simulation and display
        // data; asking it for its display data logs instead of reaching a missing model.
        if (hasModel) {
            const auto& factory = model->second->FactoryPtr();
            gadget->SetGadgetDtoConverter(GenerateContextualGadgetDTOConverter(factory.get()));
            gadget->SetGadgetStateMachineFactory(factory);
        }
        _gadgetsByStringId[id] = gadget;
        // If two rows share a numeric id, say 7, both stay reachable by text id, but 7 leads to
        // the one read last.
        _gadgetsByNumericId[row.ID] = gadget;
    }
    if (_equipmentManager) {
        GadgetCatalogue::EquipmentList all;
        for (const auto& [id, gadget] : _gadgetsByStringId) all.push_back(gadget);
        _equipmentManager->SetEquipments(std::move(all));
    }
}

}  // namespace game::deterministic
