/*
 * Runs a race from one controller deadline to the next and collects a timeline per racer. DoUpdate
 * asks TryUpdate for one step, which picks the controllers due soonest, advances the shared race
 * state by that delay, lets them act and snapshots the racers affected; DoUpdate then appends or
 * merges the snapshots. Resolve repeats this until no controller is due. The constructor already
 * takes the first step, so the race state must have its competitors in place.
 */
#include "race/simulation/core/race_executor.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "race/simulation/graph/state_machine_controller.h"

namespace game::deterministic {

// The ratio is the part done: 10 left on a segment of 40 gives (40 - 10) / 40 = 0.75. The
// competitor must already stand on a segment of non-zero length.
DeterministicCompetitorOutput::DeterministicCompetitorOutput(
    const DeterministicRaceState& race, const DeterministicCompetitorState& competitor)
    : Time(race.CurrentTime),
      TerrainData(competitor.CurrentTerrainData),
      PositionRatio((competitor.CurrentTerrainData->distance - competitor.DistToNextTerrain) /
                    competitor.CurrentTerrainData->distance),
      Speed(competitor.Speed()),
      Events(competitor.Events) {}

DeterministicRaceExecutor::DeterministicRaceExecutor(
    std::shared_ptr<DeterministicRaceState> raceState,
    std::vector<std::shared_ptr<DeterministicStateMachineController>> controllers)
    : _raceState(std::move(raceState)), _controllers(std::move(controllers)) {
    // Indexing creates an empty timeline, so a racer that never yields an output still has an
    // entry; ResolveIndependently relies on it for at(0).
    for (size_t i = 0; i < _raceState->Competitors.size(); ++i) {
        _outputs[static_cast<int>(i)];
    }
    DoUpdate();
    _raceState->OnStart();
}

bool DeterministicRaceExecutor::TryUpdate(std::map<int, DeterministicCompetitorOutput>& stepOutputs) {
    stepOutputs.clear();
    DeterministicRaceState& race = *_raceState;
    race.PreUpdate();

    auto& due = _due;
    due.clear();
    float step = std::numeric_limits<float>::infinity();
    auto& hasController = _hasController;
    auto& hasFiniteDelay = _hasFiniteDelay;
    hasController.assign(race.Competitors.size(), 0);
    hasFiniteDelay.assign(race.Competitors.size(), 0);
    for (const auto& controller : _controllers) {
        const auto index = static_cast<size_t>(controller->CompetitorIndex());
        if (index < hasController.size()) hasController[index] = 1;
        float delay = 0;
        if (!controller->TryGetNextUpdateTime(race, delay)) continue;
        if (std::isfinite(delay) && index < hasFiniteDelay.size()) hasFiniteDelay[index] = 1;
        // Delays of 0.5, 0.50005 and 0.3 go like this: the first sets the step, the second is near
        // enough to join it, and the third clears both and stands alone with a step of 0.3. An
        // infinite delay is never near, and it gives way to a finite one.
        const bool near = std::fabs(delay - step) < EPSILON;
        if (!near && !(delay <= step)) continue;
        if (!near) due.clear();
        due.push_back(controller.get());
        if (delay < step) step = delay;
        // A deadline already past counts as due now; time must not run backwards.
        step = std::max(step, 0.0f);
    }
    for (size_t i = 0; i < race.Competitors.size(); ++i) {
        if (hasController[i] && !hasFiniteDelay[i] && !race.Competitors[i]->FinishedRace()) {
            throw std::invalid_argument(
                "ERROR AT DeterministicRaceExecutor.TryUpdate() | No finite delay for competitor " +
                std::to_string(i));
        }
    }
    if (due.empty()) return false;

    // Time moves first, so the controllers see the race as it stands at the deadline.
    race.Update(step);
    for (DeterministicStateMachineController* controller : due) controller->Update(race);

    // Several due controllers of one racer collapse into one flag, so it gets a single output,
    // taken after they have run.
    _isDue.assign(race.Competitors.size(), 0);
    for (const auto* controller : due) {
        const auto index = static_cast<size_t>(controller->CompetitorIndex());
        if (index < _isDue.size()) _isDue[index] = 1;
    }
    for (size_t i = 0; i < race.Competitors.size(); ++i) {
        if (!_isDue[i]) continue;
        DeterministicCompetitorState& competitor = *race.Competitors[i];
        if (competitor.FinishedRace()) {
            competitor.OnRaceFinish(race);
        } else if (!competitor.HasChangeState) {
            continue;
        }
        stepOutputs.emplace(static_cast<int>(i), DeterministicCompetitorOutput(race, competitor));
    }
    return true;
}

void DeterministicRaceExecutor::DoUpdate() {
    if (_isFinished) return;
    std::map<int, DeterministicCompetitorOutput> stepOutputs;
    if (!TryUpdate(stepOutputs)) {
        _isFinished = true;
        return;
    }
    for (auto& [index, output] : stepOutputs) {
        auto& timeline = _outputs[index];
        // Times 3.0 and 3.00005 count as one moment: the later output replaces the earlier,
        // keeping its own time, position and speed.
        if (!timeline.empty() && std::fabs(timeline.back().Time - output.Time) < EPSILON) {
            // The later step's events come first; playback relies on this order.
            output.Events.insert(output.Events.end(), timeline.back().Events.begin(),
                                 timeline.back().Events.end());
            timeline.back() = std::move(output);
        } else {
            timeline.push_back(std::move(output));
        }
    }
}

const CompetitorOutputs& DeterministicRaceExecutor::Resolve() {
    while (!_isFinished) DoUpdate();
    for (const auto& controller : _controllers) controller->CleanParameters();
    return _outputs;
}

const CompetitorOutputs& DeterministicRaceExecutor::ResolveIndependently() {
    const size_t count = _raceState->Competitors.size();
    CompetitorOutputs result;
    std::vector<std::shared_ptr<DeterministicStateMachineController>> alone;
    for (size_t i = 0; i < count; ++i) {
        auto race = std::make_shared<DeterministicRaceState>(_raceState->RaceData);
        race->AddCompetitor(_raceState->Competitors[i]);
        alone.clear();
        for (size_t c = 0; c < _controllers.size();) {
            if (_controllers[c]->CompetitorIndex() == static_cast<int>(i)) {
                // Alone in its race the competitor has index 0; its timeline is stored under the
                // real index i again below.
                _controllers[c]->SetCompetitorIndex(0);
                alone.push_back(_controllers[c]);
                _controllers.erase(_controllers.begin() + static_cast<std::ptrdiff_t>(c));
            } else {
                ++c;
            }
        }
        DeterministicRaceExecutor executor(race, alone);
        result[static_cast<int>(i)] = executor.Resolve().at(0);
    }
    for (const auto& controller : _controllers) controller->CleanParameters();
    _controllers.clear();
    _outputs = std::move(result);
    return _outputs;
}

void DeterministicRaceResult::AddOutput(DeterministicCompetitorOutput output) {
    // Follows the output added last, so outputs are expected in time order.
    Duration = output.Time;
    _raceOutputs.push_back(std::move(output));
}

float DeterministicRaceResult::GetTotalDistToOutput(const DeterministicCompetitorOutput& output) const {
    float total = 0;
    for (const auto& segment : RaceData->TerrainDatas()) {
        // On segments of 20 and 40, a ratio of 0.5 on the second gives 20 + 0.5 * 40 = 40. The
        // match is by address, so an equal copy of a segment is not found.
        if (segment.get() == output.TerrainData) {
            return total + output.PositionRatio * segment->distance;
        }
        total += segment->distance;
    }
    return total;
}

}  // namespace game::deterministic
