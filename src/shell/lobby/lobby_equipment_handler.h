#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Equipment;

/// The groups of the lobby's gadget list; the value order is the display order.
enum class EquipmentCategoryType : int32_t {
    LastPick = 0,
    RecommendedLockedAllowedGadgets = 1,
    RecommendedUnlockedAllowedGadgets = 2,
    RecommendedUnlockedSoftDisallowedGadgets = 3,
    NotRecommendedUnlockedAllowedModifiedGadgets = 4,
    NotRecommendedUnlockedAllowedNotModifiedGadgets = 5,
    NotRecommendedUnlockedSoftDisallowedModifiedGadgets = 6,
    NotRecommendedUnlockedSoftDisallowedNotModifiedGadgets = 7,
};
inline constexpr size_t kEquipmentCategoryCount = 8;

/// The tags and allowed state of the cards of one group.
struct EquipmentParam {
    bool isRecommended = false;
    bool isAllowed = false;
    bool isLastPick = false;
};

using EquipmentList = std::vector<std::shared_ptr<Equipment>>;

struct EquipmentCategory {
    EquipmentCategoryType type = EquipmentCategoryType::LastPick;
    EquipmentList equipments;
    EquipmentParam parameters;
};

/// What one list build is made of: the gadgets of the list in list order, the player's allowed
/// and soft-disallowed gadgets, the recommended ones in rank order, the gadgets the lobby's
/// modifiers affect, and the gadget picked for this same race last time when it is to be shown.
struct EquipmentGroupsInput {
    EquipmentList gadgets;
    EquipmentList allowed;
    EquipmentList softRestricted;
    EquipmentList recommended;
    EquipmentList modified;
    std::shared_ptr<Equipment> lastPick;
    /// A trophy-road lobby drops locked recommended gadgets that the road does not recommend.
    bool trophyRoadLobby = true;
};

/// The eight groups of one build and what they let the lobby do.
struct EquipmentGroups {
    std::array<EquipmentCategory, kEquipmentCategoryCount> categories;
    /// Some card shows. The last-pick group counts too: it may be the only card (one owned gadget,
    /// the same race again), and a lobby that demands a pick must still show it.
    bool areGadgetToDisplay = false;
    /// A card of an allowed, unlocked gadget shows, so the race can start with it.
    bool areGadgetAvailableToPlay = false;

    const EquipmentCategory& operator[](EquipmentCategoryType type) const {
        return categories[static_cast<size_t>(type)];
    }
};

/// Sorts the lobby's candidate gadgets into the groups of the gadget list, with their tags.
/// A locked gadget that is not recommended, a locked recommended gadget that is not allowed and
/// a gadget neither allowed nor soft-disallowed appear in no group.
EquipmentGroups BuildEquipmentGroups(EquipmentGroupsInput input);

}  // namespace game
