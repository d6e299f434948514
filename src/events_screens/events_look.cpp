/*
 * Holds the inventory's writes for as long as the look lives, or holds nothing when the service or
 * its controller is absent.
 */
#include "events_screens/events_look.h"

#include "services/core/services_manager.h"

namespace game::events {

EventsLook::EventsLook() {
    using pellwick::data::inventory::PlayerInventoryService;
    auto* inventory =
        pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
    if (inventory && inventory->MainController()) _writes.emplace(inventory->HoldWrites());
}

}  // namespace game::events
