// Squad offers against the local game server: a purchase announced to the whole squad with its
// funnel, kept and sent again after a refusal or a restart, the mates' gifts queued once each,
// and the buyer's feedback from the mates who came by since.

#include "analytics/partners/game/push_notification_manager.h"
#include "gamedata/gamedata_fixture.h"
#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_offer_synchronizer.h"
#include "liveevents/squad/squad_training_event.h"
#include "shop/shop_manager.h"
#include "social/game/notification_synchronizer.h"

namespace game::liveevents::testing {
namespace {

using social::NotificationCode;
using social::NotificationSynchronizer;

// This id has to exist in the loaded game data: its reward resolves to chest_silver, while an id
// that the data does not know leaves no reward to send.
constexpr const char* kOffer = "offer_squad_treat";

// Holds one squad event together with the managers its offers go through. SetUp does not make the
// event, so a test calls MakeEvent before Offers or RefreshStatus, which dereference it.
class SquadOfferTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument());
        row.EVENT_ID = "squad_hw";
        row.REWARDS = "squad_gauge";
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
        StartManagers();
    }
    void TearDown() override {
        // Taken down in reverse order of use: the event was initialised with the manager, and the
        // game data is loaded before the managers start and dropped after they are gone.
        event.reset();
        StopManagers();
        data.reset();
        LiveEventsTest::TearDown();
    }

    void StartManagers() {
        notifications = &engine::New<NotificationSynchronizer>();
        push = &engine::New<push_notifications::PushNotificationManager>();
        shopHolder = &engine::SceneObject::Create("ShopManager");
        shop = &shopHolder->AddComponent<ShopManager>();
        for (IManager* added : std::initializer_list<IManager*>{notifications, push, shop}) {
            // Found by the game manager at once, as the main scene's managers are.
            gameManager->RegisterManager(*added);
            added->DoStart();
        }
        // Unlike the three above, this one is neither registered nor started here; the event gets
        // it directly through Init.
        manager = &engine::New<LiveEventManager>();
    }
    // Each pointer is tested first and the tested ones are cleared at the end, so a second call,
    // or a call before StartManagers, does nothing.
    void StopManagers() {
        if (manager) engine::Object::DestroyImmediate(manager);
        if (shopHolder) engine::Object::DestroyImmediate(shopHolder);
        // Gone for good, so that the game manager's own teardown does not stop them again.
        if (push) {
            push->DoDestroy();
            engine::Object::DestroyImmediate(push);
        }
        if (notifications) {
            notifications->DoDestroy();
            engine::Object::DestroyImmediate(notifications);
        }
        manager = nullptr;
        shopHolder = nullptr;
        push = nullptr;
        notifications = nullptr;
    }
    /// The next launch of the game over the same saves.
    void Relaunch() {
        // The event is null from here until the test calls MakeEvent again, which builds it from
        // the same row and so finds the same event's save.
        event.reset();
        StopManagers();
        RestartEverything();
        StartManagers();
    }

    SquadTrainingEvent& MakeEvent() {
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        event->Init(*manager);
        // Waits for the status that the event reads as it starts, so that this first answer does
        // not arrive later and replace a CurrentStatus the test has set itself.
        RunUntil([&] { return event->CurrentStatus != nullptr; });
        return *event;
    }
    SquadOfferSynchronizer& Offers() { return *event->OfferSynchronizer(); }
    /// A mate whom the player invited into the squad, and who accepted.
    void RefreshStatus() {
        // Reads the squad straight from the server and replaces CurrentStatus, so that mates who
        // joined or left after the event started are taken into account by the next purchase or
        // feedback check.
        auto fetched = event->NetworkHandler()->TryGetSquadStatus("");
        Await(fetched, 20);
        // A failed assertion leaves only this helper, not the test that called it; CurrentStatus
        // then keeps its former value.
        ASSERT_TRUE(fetched.Result().ok);
        event->CurrentStatus = fetched.Result().status;
    }
    // Nothing is bought in the shop: the synchronizer learns of the purchase from the bus alone.
    // The call returns before the server has answered, so tests wait on PendingPurchases or
    // IsSendingOfferEvent afterwards.
    void Buy(const std::string& offerId, const std::string& funnelId) {
        SquadOfferPurchasedEvent purchase;
        purchase.offerId = offerId;
        purchase.funnelId = funnelId;
        Bus().DispatchEvent(purchase, false);
    }
    /// The gift notifications the mate's device would list.
    std::vector<json> Gifts(OtherPlayer& mate) {
        localserver::testing::Client client(server->GamePort());
        std::vector<json> gifts;
        const json listed =
            client.Json("GET", "/v2/notification?limit=50", nullptr, mate.token).Json();
        for (const json& stored : listed["notifications"]) {
            // The content is a JSON text stored inside the JSON answer, which is why it is parsed
            // a second time. Codes other than 503, such as the 502 of a wake-up, are passed over.
            if (stored["code"] == 503)
                gifts.push_back(json::parse(stored["content"].get<std::string>()));
        }
        return gifts;
    }
    // Counts the calls that reached the server, whether it accepted or refused them, so a failed
    // announcement counts too.
    int Pushes() {
        const auto calls = CallsReceived();
        return int(std::count(calls.begin(), calls.end(), "squad_push_notif"));
    }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    gamedata::SerializedLiveEvent row;
    std::shared_ptr<SquadTrainingEvent> event;
    LiveEventManager* manager = nullptr;
    NotificationSynchronizer* notifications = nullptr;
    push_notifications::PushNotificationManager* push = nullptr;
    engine::SceneObject* shopHolder = nullptr;
    ShopManager* shop = nullptr;
};

TEST_F(SquadOfferTest, APurchaseReachesEveryMateWithItsFunnelAndSnapshotsTheSquad) {
    MakeEvent();
    OtherPlayer ada = Other("offer-ada-1");
    JoinSquad(*event, ada);
    OtherPlayer bo = Other("offer-bo-22");
    JoinSquad(*event, bo);
    // The purchase takes its snapshot of the squad from CurrentStatus. Without this refresh Ada
    // and Bo, who joined after the first read, could be left out of membersAtPurchaseTime.
    RefreshStatus();

    Buy(kOffer, "funnel-1");
    ASSERT_TRUE(RunUntil([&] { return Offers().PendingPurchases().empty(); }));
    EXPECT_FALSE(Offers().IsSendingOfferEvent());
    for (OtherPlayer* mate : {&ada, &bo}) {
        const auto gifts = Gifts(*mate);
        ASSERT_EQ(gifts.size(), 1u) << mate->id;
        // The comparison covers the complete object, so an extra field in the gift would fail as
        // well as a wrong one.
        EXPECT_EQ(gifts[0],
                  (json{{"purchaserId", OwnId()}, {"offerId", kOffer}, {"funnelId", "funnel-1"}}));
    }
    ASSERT_NE(Offers().RewardToSend(), nullptr);
    EXPECT_EQ(Offers().RewardToSend()->ResourceId(), "chest_silver");
    const SquadOfferSaveObject& record = event->GetSquadOfferSaveObject();
    EXPECT_TRUE(record.pendingPurchases.empty());
    // The order counts here: the player comes first, then the mates as they joined. The flag is
    // false because nobody has thanked for this purchase yet.
    EXPECT_EQ(record.membersAtPurchaseTime,
              (std::vector<MemberFeedback>{{OwnId(), false}, {ada.id, false}, {bo.id, false}}));
    // The announcement goes to the whole squad, so it names no target at all.
    int announcements = 0;
    for (const auto& request : server->Requests()) {
        if (request.path.find("/v2/rpc/squad_push_notif") == std::string::npos) continue;
        ++announcements;
        EXPECT_EQ(request.body.find("targetedUserId"), std::string::npos) << request.body;
        EXPECT_NE(request.body.find("funnel-1"), std::string::npos) << request.body;
    }
    // One request served both mates, so it is the server that turns an announcement into one gift
    // per mate.
    EXPECT_EQ(announcements, 1);
}

TEST_F(SquadOfferTest, ARefusedAnnouncementIsKeptThroughARestartAndSentByTheNextPass) {
    MakeEvent();
    OtherPlayer ada = Other("offer-ada-1");
    JoinSquad(*event, ada);
    RefreshStatus();
    server->SetAnswer("squad_push_notif", 500, R"({"code":13,"message":"broken"})");
    Buy(kOffer, "funnel-1");
    // After a refusal the pending list does not empty, so the end of the attempt is read from the
    // sending flag instead.
    ASSERT_TRUE(RunUntil([&] { return !Offers().IsSendingOfferEvent(); }));
    // Only a lower bound, so the test does not depend on how many times a refused call is tried.
    EXPECT_GE(Pushes(), 1);
    EXPECT_EQ(Offers().PendingPurchases().size(), 1u);
    EXPECT_EQ(event->GetSquadOfferSaveObject().pendingPurchases.size(), 1u);
    EXPECT_TRUE(Gifts(ada).empty());

    // The paid gift is not lost with the process: the next launch still owes it.
    server->ClearAnswers();
    Relaunch();
    MakeEvent();
    ASSERT_EQ(Offers().PendingPurchases().size(), 1u);
    EXPECT_EQ(Offers().PendingPurchases()[0].funnelId, "funnel-1");
    // What the home page's and the squad page's openings call.
    Offers().SendOfferEvent();
    ASSERT_TRUE(RunUntil([&] { return Offers().PendingPurchases().empty(); }));
    // The list can empty before the flag drops. Waiting for both makes sure that the
    // SendOfferEvent below is not quiet merely because the former send is still running.
    ASSERT_TRUE(RunUntil([&] { return !Offers().IsSendingOfferEvent(); }));
    EXPECT_TRUE(event->GetSquadOfferSaveObject().pendingPurchases.empty());
    EXPECT_EQ(Gifts(ada).size(), 1u);

    // Announced once: the next opening sends nothing more.
    const int sent = Pushes();
    Offers().SendOfferEvent();
    // A few frames give an unwanted second announcement the time to reach the server before the
    // count is compared.
    RunFrames(5);
    EXPECT_EQ(Pushes(), sent);
}

TEST_F(SquadOfferTest, APurchaseBeforeAnyStatusOrOfAnUnknownOfferKeepsWhatItCan) {
    MakeEvent();
    // With no status there is no squad to copy. The purchase is still announced and its reward
    // still found; just the snapshot stays empty.
    event->CurrentStatus = nullptr;
    Buy(kOffer, "funnel-1");
    ASSERT_TRUE(RunUntil([&] { return Offers().PendingPurchases().empty(); }));
    EXPECT_TRUE(event->GetSquadOfferSaveObject().membersAtPurchaseTime.empty());
    ASSERT_NE(Offers().RewardToSend(), nullptr);

    gamedata::testing::LoggedErrors errors;
    // Clears the chest left by the first purchase, so that the null checked below comes from the
    // unknown offer and is not hidden by an old reward.
    Offers().SetRewardToSend(nullptr);
    Buy("offer_nobody_sells", "funnel-2");
    EXPECT_TRUE(errors.Contains("Could not find any reward for offer: offer_nobody_sells"));
    EXPECT_EQ(Offers().RewardToSend(), nullptr);
    // Checked straight after Buy with no frame in between: the purchase enters both the list and
    // the save as soon as it is announced on the bus, even when no reward is known for it.
    ASSERT_EQ(Offers().PendingPurchases().size(), 1u);
    EXPECT_EQ(event->GetSquadOfferSaveObject().pendingPurchases.size(), 1u);
}

TEST_F(SquadOfferTest, AMatesGiftIsQueuedOnceAndNeverAgainOnceDiscarded) {
    MakeEvent();
    OtherPlayer ada = Other("offer-ada-1");
    JoinSquad(*event, ada);
    ASSERT_EQ(ada.Call("squad_push_notif",
                       {{"notificationType", 503},
                        {"offerPayload", {{"offerId", kOffer}, {"funnelId", "f-1"}}}})["status"],
              0);
    ASSERT_TRUE(RunUntil([&] { return Offers().HasReceivedSquadOffer(); }));
    ASSERT_EQ(Offers().pendingSquadOffers.size(), 1u);
    const auto gift = Offers().pendingSquadOffers.front();
    EXPECT_EQ(gift->Code, 503);
    // The stored copy of the same notification is not queued a second time.
    Offers().FetchPendingNotification();
    EXPECT_EQ(Offers().pendingSquadOffers.size(), 1u);

    Offers().DiscardNotification(gift);
    EXPECT_FALSE(Offers().HasReceivedSquadOffer());
    Offers().FetchPendingNotification();
    // A gift can come in two ways, by a fetch of the stored notifications or by a live message.
    // Both are tried, since a discarded gift must be refused on either path.
    Offers().OnNotificationReceived(gift);
    EXPECT_FALSE(Offers().HasReceivedSquadOffer()) << "a claimed gift is never queued again";
    // Discarding also removes the stored notification, though not at once, hence the wait. Only
    // the returned bool matters; left is there because the call needs an output.
    ASSERT_TRUE(RunUntil([&] {
        NotificationSynchronizer::NotificationPtr left;
        return !notifications->TryGetNotification(NotificationCode::SQUAD_OFFER, std::nullopt,
                                                  left);
    }));

    // A second purchase of the same offer is a gift of its own.
    for (const char* funnel : {"f-2", "f-3"}) {
        ada.Call("squad_push_notif",
                 {{"notificationType", 503},
                  {"offerPayload", {{"offerId", kOffer}, {"funnelId", funnel}}}});
    }
    // The f-1 gift is already discarded, so f-2 and f-3 make exactly two. Sharing an offer id does
    // not make them duplicates.
    ASSERT_TRUE(RunUntil([&] { return Offers().pendingSquadOffers.size() == 2; }));
}

TEST_F(SquadOfferTest, OnlyMatesStillInTheSquadThankAndOnlyOncePerPurchase) {
    MakeEvent();
    OtherPlayer ada = Other("offer-ada-1");
    JoinSquad(*event, ada);
    OtherPlayer bo = Other("offer-bo-22");
    JoinSquad(*event, bo);
    RefreshStatus();
    Buy(kOffer, "funnel-1");
    ASSERT_TRUE(RunUntil([&] { return Offers().PendingPurchases().empty(); }));
    // Bo leaves for a squad of his own before coming by.
    ASSERT_EQ(bo.Call("squad_reset")["status"], 0);
    // The feedback compares two lists: the snapshot taken at the purchase, which still holds Bo,
    // and the current status, which after this refresh does not.
    RefreshStatus();

    SquadOfferFeedbackSynchronizer& feedback = Offers().FeedbackSynchronizer();
    // This is more than a question: the call refills feedbackSentMembers and marks those mates in
    // the saved snapshot. That is why the same call just below answers false and leaves the list
    // empty.
    ASSERT_TRUE(feedback.HasPendingOfferFeedback(*event));
    EXPECT_EQ(feedback.feedbackSentMembers, std::vector<std::string>{ada.id});
    EXPECT_FALSE(feedback.HasPendingOfferFeedback(*event)) << "a mate thanks once per purchase";
    EXPECT_TRUE(feedback.feedbackSentMembers.empty());
    const auto& members = event->GetSquadOfferSaveObject().membersAtPurchaseTime;
    ASSERT_EQ(members.size(), 3u);
    // The snapshot is ordered player, Ada, Bo, so index 1 is Ada, who is now marked, and index 2
    // is Bo, who left and stays unmarked.
    EXPECT_TRUE(members[1].sentFeedback);
    EXPECT_FALSE(members[2].sentFeedback);

    // The developer switch counts every current member once.
    feedback._cheatFeedback = true;
    EXPECT_TRUE(feedback.HasPendingOfferFeedback(*event));
    // The two are the player and Ada. Marks already set do not hold anyone back here, and the
    // switch turns itself off after one use.
    EXPECT_EQ(feedback.feedbackSentMembers.size(), 2u);
    EXPECT_FALSE(feedback._cheatFeedback);
}

TEST_F(SquadOfferTest, AResetForgetsTheOldSquadsGiftsAndWakeUps) {
    MakeEvent();
    OtherPlayer ada = Other("offer-ada-1");
    JoinSquad(*event, ada);
    ada.Call("squad_push_notif", {{"notificationType", 503},
                                  {"offerPayload", {{"offerId", kOffer}, {"funnelId", "f-1"}}}});
    ada.Call("squad_push_notif", {{"notificationType", 502}, {"targetedUserId", OwnId()}});
    NotificationSynchronizer::NotificationPtr found;
    // Both notifications must have arrived before the reset; otherwise the two checks after it
    // would hold without anything having been removed.
    ASSERT_TRUE(RunUntil([&] {
        return notifications->TryGetNotification(NotificationCode::SQUAD_OFFER, std::nullopt,
                                                 found) &&
               notifications->TryGetNotification(NotificationCode::SQUAD_WAKE_UP, std::nullopt,
                                                 found);
    }));
    auto reset = event->ResetSquad();
    Await(reset, 20);
    EXPECT_FALSE(
        notifications->TryGetNotification(NotificationCode::SQUAD_OFFER, std::nullopt, found));
    EXPECT_FALSE(
        notifications->TryGetNotification(NotificationCode::SQUAD_WAKE_UP, std::nullopt, found));
}

}  // namespace
}  // namespace game::liveevents::testing
