#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events_screens/ui/event_ui_progression.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game {
class CurrencyGaugeUI;
class GaugeRewardRoad;
}  // namespace game
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::ui {
class UIStateMachine;
}

namespace game::events {

/// The ladder of an event's levels on its banner: one reward per level joined by a line, the
/// level to play ringed. Past a few levels the row is centred on the current one (or the last
/// won). On the end-of-race progression the current level's reward is then won or lost.
class LevelUIProgression : public AEventUIProgression {
public:
    static constexpr const char* RaceKey = "RACE";
    enum class CenterMode : int32_t { CenterOnCurrent = 0, CenterOnLastWon = 1 };

    void SetEventProgression(AGameEvent& gameEvent) override;
    /// The rows for `currentLevelIndex`, then, after `_waitBeforeAnimation` seconds, the
    /// current one won or lost and `onEnd` called.
    void SetEventLevelProgressionTimed(AGameEvent& gameEvent, int32_t currentLevelIndex,
                                       bool hasWon, engine::Callback<void()> onEnd);
    static std::string GetStateFromLevelIndex(int32_t currentLevelIndex, int32_t levelIndex);

    const std::vector<engine::Ref<EventRewardUI>>& LevelRewards() const {
        return _levelBasedRewardUI;
    }

    float _waitBeforeAnimation = 0;
    engine::Ref<engine::ui::RectTransform> _levelLink;
    engine::Ref<engine::ui::Text> _levelProgressionText;
    int32_t _centerAfterReward = 3;
    CenterMode _centerMode = CenterMode::CenterOnCurrent;
    float _levelLinkYOffset = -4;

protected:
    void PrepareRows(AGameEvent& gameEvent);
    void BuildRows(AGameEvent& gameEvent, int32_t currentLevelIndex);
    void PlaceRows(AGameEvent& gameEvent);

    std::vector<engine::Ref<EventRewardUI>> _levelBasedRewardUI;

private:
    REFLECT(LevelUIProgression);

    engine::Routine AnimateLevel(bool hasWon, engine::Callback<void()> onEnd);
    const std::string& LocalizedRace();

    std::string _localizedRace;
    engine::Routine _animation;
};

/// A battle royale's ladder, which also tells a lost run: disqualified, with a restart or a
/// free entry, and the fee's footer when either shows.
class BattleRoyalUIProgression : public LevelUIProgression {
public:
    void SetEventProgression(AGameEvent& gameEvent) override;

    engine::Ref<engine::ui::CanvasGroup> _disqualifiedCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _progressionCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _winLoseCrossCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _restartCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _freeEntryCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _footerEntryFee;

private:
    REFLECT(BattleRoyalUIProgression);
};

/// A gauge event's milestones on its currency gauge, the next one to reach ringed; past a few
/// milestones the row is centred on it. On the end-of-race progression the gauge fills from
/// the old value to the new and each milestone passed is won.
class GaugeUIProgression : public AEventUIProgression {
public:
    static constexpr float DefaultSliderYPosition = -4.5f;
    enum class CenterMode : int32_t { CenterOnCurrent = 0, CenterOnLastWon = 1 };

    void SetEventProgression(AGameEvent& gameEvent) override;
    /// Nothing, and `onEnd` never called, for an event without a gauge.
    void SetEventGaugeProgressionTimed(AGameEvent& gameEvent, int64_t previousValue,
                                       int64_t newValue, engine::Callback<void()> onEnd);

    static std::string GetStateForGaugeReward(int64_t milestoneValue, int64_t currencyValue,
                                              const std::vector<int64_t>& stepValues);
    static bool IsNextGaugeReward(int64_t milestoneValue, int64_t currencyValue,
                                  const std::vector<int64_t>& stepValues);

    const std::vector<engine::Ref<EventRewardUI>>& GaugeRewards() const;

    engine::Ref<CurrencyGaugeUI> _currencyGaugeUi;
    float _rewardHeight = 0;
    float _waitBeforeAnimation = 0.33f;
    int32_t _centerAfterReward = 3;
    int32_t _requiredNumberOfRewardToCenter = 5;
    CenterMode _centerMode = CenterMode::CenterOnCurrent;
    float _rewardXOffset = 0;
    std::vector<engine::Ref<engine::ui::Image>> _currenciesToken;

private:
    REFLECT(GaugeUIProgression);

    void ClearRows(AGameEvent& gameEvent);
    void FillBar(const GaugeRewardRoad& road, int64_t value);
    void BuildRows(const GaugeRewardRoad& road, int64_t value);
    /// Throws std::runtime_error "Couldn't find the next gauge reward" when no milestone is the
    /// next one for the road's currency.
    void PlaceRows(const GaugeRewardRoad& road);
    void ShowTokens(const GaugeRewardRoad& road);
    /// Wins each row whose step `value` has reached, once.
    void SetRewards(int64_t value);
    engine::Routine AnimateGauge(std::shared_ptr<GaugeRewardRoad> road, int64_t previousValue,
                                 int64_t newValue, engine::Callback<void()> onEnd);

    std::vector<engine::Ref<EventRewardUI>> _gaugeBasedRewardUI;
    /// One entry per step, in step order: whether its row has been won already.
    std::vector<std::pair<float, bool>> _bumped;
    engine::Routine _animation;
};

/// The rewards a random event may give: the wheels of its ranking, or its wheel's rewards
/// beside the best one.
class RandomUIProgression : public AEventUIProgression {
public:
    void SetEventProgression(AGameEvent& gameEvent) override;

    int32_t maxBestRewardsDisplayed = 4;

private:
    REFLECT(RandomUIProgression);

    void AddRow(const std::string& resourceId, int32_t quantity);
};

/// The one reward of a single-level event; on the end-of-race progression, the objects of a
/// win or of a loss.
class UniqueRewardProgression : public AEventUIProgression {
public:
    void SetEventProgression(AGameEvent& gameEvent) override;
    void SetEventProgression(AGameEvent& gameEvent, bool hasWon);

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    std::vector<engine::Ref<engine::SceneObject>> _showOnWin;
    std::vector<engine::Ref<engine::SceneObject>> _showOnLose;

private:
    REFLECT(UniqueRewardProgression);
};

/// Reward views placed by hand, each ticked once the gauge event's currency reaches the
/// milestone that pays its reward.
class ExplicitRewardProgression : public AEventUIProgression {
public:
    struct RewardStateMachine {
        std::string rewardId;
        engine::Ref<ui::UIStateMachine> stateMachine;
    };

    void SetEventProgression(AGameEvent& gameEvent) override;

    std::vector<RewardStateMachine> rewards;

private:
    REFLECT(ExplicitRewardProgression);
};

}  // namespace game::events
