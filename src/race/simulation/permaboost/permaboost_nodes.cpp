/*
 * Supplies the race graph's boost nodes with a racer's perma-boost numbers and reports when a
 * boost begins and ends. An initializer comes first: it takes the terrain map for one mode from
 * the racer's data, or a preset, and stores a parameter with its own copy. The parameter then
 * looks up an element in that copy, by the racer's present terrain for speed, or by the track's
 * first or last segment for the distance test. The speed state adds an event on entry and another
 * on exit.
 */
#include "race/simulation/permaboost/permaboost_nodes.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"

namespace game::deterministic {
namespace {

// Throws std::invalid_argument when the racer has no record or the record lacks the mode. The
// result refers into the record, so callers copy it into a parameter at once. The initializer's
// name serves only the message.
const PermaBoostTerrainMap& ModeMap(const DeterministicCompetitorData& data,
                                    PermaBoostBonusMode mode, const char* initializer) {
    const auto record = data.TryGetData<PermaBoostStateMachineData>();
    const std::string prefix =
        std::string("ERROR AT ") + initializer + ".InitializeParameters(...) | ";
    if (!record) throw std::invalid_argument(prefix + "Could not fetch PermaBoostStateMachineData");
    const auto found = record->PermaBoostDatas().find(mode);
    // The record's constructor sets both modes, so for Start or End this takes a
    // SetPermaBoostDatas call whose map lacks the mode. A mode without boosts is an empty map and
    // passes.
    if (found == record->PermaBoostDatas().end()) {
        throw std::invalid_argument(prefix + "Could not fetch PermaBoostStateMachineDataElement");
    }
    return found->second;
}

// Null means there is no boost on this terrain, an ordinary case. The pointer leads into the map,
// so it must not be kept past a change to it.
const PermaBoostStateMachineDataElement* ElementFor(const PermaBoostTerrainMap& map,
                                                    DeterministicTerrain terrain) {
    const auto found = map.find(terrain);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

std::string EnumName(PermaBoostBonusMode mode) {
    switch (mode) {
        case PermaBoostBonusMode::Start:
            return "Start";
        case PermaBoostBonusMode::End:
            return "End";
    }
    // Reached by a value outside the enum, which is written as its number: 7 gives "7".
    return std::to_string(static_cast<int32_t>(mode));
}

REGISTER_TYPE(PermaBoostStateMachineDataElement) {
    type.Field("speedMultiplicative", &PermaBoostStateMachineDataElement::speedMultiplicative);
    type.Field("bonusDistance", &PermaBoostStateMachineDataElement::bonusDistance);
}

std::string PermaBoostStateMachineDataElement::ToString() const {
    return "[Distance:" + engine::ShortestText(bonusDistance) +
           " Speed:" + engine::ShortestText(speedMultiplicative) + "]";
}

PermaBoostStateMachineData::PermaBoostStateMachineData(PermaBoostTerrainMap start,
                                                       PermaBoostTerrainMap end) {
    // Both keys are set even for empty maps, which lets ModeMap tell a racer without boosts from a
    // racer without the record.
    _datas[PermaBoostBonusMode::Start] = std::move(start);
    _datas[PermaBoostBonusMode::End] = std::move(end);
}

// Each terrain entry ends in a space, and the modes follow each other without a separator. With
// both maps empty the text is "Start:End:".
std::string PermaBoostStateMachineData::ToString() const {
    std::string text;
    for (const auto& [mode, map] : _datas) {
        text += EnumName(mode) + ":";
        for (const auto& [terrain, element] : map) {
            text += TerrainName(terrain) + "-" + element.ToString() + " ";
        }
    }
    return text;
}

// Uses the terrain under the racer at the time of the call. Without an element the factor is 0,
// which is not neutral, so a caller must test the result before multiplying.
bool PermaBoostSpeedParameter::TryGetSpeedMultiplicative(DeterministicRaceState&,
                                                         DeterministicCompetitorState& competitor,
                                                         DeterministicStateMachineParameters&,
                                                         float& factor) const {
    const auto* element = ElementFor(bonusPerTerrain, competitor.CurrentTerrainData->terrainType);
    factor = element ? element->speedMultiplicative : 0;
    return element != nullptr;
}

bool PermaBoostSpeedParameter::TryGetBonusDistance(DeterministicRaceState&,
                                                   DeterministicCompetitorState& competitor,
                                                   DeterministicStateMachineParameters&,
                                                   float& distance) const {
    const auto* element = ElementFor(bonusPerTerrain, competitor.CurrentTerrainData->terrainType);
    distance = element ? element->bonusDistance : 0;
    return element != nullptr;
}

// The racer is ignored; track and map alone decide. In mode End, on a track that finishes in
// water, this gives the swimming element's distance even while the racer is still running.
bool ComparePermaBoostDistanceParameter::TryGetDistanceToCompare(
    DeterministicRaceState& race, DeterministicCompetitorState&,
    DeterministicStateMachineParameters&, float& distance) const {
    const auto& segments = race.RaceData->TerrainDatas();
    // The track must have at least one segment. Any mode but Start takes the last one.
    const auto& reference =
        permaBoostBonusMode == PermaBoostBonusMode::Start ? segments.front() : segments.back();
    const auto* element = ElementFor(bonusPerTerrain, reference->terrainType);
    distance = element ? element->bonusDistance : 0;
    return element != nullptr;
}

void PermaBoostSpeedState::OnEnter(DeterministicRaceState& race,
                                   DeterministicCompetitorState& competitor,
                                   DeterministicStateMachineParameters& parameters,
                                   PermaBoostSpeedParameter& parameter) {
    ABonusSpeedState::OnEnter(race, competitor, parameters, parameter);
    // Added after the base entry has run. The event takes the terrain now, since the racer may be
    // on another one by the time it is read.
    competitor.Events.push_back(std::make_shared<PermaBoostSpeedEnterEvent>(
        competitor.CurrentTerrainData->terrainType, parameter.mode));
}

void PermaBoostSpeedState::OnExit(DeterministicRaceState& race,
                                  DeterministicCompetitorState& competitor,
                                  DeterministicStateMachineParameters& parameters,
                                  PermaBoostSpeedParameter& parameter) {
    ABonusSpeedState::OnExit(race, competitor, parameters, parameter);
    competitor.Events.push_back(std::make_shared<PermaBoostSpeedExitEvent>(parameter.mode));
}

std::string PermaBoostSpeedEnterEvent::ToString() const {
    return "PermaBoostSpeedEnterEvent(" + TerrainName(terrain) + "," + EnumName(mode) + ")";
}

std::string PermaBoostSpeedExitEvent::ToString() const {
    return "PermaBoostSpeedExitEvent(" + EnumName(mode) + ")";
}

// Each call makes a new parameter with its own copy of the map, so racers set up by one
// initializer share no boost data.
void PermaBoostSpeedFromModeInitializer::InitializeParameters(
    PermaBoostSpeedState& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    const auto& map = ModeMap(data, mode, "PermaBoostSpeedFromModeInitializer");
    node.AddParameterToDictionary(parameters,
                                  std::make_unique<PermaBoostSpeedParameter>(mode, map));
}

// The racer's data is not read, so a missing record does not throw here.
void PermaBoostSpeedPresetInitializer::InitializeParameters(
    PermaBoostSpeedState& node, const DeterministicCompetitorData&,
    DeterministicStateMachineParameters& parameters) const {
    node.AddParameterToDictionary(parameters,
                                  std::make_unique<PermaBoostSpeedParameter>(bonusSpeedParameter));
}

void ComparePermaBoostDistanceInitializer::InitializeParameters(
    CompareDistanceTransition& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    // The same mode picks the map here and the reference segment later, in
    // TryGetDistanceToCompare.
    const auto& map = ModeMap(data, permaBoostBonusMode, "ComparePermaBoostDistanceInitializer");
    node.AddParameterToDictionary(parameters,
                                  std::make_unique<ComparePermaBoostDistanceParameter>(
                                      distanceFrom, compareOperation, permaBoostBonusMode, map));
}

void ComparePermaBoostDistancePresetInitializer::InitializeParameters(
    CompareDistanceTransition& node, const DeterministicCompetitorData&,
    DeterministicStateMachineParameters& parameters) const {
    // Takes the map from this initializer instead of ModeMap; the other three values are the
    // inherited fields.
    node.AddParameterToDictionary(
        parameters, std::make_unique<ComparePermaBoostDistanceParameter>(
                        distanceFrom, compareOperation, permaBoostBonusMode, bonusPerTerrain));
}

}  // namespace game::deterministic
