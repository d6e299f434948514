/*
 * Turns inventory quantities into the training levels of a player or an event. The constructors
 * settle the inventory ids, a refresh copies the quantities into the cached levels, and the power
 * is worked out from that cache after a fresh read. The base container sums four separate
 * quantities, while the unified one spreads a single quantity over all four levels.
 */
#include "progression/training/power_training_container.h"

#include <cmath>

#include "inventory/inventory_manager.h"
#include "race/racers/character_data.h"

namespace game::upgrader {
namespace {

std::string IconOrDefault(std::string iconId) {
    return iconId.empty() ? PowerTrainingContainer::DEFAULT_ICON : iconId;
}

// Cuts toward zero, so 3.9 becomes 3 and -0.5 becomes 0.
int32_t Truncated(float value) { return static_cast<int32_t>(std::trunc(value)); }

}  // namespace

PowerTrainingContainer::PowerTrainingContainer(std::string id, IInventoryManager* inventoryManager,
                                               std::string iconId)
    : EventPowerId(std::move(id)),
      IconId(IconOrDefault(std::move(iconId))),
      InventoryManager(inventoryManager) {
    // An id of "cup" gives "training_cup.run"; an empty id gives "training_run", without the dot.
    const std::string prefix =
        EventPowerId.empty() ? "training_" : "training_" + EventPowerId + ".";
    RunTrainingId = prefix + RunSuffix;
    SwimTrainingId = prefix + SwimSuffix;
    ClimbTrainingId = prefix + ClimbSuffix;
    FlyTrainingId = prefix + FlySuffix;
}

// Delegating rebuilds the ids and leaves the levels at their defaults. Levels set from a racer are
// not carried over, and a copy has to be refreshed before its getters reflect the inventory.
PowerTrainingContainer::PowerTrainingContainer(const PowerTrainingContainer& other)
    : PowerTrainingContainer(other.EventPowerId, other.InventoryManager, other.IconId) {}

int32_t PowerTrainingContainer::Quantity(const std::string& id) const {
    return InventoryManager ? InventoryManager->GetQuantity(id) : 0;
}

void PowerTrainingContainer::UpdateFromInventory() {
    TrainingLevels = {Quantity(RunTrainingId), Quantity(SwimTrainingId), Quantity(ClimbTrainingId),
                      Quantity(FlyTrainingId)};
}

int32_t PowerTrainingContainer::GetPowerLevel() {
    // Reading first means that levels set from a racer are overwritten here. To show an opponent,
    // use the individual getters instead. Quantities of 3, 5, 2 and 4 give 14.
    UpdateFromInventory();
    return TrainingLevels[0] + TrainingLevels[1] + TrainingLevels[2] + TrainingLevels[3];
}

std::unique_ptr<PowerTrainingContainer> PowerTrainingContainer::Copy() const {
    return std::make_unique<PowerTrainingContainer>(*this);
}

void PowerTrainingContainer::SetTrainingLevels(const CharacterData& racer) {
    TrainingLevels = {Truncated(racer.runPowerLevel), Truncated(racer.swimPowerLevel),
                      Truncated(racer.climbPowerLevel), Truncated(racer.flyPowerLevel)};
}

UnifiedPowerTrainingContainer::UnifiedPowerTrainingContainer(std::string id,
                                                             IInventoryManager* inventoryManager,
                                                             std::string iconId) {
    EventPowerId = std::move(id);
    // The default base constructor has run, so no "training_" ids were built; here all four
    // terrains point at the one event id.
    RunTrainingId = SwimTrainingId = ClimbTrainingId = FlyTrainingId = EventPowerId;
    IconId = IconOrDefault(std::move(iconId));
    InventoryManager = inventoryManager;
}

UnifiedPowerTrainingContainer::UnifiedPowerTrainingContainer(const PowerTrainingContainer& other)
    : UnifiedPowerTrainingContainer(other.EventPowerId, other.InventoryManager, other.IconId) {}

void UnifiedPowerTrainingContainer::UpdateFromInventory() {
    int32_t level = Quantity(EventPowerId);
    if (level == 0) {
        // An event power starts at 1, kept so that every later read agrees.
        if (InventoryManager && !EventPowerId.empty())
            InventoryManager->SetQuantity(EventPowerId, 1);
        // Without an inventory or an id nothing is stored, yet the level still reads as 1.
        level = 1;
    }
    TrainingLevels = {level, level, level, level};
}

int32_t UnifiedPowerTrainingContainer::GetPowerLevel() {
    UpdateFromInventory();
    // All four entries are equal, so one is the answer: a quantity of 6 gives a power of 6, not
    // 24.
    return TrainingLevels[0];
}

std::unique_ptr<PowerTrainingContainer> UnifiedPowerTrainingContainer::Copy() const {
    return std::make_unique<UnifiedPowerTrainingContainer>(*this);
}

std::unique_ptr<UnifiedPowerTrainingContainer>
UnifiedPowerTrainingContainer::GetUnifiedPowerTrainingContainer(std::string id,
                                                                IInventoryManager* inventoryManager,
                                                                std::string iconId) {
    auto container = std::make_unique<UnifiedPowerTrainingContainer>(
        std::move(id), inventoryManager, std::move(iconId));
    // Construction alone leaves the default levels. This read loads the real one and, for an event
    // with no quantity yet, already writes the starting 1 to the inventory.
    container->UpdateFromInventory();
    return container;
}

}  // namespace game::upgrader
