/*
 * Forwards questions from lower features to the live events through one table of function
 * pointers, held in a function-local static. Register fills the table and Unregister empties it;
 * each call looks at its own pointer and gives a neutral answer when that is null, so callers need
 * not know whether live events exist.
 */
#include "core/liveevents/live_event_calls.h"

#include <stdexcept>

namespace game {
namespace {

LiveEventCalls::Calls& Registered() {
    static LiveEventCalls::Calls calls;
    return calls;
}

// The event-ids pointer doubles as the mark of a registration, which is why Register refuses a
// table without it. The other pointers may stay null.
bool IsRegistered() { return Registered().availableEventIds != nullptr; }

}  // namespace

void LiveEventCalls::Register(const Calls& calls) {
    if (IsRegistered()) throw std::logic_error("the live events' calls are registered twice");
    if (!calls.availableEventIds)
        throw std::logic_error("the live events' calls are registered without their event ids");
    Registered() = calls;
}

// An empty table makes IsRegistered false again, so a later Register is accepted.
void LiveEventCalls::Unregister() { Registered() = Calls{}; }

std::vector<std::string> LiveEventCalls::AvailableEventIds() {
    return IsRegistered() ? Registered().availableEventIds() : std::vector<std::string>{};
}

std::vector<LiveEventCalls::Notice> LiveEventCalls::Notices() {
    return Registered().notices ? Registered().notices() : std::vector<Notice>{};
}

std::string LiveEventCalls::FirstCommunityEventText() {
    return Registered().firstCommunityEventText ? Registered().firstCommunityEventText()
                                                : std::string();
}

const events::LiveTimer* LiveEventCalls::LiveTimer(const std::string& eventId) {
    return Registered().liveTimer ? Registered().liveTimer(eventId) : nullptr;
}

bool LiveEventCalls::SquadOfferPurchased(const std::string& offerId,
                                         const std::string& giftFunnel) {
    // False means nobody was told; true means only that the call was passed on, since it returns
    // nothing itself.
    if (!Registered().squadOfferPurchased) return false;
    Registered().squadOfferPurchased(offerId, giftFunnel);
    return true;
}

bool LiveEventCalls::AddCustomCompensation(const std::string& messageKey,
                                           const std::string& titleKey,
                                           const std::vector<GiftResource>& resources) {
    // The null test short-circuits, so a missing call answers false.
    return Registered().addCustomCompensation &&
           Registered().addCustomCompensation(messageKey, titleKey, resources);
}

void LiveEventCalls::SupportDeskEvent(const std::string& name) {
    if (Registered().supportDeskEvent) Registered().supportDeskEvent(name);
}

}  // namespace game
