// The unlock conditions on a gadget: owned, equipped, selected, upgradable, or none upgraded.
#include <memory>

#include "engine/base/log.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_data_generator.h"
#include "gamedata/unlock/unlock_condition.h"

namespace game {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

std::shared_ptr<deterministic::GadgetDataGenerator> Gadgets() {
    return gamedata::DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>();
}

/// The condition's gadget; none, with an error naming its id, when the gadgets lack it.
std::shared_ptr<Equipment> GadgetOf(const UnlockCondition& condition) {
    // A missing generator and an unknown id end in the same error and null, and the tests that
    // start here treat both as a condition not met.
    if (const auto gadgets = Gadgets()) {
        const auto found = gadgets->GadgetsByStringId().find(condition.equipmentId);
        if (found != gadgets->GadgetsByStringId().end() && found->second) return found->second;
    }
    engine::Log::Error("[GetIsUnlocked] :: Equipment id not found " + condition.equipmentId,
                       "UnlockCondition");
    return nullptr;
}

bool TestGadgetOwned(const UnlockCondition& condition) {
    const auto gadget = GadgetOf(condition);
    return gadget && gadget->IsAvailable() && !gadget->IsLocked();
}

bool TestGadgetChosen(const UnlockCondition& condition) {
    const auto gadget = GadgetOf(condition);
    const EquipmentManager* gadgets = EquipmentManager::Instance();
    // Availability is required before the choice is compared, so a gadget that is not available
    // does not count as equipped or selected.
    if (!gadget || !gadgets || !gadget->IsAvailable()) return false;
    // This test serves two condition types: GadgetEquipped compares with the current equipment,
    // and GadgetSelected, through the other branch, with the selected one.
    const std::shared_ptr<Equipment> chosen = condition.conditionType == ConditionType::GadgetEquipped
                                                  ? gadgets->CurrentEquipment()
                                                  : gadgets->selectedEquipment;
    // Nothing chosen means not met. Ids are compared, not pointers, so a second object with the
    // same id would still match.
    return chosen && chosen->UniqueId() == gadget->UniqueId();
}

bool TestGadgetUpgradable(const UnlockCondition& condition) {
    const auto gadget = GadgetOf(condition);
    const EquipmentManager* gadgets = EquipmentManager::Instance();
    // No availability or lock test is added here; for a gadget that was found, the verdict is the
    // manager's.
    return gadget && gadgets && gadgets->IsUpgradable(*gadget);
}

// Whether no available gadget stands above its rarity's starting level.
bool TestNeverUpgradedAnyGadget(const UnlockCondition&) {
    const auto gadgets = Gadgets();
    // Without gadget data there is no upgraded gadget to find, so this condition holds where the
    // others here fail.
    if (!gadgets) return true;
    for (const auto& [id, gadget] : gadgets->GadgetsByStringId()) {
        // A gadget starting at level 3 passes at level 3 and ends the search with false at level
        // 4. Gadgets that are not available are passed over whatever their level.
        if (gadget->IsAvailable() && gadget->ItemLevel() > gadget->StartingLevel()) return false;
    }
    return true;
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::GadgetOwned, &TestGadgetOwned);
// Both this type and the next share one function, which reads the type back from the condition to
// know which gadget to compare with.
QUORVANE_UNLOCK_CONDITION(ConditionType::GadgetEquipped, &TestGadgetChosen);
QUORVANE_UNLOCK_CONDITION(ConditionType::GadgetSelected, &TestGadgetChosen);
QUORVANE_UNLOCK_CONDITION(ConditionType::GadgetUpgradable, &TestGadgetUpgradable);
QUORVANE_UNLOCK_CONDITION(ConditionType::NeverUpgradedAnyGadget, &TestNeverUpgradedAnyGadget);

}  // namespace game
