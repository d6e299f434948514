/*
 * Shows a racer's perma-boosts: switches their effects on, keeps them at the racer, hides them
 * after a delay and fades an animator layer with them. Awake saves the effects' resting state and
 * subscribes to the racer's events; OnSetRace then builds the behaviours, and PrepareTransforms
 * looks up the anchors that following needs. In a race, the speed enter event starts a follow
 * routine and a fade held in _routines, and the exit event stops them and hands the effects to
 * delayed hides. Those hides live in the graphic parameters' own list, so stopping the
 * controller's routines leaves them running.
 */
#include "race/gadgets/permaboost/perma_boost_controller.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "inventory/perma_boost_inventory.h"
#include "race/gadgets/permaboost/perma_boost_behaviours.h"
#include "race/gadgets/permaboost/perma_boost_factory.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_nodes.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace game::permaboost {

using deterministic::DeterministicTerrainUtility;

REGISTER_TYPE(FXRotationTypeEnum) {
    type.Value("Character", FXRotationTypeEnum::Character);
    type.Value("Terrain", FXRotationTypeEnum::Terrain);
}
REGISTER_TYPE(PermaBoostTerrainTransform) {
    type.Field("terrain", &PermaBoostTerrainTransform::terrain);
    type.Field("position", &PermaBoostTerrainTransform::position);
    type.Field("rotation", &PermaBoostTerrainTransform::rotation);
}
REGISTER_TYPE(PermaBoostTerrainTransformList, engine::Object) {
    type.Field("permaBoostTerrainTransformList",
               &PermaBoostTerrainTransformList::permaBoostTerrainTransformList);
}
// The two optional references may be empty: loops over the effects skip an entry without fx, and
// TerrainEntry returns null without a placement list. The particle systems, trail and initial
// values are not registered here because Prepare fills them from the effect object.
REGISTER_TYPE(BoostFXParameter) {
    type.Field("fx", &BoostFXParameter::fx, engine::FieldFlags::Optional);
    type.Field("endFxDelay", &BoostFXParameter::endFxDelay);
    type.Field("fXRotationType", &BoostFXParameter::fXRotationType);
    type.Field("characterPositionTransform", &BoostFXParameter::characterPositionTransform);
    type.Field("characterRotationTransform", &BoostFXParameter::characterRotationTransform);
    type.Field("permaBoostTerrainTransforms", &BoostFXParameter::permaBoostTerrainTransforms,
               engine::FieldFlags::Optional);
}
REGISTER_TYPE(PermaBoostGraphicParameters) {
    type.Field("permaBoostType", &PermaBoostGraphicParameters::permaBoostType);
    type.Field("permaBoostBonusMode", &PermaBoostGraphicParameters::permaBoostBonusMode);
    type.Field("boostFxs", &PermaBoostGraphicParameters::boostFxs);
    type.Field("animatorSpeedBoost", &PermaBoostGraphicParameters::animatorSpeedBoost);
    type.Field("transitionTime", &PermaBoostGraphicParameters::transitionTime);
}
REGISTER_TYPE(PermaBoostController, engine::Behaviour) {
    type.Field("character", &PermaBoostController::character, engine::FieldFlags::Optional);
    type.Field("_permaBoostGraphicParameters", &PermaBoostController::_permaBoostGraphicParameters);
}

// ---- Transform states and terrain placements -------------------------------------------

TransformState TransformState::Of(const engine::Transform& transform) {
    // Captures local values, so they describe the same pose only under the parent the transform
    // had at this moment. HideAfter therefore puts the parent back before it loads them.
    return {transform.LocalPosition(), transform.LocalScale(), transform.LocalRotation()};
}

void TransformState::Load(engine::Transform& transform) const {
    transform.SetLocalPosition(localPosition);
    transform.SetLocalScale(localScale);
    transform.SetLocalRotation(localRotation);
}

// The first entry for the terrain wins if it is listed twice. Null means no placement for that
// terrain, and callers must accept it: ApplyFxOffset then uses a zero offset and ApplyRotation
// leaves the rotation alone.
const PermaBoostTerrainTransform* PermaBoostTerrainTransformList::For(TrackTerrain terrain) const {
    for (const PermaBoostTerrainTransform& entry : permaBoostTerrainTransformList) {
        if (entry.terrain == terrain) return &entry;
    }
    return nullptr;
}

// ---- Graphic parameters ----------------------------------------------------------------

const PermaBoostTerrainTransform* PermaBoostGraphicParameters::TerrainEntry(
    const BoostFXParameter& fx, TrackTerrain terrain) const {
    const PermaBoostTerrainTransformList* list = fx.permaBoostTerrainTransforms.Get();
    return list ? list->For(terrain) : nullptr;
}

// Must run while the effects still have their authored pose, parent and trail time, since what is
// saved here is what later hides and restarts go back to.
void PermaBoostGraphicParameters::Prepare() {
    for (BoostFXParameter& fx : boostFxs) {
        engine::SceneObject* object = fx.fx.Get();
        if (!object) continue;
        fx.ParticleSystems.clear();
        for (auto* particles :
             object->GetComponentsInChildren<engine::render::ParticleSystem>(true)) {
            fx.ParticleSystems.emplace_back(particles);
        }
        fx.TrailRenderer = object->GetComponentInChildren<engine::render::TrailRenderer>(true);
        if (const engine::render::TrailRenderer* trail = fx.TrailRenderer.Get()) {
            // Kept because HideWithDelay sets the trail's time to 0; SetFxsActive needs this value
            // to give the next start its trail back.
            fx.InitialTrailRendererTime = trail->time;
        }
        _states[&object->GetTransform()] = TransformState::Of(object->GetTransform());
        fx.InitialTransform = object->GetTransform().Parent();
    }
    // Has to follow the loop: hiding loads each effect's saved state from _states, which is filled
    // just above.
    SetFxsActive(false, TrackTerrain::NONE, nullptr);
}

// One end adds at most one hide per effect, hence the product. With 3 behaviours the controller
// asks for 6 ends, and with 2 effects that reserves 12 places.
void PermaBoostGraphicParameters::KeepRoomForEnds(size_t ends) {
    _pendingStops.reserve(ends * boostFxs.size());
}

// Resolves anchor names to transforms below the given champ, taking the first match. A name that
// is not found is stored as null rather than left out, so users of the maps check both the entry
// and the reference. Calling it again for another champ overwrites the entries of the same names.
void PermaBoostGraphicParameters::InitTransform(engine::Transform& character) {
    const auto find = [&character](const std::string& name) -> engine::Transform* {
        for (auto* transform :
             character.GetSceneObject().GetComponentsInChildren<engine::Transform>(true)) {
            if (transform->GetSceneObject().Name() == name) return transform;
        }
        return nullptr;
    };
    for (const BoostFXParameter& fx : boostFxs) {
        if (!fx.characterPositionTransform.empty()) {
            _positionTransforms[fx.characterPositionTransform] =
                find(fx.characterPositionTransform);
        }
        if (!fx.characterRotationTransform.empty()) {
            _rotationTransforms[fx.characterRotationTransform] =
                find(fx.characterRotationTransform);
        }
    }
}

// A hide stopped during its wait does not reach its restore or its callback, so whoever clears the
// list must bring the effects into a definite state, as SetFxsActive does next.
void PermaBoostGraphicParameters::ClearPending() {
    for (engine::Routine& pending : _pendingStops) pending.Stop();
    _pendingStops.clear();
}

// The arguments are taken by value because the coroutine outlives the call that started it. Target
// and parent are references that are checked again after the wait, as either object may be
// destroyed meanwhile; the callback still runs when the effect is gone.
engine::Routine PermaBoostGraphicParameters::HideAfter(engine::Ref<engine::SceneObject> target,
                                                       engine::Ref<engine::Transform> parent,
                                                       TransformState saved, float delay,
                                                       engine::SmallFunction<void()> onEnd) {
    co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    if (engine::SceneObject* effect = target.Get()) {
        // Parent first, then the saved state: the saved numbers are local to that parent and would
        // place the effect elsewhere under another one.
        if (parent) effect->GetTransform().SetParent(parent.Get(), false);
        saved.Load(effect->GetTransform());
        effect->SetActive(false);
    }
    if (onEnd) onEnd();
}

void PermaBoostGraphicParameters::SetFxsActive(bool active, TrackTerrain terrain,
                                               const PermaBoostController* controller) {
    if (boostFxs.empty()) return;
    // Without this, a hide left from the previous end would switch off an effect that has just
    // been started again.
    ClearPending();
    for (BoostFXParameter& fx : boostFxs) {
        engine::SceneObject* object = fx.fx.Get();
        if (!object) continue;
        if (!active) {
            object->SetActive(false);
            const auto state = _states.find(&object->GetTransform());
            // Undoes the moves and turns made while following, so the next start begins from the
            // resting pose.
            if (state != _states.end()) state->second.Load(object->GetTransform());
            continue;
        }
        object->SetActive(true);
        if (controller) {
            // An effect without an anchor keeps this local position, while ApplyFxOffset later
            // overrides it in world space for one that has an anchor. Without an entry for the
            // terrain the effect stays where it is.
            if (const PermaBoostTerrainTransform* entry = TerrainEntry(fx, terrain)) {
                object->GetTransform().SetLocalPosition(entry->position);
                if (fx.fXRotationType == FXRotationTypeEnum::Terrain) {
                    object->GetTransform().SetLocalEulerAngles(entry->rotation);
                }
            }
        }
        if (engine::render::TrailRenderer* trail = fx.TrailRenderer.Get()) {
            trail->time = fx.InitialTrailRendererTime;
            // The effect may have moved since it was last shown; clearing drops old points that
            // would otherwise be drawn as a streak to the new place.
            trail->Clear();
        }
        for (const auto& particles : fx.ParticleSystems) {
            if (particles) particles->Play();
        }
    }
}

// Turns the effect along the line from its position anchor to its rotation anchor, with world up
// as the reference. Anchors at (0,1,0) and (0,1,2) give the direction (0,0,1). If either anchor is
// missing, the rotation stays as it was.
void PermaBoostGraphicParameters::LookAtCharacter(const BoostFXParameter& fx) const {
    engine::SceneObject* object = fx.fx.Get();
    const auto from = _positionTransforms.find(fx.characterPositionTransform);
    const auto to = _rotationTransforms.find(fx.characterRotationTransform);
    if (!object || from == _positionTransforms.end() || to == _rotationTransforms.end()) return;
    const engine::Transform* a = from->second.Get();
    const engine::Transform* b = to->second.Get();
    if (!a || !b) return;
    const glm::vec3 direction = b->Position() - a->Position();
    // Normalizing a vector of zero length would divide by zero and put NaN into the rotation, so
    // anchors that coincide leave the last rotation in place.
    if (glm::length(direction) < 1e-6f) return;
    object->GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(direction), {0, 1, 0}));
}

// Sets a world position: the anchor's position plus the terrain's offset, which is not turned with
// the racer. An anchor at (2,0,5) with an offset of (0,0.5,0) puts the effect at (2,0.5,5). It
// computes from the anchor each time, so repeated calls do not add up.
void PermaBoostGraphicParameters::ApplyFxOffset(TrackTerrain terrain) {
    for (const BoostFXParameter& fx : boostFxs) {
        engine::SceneObject* object = fx.fx.Get();
        const auto anchor = _positionTransforms.find(fx.characterPositionTransform);
        if (!object || anchor == _positionTransforms.end() || !anchor->second) continue;
        const PermaBoostTerrainTransform* entry = TerrainEntry(fx, terrain);
        object->GetTransform().SetPosition(anchor->second->Position() +
                                           (entry ? entry->position : glm::vec3(0)));
    }
}

void PermaBoostGraphicParameters::FollowCharacter(TrackTerrain terrain) {
    ApplyFxOffset(terrain);
    for (const BoostFXParameter& fx : boostFxs) {
        if (fx.fXRotationType == FXRotationTypeEnum::Character) LookAtCharacter(fx);
    }
}

// Covers both rotation types, whereas FollowCharacter turns just the Character ones. Terrain
// angles are local, so the effect's parent still adds its own rotation.
void PermaBoostGraphicParameters::ApplyRotation(TrackTerrain terrain) {
    for (const BoostFXParameter& fx : boostFxs) {
        engine::SceneObject* object = fx.fx.Get();
        if (!object) continue;
        if (fx.fXRotationType == FXRotationTypeEnum::Character) {
            LookAtCharacter(fx);
        } else if (const PermaBoostTerrainTransform* entry = TerrainEntry(fx, terrain)) {
            object->GetTransform().SetLocalEulerAngles(entry->rotation);
        }
    }
}

// With delays of 0.5, 1 and 1 seconds the third effect carries the callback. If no entry has an
// effect object, nothing is scheduled and the callback does not run.
void PermaBoostGraphicParameters::HideWithDelay(engine::SmallFunction<void()> onEnd) {
    // The callback runs once, after the effect with the longest delay: the hide of that effect
    // (the last listed among equal delays, which ends last) carries it. The hides of an end
    // that are over are let go, so that their room serves again.
    std::erase_if(_pendingStops, [](const engine::Routine& hide) { return !hide.IsRunning(); });
    const BoostFXParameter* last = nullptr;
    for (const BoostFXParameter& fx : boostFxs) {
        // Using >= rather than > is what moves the choice to the later of two equal delays.
        if (fx.fx && (!last || fx.endFxDelay >= last->endFxDelay)) last = &fx;
    }
    for (BoostFXParameter& fx : boostFxs) {
        engine::SceneObject* object = fx.fx.Get();
        if (!object) continue;
        for (const auto& particles : fx.ParticleSystems) {
            if (particles) particles->Stop(false);
        }
        if (engine::render::TrailRenderer* trail = fx.TrailRenderer.Get()) trail->time = 0;
        engine::Ref<engine::SceneObject> target = object;
        engine::Ref<engine::Transform> parent = fx.InitialTransform;
        const auto state = _states.find(&object->GetTransform());
        const TransformState saved = state != _states.end() ? state->second : TransformState{};
        // On the shared runner, in game time, so that the hide outlives the effect's own object.
        _pendingStops.push_back(pellwick::zemtweener::FrameRoutineHelper::StartFrameRoutine(
            HideAfter(target, parent, saved, fx.endFxDelay,
                      &fx == last ? onEnd : engine::SmallFunction<void()>())));
    }
}

// The rotation is the identity: glm's quaternion constructor takes w first.
void PermaBoostGraphicParameters::ClearAllTransforms(engine::Transform& transform) {
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalScale({1, 1, 1});
    transform.SetLocalRotation({1, 0, 0, 0});
}

// ---- Controller ------------------------------------------------------------------------

engine::Routine PermaBoostController::FadeLayer(Character* character, int32_t layer, float target,
                                                float seconds) {
    engine::Ref<Character> racer = character;
    CharacterAnimator* animator = character ? character->characterAnimator.Get() : nullptr;
    engine::animation::Animator* raw = animator ? animator->Animator() : nullptr;
    if (!raw) co_return;
    engine::Ref<engine::animation::Animator> held = raw;
    const float initial = raw->LayerWeight(layer);
    if (initial == target) co_return;
    const double start = engine::Clock::UnscaledTime();
    // The reference is tested again after each frame, which ends the fade if the animator is
    // destroyed during it.
    while (held) {
        const float elapsed = float(engine::Clock::UnscaledTime() - start);
        // Checked before the division, so a duration of 0 sets the target at once, and the last
        // step lands on the exact target.
        if (elapsed >= seconds) {
            held->SetLayerWeight(layer, target);
            co_return;
        }
        held->SetLayerWeight(
            layer, initial + std::clamp(elapsed / seconds, 0.0f, 1.0f) * (target - initial));
        co_await engine::NextFrame{};
    }
}

void PermaBoostController::Awake() {
    for (PermaBoostGraphicParameters& parameters : _permaBoostGraphicParameters) {
        parameters.Prepare();
        // The map keeps addresses of the elements, so _permaBoostGraphicParameters must not grow
        // or be reordered after this. If two entries have the same type, the later one is found by
        // ParametersOf.
        _typeToPermaBoostGraphicParameter[parameters.PermaBoostType()] = &parameters;
    }
    if (!character) character = GetComponent<Character>();
    Character* racer = character.Get();
    // A champ display may have no racer. Its effects are prepared by now, and just the event
    // subscriptions are skipped.
    if (!racer) return;
    // Removing first keeps OnSetRace from being subscribed twice, which would build the behaviours
    // twice per race.
    racer->onSetRaceEvent.Remove(this, &PermaBoostController::OnSetRace);
    racer->onSetRaceEvent.Add(this, &PermaBoostController::OnSetRace);
    racer->onCharacterFinishedRace.Add(this, &PermaBoostController::OnFinishedRace);
    racer->EventBus().AddListener(this, &PermaBoostController::OnSpeedEnter);
    racer->EventBus().AddListener(this, &PermaBoostController::OnSpeedExit);
}

void PermaBoostController::OnDestroy() {
    Character* racer = character.Get();
    if (!racer) return;
    racer->onSetRaceEvent.Remove(this, &PermaBoostController::OnSetRace);
    racer->onCharacterFinishedRace.Remove(this, &PermaBoostController::OnFinishedRace);
    racer->EventBus().RemoveListener(this, &PermaBoostController::OnSpeedEnter);
    racer->EventBus().RemoveListener(this, &PermaBoostController::OnSpeedExit);
}

void PermaBoostController::OnDisable() {
    for (const auto& behaviour : _permaBoostBehaviors) behaviour->ResetFxs();
}

PermaBoostGraphicParameters* PermaBoostController::ParametersOf(const engine::TypeInfo* type) {
    const auto found = _typeToPermaBoostGraphicParameter.find(type);
    return found == _typeToPermaBoostGraphicParameter.end() ? nullptr : found->second;
}

// Looks up by the simulation's bonus mode, where ParametersOf looks up by behaviour type. The
// first entry with the mode wins, and null means the mode has no look.
PermaBoostGraphicParameters* PermaBoostController::TryFindPermaBoostData(int32_t bonusMode) {
    for (PermaBoostGraphicParameters& parameters : _permaBoostGraphicParameters) {
        if (parameters.permaBoostBonusMode == bonusMode) return &parameters;
    }
    return nullptr;
}

// Call it after the behaviours are built, because the reserved room depends on how many there are,
// and before effects are to follow the champ, because it resolves their anchors.
void PermaBoostController::PrepareTransforms() {
    // A champ shown on a screen has no race character: the champ is the controller's object.
    engine::Transform& champ = character ? character->GetTransform() : GetTransform();
    // Racers' boosts may share a look, and the finish ends every boost again, perhaps in the
    // frame in which one ended by itself: room for two ends of each keeps the finish from
    // growing a list of hides.
    for (PermaBoostGraphicParameters& parameters : _permaBoostGraphicParameters) {
        parameters.InitTransform(champ);
        parameters.KeepRoomForEnds(2 * _permaBoostBehaviors.size());
    }
}

// Disabling the controller does not cut this short: behaviours, speed ratio and anchors are set up
// either way. The behaviours of the previous race are replaced as a whole.
void PermaBoostController::OnSetRace(Character& racer) {
    // A power-grind race runs its racers in real time, without perma-boosts. The event entered
    // last stays current after it, so only an event race reads it.
    const GameManager* game = GameManager::Instance();
    const auto current = events::CurrentGameEvent::Get();
    SetEnabled(!(game && game->CurrentLobbyType() == LobbyType::Event && current &&
                 current->ProgressType() == events::GameEventProgressType::PowerGrind));
    if (racer.isPlayer) {
        const auto inventory = PlayerPermaBoostInventory();
        _permaBoostBehaviors =
            PermaBoostFactory::BuildFromInventory(&racer, inventory.get(), *this);
    } else {
        _permaBoostBehaviors = PermaBoostFactory::BuildFromAIManager(&racer, *this);
    }
    // A ratio left over from an earlier boost would otherwise carry into the new race.
    if (CharacterMovement* movement = racer.characterMovement.Get())
        movement->PermaBoostSpeedRatio = 1;
    PrepareTransforms();
    AnalyticsRaceBoost.clear();
}

// Uses just the first perma-boost of the character data; with none, the list stays empty.
void PermaBoostController::OnSetRaceTesting(Character& racer) {
    _permaBoostBehaviors.clear();
    const auto* data = racer.LinkedCharacterData().get();
    if (data && !data->permaBoostItems.empty()) {
        PermaBoostFactory::AddPermaBoost(_permaBoostBehaviors, &racer,
                                         data->permaBoostItems.front(), *this);
    }
    if (CharacterMovement* movement = racer.characterMovement.Get())
        movement->PermaBoostSpeedRatio = 1;
    PrepareTransforms();
}

void PermaBoostController::StartPermaBoost(PermaBoostBehavior& behaviour) {
    onStartPermaBoost.Invoke(behaviour);
    // Items that are not leveled give null here; they are announced to listeners but not recorded.
    if (auto leveled = std::dynamic_pointer_cast<deterministic::PermaBoostLeveledItemData>(
            behaviour.PermaBoostItem())) {
        AnalyticsRaceBoost.push_back(leveled);
    }
}

void PermaBoostController::EndPermaBoost(PermaBoostBehavior& behaviour) {
    onEndPermaBoost.Invoke(behaviour);
}

void PermaBoostController::ForceEndPermaBoosts() {
    for (const auto& behaviour : _permaBoostBehaviors) behaviour->EndPermaBoost();
}

// Replaces the current behaviours with those for this boost and starts them at once, without
// asking their start conditions. A null boost leaves everything as it was. Anchors are resolved
// before the start so that the effects have something to follow.
void PermaBoostController::AddCustomPermaBoost(
    std::shared_ptr<deterministic::PermaBoostItemData> boost) {
    if (!boost) return;
    _permaBoostBehaviors = PermaBoostFactory::AddCustomPermaBoost(character.Get(), boost, *this);
    if (Character* racer = character.Get(); racer && racer->characterAnimator) {
        racer->characterAnimator->SetMoveState(boost->Terrain());
    }
    PrepareTransforms();
    for (const auto& behaviour : _permaBoostBehaviors) behaviour->StartPermaBoost();
}

void PermaBoostController::ForceFxRotation(TrackTerrain terrain) {
    for (const auto& behaviour : _permaBoostBehaviors) {
        if (auto* parameters = behaviour->GraphicParameters()) parameters->ApplyRotation(terrain);
    }
}

void PermaBoostController::ForceFollowCharacter(TrackTerrain terrain) {
    for (const auto& behaviour : _permaBoostBehaviors) {
        if (auto* parameters = behaviour->GraphicParameters()) parameters->FollowCharacter(terrain);
    }
}

void PermaBoostController::ApplyFxOffset(TrackTerrain terrain) {
    for (const auto& behaviour : _permaBoostBehaviors) {
        if (auto* parameters = behaviour->GraphicParameters()) parameters->ApplyFxOffset(terrain);
    }
}

void PermaBoostController::StopControllerRoutines() {
    for (engine::Routine& routine : _routines) routine.Stop();
    _routines.clear();
}

// Has no end of its own: it follows the racer frame by frame until StopControllerRoutines stops
// it. The offset is applied once before the loop, after SetFxsActive has set the local position.
engine::Routine PermaBoostController::EffectRoutine(int32_t mode, TrackTerrain terrain) {
    PermaBoostGraphicParameters* parameters = TryFindPermaBoostData(mode);
    if (!parameters) co_return;
    parameters->SetFxsActive(true, terrain, this);
    parameters->ApplyFxOffset(terrain);
    while (true) {
        parameters->FollowCharacter(terrain);
        parameters->ApplyRotation(terrain);
        co_await engine::NextFrame{};
    }
}

void PermaBoostController::OnSpeedEnter(deterministic::PermaBoostSpeedEnterEvent& event) {
    const int32_t mode = int32_t(event.mode);
    PermaBoostGraphicParameters* parameters = TryFindPermaBoostData(mode);
    if (!parameters) return;
    // Clears the follow loop and fade of an earlier bonus first; two fades writing to the same
    // layer would overwrite each other every frame.
    StopControllerRoutines();
    const TrackTerrain terrain = DeterministicTerrainUtility::Cast(event.terrain);
    _routines.push_back(EffectRoutine(mode, terrain));
    _routines.push_back(
        FadeLayer(character.Get(), PERMABOOST_LAYER, 1, parameters->transitionTime));
    const Character* racer = character.Get();
    const auto* data = racer ? racer->LinkedCharacterData().get() : nullptr;
    // Without a racer data is null too, so racer can be dereferenced below. The effects have
    // already started; this return skips just the record and the log.
    if (!data) return;
    const deterministic::PermaBoostTypes type = deterministic::PermaBoostUtility::Cast(event.mode);
    std::string fired;
    for (const auto& boost : data->permaBoostItems) {
        auto leveled = std::dynamic_pointer_cast<deterministic::PermaBoostLeveledItemData>(boost);
        // The event names a mode and a terrain but no item, so each leveled item matching both
        // counts as fired. Two matching items are both recorded, though one effect is shown.
        if (leveled && leveled->Terrain() == terrain && leveled->PermaBoostType() == type) {
            fired += fmt::format(" {} {}", leveled->ItemID(), leveled->CurrentLevel());
            AnalyticsRaceBoost.push_back(leveled);
        }
    }
    engine::Log::Info(fmt::format("[PermaBoostSpeedEnter] {} bonus of {}:{}",
                                  type == deterministic::PermaBoostTypes::start ? "start" : "end",
                                  racer->GetSceneObject().Name(), fired.empty() ? " none" : fired),
                      "PermaBoostController");
}

void PermaBoostController::OnSpeedExit(deterministic::PermaBoostSpeedExitEvent& event) {
    PermaBoostGraphicParameters* parameters = TryFindPermaBoostData(int32_t(event.mode));
    if (!parameters) return;
    // The follow loop must stop before the hides begin, or it would keep moving and turning
    // effects that are fading out at their last place.
    StopControllerRoutines();
    parameters->HideWithDelay([] {});
    _routines.push_back(
        FadeLayer(character.Get(), PERMABOOST_LAYER, 0, parameters->transitionTime));
}

void PermaBoostController::OnFinishedRace() {
    ForceEndPermaBoosts();
    // Stops the follow loop and any layer fade still running; the fade's weight stays at the value
    // it had reached.
    StopControllerRoutines();
}

}  // namespace game::permaboost
