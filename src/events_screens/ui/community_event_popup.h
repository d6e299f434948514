#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::animation {
class Animator;
class ClipPlayer;
}  // namespace engine::animation
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game {
class CharacterSkin;
}
namespace game::ui {
class OpenURL;
}
namespace game::liveevents {
class ACommunityEvent;
}

namespace game::events {

class VerticalGaugeRewardContainerUI;

/// A floating bubble of the community popup: the coach icon of another player and the length of
/// a race they ran, popping up somewhere in its parent after a delay.
class TravelDistanceBubble : public engine::Behaviour {
public:
    /// Shows the bubble after `delay` seconds at a random place of its parent, plays its clip,
    /// and hands it to `onEnd` once the clip is over.
    void SetDistance(const std::string& coachIconSprite, int64_t distance, float delay,
                     engine::Callback<void(TravelDistanceBubble&)> onEnd);

    engine::Ref<engine::ui::Image> coachIconImage;
    engine::Ref<engine::ui::Text> distanceText;
    engine::Ref<engine::animation::ClipPlayer> bubbleAnimation;
    std::string bubbleAnimationClip;

private:
    REFLECT(TravelDistanceBubble);

    engine::ui::RectTransform* Parent();

    engine::Ref<engine::ui::RectTransform> _parent;
    engine::animation::Sequence _sequence;
};

/// The screen of a community event, whose shared gauge every player fills: its description and
/// time left, the upright reward road, the player's own share and bubbles of other players'
/// races. While it is open and online it fills the road from the value the player last saw to
/// the community's, pays the milestones passed on the way in one grant and, when it paid any,
/// closes for the reward page, after which the popup chain opens it again.
class CommunityEventPopUpDisplayer : public uiflow::UIFlowComponent {
public:
    static constexpr const char* ENDS_IN = "ENDS_IN";
    static constexpr int BUBBLE_MAX_COUNT = 5;
    static constexpr float BUBBLE_DELAY_MIN = 0.5f;
    static constexpr float BUBBLE_DELAY_MAX = 3.5f;
    static constexpr const char* IsDone = "IsDone";

    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnUpdate() override;

    void OnClickInfoButton();
    void SetupRandomSkins();
    void DebugUpdateGaugeOnlyWithSteps(int64_t start, int64_t end);
    void ResetRewardsUIState();

    bool IsUpdating() const { return _isUpdating; }
    bool IsEventFinished() const { return _isEventFinished; }

    engine::Ref<engine::ui::Text> eventDescriptionText;
    engine::Ref<engine::ui::Text> endsInText;
    engine::Ref<engine::ui::Text> eventTimerText;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<engine::animation::ClipPlayer> clockAnimation;
    engine::Ref<VerticalGaugeRewardContainerUI> verticalGaugeRewardUI;
    engine::Ref<TravelDistanceBubble> travelDistanceBubblePrefab;
    std::vector<engine::Ref<engine::SceneObject>> toDeactivateOnEventFinished;
    engine::Ref<engine::animation::ClipPlayer> trailerAnimation;
    engine::Ref<engine::ui::Button> trailerButton;
    engine::Ref<ui::OpenURL> openUrl;
    std::vector<engine::Ref<CharacterSkin>> characterSkins;
    engine::Ref<engine::animation::Animator> bannerAnimator;
    engine::Ref<engine::Transform> bubbleParent;
    engine::Ref<engine::ui::Text> totalTraveledDistanceText;
    engine::Ref<engine::ui::Image> totalTraveledDistanceImage;

private:
    REFLECT(CommunityEventPopUpDisplayer);

    void WriteTimeLeft();
    engine::Routine TimerRoutine();
    engine::Routine SkinRoutine();
    void SetupScene();
    void SpawnBubbles();
    void UpdateGauge(int64_t initialValue, int64_t newValue);
    void OnGaugeAnimationEnd();
    void OnWaitEnd();
    void SetCloseButtonsInteractable(bool interactable);
    void OnBubbleEnd(TravelDistanceBubble& bubble);
    void OnClickTrailer();

    std::shared_ptr<liveevents::ACommunityEvent> _currentACommunityEvent;
    std::vector<ResourcePtr> _rewards;
    engine::Routine _timerRoutine;
    engine::Routine _skinRoutine;
    engine::animation::Sequence _gaugeSequence;
    engine::animation::Sequence _waitSequence;
    bool _isUpdating = false;
    bool _isEventFinished = false;
    std::unique_ptr<pool::ComponentObjectPool<TravelDistanceBubble>> _travelBubblePool;
};

}  // namespace game::events
