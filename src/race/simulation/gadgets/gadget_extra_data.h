#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/game_curves.h"
#include "core/terrain/terrain.h"
#include "race/simulation/gadgets/gadget_kinds.h"

namespace game::deterministic {

/// The numbers of one effect of a gadget at one level: where it acts, how far one use lasts, how
/// many uses it has and how it changes the speed. Race modifiers change a fresh copy.
class GadgetStateMachineExtraData {
public:
    static constexpr int32_t INFINITE_USE_VALUE = -1;

    /// A negative or NaN distance is unlimited; a negative use count is unlimited.
    GadgetStateMachineExtraData(GadgetStateMachineRemoteLink link, DeterministicTerrain terrains,
                                float distance, int32_t useCount, float speedMultiplier);
    virtual ~GadgetStateMachineExtraData() = default;

    virtual std::string ToString() const;
    virtual void AddDistance(float delta) { Distance += delta; }
    virtual void AddSpeedMultiplier(float delta) { SpeedMultiplier += delta; }
    virtual void AddSpeedAdditive(float delta) { SpeedAdditive += delta; }

    DeterministicTerrain Terrains;
    GadgetStateMachineRemoteLink remoteLink;
    DeterministicTerrain TerrainsToExclude;
    float Distance;
    int32_t UseCount;
    float SpeedMultiplier;
    float SpeedAdditive = 0;
};

/// An effect played in steps, each with its own distance and multiplier.
class EvolutiveGadgetStateMachineExtraData : public GadgetStateMachineExtraData {
public:
    EvolutiveGadgetStateMachineExtraData(DeterministicTerrain terrains,
                                         std::vector<float> distances, int32_t useCount,
                                         std::vector<float> speedMultipliers);
    void AddSpeedMultiplier(float delta) override;

    std::vector<float> SpeedMultipliers;
    std::vector<float> Distances;
};

/// Boost steps played one after the other: the distance is their sum.
class ChainedEvolutiveGadgetStateMachineExtraData : public EvolutiveGadgetStateMachineExtraData {
public:
    ChainedEvolutiveGadgetStateMachineExtraData(DeterministicTerrain terrains,
                                                std::vector<float> distances, int32_t useCount,
                                                std::vector<float> speedMultipliers);
    void AddDistance(float delta) override;
};

/// Steps played one at a time: the distance is the first step's.
class SplitEvolutiveGadgetStateMachineExtraData : public EvolutiveGadgetStateMachineExtraData {
public:
    SplitEvolutiveGadgetStateMachineExtraData(DeterministicTerrain terrains,
                                              std::vector<float> distances, int32_t useCount,
                                              std::vector<float> speedMultipliers);
    void AddDistance(float delta) override;
};

/// A gauge filled on some terrains and spent on others.
class ChargeGadgetStateMachineExtraData : public GadgetStateMachineExtraData {
public:
    ChargeGadgetStateMachineExtraData(DeterministicTerrain terrains, float distance,
                                      int32_t useCount, float speedMultiplier,
                                      DeterministicTerrain chargeTerrains, float chargeDistance);
    std::string ToString() const override;

    DeterministicTerrain ChargeTerrains;
    /// The terrains that only charge.
    DeterministicTerrain ChargeTerrainsStrict;
    float ChargeDistance;
};

/// A gauge whose spending distance scales with the charge distance.
class LoadUnloadGadgetStateMachineExtraData : public ChargeGadgetStateMachineExtraData {
public:
    using ChargeGadgetStateMachineExtraData::ChargeGadgetStateMachineExtraData;
    void AddDistance(float delta) override;
};

/// A bonus whose strength grows with a stack count that terrains raise and lower.
class StackGadgetStateMachineExtraData : public GadgetStateMachineExtraData {
public:
    using StacksByTerrain = engine::OrderedMap<DeterministicTerrain, int32_t>;

    StackGadgetStateMachineExtraData(GadgetStateMachineRemoteLink link,
                                     std::shared_ptr<const gamedata::CurvePoints> stackBonusCurve,
                                     int32_t startStackCount, int32_t maxStackCount,
                                     DeterministicTerrain terrains,
                                     std::shared_ptr<const StacksByTerrain> bonusStackByTerrain,
                                     float distance, int32_t useCount, float speedMultiplier);
    std::string ToString() const override;

    const std::shared_ptr<const gamedata::CurvePoints>& StackBonusCurve() const { return _curve; }
    const std::shared_ptr<const StacksByTerrain>& BonusStackByTerrain() const { return _stacks; }
    int32_t StartStackCount() const { return _start; }
    int32_t MaxStackCount() const { return _max; }

private:
    std::shared_ptr<const gamedata::CurvePoints> _curve;
    std::shared_ptr<const StacksByTerrain> _stacks;
    int32_t _start;
    int32_t _max;
};

/// On its terrain the racer takes the speed it has on another terrain.
class TerrainSwitchGadgetStateMachineExtraData : public GadgetStateMachineExtraData {
public:
    TerrainSwitchGadgetStateMachineExtraData(DeterministicTerrain terrains, float distance,
                                             int32_t useCount, float speedMultiplier,
                                             DeterministicTerrain switchToTerrainStat);
    std::string ToString() const override;

    DeterministicTerrain SwitchToTerrainStat;
};

}  // namespace game::deterministic
