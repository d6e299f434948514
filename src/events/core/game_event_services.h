#pragma once

#include <cstdint>
#include <stdexcept>

#include "data/date/date_service.h"
#include "inventory/inventory_manager.h"
#include "services/core/services_manager.h"

namespace game::events::detail {

/// The salt of the random stream every draw of the game events comes from: the slots' weighted
/// picks, the level seeds, the next level of a ladder and a respawn delay. Which events the
/// tables ship then changes none of the draws that the races and other features make.
inline constexpr uint32_t EVENT_DRAWS_STREAM = 0x45564E54;

/// The inventory that the game events read and write; an error until it has started.
inline InventoryManager& Inventory() {
    if (auto* found = InventoryManager::Instance()) return *found;
    throw std::runtime_error("[GameEvent] the inventory manager has not started");
}

/// One of the date services; an error until it has started.
template <class Service>
Service& DateService() {
    auto* found = pellwick::services::ServicesManager::Instance().GetService<Service>();
    if (!found) throw std::runtime_error("[GameEvent] a date service has not started");
    return *found;
}

/// Now on the server's clock, in UTC seconds.
inline int64_t ServerNow() {
    return DateService<pellwick::data::date::OnlineDateService>().TimestampSecondsUtc();
}

/// Now on the device's clock, in its local seconds.
inline int64_t DeviceNow() {
    return DateService<pellwick::data::date::LocalDateService>().TimestampSeconds();
}

}  // namespace game::events::detail
