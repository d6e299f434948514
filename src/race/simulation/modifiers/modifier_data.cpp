/*
 * Turns MODIFIERS rows into two sets of objects: race modifiers that act on gadget records, and
 * display modifiers for the screens. OnAfterDeserialize first parses a row's texts into Type and
 * BonusType, and both builders switch on those two values instead of the texts. Initialize takes
 * the rows from the loaded gadgets data, builds the race set through DeterministicInitialize and
 * GenerateModifier, and then, when an equipment manager is set, the display set through
 * GetModifier. The rarity lookup and the manager therefore have to be in place before Initialize
 * runs.
 */
#include "race/simulation/modifiers/modifier_data.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "core/collections/list_utility.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "race/simulation/gadgets/gadgets_data.h"
#include "race/simulation/modifiers/modifier_gadget_reads.h"
#include "services/logging/zem_log.h"

namespace game::deterministic {
namespace {

// Compares the text with the names, case included, and otherwise reads it as a number. The
// position in the list becomes the value, so the names must stand in the order of E's values from
// 0: "Any" is the third equipment type and gives 2. The number is not checked against the names,
// so "9" succeeds too and the switches below have to expect a value without an enumerator. On
// failure `value` keeps what it held.
template <class E>
bool ParseMember(const std::string& text, std::initializer_list<const char*> names, E& value) {
    int index = 0;
    for (const char* name : names) {
        if (text == name) {
            value = static_cast<E>(index);
            return true;
        }
        ++index;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that does not belong to the number, so the end check
    // is what refuses "2x".
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
        value = static_cast<E>(number);
        return true;
    }
    return false;
}

void LogParseFailure(const char* enumeration, const std::string& text) {
    engine::Log::Error("[SerializedModifierItem.OnAfterDeserialize] " + std::string(enumeration) +
                       " parse failed for '" + text + "'.");
}

const char* TypeName(AffectedEquipmentType type) {
    switch (type) {
        case AffectedEquipmentType::Category:
            return "Category";
        case AffectedEquipmentType::Rarity:
            return "Rarity";
        case AffectedEquipmentType::Any:
            return "Any";
        case AffectedEquipmentType::GadgetLevel:
            return "GadgetLevel";
    }
    return nullptr;
}

/// The member's name, or its number when it has none.
std::string EnumText(AffectedEquipmentType type) {
    const char* name = TypeName(type);
    return name ? name : std::to_string(static_cast<int32_t>(type));
}

}  // namespace

// Has to run before rows are compared or built from. Equality compares the optionals themselves,
// so a missing OPERATION and an explicit "=" count as the same only once the gap is filled here. A
// type text that can't be parsed is logged and the row stays in use with the value it had, which
// is Category or Speed for a fresh row.
void SerializedModifierItem::OnAfterDeserialize() {
    if (!OPERATION) OPERATION = "=";
    if (!BONUS_ID) BONUS_ID = "";
    if (!ICON) ICON = "";
    if (!LOC_KEY) LOC_KEY = "";
    if (!ParseMember(TYPE, {"Category", "Rarity", "Any", "GadgetLevel"}, Type)) {
        LogParseFailure("AffectedEquipmentType", TYPE);
    }
    if (!ParseMember(BONUS_TYPE, {"Speed", "Uses", "RawSpeed", "AddUses", "RawDistance"},
                     BonusType)) {
        LogParseFailure("ModifierBonusType", BONUS_TYPE);
    }
}

std::string SerializedModifierItem::ToString() const {
    return "BONUS_ID: " + BonusID() + ", TYPE: " + TYPE + ", OPERATION: " + OPERATION.value_or("") +
           ", RESTRICTION_VALUE: " + RESTRICTION_VALUE + ", BONUS_TYPE: " + BONUS_TYPE +
           ", BONUS_VALUE: " + engine::ShortestText(BONUS_VALUE);
}

bool operator==(const SerializedModifierItem& a, const SerializedModifierItem& b) {
    return a.BONUS_ID == b.BONUS_ID && a.TYPE == b.TYPE && a.OPERATION == b.OPERATION &&
           a.RESTRICTION_VALUE == b.RESTRICTION_VALUE && a.BONUS_TYPE == b.BONUS_TYPE;
}

// The first of several equal rows wins and the order of the rest is kept, which later becomes the
// order of the built modifiers. Each row is searched for among those already held, so the cost
// grows with the square of the row count.
ModifierConfig::ModifierConfig(const std::vector<SerializedModifierItem>& rows) {
    for (const auto& row : rows) {
        if (std::find(Modifiers.begin(), Modifiers.end(), row) == Modifiers.end())
            Modifiers.push_back(row);
    }
}

void ModifierConfig::AddModifiers(const std::vector<SerializedModifierItem>* rows) {
    ListUtility::AddRangeAndReplaceIfExitsWithValidation(&Modifiers, rows, "LiveOps", "MODIFIERS");
}

int32_t ModifierIntegerValue(float value) {
    // Plus infinity is handled before the conversion, which would otherwise decide its result.
    if (value == std::numeric_limits<float>::infinity()) return std::numeric_limits<int32_t>::min();
    return engine::SaturatingToInt32(value);
}

void ModifierDataGenerator::Initialize() {
    const auto gadgets = gamedata::GameDataLoader::GadgetsData();
    const ModifierConfig config = gadgets ? gadgets->GetModifierConfig() : ModifierConfig{};
    // The race modifiers come first because they do not need the manager. Without one the method
    // ends after this step and leaves the gadget list and both display dictionaries as they were.
    DeterministicInitialize(config);
    if (!_equipmentManager) return;
    // Must be filled before the loop: GetModifier collects each row's eligible gadgets from this
    // list.
    _allGadgets = ModifierGadgetReads::BalancingGadgets();
    _modifiersDictionary.clear();
    _modifierItemsDictionary.clear();
    // Rows that share a BONUS_ID add up under one key, and both dictionaries keep them in row
    // order, so the modifier and the row at the same index belong together.
    for (const auto& row : config.Modifiers) {
        auto modifier = GetModifier(row.BonusType, row);
        _modifiersDictionary[row.BonusID()].push_back(std::move(modifier));
        _modifierItemsDictionary[row.BonusID()].push_back(row);
    }
    // Set after the loop, so the list under this key is empty even if a row carries the same id.
    // The dictionary of rows gets no such entry.
    _modifiersDictionary[NoneKey] = {};
}

// Speed hands over its value plus one, so a bonus of 0.25 arrives as 1.25, while RawSpeed and
// RawDistance pass theirs unchanged. The two use-count types go through ModifierIntegerValue,
// which turns 2.9 into 2.
std::shared_ptr<events::Modifier> ModifierDataGenerator::GetModifier(
    ModifierBonusType bonusType, const SerializedModifierItem& row) const {
    const auto parameters = GetModifierConstructorParameters(row);
    const float value = row.BONUS_VALUE;
    switch (bonusType) {
        case ModifierBonusType::Speed:
            return std::make_shared<events::SpeedModifier>(parameters, _equipmentManager,
                                                           value + 1);
        case ModifierBonusType::Uses:
            return std::make_shared<events::UseCountModifier>(parameters, _equipmentManager,
                                                              ModifierIntegerValue(value));
        case ModifierBonusType::RawSpeed:
            return std::make_shared<events::RawSpeedModifier>(parameters, _equipmentManager, value);
        case ModifierBonusType::AddUses:
            return std::make_shared<events::AddUseCountModifier>(parameters, _equipmentManager,
                                                                 ModifierIntegerValue(value));
        case ModifierBonusType::RawDistance:
            return std::make_shared<events::RawDistanceModifier>(parameters, _equipmentManager,
                                                                 value);
    }
    // Reached when BONUS_TYPE was a number outside the five, since ParseMember lets such numbers
    // through.
    throw std::logic_error("Can not get modifier of type " +
                           std::to_string(static_cast<int32_t>(bonusType)));
}

// Expects a row whose Type and BonusType are already parsed. A missing icon or localization key
// becomes an empty text.
events::ModifierConstructorParameters ModifierDataGenerator::GetModifierConstructorParameters(
    const SerializedModifierItem& row) const {
    events::ModifierConstructorParameters parameters;
    parameters.Id = row.BonusID();
    parameters.BonusType = row.BonusType;
    parameters.Type = row.Type;
    parameters.RestrictionValue = row.RESTRICTION_VALUE;
    parameters.Operation = gamedata::OperationUtil::ToOperation(row.OPERATION);
    parameters.Equipments = GetEligibleEquipmentsForModifier(row);
    parameters.IconId = row.ICON.value_or("");
    parameters.LocalizationKey = row.LOC_KEY.value_or("");
    parameters.BonusValue = row.BONUS_VALUE;
    return parameters;
}

ModifierDataGenerator::EquipmentList ModifierDataGenerator::GetEligibleEquipmentsForModifier(
    const SerializedModifierItem& row) const {
    switch (row.Type) {
        case AffectedEquipmentType::Category:
            return GetEquipmentsWithTag(row.RESTRICTION_VALUE);
        case AffectedEquipmentType::Rarity:
            return GetEquipmentsWithRarity(gamedata::OperationUtil::ToOperation(row.OPERATION),
                                           row.RESTRICTION_VALUE);
        // A level row gets no gadget list. Its restriction reaches the display modifier only
        // through RestrictionValue and Operation.
        case AffectedEquipmentType::GadgetLevel:
            return {};
        case AffectedEquipmentType::Any:
            return GetAllEquipments();
    }
    // Reached for a numeric TYPE without a member, such as "9". Answering with all gadgets agrees
    // with GenerateModifier, which adds no filter for such a row and so matches every gadget as
    // well.
    pellwick::logging::ZemLog::Error(
        "RaceTester", "[GetEligibleEquipmentsForModifier] The enum \"" + EnumText(row.Type) +
                          "\" is not supported.");
    return GetAllEquipments();
}

// A gadget counts when the tag stands anywhere in its list, spelled exactly the same.
ModifierDataGenerator::EquipmentList ModifierDataGenerator::GetEquipmentsWithTag(
    const std::string& tag) const {
    EquipmentList matching;
    for (const auto& gadget : _allGadgets) {
        const auto& tags = ModifierGadgetReads::TagsOf(*gadget);
        if (std::find(tags.begin(), tags.end(), tag) != tags.end()) matching.push_back(gadget);
    }
    return matching;
}

ModifierDataGenerator::EquipmentList ModifierDataGenerator::GetEquipmentsWithRarity(
    gamedata::ComparisonOperation operation, const std::string& rarity) const {
    EquipmentList matching;
    const auto wanted = _equipmentManager
                            ? ModifierGadgetReads::CatalogueRarity(*_equipmentManager, rarity)
                            : nullptr;
    // Without a manager, or when the catalogue has no grade for the name, there is nothing to
    // compare with and the list stays empty.
    if (!wanted) return matching;
    for (const auto& gadget : _allGadgets) {
        const auto own = ModifierGadgetReads::RarityOf(*gadget);
        if (!own) continue;
        // The relation gets two callbacks. The first orders by sortOrder and gives -1, 0 or 1
        // without subtracting, so it can't overflow: 3 against 2 gives 1. The second ignores its
        // numbers and compares the whole grades, so an equal sortOrder alone does not make two
        // rarities equal.
        const bool matches = gamedata::OperationUtil::Compare(
            operation, own->sortOrder, wanted->sortOrder,
            [](int32_t a, int32_t b) { return (a > b) - (a < b); },
            [&](int32_t, int32_t) { return *own == *wanted; });
        if (matches) matching.push_back(gadget);
    }
    return matching;
}

// Starts from empty containers, so it can be called again with another config. An unsupported
// bonus type throws out of the loop, and the modifiers built up to then stay in the containers.
void ModifierDataGenerator::DeterministicInitialize(const ModifierConfig& config) {
    _byId.clear();
    _modifiers.clear();
    for (const auto& row : config.Modifiers) {
        auto modifier = GenerateModifier(row);
        // For rows with the same id the last one stays here, while the list below keeps them all
        // in row order. The pointer is copied here first because the next line moves it away.
        _byId[row.BonusID()] = modifier;
        _modifiers.push_back(std::move(modifier));
    }
}

// Maps Type to at most one filter and BonusType to the modifier class that carries the value.
std::shared_ptr<AGenericDeterministicGadgetModifier> ModifierDataGenerator::GenerateModifier(
    const SerializedModifierItem& row) const {
    const auto operation = gamedata::OperationUtil::ToOperation(row.OPERATION);
    std::vector<std::shared_ptr<const IGadgetFilter>> filters;
    switch (row.Type) {
        case AffectedEquipmentType::Category:
            filters.push_back(std::make_shared<CategoryFilter>(operation, row.RESTRICTION_VALUE));
            break;
        // The lookup is keyed by lower-case names, hence the conversion. Without a lookup, or for
        // an unknown name, the filter holds null and never matches.
        case AffectedEquipmentType::Rarity:
            filters.push_back(std::make_shared<RarityFilter>(
                operation,
                _rarities ? _rarities(engine::ToLower(row.RESTRICTION_VALUE)) : nullptr));
            break;
        case AffectedEquipmentType::Any:
            filters.push_back(std::make_shared<AnyFilter>());
            break;
        case AffectedEquipmentType::GadgetLevel: {
            int32_t level = 0;
            const std::string& text = row.RESTRICTION_VALUE;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), level);
            // The whole text has to be a number: "5" gives a filter for level 5, while "5a" and an
            // empty text are logged.
            if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
                filters.push_back(std::make_shared<LevelFilter>(operation, level));
            } else {
                engine::Log::Error("[DeterministicInitialize] The restriction value " + text +
                                       " can not be parsed to a valid integer. (Modifier Id = " +
                                       row.BonusID() + ")",
                                   "RaceTester");
            }
            break;
        }
        default:
            engine::Log::Error("[DeterministicInitialize] The enum \"" + EnumText(row.Type) +
                                   "\" is not supported.",
                               "RaceTester");
    }
    // A row that added no filter still gets its modifier, and its picker then matches every
    // gadget.
    GadgetPicker picker(std::move(filters));
    // The picker keeps only a weak pointer, so the modifiers do not hold the manager alive.
    picker.SetEquipmentManager(_equipmentManager);
    switch (row.BonusType) {
        case ModifierBonusType::Speed:
        case ModifierBonusType::RawSpeed:
            // A speed modifier adds its value to the speed, like a raw one; races depend on it.
            return std::make_shared<AddSpeedModifier>(std::move(picker), row.BONUS_VALUE,
                                                      row.BonusID());
        case ModifierBonusType::Uses:
            return std::make_shared<ReplaceUseCountModifier>(
                std::move(picker), ModifierIntegerValue(row.BONUS_VALUE), row.BonusID());
        case ModifierBonusType::AddUses:
            return std::make_shared<AddUseCountModifier>(
                std::move(picker), ModifierIntegerValue(row.BONUS_VALUE), row.BonusID());
        case ModifierBonusType::RawDistance:
            return std::make_shared<AddDistanceModifier>(std::move(picker), row.BONUS_VALUE,
                                                         row.BonusID());
    }
    throw std::logic_error("Can not get modifier of type " +
                           std::to_string(static_cast<int32_t>(row.BonusType)) +
                           " (id: " + row.BonusID() + ").");
}

}  // namespace game::deterministic
