#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "inventory/rewards/gauge_reward_road.h"

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
namespace game {
class Currency;
namespace ui {
class BumpBehaviour;
class UIStateMachine;
}  // namespace ui
namespace rewards {
class MagnetIconAnimator;
class MagnetIconManager;
class ResourceDisplayer;
}  // namespace rewards
namespace uiflow {
class UIConfig;
}
}  // namespace game

namespace game::events {

/// One milestone of the mountain: its footprint count, its reward and how far the climb has
/// come to it. Also shows the previous, next and final milestones of the quest's banner.
class MountainQuestGaugeReward : public engine::Behaviour {
public:
    enum class State : int32_t {
        StatusToUnlock = 0,
        StatusUnlocked = 1,
        StatusToReveal = 2,
        Unlocking = 3,
        Reveal = 4,
    };

    /// Anchors the view at `positionRatio` of its holder's height, then as the form below.
    void SetStep(float positionRatio, int32_t count, const RoadElementPtr& milestone,
                 bool highlighted);
    /// Shows the milestone's reward and value, unlocked once `count` reaches it; a highlighted
    /// view is grown and shows its extra objects.
    void SetStep(int32_t count, const RoadElementPtr& milestone, bool highlighted);
    void SetState(State state);
    /// Bound to the view's animations.
    void BeforeReveal() { SetState(State::StatusToReveal); }
    void OnValueUnlocked() { SetState(State::Unlocking); }
    void Reveal() { SetState(State::Reveal); }

    State CurrentState() const { return _state; }

    engine::Ref<engine::ui::Text> milestoneText;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    std::vector<engine::Ref<engine::SceneObject>> highLightObjectsToShow;
    std::vector<engine::Ref<engine::Transform>> highLightObjectsToScale;
    float highlightScale = 1.5f;
    /// Taken from the same object when left unset.
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<ui::UIStateMachine> uiStateMachine;

protected:
    void Awake() override;

private:
    REFLECT(MountainQuestGaugeReward);

    /// The view's own rectangle and state machine where the scene left them unset.
    void TakeOwnParts();

    State _state = State::StatusToUnlock;
};

/// The mountain of the quest: one section of its gauge road at a time, drawn as an upright
/// slider with a view per milestone. A climb flies footprint icons from the last count the
/// player saw to the current one, marks each milestone passed and grants their rewards in one
/// call once it has been shown to its end. Main thread only.
class MountainQuestGauge : public engine::Behaviour {
public:
    static constexpr const char* STATE_DEFAULT = "Default";
    static constexpr const char* STATE_GAUGEFILLED = "GaugeFilled";
    static constexpr const char* GADGET_ASCENT = "gadget_ascent";
    static constexpr const char* PERK_CHOICE = "perk_choice";

    const std::shared_ptr<GaugeRewardRoad>& GaugeElements() const { return _gaugeElements; }
    void SetGaugeElements(std::shared_ptr<GaugeRewardRoad> road) { _gaugeElements = std::move(road); }
    /// The currency's icon flies during a climb and marks the count bubble.
    void SetCurrencySprite(const Currency& currency);
    /// Shows the section that holds `count`, its milestones and the final rewards.
    void Setup(int32_t count);
    void SetSliderValue(int32_t count);
    /// Where the slider stands for `count` on the current section, 0 to 1.
    float GetSliderRatio(int32_t count) const;
    /// Climbs from `previous` to `current`; false when nothing could fly, so that the same
    /// climb is offered again. `nextGaugeAnimation` tells whether the section ends filled.
    bool RampUp(int32_t previous, int32_t current, bool& nextGaugeAnimation);
    void BeforeRewardReveal();
    /// Reveals the section's views one after another.
    void RewardReveal();
    /// Scrolls so that the slider's tip stands at 37 % of the screen's height.
    void FocusOnSliderTip();

    const SplitGaugeRoad& CurrentSection() const { return _currentSection; }
    const std::vector<engine::Ref<MountainQuestGaugeReward>>& OrderedRewards() const {
        return _orderedRewards;
    }
    bool IsClimbing() const { return _magnetAnimator != nullptr; }
    /// The last section of the road, empty without one.
    SplitGaugeRoad LastSection() const;

    engine::Ref<uiflow::UIConfig> linkedConfig;
    engine::Ref<MountainQuestGaugeReward> gaugeReward;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::Transform> rewardHolder;
    engine::Ref<ui::UIStateMachine> uiStateMachine;
    float delayBetweenRewardReveal = 0.2f;
    engine::Ref<rewards::MagnetIconManager> magnetIconManager;
    int32_t maxMagnetAmount = 20;
    engine::Ref<engine::Transform> magnetStart;
    engine::Ref<engine::Transform> magnetEnd;
    engine::Ref<engine::ui::CanvasGroup> magnetHolder;
    engine::Ref<ui::BumpBehaviour> currencyBump;
    float endRampUpDelay = 0.5f;
    engine::Ref<engine::ui::Text> bubbleText;
    engine::Ref<engine::ui::Image> bubbleImage;
    engine::Ref<engine::ui::RectTransform> scrollViewContent;
    engine::Ref<engine::ui::RectTransform> gaugeHolder;
    float distanceBetweenReawrds = 150;
    engine::Ref<engine::ui::CanvasGroup> gaugeLastReward;
    std::vector<engine::Ref<MountainQuestGaugeReward>> lastGaugeRewardList;
    float maxFlyingCurrencyTime = 1;

    /// Runs once a climb has granted what it passed and given input back.
    engine::Signal<> onRampUpEnd;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(MountainQuestGauge);

    bool IsLastSection(const SplitGaugeRoad& section) const;
    void UnlockUpTo(int32_t count);
    void OnIconSpawned(int32_t started, int32_t total);
    void OnIconLanded(int32_t landed, int32_t total);
    void OnFlightEnd(int32_t total);
    void EndRampUp();
    void StopFlight();

    std::shared_ptr<GaugeRewardRoad> _gaugeElements;
    SplitGaugeRoad _currentSection;
    std::map<int64_t, std::vector<engine::Ref<MountainQuestGaugeReward>>> _rewardsByMilestone;
    std::vector<engine::Ref<MountainQuestGaugeReward>> _orderedRewards;
    std::shared_ptr<rewards::MagnetIconAnimator> _magnetAnimator;
    std::string _currencySprite;
    engine::animation::Sequence _safetyTween;
    engine::animation::Sequence _revealSequence;
    engine::animation::Sequence _endDelay;
    engine::animation::Sequence _focusTween;
    // The climb under way.
    int32_t _previous = 0;
    int32_t _current = 0;
    size_t _nextMilestone = 0;
    std::vector<ResourcePtr> _climbRewards;
    engine::ui::InputLock _inputLock;
};

}  // namespace game::events
