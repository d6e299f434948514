#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "core/terrain/terrain.h"
#include "race/simulation/gadgets/gadgets_data.h"

// The real-time states of a gadget's own machine. A builder is a data asset that describes one
// state (its per-level values, its speed kind) and makes a fresh state object each time the
// machine enters it. The states set the bonus fields of the wearing champ's real-time movement,
// tally the uses, charge or empty the gauge, and note where and when the state began so that
// conditions can measure from there. Measures: time is the champ's `GetTimeSinceRaceStart`,
// distance its `GetCurrentLengthDone`.

namespace game {

class TerrainType;

using deterministic::SpeedTypeEnum;
enum class ChargeTypeEnum : int32_t { NONE = 0, DURATION = 1, DISTANCE = 2 };
enum class AddSpeedCondition : int32_t { DURATION = 0, DISTANCE = 1 };

class IGadgetCoefs {
public:
    virtual ~IGadgetCoefs() = default;
    virtual const std::vector<float>& AddSpeedCoefs() const = 0;
};
class IGadgetDisplayBonus {
public:
    virtual ~IGadgetDisplayBonus() = default;
    virtual float GetDisplayBonus(int32_t itemLevel) const = 0;
};
class IStateSpeedType {
public:
    virtual ~IStateSpeedType() = default;
    virtual SpeedTypeEnum SpeedType() const = 0;
    virtual void SetSpeedType(SpeedTypeEnum type) = 0;
};
class IStateSpeedValues {
public:
    virtual ~IStateSpeedValues() = default;
    virtual std::vector<float>& SpeedValues() = 0;
};

/// The machine's description for one gadget: its builders, transitions and initial state.
class GadgetBehaviourStateMachineInitializer : public AGadgetInitializer {
public:
    static constexpr const char* LOG_EMITTER = "GadgetBehaviourStateMachineInitializer";

    /// The transitions of the gadget's own kind, cached while it holds any.
    const std::vector<AGadgetTransition*>& gadgetTransitions() const;
    template <class T>
    std::vector<T*> GetStates() const;
    template <class T>
    std::vector<T*> GetTransitionConditions() const;
    std::vector<AGadgetTransition*> GetTransitionsToState(const AGadgetStateBuilder* state) const;
    /// The add-speed builders of a terrain (all of them for NONE): those reached through an
    /// on-terrain condition of that terrain, or whose name holds the terrain's name.
    std::vector<GadgetAddSpeedStateBuilder*> GetTerrainSpeedStates(TrackTerrain terrain) const;
    static TrackTerrain GetTerrain(std::string_view name);
    /// Writes a gadget table row's values into the builders (authoring; the game never calls it).
    void UpdateData(const deterministic::SerializedGadgetDataItem& row);

private:
    REFLECT(GadgetBehaviourStateMachineInitializer);
    void FillFromCurve(const std::string& curveId, const char* step,
                       std::vector<std::vector<float>*> arrays) const;

    mutable std::vector<AGadgetTransition*> _gadgetTransitions;
};

class GadgetBehaviourStateTransition : public AGadgetTransition {
private:
    REFLECT(GadgetBehaviourStateTransition);
};

/// The state objects of the gadget machine: each a fresh object per entry, bound to its builder.
template <class TBuilder>
class AGadgetState : public pellwick::state_machine::AGenericState<GadgetData, TBuilder> {
public:
    using Base = pellwick::state_machine::AGenericState<GadgetData, TBuilder>;
    using typename Base::IState;

protected:
    std::shared_ptr<IState> DoUpdateState(float) override {
        OnUpdate();
        return nullptr;
    }
    virtual void OnUpdate() {}
    TBuilder& Builder() const { return *this->_stateBuilder; }
    GadgetBehaviourData& Data() const { return *this->_controlled; }
};

template <class TBuilder, class TState>
using GadgetStateBuilderOf =
    pellwick::state_machine::AGenericStateBuilderOf<TBuilder, TState, GadgetData>;

class GadgetInactiveState;
class GadgetStartDistanceState;
class GadgetStartDurationState;
class GadgetConsumeUseCountState;
class GadgetChargeState;
class GadgetAddSpeedState;
class GadgetAddSpeedBoostState;
class GadgetSpeedReplacementState;

class GadgetInactiveStateBuilder
    : public GadgetStateBuilderOf<GadgetInactiveStateBuilder, GadgetInactiveState>,
      public IGadgetInformation {
public:
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData&, const GadgetBehaviour&) const override {
        return GadgetInformationData{};
    }

private:
    REFLECT(GadgetInactiveStateBuilder);
};

class GadgetStartDistanceStateBuilder
    : public GadgetStateBuilderOf<GadgetStartDistanceStateBuilder, GadgetStartDistanceState> {
    REFLECT(GadgetStartDistanceStateBuilder);
};

class GadgetStartDurationStateBuilder
    : public GadgetStateBuilderOf<GadgetStartDurationStateBuilder, GadgetStartDurationState> {
    REFLECT(GadgetStartDurationStateBuilder);
};

class GadgetConsumeUseCountStateBuilder
    : public GadgetStateBuilderOf<GadgetConsumeUseCountStateBuilder, GadgetConsumeUseCountState>,
      public IGadgetInformation {
public:
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData&, const GadgetBehaviour&) const override {
        return GadgetInformationData{};
    }

private:
    REFLECT(GadgetConsumeUseCountStateBuilder);
};

class GadgetChargeStateBuilder
    : public GadgetStateBuilderOf<GadgetChargeStateBuilder, GadgetChargeState>,
      public IGadgetInformation {
public:
    ChargeTypeEnum ChargeType() const { return _chargeType; }
    void SetChargeType(ChargeTypeEnum type) { _chargeType = type; }
    float ChargeLimit() const { return _chargeLimit; }
    void SetChargeLimit(float limit) { _chargeLimit = limit; }
    /// The charge held to the limit; a limit of 0 or below holds none.
    float GetCapedCharge(float charge) const;
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    ChargeTypeEnum _chargeType = ChargeTypeEnum::NONE;
    float _chargeLimit = -1;

private:
    REFLECT(GadgetChargeStateBuilder);
};

class GadgetAddSpeedStateBuilder
    : public GadgetStateBuilderOf<GadgetAddSpeedStateBuilder, GadgetAddSpeedState>,
      public IGadgetInformation,
      public IGadgetCoefs,
      public IGadgetDisplayBonus,
      public IStateSpeedType,
      public IStateSpeedValues {
public:
    const std::vector<float>& AddSpeedCoefs() const override { return _addSpeedCoefs; }
    std::vector<float>& SpeedValues() override { return _addSpeedCoefs; }
    SpeedTypeEnum SpeedType() const override { return _speedType; }
    void SetSpeedType(SpeedTypeEnum type) override { _speedType = type; }
    ChargeTypeEnum DecChargeType() const { return _deChargeType; }
    float DechargeCoef() const { return _dechargeCoef; }
    /// Its array is not empty and starts at 1 or more.
    bool IsPositiveAddSpeedState() const;
    float GetDisplayBonus(int32_t itemLevel) const override;
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    SpeedTypeEnum _speedType = SpeedTypeEnum::MULTIPLICATIVE;
    bool _displayInformation = true;
    std::vector<float> _addSpeedCoefs;
    ChargeTypeEnum _deChargeType = ChargeTypeEnum::NONE;
    float _dechargeCoef = 1;

private:
    REFLECT(GadgetAddSpeedStateBuilder);
};

/// One step of a boost: how much time or distance must pass since the previous step, and the
/// value it applies.
struct DistanceToSpeedBoostCoef {
    float boostConditionValue = 0;
    float speedBoostCoef = 1;
    std::vector<float> customCoefs;
};

class GadgetAddSpeedBoostStateBuilder
    : public GadgetStateBuilderOf<GadgetAddSpeedBoostStateBuilder, GadgetAddSpeedBoostState>,
      public IGadgetInformation,
      public IGadgetCoefs,
      public IGadgetDisplayBonus,
      public IStateSpeedType {
public:
    const std::vector<float>& AddSpeedCoefs() const override { return _addSpeedCoefs; }
    SpeedTypeEnum SpeedType() const override { return _speedType; }
    void SetSpeedType(SpeedTypeEnum type) override { _speedType = type; }
    std::vector<DistanceToSpeedBoostCoef>& DistanceToSpeedBoostCoefs() {
        return _distanceToSpeedBoostCoefs;
    }
    const std::vector<DistanceToSpeedBoostCoef>& DistanceToSpeedBoostCoefs() const {
        return _distanceToSpeedBoostCoefs;
    }
    AddSpeedCondition AddSpeedConditionEnum() const { return _addSpeedCondition; }
    int32_t CurrentBoostIndex() const { return _currentBoostIndex; }
    void SetCurrentBoostIndex(int32_t index) { _currentBoostIndex = index; }
    float CustomEditorWidth() const override { return 350; }
    /// The display step's own values; false (logged) when the step does not exist.
    bool TryGetCustomCoefs(std::vector<float>& coefs) const;
    float GetGadgetValue(int32_t itemLevel) const;
    float GetGadgetValue(const GadgetBehaviourData& data) const {
        return GetGadgetValue(data.gadgetLevel);
    }
    float GetDisplayBonus(int32_t itemLevel) const override;
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    SpeedTypeEnum _speedType = SpeedTypeEnum::MULTIPLICATIVE;
    AddSpeedCondition _addSpeedCondition = AddSpeedCondition::DISTANCE;
    std::vector<float> _addSpeedCoefs;
    int32_t _displayInformationIndex = 2;
    std::vector<DistanceToSpeedBoostCoef> _distanceToSpeedBoostCoefs;

private:
    REFLECT(GadgetAddSpeedBoostStateBuilder);
    int32_t _currentBoostIndex = 0;
};

class GadgetSpeedReplacementStateBuilder
    : public GadgetStateBuilderOf<GadgetSpeedReplacementStateBuilder, GadgetSpeedReplacementState>,
      public IGadgetInformation,
      public IGadgetCoefs,
      public IGadgetDisplayBonus,
      public IStateSpeedType,
      public IStateSpeedValues {
public:
    const std::vector<float>& AddSpeedCoefs() const override { return _addSpeedCoefs; }
    std::vector<float>& SpeedValues() override { return _addSpeedCoefs; }
    SpeedTypeEnum SpeedType() const override { return _speedType; }
    void SetSpeedType(SpeedTypeEnum type) override { _speedType = type; }
    TerrainType* TerrainTypeToSet() const { return _terrainTypeToSet.Get(); }
    float GetDisplayBonus(int32_t itemLevel) const override;
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    SpeedTypeEnum _speedType = SpeedTypeEnum::MULTIPLICATIVE;
    engine::Ref<TerrainType> _terrainTypeToSet;
    std::vector<float> _addSpeedCoefs;

private:
    REFLECT(GadgetSpeedReplacementStateBuilder);
};

class GadgetInactiveState : public AGadgetState<GadgetInactiveStateBuilder> {};

class GadgetStartDistanceState : public AGadgetState<GadgetStartDistanceStateBuilder> {
public:
    void Enter() override;
};

class GadgetStartDurationState : public AGadgetState<GadgetStartDurationStateBuilder> {
public:
    void Enter() override;
};

class GadgetConsumeUseCountState : public AGadgetState<GadgetConsumeUseCountStateBuilder> {
public:
    void Enter() override;
};

class GadgetChargeState : public AGadgetState<GadgetChargeStateBuilder> {
public:
    void Enter() override;

protected:
    void OnUpdate() override;

private:
    float _prevCharge = 0;
};

class GadgetAddSpeedState : public AGadgetState<GadgetAddSpeedStateBuilder> {
public:
    void Enter() override;
    void Exit() override;

protected:
    void OnUpdate() override;

private:
    float _prevCharge = 0;
    float _modifierDechargeCoef = 1;
};

class GadgetAddSpeedBoostState : public AGadgetState<GadgetAddSpeedBoostStateBuilder> {
public:
    void Enter() override;
    void Exit() override;
    int32_t CurrentBoostIndex() const { return _currentBoostIndex; }
    void SetCurrentBoostIndex(int32_t index);

protected:
    void OnUpdate() override;

private:
    int32_t _currentBoostIndex = 0;
    float _startCondition = 0;
};

class GadgetSpeedReplacementState : public AGadgetState<GadgetSpeedReplacementStateBuilder> {
public:
    void Enter() override;
    void Exit() override;
};

/// The measure a charge or drain of `type` reads from the data's champ; none for NONE.
std::optional<float> GadgetMeasure(const GadgetBehaviourData& data, ChargeTypeEnum type);

template <class T>
std::vector<T*> GadgetBehaviourStateMachineInitializer::GetStates() const {
    std::vector<T*> found;
    for (const auto& state : States()) {
        if (auto* match = dynamic_cast<T*>(state.Get())) found.push_back(match);
    }
    return found;
}

template <class T>
std::vector<T*> GadgetBehaviourStateMachineInitializer::GetTransitionConditions() const {
    std::vector<T*> found;
    for (AGadgetTransition* transition : gadgetTransitions()) {
        for (const auto& condition : transition->StateConditions()) {
            if (auto* match = dynamic_cast<T*>(condition.Get())) found.push_back(match);
        }
    }
    return found;
}

}  // namespace game
