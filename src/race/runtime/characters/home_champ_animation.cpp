/*
 * Poses the champ on the home screens from the state of its training, plays random animations on
 * the Christmas event page, and offers small components that drive an animation controller by
 * name. When a home screen opens, the slots are read once, a routine waits until the champ has a
 * controller, and the pose is then applied; training and win events change it directly after that.
 * The home champ subscribes in Awake and Start and unsubscribes in OnDestroy. The Christmas page
 * keeps a single looping routine, started on open and stopped on close.
 */
#include "race/runtime/characters/home_champ_animation.h"

#include "race/runtime/characters/champ_skins.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/training/training_slot.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using AnimatorComponent = engine::animation::Animator;
using uiflow::UIFlowManager;

REGISTER_TYPE(TrainingProp) {
    type.Field("terrain", &TrainingProp::terrain);
    type.Field("rarity", &TrainingProp::rarity);
    type.Field("prop", &TrainingProp::prop);
}

REGISTER_TYPE(HomeCharacterAnimator, engine::Behaviour) {
    type.Field("_configs", &HomeCharacterAnimator::_configs);
    type.Field("_characterAnimator", &HomeCharacterAnimator::_characterAnimator);
    type.Field("_characterTransform", &HomeCharacterAnimator::_characterTransform);
    type.Field("trainingProps", &HomeCharacterAnimator::trainingProps);
}

REGISTER_TYPE(ChristmasEventLobbyCharacter, uiflow::AUIFlowBehaviour) {
    type.Field("christmasEventPageConfig", &ChristmasEventLobbyCharacter::christmasEventPageConfig);
    type.Field("enviroChristmasAnimator", &ChristmasEventLobbyCharacter::enviroChristmasAnimator);
    // The controller and the character may both be left unset: Start and RandomAnimations look for
    // the controller under the character, and a controller that is still missing is skipped.
    type.Field("characterAnimator", &ChristmasEventLobbyCharacter::characterAnimator,
               engine::Optional);
    type.Field("character", &ChristmasEventLobbyCharacter::character, engine::Optional);
    type.Field("firstAnimDelay", &ChristmasEventLobbyCharacter::firstAnimDelay);
    type.Field("minDelay", &ChristmasEventLobbyCharacter::minDelay);
    type.Field("maxDelay", &ChristmasEventLobbyCharacter::maxDelay);
}

REGISTER_TYPE(AnimationEventListener, engine::Behaviour) {
    type.Method("InvokeListener", &AnimationEventListener::InvokeListener);
}

REGISTER_TYPE(RandomIntStateMachineBehaviour, engine::Behaviour) {
    type.Field("animator", &RandomIntStateMachineBehaviour::animator);
    type.Field("state", &RandomIntStateMachineBehaviour::state);
    type.Field("key", &RandomIntStateMachineBehaviour::key);
    type.Field("min", &RandomIntStateMachineBehaviour::min);
    type.Field("max", &RandomIntStateMachineBehaviour::max);
}

REGISTER_TYPE(ResetTriggerStateAnimator, engine::Behaviour) {
    type.Field("animator", &ResetTriggerStateAnimator::animator);
    type.Field("state", &ResetTriggerStateAnimator::state);
    type.Field("triggerKey", &ResetTriggerStateAnimator::triggerKey);
}

REGISTER_TYPE(ResetAnimation, engine::Behaviour) {
    type.Field("animator", &ResetAnimation::animator);
    type.Field("animationName", &ResetAnimation::animationName);
    type.Field("triggerName", &ResetAnimation::triggerName);
    type.Field("boolName", &ResetAnimation::boolName);
    type.Field("boolValue", &ResetAnimation::boolValue);
    // The four operations without arguments are registered; SetBoolByNameTo is left to C++ callers
    // and to SetBoolByName.
    type.Method("SetAnimationByName", &ResetAnimation::SetAnimationByName);
    type.Method("SetTriggerByName", &ResetAnimation::SetTriggerByName);
    type.Method("SetBoolByName", &ResetAnimation::SetBoolByName);
    type.Method("SetBoolByNameAuto", &ResetAnimation::SetBoolByNameAuto);
}

namespace {

// Compares byte by byte without regard to case. The size test must come first, because std::equal
// is given no end for b and would read past a shorter one. The casts are needed because
// std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

constexpr const char* kLogEmitter = "HomeCharacterAnimator";

training::TrainingManager* Trainings() { return training::TrainingManager::Instance(); }

/// What the training slots hold now; nothing trains without the training manager.
TrainingSlotsState CurrentSlots() {
    TrainingSlotsState slots;
    training::TrainingManager* trainings = Trainings();
    // The default state has an empty slot and no bag, so without the manager Apply chooses idle
    // pose 1.
    if (!trainings) return slots;
    slots.readyToCollect = trainings->CanCollectAny() || trainings->HasPendingToCollect();
    if (const auto pack = trainings->GetCurrentTrainingPackData())
        slots.inProgress = TrainingPack{pack->Terrain(), pack->PackRarity()};
    slots.hasEmptySlot = trainings->HasEmptySlot();
    return slots;
}

}  // namespace

// ---- Home champ ----

std::optional<int> HomeCharacterAnimator::PoseOf(std::string_view terrain) {
    // Names are matched exactly: "swim" gives 2, while "Swim" gives no pose.
    static constexpr std::pair<std::string_view, int> poses[] = {
        {"run", RUN_POSE}, {"swim", SWIM_POSE}, {"climb", CLIMB_POSE}, {"fly", FLY_POSE}};
    for (const auto& [name, pose] : poses) {
        if (name == terrain) return pose;
    }
    return std::nullopt;
}

void HomeCharacterAnimator::Awake() {
    // Each configured screen gets the same pair of handlers, so whichever opens brings the champ
    // up. The listeners carry this object's pointer, so whatever is added here needs its
    // counterpart in OnDestroy.
    for (const auto& config : _configs) {
        if (!config) continue;
        UIFlowManager::AddListener(UIFlowManager::State::Open, *config,
                                   {this, &HomeCharacterAnimator::OnScreenOpen});
        UIFlowManager::AddListener(UIFlowManager::State::Close, *config,
                                   {this, &HomeCharacterAnimator::OnScreenClose});
    }
    // A level-up popup or a collected bag asks for the win pose.
    if (events::EventBus* bus = GameEventBus())
        bus->AddListener(this, &HomeCharacterAnimator::OnWinState);
    ClearTrainingProps();
}

void HomeCharacterAnimator::Start() {
    // The bags are followed while the champ is hidden too: a bag is often collected from a page
    // that has closed the home page.
    ListenToTrainings(true);
    // A screen may already be open by now, and then the champ stays visible; otherwise it is
    // hidden until OnScreenOpen.
    if (!AnyScreenOpen()) GetSceneObject().SetActive(false);
}

bool HomeCharacterAnimator::AnyScreenOpen() const {
    // An unset config counts as closed, and with no configs at all the answer is false.
    return std::any_of(_configs.begin(), _configs.end(), [](const auto& config) {
        return config && config->State() == uiflow::UIConfig::StateEnum::OPENED;
    });
}

// Undoes the subscriptions of Awake and Start with the same object and method pairs, so that no
// later event calls into a destroyed object.
void HomeCharacterAnimator::OnDestroy() {
    ListenToTrainings(false);
    if (events::EventBus* bus = GameEventBus())
        bus->RemoveListener(this, &HomeCharacterAnimator::OnWinState);
    for (const auto& config : _configs) {
        if (!config) continue;
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, *config,
                                      {this, &HomeCharacterAnimator::OnScreenOpen});
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, *config,
                                      {this, &HomeCharacterAnimator::OnScreenClose});
    }
}

void HomeCharacterAnimator::OnScreenOpen(const uiflow::Payload&) {
    GetSceneObject().SetActive(true);
    if (CharacterAnimator* champ = _characterAnimator.Get()) ChampSkins::DressChamp(*champ);
    // Start may have found no training manager, so subscribing is tried again here; if it worked
    // the first time, this call returns at once.
    ListenToTrainings(true);
    // The slots are read anew at each opening, so the pose does not depend on which events came
    // before.
    InitCharacterAnimator(CurrentSlots());
}

void HomeCharacterAnimator::OnScreenClose(const uiflow::Payload&) {
    GetSceneObject().SetActive(false);
}

void HomeCharacterAnimator::ListenToTrainings(bool on) {
    training::TrainingManager* trainings = Trainings();
    // Keeps a repeated call from adding the listeners twice. Without a manager the flag is left as
    // it was, so a later call can still subscribe.
    if (on == _listensToTrainings || !trainings) return;
    _listensToTrainings = on;
    // Adding and removing share this table, so an event put in it is also released when listening
    // ends.
    const std::pair<training::TrainingEvent*, training::TrainingEvent::Listener> listeners[] = {
        {trainings->OnStartTraining(), {this, &HomeCharacterAnimator::OnTrainingStarted}},
        {trainings->OnFinishTraining(), {this, &HomeCharacterAnimator::OnTrainingFinished}},
        {trainings->OnCollectTraining(), {this, &HomeCharacterAnimator::OnTrainingCollected}}};
    for (const auto& [event, listener] : listeners) {
        if (!event) continue;
        if (on) {
            event->AddListener(listener);
        } else {
            event->RemoveListener(listener);
        }
    }
}

void HomeCharacterAnimator::OnWinState(training::events::PlayHomeWinStateEvent) {
    ShowFinishPose();
}

namespace {

std::optional<TrainingPack> PackOf(training::TrainingSlot& slot) {
    const auto pack = slot.CurrentTrainingPackData();
    if (!pack) return std::nullopt;
    return TrainingPack{pack->Terrain(), pack->PackRarity()};
}

}  // namespace

// The start is told before the slot's countdown begins, so the bag comes from the slot itself.
void HomeCharacterAnimator::OnTrainingStarted(training::TrainingSlot& slot) {
    // A slot without a bag leaves the current pose as it is.
    if (const auto pack = PackOf(slot)) ShowTrainingState(*pack);
}

void HomeCharacterAnimator::OnTrainingFinished(training::TrainingSlot& slot) {
    training::TrainingManager* trainings = Trainings();
    training::TrainingSlot* other = trainings ? trainings->GetCurrentInProgressTraining() : nullptr;
    // The finished slot does not count as another bag, should the manager still report it as in
    // progress. If the other slot has no bag data, control falls through to the finish pose.
    if (other && other != &slot) {
        if (const auto pack = PackOf(*other)) {
            ShowTrainingState(*pack);
            return;
        }
    }
    ShowFinishPose();
}

void HomeCharacterAnimator::OnTrainingCollected(training::TrainingSlot&) { ShowFinishPose(); }

// Null covers two cases, a champ without its character animator and one whose animator has no
// controller yet, so callers need a single test.
AnimatorComponent* HomeCharacterAnimator::ChampAnimator() const {
    CharacterAnimator* champ = _characterAnimator.Get();
    return champ ? champ->Animator() : nullptr;
}

void HomeCharacterAnimator::InitCharacterAnimator(const TrainingSlotsState& slots) {
    // The object is switched on for the wait and the pose; ApplyWhenAnimated then restores the
    // visibility noted here.
    const bool wasActive = GetSceneObject().ActiveSelf();
    if (!wasActive) GetSceneObject().SetActive(true);
    if (CharacterAnimator* champ = _characterAnimator.Get()) champ->SetAllTerrainLayers(false);
    // A refresh that is still waiting holds an older reading of the slots, which could otherwise
    // be applied after the new one.
    _refresh.Stop();
    _refresh = ApplyWhenAnimated(slots, wasActive);
}

// The slots are taken by value because the routine can resume after the caller's object is gone:
// OnScreenOpen passes a temporary.
engine::Routine HomeCharacterAnimator::ApplyWhenAnimated(TrainingSlotsState slots, bool wasActive) {
    // Apply returns without posing when there is no controller, so the pose would be lost if it
    // ran before this wait.
    if (!ChampAnimator()) co_await engine::WaitUntil{[this] { return ChampAnimator() != nullptr; }};
    Apply(slots);
    GetSceneObject().SetActive(wasActive);
}

void HomeCharacterAnimator::Apply(const TrainingSlotsState& slots) {
    AnimatorComponent* animator = ChampAnimator();
    if (!animator) return;
    // Collecting comes before progress: with one slot done and another still running, the champ
    // shows its finish pose. The empty slot matters only when neither holds, giving idle 1 with a
    // slot free and idle 4 with none.
    if (slots.readyToCollect) {
        ShowFinishPose();
    } else if (slots.inProgress) {
        ShowTrainingState(*slots.inProgress);
    } else {
        const int idle = slots.hasEmptySlot ? IDLE_POSE : IDLE_START_TRAINING;
        animator->SetInteger(CharacterIdleInt, idle);
        animator->SetBool(CharacterBool, false);
        engine::Log::Info(fmt::format("home champ idle {}", idle), kLogEmitter);
    }
}

// Sets Idle to 2 and IsTraining to false. The props are cleared even without a controller, so that
// a bag's prop does not outlast its training.
void HomeCharacterAnimator::ShowFinishPose() {
    ClearTrainingProps();
    if (AnimatorComponent* animator = ChampAnimator()) {
        animator->SetInteger(CharacterIdleInt, FINISH_POSE);
        animator->SetBool(CharacterBool, false);
        engine::Log::Info("home champ finish pose", kLogEmitter);
    }
}

// The props are swapped before the controller is looked up, so the right one shows even if the
// champ cannot be posed. A "climb" bag sets State to 3 and IsTraining to true.
void HomeCharacterAnimator::ShowTrainingState(const TrainingPack& pack) {
    ClearTrainingProps();
    if (engine::SceneObject* prop = FindProp(pack)) prop->SetActive(true);
    AnimatorComponent* animator = ChampAnimator();
    if (!animator) return;
    // A terrain without a pose leaves State at its former value, though IsTraining is still set.
    if (const std::optional<int> pose = PoseOf(pack.terrain)) {
        animator->SetInteger(CharacterStateInt, *pose);
    }
    animator->SetBool(CharacterBool, true);
    engine::Log::Info(fmt::format("home champ training {} {}", pack.terrain, pack.rarity),
                      kLogEmitter);
}

engine::SceneObject* HomeCharacterAnimator::FindProp(const TrainingPack& pack) const {
    for (const TrainingProp& entry : trainingProps) {
        if (SameText(entry.rarity, pack.rarity) && SameText(entry.terrain, pack.terrain)) {
            return entry.prop.Get();
        }
    }
    // The fallback makes the order of trainingProps matter. The result is null for an empty list
    // or when the chosen entry has no prop, so callers must test it.
    return trainingProps.empty() ? nullptr : trainingProps.front().prop.Get();
}

// Also moves the champ back to its parent's origin, so a call resets its place as well as the
// props.
void HomeCharacterAnimator::ClearTrainingProps() {
    if (engine::Transform* champ = _characterTransform.Get()) champ->SetLocalPosition(glm::vec3(0));
    for (const TrainingProp& entry : trainingProps) {
        if (entry.prop) entry.prop->SetActive(false);
    }
}

// ---- Christmas event page ----

uiflow::UIIds ChristmasEventLobbyCharacter::Id() const {
    return christmasEventPageConfig ? christmasEventPageConfig->Id() : uiflow::UIIds{};
}

void ChristmasEventLobbyCharacter::Start() {
    // These triggers are sent to both controllers. Their number has to agree with the range drawn
    // in RandomAnimations.
    _animTriggers = {"modifieruse", "modifierspeed", "sleepy"};
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener(this, &ChristmasEventLobbyCharacter::OnSkinSet);
    }
    // A controller assigned beforehand is kept; the search runs only when there is none.
    if (!characterAnimator && character) {
        characterAnimator = character->GetComponentInChildren<AnimatorComponent>(true);
    }
}

void ChristmasEventLobbyCharacter::OnDestroy() {
    uiflow::AUIFlowBehaviour::OnDestroy();
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &ChristmasEventLobbyCharacter::OnSkinSet);
    }
}

void ChristmasEventLobbyCharacter::OnOpen(const uiflow::Payload&) {
    _open = true;
    if (Character* champ = character.Get(); champ && champ->characterAnimator)
        ChampSkins::DressChamp(*champ->characterAnimator);
    // Ends a loop left from an earlier opening, so that a single one fires triggers.
    _routine.Stop();
    _routine = RandomAnimations();
}

void ChristmasEventLobbyCharacter::OnClose(const uiflow::Payload&) {
    // The flag also makes OnSkinSet ignore skins that are set while the page is down.
    _open = false;
    _routine.Stop();
}

// Loops without an end of its own; OnClose ends it by stopping _routine.
engine::Routine ChristmasEventLobbyCharacter::RandomAnimations() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(firstAnimDelay));
    // The model may have appeared during the first delay, so a controller that Start did not find
    // is looked up once more.
    if (!characterAnimator && character) {
        characterAnimator = character->GetComponentInChildren<AnimatorComponent>(true);
    }
    while (true) {
        // The upper bound is excluded, so the draw is 0, 1 or 2, the indices of the three names.
        const std::string& trigger =
            _animTriggers[static_cast<size_t>(engine::Random::Range(0, 3))];
        // Both controllers get the same trigger, so the decor and the champ act together.
        if (enviroChristmasAnimator) enviroChristmasAnimator->SetTrigger(trigger);
        if (characterAnimator) characterAnimator->SetTrigger(trigger);
        // The pause is drawn anew each round, between 14 and 20 seconds with the default bounds.
        co_await engine::WaitSeconds(
            std::chrono::duration<double>(engine::Random::Range(minDelay, maxDelay)));
    }
}

void ChristmasEventLobbyCharacter::OnSkinSet(CharacterSkinSetReferencesEvent event) {
    if (!_open || UIFlowManager::IsOpened(uiflow::UIIds::RedirectionPopup)) return;
    // The controller is replaced before the reset below, so that the reset reaches the new model.
    // An event without a holder keeps the current controller and still resets it.
    if (event.skinHolder) {
        characterAnimator = event.skinHolder->GetComponentInChildren<AnimatorComponent>(true);
    }
    ResetAnimators();
}

void ChristmasEventLobbyCharacter::ResetAnimators() {
    // Clears both controllers' triggers, so that one set before the skin change is not left
    // waiting.
    for (const std::string& trigger : _animTriggers) {
        if (characterAnimator) characterAnimator->ResetTrigger(trigger);
        if (enviroChristmasAnimator) enviroChristmasAnimator->ResetTrigger(trigger);
    }
    if (characterAnimator) characterAnimator->Rebind();
    if (enviroChristmasAnimator) enviroChristmasAnimator->Rebind();
}

// ---- Animation helpers ----

void RandomIntStateMachineBehaviour::OnEnable() {
    // Listens only while enabled; OnDisable removes the same object and method pair.
    if (animator) animator->onStateEnter.Add(this, &RandomIntStateMachineBehaviour::OnEnter);
}

void RandomIntStateMachineBehaviour::OnDisable() {
    if (animator) animator->onStateEnter.Remove(this, &RandomIntStateMachineBehaviour::OnEnter);
}

void RandomIntStateMachineBehaviour::OnEnter(const AnimatorComponent::StateChange& change) {
    if (change.state != state || !animator) return;
    // With min 0 and max 3 the integer becomes 0, 1 or 2; with the default bounds it is 0.
    animator->SetInteger(key, engine::Random::Range(min, max));
}

void ResetTriggerStateAnimator::OnEnable() {
    if (animator) animator->onStateExit.Add(this, &ResetTriggerStateAnimator::OnExit);
}

void ResetTriggerStateAnimator::OnDisable() {
    if (animator) animator->onStateExit.Remove(this, &ResetTriggerStateAnimator::OnExit);
}

void ResetTriggerStateAnimator::OnExit(const AnimatorComponent::StateChange& change) {
    // A trigger set during the state but not used up is dropped here, so it cannot start a later
    // transition.
    if (change.state == state && animator) animator->ResetTrigger(triggerKey);
}

void ResetAnimation::SetAnimationByName() {
    if (animator) animator->Play(animationName);
}
void ResetAnimation::SetTriggerByName() {
    if (animator) animator->SetTrigger(triggerName);
}
void ResetAnimation::SetBoolByName() { SetBoolByNameTo(boolValue); }
void ResetAnimation::SetBoolByNameTo(bool value) {
    if (animator) animator->SetBool(boolName, value);
}
void ResetAnimation::SetBoolByNameAuto() {
    // Flips the value the controller holds now, so two calls in a row restore it; boolValue plays
    // no part.
    if (animator) animator->SetBool(boolName, !animator->GetBool(boolName));
}

}  // namespace game
