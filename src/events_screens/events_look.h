#pragma once

#include <optional>

#include "data/inventory/player_inventory_service.h"

namespace game::events {

/// One look at the running events, as a page shows them: while it lives, the inventory's changes
/// that the first sightings make (an event's start writes ten or so counters and flags) stay in
/// memory, and its end writes the inventory once with all of them. A kill inside the look leaves
/// the stored inventory wholly before it. Main thread only; looks nest.
class EventsLook {
public:
    EventsLook();

private:
    std::optional<pellwick::data::inventory::PlayerInventoryService::WriteHold> _writes;
};

}  // namespace game::events
