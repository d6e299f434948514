// The queue of tournament events that wait for their popups.
#include <gtest/gtest.h>

#include "tournaments/tournament_event.h"

namespace game::tournaments {
namespace {

// Each call returns a separate instance, so two tournaments can share an id without being the same
// object. The configuration stays empty because the queue is tested on ids alone.
TournamentPtr Named(const std::string& id) {
    TournamentData data;
    data.Id = id;
    return std::make_shared<Tournament>(data, gamedata::TournamentConfig{}, TournamentSchedule{});
}

TournamentEvent Event(TournamentEventType type, TournamentPtr tournament) {
    TournamentEvent event;
    event.EventType = type;
    event.Tournament = std::move(tournament);
    return event;
}

TEST(PendingTournamentEvents, OneEventOfAKindPerTournamentInArrivalOrder) {
    const TournamentPtr weekly = Named("weekly");
    const TournamentPtr rebuilt = Named("weekly");
    const TournamentPtr other = Named("other");
    PendingTournamentEvents queue;
    EXPECT_TRUE(queue.Enqueue(Event(TournamentEventType::TOURNAMENT_TIMER_RESET, weekly)));
    EXPECT_TRUE(queue.Enqueue(Event(TournamentEventType::TOURNAMENT_STEP_END, weekly)));
    // A duplicate is refused by its kind and tournament id together; comparing pointers would let
    // this one in.
    EXPECT_FALSE(queue.Enqueue(Event(TournamentEventType::TOURNAMENT_STEP_END, rebuilt)))
        << "the same tournament id, though another instance";
    EXPECT_TRUE(queue.Enqueue(Event(TournamentEventType::TOURNAMENT_STEP_END, other)));
    ASSERT_EQ(queue.Size(), 3u);
    EXPECT_EQ(queue.Dequeue().EventType, TournamentEventType::TOURNAMENT_TIMER_RESET);
    // Front leaves the event in place, which is why a Dequeue follows. It still holds the first
    // instance, so the refused event did not replace the waiting one.
    EXPECT_EQ(queue.Front().Tournament, weekly);
    queue.Dequeue();
    EXPECT_TRUE(queue.Enqueue(Event(TournamentEventType::TOURNAMENT_STEP_END, weekly)))
        << "once the first has left, the next one waits";
    // The event that was let in again stands behind the other tournament's, not at its former
    // place.
    EXPECT_EQ(queue.Dequeue().Tournament, other);
    EXPECT_EQ(queue.Dequeue().Tournament, weekly);
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace game::tournaments
