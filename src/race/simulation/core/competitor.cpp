/*
 * Moves racers along a track and keeps the race clock. The race state passes OnStart, PreUpdate
 * and Update on to each racer in list order. A racer advances by its speed chain's value times the
 * step, then looks its new distance up in the shared track data to refresh its segment.
 * Controllers are not stepped here; OnRaceFinish only exits their states.
 */
#include "race/simulation/core/competitor.h"

#include <cmath>
#include <stdexcept>

#include "engine/text/number_format.h"
#include "race/simulation/graph/state_machine_controller.h"

namespace game::deterministic {

DeterministicCompetitorState::DeterministicCompetitorState(
    std::shared_ptr<const DeterministicRaceData> raceData,
    std::shared_ptr<DeterministicCompetitorData> competitorData)
    : CompetitorData(std::move(competitorData)), _raceData(std::move(raceData)) {
    if (_raceData->TerrainDatas().empty()) {
        throw std::invalid_argument(
            "ERROR AT DeterministicCompetitorState.DeterministicCompetitorState(...) | "
            "The race track has no segment to start on");
    }
    // The speed is the terrain's, times the multiplicative operand, plus the additive one.
    MultiplicativeSpeed = std::make_shared<AltFloatModifier>();
    MultiplicativeSpeed->SetOp(Operator::Multiply);
    // A factor of 1 leaves the speed as it is until something alters the operand.
    MultiplicativeSpeed->alterableFloat()->SetRawValue(1.0f);
    AdditiveSpeed = std::make_shared<AltFloatModifier>();
    CharacterSpeed.AddModifier(MultiplicativeSpeed);
    CharacterSpeed.AddModifier(AdditiveSpeed);
    _startMarker = std::make_unique<DeterministicTerrainData>(
        nullptr, _raceData->TerrainDatas().front().get(), DeterministicTerrain::None, 0.0f);
    CurrentTerrainData = _startMarker.get();
}

bool DeterministicCompetitorState::FinishedRace() const {
    // The tolerance reaches both sides of the finish: on a track of length 100, 99.9999 and
    // 100.0001 both count as finished.
    return std::fabs(DistanceDone - _raceData->TotalDistance()) < 0.0002f;
}

void DeterministicCompetitorState::OnStart() { UpdateTerrainData(); }

void DeterministicCompetitorState::PreUpdate() {
    Events.clear();
    HasChangeState = false;
}

void DeterministicCompetitorState::Update(float deltaTime) {
    // Tested before the overshoot check, so a racer a hair past the finish stops quietly instead
    // of throwing.
    if (FinishedRace()) return;
    if (DistanceDone > _raceData->TotalDistance()) {
        throw std::invalid_argument(
            "ERROR AT DeterministicCompetitorState.Update(...) | Competitor is after end of the "
            "line " +
            engine::ShortestText(DistanceDone) + " / " +
            engine::ShortestText(_raceData->TotalDistance()));
    }
    // The step is not clamped, so the caller has to pick a deltaTime that lands on the finish: at
    // 99 of 100 with speed 10, 0.1 reaches 100 but 0.2 gives 101.
    DistanceDone += CharacterSpeed.Value() * deltaTime;
    UpdateTerrainData();
}

void DeterministicCompetitorState::OnRaceFinish(DeterministicRaceState& raceState) {
    if (!FinishedRace()) {
        throw std::invalid_argument(
            "ERROR AT DeterministicCompetitorState.OnRaceFinish(...) | Competitor has not "
            "finished race");
    }
    for (const auto& controller : Controllers) controller->ExitState(raceState);
}

void DeterministicCompetitorState::UpdateTerrainData() {
    const auto position = _raceData->UpdateTerrainData(DistanceDone);
    // Has to be worked out before CurrentTerrainData is overwritten. Passing between two segments
    // of the same terrain type is no transition.
    IsInTransition = position.segment != CurrentTerrainData &&
                     position.segment->terrainType != CurrentTerrainData->terrainType;
    CurrentTerrainData = position.segment;
    DistToPreviousTerrain = position.distToPrevious;
    DistToNextTerrain = position.distToNext;
}

DeterministicRaceState::DeterministicRaceState(std::string_view sequence)
    : RaceData(std::make_shared<DeterministicRaceData>(sequence)) {}

DeterministicRaceState::DeterministicRaceState(
    std::shared_ptr<const DeterministicRaceData> raceData)
    : RaceData(std::move(raceData)) {}

DeterministicCompetitorState& DeterministicRaceState::AddCompetitor() {
    auto data = std::make_shared<DeterministicCompetitorData>(static_cast<int>(Competitors.size()));
    // The racer is built before the list grows, so a throw for an empty track leaves Competitors
    // unchanged.
    Competitors.push_back(
        std::make_shared<DeterministicCompetitorState>(RaceData, std::move(data)));
    return *Competitors.back();
}

void DeterministicRaceState::AddCompetitor(
    std::shared_ptr<DeterministicCompetitorState> competitor) {
    // The racer keeps its own CompetitorIndex and track data; nothing is renumbered to match its
    // place in this list.
    Competitors.push_back(std::move(competitor));
}

void DeterministicRaceState::OnStart() {
    for (const auto& competitor : Competitors) competitor->OnStart();
}

void DeterministicRaceState::PreUpdate() {
    for (const auto& competitor : Competitors) competitor->PreUpdate();
}

void DeterministicRaceState::Update(float deltaTime) {
    // The clock runs on even for racers that have finished and no longer move.
    CurrentTime += deltaTime;
    for (const auto& competitor : Competitors) competitor->Update(deltaTime);
}

}  // namespace game::deterministic
