#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "core/events/event_bus.h"
#include "tournaments/tournament_leaderboard.h"

namespace game::tournaments {

/// A tournament started, ended, ended a step, started a step or had its timers reset, with the
/// final leaderboard of the step it is about. The screens fill the reward and animation fields.
struct TournamentEvent : events::IEvent {
    TournamentEventType EventType = TournamentEventType::TOURNAMENT_START;
    TournamentPtr Tournament;
    TournamentLeaderboardPtr FinalLeaderboard;
    Division ReachedDivision;
    std::string BestRewardId;
    int32_t BestRewardQuantity = 0;
    std::optional<int64_t> TournamentStartTime;
    std::optional<int32_t> StepIdx;
    bool OverrideAnimation = false;
    bool OverrideHasWon = false;
};

/// The local player's rank changed between two sorted leaderboards.
struct TournamentRankUpdateEvent : events::IEvent {
    RankedTournamentPlayer tournamentPlayer;
    int32_t totalPlayers = 0;
    std::string divisionId;
};

/// Asks the summary of a step's or tournament's end to open.
struct TournamentSummaryPopupOpenEvent : events::IEvent {
    explicit TournamentSummaryPopupOpenEvent(TournamentEvent event) : tournamentEvent(std::move(event)) {}
    const TournamentEvent& GetTournamentEvent() const { return tournamentEvent; }

private:
    TournamentEvent tournamentEvent;
};

/// The end popup of a tournament event was queued on the home page.
struct OnTournamentQueuedPopEvent : events::IEvent {
    TournamentEvent tournamentEvent;
};

/// The tournament events waiting for their popups, first in first out; an event of a kind
/// already waiting for the same tournament is dropped.
class PendingTournamentEvents {
public:
    /// False when an event of that kind for a tournament of that id already waits.
    bool Enqueue(TournamentEvent event);
    bool Empty() const { return _events.empty(); }
    size_t Size() const { return _events.size(); }
    const TournamentEvent& Front() const { return _events.front(); }
    TournamentEvent Dequeue();

private:
    std::deque<TournamentEvent> _events;
};

}  // namespace game::tournaments
