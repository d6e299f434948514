/*
 * Keeps at most one waiting event per pair of event type and tournament id, in arrival order.
 */
#include "tournaments/tournament_event.h"

#include <algorithm>

namespace game::tournaments {

bool PendingTournamentEvents::Enqueue(TournamentEvent event) {
    // An event without a tournament counts as id "", so two such events of one type collide.
    const std::string id = event.Tournament ? event.Tournament->Data().Id : std::string();
    const bool waiting = std::any_of(_events.begin(), _events.end(), [&](const TournamentEvent& e) {
        return e.EventType == event.EventType &&
               (e.Tournament ? e.Tournament->Data().Id : std::string()) == id;
    });
    if (waiting) return false;
    _events.push_back(std::move(event));
    return true;
}

// The queue must not be empty: check Empty() first.
TournamentEvent PendingTournamentEvents::Dequeue() {
    TournamentEvent event = std::move(_events.front());
    _events.pop_front();
    return event;
}

}  // namespace game::tournaments
