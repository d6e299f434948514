#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inventory/resources/inventory_resource.h"

namespace game::events {

/// How a reward progression hands out its rewards.
enum class RewardModelType : int32_t { LevelBased = 0, CurrencyBased = 1, RandomRewardBased = 2 };

/// A small reward model: a list of rewards and a rule for the next one.
class ProgressionModel {
public:
    explicit ProgressionModel(std::vector<ResourcePtr> rewards) : _rewards(std::move(rewards)) {}
    virtual ~ProgressionModel() = default;

    virtual RewardModelType GetRewardModelType() const = 0;
    /// The next reward; none when the progression has none to give.
    virtual ResourcePtr TryGetReward() = 0;
    const std::vector<ResourcePtr>& Rewards() const { return _rewards; }

protected:
    std::vector<ResourcePtr> _rewards;
};

/// Rewards in a fixed order, one step at a time.
class LevelBasedProgression : public ProgressionModel {
public:
    LevelBasedProgression(int32_t highestLevelReached, std::vector<ResourcePtr> rewards)
        : ProgressionModel(std::move(rewards)), _highestLevelReached(highestLevelReached) {}

    RewardModelType GetRewardModelType() const override { return RewardModelType::LevelBased; }
    /// The reward of the current step while it lies within the list.
    ResourcePtr TryGetReward() override;
    /// Moves one step on, unless the highest level reached already covers every reward.
    void IncrementProgression();
    int32_t CurrentStep() const { return _currentStep; }
    int32_t HighestLevelReached() const { return _highestLevelReached; }

private:
    int32_t _highestLevelReached;
    int32_t _currentStep = 0;
};

/// Rewards drawn from a fortune wheel, one draw per question.
class RandomRewardProgression : public ProgressionModel {
public:
    explicit RandomRewardProgression(std::string wheelId)
        : ProgressionModel({}), _wheelId(std::move(wheelId)) {}

    RewardModelType GetRewardModelType() const override {
        return RewardModelType::RandomRewardBased;
    }
    /// A new draw of the wheel; none when the wheel is unknown or has nothing to give.
    ResourcePtr TryGetReward() override;
    const std::string& WheelId() const { return _wheelId; }

private:
    std::string _wheelId;
};

}  // namespace game::events
