// The race modifiers, in the race simulation below the gadgets, read the gadgets through these.
#include <memory>
#include <string>
#include <vector>

#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_catalogue.h"
#include "gadgets/gadget_data_generator.h"
#include "race/simulation/modifiers/modifier_gadget_reads.h"

namespace game::deterministic {
namespace {

// Reads the loader's gadget generator directly, unlike allOf below, which reads the catalogue it
// is passed. The result is a new list of shared pointers in the order of the text-id map, and it
// is empty when no generator is found.
ModifierGadgetReads::Gadgets BalancingGadgets() {
    ModifierGadgetReads::Gadgets gadgets;
    if (const auto catalogue =
            gamedata::DataClassGenerator::GetDataGenerator<GadgetDataGenerator>()) {
        for (const auto& [id, gadget] : catalogue->GadgetsByStringId()) gadgets.push_back(gadget);
    }
    return gadgets;
}

// Initialising this constant performs the registration as a side effect; the comma operator then
// supplies the value true. Designated initialisers must follow the order in which the members are
// declared, so a new call has to be placed accordingly.
[[maybe_unused]] const bool registeredModifierGadgetReads =
    (ModifierGadgetReads::Register({
         .idOf = [](const Equipment& gadget) { return gadget.uniqueId(); },
         .tagsOf = [](const Equipment& gadget) -> const std::vector<std::string>& {
             // The stated return type keeps this a reference; a deduced one would copy the list of
             // tags on each call.
             return gadget.TagIds();
         },
         .rarityOf = [](const Equipment& gadget) { return gadget.SimulationRarity(); },
         .levelOf = [](const Equipment& gadget) { return gadget.ItemLevel(); },
         .catalogueRarity = [](const GadgetCatalogue& catalogue,
                               const std::string& name) -> std::shared_ptr<const Rarity> {
             // An unknown name gives a null rarity here, which is passed on as a null result
             // instead of being followed.
             const EquipmentRaritySpecs* rarity = catalogue.GetEquipmentRaritiesFromString(name);
             return rarity ? rarity->SimulationRarity() : nullptr;
         },
         .allOf = [](const GadgetCatalogue& catalogue) { return catalogue.GetAll(); },
         .availableOf =
             [](const GadgetCatalogue& catalogue) { return catalogue.GetAllAvailable(); },
         .unlockedWithLevel =
             [](const GadgetCatalogue& catalogue, gamedata::ComparisonOperation operation,
                int32_t level) { return catalogue.GetAllUnlockedWithLevel(operation, level); },
         .balancingGadgets = &BalancingGadgets,
     }),
     true);

}  // namespace
}  // namespace game::deterministic
