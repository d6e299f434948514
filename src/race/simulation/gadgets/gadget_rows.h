/*
 * Holds the table rows that describe gadgets and turns them into factories. SerializedGadgetData
 * carries the general row, while each gadget kind has a row type of its own behind
 * ISerializedGadgetStateMachineData. Code that has such a row can ask it for its gadget id and
 * call GenerateFactory without knowing the kind. Along the way, groups of per-terrain columns are
 * folded into one DeterministicTerrain through TerrainFlags, and the charge kinds add an interface
 * so that one factory can read both.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/terrain/terrain.h"
#include "race/simulation/gadgets/gadget_extra_data.h"

namespace game::deterministic {

// A forward declaration is enough to declare functions returning a unique_ptr to it. Code that
// calls GenerateFactory and destroys the result needs the full type.
class IGadgetStateMachineFactory;

/// A GADGETS row: a gadget that has simulation data.
struct SerializedGadgetData {
    int32_t ID = 0;
    // May be absent. GadgetId() then returns an empty string, so callers cannot tell a missing id
    // from an empty one.
    std::optional<std::string> GADGET_ID;
    std::string RARITY;
    std::string TAG_ID;
    std::string AI_REQUIREMENT;
    std::string TROPHY_ROAD_RECOMMENDED_REQUIREMENT;
    std::string SHOW_REQUIREMENT;
    std::string COLLECTION_CATEGORY;
    bool SPECIFIC_AVAILABILITY = false;
    std::string LOCALIZATION_KEY_GADGET_NAME;
    std::string LOCALIZATION_KEY_GADGET_DESCRIPTION;

    int32_t Id() const { return ID; }
    // Returns by value, because value_or builds a new string; the other text accessors return
    // references that are valid only while the row lives.
    std::string GadgetId() const { return GADGET_ID.value_or(""); }
    const std::string& Rarity() const { return RARITY; }
    const std::string& TagId() const { return TAG_ID; }
    const std::string& AIRequirement() const { return AI_REQUIREMENT; }
    const std::string& TrophyRoadRecommendedRequirement() const {
        return TROPHY_ROAD_RECOMMENDED_REQUIREMENT;
    }
    const std::string& showRequirement() const { return SHOW_REQUIREMENT; }
    const std::string& CollectionCategory() const { return COLLECTION_CATEGORY; }
    bool SpecificAvailability() const { return SPECIFIC_AVAILABILITY; }
    const std::string& GadgetNameLocalizationKey() const { return LOCALIZATION_KEY_GADGET_NAME; }
    const std::string& GadgetDescriptionLocalizationKey() const {
        return LOCALIZATION_KEY_GADGET_DESCRIPTION;
    }
};

/// The row of one gadget kind's table.
class ISerializedGadgetStateMachineData {
public:
    // Rows may be deleted through this interface, and their strings are released only if the
    // destructor is virtual.
    virtual ~ISerializedGadgetStateMachineData() = default;
    virtual std::string GadgetId() const = 0;
    // The caller owns the new factory. The row is const here, so it can be asked again.
    virtual std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const = 0;
};

// The order is run, swim, climb, fly. All four are bools, so swapped arguments would compile
// without complaint and yield the wrong terrains.
DeterministicTerrain TerrainFlags(bool run, bool swim, bool climb, bool fly);

// Describes two effects side by side, a bonus and a malus, each with its own terrains, use count,
// distance and speed curve.
struct SerializedBonusMalusGadgetStateMachine : ISerializedGadgetStateMachineData {
    std::optional<std::string> GADGET_ID;
    bool BONUS_RUN = false, BONUS_SWIM = false, BONUS_CLIMB = false, BONUS_FLY = false;
    int32_t BONUS_USE_COUNT = 0;
    std::string BONUS_USE_COUNT_CURVE;
    float BONUS_DISTANCE = 0;
    std::string BONUS_DISTANCE_CURVE;
    std::string BONUS_SPEED_CURVE;
    // The malus columns are independent of the bonus ones: the same terrain may be set in both, in
    // one or in neither.
    bool MALUS_RUN = false, MALUS_SWIM = false, MALUS_CLIMB = false, MALUS_FLY = false;
    int32_t MALUS_USE_COUNT = 0;
    std::string MALUS_USE_COUNT_CURVE;
    float MALUS_DISTANCE = 0;
    std::string MALUS_DISTANCE_CURVE;
    std::string MALUS_SPEED_CURVE;

    std::string GadgetId() const override { return GADGET_ID.value_or(""); }
    std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const override;
    // With just BONUS_RUN and BONUS_FLY set, the result holds those two terrains. With none set,
    // all four arguments are false.
    DeterministicTerrain BonusTerrain() const { return TerrainFlags(BONUS_RUN, BONUS_SWIM, BONUS_CLIMB, BONUS_FLY); }
    DeterministicTerrain MalusTerrain() const { return TerrainFlags(MALUS_RUN, MALUS_SWIM, MALUS_CLIMB, MALUS_FLY); }
};

// Describes three boosts that share one terrain set and one use count, while distance, distance
// curve and speed curve exist once per boost.
struct SerializedBoostGadgetStateMachine : ISerializedGadgetStateMachineData {
    std::optional<std::string> GADGET_ID;
    bool BONUS_RUN = false, BONUS_SWIM = false, BONUS_CLIMB = false, BONUS_FLY = false;
    int32_t BONUS_USE_COUNT = 0;
    std::string BONUS_USE_COUNT_CURVE;
    float BONUS_DISTANCE_1 = 0, BONUS_DISTANCE_2 = 0, BONUS_DISTANCE_3 = 0;
    std::string BONUS_DISTANCE_CURVE_1, BONUS_DISTANCE_CURVE_2, BONUS_DISTANCE_CURVE_3;
    std::string BONUS_SPEED_CURVE_1, BONUS_SPEED_CURVE_2, BONUS_SPEED_CURVE_3;

    // Matches the columns numbered 1 to 3. A further boost needs new columns, a higher total and
    // support in the three lookups below.
    static constexpr int TotalBoost = 3;
    std::string GadgetId() const override { return GADGET_ID.value_or(""); }
    std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const override;
    DeterministicTerrain BonusTerrain() const { return TerrainFlags(BONUS_RUN, BONUS_SWIM, BONUS_CLIMB, BONUS_FLY); }
    // The three lookups let code reach the numbered columns by index instead of by name. Check the
    // returned bool before using the output argument.
    bool TryGetBonusSpeedCurve(int index, std::string& curve) const;
    bool TryGetBonusDistance(int index, float& distance) const;
    bool TryGetBonusDistanceCurve(int index, std::string& curve) const;
};

/// What the charge factory reads of the two charge kinds' rows.
class ISerializedChargeGadgetData : public ISerializedGadgetStateMachineData {
public:
    // The getters returning const std::string& hand out references, so an implementation has to
    // return a stored member and not a temporary, and callers must not keep the reference longer
    // than the row.
    virtual DeterministicTerrain BonusTerrain() const = 0;
    virtual int32_t BonusUseCount() const = 0;
    virtual const std::string& BonusUseCountCurve() const = 0;
    virtual float BonusDistance() const = 0;
    virtual const std::string& BonusDistanceCurve() const = 0;
    virtual const std::string& BonusSpeedCurve() const = 0;
    virtual DeterministicTerrain ChargeTerrain() const = 0;
    virtual float ChargeDistance() const = 0;
    virtual const std::string& ChargeDistanceCurve() const = 0;
};

// Stores the columns for both charge kinds and implements every getter, but not GenerateFactory.
// It therefore stays abstract, and a concrete row has to derive from it.
struct SerializedChargeRow : ISerializedChargeGadgetData {
    std::optional<std::string> GADGET_ID;
    bool BONUS_RUN = false, BONUS_SWIM = false, BONUS_CLIMB = false, BONUS_FLY = false;
    int32_t BONUS_USE_COUNT = 0;
    std::string BONUS_USE_COUNT_CURVE;
    float BONUS_DISTANCE = 0;
    std::string BONUS_DISTANCE_CURVE;
    std::string BONUS_SPEED_CURVE;
    // Where the gadget charges is set apart from where its bonus applies, so the two terrain sets
    // may differ or overlap.
    bool CHARGE_RUN = false, CHARGE_SWIM = false, CHARGE_CLIMB = false, CHARGE_FLY = false;
    float CHARGE_DISTANCE = 0;
    std::string CHARGE_DISTANCE_CURVE;

    std::string GadgetId() const override { return GADGET_ID.value_or(""); }
    DeterministicTerrain BonusTerrain() const override { return TerrainFlags(BONUS_RUN, BONUS_SWIM, BONUS_CLIMB, BONUS_FLY); }
    int32_t BonusUseCount() const override { return BONUS_USE_COUNT; }
    const std::string& BonusUseCountCurve() const override { return BONUS_USE_COUNT_CURVE; }
    float BonusDistance() const override { return BONUS_DISTANCE; }
    const std::string& BonusDistanceCurve() const override { return BONUS_DISTANCE_CURVE; }
    const std::string& BonusSpeedCurve() const override { return BONUS_SPEED_CURVE; }
    DeterministicTerrain ChargeTerrain() const override { return TerrainFlags(CHARGE_RUN, CHARGE_SWIM, CHARGE_CLIMB, CHARGE_FLY); }
    float ChargeDistance() const override { return CHARGE_DISTANCE; }
    const std::string& ChargeDistanceCurve() const override { return CHARGE_DISTANCE_CURVE; }
};

// Has the same columns as the load-unload row below; the two types differ only in the factory they
// create.
struct SerializedLoadingGadgetStateMachine : SerializedChargeRow {
    std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const override;
};

struct SerializedLoadUnloadGadgetStateMachine : SerializedChargeRow {
    std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const override;
};

// Has two terrain sets: the one where the bonus applies, and the one the gadget switches to.
struct SerializedTerrainSwitchGadgetStateMachine : ISerializedGadgetStateMachineData {
    std::optional<std::string> GADGET_ID;
    bool BONUS_RUN = false, BONUS_SWIM = false, BONUS_CLIMB = false, BONUS_FLY = false;
    int32_t BONUS_USE_COUNT = 0;
    std::string BONUS_USE_COUNT_CURVE;
    float BONUS_DISTANCE = 0;
    std::string BONUS_DISTANCE_CURVE;
    std::string BONUS_SPEED_CURVE;
    bool SWITCH_TO_RUN = false, SWITCH_TO_SWIM = false, SWITCH_TO_CLIMB = false, SWITCH_TO_FLY = false;

    std::string GadgetId() const override { return GADGET_ID.value_or(""); }
    std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const override;
    DeterministicTerrain BonusTerrain() const { return TerrainFlags(BONUS_RUN, BONUS_SWIM, BONUS_CLIMB, BONUS_FLY); }
    // Uses the same flag order as BonusTerrain, so both results can be compared or looked up in
    // the same way. More than one switch column may be set, which gives a combined set.
    DeterministicTerrain SwitchTerrainStat() const {
        return TerrainFlags(SWITCH_TO_RUN, SWITCH_TO_SWIM, SWITCH_TO_CLIMB, SWITCH_TO_FLY);
    }
};

// Has three distances like the boost row, but a single speed curve for all of them.
struct SerializedEvolutiveDistanceGadgetStateMachine : ISerializedGadgetStateMachineData {
    std::optional<std::string> GADGET_ID;
    bool BONUS_RUN = false, BONUS_SWIM = false, BONUS_CLIMB = false, BONUS_FLY = false;
    int32_t BONUS_USE_COUNT = 0;
    std::string BONUS_USE_COUNT_CURVE;
    float BONUS_DISTANCE_1 = 0, BONUS_DISTANCE_2 = 0, BONUS_DISTANCE_3 = 0;
    std::string BONUS_DISTANCE_CURVE_1, BONUS_DISTANCE_CURVE_2, BONUS_DISTANCE_CURVE_3;
    std::string BONUS_SPEED_CURVE;

    std::string GadgetId() const override { return GADGET_ID.value_or(""); }
    std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const override;
    DeterministicTerrain BonusTerrain() const { return TerrainFlags(BONUS_RUN, BONUS_SWIM, BONUS_CLIMB, BONUS_FLY); }
};

// Its terrain columns are numbers instead of flags: each gives the stack change for that terrain.
struct SerializedStackGadgetStateMachine : ISerializedGadgetStateMachineData {
    std::optional<std::string> GADGET_ID;
    int32_t BONUS_STACK_RUN = 0, BONUS_STACK_SWIM = 0, BONUS_STACK_CLIMB = 0, BONUS_STACK_FLY = 0;
    int32_t BONUS_USE_COUNT = 0;
    std::string BONUS_USE_COUNT_CURVE;
    float BONUS_DISTANCE = 0;
    std::string BONUS_DISTANCE_CURVE;
    std::string BONUS_SPEED_CURVE;
    // Nothing in the row keeps the start within the maximum. StackBonusSpeedStateInitializer
    // limits the current count to between 0 and the maximum when it reads the effect.
    int32_t START_STACKS_COUNT = 0, MAX_STACKS_COUNT = 0;
    std::string BONUS_STACK_CURVE;

    std::string GadgetId() const override { return GADGET_ID.value_or(""); }
    std::unique_ptr<IGadgetStateMachineFactory> GenerateFactory() const override;
    /// The terrains whose stack change is not 0.
    DeterministicTerrain BonusTerrain() const {
        // Negative changes count as well: run 2, swim 0, climb -1 and fly 0 give run and climb.
        // The sizes are lost here; BonusStackByTerrain keeps them.
        return TerrainFlags(BONUS_STACK_RUN != 0, BONUS_STACK_SWIM != 0, BONUS_STACK_CLIMB != 0,
                            BONUS_STACK_FLY != 0);
    }
    /// A new map of the four terrains' stack changes, zeros included.
    StackGadgetStateMachineExtraData::StacksByTerrain BonusStackByTerrain() const;
};

}  // namespace game::deterministic
