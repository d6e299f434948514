#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/ordered_map.h"

namespace game {
class Character;
class Equipment;
}  // namespace game

namespace game::gamedata {
struct SerializedModifiersPoolItem;
}

namespace game::deterministic {
class ModifierDataGenerator;
}

namespace game::events {

class Modifier;

using ModifierList = std::vector<std::shared_ptr<Modifier>>;

/// Modifiers of one kind, grouped by the value they carry: groups in the order their values
/// first came, each group's modifiers in the order they were added. Containers only share the
/// modifiers, which the modifier table owns.
template <class Value>
struct GroupedModifierContainer {
    engine::OrderedMap<Value, ModifierList> groups;

    size_t Count() const { return groups.size(); }
    void Clear() { groups.clear(); }
    void Add(Value value, std::shared_ptr<Modifier> modifier) {
        groups[value].push_back(std::move(modifier));
    }
};
using GroupedSpeedModifierContainer = GroupedModifierContainer<float>;
using GroupedUseCountModifierContainer = GroupedModifierContainer<int32_t>;
using GroupedRawSpeedModifierContainer = GroupedModifierContainer<float>;
using GroupedRawDistanceModifierContainer = GroupedModifierContainer<float>;

/// The four containers of one racer's modifiers.
struct GroupedModifiers {
    GroupedSpeedModifierContainer speed;
    GroupedUseCountModifierContainer useCount;
    GroupedRawSpeedModifierContainer rawSpeed;
    GroupedRawDistanceModifierContainer rawDistance;
};

/// Decides which modifiers apply to a gadget of a racer. A racer that is absent counts as the
/// player, whose gadget level restrictions were settled when the modifier's gadgets were.
class ModifierUtility {
public:
    /// New containers holding `modifiers` sorted by their class (not their bonus type); empty
    /// entries and other classes are left out.
    static GroupedModifiers GroupModifiers(const ModifierList& modifiers);
    /// Every modifier of a non-empty list concerns the gadget and, for an opponent, matches the
    /// opponent's gadget level.
    static bool IsEquipmentEligible(const Equipment& gadget, const ModifierList& modifiers,
                                    const Character* racer);
    /// At least one group is eligible.
    template <class Value>
    static bool IsEquipmentEligible(const Equipment& gadget,
                                    const GroupedModifierContainer<Value>& container,
                                    const Character* racer);
    /// The largest value of an eligible group; throws std::invalid_argument "Equipment {id} is
    /// not eligible for group speed modifier" when no group is (callers check first).
    static float GetHighestSpeedForEquipment(const Equipment& gadget,
                                             const GroupedSpeedModifierContainer& container,
                                             const Character* racer);
    /// The same on the raw-speed container, failing with "... group raw speed modifier".
    static float GetHighestRawSpeedForEquipment(const Equipment& gadget,
                                                const GroupedRawSpeedModifierContainer& container,
                                                const Character* racer);
    /// The use count a gadget gets from its eligible groups: a plain count below 1 (no limit)
    /// wins at once, as does an unlimited gadget with added uses (-1); otherwise the largest of
    /// the plain counts and of the added counts plus `baseUseCount`, the gadget's own number of
    /// uses. Throws std::invalid_argument "Equipment {id} is not eligible for group usage count
    /// modifier" when no group is eligible.
    static int32_t GetBestUsageModifierForEquipment(
        const Equipment& gadget, const GroupedUseCountModifierContainer& container,
        const Character* racer, int32_t baseUseCount);
    /// The largest distance of the container, and never below 0; eligibility is the caller's.
    static float GetBestDistanceModifier(const GroupedRawDistanceModifierContainer& container);
    /// The groups of `container` that are eligible for the gadget, in their order.
    static GroupedRawDistanceModifierContainer EligibleGroups(
        const Equipment& gadget, const GroupedRawDistanceModifierContainer& container,
        const Character* racer);
    /// Splits a modifier pool's rows by the kind of the modifiers they name, one row for each
    /// modifier table row of the id; speed factors go nowhere. An id missing from the table is
    /// logged and skipped.
    static void GroupModifiersFromModifiersPool(
        const std::vector<gamedata::SerializedModifiersPoolItem>& pool,
        deterministic::ModifierDataGenerator& generator,
        std::vector<gamedata::SerializedModifiersPoolItem>& rawSpeed,
        std::vector<gamedata::SerializedModifiersPoolItem>& useCount,
        std::vector<gamedata::SerializedModifiersPoolItem>& rawDistance);
    /// False only for a gadget-level modifier whose level the opponent's gadget does not reach.
    static bool MatchCharacterLevel(const Modifier& modifier, const Character* racer);
};

template <class Value>
bool ModifierUtility::IsEquipmentEligible(const Equipment& gadget,
                                          const GroupedModifierContainer<Value>& container,
                                          const Character* racer) {
    for (const auto& [value, group] : container.groups) {
        if (IsEquipmentEligible(gadget, group, racer)) return true;
    }
    return false;
}

}  // namespace game::events
