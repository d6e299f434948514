/*
 * Runs each perma-boost of a character as a small state machine. DoUpdate polls the start and end
 * conditions while the character races and moves the boost from PENDING to ACTIVE to FINISHED;
 * starting and ending it changes the movement ratio, animator speed, animation layer and effects,
 * and informs the controller. Terrain enter and exit calls record whether the racer is on the
 * boost's terrain. The subclasses supply the conditions for the start of a race, its end and a
 * change of terrain.
 */
#include "race/gadgets/permaboost/perma_boost_behaviours.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/gadgets/permaboost/perma_boost_controller.h"
#include "core/terrain/terrain_type.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/track/race_behavior.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace game::permaboost {

REGISTER_TYPE(StartRacePermaBoost) {}
REGISTER_TYPE(EndRacePermaBoost) {}
REGISTER_TYPE(OngoingPermaBoost) {}
REGISTER_TYPE(TransitionPermaBoost) {}

// These overrides give the base class the concrete kind, whose name StartPermaBoost logs.
const engine::TypeInfo& StartRacePermaBoost::Type() const {
    return engine::TypeOf<StartRacePermaBoost>();
}
const engine::TypeInfo& EndRacePermaBoost::Type() const {
    return engine::TypeOf<EndRacePermaBoost>();
}
const engine::TypeInfo& OngoingPermaBoost::Type() const {
    return engine::TypeOf<OngoingPermaBoost>();
}
const engine::TypeInfo& TransitionPermaBoost::Type() const {
    return engine::TypeOf<TransitionPermaBoost>();
}

namespace {

void SetAnimatorSpeed(Character* character, float speed) {
    CharacterAnimator* animator = character ? character->characterAnimator.Get() : nullptr;
    if (animator) animator->SetCharacterAnimationSpeed(speed);
}

void Fade(Character* character, int32_t layer, float target, float seconds) {
    // On the shared runner: stopping the controller's routines leaves the behaviours' fades.
    pellwick::zemtweener::FrameRoutineHelper::StartFrameRoutine(
        PermaBoostController::FadeLayer(character, layer, target, seconds));
}

}  // namespace

// The terrains are read from `boost` before it is moved into _permaBoostItem. Members initialise
// in declaration order, so _permaBoostItem must stay declared after both terrain fields.
PermaBoostBehavior::PermaBoostBehavior(Character* character,
                                       std::shared_ptr<deterministic::PermaBoostItemData> boost,
                                       PermaBoostController* controller,
                                       PermaBoostGraphicParameters* parameters)
    : _character(character),
      _terrain(boost ? boost->Terrain() : TrackTerrain::NONE),
      _previousTerrain(boost ? boost->PreviousTerrain() : TrackTerrain::NONE),
      _permaBoostGraphicParameters(parameters),
      _permaBoostController(controller),
      _permaBoostItem(std::move(boost)) {
    if (_permaBoostGraphicParameters) {
        _permaBoostGraphicParameters->SetFxsActive(false, TrackTerrain::NONE, nullptr);
    }
}

float PermaBoostBehavior::LengthDone() const {
    const Character* character = _character.Get();
    return character ? character->GetCurrentLengthDone() : 0;
}

// A gadget without a current state builder counts as active; only a missing gadget or the inactive
// state gives false.
bool PermaBoostBehavior::HasGadgetActive() const {
    const Character* character = _character.Get();
    const GadgetBehaviour* gadget = character ? character->CurrentGadgetBehaviour() : nullptr;
    if (!gadget) return false;
    const AGadgetStateBuilder* state = gadget->CurrentStateBuilder();
    return !state || !dynamic_cast<const GadgetInactiveStateBuilder*>(state);
}

void PermaBoostBehavior::StartPermaBoost() {
    PermaBoostController* controller = _permaBoostController.Get();
    engine::Log::Warning(fmt::format("ability started {} for {}", Type().Name(),
                                     controller ? controller->GetSceneObject().Name() : ""),
                         LOG_EMITTER_ID);
    if (_startSequence) _startSequence->Stop();
    // The speed-up waits for the item's cast time. The callback holds a weak pointer, so a pending
    // cast neither keeps the boost alive nor runs on a destroyed one; this needs the boost to be
    // owned by a shared_ptr.
    _startSequence = pellwick::legacy::Sequence::Run(
        [weak = weak_from_this()] {
            const std::shared_ptr<PermaBoostBehavior> self = weak.lock();
            if (self) self->CastStart();
        },
        _permaBoostItem ? _permaBoostItem->CastTime() : 0);
    // Distance counts from the start of the cast, not from the moment the speed rises, so a longer
    // cast time leaves less boosted track.
    _activeDistance = LengthDone();
    if (_permaBoostGraphicParameters) {
        _permaBoostGraphicParameters->SetFxsActive(true, _terrain, controller);
    }
    if (controller) controller->StartPermaBoost(*this);
}

void PermaBoostBehavior::CastStart() {
    const float ratio = _permaBoostItem ? _permaBoostItem->SpeedBoostRatio() : 0;
    if (ratio <= 0) return;
    Character* character = _character.Get();
    if (character && character->characterMovement) {
        // Added rather than assigned, because several boosts may share this field: 0.1 and 0.2
        // contribute 0.3 together, and EndPermaBoost subtracts only its own share.
        character->characterMovement->PermaBoostSpeedRatio += ratio;
    }
    SetAnimatorSpeed(character, _permaBoostGraphicParameters
                                    ? _permaBoostGraphicParameters->animatorSpeedBoost
                                    : 1);
    // An active gadget only prevents the fade-in of the boost's animation layer; the movement and
    // animator speeds have already changed.
    if (!HasGadgetActive() && _permaBoostGraphicParameters) {
        Fade(character, PermaBoostAnimLayer(), 1, _permaBoostGraphicParameters->transitionTime);
    }
}

void PermaBoostBehavior::EndPermaBoost() {
    Character* character = _character.Get();
    if (character && character->characterMovement && _permaBoostItem) {
        character->characterMovement->PermaBoostSpeedRatio -= _permaBoostItem->SpeedBoostRatio();
    }
    SetAnimatorSpeed(character, 1);
    if (_permaBoostGraphicParameters) {
        // The boost becomes PENDING again only when the delayed hide calls back. Until then it
        // stays FINISHED, and DoUpdate keeps the effects on the character while they disappear.
        _permaBoostGraphicParameters->HideWithDelay([weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->_state = State::PENDING;
        });
        Fade(character, PermaBoostAnimLayer(), 0, _permaBoostGraphicParameters->transitionTime);
    }
    if (PermaBoostController* controller = _permaBoostController.Get())
        controller->EndPermaBoost(*this);
}

// At most one transition happens per call, and the new state is set before the start or end work
// runs. Active and finished boosts otherwise keep their effects following the character. Outside a
// race, a boost that is not pending is reset once, since it is PENDING on the next call.
void PermaBoostBehavior::DoUpdate() {
    const Character* character = _character.Get();
    if (character && character->isRacing) {
        if (_state == State::PENDING && TriggerStartCondition()) {
            _state = State::ACTIVE;
            StartPermaBoost();
        } else if (_state == State::ACTIVE && TriggerEndCondition()) {
            _state = State::FINISHED;
            EndPermaBoost();
        } else if (_state != State::PENDING) {
            FollowCharacter();
            ApplyRotationToFx();
        }
        return;
    }
    if (_state != State::PENDING) {
        _state = State::PENDING;
        Reset();
    }
}

// Entering another terrain changes nothing here; only leaving the boost's own terrain clears the
// record.
void PermaBoostBehavior::OnTerrainEnter(const TerrainType* terrain) {
    if (terrain && terrain->terrain == _terrain) _currentActiveTerrain = _terrain;
}

void PermaBoostBehavior::OnTerrainExit(const TerrainType* terrain) {
    if (!terrain || terrain->terrain != _terrain) return;
    _currentActiveTerrain = TrackTerrain::NONE;
    if (CanRepeat()) _state = State::PENDING;
}

void PermaBoostBehavior::Reset() {
    _activeDistance = 0;
    _currentActiveTerrain = TrackTerrain::NONE;
    SetAnimatorSpeed(_character.Get(), 1);
}

void PermaBoostBehavior::FollowCharacter() {
    if (_permaBoostGraphicParameters) _permaBoostGraphicParameters->FollowCharacter(_terrain);
}
void PermaBoostBehavior::ApplyRotationToFx() {
    if (_permaBoostGraphicParameters) _permaBoostGraphicParameters->ApplyRotation(_terrain);
}
void PermaBoostBehavior::ApplyFxOffset() {
    if (_permaBoostGraphicParameters) _permaBoostGraphicParameters->ApplyFxOffset(_terrain);
}
void PermaBoostBehavior::ResetFxs() {
    if (_permaBoostGraphicParameters) {
        _permaBoostGraphicParameters->SetFxsActive(false, TrackTerrain::NONE, nullptr);
    }
}

// Starts only on the boost's terrain and before RUN_TRANSITION_SAFE_ZONE. _triggered limits it to
// one start until Reset, because the state returns to PENDING after the effects hide and the racer
// could still be inside that zone.
bool StartRacePermaBoost::TriggerStartCondition() {
    if (_triggered || !onTerrain() || LengthDone() >= RUN_TRANSITION_SAFE_ZONE) return false;
    _triggered = true;
    return true;
}

// Ends at whichever comes first, the distance or leaving the terrain. Started at 30 with a
// distance of 100, it ends at 130 at the latest, give or take one update. Without an item the
// distance is 0, so it ends at the next check.
bool StartRacePermaBoost::TriggerEndCondition() {
    const float distance = _permaBoostItem ? _permaBoostItem->Distance() : 0;
    return LengthDone() - _activeDistance >= distance || !onTerrain();
}

void StartRacePermaBoost::Reset() {
    PermaBoostBehavior::Reset();
    _triggered = false;
}

EndRacePermaBoost::EndRacePermaBoost(Character* character,
                                     std::shared_ptr<deterministic::PermaBoostItemData> boost,
                                     PermaBoostController* controller,
                                     PermaBoostGraphicParameters* parameters)
    : PermaBoostBehavior(character, std::move(boost), controller, parameters) {
    const RaceBehavior* race = character ? character->currentRace.Get() : nullptr;
    if (race && !race->raceLengthPerGateWay.empty())
        _totalLength = race->raceLengthPerGateWay.front();
    // Places the start so that the boost's distance reaches the finish: a length of 1000 and a
    // distance of 200 give 800. The item is read from the member because `boost` has been moved
    // from.
    _startTriggerDistance = _totalLength - (_permaBoostItem ? _permaBoostItem->Distance() : 0);
}

// Past the start distance, this also asks which terrain the racer will finish on. The last gate
// returned between here and the finish must lead to the boost's terrain; with no gates left, the
// current terrain decides. A missing race or a gate without a terrain type prevents the start.
bool EndRacePermaBoost::EndTriggerTest(float lengthDone) const {
    if (lengthDone < _startTriggerDistance) return false;
    if (!onTerrain() && !_triggered) return false;
    const Character* character = _character.Get();
    const RaceBehavior* race = character ? character->currentRace.Get() : nullptr;
    if (!race) return false;
    const auto gates = race->GetWayGatesBetweenDistances(lengthDone, _totalLength,
                                                         END_RACE_RUN_TRANSITION_SAFE_ZONE);
    if (gates.empty()) return onTerrain();
    const WayGate* last = gates.back();
    return last && last->terrainType && last->terrainType->terrain == _terrain;
}

bool EndRacePermaBoost::TriggerStartCondition() {
    if (_triggered || !EndTriggerTest(LengthDone())) return false;
    _triggered = true;
    return true;
}

// Neither distance nor terrain ends this boost; it lasts as long as the character is racing.
bool EndRacePermaBoost::TriggerEndCondition() {
    const Character* character = _character.Get();
    return !character || !character->isRacing;
}

bool TransitionPermaBoost::TriggerEndCondition() {
    const float distance = _permaBoostItem ? _permaBoostItem->Distance() : 0;
    return LengthDone() - _activeDistance >= distance || !onTerrain();
}

// Counts an entry only if the terrain last left is the one this boost comes from. For a boost from
// A to B, leaving A and then entering B passes, while leaving C first does not. The exit must
// therefore be reported before the entry, and nothing passes before the first exit.
void TransitionPermaBoost::OnTerrainEnter(const TerrainType* terrain) {
    if (_previousActiveTerrain == TrackTerrain::NONE || _previousActiveTerrain != _previousTerrain)
        return;
    PermaBoostBehavior::OnTerrainEnter(terrain);
}

void TransitionPermaBoost::OnTerrainExit(const TerrainType* terrain) {
    PermaBoostBehavior::OnTerrainExit(terrain);
    // Records whichever terrain was left, not just the boost's own, since the next entry is
    // compared with it. A null terrain keeps the earlier value.
    if (terrain) _previousActiveTerrain = terrain->terrain;
}

}  // namespace game::permaboost
