// The inventory, below the gadgets, reads the gadgets its resources name through these calls.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/scriptable_manager.h"
#include "gadgets/visuals/visual_gadget_so.h"
#include "inventory/resources/inventory_gadgets.h"

namespace game {
namespace {

// The registration runs while this constant is initialised, before any manager need exist, so the
// calls look their manager up each time they are used.
[[maybe_unused]] const bool registeredInventoryGadgets =
    (InventoryGadgets::Register({
         .find = [](const std::string& gadgetId) -> std::shared_ptr<Equipment> {
             // This call reaches the equipment manager through RunningManager, while findStarted
             // uses its Instance; both give null when there is no manager.
             const auto* gadgets = RunningManager<EquipmentManager>();
             return gadgets ? gadgets->GetEquipmentByStringId(gadgetId) : nullptr;
         },
         .findStarted = [](const std::string& gadgetId) -> std::shared_ptr<Equipment> {
             const EquipmentManager* gadgets = EquipmentManager::Instance();
             return gadgets ? gadgets->GetEquipmentByStringId(gadgetId) : nullptr;
         },
         .rarityItem = [](const Equipment& gadget) -> const IRarityItem* { return &gadget; },
         .level = [](const Equipment& gadget) { return gadget.ItemLevel(); },
         .localizedName = [](const Equipment& gadget) { return gadget.LocalizedDisplayName(); },
         .payload =
             [](std::shared_ptr<Equipment> gadget) {
                 return uiflow::Payload::Share(std::move(gadget));
             },
         .stringIdOfNumber = [](int32_t number) -> std::optional<std::string> {
             // Numbers are resolved through the definitions of ScriptableManager, not through the
             // equipment manager, so this call does not depend on the latter.
             const ScriptableManager* definitions = ScriptableManager::Instance();
             const VisualGadgetSO* gadget =
                 definitions ? definitions->GetEquipmentById(number) : nullptr;
             // A missing manager and an unknown number both give no id. The stated return type
             // lets the lambda return nullopt here and a string id below.
             if (!gadget) return std::nullopt;
             return gadget->UniqueStringId();
         },
     }),
     true);

}  // namespace
}  // namespace game
