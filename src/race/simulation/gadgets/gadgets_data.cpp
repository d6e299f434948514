/*
 * Maps the balancing document's gadget tables onto row types, builds the look-ups over them and
 * turns gadget numbers into display texts. The type registrations come first: they name the
 * columns and the hooks that run after a row is read. Once the tables are filled, SetDataConfig
 * has to run, since the section's configurations are empty until then. ValuesListGetter keeps one
 * process-wide state that points at the section's value lists, loads them on demand and lets go of
 * them on a reload. The translator belongs in place before the rows are read, because their texts
 * are fixed at that moment.
 */
#include "race/simulation/gadgets/gadgets_data.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "core/collections/list_utility.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "gamedata/balancing_check.h"
#include "gamedata/game_data_loader.h"
#include "ui/flow/reload_manager.h"

namespace game::deterministic {

// Every column is a field of the same name.
#define QV_COLUMN(Row, Name)                                                                     \
    type.Field(#Name,                                                                            \
               static_cast<std::remove_reference_t<decltype(std::declval<Row&>().Name)> Row::*>( \
                   &Row::Name))
// A column that a row of a table shared by several kinds gives only for its own kind.
#define QV_OPTIONAL_COLUMN(Row, Name)                                                            \
    type.Field(#Name,                                                                            \
               static_cast<std::remove_reference_t<decltype(std::declval<Row&>().Name)> Row::*>( \
                   &Row::Name),                                                                  \
               engine::Optional)
// A use count below 0 is unlimited.
#define QV_USE_COUNT_COLUMN(Row, Name) \
    QV_COLUMN(Row, Name);              \
    gamedata::DeclareColumn<Row>(#Name, gamedata::ColumnMeaning::Signed)

REGISTER_TYPE(SpeedTypeEnum) {
    type.Value("ADDITIVE", SpeedTypeEnum::ADDITIVE);
    type.Value("MULTIPLICATIVE", SpeedTypeEnum::MULTIPLICATIVE);
}

REGISTER_TYPE(SerializedGadgetData) {
    using R = SerializedGadgetData;
    QV_COLUMN(R, ID);
    QV_COLUMN(R, GADGET_ID);
    QV_COLUMN(R, RARITY);
    QV_COLUMN(R, TAG_ID);
    QV_COLUMN(R, AI_REQUIREMENT);
    QV_COLUMN(R, TROPHY_ROAD_RECOMMENDED_REQUIREMENT);
    QV_COLUMN(R, SHOW_REQUIREMENT);
    QV_COLUMN(R, COLLECTION_CATEGORY);
    QV_COLUMN(R, SPECIFIC_AVAILABILITY);
    QV_COLUMN(R, LOCALIZATION_KEY_GADGET_NAME);
    QV_COLUMN(R, LOCALIZATION_KEY_GADGET_DESCRIPTION);
}

// The columns a bonus gadget's row starts with: its gadget, its bonus on each terrain and how
// often it can be used. A row names only the curves by which its gadget's values grow with its
// level; a use count or distance without one stays as written.
template <class R>
void BonusColumns(engine::TypeBuilder<R>& type) {
    QV_COLUMN(R, GADGET_ID);
    QV_COLUMN(R, BONUS_RUN);
    QV_COLUMN(R, BONUS_SWIM);
    QV_COLUMN(R, BONUS_CLIMB);
    QV_COLUMN(R, BONUS_FLY);
    // Expands to two statements, the field and a declaration that the column may be negative. The
    // declaration is made per row type, so every table that uses these shared columns gets its
    // own.
    QV_USE_COUNT_COLUMN(R, BONUS_USE_COUNT);
    QV_OPTIONAL_COLUMN(R, BONUS_USE_COUNT_CURVE);
}

REGISTER_TYPE(SerializedBonusMalusGadgetStateMachine) {
    using R = SerializedBonusMalusGadgetStateMachine;
    BonusColumns(type);
    QV_COLUMN(R, BONUS_DISTANCE);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE);
    QV_COLUMN(R, BONUS_SPEED_CURVE);
    QV_COLUMN(R, MALUS_RUN);
    QV_COLUMN(R, MALUS_SWIM);
    QV_COLUMN(R, MALUS_CLIMB);
    QV_COLUMN(R, MALUS_FLY);
    QV_USE_COUNT_COLUMN(R, MALUS_USE_COUNT);
    QV_OPTIONAL_COLUMN(R, MALUS_USE_COUNT_CURVE);
    QV_COLUMN(R, MALUS_DISTANCE);
    QV_OPTIONAL_COLUMN(R, MALUS_DISTANCE_CURVE);
    QV_COLUMN(R, MALUS_SPEED_CURVE);
}

REGISTER_TYPE(SerializedBoostGadgetStateMachine) {
    using R = SerializedBoostGadgetStateMachine;
    // The three distances are paired by number with three optional distance curves and three speed
    // curves, so a new step needs a column in each group.
    BonusColumns(type);
    QV_COLUMN(R, BONUS_DISTANCE_1);
    QV_COLUMN(R, BONUS_DISTANCE_2);
    QV_COLUMN(R, BONUS_DISTANCE_3);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE_1);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE_2);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE_3);
    QV_COLUMN(R, BONUS_SPEED_CURVE_1);
    QV_COLUMN(R, BONUS_SPEED_CURVE_2);
    QV_COLUMN(R, BONUS_SPEED_CURVE_3);
}

// The columns of both charging kinds. R has to have every field named here, and a column added
// here becomes a column of both tables.
template <class R>
void ChargeColumns(engine::TypeBuilder<R>& type) {
    BonusColumns(type);
    QV_COLUMN(R, BONUS_DISTANCE);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE);
    QV_COLUMN(R, BONUS_SPEED_CURVE);
    QV_COLUMN(R, CHARGE_RUN);
    QV_COLUMN(R, CHARGE_SWIM);
    QV_COLUMN(R, CHARGE_CLIMB);
    QV_COLUMN(R, CHARGE_FLY);
    QV_COLUMN(R, CHARGE_DISTANCE);
    QV_OPTIONAL_COLUMN(R, CHARGE_DISTANCE_CURVE);
}

REGISTER_TYPE(SerializedLoadingGadgetStateMachine) { ChargeColumns(type); }
REGISTER_TYPE(SerializedLoadUnloadGadgetStateMachine) { ChargeColumns(type); }

REGISTER_TYPE(SerializedTerrainSwitchGadgetStateMachine) {
    using R = SerializedTerrainSwitchGadgetStateMachine;
    BonusColumns(type);
    QV_COLUMN(R, BONUS_DISTANCE);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE);
    QV_COLUMN(R, BONUS_SPEED_CURVE);
    QV_COLUMN(R, SWITCH_TO_RUN);
    QV_COLUMN(R, SWITCH_TO_SWIM);
    QV_COLUMN(R, SWITCH_TO_CLIMB);
    QV_COLUMN(R, SWITCH_TO_FLY);
}

REGISTER_TYPE(SerializedEvolutiveDistanceGadgetStateMachine) {
    using R = SerializedEvolutiveDistanceGadgetStateMachine;
    BonusColumns(type);
    QV_COLUMN(R, BONUS_DISTANCE_1);
    QV_COLUMN(R, BONUS_DISTANCE_2);
    QV_COLUMN(R, BONUS_DISTANCE_3);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE_1);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE_2);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE_3);
    // A single speed curve serves all three distances here, whereas the boost table has one for
    // each.
    QV_COLUMN(R, BONUS_SPEED_CURVE);
}

REGISTER_TYPE(SerializedStackGadgetStateMachine) {
    // A stacking gadget may start a race with none of its stacks.
    gamedata::DeclareColumn<SerializedStackGadgetStateMachine>(
        "START_STACKS_COUNT", gamedata::ColumnMeaning::ZeroMeansSomething);
    using R = SerializedStackGadgetStateMachine;
    // The columns are listed in full because the terrain bonuses are named BONUS_STACK_* in this
    // table; BonusColumns would need BONUS_RUN and its siblings as fields of the row.
    QV_COLUMN(R, GADGET_ID);
    QV_COLUMN(R, BONUS_STACK_RUN);
    QV_COLUMN(R, BONUS_STACK_SWIM);
    QV_COLUMN(R, BONUS_STACK_CLIMB);
    QV_COLUMN(R, BONUS_STACK_FLY);
    QV_USE_COUNT_COLUMN(R, BONUS_USE_COUNT);
    QV_OPTIONAL_COLUMN(R, BONUS_USE_COUNT_CURVE);
    QV_COLUMN(R, BONUS_DISTANCE);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_CURVE);
    QV_COLUMN(R, BONUS_SPEED_CURVE);
    QV_COLUMN(R, START_STACKS_COUNT);
    QV_COLUMN(R, MAX_STACKS_COUNT);
    QV_COLUMN(R, BONUS_STACK_CURVE);
}

REGISTER_TYPE(SerializedGadgetDataItem) {
    using R = SerializedGadgetDataItem;
    // The gadgets of every kind share this table; each kind reads its own curves and charges.
    QV_COLUMN(R, ID);
    QV_COLUMN(R, GADGET_ID);
    QV_COLUMN(R, USE_COUNT);
    QV_COLUMN(R, DISTANCE);
    QV_OPTIONAL_COLUMN(R, USE_COUNT_CURVE);
    QV_OPTIONAL_COLUMN(R, DISTANCE_CURVE);
    // Stays text in the row; BoostType turns it into the enum on first use.
    QV_COLUMN(R, BOOST_TYPE);
    QV_OPTIONAL_COLUMN(R, GLOBAL_SPEED_CURVE);
    QV_OPTIONAL_COLUMN(R, RUN_SPEED_CURVE);
    QV_OPTIONAL_COLUMN(R, SWIM_SPEED_CURVE);
    QV_OPTIONAL_COLUMN(R, CLIMB_SPEED_CURVE);
    QV_OPTIONAL_COLUMN(R, FLY_SPEED_CURVE);
    QV_OPTIONAL_COLUMN(R, BOOST_SPEED_CURVE1);
    QV_OPTIONAL_COLUMN(R, BOOST_SPEED_CURVE2);
    QV_OPTIONAL_COLUMN(R, BOOST_SPEED_CURVE3);
    QV_OPTIONAL_COLUMN(R, REPLACEMENT_SPEED_CURVE);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_1);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_2);
    QV_OPTIONAL_COLUMN(R, BONUS_DISTANCE_3);
    QV_OPTIONAL_COLUMN(R, CHARGE_RUN);
    QV_OPTIONAL_COLUMN(R, CHARGE_SWIM);
    QV_OPTIONAL_COLUMN(R, CHARGE_CLIMB);
    QV_OPTIONAL_COLUMN(R, CHARGE_FLY);
    QV_OPTIONAL_COLUMN(R, CHARGE_DISTANCE);
    QV_OPTIONAL_COLUMN(R, SPEED_BONUS_PER_INACTIVE_TERRAIN);
    QV_OPTIONAL_COLUMN(R, MAX_STACKS);
    QV_OPTIONAL_COLUMN(R, RESET_ON_USE);
    QV_OPTIONAL_COLUMN(R, ELIGIBLE_TERRAIN);
    // Also kept as text, and read through GetGadgetBoostType.
    QV_COLUMN(R, GADGET_BOOST_TYPE);
}

REGISTER_TYPE(SerializedGadgetRarity) {
    using R = SerializedGadgetRarity;
    QV_COLUMN(R, RARITY_ID);
    QV_COLUMN(R, STARTING_LEVEL);
    QV_COLUMN(R, LEVEL_COST_CURVE_ID);
    QV_COLUMN(R, LEVEL_TOKEN_CURVE_ID);
}

REGISTER_TYPE(SerializedValueListItem) {
    // The screens show a value through a list they ask for by its id: a row of any other list is
    // shown nowhere.
    gamedata::DeclareColumnValues<SerializedValueListItem>("LIST_ID",
                                                           {ValuesListGetter::GADGET_DISTANCE});
    using R = SerializedValueListItem;
    QV_COLUMN(R, LIST_ID);
    QV_COLUMN(R, VALUE_MIN);
    QV_COLUMN(R, VALUE_MAX);
    QV_COLUMN(R, LOCALIZATION_KEY);
    // Runs after a row is read, which is when LocalizedText is filled. A row built by hand has an
    // empty text until the hook is called.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedModifierItem) {
    using R = SerializedModifierItem;
    QV_COLUMN(R, BONUS_ID);
    QV_COLUMN(R, TYPE);
    QV_COLUMN(R, OPERATION);
    QV_COLUMN(R, RESTRICTION_VALUE);
    QV_COLUMN(R, BONUS_TYPE);
    QV_COLUMN(R, BONUS_VALUE);
    QV_COLUMN(R, ICON);
    QV_COLUMN(R, LOC_KEY);
    type.AfterRead(&R::OnAfterDeserialize);
}

// Reading fills only the raw tables. The configurations behind the accessors come from
// SetDataConfig, except for the pools, which are handed out as the rows themselves.
REGISTER_TYPE(GadgetsData) {
    using R = GadgetsData;
    QV_COLUMN(R, GADGET);
    QV_COLUMN(R, GADGET_DATA);
    QV_COLUMN(R, GADGET_VALUE_LISTS);
    QV_COLUMN(R, MODIFIERS);
    QV_COLUMN(R, GADGET_POOLS);
    QV_COLUMN(R, GADGET_RARITIES);
    QV_COLUMN(R, GADGETS);
    QV_COLUMN(R, GADGET_BONUS_MALUS);
    QV_COLUMN(R, GADGET_BOOST);
    QV_COLUMN(R, GADGET_LOADING);
    QV_COLUMN(R, GADGET_LOAD_UNLOAD);
    QV_COLUMN(R, GADGET_TERRAIN_SWITCH);
    QV_COLUMN(R, GADGET_EVOLUTIVE_DISTANCE);
    QV_COLUMN(R, GADGET_STACK);
}

#undef QV_COLUMN
#undef QV_OPTIONAL_COLUMN
#undef QV_USE_COUNT_COLUMN

namespace {

// lists points either into section or, with section null, at a map owned by the caller of
// SetLists. The two fields have to change together, or lists could outlive what it points into.
struct ListState {
    std::shared_ptr<const GadgetsData> section;  // keeps the lists of the loaded section alive
    const ValueListConfig* lists = nullptr;
    // Left alone by Reset and SetLists, so the translator survives a reload.
    std::function<std::string(std::string_view)> translate;
};

// Created on first use, so a call made during static initialisation elsewhere still finds a
// constructed state.
ListState& Lists() {
    static ListState state;
    return state;
}

}  // namespace

// Only "additive", in any letter case, gives ADDITIVE. An absent, empty or misspelt type is
// MULTIPLICATIVE, without an error.
SpeedTypeEnum SerializedGadgetDataItem::BoostType() const {
    // The answer is stored in the row and copied along with it, so changing BOOST_TYPE after the
    // first call has no effect.
    if (!_boostType) {
        _boostType = engine::ToLower(BOOST_TYPE.value_or("")) == "additive"
                         ? SpeedTypeEnum::ADDITIVE
                         : SpeedTypeEnum::MULTIPLICATIVE;
    }
    return *_boostType;
}

GadgetBoostType SerializedGadgetDataItem::GetGadgetBoostType() const {
    if (!_gadgetBoostType) {
        static const std::pair<const char*, GadgetBoostType> kNames[] = {
            {"bonus_malus", GadgetBoostType::BONUS_MALUS},
            {"boost", GadgetBoostType::BOOST},
            {"evolutive_distance", GadgetBoostType::EVOLUTIVE_DISTANCE},
            {"loading", GadgetBoostType::LOADING},
            {"load_unload", GadgetBoostType::LOAD_UNLOAD},
            {"terrain_switch", GadgetBoostType::TERRAIN_SWITCH}};
        const std::string text = engine::ToLower(GADGET_BOOST_TYPE.value_or(""));
        // Stays NONE unless a name matches in full: "Load_Unload" is lowered and found, while
        // "load unload" is not and gives NONE.
        _gadgetBoostType = GadgetBoostType::NONE;
        for (const auto& [name, value] : kNames) {
            if (text == name) _gadgetBoostType = value;
        }
    }
    return *_gadgetBoostType;
}

// Replaces absent texts with empty ones, so the key can be dereferenced and a row without a list
// id is filed under the empty id.
void SerializedValueListItem::OnAfterDeserialize() {
    if (!LIST_ID) LIST_ID = "";
    if (!LOCALIZATION_KEY) LOCALIZATION_KEY = "";
    // Terms are looked up in upper case: a key "near" is asked for as "NEAR", which is also the
    // text shown when no translator is set. The result is stored, so a translator set later does
    // not change rows already read.
    LocalizedText = ValuesListGetter::Translate(engine::ToUpper(*LOCALIZATION_KEY));
}

// Keeps the first of equal rows in table order. Each row is compared with all those kept so far,
// so the time grows with the square of the table's length.
GadgetConfig::GadgetConfig(const std::vector<SerializedGadgetItem>& rows) {
    for (const auto& row : rows) {
        if (std::find(Gadgets.begin(), Gadgets.end(), row) == Gadgets.end()) Gadgets.push_back(row);
    }
}

void GadgetConfig::AddGadgets(const std::vector<SerializedGadgetItem>* rows) {
    ListUtility::AddRangeAndReplaceIfExitsWithValidation(&Gadgets, rows, "LiveOps", "GADGET");
}

void GadgetDataConfig::AddGadgets(const std::vector<SerializedGadgetDataItem>* rows) {
    if (!rows) return;
    // Keyed by gadget id and not by the row's own ID: two rows with different IDs for one gadget
    // leave just the later one. An empty gadget id is accepted here, unlike in the state-machine
    // tables.
    for (const auto& row : *rows) GadgetsData[row.GADGET_ID] = row;
}

// Rebuilds every configuration from the raw tables, so it has to run again after a table changes.
// Each one is replaced or emptied before it is filled, which lets repeated calls give the same
// result.
void GadgetsData::SetDataConfig() {
    // The namespace is needed because the member function GadgetConfig hides the type of the same
    // name inside this class.
    _gadgetConfig = deterministic::GadgetConfig(GADGET);
    // Throws for a row without a gadget id. The old state-machine configuration then stays, and so
    // do those below, while the gadget set above is already new.
    _stateMachineConfig = GadgetStateMachineConfig(
        GADGETS, GADGET_BONUS_MALUS, GADGET_BOOST, GADGET_LOADING, GADGET_LOAD_UNLOAD,
        GADGET_TERRAIN_SWITCH, GADGET_EVOLUTIVE_DISTANCE, GADGET_STACK);
    _gadgetDataConfig = {};
    _gadgetDataConfig.AddGadgets(&GADGET_DATA);
    // Rows are appended below, so without this a second call would list every row twice.
    _valueListConfig.clear();
    // Keeps the table's order within a list, which matters because GetValueText takes the first
    // row that fits.
    for (const auto& row : GADGET_VALUE_LISTS) _valueListConfig[row.ListId()].push_back(row);
    _modifierConfig = ModifierConfig(MODIFIERS);
    _rarityConfig = {};
    for (const auto& row : GADGET_RARITIES) _rarityConfig.GadgetRarityById[row.RARITY_ID] = row;
}

void ValuesListGetter::Initialize() {
    const auto gadgets = gamedata::GameDataLoader::GadgetsData();
    Lists().section = gadgets;
    // Points into the section held by the line above. Without a loaded section it is null, which
    // GetValueText reports as an error.
    Lists().lists = gadgets ? &gadgets->GadgetValueListConfig() : nullptr;
    // On a reload Reset drops the old section, and the next look-up fetches the new one.
    ReloadManager::reloadEvent().Add(engine::Forever, &ValuesListGetter::Reset);
}

void ValuesListGetter::Reset() {
    Lists().section = nullptr;
    Lists().lists = nullptr;
    ReloadManager::reloadEvent().Remove(engine::Forever, &ValuesListGetter::Reset);
}

// The caller keeps ownership and has to keep the map alive while it is in use. Passing null or an
// empty map makes the next GetValueText fall back to the loaded section.
void ValuesListGetter::SetLists(const ValueListConfig* lists) {
    Lists().section = nullptr;
    Lists().lists = lists;
}

void ValuesListGetter::SetTranslator(std::function<std::string(std::string_view)> translate) {
    Lists().translate = std::move(translate);
}

std::string ValuesListGetter::Translate(std::string_view term) {
    return Lists().translate ? Lists().translate(term) : std::string(term);
}

std::string ValuesListGetter::GetValueText(std::string_view listId, float value) {
    // Loads on first use and after Reset, so callers need not call Initialize themselves.
    if (!Lists().lists || Lists().lists->empty()) Initialize();
    // Covers both signs of infinity, and precedes the error text, so a failed look-up of infinity
    // is logged with -1.
    if (std::isinf(value)) value = -1;
    const auto fail = [&](const char* reason) {
        engine::Log::Error("Couldn't get value from list id : " + std::string(listId) +
                           " and value " + engine::ShortestText(value) + ". " + reason);
        return std::string(VALUE_ERROR);
    };
    // Still null after the attempt above when no gadgets section is loaded.
    if (!Lists().lists) return fail("The given id is not available from remote data");
    const auto found = Lists().lists->find(listId);
    if (found == Lists().lists->end())
        return fail("The given id is not available from remote data");
    // SetDataConfig creates a list together with its first row, so an empty one can only come from
    // SetLists.
    if (found->second.empty()) return fail("The given list is empty");
    for (const auto& row : found->second) {
        // Both limits are included and the first fit wins: with rows 0 to 10 and 10 to 20, a value
        // of 10 shows the first text. With rows 0 to 10 and 11 to 20, 10.5 fits neither and ends
        // in the error below, as does NaN, which fails every comparison.
        if (row.VALUE_MIN <= value && value <= row.VALUE_MAX) return row.LocalizedText;
    }
    return fail("The value cannot be contained in the given limits");
}

}  // namespace game::deterministic
