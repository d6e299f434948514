/*
 * Drives a champ's animator parameters and the terrain effects attached under that animator. Move
 * and idle states write the parameters and then switch the effects, which are created from their
 * addresses when first needed and kept per terrain. Gadget events from the bus set IsGadgetActive,
 * which holds every effect off while it is true. Most methods do nothing without an animator, so
 * one has to be attached before states are set, or those calls are lost.
 */
#include "race/runtime/characters/character_animator.h"

#include <algorithm>
#include <cctype>

#include "core/events/event_bus.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/runtime/characters/gadget_ui_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"

namespace game {

using AnimatorComponent = engine::animation::Animator;

REGISTER_TYPE(IdleType) {
    type.Value("NONE", IdleType::NONE);
    type.Value("IDLE", IdleType::IDLE);
    type.Value("LOSE", IdleType::LOSE);
    type.Value("WIN", IdleType::WIN);
    type.Value("THINK", IdleType::THINK);
    type.Value("WAVE", IdleType::WAVE);
}

REGISTER_TYPE(CharacterAnimator, engine::Behaviour) {
    type.Field("character", &CharacterAnimator::character, engine::Optional);
    type.Field("_animator", &CharacterAnimator::_animator, engine::Optional);
    type.Field("animationDefaultMoveSpeeds", &CharacterAnimator::animationDefaultMoveSpeeds);
    type.Field("terrainFxTemplates", &CharacterAnimator::terrainFxTemplates);
}

// These lower-case names are also the keys under which SetTerrainLayer looks up the effect
// templates. Values other than the four terrains give an empty name.
std::string_view TerrainName(TrackTerrain terrain) {
    switch (terrain) {
        case TrackTerrain::RUN:
            return "run";
        case TrackTerrain::SWIM:
            return "swim";
        case TrackTerrain::CLIMB:
            return "climb";
        case TrackTerrain::FLY:
            return "fly";
        default:
            return "";
    }
}

// Ignores the case of the input only, since the known names are lower case already: "Swim" gives
// SWIM, while "swimming" fails on its length and gives NONE.
TrackTerrain TerrainFromName(std::string_view name) {
    for (const TrackTerrain terrain :
         {TrackTerrain::RUN, TrackTerrain::SWIM, TrackTerrain::CLIMB, TrackTerrain::FLY}) {
        const std::string_view known = TerrainName(terrain);
        // The sizes are compared first because this form of std::equal reads as many characters
        // from `known` as `name` has.
        if (name.size() == known.size() &&
            std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
                // std::tolower is undefined for negative values other than EOF, hence the cast
                // through unsigned char.
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            return terrain;
        }
    }
    return TrackTerrain::NONE;
}

void AnimatorSaveState::SetAnimator(AnimatorComponent* animator) { _animator = animator; }

// Copies the seven parameters that this class restores; triggers are not among them. Without an
// animator the values of the last save stay.
void AnimatorSaveState::SaveFromAnimator() {
    AnimatorComponent* animator = _animator.Get();
    if (!animator) return;
    _isMoving = animator->GetBool(CharacterAnimator::IS_MOVING);
    _moveState = animator->GetInteger(CharacterAnimator::TERRAIN_TYPE);
    _idleState = animator->GetInteger(CharacterAnimator::IDLE_STATE);
    _isGadget = animator->GetBool(CharacterAnimator::IS_GADGET);
    _gadgetHasEntryState = animator->GetBool(CharacterAnimator::GADGET_HAS_ENTRY_STATE);
    _speedMultiplier = animator->GetFloat(CharacterAnimator::SPEED_MULTIPLIER);
    _gadgetVariantState = animator->GetFloat(CharacterAnimator::GADGET_VARIANT_STATE);
}

// Writes back whatever was saved last, so a save has to come first for the values to mean
// anything.
void AnimatorSaveState::LoadToAnimator() const {
    AnimatorComponent* animator = _animator.Get();
    if (!animator) return;
    animator->SetBool(CharacterAnimator::IS_MOVING, _isMoving);
    animator->SetInteger(CharacterAnimator::TERRAIN_TYPE, _moveState);
    animator->SetInteger(CharacterAnimator::IDLE_STATE, _idleState);
    animator->SetBool(CharacterAnimator::IS_GADGET, _isGadget);
    animator->SetBool(CharacterAnimator::GADGET_HAS_ENTRY_STATE, _gadgetHasEntryState);
    animator->SetFloat(CharacterAnimator::SPEED_MULTIPLIER, _speedMultiplier);
    animator->SetFloat(CharacterAnimator::GADGET_VARIANT_STATE, _gadgetVariantState);
}

// Keeps the save state pointed at the same animator; setting `_animator` alone would leave it on
// the previous one.
void CharacterAnimator::SetAttachedAnimator(AnimatorComponent* animator) {
    _animator = animator;
    saveState.SetAnimator(animator);
}

// Loads by the animator's `controller` string, or by the name of the controller in use when that
// string is empty. Null without an animator or a controller.
std::shared_ptr<engine::animation::AnimatorController>
CharacterAnimator::CharacterAnimatorController() const {
    AnimatorComponent* animator = _animator.Get();
    if (!animator || !animator->Controller()) return nullptr;
    return engine::animation::AnimatorController::Load(
        animator->controller.empty() ? animator->Controller()->name : animator->controller);
}

void CharacterAnimator::SetCharacterAnimator(
    std::shared_ptr<engine::animation::AnimatorController> controller) {
    if (AnimatorComponent* animator = _animator.Get())
        animator->SetController(std::move(controller));
}

// Starts movement on one terrain. All effects go off before the chosen one goes on, so the
// previous terrain's effect does not linger; while a gadget is active the chosen one stays off
// too. IS_GADGET is left as it was.
void CharacterAnimator::SetMoveState(TrackTerrain terrain) {
    AnimatorComponent* animator = _animator.Get();
    if (!animator) return;
    animator->SetInteger(TERRAIN_TYPE, static_cast<int>(terrain));
    animator->SetBool(IS_MOVING, true);
    animator->SetFloat(GADGET_VARIANT_STATE, 1.0f);
    SetAllTerrainLayers(false);
    SetTerrainLayer(terrain, true);
}

void CharacterAnimator::SetIdleState(IdleType type) {
    // Cleared before the animator check, so going idle ends the gadget's hold on the effects even
    // when no animator is attached.
    IsGadgetActive = false;
    AnimatorComponent* animator = _animator.Get();
    if (!animator) return;
    animator->SetBool(IS_MOVING, false);
    animator->SetInteger(IDLE_STATE, static_cast<int>(type));
    // LOSE and WIN fire a trigger besides the integer, which is already set by then; the other
    // poses rely on the integer alone.
    if (type == IdleType::LOSE) animator->SetTrigger(LOSE);
    if (type == IdleType::WIN) animator->SetTrigger(WIN);
    SetAllTerrainLayers(false);
}

// Goes through SetTerrainLayer, so even switching everything off creates the effects that do not
// exist yet.
void CharacterAnimator::SetAllTerrainLayers(bool active) {
    for (const auto& [name, address] : terrainFxTemplates) {
        SetTerrainLayer(TerrainFromName(name), active);
    }
}

void CharacterAnimator::SetTerrainLayer(TrackTerrain terrain, bool active) {
    // The lookup inserts an empty entry for a terrain seen for the first time. If nothing can be
    // created now, for want of a template, an address or an animator, the entry stays empty and
    // the next call tries again.
    engine::Ref<engine::SceneObject>& entry = _terrainFxs[terrain];
    if (!entry) {
        const auto found = terrainFxTemplates.find(std::string(TerrainName(terrain)));
        AnimatorComponent* animator = _animator.Get();
        if (found != terrainFxTemplates.end() && !found->second.empty() && animator) {
            entry = &engine::Addressables::Instantiate(found->second,
                                                       &animator->GetSceneObject().GetTransform());
        }
    }
    // The gadget flag overrides a request to switch on, never one to switch off.
    if (engine::SceneObject* fx = entry.Get()) fx->SetActive(active && !IsGadgetActive);
}

// Creates the effects ahead of their first use and does not change whether they are active.
// Entries already filled are skipped, so repeated calls add no second copy.
void CharacterAnimator::InitAllTerrainFx() {
    for (const auto& [name, address] : terrainFxTemplates) {
        engine::Ref<engine::SceneObject>& entry = _terrainFxs[TerrainFromName(name)];
        if (entry) continue;
        // Goes through SetAttachedAnimator so that the save state receives the animator found
        // among the children as well.
        if (!_animator) SetAttachedAnimator(GetComponentInChildren<AnimatorComponent>(true));
        AnimatorComponent* animator = _animator.Get();
        if (address.empty() || !animator) continue;
        entry =
            &engine::Addressables::Instantiate(address, &animator->GetSceneObject().GetTransform());
    }
}

void CharacterAnimator::PlayTrigger(std::string_view trigger) {
    AnimatorComponent* animator = _animator.Get();
    if (trigger.empty() || !animator) return;
    animator->SetTrigger(trigger);
}

void CharacterAnimator::ChangeUpdateMode(bool unscaled) {
    if (AnimatorComponent* animator = _animator.Get()) {
        animator->updateMode = unscaled ? AnimatorComponent::UpdateMode::UnscaledTime
                                        : AnimatorComponent::UpdateMode::Normal;
    }
}

void CharacterAnimator::SetCharacterAnimationSpeed(float multiplier) {
    if (AnimatorComponent* animator = _animator.Get())
        animator->SetFloat(SPEED_MULTIPLIER, multiplier);
}

// Writes only animator parameters: the effects and IsGadgetActive follow the gadget events
// instead. It also marks the champ as moving on `terrain`, so an idle champ leaves its idle state.
void CharacterAnimator::SetAnimatorGadgetState(bool isGadget, TrackTerrain terrain,
                                               float updateValue, bool hasEntry) {
    AnimatorComponent* animator = _animator.Get();
    if (!animator) return;
    animator->SetBool(IS_GADGET, isGadget);
    animator->SetBool(GADGET_HAS_ENTRY_STATE, hasEntry);
    animator->SetFloat(GADGET_VARIANT_STATE, updateValue);
    animator->SetInteger(TERRAIN_TYPE, static_cast<int>(terrain));
    animator->SetBool(IS_MOVING, true);
}

void CharacterAnimator::Rebind(bool hasToSaveState) {
    AnimatorComponent* animator = _animator.Get();
    if (!animator) return;
    if (!hasToSaveState) {
        animator->Rebind();
        return;
    }
    // The order matters: the parameters are read before the animator's Rebind and written back
    // after it. Saving afterwards would store what the rebind left behind.
    saveState.SetAnimator(animator);
    saveState.SaveFromAnimator();
    animator->Rebind();
    saveState.LoadToAnimator();
}

// Uses find, not the index operator, so asking for an effect adds no entry; null when it has not
// been created.
engine::SceneObject* CharacterAnimator::TerrainFx(TrackTerrain terrain) const {
    const auto found = _terrainFxs.find(terrain);
    return found == _terrainFxs.end() ? nullptr : found->second.Get();
}

// Drops a flag left over from before the behaviour was disabled, which would otherwise keep the
// effects off.
void CharacterAnimator::OnEnable() { IsGadgetActive = false; }

void CharacterAnimator::Start() {
    // An animator filled in as a field has not passed through SetAttachedAnimator, so the save
    // state is given it here.
    saveState.SetAnimator(_animator.Get());
    // Without a bus the champ still animates, but gadget events do not reach it and the effects
    // are not held off by them.
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener<ActivateUIStateEvent>(
            {this, "gadget on", [this](ActivateUIStateEvent& event) {
                 OnGadgetUIState(event.character.Get(), true);
             }});
        bus->AddListener<DeactivateUIStateEvent>(
            {this, "gadget off", [this](DeactivateUIStateEvent& event) {
                 OnGadgetUIState(event.character.Get(), false);
             }});
    }
}

void CharacterAnimator::OnGadgetUIState(const engine::Object* owner, bool active) {
    // The events name the character they concern, and each animator hears those of other racers
    // too, so only its own may pass.
    if (owner != character.Get()) return;
    // Set before the effects are touched, because SetTerrainLayer reads it: with the flag still
    // true, the switch back on below would have no effect.
    IsGadgetActive = active;
    if (active) {
        SetAllTerrainLayers(false);
        return;
    }
    Character* racer = character.Get();
    // Only the effect of the terrain the racer is on now comes back, which may differ from the one
    // shown when the gadget began. An animator without a racer, or a racer without a terrain,
    // switches nothing on.
    if (racer && racer->currentTerrain) SetTerrainLayer(racer->CurrentTrackTerrain(), true);
}

}  // namespace game
