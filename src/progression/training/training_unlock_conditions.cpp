// The unlock conditions on the player's power and the training slots.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/text/unicode.h"
#include "gamedata/unlock/unlock_condition.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/training/training_slot.h"

namespace game::training {
namespace {

using gamedata::ConditionType;
using gamedata::UnlockCondition;

// Null while no training manager runs; the tests below check for it and then answer false.
TrainingManager* Trainings() { return RunningManager<TrainingManager>(); }

bool TestPlayerPower(const UnlockCondition& condition) {
    auto* trainings = Trainings();
    // Without this test a missing manager could pass for a power of 0 and meet PlayerPowerEqual
    // with value 0.
    if (!trainings) return false;
    const int32_t power = trainings->GetTotalPower();
    // One function serves both power kinds. For a value of 50, a power of 60 meets
    // PlayerPowerAbove and fails PlayerPowerEqual, while 50 meets both, since Above includes the
    // value itself.
    return condition.conditionType == ConditionType::PlayerPowerAbove ? power >= condition.value
                                                                      : power == condition.value;
}

bool TestTrainingInProgress(const UnlockCondition&) {
    auto* trainings = Trainings();
    return trainings && trainings->IsAnySlotInProgress();
}

bool TestTrainingCanCollect(const UnlockCondition&) {
    auto* trainings = Trainings();
    return trainings && trainings->CanCollectTraining();
}

bool TestTrainingCanStart(const UnlockCondition&) {
    auto* trainings = Trainings();
    return trainings && trainings->CanStartTraining();
}

// Whether the training bag popup open now shows a tutorial pack.
bool TestTutorialTrainingBag(const UnlockCondition&) {
    auto* trainings = Trainings();
    TrainingSlot* slot = nullptr;
    // The slot is read only after the call has answered true; until then it stays null.
    if (!trainings || !trainings->TryGetCurrentRealTrainingBagPopupOpened(slot)) return false;
    const auto pack = slot->CurrentTrainingPackData();
    // The id is lowered first, so "Tuto_1" and "TUTO_1" both match. The pack is null when the pack
    // table lacks the slot's id, and that counts as no tutorial.
    return pack && engine::ToLower(pack->PackId()).find("tuto") != std::string::npos;
}

}  // namespace

QUORVANE_UNLOCK_CONDITION(ConditionType::PlayerPowerAbove, &TestPlayerPower);
QUORVANE_UNLOCK_CONDITION(ConditionType::PlayerPowerEqual, &TestPlayerPower);
QUORVANE_UNLOCK_CONDITION(ConditionType::TrainingInProgress, &TestTrainingInProgress);
QUORVANE_UNLOCK_CONDITION(ConditionType::TrainingCanCollect, &TestTrainingCanCollect);
QUORVANE_UNLOCK_CONDITION(ConditionType::TrainingCanStart, &TestTrainingCanStart);
QUORVANE_UNLOCK_CONDITION(ConditionType::TutorialTrainingBag, &TestTutorialTrainingBag);

}  // namespace game::training
