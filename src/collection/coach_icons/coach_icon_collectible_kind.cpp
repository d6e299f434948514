// The coach icons as the availability pools see them.
#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "gamedata/loot/collectible_kinds.h"

namespace game {
namespace {

using gamedata::CollectibleState;

// None without the main scene's inventory of coach icons.
std::optional<CollectibleState> CoachIconState(const std::string& id) {
    const auto* icons = CoachIconInventoryManager::Instance();
    if (!icons) return std::nullopt;
    return CollectibleState{id, "", icons->IsOwned(id), true};
}

}  // namespace

QUORVANE_COLLECTIBLE_KIND("coachicon", &CoachIconState);

}  // namespace game
