/*
 * Declares the objects that prepare state machine nodes for one racer. Their public fields are
 * settings that choose which effect, mode or step to read; InitializeParameters is const and
 * writes its results to the node and the shared parameters, so one initializer can serve many
 * racers. Some read the racer's records, while the preset ones copy a parameter stored in the
 * initializer. Two families share their logic in a base class and leave one virtual call to
 * subclasses: GenerateParameter for evolutive steps and Terrains for terrain transitions.
 */
#pragma once

#include <cstdint>

#include "race/simulation/gadgets/gadget_speed_states.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "race/simulation/permaboost/permaboost_nodes.h"
#include "race/simulation/terrain/terrain_nodes.h"

namespace game::deterministic {

// Initializers that fill gadget and perma-boost graph nodes from the racer's records. Missing
// records throw std::invalid_argument when the racer's controller is made.

class CanUseGadgetFromRemoteLinkInitializer
    : public ADeterministicParameterizedNodeInitializer<CanUseGadgetTransition, std::string> {
public:
    // Gives the node the key of a use count, after making sure that a count is stored under that
    // key.
    void InitializeParameters(CanUseGadgetTransition& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    GadgetStateMachineRemoteLink remoteLink = GadgetStateMachineRemoteLink::Bonus;
};

class IsChargedPresetInitializer
    : public ADeterministicParameterizedNodeInitializer<IsChargedTransition, ChargedCheckMode> {
public:
    void InitializeParameters(IsChargedTransition& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    // Copied into the node's parameter without looking at the racer.
    ChargedCheckMode mode = ChargedCheckMode::Charged;
};

class GadgetSpeedFromBonusTypeInitializer
    : public ADeterministicParameterizedNodeInitializer<GadgetSpeedState,
                                                        GadgetBonusSpeedParameter> {
public:
    void InitializeParameters(GadgetSpeedState& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    // Evolutive and TerrainSwitch are rejected with an exception when the node is initialized; the
    // other links are accepted if the gadget has the effect.
    GadgetStateMachineRemoteLink remoteLink = GadgetStateMachineRemoteLink::Bonus;
};

/// Plays one step of an evolutive effect.
template <class State, class Parameter>
class ASpeedEvolutiveFromDataInitializer
    : public ADeterministicParameterizedNodeInitializer<State, Parameter> {
public:
    // Defined in the source file and instantiated there for two pairs of state and parameter.
    void InitializeParameters(State& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    int32_t Index() const { return index; }
    // Called once per initialization, after the index has been checked. The strings are passed by
    // value so that overrides can move them into the parameter; countKey is empty when
    // affectUseCount is off.
    virtual std::unique_ptr<Parameter> GenerateParameter(std::string countKey, float factor,
                                                         float term, std::string distanceKey,
                                                         float distance) const = 0;

    // Zero-based position in the effect's lists of distances and multipliers. A value beyond
    // either list throws.
    int32_t index = 0;
    // Whether this step is tied to the Evolutive use count. Leave it off for steps that should not
    // be linked to that count.
    bool affectUseCount = false;
};

class GadgetSpeedFromEvolutiveDataInitializer
    : public ASpeedEvolutiveFromDataInitializer<GadgetSpeedState, GadgetBonusSpeedParameter> {
public:
    std::unique_ptr<GadgetBonusSpeedParameter> GenerateParameter(std::string countKey, float factor,
                                                                 float term,
                                                                 std::string distanceKey,
                                                                 float distance) const override;
};

// Differs from the gadget speed version in the state it fills and in handing the step index to the
// parameter.
class BoostSpeedFromBoostDataInitializer
    : public ASpeedEvolutiveFromDataInitializer<BoostSpeedState, GadgetBoostSpeedParameter> {
public:
    std::unique_ptr<GadgetBoostSpeedParameter> GenerateParameter(std::string countKey, float factor,
                                                                 float term,
                                                                 std::string distanceKey,
                                                                 float distance) const override;
};

// Has no link setting, because it reads the TerrainSwitch effect and nothing else. It also needs
// the racer's terrain record, which must list both the effect's own terrains and those it switches
// to.
class GadgetSpeedFromTerrainSwitchInitializer
    : public ADeterministicParameterizedNodeInitializer<GadgetSpeedState,
                                                        GadgetBonusSpeedParameter> {
public:
    void InitializeParameters(GadgetSpeedState& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
};

class ChargeTransferFromModeInitializer
    : public ADeterministicParameterizedNodeInitializer<ChargeTransferState,
                                                        ChargeBonusSpeedParameter> {
public:
    void InitializeParameters(ChargeTransferState& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    // Charge builds a parameter with neutral speed, and Discharge one that carries the effect's
    // speed and use count. Both need the gadget's Charge effect.
    ChargeMode mode = ChargeMode::Charge;
};

class StackBonusSpeedStateInitializer
    : public ADeterministicParameterizedNodeInitializer<StackBonusSpeedState,
                                                        StackBonusSpeedParameter> {
public:
    // Besides filling the node, this seeds the shared stack counts, leaving values that are
    // already present alone.
    void InitializeParameters(StackBonusSpeedState& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
};

/// Copies a parameter kept in the asset, so that each racer gets its own.
template <class State, class Parameter>
class APresetInitializer : public ADeterministicParameterizedNodeInitializer<State, Parameter> {
public:
    void InitializeParameters(State& node, const DeterministicCompetitorData&,
                              DeterministicStateMachineParameters& parameters) const override {
        // Handing out the preset itself would let racers change each other's values, so Parameter
        // has to be copyable.
        node.AddParameterToDictionary(parameters, std::make_unique<Parameter>(preset));
    }
    Parameter preset;
};

// These empty classes give each preset combination a plain, non-template name.
class GadgetSpeedPresetInitializer
    : public APresetInitializer<GadgetSpeedState, GadgetBonusSpeedParameter> {};
class BoostSpeedPresetInitializer
    : public APresetInitializer<BoostSpeedState, GadgetBoostSpeedParameter> {};
class ChargeTransferPresetInitializer
    : public APresetInitializer<ChargeTransferState, ChargeBonusSpeedParameter> {};

// Terrain transitions whose terrain sets come from the racer's gadget or perma-boosts.

enum class ChargeDataRemoteLink : int32_t { Charge = 0, ChargeStrict = 1, Discharge = 2 };

class IsTerrainFromPermaBoostModeInitializer
    : public ADeterministicParameterizedNodeInitializer<IsTerrain, IsTerrainParameter> {
public:
    void InitializeParameters(IsTerrain& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const override;
    // Selects the perma-boost entry to read and also whether the node tests for the start or the
    // end of a terrain.
    PermaBoostBonusMode mode = PermaBoostBonusMode::Start;
};

/// Fills an on-terrain transition with the terrains that one of the racer's records names.
class AOnTerrainFromDataInitializer
    : public ADeterministicParameterizedNodeInitializer<OnTerrainTransition, OnTerrainParameter> {
public:
    // Marked final so that subclasses can vary only the terrain set, through Terrains, and not how
    // the node is filled.
    void InitializeParameters(OnTerrainTransition& node, const DeterministicCompetitorData& data,
                              DeterministicStateMachineParameters& parameters) const final;

protected:
    // Implementations may throw; nothing has been added to the node at that point.
    virtual DeterministicTerrain Terrains(const DeterministicCompetitorData& data) const = 0;
};

class OnTerrainFromGadgetBonusTypeInitializer : public AOnTerrainFromDataInitializer {
public:
    GadgetStateMachineRemoteLink remoteLink = GadgetStateMachineRemoteLink::Bonus;

protected:
    DeterministicTerrain Terrains(const DeterministicCompetitorData& data) const override;
};

class OnTerrainFromChargeGadgetInitializer : public AOnTerrainFromDataInitializer {
public:
    // Not a GadgetStateMachineRemoteLink despite the field's name: it selects one of the terrain
    // sets within the Charge effect. The numbers of the two enums do not correspond, so they must
    // not be cast into each other.
    ChargeDataRemoteLink remoteLink = ChargeDataRemoteLink::Charge;

protected:
    DeterministicTerrain Terrains(const DeterministicCompetitorData& data) const override;
};

// Uses the gadget's NoBonusTerrain, so the racer still needs a gadget record and initialization
// throws without one.
class OnTerrainNoGadgetInitializer : public AOnTerrainFromDataInitializer {
protected:
    DeterministicTerrain Terrains(const DeterministicCompetitorData& data) const override;
};

/// Sent on each racer's own bus before a shown race is resolved: its gadget's starting use count
/// and effect distance.
struct CompetitorInitEvent : IEvent {
    explicit CompetitorInitEvent(const DeterministicCompetitorState& competitor);
    std::string ToString() const override;

    // Shares ownership with the competitor, so the data stays alive as long as the event does.
    std::shared_ptr<DeterministicCompetitorData> competitorData;
    int32_t initUseCount = 0;
    // Has no default here; the constructor starts it at infinity, which remains when no suitable
    // effect is found.
    float bonusDistance;
};

}  // namespace game::deterministic
