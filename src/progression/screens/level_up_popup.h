#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::render {
class ParticleSystem;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game {
class InventoryManager;
}
namespace game::events {
class EventBusScriptable;
}
namespace game::ui {
class UIParticleSystemEvent;
}
namespace game::upgrader {
class PowerTrainingContainer;
}

namespace game::training {
class LevelUpPopup;
class PlayerTrainingInformationsUi;
class TrainingData;
class TrainingManager;
class TrainingRaritySpecs;
}  // namespace game::training

namespace game::upgrader::ui {

/// The event power counter of the level-up popup: the power shown with the event's icon, and
/// one star per point gained that flies in and adds one as it lands. The stars take their
/// rhythm from a particle system (one burst a point) and its death relay.
class EventPowerInformationsUi : public engine::Behaviour {
public:
    static constexpr const char* DefaultTextStyle = "Normal";

    /// A named look of the counter: the picture shown before the number.
    struct TextStyle {
        std::string name;
        std::string sprite;
    };

    /// Shows the container's power with its icon's look.
    void UpdatePlayerPower(upgrader::PowerTrainingContainer& container);
    /// Shows `power` with the look named `iconId`, or "Normal" when no look has that name.
    void SetPlayerPower(int32_t power, const std::string& iconId);
    void IncrementPlayerPower();
    /// One star a point; each landing adds one to the counter.
    void StartEventPowerAnimation(int32_t powerAdded);
    /// Stops the stars where they are; the counter keeps what landed.
    void EndEventPowerAnimation();
    /// A star reached the counter.
    void OnMagneticItemDestinationReached();
    void PlayParticleUI();
    void StopParticleUI();
    bool IsMagneticAnimationActive() const { return _isMagneticAnimationActive; }
    int32_t CurrentPower() const { return _currentPower; }

    engine::Ref<engine::ui::Text> _powerText;
    /// The look's picture beside the number; without it the picture goes inside the text.
    engine::Ref<engine::ui::Image> _powerIcon;
    /// The sparkle around the counter while the power goes up.
    engine::Ref<engine::SceneObject> _uiParticle;
    engine::Ref<engine::render::ParticleSystem> _eventPowerParticleSystem;
    engine::Ref<game::ui::UIParticleSystemEvent> _particleSystemEvent;
    engine::Ref<training::LevelUpPopup> _levelUpPopup;
    /// The stars that fly, reused in turn; they start where they lie and end on `_powerText`.
    std::vector<engine::Ref<engine::ui::RectTransform>> _flyers;
    /// Where the stars land, beside them.
    engine::Ref<engine::ui::RectTransform> _flyTarget;
    std::vector<TextStyle> _textStyles;

private:
    REFLECT(EventPowerInformationsUi);

    void OnParticleBorn();
    void OnParticlesFinished();
    void Listen(bool on);
    void ShowPower();
    static engine::Routine Fly(EventPowerInformationsUi* host, engine::ui::RectTransform* flyer,
                               float seconds);

    bool _isMagneticAnimationActive = false;
    bool _listening = false;
    int32_t _currentPower = 0;
    std::string _iconId;
    size_t _nextFlyer = 0;
    std::vector<engine::Routine> _flights;
};

}  // namespace game::upgrader::ui

namespace game::training {

/// The level-up popup (`LevelUpPopup`) as the player sees it: the card just collected with its
/// points, the power panel whose terrain line and total count up, the event power counter, and
/// the tap that speeds it up or, at the end, goes back to the page the reward page covered.
///
/// Plays its steps through an animator whose vocabulary the popup's controller provides: the
/// bools "Open" and "HasEventPower", the trigger "EventPowerBump", a trigger per terrain
/// ("Run", "Swim", "Climb", "Fly") and the states "Idle", "PowerUpdate", "OpenEventPower",
/// "OpenEventPowerNoTransition" and "EventPowerClose". A level-up state ends through
/// `OnLevelUpAnimationEnd`, which `LevelUpAnimation` calls.
class LevelUpPopup : public engine::Behaviour {
public:
    enum class TapToContinueState : int32_t { INTRO = 0, SKIP = 1, END = 2 };

    static constexpr float SPEED_UP_ANIMATION_SPEED = 4.0f;

    void SetInformation(const TrainingData& training);
    engine::Routine PlayOpenAnimation();
    engine::Routine PlayCloseAnimation();
    engine::Routine PlayLevelUpAnimation(std::shared_ptr<const TrainingData> training);
    engine::Routine PlayPowerUpAnimation();
    engine::Routine PlayEventPowerOpenAnimation();
    engine::Routine PlayEventPowerOpenNoTransitionAnimation();
    engine::Routine PlayLevelUpEventPowerAnimation(int32_t powerAdded);
    engine::Routine WaitUntilEndOfEventPowerOrClick();
    engine::Routine PlayEventPowerUpAnimation();
    engine::Routine PlayEventPowerCloseAnimation();
    /// Waits for the clip that plays on `layer` now to end, or for another to take its place.
    engine::Routine WaitForAnimationEnd(int32_t layer);
    void PlayIdleAnimation();
    void SetEventPowerCollection(bool hasEventPower);
    void PlayEventPowerBumpAnimation();
    void OnLevelUpAnimationEnd();
    void SetTapToContinue(TapToContinueState state);
    TapToContinueState GetTapToContinueState() const { return _tapToContinueState; }
    void NormalAnimationSpeed();
    void SpeedUpAnimationSpeed();
    void TapToContinueClick();
    /// The power panel shows the levels and the total as they stand.
    void UpdateAllInformation();

    // Moments of the clips.
    void UpdateLevelInformation();
    void UpdatePowerInformation();
    void TemporaryUpdatePowerInformation(int32_t power);
    void TemporaryUpdateEventPowerInformation(int32_t power, const std::string& iconId);

    PlayerTrainingInformationsUi* PowerPanel() const {
        return _playerTrainingInformationsUi.Get();
    }
    upgrader::ui::EventPowerInformationsUi* EventPowerCounter() const {
        return _eventPowerInformationsUi.Get();
    }
    engine::animation::Animator* GetAnimator() const { return animator.Get(); }

    engine::Ref<engine::ui::Text> _trainingPointsAdded;
    engine::Ref<PlayerTrainingInformationsUi> _playerTrainingInformationsUi;
    engine::Ref<upgrader::ui::EventPowerInformationsUi> _eventPowerInformationsUi;
    engine::Ref<engine::ui::Image> trainingImage;
    engine::Ref<engine::animation::Animator> animator;
    engine::Ref<engine::SceneObject> tapToContinueText;
    engine::Ref<engine::ui::Button> tapToContinueButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LevelUpPopup);

    void OnPopupClosed(const uiflow::Payload& payload);
    void OnAnimationEvent(const engine::animation::AnimationEvent& event);
    void RefreshPanelOnceStarted();
    /// Back to the page the reward page covered, and the reward page closed.
    void GoOn();
    TrainingManager* Trainings() const;

    TapToContinueState _tapToContinueState = TapToContinueState::INTRO;
    std::shared_ptr<const TrainingData> _currentTrainingData;
    bool isLevelUpAnimationDone = false;
    bool _wentOn = false;
    bool _waitsForManager = false;
};

/// The level-up state's exit hook: ends the wait of a level-up step when the popup's animator
/// leaves the state it names.
class LevelUpAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::animation::Animator> animator;
    engine::Ref<LevelUpPopup> popup;
    std::string state;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(LevelUpAnimation);

    void OnExit(const engine::animation::Animator::StateChange& change);
};

/// Plays back, when the level-up popup opens, what the training manager queued: one level-up a
/// collected card, then the total's power-up; then the event power collected, one star a point.
class TrainingLevelUpPopups : public uiflow::AUIFlowBehaviour {
public:
    /// A training to replay from the developer overlay.
    struct InstantTrainingDebugClass {
        engine::Ref<TrainingRaritySpecs> trainingRarity;
        std::string terrainType;
    };

    bool ListenOpen() const override { return true; }
    // The flow tells it of the popup's closing too: a sequence cut short by a close must not
    // keep the next opening from playing.
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::LevelUpPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void CollectEnqueuedTrainings();
    void InterruptCollectTraining();
    bool IsCollecting() const { return _isCollecting; }
    engine::Routine WaitForMainView();
    engine::Routine CollectTrainingAnimation();
    engine::Routine CollectDefaultTrainingAnimation();
    engine::Routine CollectEventPowerAnimation(bool hadTrainings);
    void DebugLevelUp();

    engine::Ref<LevelUpPopup> _levelUpPopup;
    engine::Ref<LevelUpPopup> levelUpPopup;
    engine::Ref<game::events::EventBusScriptable> _eventBus;
    std::vector<InstantTrainingDebugClass> instantTrainingDebugClasses;

private:
    REFLECT(TrainingLevelUpPopups);

    engine::Routine DebugLevelUpRoutine();
    TrainingManager* Trainings() const;

    bool _isCollecting = false;
    engine::Routine _collectRoutine;
};

}  // namespace game::training
