/*
 * Plays a champ's gadget, flight and step sounds. CharacterSound answers gadget state and terrain
 * events with loops whose handlers it keeps so that it can stop them; CharacterAnimationSound
 * turns animation events into a sound pool and decides in Play whether the step is heard. Both
 * follow the gadget's state activators through the same two helpers and stay silent without a
 * sound manager. The race setup hook initializes both once the gadget is on, because the
 * activators are read from the racer's current gadget at that moment.
 */
#include "collection/characters/character_sound.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/terrain/terrain_type.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "gadgets/equipment_manager.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/home_champ_animation.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_character_setup.h"
#include "shell/lobby/character_ui_displayer.h"

namespace game::characters {

REGISTER_TYPE(CharacterSound, engine::Behaviour) {
    type.FullName("Game.Characters.CharacterSound");
    type.Field("flyType", &CharacterSound::flyType);
}

REGISTER_TYPE(CharacterAnimationSound, engine::Behaviour) {
    type.FullName("Game.Characters.CharacterAnimationSound");
    type.Field("animator", &CharacterAnimationSound::animator, engine::Optional);
    type.Method("ContactPoint", &CharacterAnimationSound::ContactPoint);
    type.Method("PlaySound", &CharacterAnimationSound::PlaySound);
}

namespace {

using Activators = std::vector<engine::Ref<GraphicGadgetStateActivator>>;

constexpr uint32_t kStepsRandomSalt = 0x73746570;  // "step"

uiflow::SoundManager* FindSoundManager() { return RunningManager<uiflow::SoundManager>(); }

EquipmentManager* FindEquipmentManager() { return RunningManager<EquipmentManager>(); }

// Remove gets the same owner and method pair that Add was given. Activators that no longer exist
// are skipped, and the list is emptied, so a second call does nothing.
template <class C>
void StopFollowing(C& owner, Activators& activators, void (C::*enter)(GraphicGadgetStateActivator&),
                   void (C::*leave)(GraphicGadgetStateActivator&)) {
    for (const auto& activator : activators) {
        if (GraphicGadgetStateActivator* state = activator.Get()) {
            state->onEnter.Remove(&owner, enter);
            state->onLeave.Remove(&owner, leave);
        }
    }
    activators.clear();
}

/// Follows the activable states of the racer's current gadget, after dropping those followed
/// before; nothing without a racer or a gadget.
template <class C>
void FollowGadgetStates(C& owner, Character* character, Activators& activators,
                        void (C::*enter)(GraphicGadgetStateActivator&),
                        void (C::*leave)(GraphicGadgetStateActivator&)) {
    StopFollowing(owner, activators, enter, leave);
    GadgetBehaviour* gadget = character ? character->CurrentGadgetBehaviour() : nullptr;
    GraphicGadgetBehaviour* graphics = gadget ? gadget->GetGraphicGadgetBehaviour() : nullptr;
    if (!graphics) return;
    for (const auto& activator : graphics->GraphicGadgetStateActivators()) {
        GraphicGadgetStateActivator* state = activator.Get();
        if (!state) continue;
        state->onEnter.Add(&owner, enter);
        state->onLeave.Add(&owner, leave);
        // Only states that got both handlers are recorded, which lets StopFollowing undo exactly
        // what was added.
        activators.push_back(activator);
    }
}

// The race tells each racer's sounds that it is set up, once its gadget is on.
void SetUpChampSounds(Character& racer) {
    if (auto* sound = racer.GetComponent<CharacterSound>())
        sound->Initialize(racer.isPlayer, &racer);
    for (auto* steps :
         racer.GetSceneObject().GetComponentsInChildren<CharacterAnimationSound>(true))
        steps->Initialize();
}

}  // namespace

QUORVANE_RACE_CHARACTER_SETUP("champ sounds", &SetUpChampSounds);

// ---- Gadget and fly sounds ------------------------------------------------------------------

void CharacterSound::Awake() {
    _lazySoundManager = engine::Lazy<uiflow::SoundManager>(&FindSoundManager);
}

// Can be called again for another racer. The old listeners go first, because StopListening finds
// the old event bus through _character, which is replaced below.
void CharacterSound::Initialize(bool isPlayer, Character* character) {
    StopListening();
    StopLoops();
    if (character) {
        _character = character;
        character->EventBus().RemoveListener(this, &CharacterSound::OnTerrainChanged);
        character->EventBus().AddListener(this, &CharacterSound::OnTerrainChanged);
    }
    FollowGadgetStates(*this, _character.Get(), _graphicGadgetStateActivators,
                       &CharacterSound::OnStateEnter, &CharacterSound::OnStateLeave);
    _isPlayer = isPlayer;
}

// Enabling again restores nothing here, as this class subscribes only in Initialize; that must be
// called again for the sounds to return.
void CharacterSound::OnDisable() {
    StopListening();
    // A racer put away while its gadget or its flight is heard leaves no loop playing on.
    StopLoops();
}

void CharacterSound::StopListening() {
    StopFollowing(*this, _graphicGadgetStateActivators, &CharacterSound::OnStateEnter,
                  &CharacterSound::OnStateLeave);
    if (Character* character = _character.Get())
        character->EventBus().RemoveListener(this, &CharacterSound::OnTerrainChanged);
}

void CharacterSound::StopLoops() {
    uiflow::SoundManager* sounds = Sounds();
    if (sounds) {
        sounds->StopSfx(_gadgetHandlerId);
        sounds->StopSfx(_flyHandlerId);
    }
    // Cleared even without a sound manager, so that no old handler is kept for a later stop.
    _gadgetHandlerId = -1;
    _flyHandlerId = -1;
}

// No handler is kept for the start sound, so only the loop can be stopped from here. One handler
// field serves all the gadget's states.
void CharacterSound::OnStateEnter(GraphicGadgetStateActivator&) {
    uiflow::SoundManager* sounds = Sounds();
    if (!sounds) return;
    sounds->PlayEquipmentStart(GadgetTag());
    // A state entered over another keeps one loop, not two.
    sounds->StopSfx(_gadgetHandlerId);
    _gadgetHandlerId = sounds->PlayEquipmentLoop(GadgetTag());
}

void CharacterSound::OnStateLeave(GraphicGadgetStateActivator&) {
    uiflow::SoundManager* sounds = Sounds();
    if (!sounds) return;
    if (_gadgetHandlerId != -1) sounds->StopSfx(_gadgetHandlerId);
    _gadgetHandlerId = -1;
    sounds->PlayEquipmentStop(GadgetTag());
}

void CharacterSound::OnTerrainChanged(RaceTerrainEvent& event) {
    uiflow::SoundManager* sounds = Sounds();
    if (!sounds) return;
    const TerrainType* fly = flyType.Get();
    // Each fly event replaces the loop instead of adding one, and any other terrain ends it. With
    // flyType unset no event matches, so the flight stays silent.
    if (fly && event.terrain == fly->terrain) {
        sounds->StopSfx(_flyHandlerId);
        _flyHandlerId = sounds->PlayFlySound(GadgetTag());
        return;
    }
    sounds->StopSfx(_flyHandlerId);
    _flyHandlerId = -1;
}

uiflow::SfxTag CharacterSound::GadgetTag() const {
    return _isPlayer ? uiflow::SfxTag::PlayerGadget : uiflow::SfxTag::OtherGadget;
}

uiflow::SoundManager* CharacterSound::Sounds() const { return _lazySoundManager.Get(); }

// ---- Footsteps -------------------------------------------------------------------------------

uiflow::PoolId CharacterAnimationSound::PoolOfContact(int animationId) {
    switch (animationId) {
        case RunAnimationId:
            return uiflow::PoolId::Run;
        case SwimAnimationId:
            return uiflow::PoolId::Swim;
        case ClimbAnimationId:
            return uiflow::PoolId::Climb;
        default:
            return uiflow::PoolId::None;
    }
}

uiflow::PoolId CharacterAnimationSound::PoolOfName(const std::string& animationName) {
    // Names are compared with case, so "run" gives None.
    if (animationName == "Run") return uiflow::PoolId::Run;
    if (animationName == "Swim") return uiflow::PoolId::Swim;
    if (animationName == "Climb") return uiflow::PoolId::Climb;
    return uiflow::PoolId::None;
}

void CharacterAnimationSound::Awake() {
    _lazySoundManager = engine::Lazy<uiflow::SoundManager>(&FindSoundManager);
    _lazyEquipmentManager = engine::Lazy<EquipmentManager>(&FindEquipmentManager);
    if (!animator) animator = GetComponent<engine::animation::Animator>();
    // The steps' stream is made here, and a race's first step finds it: a stream made later
    // starts from the same seed, so no draw moves.
    {
        const engine::RandomStream steps(kStepsRandomSalt);
    }
}

void CharacterAnimationSound::OnEnable() {
    FindParents();
    // OnDisable dropped the handlers, so a state may have ended unnoticed; a flag left true would
    // mute the racer's steps until the next leave.
    _isEquipmentActive = false;
    Initialize();
}

void CharacterAnimationSound::OnDisable() {
    StopFollowing(*this, _graphicGadgetStateActivators, &CharacterAnimationSound::OnStateEnter,
                  &CharacterAnimationSound::OnStateLeave);
}

// Runs on every enable and again from the race setup: on enable the racer may not have its gadget
// yet, and then nothing is followed until the second call. Repeated calls leave one subscription
// per state.
void CharacterAnimationSound::Initialize() {
    FindParents();
    FollowGadgetStates(*this, _character.Get(), _graphicGadgetStateActivators,
                       &CharacterAnimationSound::OnStateEnter,
                       &CharacterAnimationSound::OnStateLeave);
}

void CharacterAnimationSound::FindParents() {
    // Each parent is looked up only while unset, so one found earlier is kept even if the champ is
    // moved under another object. Which of the three were found later tells Play where the champ
    // is shown.
    if (!_character) _character = GetComponentInParent<Character>();
    if (!_homeCharacter) _homeCharacter = GetComponentInParent<HomeCharacterAnimator>();
    if (!_characterUIDisplayer)
        _characterUIDisplayer = GetComponentInParent<CharacterUIDisplayer>();
}

void CharacterAnimationSound::OnStateEnter(GraphicGadgetStateActivator&) {
    _isEquipmentActive = true;
}

void CharacterAnimationSound::OnStateLeave(GraphicGadgetStateActivator&) {
    _isEquipmentActive = false;
}

// Both entry points for animation events only choose a pool; the rules on who is heard live in
// Play.
void CharacterAnimationSound::ContactPoint(int animationId) { Play(PoolOfContact(animationId)); }

void CharacterAnimationSound::PlaySound(std::string animationName) {
    Play(PoolOfName(animationName));
}

// The pool test comes first, so a silent contact opens no random stream. The stream object lives
// until the return and so covers both calls that pick a clip.
void CharacterAnimationSound::Play(uiflow::PoolId pool) {
    if (pool == uiflow::PoolId::None) return;
    uiflow::SoundManager* sounds = Sounds();
    if (!sounds) return;
    // The pick of a step's clip draws from a stream of its own: the steps of the home champ's
    // training, heard whenever the page is open, must not move the draws of bags and races.
    const engine::RandomStream stream(kStepsRandomSalt);
    // A race is recognised by the lack of the two other parents. A champ with none of the three
    // therefore counts as racing, and is silent because _character is null.
    const bool inRace = !_characterUIDisplayer && !_homeCharacter;
    if (inRace) {
        const Character* character = _character.Get();
        if (_isEquipmentActive || !character || !character->currentTerrain) return;
        sounds->PlaySfxInSoundPool(
            pool, character->isPlayer ? uiflow::SfxTag::PlayerSound : uiflow::SfxTag::OtherSound);
        return;
    }
    // Only a champ under a screen displayer is checked for a gadget; one with just a home animator
    // is heard either way.
    if (_characterUIDisplayer && IsGadgetInUse()) return;
    sounds->PlaySfxInSoundPool(pool, uiflow::SfxTag::PlayerSound);
}

bool CharacterAnimationSound::IsGadgetInUse() const {
    const EquipmentManager* equipment = _lazyEquipmentManager.Get();
    // No equipment manager counts as no gadget, so the shown champ is heard.
    return equipment && equipment->CurrentEquipment() != nullptr;
}

uiflow::SoundManager* CharacterAnimationSound::Sounds() const { return _lazySoundManager.Get(); }

}  // namespace game::characters
