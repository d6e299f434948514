/*
 * Checks countdown timers whose state follows from a stored start and duration set against the
 * device clock, so they go on while no game is running. Each test makes a timer by name, stores a
 * start with `SetTimer` and, where notices matter, listens before `StartTimer`, whose first check
 * already raises one. The record sits in the store under a key built from the name, so a second
 * object of that name resumes the same countdown. Other tests place the start a chosen number of
 * seconds away from now and read the state with no routine running.
 */
#include "core/time/timer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "time_fixture.h"

namespace game {
namespace {

/// Counts a timer's notices.
struct Notices {
    int updates = 0, starts = 0, finishes = 0;
    // The callbacks keep the address of this object, so it must stay in place for as long as the
    // timer can raise a notice.
    void Listen(Timer& timer) {
        timer.AddUpdateListener(
            engine::Callback<void()>(engine::Forever, "test", [this] { ++updates; }));
        timer.AddStartListener(
            engine::Callback<void()>(engine::Forever, "test", [this] { ++starts; }));
        timer.AddFinishListener(
            engine::Callback<void()>(engine::Forever, "test", [this] { ++finishes; }));
    }
};

class TimerTest : public testing::TimeTest {
protected:
    /// The asset as a launch loads it: a fresh object of that name.
    Timer& MakeTimer(const std::string& name, int64_t duration) {
        // The name is set before validation because the storage keys are built from it; the
        // duration given here is the authored one, which can differ from the stored one.
        Timer& timer = engine::New<Timer>();
        timer.SetName(name);
        timer.duration = duration;
        timer.Validate();
        _timers.push_back(engine::Ref<Timer>(&timer));
        return timer;
    }
    void TearDown() override {
        // Timers are destroyed before the base fixture stops the services they store through.
        for (auto& timer : _timers) engine::Object::DestroyImmediate(timer.Get());
        TimeTest::TearDown();
    }

private:
    std::vector<engine::Ref<Timer>> _timers;
};

TEST_F(TimerTest, AnAuthoredTimerDerivesItsKeysFromItsAssetName) {
    // A feature's asset, as the feature's resources folder holds it.
    const std::filesystem::path previous = engine::AssetDatabase::Root();
    const std::filesystem::path folder = temp.Path() / "assets" / "shop" / "resources" / "Timers";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "BlackMarketRefresh.yaml")
        << "type: Game.Timer\nduration: 86400\nupdateDelta: 0.5\n";
    // The asset root is process-wide. Resources are unloaded after each change of root so that
    // nothing cached under the other root answers a load.
    engine::AssetDatabase::SetRoot(temp.Path() / "assets");
    engine::Resources::Unload();
    Timer* timer = engine::Resources::Load<Timer>("Timers/BlackMarketRefresh");
    // The root is put back before the first `ASSERT_NE`, which leaves the test at once on failure
    // and would otherwise leave later tests on the temporary folder.
    engine::AssetDatabase::SetRoot(previous);
    engine::Resources::Unload();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->duration, 86400);
    EXPECT_FLOAT_EQ(timer->updateDelta, 0.5f);
    EXPECT_EQ(timer->StartTimeKey(), "timer_BlackMarketRefresh");
    EXPECT_EQ(timer->DurationKey(), "timer_BlackMarketRefresh_duration");
    EXPECT_EQ(timer->ObjectKey(), "timer_BlackMarketRefresh_obj");
}

TEST_F(TimerTest, ACountdownRunsOnWhileTheGameIsClosedAndFinishesAtTheNextStart) {
    Timer& timer = MakeTimer("TicketRefill", 300);
    Notices notices;
    notices.Listen(timer);
    // With no argument the start is the present moment, and the authored 300 seconds become the
    // stored duration, as the record below shows.
    timer.SetTimer();
    timer.StartTimer(true);
    EXPECT_EQ(notices.updates, 1) << "the first check runs at once";
    RunSeconds(1.5);
    EXPECT_EQ(notices.starts, 1);
    EXPECT_FALSE(timer.IsFinished());
    // A second and a half has passed, or more on a loaded machine.
    EXPECT_GT(timer.TimeLeft(), 280);
    EXPECT_LT(timer.TimeLeft(), 300);
    EXPECT_EQ(TimeManager::FormatTimeShort(299), "4m 59s") << "a label reads so";
    // The exact text matters: this is the saved form, and a change to it would leave countdowns
    // already saved unreadable.
    EXPECT_EQ(
        store->GetStringFromFile(timer.ObjectKey()),
        "{\"value\":{\"StartTime\":" + std::to_string(timer.StartTime()) + ",\"Duration\":300}}");
    EXPECT_TRUE(Marked(timer.ObjectKey())) << "the countdown goes up with the progress";

    // Closed for ten minutes; nothing runs until the feature loads its timer again.
    Restart();
    AdvanceDevice(engine::TimeSpan(0, 0, 10, 0));
    Restart();
    Timer& reloaded = MakeTimer("TicketRefill", 300);
    Notices after;
    after.Listen(reloaded);
    EXPECT_TRUE(reloaded.IsFinished());
    EXPECT_LT(reloaded.TimeLeft(), -290);
    reloaded.StartTimer(false);
    EXPECT_EQ(after.finishes, 1) << "the first check reports the finish at once";
    EXPECT_EQ(after.updates, 0);
    RunSeconds(3);
    EXPECT_EQ(after.finishes, 1) << "and the routine has ended";
    reloaded.LoadTimer();
    EXPECT_EQ(after.finishes, 1) << "loading a finished timer starts nothing";
}

TEST_F(TimerTest, FinishesWhileRunningOnceItsEndHasPassed) {
    Timer& timer = MakeTimer("Slot", 2);
    Notices notices;
    notices.Listen(timer);
    timer.SetTimer();
    timer.StartTimer(true);
    RunSeconds(1.2);
    EXPECT_EQ(notices.starts, 1);
    EXPECT_TRUE(timer.IsInProgress());
    // Time is kept in whole seconds, so after 1.2 of the 2 seconds one is left.
    EXPECT_EQ(timer.TimeLeft(), 1);
    RunSeconds(3);
    EXPECT_EQ(notices.finishes, 1);
    EXPECT_EQ(notices.starts, 1);
    // Once the finish is told, the update count must stand still, which shows that the polling has
    // ended.
    const int updates = notices.updates;
    RunSeconds(3);
    EXPECT_EQ(notices.updates, updates);
}

TEST_F(TimerTest, ADurationOfZeroIsInProgressForEverAndNeverFinished) {
    Timer& timer = MakeTimer("Forever", 0);
    // The start lies ten seconds back, so with a duration of zero the end has long passed, and
    // still the timer does not finish.
    timer.SetTimer(int64_t(DeviceUtcSeconds() - 10));
    timer.StartTimer(true);
    EXPECT_EQ(timer.Duration(), 0);
    EXPECT_TRUE(timer.IsInProgress());
    EXPECT_FALSE(timer.IsFinished());
    EXPECT_FALSE(timer.IsLoading());
    EXPECT_EQ(timer.ToString(), "") << "nothing to show without a duration";

    // At its very end a timer is still in progress, and not finished.
    Timer& exact = MakeTimer("Exact", 100);
    // Start plus duration is exactly now. Finishing needs the end to lie behind the present
    // second, so equality still counts as in progress.
    exact.SetTimer(DeviceUtcSeconds() - 100);
    exact.SetDuration(100);
    EXPECT_TRUE(exact.IsInProgress());
    EXPECT_FALSE(exact.IsFinished());
    exact.SetTimer(DeviceUtcSeconds() + 50);
    EXPECT_TRUE(exact.IsLoading()) << "a start ahead has not begun";
    EXPECT_FALSE(exact.IsInProgress());
}

TEST_F(TimerTest, RemovingTimeNeverMovesTheEndPastNow) {
    // 300 - 600 would give -300 but stops at 0, and 1000 - 600 leaves 400. A timer 50 seconds past
    // its end also answers 0.
    const std::tuple<int64_t, int32_t, int32_t> cases[] = {
        {300, 600, 0}, {1000, 600, 400}, {-50, 600, 0}};  // seconds left, removed, left after
    for (const auto& [left, removed, after] : cases) {
        // Each case has its own name and so its own record; a shared one would carry the start of
        // the case before.
        Timer& timer = MakeTimer("Cut" + std::to_string(left), 0);
        timer.SetDuration(1000);
        // With a duration of 1000 this start puts the end at now plus `left`.
        timer.SetTimer(DeviceUtcSeconds() - 1000 + left);
        timer.RemoveTime(removed);
        EXPECT_EQ(timer.TimeLeft(), after) << left;
    }
}

TEST_F(TimerTest, ReadsTheOlderTwoKeysOnceIntoTheRecord) {
    // The older form keeps start and duration as two separate numbers. Reading the timer moves
    // both into the single record and deletes the old keys, so they cannot override a later start.
    store->SetLong("timer_Shop", 1'700'000'000);
    store->SetLong("timer_Shop_duration", 3600);
    Timer& timer = MakeTimer("Shop", 3600);
    EXPECT_EQ(timer.StartTime(), 1'700'000'000);
    EXPECT_EQ(timer.Duration(), 3600);
    EXPECT_FALSE(store->HasDataKey("timer_Shop"));
    EXPECT_FALSE(store->HasDataKey("timer_Shop_duration"));
    EXPECT_TRUE(store->HasDataKey("timer_Shop_obj"));

    Timer& never = MakeTimer("Never", 60);
    EXPECT_EQ(never.StartTime(), 0) << "a timer never stored starts at 0 for 0 seconds";
    // The stored duration is answered, not the authored 60.
    EXPECT_EQ(never.Duration(), 0);
}

TEST_F(TimerTest, AnUnreadableRecordReadsAsMinusOneAndIsNeverFinished) {
    pellwick::data::testing::ErrorCapture errors;
    // The text breaks off before the start's value, so it cannot be parsed.
    store->SetStringInFile("timer_Broken_obj", "{\"value\":{\"StartTime\":");
    Timer& timer = MakeTimer("Broken", 60);
    // -1 tells an unreadable record from one never stored, which answers 0. Four reads follow, yet
    // the error is logged once.
    EXPECT_EQ(timer.StartTime(), -1);
    EXPECT_EQ(timer.Duration(), -1);
    EXPECT_FALSE(timer.IsFinished());
    EXPECT_TRUE(timer.IsInProgress());
    EXPECT_EQ(errors.Count("Failed to parse json string {\"value\":{\"StartTime\":"), 1)
        << "the data cache logs what it could not read";
}

TEST_F(TimerTest, StoppingEndsItsRoutinesAndDropsTheListenersAddedInCode) {
    Timer& timer = MakeTimer("Stop", 60);
    Notices notices;
    notices.Listen(timer);
    timer.SetTimer();
    timer.StartTimer(true);
    timer.StartTimer(false);  // each start adds a routine
    EXPECT_EQ(notices.updates, 2);
    timer.StopTimer();
    EXPECT_FALSE(timer.isInProgress);
    RunSeconds(3);
    // The listeners went with the stop, so even a forced finish reaches nobody until new ones are
    // added.
    timer.ForceFinish();
    EXPECT_EQ(notices.updates, 2);
    EXPECT_EQ(notices.finishes, 0);
    Notices later;
    later.Listen(timer);
    timer.ForceFinish();
    EXPECT_EQ(later.finishes, 1) << "a forced finish raises the notice";
    EXPECT_EQ(timer.Duration(), 60) << "and changes nothing stored";
}

TEST_F(TimerTest, WritesTheTimeLeftOrTheTimeSinceTheStart) {
    Timer& timer = MakeTimer("Label", 3725);
    // One second of 3726 has passed, which leaves 3725, or 1 h 2 min 5 s. The stored duration wins
    // over the authored one.
    timer.SetDuration(3726);
    timer.SetTimer(DeviceUtcSeconds() - 1);
    EXPECT_EQ(timer.GetDurationLeftFormat(false), "1h02m05s");
    EXPECT_EQ(timer.ToString(), "1h02m05s");
    timer.SetDuration(30);
    timer.SetTimer(DeviceUtcSeconds() - 20);
    EXPECT_EQ(timer.ToString(), "10s");
    // The 30 seconds ended 70 seconds ago. `ToString` turns to the 100 seconds since the start, 1
    // min 40 s, while the time left is held at zero.
    timer.SetTimer(DeviceUtcSeconds() - 100);
    EXPECT_EQ(timer.ToString(), "0h01m40s") << "over, it counts the time since its start";
    EXPECT_EQ(timer.GetDurationLeftFormat(true), "0s");
}

}  // namespace
}  // namespace game
