#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/ui/event_system.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class TimelinePlayer;
namespace animation {
class Animator;
}
namespace render {
class SpriteRenderer;
}
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine
namespace game {
class CharacterSkin;
class Currency;
class GaugeRewardRoad;
namespace liveevents {
class TimerDisplayer;
}
}  // namespace game

namespace game::events {

class MountainQuestGauge;
class PerkChoiceGameEvent;

/// The page of the mountain quest, a perk-choice event climbed by footprints. Each opening
/// replays the climb from the footprints the player last saw to those earned since; a section
/// filled brings the next one in through the page's transition first. Play enters the event.
class MountainQuestPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* EVENT_COMPLETE = "EVENT_COMPLETE";
    static constexpr const char* TRACK_LAST_GAUGE = "UI/LastGauge";
    static constexpr const char* TRACK_DEFAULT_GAUGE = "UI/DefaultGauge";
    static constexpr const char* LOG_EMITTER = "MountainQuestPage";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MountainQuestPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OnClickStart();
    void OnClickInfoButton();
    /// The back button: back to the events page.
    void Close();
    /// Signals of the transition timeline.
    void OnTimelineEnd();
    void OnNewGaugeSpawnReward();

    /// A climb stopped at a filled section: the next opening plays the transition first.
    bool NextGaugeAnimation() const { return _nextGaugeAnimation; }

    engine::Ref<MountainQuestGauge> gauge;
    engine::Ref<engine::TimelinePlayer> playableDirector;
    engine::Ref<engine::ui::Button> playButton;
    engine::Ref<engine::SceneObject> availablePlayButton;
    engine::Ref<engine::SceneObject> unavailablePlayButton;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<liveevents::TimerDisplayer> timerDisplayer;
    engine::Ref<engine::ui::Image> logoImage;

protected:
    void Update() override;

private:
    REFLECT(MountainQuestPage);

    void TriggerRampUp();
    void TriggerTimeline();
    void SetPlayButtonAvailable(bool available);
    void EnableInput();
    void DisableInput();
    void FlyingText(const std::string& term);

    Currency* _gaugeCurrency = nullptr;
    std::shared_ptr<GaugeRewardRoad> _gaugeRoad;
    std::shared_ptr<PerkChoiceGameEvent> _linkedEvent;
    bool _nextGaugeAnimation = false;
    bool _initialized = false;
    /// The climb of an opening waits for the page's first frame on screen: the page opens before
    /// its objects wake, and footprints sent from a sleeping page would never be seen to fly.
    bool _rampUpPending = false;
    engine::ui::InputLock _inputLock;
};

/// One look of the mountain behind the page, by chapter of the quest.
struct MountainBackground {
    std::string name;
    engine::render::Color mountainBackgroundColor;
    bool hasAurora = false;
    std::string auroraMaterial;
    bool hasStar = false;
    bool hasCloud = false;
    std::string skyMaterial;
    engine::render::Color leftGradientColor;
    engine::render::Color buttomGradientColor;
};

/// The scene behind the mountain quest's page: the player's champ in the current skin before a
/// mountain whose sky follows the quest's chapter. It shows while the page is open.
class MountainQuestBackgroundScene : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MountainQuestPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// The look of the current chapter (the first for none, the last past the end).
    void UpdateBackgroundMountains();
    void SetMountainQuestTheme(const MountainBackground& background);

    engine::Ref<CharacterSkin> characterSkin;
    engine::Ref<engine::animation::Animator> gadgetAnimator;
    engine::Ref<engine::ui::Image> mountainBackgroundSpriteRenderer;
    engine::Ref<engine::SceneObject> auroraObject;
    engine::Ref<engine::ui::Image> auroraSpriteRenderer;
    engine::Ref<engine::SceneObject> starObject;
    engine::Ref<engine::SceneObject> cloudObject;
    engine::Ref<engine::ui::Image> skySpriteRenderer;
    engine::Ref<engine::ui::Image> leftGradientImage;
    engine::Ref<engine::ui::Image> buttomGradientImage;
    std::vector<MountainBackground> mountainsBackgrounds;

    /// The root of the scene, shown only while the page is open; its own object when unset.
    engine::Ref<engine::SceneObject> sceneRoot;

private:
    REFLECT(MountainQuestBackgroundScene);

    engine::Routine DressChamp();

    engine::Routine _skinRoutine;
};

}  // namespace game::events
