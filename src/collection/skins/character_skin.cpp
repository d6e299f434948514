/*
 * Swaps the model a champ wears by means of a cancellable coroutine. SetSkin raises _isSettingSkin
 * and starts SetSkinTask, which gives back the old model, waits a frame, has the skin service
 * instantiate the new one, and then binds renderer, equipment graphics and animators before
 * telling listeners. The flag admits one request at a time, so an exit from the task must leave it
 * lowered, either by the task itself or by the cancellation callback. ResetSkin reaches a running
 * task through the shared cancellation source, which the task checks again after its waits.
 */
#include "collection/skins/character_skin.h"

#include "collection/skins/character_skin_holder.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/character_equipment_graphics.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"

namespace game {
namespace {

constexpr const char* kEmitter = "CharacterSkin";

}  // namespace

void CharacterSkin::SetSkin(std::shared_ptr<const SkinDto> skin, IdleType idleType) {
    if (_isSettingSkin) return;
    _isSettingSkin = true;
    if (!skin) {
        SkinService* service = SkinService::Instance();
        if (!service) {
            engine::Log::Error("[SetSkin] no skin service to find the default skin", kEmitter);
            _isSettingSkin = false;
            return;
        }
        skin = service->GetSkin(SkinService::DEFAULT_SKIN_ID);
    }
    // Each request gets its own source, so a cancel aimed at an earlier load cannot reach this
    // one.
    _cancellation = std::make_shared<engine::CancellationSource>();
    // Cancelling lowers the flag through this callback, so a new SetSkin is accepted while the
    // abandoned load is still finishing. The Ref is tested because the component may be gone by
    // the time the callback runs.
    _cancellationRegistration =
        _cancellation->Token().Register([ref = engine::Ref<CharacterSkin>(this)] {
            if (ref) ref->_isSettingSkin = false;
        });
    _settingTask = SetSkinTask(std::move(skin), idleType, _cancellation);
}

// The parameters are taken by value because the coroutine runs on after SetSkin has returned and
// needs its own hold on the skin and the source.
engine::Task<void> CharacterSkin::SetSkinTask(
    std::shared_ptr<const SkinDto> skin, IdleType idleType,
    std::shared_ptr<engine::CancellationSource> cancellation) {
    if (_currentSkin) {
        // Skins compare by id, so another row object with the same id counts as already worn and
        // the model stays.
        if (*_currentSkin == *skin) {
            _isSettingSkin = false;
            co_return;
        }
        ReleaseSkinObject();
        co_await engine::NextFrame{};
    }
    // SetSkinObject is public and records only the object, so a model can be in place without a
    // current skin.
    if (_skinObject) {
        ReleaseSkinObject();
        co_await engine::NextFrame{};
    }
    // Covers a cancel during the frame waited above. No new model exists yet, so there is nothing
    // to give back.
    if (cancellation->IsCancellationRequested()) {
        _isSettingSkin = false;
        co_return;
    }
    // Set before the load so that CurrentSkin names the skin being applied, and so that ResetSkin,
    // which returns early without one, does its full cleanup during the load.
    _currentSkin = skin;
    SkinService* service = SkinService::Instance();
    engine::Ref<CharacterSkinHolder> holder;
    if (service)
        holder = co_await service->InstantiateSkin(skin, skinParent, cancellation->Token());
    if (cancellation->IsCancellationRequested()) {
        // A reset came during the load and has settled the state already; a newer request may
        // be loading by now, so nothing of this one is kept or said.
        if (holder) {
            engine::SceneObject& object = holder->GetSceneObject();
            if (!engine::Addressables::ReleaseInstance(object)) engine::Object::Destroy(&object);
        }
        co_return;
    }
    if (!holder) {
        engine::Log::Error(
            "Couldn't retrieve skin from skin service. If this happens, notify this issue.",
            kEmitter);
        // Nothing is worn: asking for the same skin again must load it.
        if (_currentSkin == skin) _currentSkin = nullptr;
        _isSettingSkin = false;
        co_return;
    }
    // SetReferences dereferences _skinObject without a test, so the object must be set first. The
    // flag is lowered last: a SetSkin call made by an OnSkinSet listener is dropped.
    SetSkinObject(&holder->GetSceneObject());
    SetMaterials();
    SetReferences(idleType);
    _isSettingSkin = false;
}

// The references are emptied before the object goes, so nothing here points at a released model.
// The renderer must be emptied too, because SetSkinMeshRenderer keeps one it already has and would
// not look in the next model.
void CharacterSkin::ReleaseSkinObject() {
    engine::SceneObject* object = _skinObject.Get();
    _skinObject = {};
    _skinHolder = {};
    skinnedMeshRenderer = {};
    if (!object) return;
    // An object that ReleaseInstance does not take back is destroyed directly.
    if (!engine::Addressables::ReleaseInstance(*object)) engine::Object::Destroy(object);
}

void CharacterSkin::SetSkinObject(engine::SceneObject* skinObject) {
    _skinObject = engine::Ref<engine::SceneObject>(skinObject);
    SetSkinMeshRenderer();
}

void CharacterSkin::SetMaterials() { SetSkinMeshRenderer(); }

void CharacterSkin::SetSkinMeshRenderer() {
    if (skinnedMeshRenderer || !_skinObject) return;
    if (auto* renderer = _skinObject->GetComponentInChildren<engine::render::MeshRenderer>(true))
        skinnedMeshRenderer = engine::Ref<engine::render::MeshRenderer>(renderer);
}

void CharacterSkin::SetReferences(IdleType idleType) {
    CharacterSkinHolder* holder = _skinObject->GetComponent<CharacterSkinHolder>();
    _skinHolder = engine::Ref<CharacterSkinHolder>(holder);
    // A model without a holder on its root stays in place but is not wired up, and no listener
    // hears of it.
    if (!holder) return;
    CharacterEquipmentGraphics* graphics = holder->GetCharacterEquipmentGraphics();
    if (graphics) graphics->SetUseFx(useFx);
    if (Character* racer = character.Get()) {
        racer->characterEquipmentGraphics = engine::Ref<CharacterEquipmentGraphics>(graphics);
        if (CharacterAnimator* animator = racer->characterAnimator.Get()) {
            // The model's animator is attached before the idle state is set, since the state is
            // meant for the new model.
            animator->SetAttachedAnimator(holder->CharacterAn());
            if (animator->Animator()) animator->SetIdleState(idleType);
        }
    }
    // The override replaces the controller on the model's own animator, with or without a racer.
    if (!overrideController.empty() && holder->CharacterAn()) {
        holder->CharacterAn()->controller = overrideController;
        holder->CharacterAn()->SetController(
            engine::animation::AnimatorController::Load(overrideController));
    }
    OnSkinSet.Invoke(holder);
    if (events::EventBus* bus = events::GameBus()) {
        CharacterSkinSetReferencesEvent event;
        event.skinHolder = _skinHolder;
        bus->DispatchEvent(event);
    }
}

void CharacterSkin::ClearSkin() {
    if (engine::SceneObject* object = _skinObject.Get()) engine::Object::DestroyImmediate(object);
    _skinObject = {};
    _currentSkin = nullptr;
    _skinHolder = {};
    _isSettingSkin = false;
}

void CharacterSkin::ResetSkin() {
    // The cancel also lowers the flag through the callback registered in SetSkin, so that holds
    // even when the return below is taken.
    if (_isSettingSkin && _settingTask.IsValid() && !_settingTask.IsCompleted() && _cancellation)
        _cancellation->Cancel();
    if (!_currentSkin) return;
    ReleaseSkinObject();
    _currentSkin = nullptr;
    // The task owns a share of the source, so it still sees the cancel after this pointer is
    // dropped.
    _cancellation = nullptr;
    _isSettingSkin = false;
}

// With a racer set, the model's own animator is not a fallback: a racer without a character
// animator yields null, and the setters below then do nothing.
engine::animation::Animator* CharacterSkin::TryGetTargetedAnimator() const {
    if (const Character* racer = character.Get()) {
        const CharacterAnimator* animator = racer->characterAnimator.Get();
        return animator ? animator->Animator() : nullptr;
    }
    return _skinHolder ? _skinHolder->CharacterAn() : nullptr;
}

void CharacterSkin::SetAnimatorBool(std::string_view parameter, bool value) {
    if (engine::animation::Animator* animator = TryGetTargetedAnimator())
        animator->SetBool(parameter, value);
}

void CharacterSkin::SetAnimatorFloat(std::string_view parameter, float value) {
    if (engine::animation::Animator* animator = TryGetTargetedAnimator())
        animator->SetFloat(parameter, value);
}

// Both parameters are written each time, so no earlier pose lingers. Sleeping gives Sleep true and
// IsNotTraining false, Idle gives false and true, and Training gives false for both.
void CharacterSkin::SetSquadAnimation(SquadAnimationState state) {
    SetAnimatorBool(SLEEP, state == SquadAnimationState::Sleeping);
    SetAnimatorBool(IS_NOT_TRAINING, state == SquadAnimationState::Idle);
}

REGISTER_TYPE(CharacterSkin, engine::Behaviour) {
    type.FullName("Game.Skins.CharacterSkin");
    type.Field("useFx", &CharacterSkin::useFx, engine::Optional);
    type.Field("skinParent", &CharacterSkin::skinParent);
    type.Field("character", &CharacterSkin::character, engine::Optional);
    type.Field("skinnedMeshRenderer", &CharacterSkin::skinnedMeshRenderer, engine::Optional);
    type.Field("overrideController", &CharacterSkin::overrideController, engine::Optional);
}

}  // namespace game
