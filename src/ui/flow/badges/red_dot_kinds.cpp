/*
 * Collects the badge kinds that features declare during static start, in one register shared by
 * all the functions here. A repeated declaration is noted rather than thrown, so that it can be
 * reported once the program runs.
 */
#include "ui/flow/badges/red_dot_kinds.h"

#include <map>

#include "engine/reflect/type_registry.h"

namespace game {

namespace {

struct Register {
    // Sorted by the enum's number, which gives `Types` its ascending order.
    std::map<RedDotRegisterType, RedDotKinds::Kind> kinds;
    // Holds one entry per repeat: a type declared three times is in it twice.
    std::vector<RedDotRegisterType> doubled;
};

/// Made on first use, so that declarations of any source's static start find it.
Register& TheRegister() {
    static Register instance;
    return instance;
}

}  // namespace

bool RedDotKinds::Add(Kind kind) {
    Register& everything = TheRegister();
    // `emplace` leaves an existing entry alone, so the first declaration wins. Which one is first
    // across sources depends on the order of their static start, so a doubled type has no
    // dependable subscriber.
    if (!everything.kinds.emplace(kind.type, kind).second) everything.doubled.push_back(kind.type);
    return true;
}

// The pointer leads into the map itself. It stays good while other kinds are added, since map
// nodes do not move and nothing here erases them.
const RedDotKinds::Kind* RedDotKinds::Find(RedDotRegisterType type) {
    const auto& kinds = TheRegister().kinds;
    const auto found = kinds.find(type);
    return found == kinds.end() ? nullptr : &found->second;
}

std::vector<RedDotRegisterType> RedDotKinds::Types() {
    std::vector<RedDotRegisterType> types;
    for (const auto& [type, kind] : TheRegister().kinds) types.push_back(type);
    return types;
}

std::vector<RedDotRegisterType> RedDotKinds::Doubled() { return TheRegister().doubled; }

// Pairs each enumerator with its name for reflection; a new enumerator needs its own line here.
REGISTER_TYPE(RedDotRegisterType) {
    type.FullName("Game.RedDotRegisterType");
    type.Value("None", RedDotRegisterType::None);
    type.Value("Skin", RedDotRegisterType::Skin);
    type.Value("Gadget", RedDotRegisterType::Gadget);
    type.Value("Event", RedDotRegisterType::Event);
    type.Value("Shop", RedDotRegisterType::Shop);
    type.Value("Emoji", RedDotRegisterType::Emoji);
    type.Value("Collection", RedDotRegisterType::Collection);
    type.Value("Tournament", RedDotRegisterType::Tournament);
    type.Value("Mission", RedDotRegisterType::Mission);
    type.Value("Friend", RedDotRegisterType::Friend);
    type.Value("FriendReferral", RedDotRegisterType::FriendReferral);
    type.Value("HomeNavbar", RedDotRegisterType::HomeNavbar);
    type.Value("LiveEvent", RedDotRegisterType::LiveEvent);
    type.Value("HofRevealableItems", RedDotRegisterType::HofRevealableItems);
    type.Value("HofFrame", RedDotRegisterType::HofFrame);
    type.Value("HofGallery", RedDotRegisterType::HofGallery);
}

}  // namespace game
