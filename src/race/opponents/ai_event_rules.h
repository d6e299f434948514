#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class Equipment;
class IInventoryResource;

/// What the opponents of an event race take from the events feature above them: the gadgets the
/// current level's restrictions let them carry, the bound the level puts on gadget levels, and
/// the rewards the event still holds for the player. The events feature registers the calls as
/// the program starts (before `main`); until then no level restricts the opponents and no reward
/// lies ahead.
class AiEventRules {
public:
    using Gadgets = std::vector<std::shared_ptr<Equipment>>;

    /// A gadget-level row of a restriction: its operator text (">", "<=", ...) and level.
    struct GadgetLevelBound {
        std::string operation;
        int32_t value = 0;
    };

    struct Calls {
        /// The gadgets the current event level's fixed rows (rarity, category) allow, in the
        /// order of those rows; none when the level has no such row.
        std::optional<Gadgets> (*allowedGadgets)() = nullptr;
        /// The last gadget-level row of the current event level; none without one.
        std::optional<GadgetLevelBound> (*gadgetLevelBound)() = nullptr;
        /// The best rewards of the current event's levels after the player's.
        std::vector<std::shared_ptr<IInventoryResource>> (*laterRewards)() = nullptr;
        /// The current event's name as the player reads it.
        std::string (*eventName)() = nullptr;
    };

    /// A second registration throws std::logic_error, which stops such a program as it starts.
    static void Register(const Calls& calls);

    static std::optional<Gadgets> AllowedGadgets();
    static std::optional<GadgetLevelBound> CurrentGadgetLevelBound();
    static std::vector<std::shared_ptr<IInventoryResource>> LaterRewards();
    static std::string CurrentEventName();
};

}  // namespace game
