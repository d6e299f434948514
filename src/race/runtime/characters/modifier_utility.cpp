#include "race/runtime/characters/modifier_utility.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "gadgets/equipment.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/race_character.h"
#include "race/simulation/modifiers/display_modifiers.h"

namespace game::events {
namespace {

std::optional<int32_t> ReadInteger(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

float Highest(const Equipment& gadget, const GroupedModifierContainer<float>& container,
              const Character* racer, const char* kind) {
    float best = std::numeric_limits<float>::lowest();
    for (const auto& [value, group] : container.groups) {
        if (value > best && ModifierUtility::IsEquipmentEligible(gadget, group, racer)) {
            best = value;
        }
    }
    if (best == std::numeric_limits<float>::lowest()) {
        throw std::invalid_argument("Equipment " + gadget.UniqueStringId() +
                                    " is not eligible for group " + kind);
    }
    return best;
}

}  // namespace

GroupedModifiers ModifierUtility::GroupModifiers(const ModifierList& modifiers) {
    GroupedModifiers grouped;
    for (const std::shared_ptr<Modifier>& modifier : modifiers) {
        if (!modifier) continue;
        if (auto* speed = dynamic_cast<SpeedModifier*>(modifier.get())) {
            grouped.speed.Add(speed->SpeedValue(), modifier);
        } else if (auto* added = dynamic_cast<AddUseCountModifier*>(modifier.get())) {
            grouped.useCount.Add(added->UseNumber(), modifier);
        } else if (auto* uses = dynamic_cast<UseCountModifier*>(modifier.get())) {
            grouped.useCount.Add(uses->UseNumber(), modifier);
        } else if (auto* raw = dynamic_cast<RawSpeedModifier*>(modifier.get())) {
            grouped.rawSpeed.Add(raw->SpeedValue(), modifier);
        } else if (auto* distance = dynamic_cast<RawDistanceModifier*>(modifier.get())) {
            grouped.rawDistance.Add(distance->DistanceValue(), modifier);
        }
    }
    return grouped;
}

bool ModifierUtility::MatchCharacterLevel(const Modifier& modifier, const Character* racer) {
    if (!racer || modifier.Type() != AffectedEquipmentType::GadgetLevel) return true;
    const std::optional<int32_t> level = ReadInteger(modifier.RestrictionValue());
    const auto& data = racer->LinkedCharacterData();
    return !level || !data || data->gadgetLevel >= *level;
}

bool ModifierUtility::IsEquipmentEligible(const Equipment& gadget, const ModifierList& modifiers,
                                          const Character* racer) {
    if (modifiers.empty()) return false;
    const bool opponent = racer && !racer->isPlayer;
    for (const std::shared_ptr<Modifier>& modifier : modifiers) {
        if (!modifier) return false;
        const std::vector<int32_t> ids = modifier->ConcernedGadgetIds();
        if (std::find(ids.begin(), ids.end(), gadget.UniqueId()) == ids.end()) return false;
        if (opponent && !MatchCharacterLevel(*modifier, racer)) return false;
    }
    return true;
}

float ModifierUtility::GetHighestSpeedForEquipment(const Equipment& gadget,
                                                   const GroupedSpeedModifierContainer& container,
                                                   const Character* racer) {
    return Highest(gadget, container, racer, "speed modifier");
}

float ModifierUtility::GetHighestRawSpeedForEquipment(
    const Equipment& gadget, const GroupedRawSpeedModifierContainer& container,
    const Character* racer) {
    return Highest(gadget, container, racer, "raw speed modifier");
}

}  // namespace game::events
