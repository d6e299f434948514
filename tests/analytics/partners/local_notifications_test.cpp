/*
 * Follows local notifications from the schedulers that supply them to the desktop that shows them
 * and the analytics events that report them. The fixture starts the hub and the notification
 * analytics, then builds a controller that collects entries from one test-owned scheduler. Tests
 * fill that owner's list, schedule, move the wall clock and tick, then read the stored schedule,
 * the log and the events after a frame has run. The remaining tests need no controller: they check
 * units and delays, remote changes to a list, and the reading of Android launch extras. The last
 * one checks that the game's scheduler leaves the service when its manager is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_hub_fixture.h"
#include "analytics/partners/game/game_local_notification_manager.h"
#include "analytics/partners/notifications/analytics_notification_service.h"
#include "analytics/partners/notifications/desktop_notifications_controller.h"
#include "analytics/partners/notifications/local_notifications_remote_controller.h"
#include "analytics/partners/notifications/local_notifications_service.h"
#include "analytics/partners/notifications/notif.h"
#include "analytics/partners/notifications/notification_launch_records.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "platform/desktop_notifications.h"

namespace pellwick::notifications {
namespace {

using analytics::testing::AnalyticsHubTest;

/// Something that owns schedulers and can go away.
class SchedulerOwner : public engine::Object {
public:
    // Runs when a controller collects its notifications, not when the scheduler is registered, so
    // a test can change the entries after creating the controller. It appends copies, which leaves
    // the entries ready for the next collection.
    void Fill(std::vector<Notif>& notifs) {
        for (const Notif& notif : entries) notifs.push_back(notif);
    }
    std::vector<Notif> entries;
};

/// Collects the log's errors and informations of one emitter.
class LogLines {
public:
    // The sink captures this object's address, so the object has to stay where it was created
    // until its destructor removes the sink. Whatever is logged below Error goes to lines, so
    // create it just before the calls to be watched.
    LogLines() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            (entry.kind >= engine::LogKind::Error ? errors : lines)
                .push_back(std::string(entry.text));
        });
    }
    ~LogLines() { engine::Log::RemoveSink(_sink); }
    std::vector<std::string> errors;
    std::vector<std::string> lines;

private:
    int _sink;
};

// The controller is made on demand by NewController and destroyed here, while the remote settings
// are a plain member. No test of this fixture loads remote settings, so the owner's entries reach
// the schedule without remote changes.
class LocalNotificationsTest : public AnalyticsHubTest {
protected:
    void SetUp() override {
        AnalyticsHubTest::SetUp();
        StartHub();
        EndServicesStart();
        notificationAnalytics = &StartService<AnalyticsNotificationService>();
        owner = &engine::New<SchedulerOwner>();
    }
    void TearDown() override {
        // The controller goes before the base fixture is torn down, because it was handed pointers
        // to the hub and the data cache that the base works with.
        if (controller) engine::Object::DestroyImmediate(controller);
        controller = nullptr;
        AnalyticsHubTest::TearDown();
    }
    /// A controller over the log-only desktop, as a machine without a notification server has.
    DesktopNotificationsController& NewController() {
        // Only one controller exists at a time. A second call destroys the first, so a reference
        // returned earlier must not be used afterwards.
        if (controller) engine::Object::DestroyImmediate(controller);
        controller = &engine::New<DesktopNotificationsController>(
            _hubRef(), dataCache, nullptr, &remote, notificationAnalytics,
            platform::DesktopNotifications::Open(std::string()));
        controller->AddNotificationScheduler(NotificationScheduler(owner, &SchedulerOwner::Fill));
        return *controller;
    }
    // Looked up on each call and not kept, because a test may start a second hub and the next
    // controller has to get that one.
    analytics::AnalyticsService* _hubRef() {
        return services::ServicesManager::Instance().GetService<analytics::AnalyticsService>();
    }
    // The id becomes the entry's callbackData, which the tests use to recognise it in schedules
    // and events.
    static Notif InSeconds(int32_t seconds, std::string id) {
        return Notif(seconds, TIME_UNITS::Seconds, "", "come back", std::move(id));
    }

    SchedulerOwner* owner = nullptr;
    AnalyticsNotificationService* notificationAnalytics = nullptr;
    LocalNotificationsRemoteController remote;
    DesktopNotificationsController* controller = nullptr;
};

// Numbers are accepted only inside the range of units: 3 reads as Days and 6 as None, while 7 and
// -1 give no value.
TEST(NotifTimeUnits, ReadByNameInAnyCaseOrByNumber) {
    const std::pair<std::string_view, std::optional<TIME_UNITS>> cases[] = {
        {"hours", TIME_UNITS::Hours}, {"DAYS", TIME_UNITS::Days}, {"3", TIME_UNITS::Days},
        {"6", TIME_UNITS::None},      {"7", std::nullopt},        {"-1", std::nullopt},
        {"weeks", std::nullopt},      {"", std::nullopt}};
    for (const auto& [text, unit] : cases) EXPECT_EQ(ParseTimeUnit(text), unit) << text;
}

TEST(NotifDelay, CountsUnitsAsThirtyTwoBitSecondsAndFixedDatesFromTheMoment) {
    const engine::DateTime moment(2030, 1, 1, 10, 0, 0);
    EXPECT_EQ(Notif(2, TIME_UNITS::Hours, "", "m", "c").TriggerDelayMilliseconds(moment),
              7'200'000);
    // A month counts as 30 days: 2,592,000 seconds still fit in 32 bits, and the 2,592,000,000
    // milliseconds are compared as a double because they would not.
    EXPECT_EQ(Notif(1, TIME_UNITS::Months, "", "m", "c").TriggerDelayMilliseconds(moment),
              2'592'000'000.0);
    // 30,000 days overflow the 32-bit count of seconds: the entry lands in the past.
    EXPECT_LT(Notif(30'000, TIME_UNITS::Days, "", "m", "c").TriggerDelayMilliseconds(moment), 0);
    EXPECT_EQ(Notif(moment.AddSeconds(-1), "", "m", "c").TriggerDelayMilliseconds(moment), -1000);
}

TEST_F(LocalNotificationsTest, PastEntriesAreDroppedAndTheRestComeEarliestFirst) {
    const engine::DateTime now = DeviceLocalNow();
    // The same moment builds the fixed dates and is passed to the collection below, so the time
    // the test takes has no effect. The delays are 600, -1, 60 and 5 seconds, and fixed dates are
    // sorted among relative ones.
    owner->entries = {InSeconds(600, "late"), Notif(now.AddSeconds(-1), "", "m", "past"),
                      Notif(now.AddMinutes(1), "", "m", "fixed"), InSeconds(5, "soon")};
    std::vector<std::string> ids;
    for (const Notif& notif : NewController().GetNotificationsToSchedule(now))
        ids.push_back(notif.callbackData);
    EXPECT_EQ(ids, (std::vector<std::string>{"soon", "fixed", "late"}));
}

TEST_F(LocalNotificationsTest, OnlyTheLimitIsScheduledWithOneErrorAndOnlyOnceUntilCancelled) {
    // One more than the limit. Delays grow with the index, so the entry cut off is the latest,
    // n500, and n499 ends the schedule.
    for (int i = 0; i < 501; ++i)
        owner->entries.push_back(InSeconds(60 + i, "n" + std::to_string(i)));
    DesktopNotificationsController& desktop = NewController();
    LogLines log;
    desktop.ScheduleLocalNotifications();
    desktop.ScheduleLocalNotifications();  // a second loss of focus without a gain between
    EXPECT_EQ(desktop.Schedule().entries.size(), 500u);
    EXPECT_EQ(desktop.Schedule().entries.back().callbackData, "n499");
    EXPECT_EQ(log.errors,
              (std::vector<std::string>{"Too many notifications, only 500 allowed (had 501!)"}));
    // The events are read only after a frame has run. There is one for each scheduled entry, and
    // the repeated call must not add another 500.
    RunFrames(1);
    ASSERT_EQ(Events("notification_sent").size(), 500u);
    EXPECT_EQ(ValueOf(Events("notification_sent")[0]->Parameters, "analytics_label"), "n0");
    EXPECT_EQ(ValueOf(Events("notification_sent")[0]->Parameters, "is_local_notification"), "True");

    // Cancelling empties the schedule and also lifts the block on scheduling again, which the
    // single entry left below proves.
    desktop.CancelAllLocalNotifications();
    EXPECT_TRUE(desktop.Schedule().entries.empty());
    owner->entries.resize(1);
    desktop.ScheduleLocalNotifications();
    EXPECT_EQ(desktop.Schedule().entries.size(), 1u);
}

TEST_F(LocalNotificationsTest, ADueEntryShowsAndItsClickIsReportedWithItsContext) {
    Notif withContext = InSeconds(60, "training");
    withContext.metadata = NotificationMetadata{};
    withContext.metadata->context["location"] = "home";
    owner->entries = {withContext, InSeconds(7'200, "free")};
    DesktopNotificationsController& desktop = NewController();
    desktop.ScheduleLocalNotifications();
    // Created after scheduling, so that only what the ticks and later calls write is counted.
    LogLines log;
    desktop.Tick();
    EXPECT_TRUE(log.lines.empty());  // nothing is due yet

    // 61 seconds takes the first entry past its 60 while the second, at 7,200, stays waiting, so
    // the tick shows exactly one.
    engine::Clock::ShiftWall(61);
    desktop.Tick();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"Quorvane\": come back"), std::string::npos) << log.lines[0];
    // Stands in for the player's click on the latest notification shown. The pointer to it is read
    // without a check, so this relies on the tick above having shown one.
    platform::DesktopNotifications::Current()->ReportActivation(
        *platform::DesktopNotifications::Current()->LatestShown());

    std::string launched;
    // The listener has to be in place before the resume check below, which is what reports the
    // click to it.
    desktop.OnAppLaunchedFromNotification().Add(
        engine::Forever, "test", [&launched](const std::string& data) { launched = data; });
    DesktopNotificationBridge bridge;
    // Reading the payload this way leaves the click pending, since the resume check that follows
    // still reports it.
    const auto tapped = bridge.GetNotificationPayload(false);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->AnalyticLabel, "training");
    EXPECT_TRUE(tapped->LocalNotification);
    desktop.CheckAppResumedFromNotification();
    desktop.CheckAppResumedFromNotification();  // one click opens the game once
    desktop.CancelAllLocalNotifications();
    RunFrames(1);
    EXPECT_EQ(launched, "training");
    ASSERT_EQ(Events("notification_open").size(), 1u);
    const auto& opened = Events("notification_open")[0]->Parameters;
    EXPECT_EQ(ValueOf(opened, "notif"), "training");
    // The same number appears in the withdrawal line below, which ties the event to the
    // notification that was shown.
    EXPECT_EQ(ValueOf(opened, "notification_id"), "1");
    EXPECT_EQ(ValueOf(opened, "location"), "home");
    EXPECT_EQ(log.lines.back(), "withdrew #1");
    // The wall clock is shared by the whole process, so the shift is undone to keep it out of
    // later tests.
    engine::Clock::ShiftWall(-61);
}

TEST_F(LocalNotificationsTest, TheScheduleOutlivesTheGameSoTheNextStartWithdrawsWhatWasShown) {
    owner->entries = {InSeconds(1, "tickets"), InSeconds(3'600, "free")};
    NewController().ScheduleLocalNotifications();
    // Two seconds pass the first entry's delay of 1, so the tick shows it and records that in the
    // schedule before the save. The second entry, an hour away, stays unshown.
    engine::Clock::ShiftWall(2);
    controller->Tick();
    dataCache->Save();
    engine::Clock::ShiftWall(-2);

    // A new process: a new store reads the saved schedule.
    StartHub();
    EndServicesStart();
    notificationAnalytics = &StartService<AnalyticsNotificationService>();
    // Replaces the controller of the first run and takes the restarted hub and the new analytics
    // service, so its schedule can come only from the saved data.
    DesktopNotificationsController& again = NewController();
    ASSERT_EQ(again.Schedule().entries.size(), 2u);
    // A nonzero shownId marks an entry that is on screen, and it has to survive the save so that a
    // later run knows what to withdraw.
    EXPECT_NE(again.Schedule().entries[0].shownId, 0u);
    LogLines log;
    again.CancelAllLocalNotifications();
    // Both entries are cancelled but only the shown one is withdrawn, hence a single line. The
    // saved key goes as well, so another start would not find the old schedule.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"withdrew #1"}));
    EXPECT_FALSE(dataCache->HasDataKey(ANotificationsController::METADATA_KEY));
}

TEST_F(LocalNotificationsTest, PermissionIsAskedOnceAndAGoneSchedulerIsSkipped) {
    DesktopNotificationsController& desktop = NewController();
    desktop.AskForNotificationsAsync(std::string("startup"));
    // The second request adds no event, and the one event sent keeps the location given by the
    // first.
    desktop.AskForNotificationsAsync(std::nullopt);
    RunFrames(1);
    ASSERT_EQ(Events("notification_consent").size(), 1u);
    const auto& consent = Events("notification_consent")[0]->Parameters;
    EXPECT_EQ(ValueOf(consent, "status"), "accepted");
    EXPECT_EQ(ValueOf(consent, "location"), "startup");
    EXPECT_TRUE(dataCache->GetBool(ANotificationsController::SETTINGS_STATUS_CHANGED_KEY));

    // The list is filled before its owner is destroyed, so the empty result below shows that the
    // controller skipped the dead owner and not that there was nothing to collect.
    owner->entries = {InSeconds(60, "free")};
    engine::Object::DestroyImmediate(owner);
    owner = nullptr;
    EXPECT_TRUE(desktop.GetNotificationsToSchedule(DeviceLocalNow()).empty());
}

// Three entries share one id, which lets a test tell a change to the first match from a change to
// all of them.
std::vector<Notif> Listed() {
    return {Notif(60, TIME_UNITS::Seconds, "", "first", "training"),
            Notif(120, TIME_UNITS::Seconds, "", "second", "training"),
            Notif(180, TIME_UNITS::Seconds, "", "third", "training"),
            Notif(240, TIME_UNITS::Seconds, "", "gift", "free")};
}

// Joins id and text in list order, so one comparison covers what was changed, what was removed and
// where additions went.
std::vector<std::string> Messages(const std::vector<Notif>& notifs) {
    std::vector<std::string> messages;
    for (const Notif& notif : notifs) messages.push_back(notif.callbackData + ":" + notif.message);
    return messages;
}

TEST(RemoteNotificationOverrides, AddChangeAndRemoveTouchTheFirstEntryOfACallback) {
    struct Case {
        std::string section;
        std::vector<std::string> expected;
    };
    // In the second case one addition lacks a text and another lacks an id, so only the complete
    // one is appended, at the end. In the third, removing an id takes out its first entry alone,
    // and an id that is not listed changes nothing.
    const Case cases[] = {
        // A changed text leaves the other entries of that id alone.
        {R"({"notificationsToAdd":[{"callbackData":"training","message":"new"}]})",
         {"training:new", "training:second", "training:third", "free:gift"}},
        // A new entry needs a time, a text and an id.
        {R"({"notificationsToAdd":[{"callbackData":"back","duration":2,"timeUnit":"hours","message":"hi"},)"
         R"({"callbackData":"mute","duration":2,"timeUnit":"hours"},{"duration":1,"timeUnit":"Days","message":"x"}]})",
         {"training:first", "training:second", "training:third", "free:gift", "back:hi"}},
        // The add pass runs first, so what it adds can be removed again.
        {R"({"notificationsToAdd":[{"callbackData":"back","duration":1,"timeUnit":"days","message":"hi"}],)"
         R"("notificationsToRemove":[{"callbackData":"back"},{"callbackData":"training"},{"callbackData":"none"}]})",
         {"training:second", "training:third", "free:gift"}},
        // A member of the wrong kind spoils the section, which is then left off.
        {R"({"notificationsToAdd":{"callbackData":"training"}})",
         {"training:first", "training:second", "training:third", "free:gift"}},
    };
    for (const Case& c : cases) {
        LocalNotificationsRemoteController remote;
        // The section sits beside an unrelated member, which must not disturb the reading.
        remote.InitFromText(R"({"other":1,"local_notifications":)" + c.section + "}");
        std::vector<Notif> notifs = Listed();
        remote.ApplyRemoteSettings(notifs);
        EXPECT_EQ(Messages(notifs), c.expected) << c.section;
    }
}

TEST(RemoteNotificationOverrides, AnAddedEntryFiresAfterItsUnitsOrAtItsDate) {
    LocalNotificationsRemoteController remote;
    remote.InitFromText(
        R"({"local_notifications":{"notificationsToAdd":[)"
        R"({"callbackData":"rel","duration":2,"timeUnit":"hours","message":"m"},)"
        R"({"callbackData":"utc","date":"2030-01-01T10:00:00.000Z","message":"m"},)"
        R"({"callbackData":"local","date":"2030-01-01T10:00:00.000Z","isLocalDate":true,"message":"m"}]}})");
    std::vector<Notif> notifs;
    remote.ApplyRemoteSettings(notifs);
    ASSERT_EQ(notifs.size(), 3u);
    EXPECT_FALSE(notifs[0].fixedDate);
    // A relative entry gives 2 hours, 7,200,000 milliseconds, whatever moment is passed. The two
    // dated entries are checked by their stored date instead.
    EXPECT_EQ(notifs[0].TriggerDelayMilliseconds(engine::DateTime(2030, 1, 1)), 7'200'000);
    EXPECT_EQ(notifs[1].date,
              engine::DateTime(2030, 1, 1, 10, 0, 0, 0, engine::DateTimeKind::Utc).ToLocalTime());
    // With isLocalDate the clock figures are taken as written in spite of the trailing Z, so 10:00
    // stays 10:00 on the device. Without it the date is read as UTC and converted to local time.
    EXPECT_EQ(notifs[2].date.Ticks(), engine::DateTime(2030, 1, 1, 10, 0, 0).Ticks());
}

TEST(NotificationLaunchExtras, MapToTheOpeningRecord) {
    struct Case {
        std::string extras;
        std::string label;
        std::string campaign;
        std::string sender;
        bool local;
    };
    // A block of analytics data marks the notification as remote, and its inner data is used
    // instead of the outer one, so "ignored" never shows up. Within the block, "from" wins over
    // the sender id, and the message label in the last case wins over data.
    const Case cases[] = {
        {R"({"title":"t","text":"b","fireTime":0,"data":"training"})", "training", "", "", true},
        {R"({"gcm.n.analytics_data":{"google.c.a.c_l":"spring","google.c.a.ts":60,"google.c.sender.id":"s",)"
         R"("from":"4242","google.c.a.m_l":"","data":"squad"},"data":"ignored"})",
         "squad", "spring", "4242", false},
        {R"({"gcm.n.analytics_data":{"google.c.a.m_l":"label","data":"squad"}})", "label", "", "",
         false},
    };
    for (const Case& c : cases) {
        const auto notification = AndroidNotification::FromText(c.extras);
        ASSERT_TRUE(notification) << c.extras;
        const NotificationPayload payload = notification->ToPayload();
        EXPECT_EQ(payload.AnalyticLabel, c.label) << c.extras;
        EXPECT_EQ(payload.CampaignName, c.campaign) << c.extras;
        EXPECT_EQ(payload.SenderId, c.sender) << c.extras;
        EXPECT_EQ(payload.LocalNotification, c.local) << c.extras;
    }
    EXPECT_FALSE(AndroidNotification::FromText(""));
    // Broken text throws instead of giving an empty result, so a caller has to handle both
    // outcomes.
    EXPECT_THROW(AndroidNotification::FromText("[1,2"), std::exception);
}

}  // namespace
}  // namespace pellwick::notifications

namespace game {
namespace {

using SchedulerTeardownTest = pellwick::analytics::testing::AnalyticsHubTest;

// The service outlives the scene; the game's scheduler must leave it with the manager.
TEST_F(SchedulerTeardownTest, TheGamesSchedulerLeavesTheServiceWithItsManager) {
    StartHub();
    StartService<pellwick::notifications::AnalyticsNotificationService>();
    auto& service = StartService<pellwick::notifications::LocalNotificationsService>();
    // Starting the service must already have made its controller, because the counts below are
    // read through it.
    ASSERT_NE(service.Controller(), nullptr);
    engine::SceneObject& holder = engine::SceneObject::Create("Notifications");
    auto& manager = holder.AddComponent<GameLocalNotificationManager>();
    manager.DoStart();
    ASSERT_TRUE(manager.IsStarted());
    EXPECT_EQ(service.Controller()->SchedulerCount(), 1u) << "a start empties the list first";
    // Destroying the scene object takes its component with it while the service lives on. The
    // count must fall to 0, or the service would keep a scheduler whose manager is gone.
    engine::Object::DestroyImmediate(&holder);
    EXPECT_EQ(service.Controller()->SchedulerCount(), 0u);
    service.ResetService();
}

}  // namespace
}  // namespace game
