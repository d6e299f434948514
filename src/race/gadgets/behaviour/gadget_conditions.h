/*
 * Splits the tests into builders, which hold the settings, and conditions, which hold what has to
 * be remembered between two evaluations, such as a start distance or a pending terrain entry.
 * BuildCondition links the two: it takes the machine's parameters and hands the caller sole
 * ownership of a new condition. Overrides and per-level arrays sit on the builder, so they carry
 * over from one condition to the next, while a condition's own fields start afresh each time. The
 * small interfaces let other code ask a builder for its display flag, its value or a modifier
 * update without knowing its concrete type.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"

// The tests of a gadget machine's transitions. A condition builder is a data asset authored with
// the gadget's graph; entering a transition's source state makes one fresh condition per
// builder, which lives for that stay. Distance and use-count builders also take overrides from
// the champ's race modifiers, which the in-race widget reads.

namespace game {

class TerrainType;
namespace events {
class EventBusScriptable;
}

// The numbers are written out and the underlying type is fixed, so renumbering an entry would
// change the meaning of any value stored as a plain integer.
enum class OperatorEnum : int32_t {
    EQUALS = 0,
    SUPERIOR = 1,
    SUPERIOR_EQUALS = 2,
    INFERIOR = 3,
    INFERIOR_EQUALS = 4
};

// Separate from IGadgetInformation because not every builder with information has a display flag:
// the terrain builders below implement only the other interface.
class IGadgetDisplayInformation {
public:
    virtual ~IGadgetDisplayInformation() = default;
    virtual bool DisplayInformation() const = 0;
};
// The number comes without a unit. The distance builder returns a distance with any override
// applied and the duration builder returns a time, so the caller has to know which kind of builder
// it asked.
class IGadgetAddSpeedConditionValue {
public:
    virtual ~IGadgetAddSpeedConditionValue() = default;
    virtual float Value() const = 0;
};
// A builder may implement this and do nothing, as the duration builder does, so a caller can run
// the update over all modifiers without testing their types.
class IGadgetConditionModifier {
public:
    virtual ~IGadgetConditionModifier() = default;
    virtual void UpdateModifierOverridenStat(const Equipment* gadget, Character* character) = 0;
};

/// Sent on the game-wide bus when an enter-terrain condition sees its terrain.
struct EnterTerrainEvent : events::IEvent {
    // A plain pointer, which does not keep the data alive; a handler that stores the event must
    // not outlive the behaviour's data.
    GadgetBehaviourData* gadgetBehaviourData = nullptr;
    engine::Ref<TerrainType> terrainType;
};
/// Sent on the game-wide bus the first time a use-count condition finds the uses spent.
struct UseCountOverEvent : events::IEvent {
    GadgetBehaviourData* gadgetBehaviourData = nullptr;
};

using GadgetConditionParams = pellwick::state_machine::GenericLeaveStateConditionParams<GadgetData>;

/// Compares the charge with a value.
class GadgetChargeConditionBuilder : public AGadgetConditionBuilder {
public:
    std::unique_ptr<pellwick::state_machine::AStateCondition> BuildCondition(
        const GadgetConditionParams& params) override;
    OperatorEnum GetOperatorEnum() const { return _operatorEnum; }
    void SetOperatorEnum(OperatorEnum op) { _operatorEnum = op; }
    float ChargeValue() const { return _chargeValue; }
    void SetChargeValue(float value) { _chargeValue = value; }

    // An untouched builder compares for equality with 0. For LOADING gadgets the initializer's
    // UpdateData replaces the value with the row's charge distance, when that is not 0, but leaves
    // the operator as authored.
    OperatorEnum _operatorEnum = OperatorEnum::EQUALS;
    float _chargeValue = 0;

private:
    REFLECT(GadgetChargeConditionBuilder);
};

/// Holds once the champ has run a distance, since the stay began (local) or since the last
/// start-distance state (global).
class GadgetDistanceConditionBuilder : public AGadgetConditionBuilder,
                                       public IGadgetInformation,
                                       public IGadgetDisplayInformation,
                                       public IGadgetAddSpeedConditionValue,
                                       public IGadgetConditionModifier {
public:
    std::unique_ptr<pellwick::state_machine::AStateCondition> BuildCondition(
        const GadgetConditionParams& params) override;
    /// The overridden distance while a race modifier applies, else the base distance.
    float Distance() const { return _isDistanceOverriden ? _overridenDistance : _distance; }
    // Changes the base only. With a base of 100 and an active override of 150, SetDistance(200)
    // leaves Distance() at 150; the 200 shows once the override flag is cleared.
    void SetDistance(float distance) { _distance = distance; }
    // Goes through Distance() and not _distance, so that users of the interface see the overridden
    // distance too.
    float Value() const override { return Distance(); }
    // Handed out as a mutable reference because UpdateData fills the array in place.
    std::vector<float>& DistanceByLevel() { return distanceByLevel; }
    const std::vector<float>& DistanceByLevel() const { return distanceByLevel; }
    bool CheckGlobalDistance() const { return _checkGlobalDistance; }
    bool DisplayInformation() const override { return _displayInformation; }
    void OverrideDistance(float distance);
    void UnoverrideDistance();
    void UpdateModifierOverridenStat(const Equipment* gadget, Character* character) override;
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    float _distance = 0;
    // One entry per gadget level, with level 1 at index 0 and level 13 at index 12. The size has
    // to agree with the 13 entries that UpdateData writes.
    std::vector<float> distanceByLevel = std::vector<float>(13, 0.0f);
    bool _checkGlobalDistance = false;
    bool _displayInformation = true;
    float _overridenDistance = 0;
    // The flag decides, not the value, so an override of 0 stays distinct from having no override.
    bool _isDistanceOverriden = false;

private:
    REFLECT(GadgetDistanceConditionBuilder);
};

/// Holds once a time has passed, since the stay began (re-armed after each hold) or since the
/// last start-duration state.
class GadgetDurationConditionBuilder : public AGadgetConditionBuilder,
                                       public IGadgetInformation,
                                       public IGadgetDisplayInformation,
                                       public IGadgetAddSpeedConditionValue,
                                       public IGadgetConditionModifier {
public:
    std::unique_ptr<pellwick::state_machine::AStateCondition> BuildCondition(
        const GadgetConditionParams& params) override;
    float Duration() const { return _duration; }
    float Value() const override { return _duration; }
    bool CheckGlobalDuration() const { return _checkGlobalDuration; }
    bool DisplayInformation() const override { return _displayInformation; }
    // Writes straight into the base field. Unlike the distance builder, this one keeps no separate
    // override, so the earlier duration is gone afterwards and a caller that wants it back must
    // save it first.
    void OverrideDuration(float duration) { _duration = duration; }
    void UpdateModifierOverridenStat(const Equipment*, Character*) override {}
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    float _duration = 0;
    bool _checkGlobalDuration = false;
    bool _displayInformation = true;

private:
    REFLECT(GadgetDurationConditionBuilder);
};

/// Holds for the one evaluation after the champ entered its terrain.
class GadgetEnterTerrainConditionBuilder : public AGadgetConditionBuilder,
                                           public IGadgetInformation {
public:
    std::unique_ptr<pellwick::state_machine::AStateCondition> BuildCondition(
        const GadgetConditionParams& params) override;
    TerrainType* GetTerrainType() const { return _terrainType.Get(); }
    void TriggerEnterTerrain(GadgetBehaviourData& data);
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    engine::Ref<TerrainType> _terrainType;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

private:
    REFLECT(GadgetEnterTerrainConditionBuilder);
};

/// Holds for the one evaluation after the champ left its terrain.
class GadgetLeaveTerrainConditionBuilder : public AGadgetConditionBuilder,
                                           public IGadgetInformation {
public:
    std::unique_ptr<pellwick::state_machine::AStateCondition> BuildCondition(
        const GadgetConditionParams& params) override;
    TerrainType* GetTerrainType() const { return _terrainType.Get(); }
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData&, const GadgetBehaviour&) const override {
        // An engaged optional with no values in it, which is not the same as nullopt: a caller
        // that tests only the optional will count this builder as having information.
        return GadgetInformationData{};
    }

    engine::Ref<TerrainType> _terrainType;

private:
    REFLECT(GadgetLeaveTerrainConditionBuilder);
};

/// Holds while the champ is on its terrain.
class GadgetOnTerrainConditionBuilder : public AGadgetConditionBuilder, public IGadgetInformation {
public:
    std::unique_ptr<pellwick::state_machine::AStateCondition> BuildCondition(
        const GadgetConditionParams& params) override;
    TerrainType* GetTerrainType() const { return _terrainType.Get(); }
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData&, const GadgetBehaviour&) const override {
        // As with the leave-terrain builder, the result is present but empty.
        return GadgetInformationData{};
    }

    engine::Ref<TerrainType> _terrainType;

private:
    REFLECT(GadgetOnTerrainConditionBuilder);
};

/// Holds while uses are left (a count of 0 or below has no limit).
class GadgetUseCountConditionBuilder : public AGadgetConditionBuilder,
                                       public IGadgetInformation,
                                       public IGadgetConditionModifier,
                                       public IGadgetDisplayInformation {
public:
    std::unique_ptr<pellwick::state_machine::AStateCondition> BuildCondition(
        const GadgetConditionParams& params) override;
    /// The overriding count while a race modifier applies, else the base count.
    int32_t UseCount() const { return _useCountOverrode ? _overrodeUseCount : _useCount; }
    // Sets the base count only; while an override is active, UseCount() keeps returning the
    // overriding count.
    void SetUseCount(int32_t count) { _useCount = count; }
    // Ignores any override, for callers that need the count before race modifiers.
    int32_t BaseUseCount() const { return _useCount; }
    std::vector<float>& UseCountByLevel() { return useCountByLevel; }
    const std::vector<float>& UseCountByLevel() const { return useCountByLevel; }
    bool DisplayInformation() const override { return _displayInformation; }
    void OverrideUseCount(int32_t count);
    void UnOverrideUseCount();
    void TriggerUseCountOver(GadgetBehaviourData& data);
    void UpdateModifierOverridenStat(const Equipment* gadget, Character* character) override;
    std::optional<GadgetInformationData> GetGadgetInformationData(
        const GadgetBehaviourData& data, const GadgetBehaviour& behaviour) const override;

    int32_t _useCount = 0;
    // Floats, although uses are whole numbers, because the curve filler that writes this array
    // works on float arrays shared with distances and speeds.
    std::vector<float> useCountByLevel = std::vector<float>(13, 0.0f);
    bool _displayInformation = true;
    bool _canOverrideUseCount = true;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
    // As for distances, this flag and not the count tells whether an override applies. That
    // matters here because 0 is a meaningful count: it stands for no limit.
    bool _useCountOverrode = false;
    int32_t _overrodeUseCount = 0;
    /// The count at the gadget's level when the last condition was built.
    int32_t _baseUseCountAtLevel = 0;

private:
    REFLECT(GadgetUseCountConditionBuilder);
};

// Fixes the data type to GadgetData, so a condition class names only its builder type.
template <class TBuilder>
using AGadgetCondition = pellwick::state_machine::AGenericStateCondition<GadgetData, TBuilder>;

// Has no fields of its own, so nothing has to be prepared when a stay begins.
class GadgetChargeCondition : public AGadgetCondition<GadgetChargeConditionBuilder> {
public:
    using AGenericStateCondition::AGenericStateCondition;
    bool MeetCondition() override;
};

class GadgetDistanceCondition : public AGadgetCondition<GadgetDistanceConditionBuilder> {
public:
    GadgetDistanceCondition(const GadgetConditionParams& params,
                            GadgetDistanceConditionBuilder* builder);
    bool MeetCondition() override;

private:
    // A champ cannot have run -1, so a real start distance of 0 stays distinct from the initial
    // value.
    float _startDistance = -1;
    float _distance = 0;
    bool _met = false;
};

class GadgetDurationCondition : public AGadgetCondition<GadgetDurationConditionBuilder> {
public:
    using AGenericStateCondition::AGenericStateCondition;
    bool MeetCondition() override;

private:
    // Starts at -1 for the same reason as the distance condition's start: 0 is a possible time.
    float _startTime = -1;
};

// The terrain callback and the evaluation are separate calls, and the two flags carry an entry
// from one to the other. Because an entry counts for one evaluation only, MeetCondition is not a
// plain query: an extra call, for instance from a debug display, would use the entry up.
class GadgetEnterTerrainCondition : public AGadgetCondition<GadgetEnterTerrainConditionBuilder> {
public:
    using AGenericStateCondition::AGenericStateCondition;
    bool MeetCondition() override;
    void OnTerrainEnterEvent(const TerrainType* terrainType);

private:
    bool _enteredTerrain = false;
    bool _pendingTerrainEnter = false;
};

// Mirrors the enter-terrain condition for exits, with the same rule that an additional
// MeetCondition call consumes the exit.
class GadgetLeaveTerrainCondition : public AGadgetCondition<GadgetLeaveTerrainConditionBuilder> {
public:
    using AGenericStateCondition::AGenericStateCondition;
    bool MeetCondition() override;
    void OnTerrainExit(const TerrainType* terrainType);

private:
    bool _leftTerrain = false;
    bool _pendingTerrainExit = false;
};

// Tests a lasting situation and not a moment, so unlike the enter and leave conditions it needs no
// callback or flags.
class GadgetOnTerrainCondition : public AGadgetCondition<GadgetOnTerrainConditionBuilder> {
public:
    using AGenericStateCondition::AGenericStateCondition;
    bool MeetCondition() override;
};

// The number of uses spent is not kept here. It is currentUseCount in the behaviour data, raised
// by GadgetConsumeUseCountState, and so it outlives this condition.
class GadgetUseCountCondition : public AGadgetCondition<GadgetUseCountConditionBuilder> {
public:
    GadgetUseCountCondition(const GadgetConditionParams& params,
                            GadgetUseCountConditionBuilder* builder);
    bool MeetCondition() override;

private:
    // True again in every new condition, so it marks the first call of a stay and not of the race.
    bool _firstConditionCall = true;
    int32_t _useCount = 0;
};

}  // namespace game
