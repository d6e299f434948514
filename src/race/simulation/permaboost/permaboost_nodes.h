/*
 * Declares the data, parameters, state, events and initializers through which perma-boosts take
 * part in the race graph. PermaBoostStateMachineData carries a racer's boosts as one terrain map
 * per mode. An initializer turns one of those maps, or a preset, into a parameter, which the speed
 * state or the distance transition then works with. Parameters own copies of their maps, so a
 * later change to the racer's data does not reach a parameter already made; the data must be
 * complete before the initializers run.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ordered_map.h"
#include "race/simulation/core/simulation_event.h"
#include "race/simulation/graph/bonus_speed_state.h"
#include "race/simulation/graph/compare_distance.h"

namespace game::deterministic {

/// The two moments a perma-boost acts: over a distance from the start, or back from the finish.
enum class PermaBoostBonusMode : int32_t { Start = 0, End = 1 };

// Gives "Start" or "End", and the number as text for any other value.
std::string EnumName(PermaBoostBonusMode mode);

/// A perma-boost on one terrain: its speed factor and its distance.
struct PermaBoostStateMachineDataElement {
    // The defaults describe a boost without effect: a factor of 1 over a distance of 0.
    float speedMultiplicative = 1;
    float bonusDistance = 0;
    std::string ToString() const;
};

using PermaBoostTerrainMap = engine::OrderedMap<DeterministicTerrain, PermaBoostStateMachineDataElement>;

/// A racer's perma-boosts for the start and the end of the race, by terrain.
class PermaBoostStateMachineData : public IDeterministicData {
public:
    // Takes both maps by value and moves them in; a caller that no longer needs its maps can move
    // them too and avoid a copy.
    PermaBoostStateMachineData(PermaBoostTerrainMap start, PermaBoostTerrainMap end);

    const engine::OrderedMap<PermaBoostBonusMode, PermaBoostTerrainMap>& PermaBoostDatas() const {
        return _datas;
    }
    // Replaces the modes as a whole rather than merging them. Keep both keys in the new map, with
    // an empty terrain map where there is no boost, because the initializers throw on a missing
    // mode.
    void SetPermaBoostDatas(engine::OrderedMap<PermaBoostBonusMode, PermaBoostTerrainMap> datas) {
        _datas = std::move(datas);
    }
    std::string ToString() const;

private:
    engine::OrderedMap<PermaBoostBonusMode, PermaBoostTerrainMap> _datas;
};

/// The factor of the element for the terrain the racer is on when it enters.
class PermaBoostSpeedParameter : public ABonusSpeedParameter {
public:
    // Needed by PermaBoostSpeedPresetInitializer, which holds a parameter by value. With the map
    // still empty, both lookups return false on every terrain.
    PermaBoostSpeedParameter() = default;
    PermaBoostSpeedParameter(PermaBoostBonusMode mode, const PermaBoostTerrainMap& map)
        : mode(mode), bonusPerTerrain(map) {}

    PermaBoostBonusMode Mode() const { return mode; }
    bool TryGetSpeedMultiplicative(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                                   DeterministicStateMachineParameters&,
                                   float& factor) const override;
    bool TryGetBonusDistance(DeterministicRaceState&, DeterministicCompetitorState& competitor,
                             DeterministicStateMachineParameters&, float& distance) const override;

    // Selects nothing in the lookups, which use the terrain alone; it is passed on to the enter
    // and exit events.
    PermaBoostBonusMode mode = PermaBoostBonusMode::Start;
    PermaBoostTerrainMap bonusPerTerrain;
};

/// The boost distance for the terrain of the track's first (start) or last (end) segment.
class ComparePermaBoostDistanceParameter : public ACompareDistanceParameter {
public:
    ComparePermaBoostDistanceParameter(DistanceFrom distanceFrom, CompareOperation operation,
                                       PermaBoostBonusMode mode, const PermaBoostTerrainMap& map)
        : ACompareDistanceParameter(distanceFrom, operation),
          permaBoostBonusMode(mode),
          bonusPerTerrain(map) {}

    // Returns false with a distance of 0 when the reference segment's terrain has no boost.
    bool TryGetDistanceToCompare(DeterministicRaceState& race, DeterministicCompetitorState&,
                                 DeterministicStateMachineParameters&,
                                 float& distance) const override;

    // Decides which end of the track gives the terrain. It must match the mode the map was taken
    // from, or the distance belongs to the other moment's boost.
    PermaBoostBonusMode permaBoostBonusMode;
    PermaBoostTerrainMap bonusPerTerrain;
};

/// Multiplies the racer's speed while it is in a boost zone.
class PermaBoostSpeedState
    : public ABonusSpeedState<PermaBoostSpeedState, PermaBoostSpeedParameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    // These overloads would hide the base class's functions of the same name; the using lines
    // above keep those callable on this type.
    void OnEnter(DeterministicRaceState&, DeterministicCompetitorState&,
                 DeterministicStateMachineParameters&, PermaBoostSpeedParameter&) override;
    void OnExit(DeterministicRaceState&, DeterministicCompetitorState&,
                DeterministicStateMachineParameters&, PermaBoostSpeedParameter&) override;
};

// Holds copies of the terrain and mode, so it stays valid after the racer has moved on.
struct PermaBoostSpeedEnterEvent : IEvent {
    PermaBoostSpeedEnterEvent(DeterministicTerrain terrain, PermaBoostBonusMode mode)
        : terrain(terrain), mode(mode) {}
    std::string ToString() const override;
    DeterministicTerrain terrain;
    PermaBoostBonusMode mode;
};

// Carries no terrain: the racer may leave the boost on another terrain than the one it entered on.
struct PermaBoostSpeedExitEvent : IEvent {
    explicit PermaBoostSpeedExitEvent(PermaBoostBonusMode mode) : mode(mode) {}
    std::string ToString() const override;
    PermaBoostBonusMode mode;
};

// Takes the boosts from the racer's own data, so one graph can serve racers with different boosts.
class PermaBoostSpeedFromModeInitializer
    : public ADeterministicParameterizedNodeInitializer<PermaBoostSpeedState,
                                                        PermaBoostSpeedParameter> {
public:
    void InitializeParameters(PermaBoostSpeedState& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    PermaBoostBonusMode mode = PermaBoostBonusMode::Start;
};

// Gives every racer the same fixed boost, whatever its data holds.
class PermaBoostSpeedPresetInitializer
    : public ADeterministicParameterizedNodeInitializer<PermaBoostSpeedState,
                                                        PermaBoostSpeedParameter> {
public:
    void InitializeParameters(PermaBoostSpeedState& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    PermaBoostSpeedParameter bonusSpeedParameter;
};

// Sets up the distance test that bounds a boost zone, with the distance taken from the racer's own
// data.
class ComparePermaBoostDistanceInitializer
    : public ADeterministicParameterizedNodeInitializer<CompareDistanceTransition,
                                                        ACompareDistanceParameter> {
public:
    void InitializeParameters(CompareDistanceTransition& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    // The three settings are independent: changing permaBoostBonusMode picks another map and
    // segment but leaves distanceFrom and compareOperation as they were.
    DistanceFrom distanceFrom = DistanceFrom::Start;
    CompareOperation compareOperation = CompareOperation::Inferior;
    PermaBoostBonusMode permaBoostBonusMode = PermaBoostBonusMode::Start;
};

// Keeps the inherited settings and replaces only the source of the map, so the mode still chooses
// between the first and last segment.
class ComparePermaBoostDistancePresetInitializer : public ComparePermaBoostDistanceInitializer {
public:
    void InitializeParameters(CompareDistanceTransition& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    // Copied into the parameter on each call; changes made afterwards affect later calls only.
    PermaBoostTerrainMap bonusPerTerrain;
};

}  // namespace game::deterministic
