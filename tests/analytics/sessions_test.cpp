/*
 * Simulates successive launches of the game and checks what the session services carry from one to
 * the next: session numbers, install and last-session dates, version history, heartbeats, crash
 * reports and the first-session mark. A launch saves the data cache, starts a new hub and then
 * starts the services on top, so state passes between runs through stored data. Tests that need a
 * past start the hub first, seed records into the cache and then launch. Time and focus are driven
 * by hand through frames, and results are read from the events and user properties that the hub
 * sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "analytics/tracking/crash_detector_service.h"
#include "analytics/tracking/is_first_session_service.h"
#include "analytics/tracking/launch_heartbeat_tracker_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "analytics_hub_fixture.h"
#include "data/file_storage.h"
#include "data/timer/game_timer_service.h"
#include "engine/app/loop.h"
#include "engine/storage/files.h"
#include "engine/time/clock.h"
#include "services/app_id/application_id.h"
#include "services/core/session_events.h"
#include "support/held_disk.h"

namespace pellwick::analytics::tracking {

namespace {

using testing::AnalyticsHubTest;

// Adds launches, absences and shortcuts to the stored records on top of the hub fixture.
class SessionsTest : public AnalyticsHubTest {
protected:
    // Focus and the wall clock are global to the engine, so they are restored for the next test.
    // The dates test installs a clock that reads a local variable of its body, which is gone by
    // now; it is dropped before the base class tears down.
    void TearDown() override {
        engine::Loop::SetFocus(true);
        engine::Clock::SetWallSource(nullptr);
        AnalyticsHubTest::TearDown();
    }
    /// A launch: the hub, the play-time service, the identity and the session tracker.
    SessionTrackerService& Launch() {
        // The cache is null before the first hub. Where a test has called StartHub and seeded
        // records, this save is what carries them into the launch.
        if (dataCache) dataCache->Save();  // what the last run kept
        StartHub();
        EndServicesStart();
        // Play time and application identity start before the tracker, which is started last and
        // returned.
        StartService<data::timer::GameTimerService>();
        StartService<app_id::ApplicationIdService>();
        return StartService<SessionTrackerService>();
    }
    // Returns the cache's object itself, not a snapshot: the version-history test edits it in
    // place and later events show the change.
    std::shared_ptr<PlayerStaticData> StaticData() {
        return dataCache->GetObject<PlayerStaticData>(
            SessionTrackerService::PLAYER_STATIC_DATA_KEY);
    }
    std::vector<std::string> SessionStartReasons() const {
        std::vector<std::string> reasons;
        for (const auto& event : Events("session_start")) {
            reasons.push_back(ValueOf(event->Parameters, "session_start_reason"));
        }
        return reasons;
    }
    // Time passes in steps of 0.1 s while focus is lost. The extra frame at the end lets the
    // return to focus take effect before the caller checks anything.
    void AwayFor(double seconds) {
        engine::Loop::SetFocus(false);
        RunSeconds(seconds, 0.1);
        engine::Loop::SetFocus(true);
        RunFrames(1);
    }
};

TEST_F(SessionsTest, AFreshInstallBeginsSessionOneWithTheCurrentVersionAndStampsEveryEvent) {
    SessionTrackerService& tracker = Launch();
    EXPECT_EQ(tracker.SessionNumber(), 1);
    ASSERT_EQ(tracker.VersionHistory().size(), 1u);
    EXPECT_EQ(tracker.VersionHistory()[0].version, app_id::ApplicationIdStatic::Version());
    EXPECT_EQ(StaticData()->installCount, 0);
    EXPECT_EQ(tracker.SessionId().size(), 32u);
    EXPECT_EQ(UserProperty("nb_sessions"), "1");
    EXPECT_EQ(UserProperty("install_version"), app_id::ApplicationIdStatic::Version());
    // The user property has the sortable date without a suffix, while the attribute stamped on
    // events, checked below, ends in "Z".
    EXPECT_EQ(UserProperty("install_date"), tracker.GetInstallDateUtc().ToString("s"));

    services::ServicesManager::Instance().GetService<AnalyticsService>()->SendEvent("later", 1);
    RunFrames(1);
    const AttributeList& later = Events("later").back()->Parameters;
    EXPECT_EQ(ValueOf(later, "session_id"), tracker.SessionId());
    EXPECT_EQ(ValueOf(later, "session_number"), "1");
    EXPECT_EQ(ValueOf(later, "install_date"), tracker.GetInstallDateUtc().ToString("s") + "Z");
    // Only single frames have run since the launch, so the play time in whole seconds is still 0.
    EXPECT_EQ(ValueOf(later, "session_play_time"), "0");

    // The next launch continues the count and keeps the install.
    const int64_t install = StaticData()->installDateTicks;
    // Launch returns the tracker of the new run; what concerns the second session is asked of this
    // one.
    SessionTrackerService& again = Launch();
    EXPECT_EQ(again.SessionNumber(), 2);
    EXPECT_EQ(StaticData()->installDateTicks, install);
    // The same version launched again adds no second entry.
    EXPECT_EQ(again.VersionHistory().size(), 1u);
}

// The install date and the end of the last session are also kept as UTC texts in the player's
// data: written at the first start, read back at the next (the stored text is the install date
// the service answers), the last session's moved on at each loss of focus; a text that is no
// date is replaced.
TEST_F(SessionsTest, TheInstallAndLastSessionDatesAreKeptAsTextsAndReadBackAtTheNextStart) {
    using engine::DateTime;
    using engine::DateTimeKind;
    int64_t deviceUtc = DateTime(2026, 3, 14, 9, 26, 53, 0, DateTimeKind::Utc).Ticks();
    // The clock reads the variable by reference, so adding to deviceUtc moves the device's time
    // without another call.
    engine::Clock::SetWallSource([&deviceUtc] { return deviceUtc; });
    const DateTime install(2025, 12, 31, 23, 59, 58, 0, DateTimeKind::Utc);
    StartHub();
    auto data = std::make_shared<PlayerStaticData>();
    // The record holds a file time, not DateTime::Ticks, and so needs the conversion.
    data->installDateTicks = install.ToFileTimeUtc();
    dataCache->SetObject(SessionTrackerService::PLAYER_STATIC_DATA_KEY, data);
    // Reads the stored texts from the store rather than from the tracker; a missing key reads as
    // an empty text.
    const auto stored = [this](const char* key) {
        return _cloud->GetStringFromFile(key).value_or("");
    };

    SessionTrackerService* tracker = &Launch();
    EXPECT_EQ(tracker->GetInstallDateUtc(), install);
    // No last session is stored yet, so the tracker takes the device's present time and writes it
    // down.
    EXPECT_EQ(tracker->LastSessionDateUtc().Ticks(), deviceUtc);
    EXPECT_EQ(stored(SessionTrackerService::INSTALL_DATE_KEY), "12/31/2025 23:59:58");
    EXPECT_EQ(stored(SessionTrackerService::LAST_SESSION_DATE_KEY), "03/14/2026 09:26:53");

    // Kept as a value, because the tracker is replaced by the next launch.
    const DateTime firstRun = tracker->LastSessionDateUtc();
    // Two days on, the clock says 03/16/2026 09:26:53, but the launch must still answer with the
    // stored 03/14.
    deviceUtc += engine::TimeSpan(2, 0, 0, 0).Ticks();
    tracker = &Launch();
    EXPECT_EQ(tracker->LastSessionDateUtc(), firstRun) << "the stored text wins over the clock";
    EXPECT_EQ(tracker->LastSessionDateUtc().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(tracker->GetInstallDateUtc(), install);

    // One hour and thirty minutes more: 09:26:53 becomes 10:56:53, the text expected once focus is
    // lost.
    deviceUtc += engine::TimeSpan(0, 1, 30, 0).Ticks();
    engine::Loop::SetFocus(false);
    RunFrames(1);
    EXPECT_EQ(tracker->LastSessionDateUtc().Ticks(), deviceUtc);
    EXPECT_EQ(stored(SessionTrackerService::LAST_SESSION_DATE_KEY), "03/16/2026 10:56:53");
    deviceUtc += engine::TimeSpan(0, 0, 10, 0).Ticks();
    engine::Loop::SetFocus(true);
    RunFrames(1);
    EXPECT_EQ(stored(SessionTrackerService::LAST_SESSION_DATE_KEY), "03/16/2026 10:56:53")
        << "regaining focus leaves it";

    // Both texts are spoiled, one with words and one by being empty. The install date is then
    // rebuilt from the record, and the last session takes the clock's time: 10:56:53 plus the ten
    // minutes added above is 11:06:53.
    _cloud->SetStringInFile(SessionTrackerService::INSTALL_DATE_KEY, "not a date");
    _cloud->SetStringInFile(SessionTrackerService::LAST_SESSION_DATE_KEY, "");
    tracker = &Launch();
    EXPECT_EQ(stored(SessionTrackerService::INSTALL_DATE_KEY), "12/31/2025 23:59:58");
    EXPECT_EQ(tracker->LastSessionDateUtc().Ticks(), deviceUtc);
    EXPECT_EQ(stored(SessionTrackerService::LAST_SESSION_DATE_KEY), "03/16/2026 11:06:53");

    // A save whose text differs from the install record reads the text, everywhere.
    _cloud->SetStringInFile(SessionTrackerService::INSTALL_DATE_KEY, "11/02/2025 08:00:00");
    tracker = &Launch();
    const DateTime saved(2025, 11, 2, 8, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(tracker->GetInstallDateUtc(), saved);
    EXPECT_EQ(UserProperty("install_date"), saved.ToString("s"));
    // The text wins for reading, but the tracker does not write it back into the record.
    EXPECT_EQ(StaticData()->installDateTicks, install.ToFileTimeUtc()) << "the record is kept";
}

TEST_F(SessionsTest, TheVersionHistoryCollapsesRepeatsAndTheLowestVersionIsTheInstallOne) {
    StartHub();
    auto seeded = std::make_shared<PlayerActivity>();
    seeded->nbSessions = 4;
    dataCache->SetObject(SessionTrackerService::PLAYER_ACTIVITY_KEY, seeded);
    auto data = std::make_shared<PlayerStaticData>();
    // Only neighbours that are equal collapse: the first two become one, while the later return to
    // 1.2.0 stays. 1.3.0 appears twice because its builds, 41 and 42, differ. Five entries thus
    // become four, and the running version is added as the fifth.
    data->versionHistory = {
        {"1.2.0", 40}, {"1.2.0", 40}, {"1.3.0", 41}, {"1.2.0", 40}, {"1.3.0", 42}};
    dataCache->SetObject(SessionTrackerService::PLAYER_STATIC_DATA_KEY, data);
    SessionTrackerService& tracker = Launch();
    const std::vector<FullVersion> expected = {
        {"1.2.0", 40},
        {"1.3.0", 41},
        {"1.2.0", 40},
        {"1.3.0", 42},
        {app_id::ApplicationIdStatic::Version(), app_id::ApplicationIdStatic::BuildNumber()}};
    EXPECT_EQ(tracker.VersionHistory(), expected);
    // Four sessions were seeded, and this launch is the next one.
    EXPECT_EQ(tracker.SessionNumber(), 5);
    EXPECT_EQ(UserProperty("install_version"), "1.2.0");
    EXPECT_EQ(UserProperty("install_build"), "40");

    // Every event carries the install version, also once the history changes in place.
    auto* hub = services::ServicesManager::Instance().GetService<AnalyticsService>();
    hub->SendEvent("before", 1);
    // The list is changed through the shared object, with no SetObject to announce it, so a
    // version remembered from the launch would go stale here.
    StaticData()->versionHistory.insert(StaticData()->versionHistory.begin(), {"1.1.0", 30});
    hub->SendEvent("after", 1);
    RunFrames(1);
    // Both events are looked at after the same frame, yet they differ: the install version is
    // taken when an event is sent, not when the frame delivers it.
    EXPECT_EQ(ValueOf(Events("before").back()->Parameters, "install_version"), "1.2.0");
    EXPECT_EQ(ValueOf(Events("after").back()->Parameters, "install_version"), "1.1.0");
}

TEST_F(SessionsTest, EarlierVersionsRecordsAreGroupedAndMovedOnce) {
    StartHub();
    // The keys of earlier versions, each holding a single value. The tracker must go on from them:
    // session 7 is followed by 8, and the install year stays 2025.
    dataCache->SetInt("SessionNumberDataCache", 7);
    dataCache->SetFloat("TotalPlaytimeDataCache", 3.9f);
    dataCache->SetLong(
        "DateUtilitiesInstallDate",
        engine::DateTime(2025, 3, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc).ToFileTimeUtc());
    SessionTrackerService& tracker = Launch();
    EXPECT_EQ(tracker.SessionNumber(), 8);
    EXPECT_EQ(tracker.GetTotalPlayTime(), 3);  // 3.9 s read as 3
    EXPECT_EQ(tracker.GetInstallDateUtc().Year(), 2025);
}

TEST_F(SessionsTest, SixHundredSecondsAwayBeginANewSessionAndShorterAbsencesDoNot) {
    SessionTrackerService& tracker = Launch();
    const std::string first = tracker.SessionId();
    RunSeconds(5, 0.1);
    // One second short of the limit: the session keeps both its id and its number.
    AwayFor(599);
    EXPECT_EQ(tracker.SessionId(), first);
    EXPECT_EQ(tracker.SessionNumber(), 1);
    RunSeconds(10, 0.1);
    const int total = tracker.GetTotalPlayTime();
    // 5 s and 10 s were played in focus, 15 in all; the bound of 14 leaves room for steps and for
    // rounding to whole seconds.
    EXPECT_GE(tracker.GetSessionPlayTime(), 14);

    // A step over 600, so that adding up tenths of a second cannot leave the absence just under
    // the limit.
    AwayFor(600.1);
    EXPECT_NE(tracker.SessionId(), first);
    EXPECT_EQ(tracker.SessionNumber(), 2);
    // The session's play time starts over, while the total must not fall below what it was before
    // the absence.
    EXPECT_EQ(tracker.GetSessionPlayTime(), 0);
    EXPECT_GE(tracker.GetTotalPlayTime(), total);
    // The absence of 599 s adds no entry; the reasons are the launch and the one timeout.
    EXPECT_EQ(SessionStartReasons(),
              (std::vector<std::string>{"game launched", "background_timeout"}));
    // The hub saw every focus change the tracker passed on.
    EXPECT_EQ(Events("lose_focus").size(), 2u);
    EXPECT_EQ(Events("gain_focus").size(), 2u);
}

TEST_F(SessionsTest, HeartbeatsFollowThePlayTimeTableAndPauseOutOfFocus) {
    StartHub();
    auto activity = std::make_shared<PlayerActivity>();
    // Play starts at 7070 s, 130 s before the two-hour limit, so the test crosses from the short
    // interval to the long one after a few heartbeats.
    activity->totalPlaytime = 7200 - 130;
    dataCache->SetObject(SessionTrackerService::PLAYER_ACTIVITY_KEY, activity);
    Launch();
    auto& heartbeats = StartService<LaunchHeartbeatTrackerService>();
    // The services have started already: the first heartbeat goes at once.
    EXPECT_EQ(Events("launch_heart_beat").size(), 1u);
    // Half a second over the 60 s interval, enough for exactly one more heartbeat.
    RunSeconds(60.5, 0.1);
    EXPECT_EQ(Events("launch_heart_beat").size(), 2u);
    // No heartbeat while away; the next one comes a full interval after focus returns.
    AwayFor(600);
    EXPECT_EQ(Events("launch_heart_beat").size(), 2u);
    // 59 s after the return is still too early; the 1.5 s that follow make 60.5 and bring the
    // third heartbeat. Time counted before the absence is not credited.
    RunSeconds(59, 0.1);
    EXPECT_EQ(Events("launch_heart_beat").size(), 2u);
    RunSeconds(1.5, 0.1);
    EXPECT_EQ(Events("launch_heart_beat").size(), 3u);
    // Past two hours of play the interval becomes ten minutes.
    RunSeconds(60.5, 0.1);
    // The heartbeats fall at about 7070, 7130, 7190 and 7250 s of play. The third is still under
    // 7200, so the fourth follows after 60 s; from the fourth on, the interval is 600 s.
    EXPECT_EQ(Events("launch_heart_beat").size(), 4u);
    RunSeconds(590, 0.1);
    EXPECT_EQ(Events("launch_heart_beat").size(), 4u);
    // 590 s were not enough; with these 15 it is 605, past the ten minutes.
    RunSeconds(15, 0.1);
    EXPECT_EQ(Events("launch_heart_beat").size(), 5u);
    EXPECT_FALSE(heartbeats.IsFinished());
}

TEST_F(SessionsTest, TheHeartbeatTableIsReadInLimitOrderAndEndsAtItsLastLimit) {
    LaunchHeartbeatDTO table;
    // Each entry gives the seconds between heartbeats and then its limit in hours. The later limit
    // is listed first on purpose: the lookup must not depend on the order of the entries.
    table.configs = {{600, 4}, {60, 2}};
    // A limit belongs to the next entry: 7199 s is under 2 h and gives 60, 7200 already gives 600,
    // and 14400, the last limit of 4 h, gives no entry, written here as 0.
    const std::pair<double, int> cases[] = {
        {0, 60}, {7199, 60}, {7200, 600}, {14399, 600}, {14400, 0}};
    for (const auto& [playTime, interval] : cases) {
        const auto entry = table.TryGetConfigForPlayTime(playTime);
        EXPECT_EQ(entry ? entry->secondsBetweenHeartbeats : 0, interval) << playTime;
    }
    table.configs.clear();
    EXPECT_FALSE(table.TryGetConfigForPlayTime(0));

    // Past the last limit no heartbeat is sent and the timer is gone.
    StartHub();
    auto activity = std::make_shared<PlayerActivity>();
    // Exactly the last limit, where the table has no entry any more.
    activity->totalPlaytime = 14400;
    dataCache->SetObject(SessionTrackerService::PLAYER_ACTIVITY_KEY, activity);
    Launch();
    auto& heartbeats = StartService<LaunchHeartbeatTrackerService>();
    // Longer than the shortest interval of 60 s, so a timer still running at that pace would have
    // sent something.
    RunSeconds(70, 0.1);
    EXPECT_TRUE(Events("launch_heart_beat").empty());
    EXPECT_FALSE(heartbeats.IsRunning());
}

TEST_F(SessionsTest, ARunThatEndedInFocusIsReportedWithItsLastSessionAtTheNextStart) {
    // First ever start: nothing to report.
    SessionTrackerService* tracker = &Launch();
    auto* crashes = &StartService<CrashDetectorService>();
    EXPECT_TRUE(Events("previous_session_crashed").empty());
    // Noted now, since the next launch has a session id of its own and the report must name the
    // old one.
    const std::string killedIn = tracker->SessionId();

    // Killed in focus: reported with the session of the last focus gain.
    tracker = &Launch();
    // The earlier run was neither put in the background nor reset before this launch, which is how
    // the test plays a kill.
    StartService<CrashDetectorService>();
    auto reports = Events("previous_session_crashed");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(ValueOf(reports[0]->Parameters, "item_id"), killedIn);

    // Closed from the background, or reset: not a crash.
    engine::Loop::SetFocus(false);
    // The frame lets the loss of focus be handled before the next launch; a run left in the
    // background counts as closed, not crashed.
    RunFrames(1);
    Launch();
    crashes = &StartService<CrashDetectorService>();
    EXPECT_TRUE(Events("previous_session_crashed").empty());
    // The reset stands for an orderly end of the service, after which the next start has nothing
    // to report.
    crashes->ResetService();
    Launch();
    StartService<CrashDetectorService>();
    EXPECT_TRUE(Events("previous_session_crashed").empty());
}

TEST_F(SessionsTest, TheCrashCheckEndsWithoutWaitingForTheDiskAndItsRecordStillReachesIt) {
    SessionTrackerService& tracker = Launch();
    // The record's file is read directly from the storage folder, because the test is about what
    // has reached the disk and not what the service holds in memory.
    const std::filesystem::path record =
        data::FileStorage::StoragePath() / CrashDetectorService::SESSION_INFO_KEY;
    // Holds back disk writes from here until Open, so the crash check starts while its write
    // cannot finish.
    engine::testing::HeldDisk disk;
    StartService<CrashDetectorService>();
    EXPECT_EQ(services::ServicesManager::Instance().GetServiceStatus<CrashDetectorService>(),
              services::ServiceStatus::SUCCESS)
        << "the crash check waited for the writes ahead of its own";
    // Confirms that the success above came before the write: the record is not on the disk yet.
    EXPECT_FALSE(engine::Files::Exists(record));

    disk.Open();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames keep running while work is in flight, so that finished work can be taken up; the ten
    // seconds keep a stuck write from hanging the test.
    while (engine::Workers::InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // What a kill now leaves: this run's session, in focus.
    const std::optional<std::string> stored = engine::Files::Read(record);
    ASSERT_TRUE(stored);
    // The session id ties the record to this run, so that a crash found at the next start names
    // the right session.
    EXPECT_NE(stored->find(tracker.SessionId()), std::string::npos) << *stored;
    EXPECT_NE(stored->find("false"), std::string::npos) << *stored;
}

TEST_F(SessionsTest, TheFirstSessionLastsTheWholeFirstRunAndIsMarkedOnceServicesStarted) {
    StartHub();
    auto& first = StartService<IsFirstSessionService>();
    EXPECT_TRUE(first.Detected());
    // The flag is not yet written when the service itself starts; that happens once all services
    // have started, which the next step brings about.
    EXPECT_FALSE(dataCache->HasDataKey(IsFirstSessionService::FLAG_KEY));
    EndServicesStart();
    // Writing the flag does not change the answer of the current run: the first session stays the
    // first until the service starts again.
    EXPECT_TRUE(first.Detected());
    EXPECT_TRUE(dataCache->HasDataKey(IsFirstSessionService::FLAG_KEY));
    first.ResetService();
    // Starting the same service again plays the second run: it now finds the flag and no longer
    // detects a first session.
    first.AsyncInit();
    EXPECT_FALSE(first.Detected());
}

}  // namespace

}  // namespace pellwick::analytics::tracking
