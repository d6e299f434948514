#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "race/simulation/core/competitor.h"

namespace game::deterministic {

class DeterministicStateMachineController;

/// One entry of a racer's timeline: where it is at a time, at which speed it goes on until the
/// next entry, and the events to replay then.
struct DeterministicCompetitorOutput {
    DeterministicCompetitorOutput(const DeterministicRaceState& race,
                                  const DeterministicCompetitorState& competitor);

    float Time;
    const DeterministicTerrainData* TerrainData;
    /// Part of the segment already done, 0 to 1.
    float PositionRatio;
    float Speed;
    EventList Events;
};

using CompetitorOutputs = std::map<int, std::vector<DeterministicCompetitorOutput>>;

/// Resolves a whole race ahead of time as a next-event simulation: each step asks every
/// controller for its delay, advances every racer by the shortest, lets the controllers due
/// together change state and records an output for each racer that changed or finished.
/// Equal inputs yield equal timelines, every time.
class DeterministicRaceExecutor {
public:
    /// Steps due within this many seconds are taken together, and outputs this close merge.
    static constexpr float EPSILON = 0.0001f;

    /// Runs the first step and starts the race. `controllers` are ordered by racer, then by graph.
    DeterministicRaceExecutor(
        std::shared_ptr<DeterministicRaceState> raceState,
        std::vector<std::shared_ptr<DeterministicStateMachineController>> controllers);

    /// One step merged into the timelines; nothing once finished.
    void DoUpdate();
    /// Steps to the end, then cleans every controller.
    const CompetitorOutputs& Resolve();
    /// Resolves each racer as if it raced alone; leaves no controller behind.
    const CompetitorOutputs& ResolveIndependently();
    /// One raw step; false when no controller is due (the race is over). Throws
    /// std::invalid_argument when a racer that has not finished has no finite delay.
    bool TryUpdate(std::map<int, DeterministicCompetitorOutput>& stepOutputs);

    bool IsFinished() const { return _isFinished; }
    const CompetitorOutputs& Outputs() const { return _outputs; }
    DeterministicRaceState& RaceState() const { return *_raceState; }
    const std::vector<std::shared_ptr<DeterministicStateMachineController>>& Controllers() const {
        return _controllers;
    }

private:
    std::shared_ptr<DeterministicRaceState> _raceState;
    std::vector<std::shared_ptr<DeterministicStateMachineController>> _controllers;
    bool _isFinished = false;
    CompetitorOutputs _outputs;
    // Scratch lists of one step, kept to spare their allocations.
    std::vector<DeterministicStateMachineController*> _due;
    std::vector<char> _hasController;
    std::vector<char> _hasFiniteDelay;
    std::vector<char> _isDue;
};

/// A timeline kept for analysis; nothing builds one during a race.
class DeterministicRaceResult {
public:
    explicit DeterministicRaceResult(std::shared_ptr<const DeterministicRaceData> raceData)
        : RaceData(std::move(raceData)) {}

    void AddOutput(DeterministicCompetitorOutput output);
    /// How far along the track the output lies; the whole track for a segment that is
    /// not on it.
    float GetTotalDistToOutput(const DeterministicCompetitorOutput& output) const;
    const std::vector<DeterministicCompetitorOutput>& RaceOutputs() const { return _raceOutputs; }
    /// Nothing looks a position up by time yet: the answer is always none.
    std::optional<DeterministicCompetitorOutput> GetPositionAtTime(float) const { return std::nullopt; }

    float Duration = 0;
    std::shared_ptr<const DeterministicRaceData> RaceData;

private:
    std::vector<DeterministicCompetitorOutput> _raceOutputs;
};

}  // namespace game::deterministic
