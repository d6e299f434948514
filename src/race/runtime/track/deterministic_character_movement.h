#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/simulation/core/race_executor.h"

namespace game {

class Character;
class CharacterAnimator;
class EndChargeGadgetEvent;
class EquipGadgetEvent;
class RaceTerrainEvent;
class StartChargeGadgetEvent;
class UnequipGadgetEvent;
class WayGate;

/// Plays one racer's resolved timeline on screen: a single tween sequence, built at the start,
/// carries the racer along its lane through the way gates, reaching each saved point exactly when
/// the timeline says, fires the saved events on the racer's bus when they fall due and handles
/// every gate as the racer passes it (terrain changes, camera switches, the finish). Nothing is
/// simulated here: every timing comes from the timeline. Main thread only.
class DeterministicCharacterMovement : public engine::Behaviour {
public:
    /// Replaces any running playback by one of `resolution` through `wayGates` (in track order)
    /// and starts it at once; both progress values restart at 0.
    /// `raceData` keeps the track data the entries point into alive while they play.
    void StartResolution(std::vector<deterministic::DeterministicCompetitorOutput> resolution,
                         std::vector<WayGate*> wayGates,
                         std::shared_ptr<const void> raceData = nullptr);
    /// Plays the stored timeline again from the start.
    void Refresh();
    /// Stops the playback without completing it: callbacks not reached never fire.
    void TerminateSequence();
    /// Seconds of the timeline played so far; 0 without a playback.
    float PlaybackTime() const { return _moveSequence.Elapsed(); }
    /// Jumps the playback ahead to `seconds`; the gates and events passed over are skipped.
    void GotoPlaybackTime(float seconds) { _moveSequence.Goto(seconds); }
    /// Sends the events an entry recorded on the racer's bus, as the playback does.
    void DispatchEvents(const deterministic::DeterministicCompetitorOutput& entry);
    /// Called when playback carries the racer through a gate.
    void OnWayGateReached(WayGate& wayGate);
    /// The polyline's length, with the hop from `previous` to its first point when given.
    static float PathDistance(std::optional<glm::vec3> previous,
                              const std::vector<glm::vec3>& path);

    /// Path distance played, in world units along the racer's lane.
    float RaceProgress = 0;
    /// Simulation distance played: the ratio span played on each segment times its length.
    float DeterministicRaceProgress = 0;
    /// The share of the playback's path done, 0 to 1; 0 for a playback of no length.
    float RaceCompletion() const { return _raceDistance > 0 ? RaceProgress / _raceDistance : 0; }
    float RaceDistance() const { return _raceDistance; }
    const engine::animation::Sequence* MoveSequence() const {
        return _moveSequence.IsActive() || _hasSequence ? &_moveSequence : nullptr;
    }
    bool IsPlaying() const { return _moveSequence.IsActive(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(DeterministicCharacterMovement);

    void BuildSequence();
    void DispatchRecorded(const std::shared_ptr<const deterministic::IEvent>& record);

    std::vector<deterministic::DeterministicCompetitorOutput> _resolution;
    std::shared_ptr<const void> _raceData;
    std::vector<engine::Ref<WayGate>> _wayGates;
    engine::Ref<Character> _charater;
    float _raceDistance = 0;
    engine::animation::Sequence _moveSequence;
    bool _hasSequence = false;
    // The events a gate or a gadget record sends on the racer's bus, one of each kind, sent
    // again with each new value.
    std::shared_ptr<RaceTerrainEvent> _terrainEvent;
    std::shared_ptr<EquipGadgetEvent> _equipEvent;
    std::shared_ptr<UnequipGadgetEvent> _unequipEvent;
    std::shared_ptr<StartChargeGadgetEvent> _startChargeEvent;
    std::shared_ptr<EndChargeGadgetEvent> _endChargeEvent;
};

/// Turns a racer's bus events into the move states of its animator.
class DeterministicCharacterAnimator : public engine::Behaviour {
public:
    void TerrainChanged(RaceTerrainEvent& event);
    void OnEquipGadget(EquipGadgetEvent& event);
    void OnUnequipGadget(UnequipGadgetEvent& event);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(DeterministicCharacterAnimator);

    engine::Ref<Character> _character;
    engine::Ref<CharacterAnimator> _characterAnimator;
};

}  // namespace game
