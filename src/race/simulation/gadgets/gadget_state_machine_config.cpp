/*
 * Files the gadget tables into two maps by gadget id, one of plain gadget rows and one of kind
 * rows that can make a factory, then turns those maps into what the simulation looks up.
 * AddGadgetsData fills the maps and refuses a row without an id. The generator's Init reads them,
 * making shared data from the first and factory models from the second. The rarity look-up has to
 * be set before Init runs, because its answers are stored.
 */
#include "race/simulation/gadgets/gadget_state_machine_config.h"

#include <stdexcept>

#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "race/simulation/gadgets/gadgets_data.h"

namespace game::deterministic {
namespace {

// Files one kind table under the interface all kinds share, so Row has to derive from
// ISerializedGadgetStateMachineData for the pointer to convert. rowType serves only the error
// text.
template <class Row>
void AddKind(const std::vector<Row>& rows, const char* rowType,
             engine::OrderedMap<std::string,
                                std::shared_ptr<const ISerializedGadgetStateMachineData>>& map) {
    for (const Row& row : rows) {
        if (!row.GADGET_ID || row.GADGET_ID->empty()) {
            throw std::invalid_argument(
                std::string("ERROR AT GadgetStateMachineConfig.AddGadgetsData(...) | ") + rowType +
                " with empty id");
        }
        // The map gets its own copy of the row, so the table's vector may change or go away
        // afterwards.
        map[*row.GADGET_ID] = std::make_shared<const Row>(row);
    }
}

}  // namespace

GadgetStateMachineConfig::GadgetStateMachineConfig(
    const std::vector<SerializedGadgetData>& gadgets,
    const std::vector<SerializedBonusMalusGadgetStateMachine>& bonusMalus,
    const std::vector<SerializedBoostGadgetStateMachine>& boost,
    const std::vector<SerializedLoadingGadgetStateMachine>& loading,
    const std::vector<SerializedLoadUnloadGadgetStateMachine>& loadUnload,
    const std::vector<SerializedTerrainSwitchGadgetStateMachine>& terrainSwitch,
    const std::vector<SerializedEvolutiveDistanceGadgetStateMachine>& evolutive,
    const std::vector<SerializedStackGadgetStateMachine>& stack) {
    AddGadgetsData(gadgets, bonusMalus, boost, loading, loadUnload, terrainSwitch, evolutive,
                   stack);
}

void GadgetStateMachineConfig::AddGadgetsData(
    const std::vector<SerializedGadgetData>& gadgets,
    const std::vector<SerializedBonusMalusGadgetStateMachine>& bonusMalus,
    const std::vector<SerializedBoostGadgetStateMachine>& boost,
    const std::vector<SerializedLoadingGadgetStateMachine>& loading,
    const std::vector<SerializedLoadUnloadGadgetStateMachine>& loadUnload,
    const std::vector<SerializedTerrainSwitchGadgetStateMachine>& terrainSwitch,
    const std::vector<SerializedEvolutiveDistanceGadgetStateMachine>& evolutive,
    const std::vector<SerializedStackGadgetStateMachine>& stack) {
    // Rows stored before a bad one stay in the maps when this throws: a direct caller keeps a
    // partly filled configuration, while the constructor leaves no object.
    for (const auto& row : gadgets) {
        if (!row.GADGET_ID || row.GADGET_ID->empty()) {
            throw std::invalid_argument(
                "ERROR AT GadgetStateMachineConfig.AddGadgetsData(...) | SerializedGadgetData with "
                "empty id");
        }
        _idToSerializedGadgetData[*row.GADGET_ID] = row;
    }
    // The order of these calls settles clashes: an id found in both the boost and the stack table
    // ends up with its stack row.
    AddKind(bonusMalus, "SerializedBonusMalusGadgetStateMachine", _idToStateMachineGadget);
    AddKind(boost, "SerializedBoostGadgetStateMachine", _idToStateMachineGadget);
    AddKind(loading, "SerializedLoadingGadgetStateMachine", _idToStateMachineGadget);
    AddKind(loadUnload, "SerializedLoadUnloadGadgetStateMachine", _idToStateMachineGadget);
    AddKind(terrainSwitch, "SerializedTerrainSwitchGadgetStateMachine", _idToStateMachineGadget);
    AddKind(evolutive, "SerializedEvolutiveDistanceGadgetStateMachine", _idToStateMachineGadget);
    AddKind(stack, "SerializedStackGadgetStateMachine", _idToStateMachineGadget);
}

void GadgetStateMachineDataGenerator::Initialize() {
    // The local pointer holds the section while Init walks references into it.
    const auto gadgets = gamedata::GameDataLoader::GadgetsData();
    if (gadgets) Init(gadgets->GetGadgetStateMachineConfig());
}

void GadgetStateMachineDataGenerator::Init(const GadgetStateMachineConfig& config) {
    for (const auto& [id, row] : config.IdToSerializedGadgetData()) {
        // A grade written "Epic" is asked for as "epic". With no look-up set the rarity is null.
        std::shared_ptr<const Rarity> rarity =
            _rarities ? _rarities(engine::ToLower(row.RARITY)) : nullptr;
        _idToGadgetSharedData[id] = GadgetSharedData(id, rarity, row.TAG_ID);
    }
    // Independent of the loop above: a gadget with a kind row but no plain row gets a model and no
    // shared data.
    for (const auto& [id, row] : config.IdToStateMachineGadget()) {
        _idToGadgetDataModel[id] = std::make_shared<GadgetDataModel>(*row);
    }
}

}  // namespace game::deterministic
