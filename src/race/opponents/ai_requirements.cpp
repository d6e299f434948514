/*
 * Measures the player's total power against the power of the opponents set for the current trophy
 * road level and reports the difference as a whole number. The registration at the end ties the
 * requirement to its data name.
 */
#include "race/opponents/ai_requirements.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/numeric.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/opponents/ai_manager.h"

namespace game::gamedata {
namespace {

training::TrainingManager* TrainingOfTheGame() {
    return RunningManager<training::TrainingManager>();
}

TrophyRoadManager* TrophyRoadOfTheGame() { return RunningManager<TrophyRoadManager>(); }

}  // namespace

std::optional<int32_t> PowerThresholdRequirement::Observe(RequirementsFactory&) {
    training::TrainingManager* trainings = TrainingOfTheGame();
    TrophyRoadManager* road = TrophyRoadOfTheGame();
    AiManager* ai = RunningManager<AiManager>();
    // A missing manager or level gives no value at all, which differs from a margin of 0.
    if (!trainings || !road || !ai) return std::nullopt;
    const TrophyRoadLevelPtr level = road->GetCurrentTrophyRoadLevel(false);
    if (!level) return std::nullopt;
    // Negative when the player is weaker. A total of 1250 against 1180.5 leaves 69.5, reported as
    // 69.
    const float margin = static_cast<float>(trainings->GetTotalPower()) -
                         ai->GetPowerLevelFromProfile(level->AiId());
    return engine::TruncateToInt32(margin);
}

QUORVANE_REQUIREMENT_KIND("Power Threshold", PowerThresholdRequirement);

}  // namespace game::gamedata
