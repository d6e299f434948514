#pragma once

#include <cstdint>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/inventory_events.h"

namespace engine::ui {
class Text;
}
namespace game {
class AI1_14BalancingImport;
class BalancingCurve;
class Currency;
class InventoryManager;
}  // namespace game
namespace game::training {
class TrainingManager;
}

namespace game {

/// Lifts, once per player, the training of a player whose power lags behind the opponents of
/// their best trophies: a quarter of the missing power goes to each terrain. A flag in the
/// inventory records that the player was looked at. Run by events bound in the main scene.
class TrainingPatch : public engine::Behaviour {
public:
    void PatchPlayerTrainings();

    std::string _trainingFlagId = "gameplay_flags.training_update";
    engine::Ref<Currency> _trophies;
    engine::Ref<training::TrainingManager> _trainingManager;
    engine::Ref<InventoryManager> _inventoryManager;
    engine::Ref<engine::ui::Text> _oldPowerValueText;
    engine::Ref<engine::ui::Text> _newPowerValueText;
    InventoryAnalyticsParams _inventoryAnalyticsParams;

private:
    REFLECT(TrainingPatch);
    void Patch();
    engine::Routine WaitThenPatch();

    engine::Routine _waiting;
};

/// Gives back the power that the 1.14 balancing took from the players who carry its flag: the
/// four terrain levels are scaled to the power recommended at the player's trophy step, and the
/// flag is cleared. Run by events bound in the main scene.
class TrainingPatch1_14To1_13 : public engine::Behaviour {
public:
    static constexpr const char* TRAINING_FLAG_ID_1_14 = "gameplay_flags.training_update_1_14";

    void PatchPlayerTrainings();

    engine::Ref<Currency> _trophies;
    engine::Ref<AI1_14BalancingImport> _aiBalancing;
    engine::Ref<engine::ui::Text> _oldPowerValueText;
    engine::Ref<engine::ui::Text> _newPowerValueText;
    engine::Ref<InventoryManager> _inventoryManager;

private:
    REFLECT(TrainingPatch1_14To1_13);
    void Patch();
    engine::Routine WaitThenPatch();

    engine::Routine _waiting;
};

/// The checks of the 1.6 patch popup, bound in the main scene.
class VersioningOnePointSix : public engine::Behaviour {
public:
    /// The trophies' best so far becomes their current value.
    void OpenPatchPopUp();
    /// The player's power is below four times the curve at their trophies, or their trophies
    /// are above the minimum.
    bool ShouldPatchPlayer();

    engine::Ref<training::TrainingManager> trainingManager;
    engine::Ref<Currency> trophies;
    engine::Ref<BalancingCurve> trophiesLevelCurve;
    int32_t minimumTrophiesForPatch = 0;

private:
    REFLECT(VersioningOnePointSix);
};

}  // namespace game
