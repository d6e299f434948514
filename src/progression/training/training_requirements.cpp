/*
 * Decides whether the player's training power meets the number a requirement row asks for.
 * PowerRequirement parses that number once and leaves the reading of the level to its subclasses:
 * four read one terrain each through TrainingLevel, the fifth asks the training manager for the
 * total. Levels are read afresh on each check, and with no running manager the requirement is not
 * met.
 */
#include "progression/training/training_requirements.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/tables/requirement_tables.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"

namespace game::gamedata {

PowerRequirement::PowerRequirement(const SerializedRequirementItem& row)
    : ARequirement(row), RequiredPower(RequirementValues::Integer(RequirementValueOf(row))) {}

bool PowerRequirement::IsValid(RequirementsFactory& factory) {
    const auto level = GetPowerLevel(factory);
    // Tests that a level is present, not that it is above zero: a level of 0 still goes to
    // Compares.
    return level && Compares(*level, RequiredPower);
}

namespace {

training::TrainingManager* TrainingOfTheGame() {
    return RunningManager<training::TrainingManager>();
}

/// One terrain's level of the player's own power, read from the inventory (a fresh container
/// holds only its starting levels until it reads).
std::optional<int32_t> TrainingLevel(size_t terrain) {
    training::TrainingManager* trainings = TrainingOfTheGame();
    if (!trainings) return std::nullopt;
    const auto container = trainings->GetDefaultTrainingContainer();
    container->UpdateFromInventory();
    // The index follows the order run 0, swim 1, climb 2, fly 3, as the four overrides below pass
    // it.
    return container->TrainingLevels[terrain];
}

}  // namespace

std::optional<int32_t> RunPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(0);
}
std::optional<int32_t> SwimPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(1);
}
std::optional<int32_t> ClimbPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(2);
}
std::optional<int32_t> FlyPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    return TrainingLevel(3);
}
std::optional<int32_t> TotalPowerRequirement::GetPowerLevel(RequirementsFactory&) {
    training::TrainingManager* trainings = TrainingOfTheGame();
    if (!trainings) return std::nullopt;
    // Without an argument this is the player's own power, and GetTotalPower reads the inventory
    // itself, so no update call comes first.
    return trainings->GetTotalPower();
}

QUORVANE_REQUIREMENT_KIND("Run Power", RunPowerRequirement);
QUORVANE_REQUIREMENT_KIND("Swim Power", SwimPowerRequirement);
QUORVANE_REQUIREMENT_KIND("Climb Power", ClimbPowerRequirement);
QUORVANE_REQUIREMENT_KIND("Fly Power", FlyPowerRequirement);
QUORVANE_REQUIREMENT_KIND("Total Power", TotalPowerRequirement);

}  // namespace game::gamedata
