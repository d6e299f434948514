// The gadgets as the loot and availability pools see them.
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_data_generator.h"
#include "gamedata/loot/collectible_kinds.h"

namespace game {
namespace {

using gamedata::CollectibleState;

// A gadget of the loaded balancing, by its text id.
std::optional<CollectibleState> GadgetState(const std::string& id) {
    const auto gadgets =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>();
    if (!gadgets) return std::nullopt;
    const auto found = gadgets->GadgetsByStringId().find(id);
    if (found == gadgets->GadgetsByStringId().end() || !found->second) return std::nullopt;
    const Equipment& gadget = *found->second;
    const EquipmentRaritySpecs* rarity = gadget.equipmentRarity();
    return CollectibleState{id, rarity ? rarity->id : "", !gadget.IsLocked(),
                            gadget.IsAvailable() || gadget.SpecificAvailability()};
}

}  // namespace

QUORVANE_COLLECTIBLE_KIND("gadget", &GadgetState);

}  // namespace game
