#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "race/simulation/modifiers/gadget_modifiers.h"

namespace game::deterministic {

// TODO(events): these two enumerations belong to the game events and move there with them.
enum class AffectedEquipmentType : int32_t { Category = 0, Rarity = 1, Any = 2, GadgetLevel = 3 };
enum class ModifierBonusType : int32_t { Speed = 0, Uses = 1, RawSpeed = 2, AddUses = 3, RawDistance = 4 };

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

/// The MODIFIERS rows; a row equal to an earlier one is left out, whatever its BONUS_VALUE.
struct ModifierConfig {
    std::vector<SerializedModifierItem> Modifiers;
    void AddModifiers(const std::vector<SerializedModifierItem>& rows);
};

/// Builds the race modifiers the race set-up applies to racers' gadget records.
class ModifierDataGenerator : public gamedata::DataClassGenerator {
public:
    static constexpr const char* NoneKey = "none";
    using RarityLookup = std::function<std::shared_ptr<const Rarity>(const std::string& lowerName)>;

    void Initialize() override;
    void DeterministicInitialize(const ModifierConfig& config);
    /// Throws std::logic_error for a bonus type outside the five.
    std::shared_ptr<AGenericDeterministicGadgetModifier> GenerateModifier(
        const SerializedModifierItem& row) const;

    // TODO(inventory): take rarities from the rarity manager once it exists.
    void SetRarityLookup(RarityLookup lookup) { _rarities = std::move(lookup); }
    // TODO(events): the display modifiers of ModifiersDictionary, built from the same rows, once
    // the game events' modifier models exist.

    const engine::OrderedMap<std::string, std::shared_ptr<AGenericDeterministicGadgetModifier>>&
    DeterministicModifiersById() const {
        return _byId;
    }
    const std::vector<std::shared_ptr<AGenericDeterministicGadgetModifier>>& DeterministicModifiers() const {
        return _modifiers;
    }

private:
    RarityLookup _rarities;
    engine::OrderedMap<std::string, std::shared_ptr<AGenericDeterministicGadgetModifier>> _byId;
    std::vector<std::shared_ptr<AGenericDeterministicGadgetModifier>> _modifiers;
};

/// BONUS_VALUE as a use count: plus infinity gives the smallest integer, others are truncated.
int32_t ModifierIntegerValue(float value);

}  // namespace game::deterministic
