#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "events_screens/ui/event_reward_ui.h"
#include "inventory/rewards/gauge_reward_road.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui
namespace game {
class CurrencyGaugeUI;
}
namespace game::ui {
class PunchScaleButton;
}
namespace game::liveevents {
class ACommunityEvent;
}

namespace game::events {

/// Shows a gauge road: a currency bar with a reward row standing at each milestone's value.
/// Rows are made by the widget and live as long as it does; for any value they say whether their
/// milestone is reached, and a fill from one value to another turns each row it crosses to
/// "Win". A fill sequence handed back is the caller's to kill when its screen goes away. Use it
/// from the main thread.
class GaugeRewardContainerUI : public engine::Behaviour {
public:
    /// A reward of the editor's trial road.
    struct DebugReward {
        std::string resourceId;
        int32_t quantity = 0;
        int32_t currencyNeeded = 0;
        ResourcePtr GetInventoryResource() const;
    };

    /// Builds the rows of `road`, each "Done" once `currentValue` reaches it; the gauge itself
    /// shows the road's currency as it stands.
    void Initialize(const GaugeRewardRoad& road, int32_t currentValue,
                    const std::string& currencySprite);
    void UpdateGaugeRewardsInstant(int32_t currentValue);
    void UpdateGaugeRewardsInstant(int64_t currentValue);
    /// Fills the gauge from `initialValue` by `amountToAdd` over about `duration` seconds; the
    /// rows passed turn to "Win" as the fill reaches them, and `onCurrencyAnimationEnd` runs
    /// 0.2 s after the gauge stops.
    void AnimateCurrency(int64_t initialValue, int64_t amountToAdd, float duration);
    /// The milestone by milestone fill from `startValue` to `endValue` of the road the rows were
    /// built from: 0.5 s to each milestone, its row "Win", a 0.7 s pause, and 0.5 s to the end.
    engine::animation::Sequence AnimateCurrency(int64_t startValue, int64_t endValue,
                                                const GaugeRewardRoad& road);
    /// Marks "Win" at once every row above `initialValue` and below `currentValue`.
    void AnimateRewardsInstant(int64_t initialValue, int64_t currentValue);
    void SetRewardState(const RoadElementPtr& element, const std::string& stateName);
    /// Fills the gauge at once; the rows keep their states.
    void SetValue(int64_t value);
    /// The gauge's slider moved from `startValue` to `endValue` over `duration` seconds.
    engine::animation::Sequence AnimateGauge(int64_t startValue, int64_t endValue, float duration);
    void PlaceDebugRewards();

    bool IsInitialized() const { return _isInitialized; }
    void SetIsInitialized(bool initialized) { _isInitialized = initialized; }
    int64_t MaxCurrency() const { return _maxCurrency; }
    /// The row of a milestone, or null.
    EventRewardUI* RewardFor(const RoadElementPtr& element) const;
    const engine::OrderedMap<RoadElementPtr, engine::Ref<EventRewardUI>>& Rewards() const {
        return _rewardPrefabContainer;
    }

    engine::Ref<engine::ui::RectTransform> rewardParents;
    engine::Ref<CurrencyGaugeUI> currencyGaugeUI;
    engine::Ref<EventRewardUI> eventRewardUIPrefab;
    engine::Ref<engine::ui::Image> bubbleCurrencyImage;
    std::vector<DebugReward> debugRewards;
    int32_t debugMaxCurrency = 0;
    int32_t debugCurrentCurrency = 0;
    engine::Callback<void()> onCurrencyAnimationEnd;

protected:
    virtual void InstantiateRewards(const std::vector<RoadElementPtr>& elements,
                                    int32_t currentValue, const std::string& currencySprite);
    /// A new row from the template under `rewardParents`, at `position` along the gauge.
    EventRewardUI& CreateReward(float position);
    /// The length of the gauge: the width of `rewardParents`, its height for the upright road.
    virtual float GaugeLength() const;
    virtual void PlaceReward(EventRewardUI& reward, float position) const;
    void DestroyRewards();
    engine::animation::Tweener GaugeTween(int64_t startValue, int64_t endValue, float duration);

    int64_t _maxCurrency = 0;
    bool _isInitialized = false;
    engine::OrderedMap<RoadElementPtr, engine::Ref<EventRewardUI>> _rewardPrefabContainer;

private:
    REFLECT(GaugeRewardContainerUI);

    engine::Routine AnimateRewards(int64_t initialValue);
    /// One pass over the pending rows from the last: each the gauge has passed turns "Win".
    void MarkPassed(std::vector<RoadElementPtr>& pending);

    engine::Routine _animateRewards;
};

/// The upright road of a community event: the last milestone is a best-reward row of its own
/// beside the gauge, cosmetics not yet reached show their hidden look, and multiplier rewards
/// use a row of their own. Rows are pooled and reused across fills.
class VerticalGaugeRewardContainerUI : public GaugeRewardContainerUI {
public:
    static constexpr const char* HIDDEN_STATE_SUFFIX = "hidden";

    void Initialize(const std::shared_ptr<liveevents::ACommunityEvent>& communityEvent);
    /// Gives every row back to its pool.
    void ResetRewards();
    /// Every row, the best reward too, back to the not-done look.
    void ResetRewardsUIState();
    void UpdateBestReward(int64_t value);
    /// Tells what the best reward is while the community has not reached it.
    void OnBestRewardClicked();

    engine::Ref<EventRewardUI> bestRewardUI;
    engine::Ref<ui::PunchScaleButton> punchScaleButton;
    engine::Ref<EventRewardUI> multiplierEventRewardPrefab;

protected:
    float GaugeLength() const override;
    void PlaceReward(EventRewardUI& reward, float position) const override;

private:
    REFLECT(VerticalGaugeRewardContainerUI);

    void BuildRows(const std::vector<RoadElementPtr>& elements, int64_t value);

    std::unique_ptr<pool::ComponentObjectPool<EventRewardUI>> _rewardPool;
    std::unique_ptr<pool::ComponentObjectPool<EventRewardUI>> _multiplierRewardPool;
    std::shared_ptr<liveevents::ACommunityEvent> _aCommunityEvent;
};

/// The squad event's road, whose next milestone to reach is marked "Current"; the last row is
/// drawn a little short of the gauge's end.
class SquadGaugeRewardContainerUI : public GaugeRewardContainerUI {
public:
    /// The index of the milestone to reach next: 0 below the first, -1 at or past the last.
    static int32_t CurrentRewardIndex(const std::vector<RoadElementPtr>& elements, int64_t value);

    float lastRewardOffset = 5;

protected:
    void InstantiateRewards(const std::vector<RoadElementPtr>& elements, int32_t currentValue,
                            const std::string& currencySprite) override;

private:
    REFLECT(SquadGaugeRewardContainerUI);
};

}  // namespace game::events
