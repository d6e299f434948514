/*
 * Runs timed power-ups on racers: an effect asset shows a visual on a bone, works for a set time
 * and then takes itself off. Equip lists the effect in the racer's controller, which announces it
 * on the racer's bus; expiry, a repeated pick-up of the doubler or magnet, and the finish of the
 * race lead back through the virtual UnEquip. One asset serves many racers, so its running state
 * sits in maps keyed by controller. The magnet catches and pulls in separate routines, and the
 * pull outlasts the effect while caught items are still on their way.
 */
#include "race/runtime/characters/character_effects.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/values/alterable_float.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "gadgets/character_equipment_graphics.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "race/runtime/race_manager.h"
#include "services/logging/zem_log.h"

namespace game {

REGISTER_TYPE(ACharacterEffect, engine::Object) {
    type.Field("duration", &ACharacterEffect::duration);
    type.Field("fx", &ACharacterEffect::fx);
    type.Field("fxBone", &ACharacterEffect::fxBone);
}

REGISTER_TYPE(DoubleCollectibleCharacterEffect, ACharacterEffect) {
    type.Field("op", &DoubleCollectibleCharacterEffect::op);
    type.Field("operand", &DoubleCollectibleCharacterEffect::operand);
    type.Field("priority", &DoubleCollectibleCharacterEffect::priority);
}

REGISTER_TYPE(MagnetCharacterEffect, ACharacterEffect) {
    type.Field("radius", &MagnetCharacterEffect::radius);
    type.Field("speed", &MagnetCharacterEffect::speed);
    type.Field("layers", &MagnetCharacterEffect::layers);
    type.Field("scaleCurve", &MagnetCharacterEffect::scaleCurve);
}

REGISTER_TYPE(CharacterEffectAddedAnimation, engine::Behaviour) {
    // May stay unset, because OnEnable then takes the animator of its own object.
    type.Field("animator", &CharacterEffectAddedAnimation::animator, engine::Optional);
    type.Field("multiplierEffect", &CharacterEffectAddedAnimation::multiplierEffect);
}

REGISTER_TYPE(CharacterEffectController, engine::Behaviour) {
    type.Field("character", &CharacterEffectController::character, engine::Optional);
}

namespace {
// Distance below which an item counts as having arrived, so that Pull does not divide by a length
// near zero.
constexpr float kEpsilon = 0.00001f;
}

// ---- Common part ----

void ACharacterEffect::Equip(CharacterEffectController& controller) {
    if (!fx.empty()) {
        // The controller's own transform is the fallback, used when there is no racer, no
        // equipment graphics or no bone of that name.
        engine::Transform* bone = &controller.GetSceneObject().GetTransform();
        if (Character* racer = controller.GetCharacter()) {
            if (racer->characterEquipmentGraphics) {
                if (engine::Transform* named =
                        racer->characterEquipmentGraphics->GetBoneByName(fxBone)) {
                    bone = named;
                }
            }
        }
        engine::SceneObject& copy = engine::Addressables::Instantiate(fx, bone);
        copy.GetTransform().SetLocalPosition(glm::vec3(0));
        copy.GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        // A controller has at most one copy per effect. Equipping the base effect twice would
        // otherwise overwrite the reference and leave the first copy on the racer with nothing to
        // release it.
        if (engine::SceneObject* previous = _clonedFx[&controller].Get()) {
            engine::Addressables::ReleaseInstance(*previous);
        }
        _clonedFx[&controller] = &copy;
    }
    // Comes after the visual and runs even when fx is empty, so an effect without a visual is
    // still listed and announced.
    controller.EquipGearEffect(*this);
}

void ACharacterEffect::UnEquip(CharacterEffectController& controller) {
    // Comes before the early return below, since an effect that never had a visual must still
    // leave the list and be announced as ended.
    controller.StopGearEffect(*this);
    const auto found = _clonedFx.find(&controller);
    if (found == _clonedFx.end()) return;
    if (engine::SceneObject* copy = found->second.Get()) {
        engine::Addressables::ReleaseInstance(*copy);
    }
    _clonedFx.erase(found);
}

// ---- Double collectible ----

const std::shared_ptr<OpFloatModifier>& DoubleCollectibleCharacterEffect::FloatModifier() {
    if (!_floatModifier) {
        _floatModifier = std::make_shared<OpFloatModifier>(static_cast<Operator>(op), operand,
                                                           priority);
    }
    return _floatModifier;
}

void DoubleCollectibleCharacterEffect::Equip(CharacterEffectController& controller) {
    // A second pick-up restarts the effect instead of stacking it. With a duration of 5 and 2
    // seconds left, the time goes back to 5, not to 7, and the multiplier carries the modifier
    // once. Listeners on the bus see an end followed by a start.
    if (controller.Has(*this)) UnEquip(controller);
    ACharacterEffect::Equip(controller);
    if (auto* collector = controller.GetSceneObject().GetComponent<CharacterCollector>()) {
        collector->CollectorMultiplier().AddModifier(FloatModifier());
    }
    _countdowns[&controller] = Countdown(&controller, this, duration);
}

void DoubleCollectibleCharacterEffect::UnEquip(CharacterEffectController& controller) {
    ACharacterEffect::UnEquip(controller);
    if (auto found = _countdowns.find(&controller); found != _countdowns.end()) {
        // The handle is copied out because erase destroys the stored one, and the map no longer
        // lists the countdown when Stop runs. The caller may be the countdown itself, whose last
        // step is UnEquip.
        engine::Routine routine = found->second;
        _countdowns.erase(found);
        routine.Stop();
    }
    if (auto* collector = controller.GetSceneObject().GetComponent<CharacterCollector>()) {
        collector->CollectorMultiplier().RemoveModifier(FloatModifier());
    }
}

engine::Routine DoubleCollectibleCharacterEffect::Countdown(
    CharacterEffectController* host, DoubleCollectibleCharacterEffect* effect, float seconds) {
    // The wait spans many frames, in which the asset may be destroyed; the Ref then reads null and
    // the last line does nothing. A duration of zero or less skips the loop and ends the effect
    // without waiting a frame.
    engine::Ref<DoubleCollectibleCharacterEffect> asset = effect;
    float left = seconds;
    while (left > 0) {
        co_await engine::NextFrame{};
        left -= static_cast<float>(engine::Clock::DeltaTime());
    }
    if (asset) asset->UnEquip(*host);
}

// ---- Magnet ----

void MagnetCharacterEffect::Equip(CharacterEffectController& controller) {
    if (controller.Has(*this)) {
        // UnEquip stops only the catching, so a restart has to stop the pull here as well;
        // otherwise two pulls would move the same items. The caught list is left as it is, and the
        // new pull carries on with the items already in flight.
        UnEquip(controller);
        if (auto found = _pullRoutines.find(&controller); found != _pullRoutines.end()) {
            engine::Routine routine = found->second;
            _pullRoutines.erase(found);
            routine.Stop();
        }
    }
    ACharacterEffect::Equip(controller);
    // Creates an empty list on the first pick-up and keeps the existing one on a restart.
    _collectibles[&controller];
    _catchRoutines[&controller] = Catch(&controller, this, duration);
    _pullRoutines[&controller] = Pull(&controller, this);
}

// Ends the catching but leaves the pull alone on purpose: without its entry in _catchRoutines,
// Pull knows that no new items will come and finishes once the caught ones are gone.
void MagnetCharacterEffect::UnEquip(CharacterEffectController& controller) {
    ACharacterEffect::UnEquip(controller);
    if (auto found = _catchRoutines.find(&controller); found != _catchRoutines.end()) {
        engine::Routine routine = found->second;
        _catchRoutines.erase(found);
        routine.Stop();
    }
}

size_t MagnetCharacterEffect::CaughtCount(const CharacterEffectController& controller) const {
    const auto found = _collectibles.find(&controller);
    return found == _collectibles.end() ? 0 : found->second.size();
}

bool MagnetCharacterEffect::IsPulling(const CharacterEffectController& controller) const {
    const auto found = _pullRoutines.find(&controller);
    return found != _pullRoutines.end() && found->second.IsRunning();
}

engine::Routine MagnetCharacterEffect::Catch(CharacterEffectController* host,
                                             MagnetCharacterEffect* effect, float seconds) {
    engine::Ref<MagnetCharacterEffect> asset = effect;
    float left = seconds;
    while (left > 0) {
        co_await engine::NextFrame{};
        left -= static_cast<float>(engine::Clock::DeltaTime());
        if (!asset) co_return;
        // Runs after the time is taken off, so the frame in which the time runs out still catches
        // once more.
        asset->CatchItems(*host);
    }
    if (asset) asset->UnEquip(*host);
}

void MagnetCharacterEffect::CatchItems(CharacterEffectController& controller) {
    // The layer names are combined into one bit mask, so an item on any of them is found. With no
    // names the mask stays 0 and selects no layer.
    uint32_t mask = 0;
    for (const std::string& name : layers) mask |= engine::Layers::Mask(name);
    const glm::vec3 center = controller.GetSceneObject().GetTransform().Position();
    // The buffer has 20 slots and is shared by the racers using this asset, so its content is only
    // good until the next query. With 30 items in range, one query returns 20; as those change
    // layer below, the other 10 are left for a later frame.
    const int hits = engine::physics::Physics::OverlapSphereNonAlloc(
        center, radius, _colliders, mask, engine::physics::TriggerQuery::Ignore);
    std::vector<engine::Ref<engine::Transform>>& caught = _collectibles[&controller];
    for (int i = 0; i < hits; ++i) {
        engine::SceneObject& item = _colliders[i]->GetSceneObject();
        // Off the collectible layers: the next query does not catch it again.
        item.SetLayer(0);
        if (&item.GetTransform() == &controller.GetSceneObject().GetTransform()) continue;
        CollectibleController* collectible = item.GetComponent<CollectibleController>();
        if (!collectible) continue;
        // Pull writes position and scale each frame, and a running tween on the item would compete
        // with it.
        collectible->StopTweens();
        engine::Ref<engine::Transform> transform = &item.GetTransform();
        caught.push_back(transform);
        engine::Ref<CharacterEffectController> owner = &controller;
        // Asset and transform pointer together form the key, so one asset can listen to many items
        // and remove the handler of just one. Once an item is collected the handler takes it off
        // the racer's list, which lowers CaughtCount and lets Pull finish.
        collectible->CollectedEvent().Add(
            this, static_cast<const void*>(transform.Raw()),
            [this, owner, transform, collectible = engine::Ref<CollectibleController>(collectible)] {
                if (owner) std::erase(_collectibles[owner.Get()], transform);
                if (collectible) collectible->CollectedEvent().Remove(this, static_cast<const void*>(transform.Raw()));
            });
    }
}

engine::Routine MagnetCharacterEffect::Pull(CharacterEffectController* host,
                                            MagnetCharacterEffect* effect) {
    engine::Ref<MagnetCharacterEffect> asset = effect;
    while (asset) {
        co_await engine::NextFrame{};
        // The asset may have been destroyed during the wait, so it is checked again before its
        // maps are touched.
        if (!asset) co_return;
        const bool catching = asset->_catchRoutines.contains(host);
        std::vector<engine::Ref<engine::Transform>>& caught = asset->_collectibles[host];
        // Items destroyed without being collected raise no event here, so their empty references
        // are dropped now; left in the list, they would keep the pull running for good.
        std::erase_if(caught, [](const engine::Ref<engine::Transform>& item) { return !item; });
        // Both conditions are needed: while the magnet still catches, an empty list only means
        // that nothing is in range yet.
        if (!catching && caught.empty()) break;
        const glm::vec3 target = host->GetSceneObject().GetTransform().Position();
        const float step = asset->speed * static_cast<float>(engine::Clock::DeltaTime());
        // Walks a copy, because the collected handler erases from the original list and would
        // invalidate the iteration if it ran in the middle of it.
        for (const engine::Ref<engine::Transform>& item : std::vector(caught)) {
            if (!item) continue;
            const glm::vec3 position = item->Position();
            const float distance = glm::length(target - position);
            const glm::vec3 direction =
                distance > kEpsilon ? (target - position) / distance : glm::vec3(0);
            // The step is capped at the remaining distance so that an item does not overshoot and
            // swing around the racer. At speed 25 and a frame of 0.02 seconds the step is 0.5: an
            // item 6 away moves to 5.5, one 0.3 away lands exactly on the target.
            item->SetPosition(position + direction * std::min(step, distance));
            // Uses the distance from before this frame's move.
            item->SetLocalScale(glm::vec3(asset->scaleCurve.Evaluate(distance)));
        }
    }
    pellwick::logging::ZemLog::Info("[MagnetCharacterEffect.MagnetCollectiblesRoutine] [FIX] Finished");
    if (asset) asset->_pullRoutines.erase(host);
}

// ---- Controller ----

void CharacterEffectController::Awake() {
    if (!character) character = GetComponent<Character>();
    // Saves reallocations only; it is not a limit on the number of effects.
    _characterEffects.reserve(12);
}

void CharacterEffectController::Start() { _subscribe = SubscribeWhenRaceManagerExists(); }

engine::Routine CharacterEffectController::SubscribeWhenRaceManagerExists() {
    // The race manager may not exist yet when this object starts, so the finish event is hooked up
    // only once it can be found.
    co_await engine::WaitUntil{[] { return FindRaceManager() != nullptr; }};
    if (Character* racer = character.Get()) {
        racer->onCharacterFinishedRace.Add(this, &CharacterEffectController::OnCharacterFinished);
    }
}

void CharacterEffectController::OnCharacterFinished() { ClearGearEffects(); }

bool CharacterEffectController::Has(const ACharacterEffect& effect) const {
    return std::any_of(_characterEffects.begin(), _characterEffects.end(),
                       [&effect](const auto& listed) { return listed.Get() == &effect; });
}

void CharacterEffectController::EquipGearEffect(ACharacterEffect& effect) {
    // Adds without looking for a duplicate; the doubler and the magnet check Has themselves before
    // they get here. The list changes before the event goes out, so a listener that asks Has sees
    // the new state. Without a character the effect is listed but not announced.
    _characterEffects.emplace_back(&effect);
    auto event = std::make_shared<CharacterEffectEvent>();
    event->added = true;
    event->characterEffect = &effect;
    if (Character* racer = character.Get()) racer->EventBus().DispatchEvent(event);
}

void CharacterEffectController::StopGearEffect(ACharacterEffect& effect) {
    const auto found = std::find_if(_characterEffects.begin(), _characterEffects.end(),
                                    [&effect](const auto& listed) { return listed.Get() == &effect; });
    if (found != _characterEffects.end()) _characterEffects.erase(found);
    auto event = std::make_shared<CharacterEffectEvent>();
    event->added = false;
    event->characterEffect = &effect;
    if (Character* racer = character.Get()) racer->EventBus().DispatchEvent(event);
}

void CharacterEffectController::ClearGearEffects() {
    // UnEquip reaches StopGearEffect, which erases from _characterEffects, so the loop needs a
    // copy of its own.
    const std::vector<engine::Ref<ACharacterEffect>> listed = _characterEffects;
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        if (ACharacterEffect* effect = it->Get()) effect->UnEquip(*this);
    }
    // Drops what the loop skipped, namely references to effects that were destroyed in the
    // meantime.
    _characterEffects.clear();
}

// ---- Multiplier animation ----

void CharacterEffectAddedAnimation::OnEnable() {
    // Lets go of an earlier subscription first, so that enabling again cannot register the
    // listener twice.
    OnDisable();
    if (!animator) animator = GetComponent<engine::animation::Animator>();
    RaceManager* manager = FindRaceManager();
    Character* player = manager ? manager->Player() : nullptr;
    // Without a race or a player nothing is hooked up, and the next attempt comes with the next
    // OnEnable.
    if (!player) return;
    // Remembered so that OnDisable unsubscribes from this same racer, even if the manager names
    // another player by then.
    _listened = player;
    player->EventBus().AddListener(this, &CharacterEffectAddedAnimation::OnEffect);
}

void CharacterEffectAddedAnimation::OnDisable() {
    if (Character* racer = _listened.Get()) {
        racer->EventBus().RemoveListener(this, &CharacterEffectAddedAnimation::OnEffect);
    }
    _listened.Reset();
}

void CharacterEffectAddedAnimation::OnEffect(CharacterEffectEvent& event) {
    // Compares the asset itself, not its type, so a second doubler asset would not switch the
    // glow.
    if (event.characterEffect.Get() != multiplierEffect.Get() || !animator) return;
    animator->SetBool(MULTIPLIER_BUFF, event.added);
}

}  // namespace game
