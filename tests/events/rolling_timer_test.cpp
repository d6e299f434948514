/*
 * Checks when the different rolling timers count as started, in progress and finished, mostly at
 * the exact seconds where the answer changes. Live and cyclic timers take their window from dates
 * and follow the server clock; loop timers are started explicitly, follow the device clock and
 * save their start under an id. The tests move one clock by known amounts and poll with
 * UpdateState, counting the state events. Restarts, an older save format and the remaining time
 * texts are covered as well.
 */
#include "events/rolling/rolling_timer.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "events_fixture.h"

namespace game::events {
namespace {

class RollingTimerTest : public testing::EventsTest {
protected:
    // Creates a timer and hands its ownership to the fixture. The returned reference stays usable
    // when more timers are made, because the vector holds handles and growing it does not move the
    // timers.
    template <class T, class... Args>
    T& Make(Args&&... args) {
        T& timer = engine::New<T>(std::forward<Args>(args)...);
        _timers.emplace_back(timer);
        return timer;
    }
    void TearDown() override {
        // Releases the timers before the base fixture tears down the environment they were made
        // in.
        _timers.clear();
        EventsTest::TearDown();
    }

private:
    std::vector<engine::Owned<RollingTimer>> _timers;
};

TEST_F(RollingTimerTest, ALiveTimerIncludesBothEndsAndFinishesTheSecondAfter) {
    const int64_t now = ServerNow();
    // The window ends at the current second and that second still belongs to it, so the timer is
    // in progress with 0 seconds remaining.
    LiveTimer& timer = Make<LiveTimer>(now - 100, now);
    EXPECT_TRUE(timer.IsStarted());
    EXPECT_TRUE(timer.IsInProgress());
    EXPECT_FALSE(timer.IsFinished());
    EXPECT_EQ(timer.GetRemainingSeconds(), 0);
    int raised = 0;
    timer.onStateChangedEvent.Add(engine::Forever, "count", [&](RollingTimer&) { ++raised; });
    // Polling a running timer raises nothing; the event comes with the finished state.
    timer.UpdateState();
    EXPECT_EQ(raised, 0);
    MoveServer(1);
    EXPECT_FALSE(timer.IsInProgress());
    EXPECT_TRUE(timer.IsFinished());
    timer.UpdateState();
    timer.UpdateState();
    EXPECT_EQ(raised, 2) << "it raises at every poll while finished";

    // Starts 7200 seconds ahead and lasts 36 hours. A window in the future is neither started nor
    // finished.
    LiveTimer& later = Make<LiveTimer>(ServerNow() + 7200, ServerNow() + 7200 + 36 * 3600);
    EXPECT_FALSE(later.IsStarted());
    EXPECT_FALSE(later.IsFinished());
    EXPECT_EQ(later.GetSecondsBeforeStart(), 7200);
    EXPECT_EQ(later.DurationHours(), 36);
    EXPECT_EQ(later.DurationSeconds(), 36 * 3600);
}

TEST_F(RollingTimerTest, ACyclicTimerRunsItsWindowsAndReadsFinishedInTheGaps) {
    // A window of 3600 seconds and a gap of 82800 make a cycle of 86400. At second 3599 one second
    // is left.
    const int64_t base = ServerNow() - 3599;
    CyclicTimer& timer = Make<CyclicTimer>(base, 3600, 82800, 0);
    EXPECT_TRUE(timer.IsInProgress());
    EXPECT_EQ(timer.GetRemainingSeconds(), 1);
    EXPECT_EQ(timer.StartDate(), base);
    MoveServer(1);  // base + 3600: the gap
    // Second 3600 is already outside, so the end is exclusive here, unlike the live timer's.
    EXPECT_FALSE(timer.IsInProgress());
    EXPECT_TRUE(timer.IsFinished());
    EXPECT_FALSE(timer.IsStarted());
    // In the gap the start date already points to the next window, 86400 - 3600 = 82800 seconds
    // away, which is why the timer reads as finished and not started.
    EXPECT_EQ(timer.StartDate(), base + 86400);
    EXPECT_EQ(timer.GetSecondsBeforeStart(), 86400 - 3600);
    MoveServer(82800);  // the next window opens
    EXPECT_TRUE(timer.IsInProgress());
    // The same date as in the gap: entering the window does not move the start on by another
    // cycle.
    EXPECT_EQ(timer.StartDate(), base + 86400);

    CyclicTimer copy(timer);
    EXPECT_EQ(copy.StartDate(), timer.StartDate());
    EXPECT_EQ(copy.DurationSeconds(), 3600);
}

TEST_F(RollingTimerTest, ACycleBeforeItsBaseOrWithoutAPeriodStaysAtItsBase) {
    const int64_t now = ServerNow();
    CyclicTimer& before = Make<CyclicTimer>(now + 50, 3600, 3600, 0);
    // Before the base date no window has passed, so this is not the finished state that a gap
    // between windows gives.
    EXPECT_FALSE(before.IsFinished());
    EXPECT_FALSE(before.IsStarted());
    EXPECT_EQ(before.StartDate(), now + 50);
    // Window and gap are both zero, so there is no period to divide the elapsed time by; the start
    // must stay at the base however far the clock moves.
    CyclicTimer& flat = Make<CyclicTimer>(now - 10000, 0, 0, 0);
    EXPECT_EQ(flat.StartDate(), now - 10000);
    MoveServer(1000000);
    EXPECT_EQ(flat.StartDate(), now - 10000);
    // 117 seconds after the base, with a cycle of 15, is 7 full cycles and 12 seconds. 12 is past
    // the window of 10, so the eighth cycle's start, 220, is returned.
    EXPECT_EQ(CycleStart(100, 10, 5, 100 + 15 * 7 + 12), 100 + 15 * 8) << "in the gap: next";
}

TEST_F(RollingTimerTest, ACyclicLiveTimerOffsetsItsCycleAndRaisesWheneverFinished) {
    const int64_t now = ServerNow();
    // The first window ran from now - 5400 to now - 1800, and the next opens at now + 1800, so now
    // falls in the gap.
    CyclicLiveTimer& timer = Make<CyclicLiveTimer>(now - 5400, 3600, 3600, 0);
    EXPECT_TRUE(timer.IsFinished()) << "the first window is over, the second not begun";
    int raised = 0;
    timer.onStateChangedEvent.Add(engine::Forever, "count", [&](RollingTimer&) { ++raised; });
    timer.UpdateState();
    EXPECT_EQ(raised, 1) << "without the started test";
    EXPECT_EQ(timer.StartDate(), now + 1800) << "the next window";
    // The offset of 1800 moves the base from now - 9000 to now - 7200. One full cycle of 7200
    // later the second window opens exactly now, with all its 3600 seconds left.
    CyclicLiveTimer& offset = Make<CyclicLiveTimer>(now - 9000, 3600, 3600, 1800);
    EXPECT_EQ(offset.BaseDate(), now - 7200);
    EXPECT_TRUE(offset.IsInProgress());
    EXPECT_EQ(offset.StartDate(), now);
    EXPECT_EQ(offset.GetRemainingSeconds(), 3600);
    CyclicLiveTimer copy(offset);
    EXPECT_EQ(copy.StartDate(), offset.StartDate());
    EXPECT_EQ(copy.EndDate(), offset.EndDate());
}

TEST_F(RollingTimerTest, ALoopTimerRunsItsHoursEndExclusiveAndSurvivesARestart) {
    // The id is what the saved start is found by, so the timer made after the restart has to
    // repeat it.
    LoopTimer& timer = Make<LoopTimer>("daily_slot", 5, 24);
    EXPECT_FALSE(timer.IsStarted());
    EXPECT_FALSE(timer.IsInProgress() && timer.IsStarted());
    int raised = 0;
    timer.onStateChangedEvent.Add(engine::Forever, "count", [&](RollingTimer&) { ++raised; });
    // With false the start hour 5 is ignored and the timer begins at the current device second.
    // Starting raises the event once.
    timer.StartTimer(false);
    EXPECT_EQ(raised, 1);
    const int64_t start = timer.StartDate();
    EXPECT_EQ(start, DeviceNow());
    EXPECT_TRUE(timer.IsInProgress());
    // At 86399 of 86400 seconds one is left, at 86400 the timer is neither in progress nor
    // finished, and at 86401 it is finished.
    MoveDevice(86399);
    EXPECT_TRUE(timer.IsInProgress());
    EXPECT_EQ(timer.RemainingSeconds(), 1);
    MoveDevice(1);
    EXPECT_FALSE(timer.IsInProgress());
    EXPECT_FALSE(timer.IsFinished()) << "at exactly the end second it is neither";
    MoveDevice(1);
    EXPECT_TRUE(timer.IsFinished());
    timer.UpdateState();
    // One event for the start and one for this poll of the finished timer.
    EXPECT_EQ(raised, 2);

    RestartAll();
    LoopTimer& again = Make<LoopTimer>("daily_slot", 5, 24);
    EXPECT_EQ(again.StartDate(), start);
    // Stopping forgets the start, so a timer that was past its end no longer reads as finished
    // either.
    again.StopTimer();
    EXPECT_FALSE(again.IsStarted());
    EXPECT_FALSE(again.IsFinished());
}

TEST_F(RollingTimerTest, ALoopTimerWithAStartHourBeginsAtItsLastPassing) {
    LoopTimer& timer = Make<LoopTimer>("hourly", 5, 24);
    // With true the start is moved back to the latest moment when the local clock showed the start
    // hour, at most a day ago.
    timer.StartTimer(true);
    const int64_t start = timer.StartDate();
    // The remainder is taken twice because % keeps the sign of a negative number in C++; adding
    // 86400 in between brings the result into 0 to 86399.
    EXPECT_EQ(((start % 86400) + 86400) % 86400, 5 * 3600) << "local time of day is 05:00";
    EXPECT_LE(start, DeviceNow());
    EXPECT_GT(start, DeviceNow() - 86400);
}

TEST_F(RollingTimerTest, ALoopTimerMovesTheOlderBareNumberIntoItsRecordOnce) {
    auto* cache = GameServices::DataCache();
    ASSERT_NE(cache, nullptr);
    // Written before the timer exists, as a plain number under the older key. Once the start has
    // been read, the value sits in the "_obj" record and the old key is gone.
    cache->SetLong("game.timer_old_offer", 1234567, true);
    LoopTimer& timer = Make<LoopTimer>("old_offer", 0, 6);
    EXPECT_EQ(timer.StartDate(), 1234567);
    EXPECT_FALSE(cache->HasDataKey("game.timer_old_offer"));
    EXPECT_TRUE(cache->HasDataKey("game.timer_old_offer_obj"));
    cache->SetLong("game.timer_old_offer", 42, true);  // an older build writes again
    EXPECT_EQ(timer.StartDate(), 1234567) << "the record wins once it exists";
}

TEST_F(RollingTimerTest, RemainingTimeTextsJoinTwoDigitUnits) {
    const std::string h = RollingTimer::LocalizedHour();
    const std::string m = RollingTimer::LocalizedMinute();
    const std::string s = RollingTimer::LocalizedSecond();
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, each padded to two digits.
    LiveTimer& live = Make<LiveTimer>(ServerNow() - 10, ServerNow() + 3725);
    EXPECT_EQ(live.GetRemainingTimeString(), "01" + h + "02" + m + "05" + s);
    // Hours are not turned into days or cut to two digits, so 100 hours stay "100".
    LiveTimer& long_ = Make<LiveTimer>(ServerNow(), ServerNow() + 100 * 3600);
    EXPECT_EQ(long_.GetRemainingTimeString(), "100" + h + "00" + m + "00" + s);
    LoopTimer& loop = Make<LoopTimer>("text", 0, 2);
    loop.StartTimer(false);
    // Moves 3475 seconds into a loop of 7200, which leaves 3725, the same remainder as the live
    // timer above.
    MoveDevice(3600 - 3725 + 3600);  // 3725 seconds left
    EXPECT_EQ(loop.GetRemainingTimeString(), "01" + h + "02" + m + "05" + s);
    EXPECT_EQ(Make<PermanentTimer>().GetRemainingTimeString(), "");
    EXPECT_FALSE(Make<FinishedTimer>().GetRemainingTimeString().empty());
}

TEST_F(RollingTimerTest, ThePermanentAndTheFinishedTimerAnswerAlike) {
    PermanentTimer& permanent = Make<PermanentTimer>();
    FinishedTimer& finished = Make<FinishedTimer>();
    // Holds references to the base class, so the virtual answers are tested. The permanent timer
    // reports the largest int64 as both remaining time and duration; adding a date to that value
    // would overflow.
    const struct {
        RollingTimer& timer;
        bool started, inProgress, isFinished;
        int64_t remaining;
    } cases[] = {{permanent, true, true, false, std::numeric_limits<int64_t>::max()},
                 {finished, false, false, true, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.timer.IsStarted(), c.started);
        EXPECT_EQ(c.timer.IsInProgress(), c.inProgress);
        EXPECT_EQ(c.timer.IsFinished(), c.isFinished);
        EXPECT_EQ(c.timer.GetRemainingSeconds(), c.remaining);
        EXPECT_EQ(c.timer.DurationSeconds(), c.remaining);
    }
}

}  // namespace
}  // namespace game::events
