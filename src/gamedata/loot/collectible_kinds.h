#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::gamedata {

/// One collectible as the loot pools and the availability pools see it.
struct CollectibleState {
    /// The inventory key it is held under.
    std::string resourceId;
    /// The rarity's id; empty for a kind without rarities.
    std::string rarity;
    bool owned = false;
    /// Whether it may be given at all: a gadget that is available or of specific availability.
    bool available = false;
};

/// The kinds of collectible that the pools know by their reward ids only ("gadget", "coachicon",
/// "skin", "emoji"): the feature that owns each kind registers how one of its items is found,
/// from its own source while the program starts,
///
///     QUORVANE_COLLECTIBLE_KIND("gadget", &GadgetState);
///
/// and a kind registered twice stops the program with an error naming it. Main thread only.
class CollectibleKinds {
public:
    /// The item that the id names, or none when the kind does not know it (or cannot tell yet).
    using Lookup = std::optional<CollectibleState> (*)(const std::string& id);

    static bool Register(std::string_view kind, Lookup lookup);
    /// None too for a kind that no feature registers.
    static std::optional<CollectibleState> Find(std::string_view kind, const std::string& id);
};

// The line number keeps apart the registrations of one source.
#define QUORVANE_COLLECTIBLE_KIND_AT(line, kind, lookup)          \
    [[maybe_unused]] static const bool qvCollectibleKind_##line = \
        ::game::gamedata::CollectibleKinds::Register(kind, lookup)
#define QUORVANE_COLLECTIBLE_KIND_LINE(line, kind, lookup) \
    QUORVANE_COLLECTIBLE_KIND_AT(line, kind, lookup)
#define QUORVANE_COLLECTIBLE_KIND(kind, lookup) \
    QUORVANE_COLLECTIBLE_KIND_LINE(__LINE__, kind, lookup)

}  // namespace game::gamedata
