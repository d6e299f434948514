#pragma once

#include <string>

#include <functional>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "missions/mission_inventory.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class Gauge;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game::rewards {
class ResourceDisplayer;
}

namespace engine::animation {
class ClipPlayer;
}

namespace game::missions {

/// One step's reward on the season gauge, placed at its share of the bar, with its clips at
/// rest and as the gauge reaches it.
class MissionGaugeReward : public engine::Behaviour {
public:
    void Set(const MissionGaugeItem& step, float ratio);
    /// Plays the claim clip and waits for its length.
    engine::Routine RewardAnim();

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::Text> missionCount;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string idleAnim;
    std::string claimAnim;
    engine::Ref<engine::ui::RectTransform> rectTransform;

private:
    REFLECT(MissionGaugeReward);
};

/// The claimed missions against the largest step count, "claimed/last".
class MissionGaugeTextCount : public uiflow::UIFlowComponent {
public:
    static constexpr const char* SEPARATOR = "/";
    void OnOpen(const uiflow::Payload& payload) override;
    void Refresh();

    engine::Ref<engine::ui::Text> text;

private:
    REFLECT(MissionGaugeTextCount);
};

/// The season gauge of the mission center: the bar of claimed missions against the steps, the
/// step rewards along it, and the fill after a claim from the count shown before it, which
/// stops at the first step it reaches to play that step and hand over.
class MissionGaugeUI : public engine::Behaviour {
public:
    using Callback = std::function<bool()>;

    void Load();
    void SetRewards();
    void SaveMissionCount();
    void ResetSavedMissionsCount() { _savedGaugeMissionsCount = -1; }
    bool HasPendingAnimation() const { return _savedGaugeMissionsCount >= 0; }
    int32_t SavedMissionsCount() const { return _savedGaugeMissionsCount; }

    /// The bar's position of a count: each of the n steps takes 1/n of the bar.
    static float GetSliderProgress(const std::vector<MissionGaugeItem>& steps, int32_t count);
    float GetSliderProgress(int32_t count) const;
    /// The first step above the count, or an empty step.
    MissionGaugeItem GetNextMissionMilestone(int32_t count) const;
    /// The fill, one step a frame; `onReward` when it reaches a step, else `onEnd`.
    engine::Routine UpdateGaugeRewardsAnim(Callback onReward, Callback onEnd);
    engine::Routine LaunchCollectRewardAnim(MissionGaugeItem step, Callback onReward);

    float sliderAnimTime = 0.5f;
    engine::Ref<engine::ui::Gauge> slider;
    engine::Ref<engine::ui::RectTransform> rewardHolder;
    engine::Ref<MissionGaugeReward> missionGaugeReward;
    engine::Ref<engine::ui::Text> bubbleText;
    engine::Ref<MissionGaugeTextCount> missionGaugeTextCount;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(MissionGaugeUI);
    void OnPageOpened(const uiflow::Payload&) { Load(); }
    void SetBubble(int32_t count);

    int32_t _savedGaugeMissionsCount = -1;
    std::vector<std::pair<MissionGaugeItem, engine::Ref<MissionGaugeReward>>> _gaugeItemToReward;
};

}  // namespace game::missions
