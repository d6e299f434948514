/*
 * Gives rewards from a stepped list or a wheel; reading a listed reward leaves the step unchanged.
 */
#include "events/core/progression_model.h"

#include "inventory/rewards/wheel_rewards.h"

namespace game::events {

ResourcePtr LevelBasedProgression::TryGetReward() {
    if (_currentStep < 0 || _currentStep >= int32_t(_rewards.size())) return nullptr;
    return _rewards[size_t(_currentStep)];
}

void LevelBasedProgression::IncrementProgression() {
    // With three rewards, a highest level of 3 stops the step from moving.
    if (_highestLevelReached >= int32_t(_rewards.size())) return;
    ++_currentStep;
    if (_currentStep > _highestLevelReached) _highestLevelReached = _currentStep;
}

ResourcePtr RandomRewardProgression::TryGetReward() { return WheelRewards::Draw(_wheelId); }

}  // namespace game::events
