/*
 * Declares the factories that generate gadget data per level, along with the helpers that choose
 * between a curve and a column. A factory holds the resolved curves, terrains and shared data as
 * members set at construction, and generation is const, so one factory can serve several levels.
 * Members are initialised in the order declared here, whatever the order in the constructors'
 * lists.
 */
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "race/simulation/gadgets/gadget_rows.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game::deterministic {

using CurvePtr = std::shared_ptr<const gamedata::CurvePoints>;

/// Base of the factories: the row, and the gadget's shared data found by its id.
template <class Row>
class AGadgetStateMachineFactory : public IGadgetStateMachineFactory {
public:
    // The row must not be null, as its gadget id is read straight away.
    explicit AGadgetStateMachineFactory(std::shared_ptr<const Row> data);

    const Row& Data() const { return *_data; }
    // Holds default values when the gadget id was not found. The reference is valid as long as the
    // factory lives.
    const GadgetSharedData& SharedData() const { return _sharedData; }

private:
    std::shared_ptr<const Row> _data;
    GadgetSharedData _sharedData;
};

class BonusMalusGadgetStateMachineFactory
    : public AGadgetStateMachineFactory<SerializedBonusMalusGadgetStateMachine> {
public:
    explicit BonusMalusGadgetStateMachineFactory(const SerializedBonusMalusGadgetStateMachine& data);
    std::shared_ptr<GadgetStateMachineData> GenerateStateMachineData(int32_t level) const override;

private:
    // _bonusCurve is set once construction succeeds. A null _malusCurve means a multiplier of 0;
    // the use count and distance curves may be null and then leave the choice to the columns.
    CurvePtr _bonusCurve, _malusCurve, _bonusUseCountCurve, _bonusDistanceCurve,
        _malusUseCountCurve, _malusDistanceCurve;
    DeterministicTerrain _bonusTerrain, _malusTerrain;
};

class BoostGadgetStateMachineFactory
    : public AGadgetStateMachineFactory<SerializedBoostGadgetStateMachine> {
public:
    /// One step of the boost.
    struct BoostData {
        // The row's column, used only while distanceCurve is null.
        float distance = 0;
        // The speed curve; required, so it is not null in a constructed factory.
        CurvePtr curve;
        CurvePtr distanceCurve;
    };

    explicit BoostGadgetStateMachineFactory(const SerializedBoostGadgetStateMachine& data);
    std::shared_ptr<GadgetStateMachineData> GenerateStateMachineData(int32_t level) const override;

private:
    // The index is the playing order. The size must match the index range of the row's getters, 0
    // to 2.
    std::array<BoostData, 3> _boosts;
    DeterministicTerrain _bonusTerrain;
    CurvePtr _bonusUseCountCurve;
};

// Serves two gadget types from one row interface; _type decides which effect class is created.
class ChargeGadgetStateMachineFactory : public AGadgetStateMachineFactory<SerializedChargeRow> {
public:
    ChargeGadgetStateMachineFactory(std::shared_ptr<const SerializedChargeRow> data,
                                    GadgetStateMachineType type);
    std::shared_ptr<GadgetStateMachineData> GenerateStateMachineData(int32_t level) const override;
    GadgetStateMachineType Type() const { return _type; }

private:
    // Only _bonusCurve is required; the other three may be null.
    CurvePtr _bonusCurve, _bonusUseCountCurve, _bonusDistanceCurve, _chargeDistanceCurve;
    DeterministicTerrain _bonusTerrain, _chargeTerrain;
    GadgetStateMachineType _type;
};

class EvolutiveDistanceGadgetStateMachineFactory
    : public AGadgetStateMachineFactory<SerializedEvolutiveDistanceGadgetStateMachine> {
public:
    explicit EvolutiveDistanceGadgetStateMachineFactory(
        const SerializedEvolutiveDistanceGadgetStateMachine& data);
    std::shared_ptr<GadgetStateMachineData> GenerateStateMachineData(int32_t level) const override;
    // Static because it runs in the initialiser list, before the object is complete. It never
    // returns null or a curve without points.
    static CurvePtr LoadBonusCurve(const std::string& curveId);
    std::array<float, 3> CreateEvolutiveDistances(int32_t level) const;

private:
    DeterministicTerrain _bonusTerrain;
    CurvePtr _bonusCurve, _bonusUseCountCurve;
    // One optional curve per step; a null entry makes that step use its own column.
    std::array<CurvePtr, 3> _distanceCurves;
};

class StackGadgetStateMachineFactory
    : public AGadgetStateMachineFactory<SerializedStackGadgetStateMachine> {
public:
    StackGadgetStateMachineFactory(const SerializedStackGadgetStateMachine& data,
                                   GadgetStateMachineType type);
    std::shared_ptr<GadgetStateMachineData> GenerateStateMachineData(int32_t level) const override;

private:
    CurvePtr _speedBonusCurve, _stackBonusCurve, _bonusUseCountCurve, _bonusDistanceCurve;
    // Shared with the generated effects, so it stays alive after the factory is gone.
    std::shared_ptr<const StackGadgetStateMachineExtraData::StacksByTerrain> _stacksByTerrain;
    DeterministicTerrain _bonusTerrain;
    GadgetStateMachineType _type;
};

class TerrainSwitchGadgetFactory
    : public AGadgetStateMachineFactory<SerializedTerrainSwitchGadgetStateMachine> {
public:
    explicit TerrainSwitchGadgetFactory(const SerializedTerrainSwitchGadgetStateMachine& data);
    std::shared_ptr<GadgetStateMachineData> GenerateStateMachineData(int32_t level) const override;

private:
    CurvePtr _bonusCurve, _bonusUseCountCurve, _bonusDistanceCurve;
    // The first is where the effect acts, the second the terrain whose speed is taken there.
    DeterministicTerrain _bonusTerrain, _switchTerrain;
};

/// A use count at a level: the curve's value (plus infinity giving the smallest integer) or the
/// column.
int32_t UseCountAt(const CurvePtr& curve, int32_t column, float level);
// The curve's value at the level, or the column when the curve is null. Unlike UseCountAt it
// passes infinity through, since a float distance can hold it.
float ValueAt(const CurvePtr& curve, float column, float level);

}  // namespace game::deterministic
