/*
 * Sorts race modifiers into groups by kind and value, decides which groups apply to a gadget, and
 * picks the best value among those. GroupModifiers builds the containers that the lookups read,
 * and each lookup for a gadget relies on IsEquipmentEligible, which accepts or rejects a group as
 * a whole. The speed and use-count lookups throw when no group applies, so callers must know
 * beforehand that one does. Separately, a modifiers pool can be split into lists by bonus type.
 */
#include "race/runtime/characters/modifier_utility.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "gadgets/equipment.h"
#include "gamedata/tables/race_tables.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/race_character.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "services/logging/zem_log.h"

namespace game::events {
namespace {

// The whole text has to be a number that fits 32 bits: "12" is read, while "12a", " 12", "+12" and
// an empty text give none.
std::optional<int32_t> ReadInteger(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

float Highest(const Equipment& gadget, const GroupedModifierContainer<float>& container,
              const Character* racer, const char* notEligible) {
    float best = std::numeric_limits<float>::lowest();
    for (const auto& [value, group] : container.groups) {
        // The value is compared first, so eligibility is checked only for groups that could win.
        // With 1.5 not eligible and 1.2 eligible, the result is 1.2.
        if (value > best && ModifierUtility::IsEquipmentEligible(gadget, group, racer)) {
            best = value;
        }
    }
    // The lowest float stands for no eligible group, since a taken value is strictly greater.
    if (best == std::numeric_limits<float>::lowest()) {
        throw std::invalid_argument("Equipment " + gadget.UniqueStringId() + notEligible);
    }
    return best;
}

}  // namespace

// Null entries and modifiers of other kinds are left out of the result.
GroupedModifiers ModifierUtility::GroupModifiers(const ModifierList& modifiers) {
    GroupedModifiers grouped;
    for (const std::shared_ptr<Modifier>& modifier : modifiers) {
        if (!modifier) continue;
        if (auto* speed = dynamic_cast<SpeedModifier*>(modifier.get())) {
            // Added uses and plain uses go into the same container under their number, so a plain
            // 2 and an added 2 both come under 2. GetBestUsageModifierForEquipment separates them
            // again by type.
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
    // A restriction that is not a number, or a racer without data, does not restrict. With a
    // restriction of "5", gadget level 4 fails and level 5 passes.
    return !level || !data || data->gadgetLevel >= *level;
}

bool ModifierUtility::IsEquipmentEligible(const Equipment& gadget, const ModifierList& modifiers,
                                          const Character* racer) {
    // Without this an empty list would pass the loop and count as eligible;
    // GetBestUsageModifierForEquipment relies on it when one of its two lists is empty.
    if (modifiers.empty()) return false;
    // The level restriction is checked for opponents only; for the player or a null racer the
    // gadget's id decides alone.
    const bool opponent = racer && !racer->isPlayer;
    for (const std::shared_ptr<Modifier>& modifier : modifiers) {
        // One failing modifier rejects the whole group, and a null one counts as failing.
        if (!modifier) return false;
        if (!modifier->ConcernedEquipmentsDictionary().contains(gadget.UniqueId())) return false;
        if (opponent && !MatchCharacterLevel(*modifier, racer)) return false;
    }
    return true;
}

float ModifierUtility::GetHighestSpeedForEquipment(const Equipment& gadget,
                                                   const GroupedSpeedModifierContainer& container,
                                                   const Character* racer) {
    return Highest(gadget, container, racer, " is not eligible for group speed modifier");
}

float ModifierUtility::GetHighestRawSpeedForEquipment(
    const Equipment& gadget, const GroupedRawSpeedModifierContainer& container,
    const Character* racer) {
    return Highest(gadget, container, racer, " is not eligible for group raw speed modifier");
}

int32_t ModifierUtility::GetBestUsageModifierForEquipment(
    const Equipment& gadget, const GroupedUseCountModifierContainer& container,
    const Character* racer, int32_t baseUseCount) {
    // Marks that no group has applied yet; zero or -1 would not do, as both can be real counts.
    constexpr int32_t none = std::numeric_limits<int32_t>::min();
    int32_t best = none;
    for (const auto& [uses, group] : container.groups) {
        ModifierList plain;
        ModifierList added;
        // The two kinds are judged apart because a plain count replaces the base count while an
        // added one raises it. With a base of 3, a plain 4 gives 4 and an added 2 gives 5, so 5
        // wins. A null modifier lands in the plain list and makes it ineligible.
        for (const std::shared_ptr<Modifier>& modifier : group) {
            (dynamic_cast<const AddUseCountModifier*>(modifier.get()) ? added : plain)
                .push_back(modifier);
        }
        if (IsEquipmentEligible(gadget, plain, racer)) {
            // A plain count below 1 ends the search and is returned as it is, whatever the other
            // groups offer.
            if (uses < 1) return uses;
            best = std::max(best, uses);
        }
        if (IsEquipmentEligible(gadget, added, racer)) {
            // A gadget without a limit keeps none; an infinite count reads below -1 and is no
            // limit either, which adding to would only wrap around.
            if (baseUseCount <= -1) return -1;
            // Summed in 64 bits and capped at INT32_MAX, so a large base count cannot overflow.
            const int64_t total = int64_t(uses) + baseUseCount;
            best = std::max<int64_t>(best, std::min<int64_t>(total, INT32_MAX));
        }
    }
    if (best == none) {
        throw std::invalid_argument("Equipment " + gadget.UniqueStringId() +
                                    " is not eligible for group usage count modifier");
    }
    return best;
}

float ModifierUtility::GetBestDistanceModifier(
    const GroupedRawDistanceModifierContainer& container) {
    // Starts at 0, so an empty container gives 0 instead of throwing. No gadget is checked here;
    // EligibleGroups does that filtering.
    float best = 0;
    for (const auto& [distance, group] : container.groups) best = std::max(best, distance);
    return best;
}

GroupedRawDistanceModifierContainer ModifierUtility::EligibleGroups(
    const Equipment& gadget, const GroupedRawDistanceModifierContainer& container,
    const Character* racer) {
    GroupedRawDistanceModifierContainer eligible;
    for (const auto& [distance, group] : container.groups) {
        // Groups are copied whole under their distance. If 25 is not eligible and 10 is,
        // GetBestDistanceModifier on the result gives 10.
        if (IsEquipmentEligible(gadget, group, racer)) eligible.groups[distance] = group;
    }
    return eligible;
}

void ModifierUtility::GroupModifiersFromModifiersPool(
    const std::vector<gamedata::SerializedModifiersPoolItem>& pool,
    deterministic::ModifierDataGenerator& generator,
    std::vector<gamedata::SerializedModifiersPoolItem>& rawSpeed,
    std::vector<gamedata::SerializedModifiersPoolItem>& useCount,
    std::vector<gamedata::SerializedModifiersPoolItem>& rawDistance) {
    // The outputs are emptied before the pool is read, so the pool must not be one of them.
    rawSpeed.clear();
    useCount.clear();
    rawDistance.clear();
    const auto& rows = generator.ModifierItemsDictionary();
    for (const gamedata::SerializedModifiersPoolItem& item : pool) {
        const auto found = rows.find(item.MODIFIER_ID);
        if (found == rows.end()) {
            pellwick::logging::ZemLog::Error("ModifierUtility",
                                             "Could not find modifier with id " + item.MODIFIER_ID);
            // An unknown id is logged and skipped, and the rest of the pool is still split.
            continue;
        }
        for (const deterministic::SerializedModifierItem& row : found->second) {
            // Each row becomes an item of its own with the bonus id, the same pool id and the full
            // weight. An item of weight 10 with a RawSpeed and an AddUses row puts weight 10 in
            // both lists.
            gamedata::SerializedModifiersPoolItem split(row.BonusID(), item.MODIFIER_POOL_ID,
                                                        item.WEIGHT);
            switch (row.BonusType) {
                case ModifierBonusType::RawSpeed:
                    rawSpeed.push_back(std::move(split));
                    break;
                case ModifierBonusType::RawDistance:
                    rawDistance.push_back(std::move(split));
                    break;
                case ModifierBonusType::Uses:
                case ModifierBonusType::AddUses:
                    useCount.push_back(std::move(split));
                    break;
                // Speed rows have no output list and are dropped.
                case ModifierBonusType::Speed:
                    break;
            }
        }
    }
}

}  // namespace game::events
