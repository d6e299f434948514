#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/rewards/gauge_reward_road.h"

namespace engine {
class Transform;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine::ui

namespace game::ui {

class AResourceView;

/// One reward marker on a gauge: its reward, its milestone value and idle, claim and claimed
/// clips.
class RewardGaugeUIItem : public engine::Behaviour {
public:
    /// Shows the milestone and places the marker at `ratio` of the gauge's width.
    void Set(const RoadElementPtr& element, float ratio);
    /// Plays the claim clip, then the claimed look once the clip has played.
    void ClaimAnim();
    void SetAsClaimed();

    /// Shows the milestone's reward; a marker without one shows only its value.
    engine::Ref<AResourceView> resourceDisplayer;
    engine::Ref<engine::ui::Text> currencyNotchCountText;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string idleAnim;
    std::string claimAnim;
    std::string claimedAnim;
    engine::Ref<engine::ui::RectTransform> rectTransform;

protected:
    void Awake() override;

private:
    REFLECT(RewardGaugeUIItem);
    void Play(const std::string& clip);
};

/// A slider with reward markers along it, one per milestone: every gap between milestones takes
/// an equal share of the width, whatever its size. Value changes move the bubble and the fill
/// and claim the markers passed, at once or animated.
class GenericRewardGauge : public engine::Behaviour {
public:
    using ReachedCallback = std::function<void(const std::vector<RoadElementPtr>& reached)>;

    /// Sorts the milestones, makes one marker each (claimed up to `currentValue`) and shows the
    /// value. `startValue` is the value at the left end; -1 for none.
    void Initialize(std::vector<RoadElementPtr> elements, int currentValue, int startValue);
    void InitializeGaugeValues(int currentValue) { SetValue(currentValue, false); }
    /// Shows `gaugeValue` at once; markers above the old value and up to the new one are
    /// claimed, animated or not. Lowering claims and un-claims nothing.
    void SetValue(int gaugeValue, bool animateClaim);
    /// Rolls the bubble and the fill to `targetValue` over `sliderAnimTime`, claiming every
    /// milestone above the start value up to the target as the count passes it, and reports
    /// those milestones, in order, once the roll ends.
    void SetValueAnimated(int targetValue, ReachedCallback onReached = {});

    /// The slider's fraction for `value`.
    float GetSliderProgress(int64_t value) const;
    /// The first milestone above `value`, or none.
    RoadElementPtr GetNextMilestone(int value) const;
    void SetCountText(int value, int64_t total);
    void ClearCurrentGaugeUIItems();
    void InitializeItems(const std::vector<RoadElementPtr>& elements);

    const std::map<int64_t, engine::Ref<RewardGaugeUIItem>>& CurrencyMilestoneToUiItem() const {
        return _currencyMilestoneToUiItem;
    }
    int CurrentGaugeValue() const { return _currentGaugeValue; }

    float sliderAnimTime = 0.5f;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::Transform> rewardHolder;
    engine::Ref<RewardGaugeUIItem> rewardGaugeUIItemTemplate;
    engine::Ref<engine::ui::Text> bubbleText;
    engine::Ref<engine::ui::Text> rewardCountText;

private:
    REFLECT(GenericRewardGauge);
    engine::Routine AnimateRoutine(int targetValue, ReachedCallback onReached);
    void ShowBubble(int64_t value);
    int64_t LastMilestone() const;
    /// Claims the markers from milestone `next` on while their value is at most `upTo`.
    size_t ClaimUpTo(size_t next, int64_t upTo, std::vector<RoadElementPtr>& reached);

    std::map<int64_t, engine::Ref<RewardGaugeUIItem>> _currencyMilestoneToUiItem;
    int _currentGaugeValue = 0;
    int _gaugeStartValue = -1;
    std::vector<RoadElementPtr> _rewardGaugeItems;
    int64_t _shownBubble = INT64_MIN;
};

/// Drives a reward gauge over a road cut into consecutive splits: one split at a time, with its
/// own background and fill sprites, and the markers rebuilt and popped in when the value enters
/// the next split.
class SplitRewardGaugeView : public engine::Behaviour {
public:
    void Initialize(const GaugeRewardRoad& road, int currentValue);
    /// Shows `gaugeValue`; true when it entered another split, which rebuilds the markers.
    bool SetValue(int gaugeValue);
    /// Pops the markers in one after another, in milestone order.
    void SpawnRewardsAnimated();
    void HideRewards();
    void ResetColors() { UpdateGaugeColors(0); }

    /// Sprite `index`; past the list's end its last `loopSize` entries repeat. Throws for an
    /// empty list.
    const std::string& GetGaugeSpriteByIndex(int index) const;
    int SplitGaugeIndex() const { return _splitGaugeIndex; }

    engine::Ref<GenericRewardGauge> genericRewardGauge;
    engine::Ref<engine::ui::Image> gaugeBackgroundImage;
    engine::Ref<engine::ui::Image> gaugeFillImage;
    /// Sprite names per split; an empty entry is put first when the view wakes, so split 0 has
    /// no background.
    std::vector<std::string> gaugeSprites;
    int loopSize = 2;
    std::string changeSplitAnimationClip;
    std::string changeSplitAnimationName;
    float spawnRewardDelay = 0.17f;
    float spawnRewardItemDuration = 0.3f;
    engine::Ref<engine::animation::ClipPlayer> selfAnimation;

protected:
    void Awake() override;

private:
    REFLECT(SplitRewardGaugeView);
    bool UpdateSplitGauge(int value);
    void UpdateGaugeColors(int split);

    std::optional<GaugeRewardRoad> _gaugeRewardRoad;
    SplitGaugeRoad _splitGauge;
    int _splitGaugeIndex = 0;
};

}  // namespace game::ui
