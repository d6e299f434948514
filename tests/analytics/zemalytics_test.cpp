#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analytics/backend/analytics_messages.h"
#include "backend/staff/pellwicker_checker_service.h"
#include "data/file_storage.h"
#include "engine/async/workers.h"
#include "engine/storage/files.h"
#include "engine/storage/save_journal.h"
#include "engine/text/base64.h"
#include "engine/time/clock.h"
#include "services/core/session_events.h"
#include "support/allocation_counter.h"
#include "support/log_capture.h"
#include "zemalytics_fixture.h"

namespace pellwick::analytics::zemalytics {

namespace {

using testing::ZemalyticsTest;

std::string Decode(const std::string& base64) {
    const auto bytes = engine::Base64Decode(base64);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<not base64>";
}

TEST_F(ZemalyticsTest, EventsGoOutInBatchesOfSixtyOneNewestFirstWithTheAdaptersDefaults) {
    StartGame();
    Await(provider->FlushPendingData());
    for (int i = 0; i < 150; ++i) {
        AnalyticsParameters parameters{{"n", i}};
        hub->SendEvent("Race End", 1, &parameters);
    }
    // Their messages are made on a worker and are all in the batches a frame or so later.
    ASSERT_TRUE(RunUntil([&] {
        return provider->UserEvents()->LandedThrough() == std::numeric_limits<uint64_t>::max();
    }));
    server->ClearRequests();
    Await(provider->UserEvents()->SendPendingEvents());
    const auto races = WaitForMessages("user_events", 150, "race_end");
    ASSERT_EQ(races.size(), 150u);
    // Three requests: the newest, partial batch first (events 122 to 149), then the two full
    // ones, newer before older.
    EXPECT_EQ(PublishCount("user_events", "race_end"), 3u);
    const auto n = [&](size_t at) { return std::stoi(Field(races[at].data, "n")); };
    EXPECT_GE(n(0), 122);
    EXPECT_GE(n(28), 61);
    EXPECT_LT(n(28), 122);
    EXPECT_LT(n(89), 61);
    // Each batch leaves the store once its request has been answered.
    EXPECT_TRUE(RunUntil([&] { return provider->UserEvents()->BatchIds().empty(); }));
    const std::string& data = races.front().data;
    EXPECT_EQ(Field(data, "name"), "race_end");
    EXPECT_EQ(Field(data, "value"), "1");
    EXPECT_EQ(Field(data, "platform"), "android");
    EXPECT_EQ(Field(data, "session_number"), "0");
    EXPECT_EQ(Field(data, "app_slug"), "quorvane");
    EXPECT_EQ(Field(data, "id"), Field(races.front().attributes, "id"));
    EXPECT_EQ(Field(races.front().attributes, "is_pellwicker"), "False");
    EXPECT_EQ(Field(races.front().attributes, "name"), "race_end");
    // Ordinary devices publish nothing on the staff topic.
    EXPECT_EQ(PublishCount("user_events_pellwickers"), 0u);
    // The start-up marker of the process went out on its own.
    EXPECT_EQ(WaitForMessages("user_events", 1, "temporary_user_id_attribution").size(), 1u);
}

TEST_F(ZemalyticsTest, OfflineBatchesStayStoredAndArriveAfterARestartWithTheirFirstIds) {
    server->SetDown(true);
    StartGame();
    for (int i = 0; i < 70; ++i) hub->SendEvent("while down", 1);
    ASSERT_TRUE(RunUntil([&] {
        return provider->UserEvents()->LandedThrough() == std::numeric_limits<uint64_t>::max();
    }));
    Await(provider->UserEvents()->SendPendingEvents());
    const std::vector<std::string> stored = provider->UserEvents()->BatchIds();
    EXPECT_GE(stored.size(), 2u);
    StopGame();

    server->SetDown(false);
    StartGame();
    const auto messages = WaitForMessages("user_events", 70, "while_down");
    std::set<std::string> ids;
    for (const auto& message : messages) ids.insert(Field(message.attributes, "id"));
    EXPECT_EQ(messages.size(), 70u);
    EXPECT_EQ(ids.size(), 70u);
}

TEST_F(ZemalyticsTest, AStoredEventHandedOnStaysListedUntilItsBatchIsOnDisk) {
    StartGame();
    // The start's own publishes are through before the server goes away.
    Await(provider->FlushPendingData());
    // Unpublished, the batch stays in the store.
    server->SetDown(true);
    const std::string list = AnalyticsService::PendingUserEventsKey;
    const auto onDisk = [](const std::string& name) {
        return engine::Files::Read(data::FileStorage::StoragePath() / name).value_or("");
    };
    // Held back by the closed gate, the event waits in the hub's list, which reaches the disk.
    services::SessionEvents::TriggerFocusChanged(false);
    hub->SendEvent("kept", 1);
    RunFrames(1);
    store->Save();
    ASSERT_NE(onDisk(list).find("kept"), std::string::npos);

    // The adapter's batch files cannot be written: as a kill before they reach the disk would
    // leave it, the event must still be listed once it is handed on.
    const auto isBatch = [](const std::string& name) {
        return name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    std::atomic<int> refused{0};
    engine::Files::SetFaultHook(
        [isBatch, &refused](engine::FileStep step, const std::filesystem::path& path) {
            if (step != engine::FileStep::Write || !isBatch(path.filename().string())) return 0;
            ++refused;
            return EIO;
        });
    services::SessionEvents::TriggerFocusChanged(true);
    // The event is handed on once a batch in the store's memory holds it; a frame later, the
    // hub has stored its list as it stands after the hand-on.
    const auto batched = [&] {
        for (const std::string& id : provider->UserEvents()->BatchIds())
            if (store->GetStringFromFile(id).value_or("").find("kept") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(batched, 30));
    RunFrames(1);
    // The batch's write has been refused, and a save then writes every text the store holds:
    // what the disk shows now is what a kill at this point would leave.
    ASSERT_TRUE(RunUntil([&] { return refused.load() > 0; }, 30));
    store->Save();
    EXPECT_NE(onDisk(list).find("kept"), std::string::npos) << "handed on, it is still listed";

    // Once the batch is written, the list lets the event go.
    engine::Files::SetFaultHook(nullptr);
    EXPECT_TRUE(RunUntil([&] { return onDisk(list).find("kept") == std::string::npos; }));
    bool inABatch = false;
    for (const std::string& id : provider->UserEvents()->BatchIds())
        inABatch = inABatch || onDisk(id).find("kept") != std::string::npos;
    EXPECT_TRUE(inABatch);
}

// A batch goes out as one publish every few seconds: after the first, the publish reuses its
// request, its worker's job and its body's room, and costs the game's thread no allocation
// from the batch handed over to the server's answer read.
TEST_F(ZemalyticsTest, APublishAfterTheFirstAllocatesNothingOnTheGameThread) {
    StartGame();
    Await(provider->FlushPendingData());
    for (int i = 0; i < 60; ++i) {
        AnalyticsParameters parameters{{"n", i}, {"screen", "home_page"}};
        hub->SendEvent("Race End", 1, &parameters);
    }
    ZemalyticsUserEventsController& events = *provider->UserEvents();
    // The messages are made on a worker and join the batch a frame or so later.
    const auto lastBatch = [&] {
        return events.BatchIds().empty() ? nullptr
                                         : store->GetObject<data::batching::Batch<AnalyticsEvent>>(
                                               events.BatchIds().back());
    };
    ASSERT_TRUE(RunUntil([&] { return lastBatch() && lastBatch()->Count() == 60; }));
    const auto batch = lastBatch();
    // The hub lets its events go once what the adapter stored of them is on disk: on a loaded
    // machine that write lands late, and the hub's bookkeeping is no part of a publish.
    ASSERT_TRUE(RunUntil([&] { return hub->PendingUserEventCount() == 0; }));
    RunUntilLanded();
    server->ClearRequests();
    const bool counts = ::engine::testing::AllocationCounter::Available();
    size_t allocations = 0;
    for (int publish = 0; publish < 6; ++publish) {
        ::engine::testing::AllocationCounter counter;
        const engine::Task<data::batching::BATCH_RESPONSE> sent = events.ProcessEventsBatch(batch);
        // The game's clock stands still: only the publish moves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sent.IsCompleted() && std::chrono::steady_clock::now() < until) {
            RunFrames(1, 0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (counts && publish >= 2) allocations += counter.Count();
        ASSERT_TRUE(sent.IsCompleted());
        EXPECT_EQ(sent.Result(), data::batching::BATCH_RESPONSE::REMOVE) << publish;
    }
    EXPECT_EQ(allocations, 0u) << "a publish allocated on the game thread";
    // Each publish carried the whole batch and the service took it under the token (it keeps
    // each event once, by its id).
    EXPECT_EQ(PublishCount("user_events", "race_end"), 6u);
    EXPECT_EQ(WaitForMessages("user_events", 60, "race_end").size(), 60u);
}

// The finish of a race delivers a dozen events in one frame: the adapter makes each message
// from the hub's own record on a worker, so a delivery costs the game's thread no copy, and the
// messages join the batch in the order of delivery, as the adapter makes them at the delivery.
TEST_F(ZemalyticsTest, ADeliveryAllocatesNothingOnTheGameThreadAndTheBatchGetsTheSameMessages) {
    StartGame();
    Await(provider->FlushPendingData());
    std::vector<std::shared_ptr<UserEvent>> records;
    constexpr size_t kBurst = 3;
    for (size_t i = 0; i < 2 * kBurst; ++i) {
        AnalyticsParameters parameters{{"n", int32_t(i)},
                                       {"screen_of_the_finish", "in_game_leaderboard"}};
        records.push_back(UserEvent::GetOne("Race Finished", 1, &parameters));
        hub->NormalizeEvent(*records.back());
    }
    const auto batched = [&](const std::string& id) -> std::optional<AnalyticsEvent> {
        for (const std::string& batchId : provider->UserEvents()->BatchIds()) {
            const auto batch = store->GetObject<data::batching::Batch<AnalyticsEvent>>(batchId);
            if (!batch) continue;
            const AnalyticsAttribute wanted{"id", id};
            for (const AnalyticsEvent& event : batch->Items()) {
                const auto& attributes = event.Attributes;
                if (std::find(attributes.begin(), attributes.end(), wanted) != attributes.end())
                    return event;
            }
        }
        return std::nullopt;
    };
    // A first burst makes the room that the next one reuses.
    for (size_t i = 0; i < kBurst; ++i) hub->TriggerUserEvent(*records[i]);
    ASSERT_TRUE(RunUntil([&] { return batched(records[kBurst - 1]->Id).has_value(); }));
    RunUntilLanded();
    size_t allocations = 0;
    {
        const ::engine::testing::AllocationCounter counter;
        for (size_t i = kBurst; i < records.size(); ++i) hub->TriggerUserEvent(*records[i]);
        allocations = counter.Count();
    }
    if (::engine::testing::AllocationCounter::Available())
        EXPECT_EQ(allocations, 0u) << "the deliveries allocated on the game thread";
    ASSERT_TRUE(RunUntil([&] { return batched(records.back()->Id).has_value(); }));
    for (const auto& record : records) {
        const std::optional<AnalyticsEvent> event = batched(record->Id);
        ASSERT_TRUE(event) << record->Id;
        // What the adapter makes of the record now, but for the moment it was made.
        AnalyticsEvent expected(*record, ZemalyticsEventsController::Context());
        const std::pair<const AttributeList*, const AttributeList*> lists[] = {
            {&event->Parameters, &expected.Parameters}, {&event->Attributes, &expected.Attributes}};
        for (const auto& [made, wanted] : lists) {
            ASSERT_EQ(made->size(), wanted->size());
            for (size_t i = 0; i < wanted->size(); ++i) {
                EXPECT_EQ((*made)[i].Key, (*wanted)[i].Key);
                if ((*wanted)[i].Key != "date") EXPECT_EQ((*made)[i].Value, (*wanted)[i].Value);
            }
        }
    }
    const auto batch = store->GetObject<data::batching::Batch<AnalyticsEvent>>(
        provider->UserEvents()->BatchIds().back());
    ASSERT_TRUE(batch);
    ASSERT_GE(batch->Count(), int(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        const AnalyticsEvent& event = batch->Items()[batch->Items().size() - records.size() + i];
        EXPECT_NE(std::find(event.Parameters.begin(), event.Parameters.end(),
                            AnalyticsAttribute{"id", records[i]->Id}),
                  event.Parameters.end())
            << "delivered in order " << i;
    }
}

// A commit of the saves taken before the frame ends (a grant's, say) holds the events delivered
// before it, as it would had their messages been made at once: a kill after it loses neither
// the grant nor its report.
TEST_F(ZemalyticsTest, ACommitTakenBeforeTheFrameEndsHoldsTheEventsDeliveredBeforeIt) {
    StartGame();
    Await(provider->FlushPendingData());
    hub->SendEvent("Spent Before The Commit", 1);
    ASSERT_TRUE(engine::SaveJournal::CommitNow());
    bool onDisk = false;
    for (const std::string& id : provider->UserEvents()->BatchIds()) {
        const auto text = engine::Files::Read(data::FileStorage::StoragePath() / id);
        onDisk = onDisk || text.value_or("").find("spent_before_the_commit") != std::string::npos;
    }
    EXPECT_TRUE(onDisk) << "the commit went to the disk without the event";
}

TEST_F(ZemalyticsTest, APurchaseIsPublishedAtOnceInARequestOfItsOwnKind) {
    StartGame();
    Await(provider->FlushPendingData());
    Await(provider->UserEvents()->SendPendingEvents());
    hub->SendEvent("waiting", 1);
    hub->SendIapEvent("t-1", "o-1", "f-1", "gems_100", "shop", 2, "EUR", 0.99, 1.98f, 1.98f, false);
    EXPECT_EQ(WaitForMessages("user_events", 1, "succeed_purchase", 3).size(), 1u);
    EXPECT_TRUE(Messages("user_events", "waiting").empty());
}

TEST_F(ZemalyticsTest, UserPropertiesArePublishedWholeOnlyWhenTheyChange) {
    StartGame();
    Await(provider->FlushPendingData());
    hub->SetUserProperty("Favourite Champ", std::string("Pip"));
    const auto hasChamp = [&] {
        const auto sent = Messages("user_properties");
        return std::any_of(sent.begin(), sent.end(), [&](const auto& message) {
            return Field(message.data, "favourite_champ") == "Pip";
        });
    };
    ASSERT_TRUE(RunUntil(hasChamp));
    // Whatever attempt was still under way has ended.
    RunSeconds(6);
    RunUntil([] { return engine::Workers::InFlight() == 0; });
    const auto published = Messages("user_properties");
    const auto withChamp = std::find_if(published.begin(), published.end(), [&](const auto& m) {
        return Field(m.data, "favourite_champ") == "Pip";
    });
    ASSERT_NE(withChamp, published.end());
    const std::string& data = withChamp->data;
    EXPECT_EQ(Field(data, "platform"), "android");
    EXPECT_NE(Field(data, "install_date"), "<missing>");
    EXPECT_EQ(Field(withChamp->attributes, "name"), "<missing>");

    // A retry of a publish that a loaded machine held back may still land: wait until the
    // published list stands still before counting.
    size_t before = Messages("user_properties").size();
    for (int i = 0; i < 10; ++i) {
        RunSeconds(2, 0.1);
        RunUntil([] { return engine::Workers::InFlight() == 0; });
        const size_t now = Messages("user_properties").size();
        if (now == before) break;
        before = now;
    }
    // The value it already has, and then what a focus change does: nothing to publish.
    UserProperties same(UserProperties::Unset{});
    same.Parameters = {{"favourite_champ", "Pip"}};
    provider->UserProperties()->SetUserProperty(same);
    provider->UserProperties()->TriggerFlusher();
    RunSeconds(6, 0.1);
    RunUntil([] { return engine::Workers::InFlight() == 0; });
    EXPECT_EQ(Messages("user_properties").size(), before);

    // A key stored in an older form is harmonised at the next start.
    auto stored =
        store->GetObject<AttributeList>(ZemalyticsUserPropertiesController::PropertiesKey);
    stored->push_back({"Country Code", "FR"});
    store->SetObject(ZemalyticsUserPropertiesController::PropertiesKey, stored);
    StopGame();
    StartGame();
    const AttributeList& properties = provider->UserProperties()->Properties();
    const auto has = [&](std::string_view key) {
        return std::any_of(properties.begin(), properties.end(),
                           [&](const AnalyticsAttribute& a) { return a.Key == key; });
    };
    EXPECT_TRUE(has("country_code"));
    EXPECT_FALSE(has("Country Code"));
}

TEST_F(ZemalyticsTest, AStaffDeviceAlsoCopiesEachBodyToTheStaffTopic) {
    backend::staff::IsPellwickUserStatic::SetIsPellwickUser(true);
    StartGame();
    hub->SendEvent("staff play", 1);
    RunFrames(1);
    Await(provider->UserEvents()->SendPendingEvents());
    const auto copies = WaitForMessages("user_events_pellwickers", 1, "staff_play");
    backend::staff::IsPellwickUserStatic::SetIsPellwickUser(false);
    backend::staff::IsPellwickUserStatic::ForgetCopy();
    EXPECT_EQ(copies.size(), 1u);
}

TEST_F(ZemalyticsTest, ATokenIsUsedUntilAMinuteBeforeItsEndAndThenRenewed) {
    auto& client = engine::New<PubSubClient>(nullptr, nullptr, 3);
    auto [online, live] = MakeOnlineClient();
    // Offline (no checker) there is never a token, and a publish asks for none.
    EXPECT_FALSE(client.IsTokenValid());
    Await(client.FetchToken(), 20);
    EXPECT_TRUE(client.Token().AccessToken.empty());

    Await(live.FetchToken());
    const TokenMetaData first = live.Token();
    ASSERT_FALSE(first.AccessToken.empty());
    EXPECT_NEAR(double(first.TokenExpiration - live.Now()), 3300, 1);
    engine::Clock::ShiftWall(3239);
    server->MoveClock(std::chrono::seconds(3239));
    EXPECT_TRUE(live.IsTokenValid());
    engine::Clock::ShiftWall(2);
    server->MoveClock(std::chrono::seconds(2));
    EXPECT_FALSE(live.IsTokenValid());
    Await(live.FetchToken());
    EXPECT_NE(live.Token().AccessToken, first.AccessToken);
    EXPECT_TRUE(live.IsTokenValid());
    online.ResetService();
}

// The start-up marker's first try waits for the adapter's start, which hands it the connectivity
// checker: the marker goes out with the start's own requests, with no try before it that could
// fetch no token and would hold the next back for its whole time-out. The game's clock stands
// still afterwards, so no retry's wait can pass.
TEST_F(ZemalyticsTest, TheStartUpMarkerGoesOutAtTheStartWithoutAFailedTryBefore) {
    StartGame();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!provider->DummyEventSent() && std::chrono::steady_clock::now() < until) {
        RunFrames(1, 0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(provider->DummyEventSent());
    EXPECT_EQ(Messages("user_events", "temporary_user_id_attribution").size(), 1u);
    EXPECT_EQ(PublishCount("user_events", "temporary_user_id_attribution"), 1u);
}

// The start-up marker tries again every few seconds until it is through. While the client's
// token is good a try fetches none, and its publish goes in the topic's kept request with the
// body copied into its room: once warm, a try allocates nothing on the game thread.
TEST_F(ZemalyticsTest, ATryWithAGoodTokenFetchesNoneAndItsPublishAllocatesNothingOnceWarm) {
    auto [online, live] = MakeOnlineClient();
    Await(live.FetchToken());
    const std::string token = live.Token().AccessToken;
    ASSERT_FALSE(token.empty());
    const std::string body = R"({"messages":[{"data":"e30=","attributes":{"name":"marker"}}]})";
    const int topic = live.KeepTopic(PubSubSettings::Instance()->TopicUrl("user_events"));
    server->ClearRequests();
    const bool counts = ::engine::testing::AllocationCounter::Available();
    size_t allocations = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ::engine::testing::AllocationCounter counter;
        const engine::Task<void> fetched = live.FetchToken();
        const engine::Task<PUB_SUB_RESPONSE> push = live.PushCopyToTopic(body, topic);
        // The game's clock stands still: only the publish moves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!push.IsCompleted() && std::chrono::steady_clock::now() < until) {
            RunFrames(1, 0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (counts && attempt >= 2) allocations += counter.Count();
        EXPECT_TRUE(fetched.IsCompleted()) << attempt;
        ASSERT_TRUE(push.IsCompleted()) << attempt;
        EXPECT_EQ(push.Result(), PUB_SUB_RESPONSE::SUCCESS) << attempt;
    }
    EXPECT_EQ(allocations, 0u) << "a try allocated on the game thread";
    EXPECT_EQ(live.Token().AccessToken, token);
    size_t tokenRequests = 0;
    for (const auto& request : server->Requests())
        tokenRequests += request.path.find("/token") != std::string::npos;
    EXPECT_EQ(tokenRequests, 0u);
    EXPECT_EQ(PublishCount("user_events", "marker"), 5u);
    online.ResetService();
}

// A token the publish service no longer knows (its data was reset) is dropped at its refusal,
// so the next attempt fetches a new one instead of being refused until the token's own end.
TEST_F(ZemalyticsTest, ATokenThePublishServiceRefusesIsReplacedAtTheNextAttempt) {
    auto [online, live] = MakeOnlineClient();
    Await(live.FetchToken());
    const TokenMetaData first = live.Token();
    ASSERT_FALSE(first.AccessToken.empty());
    const std::string body = R"({"messages":[{"data":"e30=","attributes":{"name":"probe"}}]})";
    server->SetAnswer("user_events:publish", 401,
                      R"({"error":{"code":401,"status":"UNAUTHENTICATED"}})");
    const std::string topic = PubSubSettings::Instance()->TopicUrl("user_events");
    const auto Push = [&] {
        engine::Task<PUB_SUB_RESPONSE> push = live.PushMessage(body, topic);
        Await(push);
        return push.IsCompleted() ? push.Result() : PUB_SUB_RESPONSE::GLOBAL_RETRYABLE_FAILURE;
    };
    EXPECT_EQ(Push(), PUB_SUB_RESPONSE::LOCAL_RETRYABLE_FAILURE);
    server->SetAnswer("user_events:publish", 0);
    EXPECT_FALSE(live.IsTokenValid());
    EXPECT_TRUE(RunUntil([&] { return live.IsTokenValid(); }));
    EXPECT_NE(live.Token().AccessToken, first.AccessToken);
    EXPECT_EQ(Push(), PUB_SUB_RESPONSE::SUCCESS);
    online.ResetService();
}

// A player back after two hours holds a token that the publish service's clock says has
// ended while the game's own clock has not caught up: the refusal renews the token and the same
// publish goes through at once, with nothing logged as an error.
TEST_F(ZemalyticsTest, ATokenEndedOnTheServicesClockIsRenewedAndThePublishSentAtOnce) {
    auto [online, live] = MakeOnlineClient();
    Await(live.FetchToken());
    const TokenMetaData first = live.Token();
    ASSERT_FALSE(first.AccessToken.empty());
    server->MoveClock(std::chrono::hours(2));
    const std::string topic = PubSubSettings::Instance()->TopicUrl("user_events");
    const std::string body = R"({"messages":[{"data":"e30=","attributes":{"name":"back"}}]})";
    engine::testing::LogCapture log;
    engine::Task<PUB_SUB_RESPONSE> push = live.PushMessage(body, topic);
    Await(push);
    ASSERT_TRUE(push.IsCompleted());
    EXPECT_EQ(push.Result(), PUB_SUB_RESPONSE::SUCCESS);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_NE(live.Token().AccessToken, first.AccessToken);
    EXPECT_EQ(PublishCount("user_events", "back"), 2u) << "refused, then sent again";
    EXPECT_EQ(Messages("user_events", "back").size(), 1u) << "stored once";
    online.ResetService();
}

TEST(ZemalyticsMessages, TrimsLongAttributesDropsExtraOnesAndLeavesDataWhole) {
    const std::string long801(801, 'a');
    IAnalyticsAttributes model;
    model.Parameters = {{"text", long801},
                        {"custom_secret", "x"},
                        {"empty", ""},
                        {"dup", "first"},
                        {"dup", "second"}};
    model.Attributes = {{"name", "e"}, {"blurb", long801}};
    for (int i = 0; i < 118; ++i) model.Attributes.push_back({"extra_" + std::to_string(i), "v"});
    model.Attributes.push_back({"id", "the-id"});
    const engine::JsonValue message = MessageWriter::GenerateMessageAttributesFromList(model);

    const engine::JsonValue& attributes = *message.Find("attributes");
    // 97 kept, protected ones included, then the trim note.
    EXPECT_EQ(attributes.Members().size(), 98u);
    EXPECT_EQ(attributes.Find("id")->Text(), "the-id");
    EXPECT_TRUE(attributes.Find("extra_0"));
    EXPECT_FALSE(attributes.Find("extra_117"));
    EXPECT_EQ(attributes.Find("blurb")->Text().size(), 800u);
    EXPECT_EQ(attributes.Find("trimmed_attributes")->Text(), "blurb");

    const engine::JsonValue data = engine::JsonValue::Parse(Decode(message.Find("data")->Text()));
    EXPECT_EQ(data.Find("text")->Text().size(), 801u);
    EXPECT_FALSE(data.Find("custom_secret"));
    EXPECT_FALSE(data.Find("empty"));
    EXPECT_EQ(data.Find("dup")->Text(), "first");

    // Without parameters the attributes are the data; no cut means no trim note.
    IAnalyticsAttributes bare;
    bare.Attributes = {{"name", "e"}, {"k", "v"}};
    const engine::JsonValue plain = MessageWriter::GenerateMessageAttributesFromList(bare);
    EXPECT_EQ(Decode(plain.Find("data")->Text()), R"({"name":"e","k":"v"})");
    EXPECT_FALSE(plain.Find("attributes")->Find("trimmed_attributes"));
}

TEST(ZemalyticsMessages, AnEventMovesIntoAGrowingBatchWithoutCopyingItsAttributes) {
    std::vector<AnalyticsEvent> batch;
    std::vector<const AnalyticsAttribute*> kept;
    for (int i = 0; i < 40; ++i) {
        AnalyticsEvent event;
        event.Parameters = {{"resource_name", "game.event_state_" + std::to_string(i)}};
        event.Attributes = {{"name", "resource_receive"}, {"id", std::to_string(i)}};
        kept.push_back(event.Attributes.data());
        batch.push_back(std::move(event));
    }
    // Each event's attributes are the ones it was made with, through every growth of the batch.
    for (size_t i = 0; i < batch.size(); ++i) {
        EXPECT_EQ(batch[i].Attributes.data(), kept[i]) << i;
        EXPECT_EQ(batch[i].Attributes[1].Value, std::to_string(i));
    }
}

TEST(ZemalyticsMessages, Base64UrlLosesItsPaddingAndUsesTheUrlAlphabet) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a", "YQ"}, {"ab", "YWI"}, {"abc", "YWJj"}, {"\xfb\xff", "-_8"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(GoogleJsonWebToken::Base64UrlEncode(bytes), text) << text;
    }
}

}  // namespace

}  // namespace pellwick::analytics::zemalytics
