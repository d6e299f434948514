/*
 * Keeps one maker function per class name and runs the makers in the order of a fixed list.
 * `Register` fills the map and `MakeAll` walks the list, so neither the order of registration nor
 * the map's sorting affects the result. A maker must be registered before `MakeAll` runs to take
 * part.
 */
#include "core/managers/plain_managers.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "core/managers/manager.h"

namespace game {
namespace {

// The map is built on the first call, so a registration made during another source's static
// initialisation finds it ready. Its keys are views: the characters of each name must outlive the
// map, as string literals do.
std::map<std::string_view, PlainManagers::Make>& Registered() {
    static std::map<std::string_view, PlainManagers::Make> makers;
    return makers;
}

}  // namespace

const std::vector<std::string_view>& PlainManagers::CreationOrder() {
    static const std::vector<std::string_view> order = {
        "EmojiInventoryManager",
        "CoachIconInventoryManager",
        "CollectionNavbarManager",
        "HofManager",
        "PermaBoostInventoryManager",
        "PermaBoostAIManager",
        "EmojiCooldownManager",
        "EmojiAIManager",
        "EmojiAutoTriggerManager",
        "TournamentManager",
        "LeaderboardManager",
        "SeasonManager",
        "MissionManager",
        "PerksManager",
        "VaultManager",
        "DailyGiftManager",
        "InGameNotificationManager",
        "ThirdPartyLoginManager",
        "InventoryPatchManager",
        "FriendReferralManager",
        "MountainQuestManager",
        "ShareLinkManager",
        "PowerGrindEventManager",
        "LiveOpsAddressablePopupsManager",
        "LiveEventManager",
        "CompensationManager",
    };
    return order;
}

void PlainManagers::Register(std::string_view name, Make make) {
    const auto& order = CreationOrder();
    // An unlisted name must fail here, because `MakeAll` looks up listed names only and would pass
    // over it silently.
    if (std::find(order.begin(), order.end(), name) == order.end()) {
        throw std::logic_error("the plain manager " + std::string(name) +
                               " has no place in PlainManagers::CreationOrder");
    }
    if (!Registered().emplace(name, make).second)
        throw std::logic_error("the plain manager " + std::string(name) + " is registered twice");
}

std::vector<VIZORManager*> PlainManagers::MakeAll() {
    std::vector<VIZORManager*> made;
    for (const std::string_view name : CreationOrder()) {
        // With only MissionManager and HofManager registered, the result is HofManager, then
        // MissionManager, as listed.
        if (const auto found = Registered().find(name); found != Registered().end())
            made.push_back(&found->second());
    }
    return made;
}

}  // namespace game
