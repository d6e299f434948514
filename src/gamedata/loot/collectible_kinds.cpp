/*
 * Keeps one process-wide map from a kind's name to its lookup function, filled through Register
 * and read by Find.
 */
#include "gamedata/loot/collectible_kinds.h"

#include <map>
#include <stdexcept>

namespace game::gamedata {
namespace {

// Built on the first call, so registrations made by other sources' static initialisers find it
// ready in whatever order they run.
std::map<std::string, CollectibleKinds::Lookup, std::less<>>& Registered() {
    static std::map<std::string, CollectibleKinds::Lookup, std::less<>> kinds;
    return kinds;
}

}  // namespace

bool CollectibleKinds::Register(std::string_view kind, Lookup lookup) {
    if (!Registered().emplace(std::string(kind), lookup).second)
        throw std::logic_error("the collectible kind \"" + std::string(kind) +
                               "\" is registered twice");
    return true;
}

std::optional<CollectibleState> CollectibleKinds::Find(std::string_view kind,
                                                       const std::string& id) {
    const auto found = Registered().find(kind);
    if (found == Registered().end() || !found->second) return std::nullopt;
    return found->second(id);
}

}  // namespace game::gamedata
