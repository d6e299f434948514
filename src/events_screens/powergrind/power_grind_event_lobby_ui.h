#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
namespace animation {
struct AnimatorController;
class ClipPlayer;
}  // namespace animation
namespace ui {
class Button;
}
}  // namespace engine
namespace game {
class BagTypeButton;
class LoadingLobbyRacePanel;
namespace rewards {
class MagnetIconAnimator;
class MagnetIconManager;
}  // namespace rewards
namespace training {
class PlayerTrainingInformationsUi;
}
namespace ui {
class SplitRewardGaugeView;
}
namespace liveevents {
class TimerDisplayer;
}
namespace events {
class RollingTimer;
struct RacesDownloadedEvent;
}  // namespace events
}  // namespace game

namespace game::events {

class PowerGrindGameEvent;
class PowerGrindPlayButton;

/// The screen between the events page and a power-grind race. The player picks one of four
/// trainings and confirms it for the rest of the event's run; the race of that training is set
/// up behind the screen, and play spends a ticket and hands over to the race's own page. Back
/// from one of its races, the items collected fly into the training's gauge, and a milestone
/// passed brings the reward page, after which the lobby comes back.
class PowerGrindEventLobbyUI : public uiflow::AUIFlowBehaviour {
public:
    static constexpr float RACE_LOADING_TIMEOUT = 3.0f;
    static constexpr float WAIT_AFTER_MAGNET_ANIM = 0.17f;
    static constexpr float CHANGE_BUTTON_TEXT_ANIM_RATIO = 0.3f;
    static constexpr float START_RACE_TIMEOUT = 2.0f;
    static constexpr const char* StartRace = "StartRace";
    static constexpr const char* LOG_EMITTER = "PowerGrindEventLobbyUI";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PowerGrindEventLobbyPage; }
    /// The payload must be a `PowerGrindEventLobbyOpenParam`.
    void OnOpen(const uiflow::Payload& payload) override;
    /// A payload of true tears the race down; false keeps it for the race's page.
    void OnClose(const uiflow::Payload& payload) override;

    void OnClickBack();
    void OnClickPlayButton();
    void OnClickInfoButton();
    /// Selects a training by the key of its button; the choice is kept until it is confirmed.
    void ChoseTraining(const std::string& trainingType);
    void SetOfferTimer(RollingTimer* timer);
    /// Sets the race of the chosen training up behind the screen.
    void SpawnRace();
    void SetRaceLoadingState(bool loading);
    /// Input stays off until every block has its unblock.
    void BlockInput();
    void UnblockInput();

    int32_t BlockInputRequestCount() const { return _blockInputRequestCount; }
    bool RaceInstantiated() const { return _raceInstantiated; }

    engine::Ref<LoadingLobbyRacePanel> loadingPanel;
    engine::Ref<training::PlayerTrainingInformationsUi> trainingInformationPanel;
    engine::Ref<liveevents::TimerDisplayer> timerDisplayer;
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::Button> playButton;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<PowerGrindPlayButton> powerGrindPlayButton;
    engine::Ref<ui::SplitRewardGaugeView> rewardGauge;
    engine::Ref<rewards::MagnetIconManager> magnetIconManager;
    engine::Ref<engine::Transform> magnetTarget;
    /// The training bags and, in the same order, the training type each stands for ("run",
    /// "swim", "fly", "climb"); together they make the bag of each type.
    std::vector<engine::Ref<BagTypeButton>> bagButtonList;
    std::vector<std::string> bagButtonKeys;
    engine::Ref<engine::SceneObject> inputBlocker;
    engine::Ref<engine::Transform> frontLayer;
    /// Taken from the same object when left unset.
    engine::Ref<engine::animation::ClipPlayer> animationComponent;
    std::string firstOpenAnimationClip;
    std::string trainingChosenAnimationClip;
    std::string openAnimationClip;
    std::string idleAnimationClip;
    std::string closeAndPlayAnimationClip;
    /// The champion's animations while the lobby shows; its own come back when the race goes.
    std::string playerRuntimeAnimatorController;
    float gaugePauseTime = 0.53f;
    float chosenTrainingPathDuration = 1.0f;
    float chosenTrainingGaugeRewardSpawnDelay = 0.3f;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    REFLECT(PowerGrindEventLobbyUI);

    void GoBack();
    /// Takes down what the lobby set up for its race: the race itself, the camera and the champ.
    void TearDownRace();
    void LockChosenTraining();
    void AfterTrainingChosenClip();
    void AfterIdle();
    bool TryConsumeTicket();
    void InitializeGauge(int32_t value);
    void StartGaugeFill();
    void OnMagnetItemStart(int32_t started, int32_t total);
    void OnMagnetItemEnd(int32_t landed, int32_t total);
    void OnMagnetEnd(int32_t total);
    void StopMagnet();
    void SetEventAnimatorOnChamps();
    void RestoreChampAnimator();
    void FlyingText(const std::string& term);
    void PlayClip(const std::string& clip, bool stopOthers);
    float ClipLength(const std::string& clip) const;
    void OnRacesDownloaded(RacesDownloadedEvent event);

    engine::Routine SpawnRaceIfAlreadyDownloaded();
    engine::Routine SpawnRaceRoutine();
    engine::Routine StartGameRoutine();
    engine::Routine WaitForRaceLoad();
    engine::Routine CloseRaceRoutine(bool restoreAnimator);
    engine::Routine ReopenAfterRewards();
    engine::Routine ResumeGaugeAfterPause();

    std::shared_ptr<PowerGrindGameEvent> _currentGameEvent;
    int32_t _gaugeFrom = 0;
    int32_t _gaugeTo = 0;
    std::shared_ptr<rewards::MagnetIconAnimator> _magnetIconAnimator;
    int32_t _blockInputRequestCount = 0;
    engine::Routine _spawnRoutine;
    engine::Routine _downloadWait;
    engine::Routine _startRoutine;
    engine::Routine _closeRoutine;
    engine::Routine _rewardRoutine;
    engine::Routine _pauseRoutine;
    engine::animation::Sequence _lockSequence;
    engine::animation::Sequence _lockSteps;
    std::shared_ptr<engine::animation::AnimatorController> _cachedCharacterAnimator;
    std::shared_ptr<engine::animation::AnimatorController> _lobbyAnimator;
    engine::OrderedMap<std::string, engine::Ref<BagTypeButton>> bagButtons;
    bool _raceInstantiated = false;
    bool _listensToDownloads = false;
    bool _gaugeFillPending = false;
};

}  // namespace game::events
