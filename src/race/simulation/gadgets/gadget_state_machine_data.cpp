/*
 * Builds a gadget's record from its shared data and its list of effects, indexing the effects by
 * role and working out the terrains none of them covers, and prints the record for messages.
 */
#include "race/simulation/gadgets/gadget_state_machine_data.h"

#include <stdexcept>

namespace game::deterministic {

GadgetStateMachineData::GadgetStateMachineData(
    std::string id, int32_t gadgetLevel, GadgetStateMachineType type,
    const GadgetSharedData& sharedData,
    std::vector<std::shared_ptr<GadgetStateMachineExtraData>> extraData)
    : Id(std::move(id)),
      Type(type),
      GadgetRarity(sharedData.Rarity),
      GadgetLevel(gadgetLevel),
      GadgetTagId(sharedData.TagId) {
    for (auto& entry : extraData) {
        if (ExtraDataDict.find(entry->remoteLink) != ExtraDataDict.end()) {
            throw std::invalid_argument(
                "[GadgetStateMachineData] Duplicated key exception | Duplicate Remote Link " +
                EnumName(entry->remoteLink));
        }
        // Starts at kAnyTerrain and loses each effect's terrains, so one listed by a single effect
        // is already gone; with no effects it stays kAnyTerrain. This has to precede the next
        // line, which empties entry.
        NoBonusTerrain = NoBonusTerrain & ~entry->TerrainsToExclude;
        ExtraDataDict[entry->remoteLink] = std::move(entry);
    }
}

std::string GadgetStateMachineData::ToString() const {
    return "[Id: " + Id + " Type:" + EnumName(Type) + " GadgetLevel:" +
           std::to_string(GadgetLevel) + " GadgetRarity:" +
           (GadgetRarity ? GadgetRarity->ToString() : std::string()) +
           " GadgetTagId:" + GadgetTagId.value_or("") + "]";
}

}  // namespace game::deterministic
