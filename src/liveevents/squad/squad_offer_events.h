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

/// A squad mate came by since the player's last squad offer: the mate's champ thanks the buyer.
struct SendFeedbackEvent : events::IEvent {
    std::string memberId;
    bool operator==(const SendFeedbackEvent& other) const { return memberId == other.memberId; }
};

/// One mate of the squad as it was when the player last bought a squad offer, and whether that
/// mate has thanked the player for it yet.
struct MemberFeedback {
    std::string memberId;
    bool sentFeedback = false;
    bool operator==(const MemberFeedback&) const = default;
};

}  // namespace game::liveevents
