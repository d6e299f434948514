// The game's named calls as the local server answers them, and the notification synchronizer:
// what it hands to the game, what it deletes on the server, and what it finds by sender.

#include "social/game/notification_synchronizer.h"
#include "social/game/social_requests.h"
#include "social_game_fixture.h"

namespace game::social::testing {
namespace {

using ps::ResponseStatus;

// Checks the typed requests on their own, then the notification synchronizer in a running scene. A
// request class turns its payload into the text that is sent and reads the answer into its own
// response type, so some checks need no server. In the second fixture a notification travels from
// the server through bo's module to the synchronizer, which hands it to the listeners and may
// delete it on the server. The tests compare both ends: what the listener saw and what the server
// still stores.
class SocialRequestsTest : public SocialGameTest {};

TEST_F(SocialRequestsTest, TheGameCallsReadTheirAnswersAndSendTheirPayloadsAsTheServerExpects) {
    ps::testing::Player ada = MakePlayer("device-ada-calls");
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    // The request class fixes the response type, so the added friend's profile can be read from
    // the answer without a cast.
    const AddFriendResponse added = Result(ada.requests->CallRequest(
        std::make_shared<AddFriendRequest>(AddFriendPayload{pip, true, "FriendlistCenterPage"})));
    EXPECT_EQ(added.status, ResponseStatus::OK);
    ASSERT_TRUE(added.friend_);
    EXPECT_EQ(added.friend_->userName, "Pip");
    EXPECT_EQ(added.friend_->trophies, 120);

    const GetFriendRequestResponse list =
        Result(ada.requests->CallRequest(std::make_shared<GetFriendRequest>()));
    EXPECT_EQ(list.status, ResponseStatus::OK);
    ASSERT_TRUE(list.friends);
    ASSERT_EQ(list.friends->size(), 1u);
    EXPECT_EQ(list.friends->front().userId, pip);

    // A refusal carries the server's term.
    const AddFriendResponse again = Result(ada.requests->CallRequest(
        std::make_shared<AddFriendRequest>(AddFriendPayload{pip, true, "FriendlistCenterPage"})));
    EXPECT_EQ(again.status, ResponseStatus::KO);
    EXPECT_EQ(again.message, "ALREADY_FRIENDS");
    EXPECT_FALSE(again.friend_);

    // Deletion comes last, because the refusal above needs the friendship to exist.
    const ps::RequestResponse removed = Result(ada.requests->CallRequest(
        std::make_shared<DeleteFriendRequest>(DeleteFriendPayload{pip})));
    EXPECT_EQ(removed.status, ResponseStatus::OK);

    // An answer without its limit keeps the maximum of 50; "delete_user_profile" sends {}.
    const auto read = GetFriendRequest().ReadResponse(R"({"status":0})");
    // ReadResponse hands back a base pointer. The cast is valid because GetFriendRequest builds
    // this very response type.
    EXPECT_EQ(std::static_pointer_cast<GetFriendRequestResponse>(read)->limit, 50);
    // A missing list stays unset, which a caller can tell from an empty list of friends.
    EXPECT_FALSE(std::static_pointer_cast<GetFriendRequestResponse>(read)->friends);
    EXPECT_EQ(DeleteUserProfileRequest().PayloadText(), "{}");
    // A request without a payload sends JSON null, while the deletion above sends an empty object.
    EXPECT_EQ(GetFriendRequest().PayloadText(), "null");
}

TEST_F(SocialRequestsTest, TheNameCheckMarkerGoesIntoOneCallAndNeverIntoThePendingSet) {
    SocialProfileUpdatedFields fields;
    fields.Set("userName", engine::JsonValue("Coach1234"));
    // The marker is written into the request's own copy of the fields, as the check on the
    // original set below shows.
    const UpdateProfileRequest bypassed(fields, true);
    EXPECT_EQ(bypassed.PayloadText(), R"({"userName":"Coach1234","bypassNameCheck":true})");
    // The set is used again for later calls. A marker left in it would travel along with the next
    // name, even one the player typed.
    EXPECT_FALSE(fields.Contains(UpdateProfileRequest::BYPASS_NAME_CHECK));
    EXPECT_EQ(UpdateProfileRequest(fields, false).PayloadText(), R"({"userName":"Coach1234"})");

    // Against the server: only the generated form passes with the marker; any other name is
    // checked, with the marker or without.
    ps::testing::Player ada = MakePlayer("device-ada-names");
    fields.Set("userName", engine::JsonValue("x"));
    // Both rounds end in the same refusal, so the marker alone does not let the name "x" through.
    for (const bool marked : {false, true}) {
        const auto typed = Result(
            ada.requests->CallRequest(std::make_shared<UpdateProfileRequest>(fields, marked)));
        EXPECT_EQ(typed.status, ResponseStatus::KO) << marked;
        EXPECT_EQ(typed.message, "NAME_LENGTH") << marked;
    }
    fields.Set("userName", engine::JsonValue("Coach1234"));
    const auto generated = Result(ada.requests->CallRequest(
        std::make_shared<UpdateProfileRequest>(fields, true)));
    EXPECT_EQ(generated.status, ResponseStatus::OK);
}

// Ada sends and bo receives: the synchronizer works on bo's modules, and the listener keeps each
// hand-out in order, repeated ones included.
class NotificationSynchronizerTest : public SocialGameTest {
protected:
    void SetUp() override {
        SocialGameTest::SetUp();
        ada = MakePlayer("device-ada-sync");
        bo = MakePlayer("device-bo-sync");
        synchronizer = &engine::New<NotificationSynchronizer>();
        synchronizer->UseModules(bo.auth, bo.notifications);
        // The modules and this listener are set before the scene starts, so a notification handed
        // out during the start is seen too. The callback is tied to no owner and captures the
        // fixture, which is why TearDown destroys the synchronizer first.
        synchronizer->OnNotificationReceived().Add(
            engine::Forever, engine::CallbackKey("seen"),
            [this](const NotificationSynchronizer::NotificationPtr& n) { seen.push_back(n); });
        StartScene({synchronizer});
        ASSERT_TRUE(synchronizer->IsStarted());
    }
    void TearDown() override {
        synchronizer->DoDestroy();
        SocialGameTest::TearDown();
    }

    /// The ids the server still keeps for bo.
    std::vector<std::string> Stored() {
        // Asks the server directly and not the module, so the answer does not depend on bo's local
        // state. One page of 50 is read, enough for the few notifications placed here.
        auto stored = Result(
            bo.Connection()->Client()->ListNotificationsAsync(bo.Connection()->Session(), 50));
        std::vector<std::string> ids;
        for (const auto& notification : stored.notifications) ids.push_back(notification.id);
        return ids;
    }
    // Deletions run in the background, so the count is asked up to 40 times with 3 frames between.
    // It returns at the first match and does not prove that the count stays there.
    bool StoredBecomes(size_t count) {
        for (int tries = 0; tries < 40; ++tries) {
            if (Stored().size() == count) return true;
            RunFrames(3);
        }
        return false;
    }

    ps::testing::Player ada, bo;
    NotificationSynchronizer* synchronizer = nullptr;
    std::vector<NotificationSynchronizer::NotificationPtr> seen;
};

TEST_F(NotificationSynchronizerTest, AnUndeclaredCodeIsHandedOutThenDeletedUnlessItIsNotStored) {
    // The code 999 is not among those the game declares, so no part of the game would ever discard
    // it.
    server->PlaceGameNotification(bo.userId, 999, "unknown", R"({"x":1})");
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0]->Code, 999);
    EXPECT_TRUE(StoredBecomes(0)) << "a stored notification the game does not know is deleted";

    // One that the server does not keep is only handed out.
    server->ClearRequests();
    auto transient = std::make_shared<ps::SocialNotification>();
    transient->Id = "transient-1";
    transient->Code = 999;
    // This flag says that the server holds no copy. The notification is built by hand and passed
    // straight to the module, so there is nothing on the server to delete.
    transient->Persistent = false;
    // Dated at the start of Unix time, it is far older than the limit, so its age does not cause a
    // deletion request either.
    transient->CreateTime = engine::DateTime::FromUnixTimeSeconds(0);
    bo.notifications->OnNotificationsReceived(transient);
    RunFrames(5);
    EXPECT_EQ(seen.size(), 2u);
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("/v2/notification"), std::string::npos) << request.path;
}

TEST_F(NotificationSynchronizerTest, AStoredNotificationOlderThanItsDaysIsDeletedAndAYoungerOneStays) {
    server->PlaceGameNotification(bo.userId, 300, "friend_added", R"({"source":""})");
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 1; }));
    RunFrames(5);
    EXPECT_EQ(Stored().size(), 1u) << "a fresh one stays";

    // Six days on, handed out again at the start's end: it stays. Seven and a half: deleted.
    const int64_t start = engine::Clock::UtcNowTicks();
    // The order matters: six days must come first, because the notification is gone after seven
    // and a half.
    for (const auto& [days, left] : {std::pair{6.0, size_t(1)}, std::pair{7.5, size_t(0)}}) {
        // Each round counts from the same start and not from the round before. 7.5 days make
        // 648000 seconds, a whole number, so the cast to an integer loses nothing.
        engine::Clock::SetWallSource(
            [=] { return start + int64_t(days * 24 * 3600) * engine::kTicksPerSecond; });
        // The end of the game's start makes the synchronizer hand out the stored notifications
        // again, and that is when their age is judged.
        gameManager->onStartFinishedEvents.Invoke(*gameManager);
        EXPECT_TRUE(StoredBecomes(left)) << days;
    }
    engine::Clock::SetWallSource(nullptr);
    // One arrival and two repeats make three: the notification that was too old was still handed
    // out before its deletion.
    EXPECT_EQ(seen.size(), 3u) << "every hand-out reaches the listeners, the same one again";
}

TEST_F(NotificationSynchronizerTest, LookUpsFindByCodeAndSenderAndDiscardsDeleteExactlyOne) {
    ps::testing::Player cy = MakePlayer("device-cy-sync");
    // Each call is answered before the next is made, so ada's notification is stored first. The
    // lookup without a sender relies on that order.
    for (const auto* sender : {&ada, &cy}) {
        auto request = std::make_shared<AddFriendRequest>(
            AddFriendPayload{bo.userId, true, "FriendlistCenterPage"});
        EXPECT_EQ(Result(sender->requests->CallRequest(request)).status, ResponseStatus::OK);
    }
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 2; }));
    NotificationSynchronizer::NotificationPtr found;
    // Cy's is the second one stored, so finding it shows that the sender is really compared.
    ASSERT_TRUE(synchronizer->TryGetNotification(NotificationCode::FRIEND_ADDED, cy.userId, found));
    EXPECT_EQ(found->SenderId, cy.userId);
    ASSERT_TRUE(synchronizer->TryGetNotification(NotificationCode::FRIEND_ADDED, std::nullopt, found));
    EXPECT_EQ(found->SenderId, ada.userId) << "the first in the store's order";
    EXPECT_FALSE(synchronizer->TryGetNotification(NotificationCode::FRIEND_REFERRAL, std::nullopt,
                                                  found));
    // The variable still held ada's notification from the lookup before. A failed lookup empties
    // it, so a caller cannot go on with an old result.
    EXPECT_FALSE(found);

    // An empty id discards nothing; the count of one left below comes from cy's discard alone.
    synchronizer->TryDiscardNotificationWithId("");
    synchronizer->TryDiscardNotification(NotificationCode::FRIEND_ADDED, cy.userId);
    EXPECT_TRUE(StoredBecomes(1));
    // The one left is ada's: the discard matched sender and code together, not the code alone.
    EXPECT_TRUE(synchronizer->TryGetNotification(NotificationCode::FRIEND_ADDED, ada.userId, found));
    Await(synchronizer->DiscardAllNotificationsAsync(NotificationCode::FRIEND_ADDED), 20);
    EXPECT_TRUE(StoredBecomes(0));
}

TEST(NotificationCodes, ACodeParsesByNameOrNumberOnlyWhenTheGameDeclaresIt) {
    struct Case {
        const char* text;
        bool parses;
        NotificationCode code;
    };
    // A code parses by exact name or by number, negative ones included. "999" is a number but not
    // a declared code, "friend_added" fails on its case and "300 " on its trailing space.
    const Case cases[] = {
        {"FRIEND_ADDED", true, NotificationCode::FRIEND_ADDED},
        {"302", true, NotificationCode::FRIEND_REFERRAL},
        {"-6", true, NotificationCode::FRIEND_ADDED_FACEBOOK},
        {"503", true, NotificationCode::SQUAD_OFFER},
        {"999", false, {}},
        {"friend_added", false, {}},
        {"300 ", false, {}},
        {"", false, {}},
    };
    for (const Case& test : cases) {
        NotificationCode code{};
        EXPECT_EQ(NotificationSynchronizer::TryParseCode(test.text, code), test.parses)
            << test.text;
        // After a failed parse the output is not compared, so the test makes no promise about its
        // value.
        if (test.parses) {
            EXPECT_EQ(code, test.code) << test.text;
        }
    }
    // A newly declared code changes this count, and the table above may then want a row for it.
    EXPECT_EQ(NotificationSynchronizer::SupportedCodes().size(), 9u);
}

}  // namespace
}  // namespace game::social::testing
