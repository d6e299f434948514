/*
 * Checks timers whose state follows from a start, a duration and the date service, and a service
 * that counts play time apart from real time. The wall clock is held at one instant, so a timer
 * moves on only as the tests run frames. State can be read without starting a timer; the events
 * need Start and then frames. The second half moves the engine clock to given times and switches
 * focus on and off between them.
 */
#include "data/date/timer.h"

#include "data/timer/game_timer_service.h"
#include "engine/app/loop.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "services/core/services_manager.h"
#include "support/engine_test.h"

namespace pellwick::data::date {
namespace {

/// A scene component that only hosts routines.
class TimerRunner : public engine::Behaviour {};
REGISTER_TYPE(TimerRunner, engine::Behaviour) {}

/// Counts a timer's events.
struct Events {
    // The listeners capture this object, so it must stay in place for as long as the timer can
    // raise events.
    explicit Events(LocalTimer& timer) {
        timer.StartedEvent.Add(engine::Forever, "started", [this] { ++started; });
        timer.UpdatedEvent.Add(engine::Forever, "updated", [this] { ++updated; });
        timer.FinishedEvent.Add(engine::Forever, "finished", [this] { ++finished; });
    }
    int started = 0, updated = 0, finished = 0;
};

class TimerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The source is fixed before the date service is created and initialised, so the service
        // starts from this instant.
        engine::Clock::SetWallSource([] { return engine::DateTime(2026, 1, 1).Ticks(); });
        clock = &engine::New<LocalDateService>();
        (void)clock->AsyncInit().Result();
        // Tests place their timers relative to this one reading; once frames have run it lies in
        // the past.
        now = clock->TimestampSecondsUtc();
    }
    void TearDown() override {
        // The timers were built on the clock, so they are destroyed before it.
        for (LocalTimer* timer : timers) engine::Object::DestroyImmediate(timer);
        clock->ResetService();
        engine::Object::DestroyImmediate(clock);
        engine::Clock::SetWallSource(nullptr);
        services::ServicesManager::Instance().ResetServicesRegistry();
        EngineTest::TearDown();
    }
    // Start and duration are in seconds. The fixture keeps each timer and destroys it in TearDown,
    // so a test must not do so itself.
    LocalTimer& Timer(int64_t start, int64_t duration, float interval = 0.5f) {
        timers.push_back(&engine::New<LocalTimer>(*clock, start, duration, interval));
        return *timers.back();
    }
    LocalDateService* clock = nullptr;
    int64_t now = 0;
    std::vector<LocalTimer*> timers;
};

TEST_F(TimerTest, AFinitePeriodIsWaitingThenInProgressThenFinished) {
    // The edges matter here. At the start second the timer still waits, and 60 seconds later it is
    // still in progress with 0 left. It counts as finished one second after that, when the time
    // left is -1, as the value is not held at zero.
    const struct {
        int64_t startAgo;
        bool waiting, inProgress, finished;
        int32_t left;
    } cases[] = {
        {0, true, false, false, 60},
        {1, false, true, false, 59},
        {60, false, true, false, 0},
        {61, false, false, true, -1},
    };
    for (const auto& c : cases) {
        LocalTimer& timer = Timer(now - c.startAgo, 60);
        EXPECT_EQ(timer.IsWaitingToStart(), c.waiting) << c.startAgo;
        EXPECT_EQ(timer.IsInProgress(), c.inProgress) << c.startAgo;
        EXPECT_EQ(timer.IsFinished(), c.finished) << c.startAgo;
        EXPECT_EQ(timer.TimeLeft(), c.left) << c.startAgo;
    }
    EXPECT_FLOAT_EQ(Timer(now, 60).ProgressionRatio(), 0);
    EXPECT_FLOAT_EQ(Timer(now - 30, 60).ProgressionRatio(), 0.5f);
    // The ratio is not capped: 90 seconds into a period of 60 give 1.5.
    EXPECT_GT(Timer(now - 90, 60).ProgressionRatio(), 1);
    // A duration of zero means no end: the timer is in progress once its start has passed and does
    // not finish.
    LocalTimer& infinite = Timer(now - 5, 0);
    EXPECT_TRUE(infinite.IsInfinite() && infinite.IsInProgress());
    EXPECT_FALSE(infinite.IsFinished() || infinite.IsWaitingToStart());
    EXPECT_FALSE(Timer(now + 5, 0).IsInProgress());
}

TEST_F(TimerTest, RemovingTimeNeverMovesTheEndBeforeNow) {
    const struct {
        int64_t left;
        int32_t removed;
        int32_t after;
    } cases[] = {{100, 30, 70}, {10, 30, 0}, {-5, 30, 0}};
    for (const auto& c : cases) {
        // The start is chosen so that the end lies c.left seconds from now. With 10 left, removing
        // 30 would put the end 20 seconds back, so it stops at now. An end already 5 seconds past
        // is brought up to now as well.
        LocalTimer& timer = Timer(now - 100 + c.left, 100);
        timer.RemoveTime(c.removed);
        EXPECT_EQ(timer.TimeLeft(), c.after) << c.left;
    }
}

TEST_F(TimerTest, TheLoopRaisesStartedUpdatedAndFinishedOnEitherRunner) {
    auto& runner = engine::SceneObject::Create("Runner").AddComponent<TimerRunner>();
    for (const bool onRoutine : {false, true}) {
        // The time is read again because the first pass has run frames. The timer starts in 1
        // second and ends in 3; the first 26 frames reach 2.6 seconds and the next 30 reach 5.6.
        LocalTimer& timer = Timer(clock->TimestampSecondsUtc() + 1, 2);
        // The runner is chosen before Start, so the loop begins on it.
        if (onRoutine) timer.UseCoroutineForUpdate(runner);
        Events events(timer);
        timer.Start();
        EXPECT_EQ(events.started, 0) << onRoutine;
        RunFrames(26, 0.1);
        EXPECT_EQ(events.started, 1) << onRoutine;
        RunFrames(30, 0.1);
        EXPECT_EQ(events.finished, 1) << onRoutine;
        EXPECT_GE(events.updated, 6) << onRoutine;
        // Finishing clears the started flag, with no call to Stop.
        EXPECT_FALSE(timer.HasBeenStarted()) << onRoutine;
    }
}

TEST_F(TimerTest, AStoppedLoopRaisesNothingMoreAndAFinishedTimerStartsOnlyWhenForced) {
    LocalTimer& running = Timer(now - 1, 60);
    Events events(running);
    running.Start();
    RunFrames(10, 0.1);
    running.Stop();
    RunFrames(30, 0.1);
    EXPECT_EQ(events.finished, 0);

    LocalTimer& over = Timer(now - 100, 10);
    Events overEvents(over);
    // The period is long over, so a plain Start is ignored and the flag stays off.
    over.Start();
    EXPECT_FALSE(over.HasBeenStarted());
    // A forced start lets the loop run once: it finds the period over and raises finished without
    // started.
    over.Start(true);
    RunFrames(1);
    EXPECT_EQ(overEvents.finished, 1);
    EXPECT_EQ(overEvents.started, 0);
    EXPECT_EQ(over.ToString(), "[Timer StartTime=" + std::to_string(now - 100) +
                                   ", Duration=10, HasBeenStarted=False, IsInProgress=False, "
                                   "IsFinished=True]");
}

}  // namespace
}  // namespace pellwick::data::date

namespace pellwick::data::timer {
namespace {

class GameTimerServiceTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        // Focus is held by the loop and not by the fixture, so it is restored here even when a
        // test ends while focus is off.
        engine::Loop::SetFocus(true);
        EngineTest::TearDown();
    }
    // Takes a point on the unscaled clock, not a length of time, and runs half-second frames up to
    // it. The small margin keeps a rounding error from costing one frame more.
    static void RunUntil(double realTime) {
        while (engine::Clock::UnscaledTime() < realTime - 1e-6) RunFrames(1, 0.5);
    }
};

TEST_F(GameTimerServiceTest, PlayTimeLeavesOutTheTimeOutOfFocus) {
    auto& timer = engine::New<GameTimerService>();
    (void)timer.AsyncInit().Result();
    std::vector<bool> changes;
    timer.OnFocusChanged.Add(engine::Forever, "changes", [&](bool on) { changes.push_back(on); });
    RunUntil(100);
    EXPECT_FLOAT_EQ(timer.GetPlaytimeSinceStartup(), 100);
    engine::Loop::SetFocus(false);
    RunUntil(130);
    engine::Loop::SetFocus(true);
    // The repeated call changes nothing and is not announced, so the list ends with one false and
    // one true.
    engine::Loop::SetFocus(true);
    RunUntil(150);
    // Initialising again at 150 sets a new starting point for the values since reset; the 30
    // seconds without focus still count against those since startup.
    timer.ResetService();
    (void)timer.AsyncInit().Result();
    RunUntil(200);
    // At 200 the play time is 200 less the 30 seconds from 100 to 130. Since the reset at 150
    // focus was never lost, so play time and real time are both 50.
    EXPECT_FLOAT_EQ(timer.GetPlaytimeSinceStartup(), 170);
    EXPECT_FLOAT_EQ(timer.GetPlaytimeSinceReset(), 50);
    EXPECT_FLOAT_EQ(timer.GetRealtimeSinceReset(), 50);
    // The argument asks about an earlier moment. At 140 the second reset had not happened, so
    // counting runs from the beginning: 140 less 30 is 110.
    EXPECT_FLOAT_EQ(timer.GetPlaytimeSinceReset(140), 110);
    // The moment 120 lies inside the span without focus, where play time stands still at 100.
    EXPECT_FLOAT_EQ(timer.GetPlaytimeSinceStartup(120), 100);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    timer.ResetService();
    engine::Object::DestroyImmediate(&timer);
}

}  // namespace
}  // namespace pellwick::data::timer
