#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/tables/gadget_tables.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"
#include "race/simulation/modifiers/modifier_data.h"

namespace game::deterministic {

enum class SpeedTypeEnum : int32_t { ADDITIVE = 0, MULTIPLICATIVE = 1 };
enum class GadgetBoostType : int32_t {
    BONUS_MALUS = 0,
    BOOST = 1,
    EVOLUTIVE_DISTANCE = 2,
    LOADING = 3,
    LOAD_UNLOAD = 4,
    TERRAIN_SWITCH = 5,
    NONE = 6,
};

/// A GADGET_DATA row: tuning values for the gadget behaviours played live.
struct SerializedGadgetDataItem {
    std::string ID;
    std::string GADGET_ID;
    int32_t USE_COUNT = 0;
    int32_t DISTANCE = 0;
    std::string USE_COUNT_CURVE;
    std::string DISTANCE_CURVE;
    std::optional<std::string> BOOST_TYPE;
    std::string GLOBAL_SPEED_CURVE, RUN_SPEED_CURVE, SWIM_SPEED_CURVE, CLIMB_SPEED_CURVE,
        FLY_SPEED_CURVE;
    std::string BOOST_SPEED_CURVE1, BOOST_SPEED_CURVE2, BOOST_SPEED_CURVE3;
    std::string REPLACEMENT_SPEED_CURVE;
    int32_t BONUS_DISTANCE_1 = 0, BONUS_DISTANCE_2 = 0, BONUS_DISTANCE_3 = 0;
    bool CHARGE_RUN = false, CHARGE_SWIM = false, CHARGE_CLIMB = false, CHARGE_FLY = false;
    int32_t CHARGE_DISTANCE = 0;
    std::string SPEED_BONUS_PER_INACTIVE_TERRAIN;
    int32_t MAX_STACKS = 0;
    bool RESET_ON_USE = false;
    std::string ELIGIBLE_TERRAIN;
    std::optional<std::string> GADGET_BOOST_TYPE;

    const std::string& Id() const { return ID; }
    const std::string& GadgetId() const { return GADGET_ID; }
    int32_t UseCount() const { return USE_COUNT; }
    int32_t Distance() const { return DISTANCE; }
    const std::string& UseCountCurve() const { return USE_COUNT_CURVE; }
    const std::string& DistanceCurve() const { return DISTANCE_CURVE; }
    const std::string& GlobalSpeedCurve() const { return GLOBAL_SPEED_CURVE; }
    const std::string& RunSpeedCurve() const { return RUN_SPEED_CURVE; }
    const std::string& SwimSpeedCurve() const { return SWIM_SPEED_CURVE; }
    const std::string& ClimbSpeedCurve() const { return CLIMB_SPEED_CURVE; }
    const std::string& FlySpeedCurve() const { return FLY_SPEED_CURVE; }
    const std::string& BoostSpeedCurve1() const { return BOOST_SPEED_CURVE1; }
    const std::string& BoostSpeedCurve2() const { return BOOST_SPEED_CURVE2; }
    const std::string& BoostSpeedCurve3() const { return BOOST_SPEED_CURVE3; }
    const std::string& ReplacementSpeedCurve() const { return REPLACEMENT_SPEED_CURVE; }
    int32_t BonusDistance1() const { return BONUS_DISTANCE_1; }
    int32_t BonusDistance2() const { return BONUS_DISTANCE_2; }
    int32_t BonusDistance3() const { return BONUS_DISTANCE_3; }
    bool ChargeRun() const { return CHARGE_RUN; }
    bool ChargeSwim() const { return CHARGE_SWIM; }
    bool ChargeClimb() const { return CHARGE_CLIMB; }
    bool ChargeFly() const { return CHARGE_FLY; }
    int32_t ChargeDistance() const { return CHARGE_DISTANCE; }
    const std::string& SpeedBonusPerInactiveTerrain() const {
        return SPEED_BONUS_PER_INACTIVE_TERRAIN;
    }
    int32_t MaxStacks() const { return MAX_STACKS; }
    bool ResetOnUse() const { return RESET_ON_USE; }
    const std::string& EligibleTerrain() const { return ELIGIBLE_TERRAIN; }
    /// Remembered from the first read.
    SpeedTypeEnum BoostType() const;
    /// Remembered from the first read.
    GadgetBoostType GetGadgetBoostType() const;
    friend bool operator==(const SerializedGadgetDataItem& a, const SerializedGadgetDataItem& b) {
        return a.ID == b.ID;
    }

private:
    mutable std::optional<SpeedTypeEnum> _boostType;
    mutable std::optional<GadgetBoostType> _gadgetBoostType;
};

/// A GADGET_RARITIES row.
struct SerializedGadgetRarity {
    std::string RARITY_ID;
    int32_t STARTING_LEVEL = 0;
    std::string LEVEL_COST_CURVE_ID;
    std::string LEVEL_TOKEN_CURVE_ID;

    const std::string& RarityId() const { return RARITY_ID; }
    int32_t StartingLevel() const { return STARTING_LEVEL; }
    const std::string& LevelCostCurveId() const { return LEVEL_COST_CURVE_ID; }
    const std::string& LevelTokenCurveId() const { return LEVEL_TOKEN_CURVE_ID; }
};

/// A GADGET_VALUE_LISTS row: the text shown for values between two limits.
struct SerializedValueListItem {
    std::optional<std::string> LIST_ID;
    float VALUE_MIN = 0;
    float VALUE_MAX = 0;
    std::optional<std::string> LOCALIZATION_KEY;
    std::string LocalizedText;

    void OnAfterDeserialize();
    std::string ListId() const { return LIST_ID.value_or(""); }
    float ValueMin() const { return VALUE_MIN; }
    float ValueMax() const { return VALUE_MAX; }
};

using ValueListConfig = engine::OrderedMap<std::string, std::vector<SerializedValueListItem>>;

/// The GADGET rows as a set: equal rows collapse into the first.
struct GadgetConfig {
    GadgetConfig() = default;
    explicit GadgetConfig(const std::vector<SerializedGadgetItem>& rows);
    std::vector<SerializedGadgetItem> Gadgets;
    /// Live-operations rows: one equal to a held row takes its place; null adds nothing.
    void AddGadgets(const std::vector<SerializedGadgetItem>* rows);
};

/// The GADGET_DATA rows by gadget id; a later row replaces an earlier one.
struct GadgetDataConfig {
    engine::OrderedMap<std::string, SerializedGadgetDataItem> GadgetsData;
    /// Null adds nothing.
    void AddGadgets(const std::vector<SerializedGadgetDataItem>* rows);
};

/// The GADGET_RARITIES rows by rarity id; a later row replaces an earlier one.
struct GadgetRarityConfig {
    engine::OrderedMap<std::string, SerializedGadgetRarity> GadgetRarityById;
};

/// The "gadgets" section of the balancing document.
class GadgetsData {
public:
    /// Builds the look-up configurations; throws what the state-machine configuration throws.
    void SetDataConfig();

    std::vector<SerializedGadgetItem> GADGET;
    std::vector<SerializedGadgetDataItem> GADGET_DATA;
    std::vector<SerializedValueListItem> GADGET_VALUE_LISTS;
    std::vector<SerializedModifierItem> MODIFIERS;
    std::vector<SerializedGadgetPoolItem> GADGET_POOLS;
    std::vector<SerializedGadgetRarity> GADGET_RARITIES;
    std::vector<SerializedGadgetData> GADGETS;
    std::vector<SerializedBonusMalusGadgetStateMachine> GADGET_BONUS_MALUS;
    std::vector<SerializedBoostGadgetStateMachine> GADGET_BOOST;
    std::vector<SerializedLoadingGadgetStateMachine> GADGET_LOADING;
    std::vector<SerializedLoadUnloadGadgetStateMachine> GADGET_LOAD_UNLOAD;
    std::vector<SerializedTerrainSwitchGadgetStateMachine> GADGET_TERRAIN_SWITCH;
    std::vector<SerializedEvolutiveDistanceGadgetStateMachine> GADGET_EVOLUTIVE_DISTANCE;
    std::vector<SerializedStackGadgetStateMachine> GADGET_STACK;

    const struct GadgetConfig& GadgetConfig() const { return _gadgetConfig; }
    const GadgetStateMachineConfig& GetGadgetStateMachineConfig() const {
        return _stateMachineConfig;
    }
    const struct GadgetDataConfig& GadgetDataConfig() const { return _gadgetDataConfig; }
    const ValueListConfig& GadgetValueListConfig() const { return _valueListConfig; }
    const ModifierConfig& GetModifierConfig() const { return _modifierConfig; }
    const std::vector<SerializedGadgetPoolItem>& GadgetPools() const { return GADGET_POOLS; }
    const struct GadgetRarityConfig& GadgetRarityConfig() const { return _rarityConfig; }

private:
    struct GadgetConfig _gadgetConfig;
    GadgetStateMachineConfig _stateMachineConfig;
    struct GadgetDataConfig _gadgetDataConfig;
    ValueListConfig _valueListConfig;
    ModifierConfig _modifierConfig;
    struct GadgetRarityConfig _rarityConfig;
};

/// Turns gadget numbers into display texts through the value lists.
class ValuesListGetter {
public:
    static constexpr const char* VALUE_ERROR = "VALUE ERROR";
    static constexpr const char* GADGET_DISTANCE = "gadget_distance";

    static void Initialize();
    /// The text of the first row whose limits hold the value; "VALUE ERROR", logged, otherwise.
    /// An infinite value is looked up as -1.
    static std::string GetValueText(std::string_view listId, float value);
    static std::string GetDistanceValueText(float value) {
        return GetValueText(GADGET_DISTANCE, value);
    }
    static void Reset();
    /// The lists in use, for a caller that has its own (tests, debug tools).
    static void SetLists(const ValueListConfig* lists);

    /// How the lists' terms become texts: the game sets the localisation's look-up; without one
    /// a row shows its term.
    static void SetTranslator(std::function<std::string(std::string_view term)> translate);
    static std::string Translate(std::string_view term);
};

}  // namespace game::deterministic
