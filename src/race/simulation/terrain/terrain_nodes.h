/*
 * Declares the terrain nodes of the racers' state graph and the data and parameters they work
 * with. The node classes have no fields of their own here: an initializer builds a parameter
 * object, puts it into the parameter dictionary, and the node's methods receive it as their last
 * argument. Preset initializers use values set on themselves, while the competitor one reads
 * TerrainStateMachineData, which has to be attached to the racer beforehand.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ordered_map.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/graph/states.h"
#include "race/simulation/graph/transitions.h"

namespace game::deterministic {

/// A racer's speed on each terrain, in track units per second.
class TerrainStateMachineData : public IDeterministicData {
public:
    // Takes the map by value and moves it in, so the caller's map stays untouched unless the
    // caller moves it too.
    explicit TerrainStateMachineData(engine::OrderedMap<DeterministicTerrain, float> speeds)
        : _speeds(std::move(speeds)) {}

    // The reference is valid only as long as this object lives.
    const engine::OrderedMap<DeterministicTerrain, float>& Speeds() const { return _speeds; }
    /// "Run:8 Swim:6 ".
    std::string ToString() const;

private:
    // Set in the constructor and only read afterwards. A terrain that isn't in the map has no
    // default speed.
    engine::OrderedMap<DeterministicTerrain, float> _speeds;
};

/// The terrain a terrain state names and the speed it applies.
struct TerrainStateParameter {
    // Carried along with the speed; TerrainState's entry and exit don't read it.
    DeterministicTerrain terrain = DeterministicTerrain::None;
    float speed = 0;
};

/// Gives the racer the speed of a terrain: sets the raw speed on entry, 0 on exit.
class TerrainState
    : public AGenericDeterministicStateParameterized<TerrainState, TerrainStateParameter> {
public:
    using ADeterministicState::OnEnter;
    using ADeterministicState::OnExit;

protected:
    // The typed overload, with the parameter already looked up. Its name would hide the base
    // class's overloads, which is why the using lines above bring them back.
    void OnEnter(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters,
                 TerrainStateParameter& parameter) override;
    void OnExit(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                DeterministicStateMachineParameters& parameters,
                TerrainStateParameter& parameter) override;
};

// Limits the search for activation times to one segment: IsStart to the track's first, IsEnd to
// its last. Default sets no limit.
enum class IsTerrainMode : int32_t { Default = 0, IsStart = 1, IsEnd = 2 };

struct IsTerrainParameter {
    IsTerrainParameter() = default;
    IsTerrainParameter(IsTerrainMode mode, DeterministicTerrain terrain)
        : isTerrainMode(mode), terrain(terrain) {}
    IsTerrainMode Mode() const { return isTerrainMode; }
    DeterministicTerrain Terrain() const { return terrain; }

    IsTerrainMode isTerrainMode = IsTerrainMode::Default;
    // A set of flags, tested with HasFlag, so one parameter can accept several terrains.
    DeterministicTerrain terrain = DeterministicTerrain::None;
};

// The two sides of a border, each a set of flags. From Run to Swim matches on leaving the run for
// the water, not on the way back.
struct OnTerrainParameter {
    OnTerrainParameter() = default;
    OnTerrainParameter(DeterministicTerrain from, DeterministicTerrain to)
        : fromTerrain(from), toTerrain(to) {}
    /// From any terrain, the start marker included.
    explicit OnTerrainParameter(DeterministicTerrain to) : toTerrain(to) {}

    DeterministicTerrain fromTerrain = kAnyTerrain;
    DeterministicTerrain toTerrain = DeterministicTerrain::None;
};

/// Holds while the racer is on one of a set of terrains; with a mode, only on the track's first
/// or last segment.
class IsTerrain
    : public AGenericGenericDeterministicTransitionParameterized<IsTerrain, IsTerrainParameter> {
public:
    using AGenericGenericDeterministicTransitionParameterized::GetTimeActivationBoundaries;
    using AGenericGenericDeterministicTransitionParameterized::IsValid;
    bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters,
                 IsTerrainParameter& parameter) override;
    // Gives the time span of the first matching segment, counting the present one, or an empty
    // result when none is left. Matching neighbours aren't joined: two run segments in a row give
    // the span of the first.
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters,
                                               IsTerrainParameter& parameter) override;
};

/// Holds in the step in which the racer went from one set of terrains onto another.
class OnTerrainTransition
    : public AGenericGenericDeterministicTransitionParameterized<OnTerrainTransition,
                                                                 OnTerrainParameter> {
public:
    using AGenericGenericDeterministicTransitionParameterized::GetTimeActivationBoundaries;
    using AGenericGenericDeterministicTransitionParameterized::IsValid;
    // Needs the racer's IsInTransition as well as the two terrains, so standing on the target
    // terrain isn't enough.
    bool IsValid(DeterministicRaceState& race, DeterministicCompetitorState& competitor,
                 DeterministicStateMachineParameters& parameters,
                 OnTerrainParameter& parameter) override;
    // Gives a point in time instead of a span, since crossing a border covers no distance. It
    // looks only ahead, so a border already passed isn't reported.
    BoundaryOutput GetTimeActivationBoundaries(DeterministicRaceState& race,
                                               DeterministicCompetitorState& competitor,
                                               DeterministicStateMachineParameters& parameters,
                                               OnTerrainParameter& parameter) override;
};

// Gives the state a speed set on the initializer itself; the racer's data plays no part.
class TerrainSpeedPresetInitializer
    : public ADeterministicParameterizedNodeInitializer<TerrainState, TerrainStateParameter> {
public:
    void InitializeParameters(TerrainState& node, const DeterministicCompetitorData& competitorData,
                              DeterministicStateMachineParameters& parameters) const override;
    float speed = 0;
    DeterministicTerrain terrain = DeterministicTerrain::Run;
};

class TerrainSpeedFromCompetitorInitializer
    : public ADeterministicParameterizedNodeInitializer<TerrainState, TerrainStateParameter> {
public:
    /// Throws std::invalid_argument without terrain data, std::out_of_range without the terrain.
    void InitializeParameters(TerrainState& node, const DeterministicCompetitorData& competitorData,
                              DeterministicStateMachineParameters& parameters) const override;
    // Used as a key into the racer's speeds, so it must name one entry there, unlike the flag sets
    // in the transitions' parameters.
    DeterministicTerrain terrain = DeterministicTerrain::Run;
};

class IsTerrainPresetInitializer
    : public ADeterministicParameterizedNodeInitializer<IsTerrain, IsTerrainParameter> {
public:
    void InitializeParameters(IsTerrain& node, const DeterministicCompetitorData& competitorData,
                              DeterministicStateMachineParameters& parameters) const override;
    // Copied into the dictionary at initialization, so later changes here don't reach parameters
    // already stored.
    IsTerrainParameter isTerrainParameter;
};

class OnTerrainPresetInitializer
    : public ADeterministicParameterizedNodeInitializer<OnTerrainTransition, OnTerrainParameter> {
public:
    void InitializeParameters(OnTerrainTransition& node,
                              const DeterministicCompetitorData& competitorData,
                              DeterministicStateMachineParameters& parameters) const override;
    // Copied like the one above. Its default target is None, so a useful preset sets at least
    // toTerrain.
    OnTerrainParameter onTerrainParameter;
};

}  // namespace game::deterministic
