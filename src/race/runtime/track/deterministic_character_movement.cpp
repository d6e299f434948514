/*
 * Plays a racer's recorded simulation timeline back as one animation sequence along the lane's
 * path through the way gates. StartResolution stores the timeline and the gates, then
 * BuildSequence turns the entries into timed moves, with callbacks for the gates crossed and the
 * events carried. When these fire, gates go through OnWayGateReached and records through
 * DispatchRecorded, and both send events on the character's bus. DeterministicCharacterAnimator
 * listens on that bus and turns terrain and gadget events into move states. Callbacks point into
 * the stored timeline, so it must stay unchanged while the sequence runs.
 */
#include "race/runtime/track/deterministic_character_movement.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <iterator>
#include <string_view>

#include "core/terrain/terrain.h"
#include "core/terrain/terrain_type.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/cameras/camera_parameters.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "race/simulation/gadgets/gadget_events.h"

namespace game {
namespace {

using deterministic::DeterministicCompetitorOutput;
using deterministic::DeterministicTerrainData;
using deterministic::DeterministicTerrainUtility;

/// A run of timeline entries on one terrain segment, with the lane's path through its gates.
struct TerrainGroup {
    // Points into _resolution, so a group is valid only while that vector is neither changed nor
    // reallocated.
    std::vector<const DeterministicCompetitorOutput*> entries;
    std::shared_ptr<WayGatesPath> path;
};

/// What one entry's move has done before it and does itself; its callbacks read it.
struct MoveRecord {
    // Both distances are kept twice: progress and pathDistance are measured along the lane's
    // points, the deterministic pair in the simulation's own segment distances.
    float progress = 0;
    float deterministicProgress = 0;
    float pathDistance = 0;
    float deterministicPathDistance = 0;
};

/// `kept` made ready to carry a new event: the same instance when no delivery still holds it (a
/// listener that sends the same kind again gets one of its own), so a racer's gates and gadget
/// records make no event on the heap once each kind has gone out.
template <class T>
T& Renewed(std::shared_ptr<T>& kept, T value) {
    // A use count of 1 means that only the member holds the event. Assigning the whole value also
    // clears what the previous dispatch left in its fields, so callers set theirs on the returned
    // reference, before dispatching.
    if (!kept || kept.use_count() != 1) {
        kept = std::make_shared<T>(std::move(value));
    } else {
        *kept = std::move(value);
    }
    return *kept;
}

}  // namespace

void DeterministicCharacterMovement::Awake() {
    _charater = GetComponent<Character>();
    // Made before the race, so that its first gates find them.
    _terrainEvent = std::make_shared<RaceTerrainEvent>();
    _equipEvent = std::make_shared<EquipGadgetEvent>();
    _unequipEvent = std::make_shared<UnequipGadgetEvent>();
    // These arguments are never sent: DispatchRecorded renews the event with the recorded terrain
    // and direction before each dispatch.
    _startChargeEvent =
        std::make_shared<StartChargeGadgetEvent>(deterministic::DeterministicTerrain::None, 1.0f);
    _endChargeEvent = std::make_shared<EndChargeGadgetEvent>();
}

// The sequence's callbacks capture this component, so the sequence has to end with it.
void DeterministicCharacterMovement::OnDestroy() { TerminateSequence(); }

// Sums the straight steps along the points, plus the step from `previous` when there is one. From
// (0,0,0), the path (0,0,3), (0,0,7) gives 3 + 4 = 7; an empty path gives 0, whatever `previous`
// is.
float DeterministicCharacterMovement::PathDistance(std::optional<glm::vec3> previous,
                                                   const std::vector<glm::vec3>& path) {
    if (path.empty()) return 0;
    float distance = previous ? glm::distance(*previous, path.front()) : 0;
    for (size_t i = 1; i < path.size(); ++i) distance += glm::distance(path[i - 1], path[i]);
    return distance;
}

void DeterministicCharacterMovement::StartResolution(
    std::vector<DeterministicCompetitorOutput> resolution, std::vector<WayGate*> wayGates,
    std::shared_ptr<const void> raceData) {
    // Nothing here reads this data; holding it keeps it alive beside the timeline, whose entries
    // carry raw TerrainData pointers.
    _raceData = std::move(raceData);
    _resolution = std::move(resolution);
    _wayGates.clear();
    for (WayGate* gate : wayGates) _wayGates.emplace_back(gate);
    BuildSequence();
}

void DeterministicCharacterMovement::Refresh() {
    std::vector<WayGate*> gates;
    for (const auto& gate : _wayGates) gates.push_back(gate.Get());
    // _resolution is passed by value, so the timeline is copied before it is stored again.
    // Playback starts over from time zero with both progress values at 0.
    StartResolution(_resolution, std::move(gates), _raceData);
}

void DeterministicCharacterMovement::TerminateSequence() {
    _moveSequence.Kill(false);
    _moveSequence = engine::animation::Sequence();
    _hasSequence = false;
}

void DeterministicCharacterMovement::BuildSequence() {
    TerminateSequence();
    RaceProgress = 0;
    DeterministicRaceProgress = 0;
    _raceDistance = 0;
    // An empty timeline leaves no sequence behind, with the progress and the race distance at 0.
    if (_resolution.empty()) return;
    const int32_t lane = _charater ? _charater->characterID : 0;

    // Group the timeline by terrain segment; consecutive groups share their boundary gate.
    std::vector<TerrainGroup> groups;
    TerrainGroup current;
    const DeterministicTerrainData* segment = _resolution.front().TerrainData;
    size_t gateCursor = 0;
    for (size_t i = 0; i < _resolution.size(); ++i) {
        const DeterministicCompetitorOutput& entry = _resolution[i];
        // An entry on another segment closes the running group and also opens the next one. With A
        // and B on segment 1 and C and D on segment 2, the groups are A, B, C and C, D; D closes
        // the second one because it is the last entry.
        const bool closes = entry.TerrainData != segment || i + 1 == _resolution.size();
        if (!closes) {
            current.entries.push_back(&entry);
            continue;
        }
        if (gateCursor >= _wayGates.size()) {
            engine::Log::Error("Can't Map Anymore, not enough waygate ???",
                               "DeterministicCharacterMovement");
            break;
        }
        std::vector<WayGate*> gates{_wayGates[gateCursor].Get()};
        // Takes gates up to and including the next End or ChunkStart gate. The cursor stays on
        // that gate, so the next group starts from it: if gate 3 is a ChunkStart, one group takes
        // gates 0 to 3 and the next begins at 3.
        while (gateCursor + 1 < _wayGates.size()) {
            ++gateCursor;
            WayGate* gate = _wayGates[gateCursor].Get();
            gates.push_back(gate);
            if (gate->gateType == GateType::End || gate->gateType == GateType::ChunkStart) break;
        }
        current.entries.push_back(&entry);
        current.path = std::make_shared<WayGatesPath>(std::move(gates), lane);
        groups.push_back(std::move(current));
        current = TerrainGroup{};
        current.entries.push_back(&entry);
        segment = entry.TerrainData;
    }

    engine::Transform& mover = GetTransform();
    _moveSequence = engine::animation::Sequence::Create(*this);
    _hasSequence = true;
    // `clock` follows the entries' recorded times, while `sequenceTime` adds up the durations
    // really appended. They part when an entry's time lies before the previous one, since its move
    // then lasts 0 rather than a negative time.
    float clock = 0;
    float pathDone = 0;
    float deterministicDone = 0;
    std::optional<glm::vec3> lastPoint;
    const WayGate* lastGate = nullptr;
    float sequenceTime = 0;
    int callbackKey = 0;

    for (const TerrainGroup& group : groups) {
        // The first entry of a group is always on the group's own segment; only the closing one
        // may lie on the next. A null segment counts as distance 0.
        const DeterministicTerrainData* groupSegment = group.entries.front()->TerrainData;
        const float segmentDistance = groupSegment ? groupSegment->distance : 0;
        float startRatio = 0;
        for (const DeterministicCompetitorOutput* entry : group.entries) {
            const bool onGroupSegment = entry->TerrainData == groupSegment;
            // An entry already on the next segment first finishes this one. If B is at ratio 0.7
            // at time 3 and C at 0.1 of the next segment at time 4, this group moves from 0.7 to 1
            // in one second; the next group then covers 0 to 0.1 in no time, as the clock already
            // stands at 4.
            const float endRatio = onGroupSegment ? entry->PositionRatio : 1.0f;
            std::vector<std::pair<WayGate*, float>> crossed;
            std::vector<glm::vec3> points =
                group.path->GetPartialPath(startRatio, endRatio, crossed);
            auto record = std::make_shared<MoveRecord>();
            record->progress = pathDone;
            record->deterministicProgress = deterministicDone;
            // Measured from the last point of the previous move, also across groups, so that a gap
            // between two partial paths counts. This and `lastPoint` must be taken before `points`
            // is moved into the tween.
            record->pathDistance = PathDistance(lastPoint, points);
            // Going from ratio 0.25 to 0.75 on a segment of distance 40 adds 20.
            record->deterministicPathDistance = (endRatio - startRatio) * segmentDistance;
            if (!points.empty()) lastPoint = points.back();
            const float duration = std::max(0.0f, entry->Time - clock);

            engine::animation::Tweener move =
                engine::animation::Tweens::LinearPath(mover, std::move(points), duration);
            auto applyMove = std::move(move.apply);
            engine::Ref<DeterministicCharacterMovement> self(this);
            // Wraps the tween's own step so that the racer moves first and the progress follows.
            // Progress is worked out from the record's fixed start, not added up per frame: a
            // start of 10 and a distance of 4 give 12 at fraction 0.5, however many frames were
            // skipped.
            move.apply = [self, record, applyMove](float fraction) {
                if (applyMove) applyMove(fraction);
                if (!self) return;
                self->RaceProgress = record->progress + record->pathDistance * fraction;
                self->DeterministicRaceProgress =
                    record->deterministicProgress + record->deterministicPathDistance * fraction;
            };
            _moveSequence.Append(std::move(move));

            for (const auto& [gate, fraction] : crossed) {
                engine::Ref<WayGate> reached(gate);
                // `sequenceTime` is still the start of this move here: for a move of 1 second
                // starting at 3, a gate crossed at fraction 0.25 fires at 3.25.
                _moveSequence.InsertCallback(
                    sequenceTime + duration * fraction,
                    engine::Callback<void()>(this, callbackKey++, [this, reached] {
                        if (reached) OnWayGateReached(*reached);
                    }));
                lastGate = gate;
            }
            // A boundary entry stands in two groups. With a ratio of 0.1 it is skipped in the old
            // group, where endRatio is 1, and fires in the new one, where endRatio is 0.1.
            if (endRatio == entry->PositionRatio && !entry->Events.empty()) {
                const DeterministicCompetitorOutput* fired = entry;
                _moveSequence.InsertCallback(
                    sequenceTime + duration,
                    engine::Callback<void()>(this, callbackKey++, [this, fired] {
                        if (!_charater) return;
                        for (const auto& event : fired->Events) DispatchRecorded(event);
                    }));
            }
            // Advanced only after the callbacks are placed, since their times and the record count
            // from the start of the move.
            clock = entry->Time;
            sequenceTime += duration;
            pathDone += record->pathDistance;
            deterministicDone += record->deterministicPathDistance;
            startRatio = endRatio;
        }
    }
    // Equals the value RaceProgress reaches when the last move completes.
    _raceDistance = pathDone;

    // The gates after the last one crossed (the finish among them) fire at the very end.
    size_t firstLeft = 0;
    // With six gates and the last crossing at index 3, gates 4 and 5 are left. If no gate was
    // crossed, all of them fire at the end.
    if (lastGate) {
        for (size_t i = 0; i < _wayGates.size(); ++i) {
            if (_wayGates[i].Get() == lastGate) firstLeft = i + 1;
        }
    }
    for (size_t i = firstLeft; i < _wayGates.size(); ++i) {
        engine::Ref<WayGate> reached = _wayGates[i];
        _moveSequence.InsertCallback(sequenceTime,
                                     engine::Callback<void()>(this, callbackKey++, [this, reached] {
                                         if (reached) OnWayGateReached(*reached);
                                     }));
    }
}

// Sends one entry's records at once, outside the sequence but with the same conversion as the
// timeline's callbacks; null records are skipped.
void DeterministicCharacterMovement::DispatchEvents(
    const deterministic::DeterministicCompetitorOutput& entry) {
    if (!_charater) return;
    for (const auto& record : entry.Events) {
        if (record) DispatchRecorded(record);
    }
}

void DeterministicCharacterMovement::DispatchRecorded(
    const std::shared_ptr<const deterministic::IEvent>& record) {
    const deterministic::IEvent& recorded = *record;
    events::EventBus& bus = _charater->EventBus();
    // The simulation's gadget records reach the racer as the character's own gadget events,
    // which the gadget visuals and widgets hear; every other record goes as it was recorded.
    if (const auto* equip = dynamic_cast<const deterministic::EquipGadgetEvent*>(&recorded)) {
        Renewed(_equipEvent, EquipGadgetEvent{}).terrain = equip->terrain;
        bus.DispatchEvent(_equipEvent);
    } else if (const auto* unequip =
                   dynamic_cast<const deterministic::UnequipGadgetEvent*>(&recorded)) {
        Renewed(_unequipEvent, UnequipGadgetEvent{}).terrain = unequip->terrain;
        bus.DispatchEvent(_unequipEvent);
    } else if (const auto* charge =
                   dynamic_cast<const deterministic::StartChargeGadgetEvent*>(&recorded)) {
        // The recorded mode becomes a sign: mode 0 gives 1, any other mode gives -1.
        Renewed(_startChargeEvent,
                StartChargeGadgetEvent(charge->terrain, charge->mode == 0 ? 1.0f : -1.0f));
        bus.DispatchEvent(_startChargeEvent);
    } else if (const auto* end =
                   dynamic_cast<const deterministic::EndChargeGadgetEvent*>(&recorded)) {
        Renewed(_endChargeEvent, EndChargeGadgetEvent{}).terrain = end->terrain;
        bus.DispatchEvent(_endChargeEvent);
    } else {
        // The cast only drops const for the bus. The recorded instance itself goes out, and
        // Refresh replays the same instances, so a listener must leave it unchanged.
        bus.DispatchEvent(std::const_pointer_cast<deterministic::IEvent>(record));
    }
}

// Applies a gate's effects in a fixed order: terrain, reach event, camera, camera parameters,
// finish. The sequence's callbacks call it, for gates crossed on the way and for those left to the
// end.
void DeterministicCharacterMovement::OnWayGateReached(WayGate& wayGate) {
    Character* character = _charater.Get();
    if (!character) return;
    if (character->isPlayer) {
        // Written in the stack's room: the player passes a gate every second or so.
        fmt::memory_buffer line;
        fmt::format_to(
            std::back_inserter(line), "OnWayGateReached : {}   {}", wayGate.GetSceneObject().Name(),
            glm::distance(wayGate.GetTransform().Position(), character->GetTransform().Position()));
        engine::Log::Info(std::string_view(line.data(), line.size()),
                          "DeterministicCharacterMovement");
    }
    // The character's own race comes first, the gate's linked one is the fallback. With neither,
    // the camera changes and the race's finish calls are skipped, while the events still go out.
    RaceBehavior* race = character->currentRace
                             ? character->currentRace.Get()
                             : dynamic_cast<RaceBehavior*>(wayGate.linkedRaceBehaviour.Get());
    if (wayGate.changeTerrain && wayGate.terrainType) {
        Renewed(_terrainEvent, RaceTerrainEvent{}).terrain = wayGate.terrainType->terrain;
        character->EventBus().DispatchEvent(_terrainEvent);
        if (wayGate.gateType == GateType::VisualEndTerrainChange) {
            // Sent after the terrain event with the same terrain, cast to the simulation's type
            // that gadget events carry. The animator thus ends with its gadget flag cleared and
            // the move state of the new terrain.
            Renewed(_unequipEvent, UnequipGadgetEvent{}).terrain =
                DeterministicTerrainUtility::Cast(wayGate.terrainType->terrain);
            character->EventBus().DispatchEvent(_unequipEvent);
        }
        // Playback leaves the racer's current terrain alone, so the follow camera of the
        // player's new terrain is chosen here, as entering a terrain does in real-time racing.
        if (character->isPlayer && race) race->OnTerrainEnterChangeCamera(*wayGate.terrainType);
    }
    if (wayGate.hasReachEvent &&
        wayGate.ShouldTrigger(character->isPlayer, character->currentPosition)) {
        wayGate.onReachWayGateEvent.Invoke(wayGate);
    }
    if (wayGate.changeCamera && race &&
        wayGate.ShouldTrigger(character->isPlayer, character->currentPosition)) {
        race->SetRaceCamera(wayGate.cameraId);
        race->SetTargetGroupWeights(wayGate.playerWeight, wayGate.aiWeight);
        wayGate.SetCamera();
    }
    if (wayGate.ChangeCameraParameters() &&
        wayGate.ShouldTrigger(character->isPlayer, character->currentPosition)) {
        wayGate.cameraParametersLerp->StartTransition();
    }
    if (wayGate.gateType == GateType::End) {
        // The manager hears of the finish before the race does, and the character's own event
        // comes last, even without a race.
        if (race) {
            if (RaceManager* manager = race->GetRaceManager())
                manager->OnCharacterFinishRace(*character);
            race->OnCharacterFinishRace(*character);
        }
        character->onCharacterFinishedRace.Invoke(*character);
    }
}

REGISTER_TYPE(DeterministicCharacterMovement, engine::Behaviour) {}

// ---- DeterministicCharacterAnimator ---------------------------------------------------------

void DeterministicCharacterAnimator::Awake() {
    _character = GetComponent<Character>();
    _characterAnimator = GetComponent<CharacterAnimator>();
    if (!_character) return;
    _character->EventBus().AddListener(this, &DeterministicCharacterAnimator::OnEquipGadget);
    _character->EventBus().AddListener(this, &DeterministicCharacterAnimator::OnUnequipGadget);
}

// Terrain events sent before Start do not reach the animator, whereas gadget events are heard from
// Awake on.
void DeterministicCharacterAnimator::Start() {
    if (_character) {
        _character->EventBus().AddListener(this, &DeterministicCharacterAnimator::TerrainChanged);
    }
}

void DeterministicCharacterAnimator::OnDestroy() {
    // Without a character no listener was ever added, so there is nothing to remove.
    if (!_character) return;
    _character->EventBus().RemoveListener(this, &DeterministicCharacterAnimator::OnEquipGadget);
    _character->EventBus().RemoveListener(this, &DeterministicCharacterAnimator::OnUnequipGadget);
    _character->EventBus().RemoveListener(this, &DeterministicCharacterAnimator::TerrainChanged);
}

void DeterministicCharacterAnimator::TerrainChanged(RaceTerrainEvent& event) {
    // A terrain event already carries the type that SetMoveState takes; the gadget events below
    // hold the simulation's terrain and need the cast.
    if (_characterAnimator) _characterAnimator->SetMoveState(event.terrain);
}

void DeterministicCharacterAnimator::OnEquipGadget(EquipGadgetEvent& event) {
    if (!_characterAnimator) return;
    // Set before the move state changes, so that SetMoveState runs with the new flag; unequipping
    // keeps the same order.
    _characterAnimator->IsGadgetActive = true;
    _characterAnimator->SetMoveState(DeterministicTerrainUtility::Cast(event.terrain));
}

void DeterministicCharacterAnimator::OnUnequipGadget(UnequipGadgetEvent& event) {
    if (!_characterAnimator) return;
    _characterAnimator->IsGadgetActive = false;
    _characterAnimator->SetMoveState(DeterministicTerrainUtility::Cast(event.terrain));
}

REGISTER_TYPE(DeterministicCharacterAnimator, engine::Behaviour) {}

}  // namespace game
