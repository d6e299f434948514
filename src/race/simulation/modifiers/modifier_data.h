#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "race/simulation/modifiers/gadget_modifiers.h"

namespace game::deterministic {

using events::AffectedEquipmentType;
using events::ModifierBonusType;

/// A MODIFIERS row: which gadgets a race modifier concerns and what it changes.
struct SerializedModifierItem {
    std::optional<std::string> BONUS_ID;
    std::string TYPE;
    std::optional<std::string> OPERATION;
    std::string RESTRICTION_VALUE;
    std::string BONUS_TYPE;
    float BONUS_VALUE = 0;
    std::optional<std::string> ICON;
    std::optional<std::string> LOC_KEY;

    void OnAfterDeserialize();
    std::string BonusID() const { return BONUS_ID.value_or(""); }
    std::string ToString() const;
    /// BONUS_ID, TYPE, OPERATION, RESTRICTION_VALUE and BONUS_TYPE as texts.
    friend bool operator==(const SerializedModifierItem& a, const SerializedModifierItem& b);

    AffectedEquipmentType Type = AffectedEquipmentType::Category;
    ModifierBonusType BonusType = ModifierBonusType::Speed;
};

/// The MODIFIERS rows as a set: a row equal to an earlier one is left out, whatever its
/// BONUS_VALUE.
struct ModifierConfig {
    ModifierConfig() = default;
    explicit ModifierConfig(const std::vector<SerializedModifierItem>& rows);
    std::vector<SerializedModifierItem> Modifiers;
    /// Live-operations rows: one equal to a held row takes its place; null adds nothing.
    void AddModifiers(const std::vector<SerializedModifierItem>* rows);
};

/// Builds from the same rows the race modifiers the race set-up applies to racers' gadget
/// records, and the display modifiers the screens show. Runs after the catalogue.
class ModifierDataGenerator : public gamedata::DataClassGenerator {
public:
    static constexpr const char* NoneKey = "none";
    using RarityLookup = std::function<std::shared_ptr<const Rarity>(const std::string& lowerName)>;
    using EquipmentList = std::vector<std::shared_ptr<Equipment>>;
    using DisplayModifiers = std::vector<std::shared_ptr<events::Modifier>>;

    void Initialize() override;
    void DeterministicInitialize(const ModifierConfig& config);
    /// Throws std::logic_error for a bonus type outside the five.
    std::shared_ptr<AGenericDeterministicGadgetModifier> GenerateModifier(
        const SerializedModifierItem& row) const;
    /// Throws std::logic_error for a bonus type outside the five.
    std::shared_ptr<events::Modifier> GetModifier(ModifierBonusType bonusType,
                                                  const SerializedModifierItem& row) const;
    events::ModifierConstructorParameters GetModifierConstructorParameters(
        const SerializedModifierItem& row) const;
    /// The catalogue's gadgets the row concerns, in catalogue order.
    EquipmentList GetEligibleEquipmentsForModifier(const SerializedModifierItem& row) const;
    EquipmentList GetEquipmentsWithTag(const std::string& tag) const;
    /// Gadgets whose rarity stands in the relation to the named one; an unknown rarity on
    /// either side does not match.
    EquipmentList GetEquipmentsWithRarity(gamedata::ComparisonOperation operation,
                                          const std::string& rarity) const;
    EquipmentList GetAllEquipments() const { return _allGadgets; }

    /// The rarity grades by lower-case name, as the game's rarities hand them out.
    void SetRarityLookup(RarityLookup lookup) { _rarities = std::move(lookup); }
    /// Without a manager only the race modifiers are built.
    void SetEquipmentManager(std::shared_ptr<const GadgetCatalogue> manager) {
        _equipmentManager = std::move(manager);
    }

    /// The display modifiers of each BONUS_ID, and an empty list under "none".
    const engine::OrderedMap<std::string, DisplayModifiers>& ModifiersDictionary() const {
        return _modifiersDictionary;
    }
    engine::OrderedMap<std::string, std::vector<SerializedModifierItem>>&
    ModifierItemsDictionary() {
        return _modifierItemsDictionary;
    }

    const engine::OrderedMap<std::string, std::shared_ptr<AGenericDeterministicGadgetModifier>>&
    DeterministicModifiersById() const {
        return _byId;
    }
    const std::vector<std::shared_ptr<AGenericDeterministicGadgetModifier>>&
    DeterministicModifiers() const {
        return _modifiers;
    }

private:
    RarityLookup _rarities;
    std::shared_ptr<const GadgetCatalogue> _equipmentManager;
    EquipmentList _allGadgets;
    engine::OrderedMap<std::string, DisplayModifiers> _modifiersDictionary;
    engine::OrderedMap<std::string, std::vector<SerializedModifierItem>> _modifierItemsDictionary;
    engine::OrderedMap<std::string, std::shared_ptr<AGenericDeterministicGadgetModifier>> _byId;
    std::vector<std::shared_ptr<AGenericDeterministicGadgetModifier>> _modifiers;
};

/// BONUS_VALUE as a use count: plus infinity gives the smallest integer, others are truncated.
int32_t ModifierIntegerValue(float value);

}  // namespace game::deterministic
