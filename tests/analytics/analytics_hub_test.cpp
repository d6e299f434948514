/*
 * Drives a running analytics hub frame by frame and checks which records reach a recording
 * provider, in what order, and which stay pending or stored. A case starts the hub, sends events,
 * user properties or purchases and runs frames. Delivery waits at a gate until EndServicesStart,
 * and early copies go to a list of their own in the meantime. Focus changes, locks and a second
 * StartHub, which plays the next launch, show what is held back and what survives a restart. The
 * allocation cases skip sending and build records directly, letting one go so that the next can
 * use its room.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "analytics/analytics_service.h"
#include "analytics_hub_fixture.h"
#include "backend/staff/pellwicker_checker_service.h"
#include "data/date/date_service.h"
#include "data/date/time_service_helper.h"
#include "engine/app/loop.h"
#include "engine/storage/files.h"
#include "services/app_id/application_id.h"
#include "services/core/session_events.h"
#include "support/allocation_counter.h"

namespace pellwick::analytics {

namespace {

using testing::AnalyticsHubTest;
using Names = std::vector<std::string>;

TEST_F(AnalyticsHubTest, EventsWaitForTheServicesStartAndAreCopiedEarlyMeanwhile) {
    AnalyticsService& hub = StartHub();
    backend::staff::IsPellwickUserStatic::SetIsPellwickUser(true);
    hub.SendEvent("Level Up", 1);
    RunFrames(1);
    EXPECT_TRUE(provider->events.empty());
    // One send gives two early copies because the hub's own session_start comes first, so the
    // event sent here sits at index 1.
    ASSERT_EQ(provider->early.size(), 2u);
    EXPECT_EQ(provider->early[1]->Key, "level_up");
    // These marks are the lower case text "true", unlike a bool parameter, whose text is "True".
    EXPECT_EQ(ValueOf(provider->early[1]->Parameters, "is_early_event"), "true");
    EXPECT_EQ(ValueOf(provider->early[1]->Parameters, "is_pellwicker"), "true");
    EXPECT_EQ(hub.EarlyUserEvents().size(), 2u);
    EXPECT_EQ(hub.PendingUserEventCount(), 2u);

    EndServicesStart();
    EXPECT_EQ(provider->EventNames(), (Names{"session_start", "level_up"}));
    EXPECT_EQ(ValueOf(provider->events[0]->Parameters, "session_start_reason"), "game launched");
    // The marks belong to the early copy alone: if they were written to the waiting record itself,
    // they would show up here at delivery.
    EXPECT_EQ(ValueOf(provider->events[1]->Parameters, "is_early_event"), "<missing>");
    EXPECT_EQ(ValueOf(provider->events[1]->Parameters, "is_pellwicker"), "<missing>");
    // The shared id is what ties an early copy to the record delivered later.
    EXPECT_EQ(ValueOf(provider->events[1]->Parameters, "id"),
              ValueOf(provider->early[1]->Parameters, "id"));
    // Stored while they waited, they leave the list once the store has written what the
    // providers made of them.
    EXPECT_EQ(hub.PendingUserEventCount(), 2u);
    // Room for a busy machine: the write runs on the disk worker.
    const auto written = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Leaves as soon as the count is zero. Past the deadline it falls through to the check below,
    // so a write that never ends fails the test and does not hang it.
    while (hub.PendingUserEventCount() > 0 && std::chrono::steady_clock::now() < written) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(hub.PendingUserEventCount(), 0u);
    // The flag set at the start of the test is static and would outlive it, so it is put back for
    // the tests that follow in the same process.
    backend::staff::IsPellwickUserStatic::SetIsPellwickUser(false);
    backend::staff::IsPellwickUserStatic::ForgetCopy();

    // After a successful start there are no more early copies.
    hub.SendEvent("later", 1);
    RunFrames(1);
    EXPECT_EQ(provider->early.size(), 2u);
    EXPECT_EQ(provider->EventNames().back(), "later");
}

TEST_F(AnalyticsHubTest, AfterAFailedStartEveryEventIsAlsoCopiedEarly) {
    AnalyticsService& hub = StartHub();
    // The argument makes the start end as a failure. The gate opens all the same, since
    // session_start is delivered.
    EndServicesStart(true);
    EXPECT_EQ(provider->EventNames(), (Names{"session_start"}));
    hub.SendEvent("after failure", 1);
    RunFrames(1);
    EXPECT_EQ(provider->early.back()->Key, "after_failure");
    EXPECT_EQ(provider->EventNames().back(), "after_failure");
}

TEST_F(AnalyticsHubTest, AFocusLossHoldsEventsUntilFocusAndThenEveryLock) {
    AnalyticsService& hub = StartHub();
    EndServicesStart();
    // A lock taken with focus on delays nothing.
    auto lock = hub.AddLock();
    hub.SendEvent("with focus", 1);
    RunFrames(1);
    EXPECT_EQ(provider->EventNames().back(), "with_focus");

    services::SessionEvents::TriggerFocusChanged(false);
    hub.SendEvent("away", 1);
    RunFrames(1);
    // Both "away" and the hub's own "lose_focus" are waiting now, so the last name delivered is
    // still the one from before the focus loss.
    EXPECT_EQ(provider->EventNames().back(), "with_focus");
    services::SessionEvents::TriggerFocusChanged(true);
    RunFrames(1);
    // What waited through the focus loss now waits for the lock; "gain_focus", sent with
    // focus on, does not.
    EXPECT_EQ(provider->EventNames().back(), "gain_focus");
    // With the lock gone the two waiting events follow in the order they were sent, behind the
    // "gain_focus" that overtook them.
    hub.RemoveLock(lock);
    RunFrames(1);
    EXPECT_EQ(provider->EventNames(),
              (Names{"session_start", "with_focus", "gain_focus", "lose_focus", "away"}));
    // A lock can be given back once; a second removal of the same one throws.
    EXPECT_THROW(hub.RemoveLock(lock), std::logic_error);
}

TEST_F(AnalyticsHubTest, ContextSettersDecorateAtDeliveryAndAReplacedOneRunsOnce) {
    AnalyticsService& hub = StartHub();
    int calls = 0;
    std::string menu = "home";
    // Registered under the same name as the next setter, which takes its place, so the counter
    // must still be 0 at the end.
    hub.AddEventContextSetter("menu", [&](AnalyticsObject&) { ++calls; });
    hub.AddEventContextSetter("menu", [&](AnalyticsObject& record) {
        ParametersListExtensions::AddParameter(record.Parameters, "Menu Name", menu,
                                               MODE::KEEP_NEW);
    });
    hub.SendEvent("open", 1);
    // The setter reads this variable by reference. It changes after the send but before any frame
    // runs, so "home" in the early copy shows that the copy was decorated during SendEvent itself.
    menu = "shop";
    RunFrames(1);
    EndServicesStart();
    EXPECT_EQ(calls, 0);
    // The early copy had the menu of its sending; the record has the menu of its delivery.
    EXPECT_EQ(ValueOf(provider->early.back()->Parameters, "menu_name"), "home");
    EXPECT_EQ(ValueOf(provider->events.back()->Parameters, "menu_name"), "shop");
}

// The finish of a race sends a dozen events in one frame: each record, with what the context
// setters add to it, is made in the room of one that no one holds any more, and is the same
// record as one made anew.
TEST_F(AnalyticsHubTest, ARecordAndItsContextAreMadeInTheRoomOfOneNoLongerHeld) {
    AnalyticsService& hub = StartHub();
    // A std::string keeps short texts inside itself without allocating. This one is too long for
    // that, so a value copied into new room would be counted.
    const std::string deviceId = "an-identifier-of-the-device-longer-than-a-short-text";
    hub.AddEventContextSetter("device", [&](AnalyticsObject& record) {
        ParametersListExtensions::AddParameter(record.Parameters, "pellwick_device_id", deviceId,
                                               MODE::KEEP_NEW);
        ParametersListExtensions::AddParameter(record.Parameters, "races_played", 12,
                                               MODE::KEEP_NEW);
    });
    const AnalyticsParameters parameters{{"leaderboard_position", 3},
                                         {"screen_of_the_finish", "in_game_leaderboard"},
                                         {"won", true}};
    // Makes and normalises a record without sending it, so the pointer returned to the test
    // decides when the record is let go.
    const auto make = [&] {
        std::shared_ptr<UserEvent> record = UserEvent::GetOne("Race Finished", 1, &parameters);
        hub.NormalizeEvent(*record);
        return record;
    };
    std::shared_ptr<UserEvent> first = make();
    // This has to be a copy: once the record is let go, the next one is written into its room and
    // a reference would read the new texts.
    const AttributeList madeFirst = first->Parameters;
    const std::string firstId = first->Id;
    // Letting go of the last pointer frees the record's room for the next make. Were it still
    // held, as in the last step of this test, a different record would be used.
    first.reset();
    std::shared_ptr<UserEvent> again;
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        again = make();
        allocations = counter.Count();
    }
    // Without allocation hooks the count means nothing, so this check alone is skipped and the
    // comparisons of content below still run.
    if (engine::testing::AllocationCounter::Available())
        EXPECT_EQ(allocations, 0u) << "the record allocated on the game thread";
    EXPECT_EQ(again->Key, "race_finished");
    EXPECT_NE(again->Id, firstId);
    ASSERT_EQ(again->Parameters.size(), madeFirst.size());
    // Compares position by position, so the order of the attributes must match too. Two values
    // differ by design: the id is new for every record, and the occurrence is one higher, for
    // example "2" after "1".
    for (size_t i = 0; i < madeFirst.size(); ++i) {
        const AnalyticsAttribute& made = again->Parameters[i];
        EXPECT_EQ(made.Key, madeFirst[i].Key);
        if (made.Key == "id") {
            EXPECT_EQ(made.Value, again->Id);
        } else if (made.Key == "occurence") {
            EXPECT_EQ(made.Value, std::to_string(std::stoi(*madeFirst[i].Value) + 1));
        } else {
            EXPECT_EQ(made.Value, madeFirst[i].Value) << made.Key;
        }
    }
    // A record someone still holds is never made again.
    const std::shared_ptr<UserEvent> other = make();
    EXPECT_NE(other.get(), again.get());
    EXPECT_EQ(again->Key, "race_finished");
}

// The identity's and the clocks' context setters stamp every record of a race's finish: they
// write their texts into the record's room, so that a record made in the room of one no longer
// held allocates nothing, with the same texts as ever.
TEST_F(AnalyticsHubTest, TheIdentityAndTheClocksStampARecordWithoutAllocating) {
    AnalyticsService& hub = StartHub();
    EndServicesStart();
    StartService<app_id::ApplicationIdService>();
    auto& local = StartService<data::date::LocalDateService>();
    auto& online = StartService<data::date::OnlineDateService>();
    const auto make = [&] {
        std::shared_ptr<UserEvent> record = UserEvent::GetOne("race_finished", 1);
        hub.NormalizeEvent(*record);
        return record;
    };
    // Pays for the first allocations. The returned pointer is dropped at the end of the statement,
    // so the measured record below can take over the room.
    make();
    std::shared_ptr<UserEvent> record;
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        record = make();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available())
        EXPECT_EQ(allocations, 0u) << "the context setters allocated";
    const auto* settings = app_id::ApplicationIdSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ValueOf(record->Parameters, "entity_id"), settings->EntityId());
    EXPECT_EQ(ValueOf(record->Parameters, "app_build"), std::to_string(settings->BuildNumber()));
    // The expected dates are worked out from the record's own time and not from the present
    // moment, so they match however long the test takes.
    const float time = record->RealTimeSinceStartup;
    const auto text = [](const engine::DateTime& date) {
        return date.ToString(data::date::TimeServiceHelper::DATETIME_FORMAT);
    };
    EXPECT_EQ(ValueOf(record->Parameters, "date"),
              text(local.GetUtcDateAtSecondsSinceStartup(time, false)));
    EXPECT_EQ(ValueOf(record->Parameters, "local_date"),
              text(local.GetDateAtSecondsSinceStartup(time, false)));
    EXPECT_EQ(ValueOf(record->Parameters, "online_date"),
              text(online.GetUtcDateAtSecondsSinceStartup(time, false)));
    // This date is stamped in two lists of the record, and both must carry the same text.
    EXPECT_EQ(ValueOf(record->Attributes, "online_date"),
              ValueOf(record->Parameters, "online_date"));
}

TEST_F(AnalyticsHubTest, UserPropertiesAreDeliveredWholeOncePerOpening) {
    AnalyticsService& hub = StartHub();
    // Ten separate calls with the gate closed must end in one record: "Prop 9" with the value 9
    // arrives in it as "prop_9" with the text "9".
    for (int i = 0; i < 10; ++i) hub.SetUserProperty("Prop " + std::to_string(i), i);
    RunFrames(1);
    EXPECT_TRUE(provider->properties.empty());
    EndServicesStart();
    ASSERT_EQ(provider->properties.size(), 1u);
    EXPECT_EQ(ValueOf(provider->properties[0], "prop_9"), "9");
    // The occurrence is 1 although ten properties were set, because the record is counted and not
    // the calls.
    EXPECT_EQ(ValueOf(provider->properties[0], "occurence"), "1");

    // Setting the value already held is no change, so the next frame delivers nothing.
    hub.SetUserProperty("prop_9", 9);
    RunFrames(1);
    EXPECT_EQ(provider->properties.size(), 1u);
    hub.SetUserProperty("prop_9", 10);
    RunFrames(1);
    ASSERT_EQ(provider->properties.size(), 2u);
    EXPECT_EQ(ValueOf(provider->properties[1], "prop_9"), "10");
    // One property changed, yet the record also carries the untouched ones: the provider receives
    // the whole set and not a difference.
    EXPECT_EQ(ValueOf(provider->properties[1], "prop_0"), "0");
}

TEST_F(AnalyticsHubTest, RecordsPendingAtAKillArriveAtTheNextStartWithTheirFirstIds) {
    AnalyticsService& first = StartHub();
    AnalyticsParameters parameters{{"slot", 1}};
    first.SendEvent("race end", 1, &parameters);
    for (int i = 0; i < 3; ++i) {
        first.SendIapEvent("t" + std::to_string(i), "o", "f", "gems", "shop", 1, "EUR", 0.99, 1, 1,
                           false);
    }
    // The pending lists reach the store at the end of the frame; a save after it puts them on disk.
    RunFrames(1);
    dataCache->Save();
    ASSERT_TRUE(
        engine::Files::Exists(Folder() / "DataCacheLocal" / AnalyticsService::PendingIapEventsKey));
    // Taken before the restart, to show that the stored record keeps this id and is not given a
    // new one. The purchases leave no early copy behind it.
    const std::string firstId = provider->early.back()->Id;

    // The process ends here, without delivering.
    AnalyticsService& second = StartHub();
    EndServicesStart();
    const Names names = provider->EventNames();
    // Guards the range of three names taken below, which would run past the end of a shorter list.
    ASSERT_GE(names.size(), 3u);
    // The stored records come first and in their old order; the second session_start is the new
    // launch's own.
    EXPECT_EQ(Names(names.begin(), names.begin() + 3),
              (Names{"session_start", "race_end", "session_start"}));
    EXPECT_EQ(provider->events[1]->Id, firstId);
    // Still 1: reading a record back from the store does not count it as another occurrence.
    EXPECT_EQ(ValueOf(provider->events[1]->Parameters, "occurence"), "1");
    EXPECT_EQ(provider->purchases.size(), 3u);
    EXPECT_EQ(second.PendingUserEventCount(), 0u);
    dataCache->Save();
    EXPECT_EQ(
        engine::Files::Read(Folder() / "DataCacheLocal" / AnalyticsService::PendingIapEventsKey),
        "[]");
}

TEST_F(AnalyticsHubTest, AThrowingProviderStopsTheDeliveryAndTheRecordStaysPending) {
    AnalyticsService& hub = StartHub();
    auto& thrower = engine::New<testing::RecordingProvider>();
    // Handlers run in the order they were added, and this one stands between the fixture's
    // provider and the one added next. It lets session_start through and throws on "boom", so the
    // provider before it gets that event and the one behind it does not.
    hub.OnEvent.Add({&thrower, "throw", [](UserEvent& e) {
                         if (e.Key == "boom") throw std::runtime_error("provider failed");
                     }});
    auto& behind = engine::New<testing::RecordingProvider>();
    behind.Subscribe(hub);
    EndServicesStart();
    hub.SendEvent("boom", 1);
    RunFrames(1);
    EXPECT_EQ(provider->EventNames().back(), "boom");
    EXPECT_EQ(behind.EventNames().back(), "session_start");
    EXPECT_EQ(hub.PendingUserEventCount(), 1u);
}

TEST_F(AnalyticsHubTest, AnUnreadablePendingListStartsEmpty) {
    // Four kinds of damage: text that is no JSON, a record without its fields, a record of another
    // kind in the list of events, and an event stored where the user properties belong.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {AnalyticsService::PendingUserEventsKey, "{not json"},
        {AnalyticsService::PendingUserEventsKey, R"([{"kind":"UserEvent"}])"},
        {AnalyticsService::PendingUserEventsKey, R"([{"kind":"UserProperties","key":"p","id":"1",
            "time":0,"normalized":true,"parameters":[],"attributes":[]}])"},
        {AnalyticsService::UserPropertiesKey, R"({"kind":"UserEvent"})"},
    };
    for (const auto& [key, text] : cases) {
        // The damaged list is what the disk holds when the game starts.
        StopHub();
        data::DataCacheLocal::SetStringInFileStatic(key, text);
        AnalyticsService& hub = StartHub();
        EndServicesStart();
        // The one event is this launch's own session_start, so nothing of the damaged text was
        // delivered and the hub still works.
        EXPECT_EQ(provider->EventNames(), (Names{"session_start"})) << text;
        EXPECT_EQ(hub.PendingUserEventCount(), 0u);
        // Removes what this case left under its key, so that the next case starts with its own
        // damaged text alone.
        dataCache->DeleteKey(key);
    }
}

}  // namespace

}  // namespace pellwick::analytics

namespace pellwick::analytics {

namespace {

using testing::AnalyticsHubTest;

TEST_F(AnalyticsHubTest, TheApplicationIdentityStampsEveryEventAndTheUser) {
    AnalyticsService& hub = StartHub();
    auto& identity = engine::New<app_id::ApplicationIdService>();
    auto& wrapper =
        services::ServiceWrapper::Create(&engine::TypeOf<app_id::ApplicationIdService>(), identity);
    services::ServicesManager::Instance().RegisterService(
        &engine::TypeOf<app_id::ApplicationIdService>(), wrapper);
    // Done before the event is sent and the gate opens, so that the service's stamps are in place
    // for both the event and the user properties.
    wrapper.InitializeService(10);
    hub.SendEvent("open", 1);
    EndServicesStart();
    const auto* settings = app_id::ApplicationIdSettings::Instance();
    ASSERT_NE(settings, nullptr);
    const AttributeList& parameters = provider->events.back()->Parameters;
    auto value = [&](std::string_view key) {
        for (const auto& attribute : parameters) {
            // An attribute without a value reads as an empty text, which keeps it apart from a key
            // that is not there at all.
            if (attribute.Key == key) return attribute.Value.value_or("");
        }
        return std::string("<missing>");
    };
    EXPECT_EQ(value("app_slug"), settings->AppSlug());
    EXPECT_EQ(value("app_build"), std::to_string(settings->BuildNumber()));
    EXPECT_EQ(value("entity_id"), settings->EntityId());
    ASSERT_FALSE(provider->properties.empty());
    // Beyond stamping events, the identity also sets properties of the user, and these arrive in a
    // record of their own.
    EXPECT_TRUE(
        ParametersListExtensions::ContainsParameter(provider->properties.back(), "app_version"));
}

}  // namespace

}  // namespace pellwick::analytics

namespace pellwick::analytics {
namespace {

using PendingListsTest = testing::AnalyticsHubTest;

TEST_F(PendingListsTest, PendingListsReachTheStoreAtTheFramesEndOrAtOnceWhenFocusGoes) {
    AnalyticsService& hub = StartHub();
    EndServicesStart();
    RunFrames(1);
    const auto stored = [&] {
        return dataCache->GetStringFromFile(AnalyticsService::PendingIapEventsKey).value_or("");
    };
    // Held back by the closed gate (no focus), the purchase waits in the list.
    services::SessionEvents::TriggerFocusChanged(false);
    hub.SendIapEvent("t-9", "o", "f", "gems", "shop", 1, "EUR", 0.99, 1, 1, false);
    // The send alone does not touch the store; the list is written when the frame ends.
    EXPECT_EQ(stored().find("t-9"), std::string::npos);
    RunFrames(1);
    EXPECT_NE(stored().find("t-9"), std::string::npos);

    hub.SendIapEvent("t-10", "o", "f", "gems", "shop", 1, "EUR", 0.99, 1, 1, false);
    // No frame runs between the send and the check, so the loss of the loop's focus must itself
    // write the list.
    engine::Loop::SetFocus(false);
    EXPECT_NE(stored().find("t-10"), std::string::npos);
    engine::Loop::SetFocus(true);
    // Opens the gate that the session event closed earlier, so that both purchases can now be
    // delivered.
    services::SessionEvents::TriggerFocusChanged(true);
    // Stored, they leave the list once the store has written what the providers made of them.
    const auto written = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stored() != "[]" && std::chrono::steady_clock::now() < written) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An emptied list is stored as an empty array; the key is not removed.
    EXPECT_EQ(stored(), "[]");
}

TEST_F(PendingListsTest, RecordsJoiningTheListFrameAfterFrameAreAllStoredWhateverItHeldBefore) {
    const std::string key = AnalyticsService::PendingUserEventsKey;
    // What the disk holds at the launch: nothing, an earlier writer's spacing, a list of no
    // records (dropped, logged).
    const std::optional<std::string> before[] = {std::nullopt, "[ ]", "[1,2]"};
    for (const auto& text : before) {
        StopHub();
        data::DataCacheLocal::DeleteKeyStatic(key);
        // For the first case nothing is written, so the key stays absent as on a first launch.
        if (text) data::DataCacheLocal::SetStringInFileStatic(key, *text);
        // The services never finish starting: every record waits at the gate.
        AnalyticsService& held = StartHub();
        // Frame 0 sends h00, frame 1 sends h10 and h11, frame 2 sends h20 to h22. A frame runs
        // after each batch, so the stored list grows in three steps of different size.
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i <= frame; ++i)
                held.SendEvent("h" + std::to_string(frame) + std::to_string(i), 1);
            RunFrames(1);
        }
        dataCache->Save();

        // This launch sends none of the "h" events itself, so those delivered must come from the
        // disk.
        StartHub();
        EndServicesStart();
        Names delivered;
        for (const std::string& name : provider->EventNames()) {
            // Keeps the test's own events and leaves out the session_start of both launches. As
            // each name was sent once, a record lost, stored twice or out of order breaks the
            // exact comparison below.
            if (name.starts_with("h")) delivered.push_back(name);
        }
        EXPECT_EQ(delivered, (Names{"h00", "h10", "h11", "h20", "h21", "h22"}))
            << text.value_or("<none>");
    }
}

}  // namespace
}  // namespace pellwick::analytics
