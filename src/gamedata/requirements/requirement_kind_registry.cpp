/*
 * Keeps two name-ordered maps from type string to maker function, one for full registrations and
 * one for waiting ones. Both are filled while static objects initialise, and lookups follow, so
 * nothing here locks or removes an entry. A lookup tries the full map first, which is how a
 * feature's own kind displaces its waiting one without any erasing.
 */
#include "gamedata/requirements/requirement_kind_registry.h"

#include <map>
#include <stdexcept>

namespace game::gamedata {
namespace {

struct Kinds {
    // The transparent `std::less<>` lets `Find` search by `string_view` without building a string.
    std::map<std::string, RequirementKinds::Make, std::less<>> registered;
    std::map<std::string, RequirementKinds::Make, std::less<>> waiting;
};

// Built on first use, so that registrations from any source's start-up find it.
Kinds& All() {
    static Kinds kinds;
    return kinds;
}

void Add(std::map<std::string, RequirementKinds::Make, std::less<>>& into, std::string_view name,
         RequirementKinds::Make make, const char* what) {
    // `emplace` keeps the earlier entry and reports false on a duplicate.
    if (!into.emplace(std::string(name), make).second) {
        throw std::logic_error("the requirement kind \"" + std::string(name) + "\" is " + what +
                               " twice");
    }
}

}  // namespace

void RequirementKinds::Register(std::string_view name, Make make) {
    Add(All().registered, name, make, "registered");
}

void RequirementKinds::RegisterWaiting(std::string_view name, Make make) {
    Add(All().waiting, name, make, "waiting");
}

RequirementKinds::Make RequirementKinds::Find(std::string_view name) {
    const Kinds& kinds = All();
    if (const auto found = kinds.registered.find(name); found != kinds.registered.end())
        return found->second;
    if (const auto found = kinds.waiting.find(name); found != kinds.waiting.end())
        return found->second;
    return nullptr;
}

std::vector<std::string> RequirementKinds::Names() {
    // The map merges a name held in both registries into one sorted entry.
    std::map<std::string, bool> names;
    for (const auto& [name, make] : All().registered) names[name] = true;
    for (const auto& [name, make] : All().waiting) names[name] = true;
    std::vector<std::string> list;
    for (const auto& [name, present] : names) list.push_back(name);
    return list;
}

}  // namespace game::gamedata
