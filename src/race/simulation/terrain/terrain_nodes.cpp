/*
 * Implements the graph nodes that deal with terrain: a state that applies a speed, two transitions
 * and the initializers that store their parameters. A transition answers two questions: IsValid
 * looks at the present moment, while GetTimeActivationBoundaries walks the linked segments ahead
 * of the racer to find when the condition comes to hold. Distances are measured from the racer's
 * position and turned into times as the last step.
 */
#include "race/simulation/terrain/terrain_nodes.h"

#include <stdexcept>

#include "engine/text/number_format.h"

namespace game::deterministic {

std::string TerrainStateMachineData::ToString() const {
    std::string text;
    for (const auto& [terrain, speed] : _speeds) {
        text += TerrainName(terrain) + ":" + engine::ShortestText(speed) + " ";
    }
    return text;
}

void TerrainState::OnEnter(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                           DeterministicStateMachineParameters&, TerrainStateParameter& parameter) {
    competitor.CharacterSpeed.SetRawValue(parameter.speed);
}

// Writes 0 rather than the value from before entry, so the raw speed stays 0 until something sets
// it again.
void TerrainState::OnExit(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                          DeterministicStateMachineParameters&, TerrainStateParameter&) {
    competitor.CharacterSpeed.SetRawValue(0);
}

bool IsTerrain::IsValid(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                        DeterministicStateMachineParameters&, IsTerrainParameter& parameter) {
    return HasFlag(parameter.terrain, competitor.CurrentTerrainData->terrainType);
}

BoundaryOutput IsTerrain::GetTimeActivationBoundaries(DeterministicRaceState& race,
                                                      DeterministicCompetitorState& competitor,
                                                      DeterministicStateMachineParameters&,
                                                      IsTerrainParameter& parameter) {
    const auto& segments = race.RaceData->TerrainDatas();
    const DeterministicTerrainData* target = nullptr;
    // In Default mode target stays null and any segment with the right terrain matches. In the
    // other modes the match must also be this very segment, compared by address, and the track
    // needs at least one segment.
    if (parameter.isTerrainMode == IsTerrainMode::IsStart) target = segments.front().get();
    if (parameter.isTerrainMode == IsTerrainMode::IsEnd) target = segments.back().get();
    const DeterministicTerrainData* segment = competitor.CurrentTerrainData;
    if (!segment) return {};
    if (HasFlag(parameter.terrain, segment->terrainType) && (!target || target == segment)) {
        // The condition already holds, so the area starts at distance 0 and covers what is left of
        // this segment.
        return BoundaryOutput::Area(0, competitor.DistToNextTerrain)
            .DistanceToTimeBoundaries(competitor);
    }
    float start = 0;
    float length = competitor.DistToNextTerrain;
    // start is the distance to the beginning of the segment being tested. With 5 left here and
    // segments of 10 and 20 ahead, the second one is tested with start 15 and length 20.
    while ((segment = segment->Next) != nullptr) {
        start += length;
        length = segment->distance;
        if (HasFlag(parameter.terrain, segment->terrainType) && (!target || target == segment)) {
            return BoundaryOutput::Area(start, length).DistanceToTimeBoundaries(competitor);
        }
    }
    return {};
}

bool OnTerrainTransition::IsValid(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                                  DeterministicStateMachineParameters&,
                                  OnTerrainParameter& parameter) {
    const DeterministicTerrainData* segment = competitor.CurrentTerrainData;
    // The first segment has nothing before it, so None stands for the terrain the racer came from.
    const DeterministicTerrain previous =
        segment->Previous ? segment->Previous->terrainType : DeterministicTerrain::None;
    return competitor.IsInTransition && HasFlag(parameter.fromTerrain, previous) &&
           HasFlag(parameter.toTerrain, segment->terrainType);
}

BoundaryOutput OnTerrainTransition::GetTimeActivationBoundaries(
    DeterministicRaceState&, DeterministicCompetitorState& competitor,
    DeterministicStateMachineParameters&, OnTerrainParameter& parameter) {
    const DeterministicTerrainData* segment = competitor.CurrentTerrainData;
    float distance = competitor.DistToNextTerrain;
    while (segment && segment->Next) {
        const DeterministicTerrainData* next = segment->Next;
        // Neighbours of the same terrain form no border, even when both sets contain that terrain.
        // distance reaches to the end of segment, so the result is the point where the racer
        // crosses over.
        if (segment->terrainType != next->terrainType &&
            HasFlag(parameter.fromTerrain, segment->terrainType) &&
            HasFlag(parameter.toTerrain, next->terrainType)) {
            return BoundaryOutput::Point(distance).DistanceToTimeBoundaries(competitor);
        }
        segment = next;
        // Added after the step forward, so it again reaches the end of the current segment: 5 left
        // plus a next segment of 10 gives 15.
        distance += segment->distance;
    }
    return {};
}

void TerrainSpeedPresetInitializer::InitializeParameters(
    TerrainState& node, const DeterministicCompetitorData&,
    DeterministicStateMachineParameters& parameters) const {
    node.AddParameterToDictionary(parameters,
                                  std::make_unique<TerrainStateParameter>(terrain, speed));
}

// Looks the speed up in the racer's own data, so one initializer can serve racers with different
// speeds.
void TerrainSpeedFromCompetitorInitializer::InitializeParameters(
    TerrainState& node, const DeterministicCompetitorData& competitorData,
    DeterministicStateMachineParameters& parameters) const {
    const auto data = competitorData.TryGetData<TerrainStateMachineData>();
    if (!data) {
        throw std::invalid_argument(
            "ERROR AT TerrainSpeedFromCompetitorInitializer.InitializeParameters(...) | Could not "
            "fetch TerrainStateMachineData");
    }
    node.AddParameterToDictionary(
        parameters, std::make_unique<TerrainStateParameter>(terrain, data->Speeds().at(terrain)));
}

void IsTerrainPresetInitializer::InitializeParameters(
    IsTerrain& node, const DeterministicCompetitorData&,
    DeterministicStateMachineParameters& parameters) const {
    // Stores a fresh copy on each call, so a change to the stored parameter doesn't reach the
    // preset.
    node.AddParameterToDictionary(parameters,
                                  std::make_unique<IsTerrainParameter>(isTerrainParameter));
}

void OnTerrainPresetInitializer::InitializeParameters(
    OnTerrainTransition& node, const DeterministicCompetitorData&,
    DeterministicStateMachineParameters& parameters) const {
    node.AddParameterToDictionary(parameters,
                                  std::make_unique<OnTerrainParameter>(onTerrainParameter));
}

}  // namespace game::deterministic
