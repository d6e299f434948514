#pragma once

#include <string>

#include "core/events/event_bus.h"

namespace game::liveevents {

/// A sharable special offer tied to the squad event was bought: its id, and the funnel under
/// which the squad mates' gift is followed. Sent by the shop on the game's bus.
struct SquadOfferPurchasedEvent : events::IEvent {
    std::string offerId;
    std::string funnelId;
    bool operator==(const SquadOfferPurchasedEvent& other) const {
        return offerId == other.offerId && funnelId == other.funnelId;
    }
};

}  // namespace game::liveevents
