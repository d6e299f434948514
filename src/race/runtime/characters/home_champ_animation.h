#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/animation/animator.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game::training::events {
struct PlayHomeWinStateEvent;
}
namespace game::training {
class TrainingSlot;
}

namespace game {

class CharacterAnimator;
class Character;

namespace uiflow {
class UIConfig;
}

/// A skin model was put in place: `skinHolder` is its root, whose animation controller the
/// screens showing that champ take over.
struct CharacterSkinSetReferencesEvent : events::IEvent {
    engine::Ref<engine::SceneObject> skinHolder;
};

/// The prop shown while a training bag of a terrain and rarity is in progress.
struct TrainingProp {
    std::string terrain;
    std::string rarity;
    engine::Ref<engine::SceneObject> prop;
};

/// A training bag as the home champ shows it: its terrain name and rarity name.
struct TrainingPack {
    std::string terrain;
    std::string rarity;
};

/// What the training slots hold, as far as the home champ's pose goes.
struct TrainingSlotsState {
    bool readyToCollect = false;             // a slot is done or rewards wait to be collected
    std::optional<TrainingPack> inProgress;  // the bag of the slot in progress
    bool hasEmptySlot = true;
};

/// The champ on the home screens, posed by the state of its training: done and waiting to be
/// collected, busy with the current bag (with that bag's prop), idle beside an empty slot, or
/// waiting to begin when all bags are queued. Shown only while a screen that wants it is open.
class HomeCharacterAnimator : public engine::Behaviour {
public:
    static constexpr int RUN_POSE = 1, SWIM_POSE = 2, CLIMB_POSE = 3, FLY_POSE = 4;
    static constexpr int IDLE_POSE = 1, FINISH_POSE = 2, IDLE_START_TRAINING = 4;
    static constexpr const char* CharacterStateInt = "State";
    static constexpr const char* CharacterIdleInt = "Idle";
    static constexpr const char* CharacterBool = "IsTraining";

    /// Poses the champ for the slots as they stand.
    void InitCharacterAnimator(const TrainingSlotsState& slots);
    void ShowTrainingState(const TrainingPack& pack);
    void ShowFinishPose();
    void ClearTrainingProps();
    /// The prop for a bag: terrain and rarity compared without regard to case; the first prop
    /// when none matches.
    engine::SceneObject* FindProp(const TrainingPack& pack) const;
    /// 1 to 4 for "run", "swim", "climb" and "fly"; none for another name.
    static std::optional<int> PoseOf(std::string_view terrain);

    std::vector<engine::Ref<uiflow::UIConfig>> _configs;
    engine::Ref<CharacterAnimator> _characterAnimator;
    engine::Ref<engine::Transform> _characterTransform;
    std::vector<TrainingProp> trainingProps;

protected:
    void Awake() override;
    /// Out of sight until one of its screens opens.
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(HomeCharacterAnimator);
    bool AnyScreenOpen() const;
    void OnScreenOpen(const uiflow::Payload& payload);
    void OnScreenClose(const uiflow::Payload& payload);
    void OnTrainingStarted(training::TrainingSlot& slot);
    /// Another bag in progress takes over; with none the champ shows its finish pose.
    void OnTrainingFinished(training::TrainingSlot& slot);
    void OnTrainingCollected(training::TrainingSlot& slot);
    void ListenToTrainings(bool on);
    /// The win pose, as `ShowFinishPose`.
    void OnWinState(training::events::PlayHomeWinStateEvent event);
    engine::Routine ApplyWhenAnimated(TrainingSlotsState slots, bool wasActive);
    void Apply(const TrainingSlotsState& slots);
    engine::animation::Animator* ChampAnimator() const;

    engine::Routine _refresh;
    bool _listensToTrainings = false;
};

/// While the Christmas event page is up, the champ and the decor around it play animations
/// picked at random.
class ChristmasEventLobbyCharacter : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    bool IsAnimating() const { return _routine.IsRunning(); }
    /// Resets the three triggers on both controllers and rebinds them.
    void ResetAnimators();

    engine::Ref<uiflow::UIConfig> christmasEventPageConfig;
    engine::Ref<engine::animation::Animator> enviroChristmasAnimator;
    engine::Ref<engine::animation::Animator> characterAnimator;
    engine::Ref<Character> character;
    float firstAnimDelay = 1;
    float minDelay = 14;
    float maxDelay = 20;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(ChristmasEventLobbyCharacter);
    engine::Routine RandomAnimations();
    void OnSkinSet(CharacterSkinSetReferencesEvent event);

    std::vector<std::string> _animTriggers;
    engine::Routine _routine;
    bool _open = false;
};

/// Calls its `Listener` when an animation clip's event names `InvokeListener`.
class AnimationEventListener : public engine::Behaviour {
public:
    void InvokeListener() { Listener.Invoke(); }
    engine::Signal<> Listener;

private:
    REFLECT(AnimationEventListener);
};

/// While its controller enters `state`, sets the integer `key` to a random number from `min`
/// included to `max` excluded.
class RandomIntStateMachineBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::animation::Animator> animator;
    std::string state;
    std::string key;
    int32_t min = 0;
    int32_t max = 1;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(RandomIntStateMachineBehaviour);
    void OnEnter(const engine::animation::Animator::StateChange& change);
};

/// When its controller leaves `state`, resets the trigger `triggerKey`.
class ResetTriggerStateAnimator : public engine::Behaviour {
public:
    engine::Ref<engine::animation::Animator> animator;
    std::string state;
    std::string triggerKey;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(ResetTriggerStateAnimator);
    void OnExit(const engine::animation::Animator::StateChange& change);
};

/// Operations for buttons and clip events to drive an animation controller by name.
class ResetAnimation : public engine::Behaviour {
public:
    void SetAnimationByName();
    void SetTriggerByName();
    void SetBoolByName();
    void SetBoolByNameTo(bool value);
    void SetBoolByNameAuto();

    engine::Ref<engine::animation::Animator> animator;
    std::string animationName;
    std::string triggerName;
    std::string boolName;
    bool boolValue = false;

private:
    REFLECT(ResetAnimation);
};

}  // namespace game
