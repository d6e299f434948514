// The friend list against the local server: the fetch with the player's own entry, which
// friends count as new, adds and removals by call, notification and link, the referral
// validation, and the refusals a player meets.

#include "engine/text/terms.h"
#include "gamedata/unlock/unlock_condition.h"
#include "ui/flow/localization/localize.h"
#include "social/game/friend_list_manager.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/social_requests.h"
#include "social_game_fixture.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::social::testing {
namespace {

/// What reaches the bus: flying texts and friend badges.
class BusListener : public engine::Object {
public:
    void OnFlyText(FlyingTextEvent event) { texts.push_back(event.message); }
    void OnFriendDot(FriendRedDotEvent& event) { dots.push_back(event.Value); }
    std::vector<std::string> texts;
    std::vector<int32_t> dots;
};

class FriendListTest : public SocialGameTest {
protected:
    void SetUp() override {
        SocialGameTest::SetUp();
        engine::Terms::SetLanguage("en");
        // Each fetch of a test reaches the server: no throttle between two.
        server->SetRemoteValue(
            "online_data.CONFIGURATION.REQUEST_CONFIGURATIONS",
            R"([{"requestName": "get_friends_list", "timeoutSeconds": 12,
                 "timeBetweenRequestsSeconds": 0, "retryTimes": 0, "retryDelayMs": 0,
                 "cacheResponse": true}])");
        StartRemoteSettings();
        StartService();
        unlock = &engine::New<gamedata::UnlockCondition>();
        unlock->value = 300;
        link = &engine::New<DeepLink>();
        link->baseUrl.parameters.push_back({"socialId", "", false, false, {}});
    }
    void TearDown() override {
        if (friends) friends->DoDestroy();
        if (synchronizer) synchronizer->DoDestroy();
        if (deepLinks) deepLinks->DoDestroy();
        SocialGameTest::TearDown();
    }

    /// Starts the managers as the main scene does, and waits for the first fetch.
    void StartManagers() {
        synchronizer = &engine::New<NotificationSynchronizer>();
        friends = &engine::New<FriendListManager>();
        friends->socialUnlockCondition = unlock;
        friends->addFriendDeepLink = link;
        friends->deepLinkListeners = {engine::Ref<DeepLink>(link)};
        friends->UseNotificationSynchronizer(synchronizer);
        deepLinks = &engine::New<DeepLinkManager>();
        deepLinks->_registeredDeepLinks = {engine::Ref<DeepLink>(link)};
        StartScene({synchronizer, friends, deepLinks});
        Bus().AddListener(&listener, &BusListener::OnFlyText);
        Bus().AddListener(&listener, &BusListener::OnFriendDot);
        ASSERT_TRUE(RunUntil([&] { return friends->NumberOfFriends() >= 0; }, 20));
    }

    /// A player of its own modules, with that many trophies on the server.
    ps::testing::Player Other(const std::string& id, int32_t trophies) {
        ps::testing::Player player = MakePlayer(id);
        SocialProfileUpdatedFields fields;
        fields.Set("trophies", engine::JsonValue(trophies));
        EXPECT_EQ(Result(player.requests->CallRequest(
                             std::make_shared<UpdateProfileRequest>(fields, false)))
                      .status,
                  ps::ResponseStatus::OK);
        return player;
    }
    void Befriend(ps::testing::Player& player) {
        auto request = std::make_shared<AddFriendRequest>(
            AddFriendPayload{service->UserId(), true, "FriendlistCenterPage"});
        EXPECT_EQ(Result(player.requests->CallRequest(request)).status, ps::ResponseStatus::OK);
    }
    void Fetch() { Await(friends->FetchFriendList(), 20); }
    std::vector<std::string> Ids(const std::vector<ProfilePtr>& list) {
        std::vector<std::string> ids;
        for (const auto& p : list) ids.push_back(p->userId.value_or(""));
        return ids;
    }
    size_t SeenCount() {
        auto seen = cloud->GetObject<std::vector<QuorvaneSocialProfile>>(
            FriendListManager::LOCAL_FRIENDLIST_DATA_KEY);
        return seen ? seen->size() : 0;
    }

    gamedata::UnlockCondition* unlock = nullptr;
    DeepLink* link = nullptr;
    NotificationSynchronizer* synchronizer = nullptr;
    FriendListManager* friends = nullptr;
    DeepLinkManager* deepLinks = nullptr;
    BusListener listener;
};

TEST_F(FriendListTest, TheFirstUpdateListsThePlayerSortedAndStoresOnlyFriendsWhoCanSeeTheList) {
    ps::testing::Player high = Other("device-high", 800);
    ps::testing::Player mid = Other("device-mid", 400);
    ps::testing::Player low = Other("device-low", 100);
    for (auto* player : {&high, &mid, &low}) Befriend(*player);
    service->SocialProfile()->trophies = 500;
    StartManagers();
    Fetch();
    EXPECT_TRUE(friends->FriendListHasBeenFetched());
    EXPECT_EQ(friends->NumberOfFriends(), 3);
    EXPECT_EQ(Ids(friends->FriendList()),
              (std::vector<std::string>{high.userId, service->UserId(), mid.userId, low.userId}));
    EXPECT_EQ(friends->FriendList()[1], service->SocialProfile()) << "the one live profile";
    EXPECT_EQ(SeenCount(), 2u) << "the friend below the unlock is not stored as seen";
    EXPECT_FALSE(friends->HasNewFriends());
    EXPECT_TRUE(listener.dots.empty());
    EXPECT_EQ(friends->MaxFriendCount, 50);

    // Once the low friend reaches the unlock, a fetch shows it as new with the badge.
    SocialProfileUpdatedFields fields;
    fields.Set("trophies", engine::JsonValue(350));
    Result(low.requests->CallRequest(std::make_shared<UpdateProfileRequest>(fields, false)));
    Fetch();
    EXPECT_EQ(Ids(friends->NewFriends()), std::vector<std::string>{low.userId});
    ASSERT_FALSE(listener.dots.empty());
    EXPECT_EQ(listener.dots.back(), 1);
    // The player raising their trophies sorts the list again.
    QuorvaneSocialProfile raised = *service->SocialProfile();
    raised.trophies = 900;
    service->SocialProfile()->Apply(raised);
    EXPECT_EQ(friends->FriendList().front(), service->SocialProfile());
}

TEST_F(FriendListTest, AFriendAddedByAnotherPlayerArrivesByNotificationAndIsSeenOnce) {
    StartManagers();
    ps::testing::Player bo = Other("device-bo-list", 600);
    int added = 0;
    friends->OnFriendAdded.Add(engine::Forever, engine::CallbackKey("added"),
                               [&](const ProfilePtr&, int32_t, bool canAccess) {
                                   ++added;
                                   EXPECT_TRUE(canAccess);
                               });
    Befriend(bo);
    ASSERT_TRUE(RunUntil([&] { return friends->IsFriend(bo.userId); }, 20));
    EXPECT_EQ(added, 1);
    ASSERT_EQ(Ids(friends->NewFriends()), std::vector<std::string>{bo.userId});
    EXPECT_FALSE(listener.dots.empty());
    EXPECT_TRUE(listener.texts.empty()) << "an automatic add says nothing";

    // The same notification handed out again adds nothing and says nothing.
    gameManager->onStartFinishedEvents.Invoke(*gameManager);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(friends->NumberOfFriends(), 1);

    NotificationSynchronizer::NotificationPtr pending;
    ASSERT_TRUE(synchronizer->TryGetNotification(NotificationCode::FRIEND_ADDED, bo.userId, pending));
    friends->NewFriendSeen(friends->NewFriends().front());
    EXPECT_FALSE(friends->HasNewFriends());
    EXPECT_EQ(SeenCount(), 1u);
    EXPECT_TRUE(RunUntil(
        [&] {
            return !synchronizer->TryGetNotification(NotificationCode::FRIEND_ADDED, bo.userId,
                                                     pending);
        },
        20))
        << "seeing the friend deletes its notification";
}

TEST_F(FriendListTest, AddingRefusesEmptyOwnAndFullListsAndTrimsTheId) {
    StartManagers();
    server->ClearRequests();
    EXPECT_FALSE(Result(friends->TryAddFriend("   ", "FriendlistCenterPage")));
    EXPECT_FALSE(Result(friends->TryAddFriend(service->UserId(), "FriendlistCenterPage")));
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("add_friend"), std::string::npos);
    EXPECT_TRUE(listener.texts.empty());

    const std::string pip = "00000000-0000-4000-8000-000000000001";
    EXPECT_TRUE(Result(friends->TryAddFriend("  " + pip + " ", "InvitePlayerPopup")));
    EXPECT_TRUE(friends->IsFriend(pip));
    EXPECT_EQ(friends->inviterUserIds(), std::vector<std::string>{pip});
    // Already a friend on the server: its refusal is translated.
    EXPECT_FALSE(Result(friends->TryAddFriend(pip, "FriendlistCenterPage")));
    ASSERT_EQ(listener.texts.size(), 1u);
    EXPECT_FALSE(listener.texts[0].empty());

    friends->MaxFriendCount = 1;
    server->ClearRequests();
    EXPECT_FALSE(Result(friends->TryAddFriend("00000000-0000-4000-8000-000000000002",
                                              "FriendlistCenterPage")));
    ASSERT_EQ(listener.texts.size(), 2u);
    EXPECT_EQ(listener.texts[1], uiflow::Localize::Translate("REACHED_MAX_FRIENDS"));
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("add_friend"), std::string::npos);
    friends->MaxFriendCount = 0;

    // An answer that says OK without the friend adds nobody.
    server->SetAnswer("rpc/add_friend", 200, R"({"status":0})");
    EXPECT_FALSE(Result(friends->TryAddFriend("00000000-0000-4000-8000-000000000003",
                                              "FriendlistCenterPage")));
    server->ClearAnswers();
    EXPECT_EQ(friends->NumberOfFriends(), 1);
}

TEST_F(FriendListTest, ARemovalReachesBothPlayersAndAnUnknownIdIsReportedAtMinusOne) {
    StartManagers();
    ps::testing::Player bo = Other("device-bo-remove", 600);
    Befriend(bo);
    ASSERT_TRUE(RunUntil([&] { return friends->IsFriend(bo.userId); }, 20));
    std::vector<std::pair<std::string, int32_t>> deleted;
    friends->OnFriendDeleted.Add(engine::Forever, engine::CallbackKey("deleted"),
                                 [&](const std::string& id, int32_t at) {
                                     deleted.emplace_back(id, at);
                                 });
    // Bo removes the player: the server tells the player, who drops bo.
    auto request = std::make_shared<DeleteFriendRequest>(DeleteFriendPayload{service->UserId()});
    EXPECT_EQ(Result(bo.requests->CallRequest(request)).status, ps::ResponseStatus::OK);
    ASSERT_TRUE(RunUntil([&] { return !friends->IsFriend(bo.userId); }, 20));
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_GE(deleted[0].second, 0);

    friends->DeleteFriend("nobody");
    EXPECT_EQ(deleted.back(), (std::pair<std::string, int32_t>{"nobody", -1}));

    // The player removes a friend: gone here and for the server.
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    ASSERT_TRUE(Result(friends->TryAddFriend(pip, "FriendlistCenterPage")));
    EXPECT_TRUE(Result(friends->TryDeleteFriend(pip)));
    EXPECT_FALSE(friends->IsFriend(pip));
    Fetch();
    EXPECT_FALSE(friends->IsFriend(pip));
}

TEST_F(FriendListTest, TheAddFriendLinkIsWrittenAndOpeningItAfterTheStartAddsTheFriend) {
    StartManagers();
    EXPECT_EQ(friends->GetAddFriendDeepLink("abc", "test"), "quorvane://link?socialId=abc");
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    deepLinks->OnDeepLinkActivated("quorvane://link?socialId=" + pip);
    RunFrames(5);
    EXPECT_FALSE(friends->IsFriend(pip)) << "held until the game has started";
    gameManager->onStartFinishedEvents.Invoke(*gameManager);
    EXPECT_TRUE(RunUntil([&] { return friends->IsFriend(pip); }, 20));
    // The server counts a new player who came through the link as the sender's referral, and
    // tells it from a typed code by the source.
    bool fromTheLink = false;
    for (const auto& request : server->Requests())
        fromTheLink = fromTheLink || (request.path.find("add_friend") != std::string::npos &&
                                      request.body.find("DeepLink") != std::string::npos);
    EXPECT_TRUE(fromTheLink);
}

TEST_F(FriendListTest, TheReferralIsNotSettledBeforeTheListIsKnownAndOnceSettledNeverAgain) {
    unlock->reverseCondition = true;  // the player has unlocked the friend list
    server->SetDown(true);
    Await(checker->AsyncOnlineCheck());
    StartManagers();
    EXPECT_FALSE(friends->FriendListHasBeenFetched());
    EXPECT_FALSE(Result(friends->ValidateReferral()));
    friends->CheckReferral();
    RunFrames(5);
    EXPECT_FALSE(cloud->GetBool(FriendListManager::REFERRAL_VALIDATION_KEY, false))
        << "offline, the referral waits";

    server->SetDown(false);
    Await(checker->AsyncOnlineCheck());
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    Fetch();
    ASSERT_TRUE(Result(friends->TryAddFriend(pip, "FriendlistCenterPage")));
    server->ClearRequests();
    friends->CheckReferral();
    ASSERT_TRUE(RunUntil(
        [&] { return cloud->GetBool(FriendListManager::REFERRAL_VALIDATION_KEY, false); }, 20));
    bool sent = false;
    for (const auto& request : server->Requests())
        sent = sent || request.path.find("validate_referral") != std::string::npos;
    EXPECT_TRUE(sent);
    EXPECT_TRUE(friends->previousHasUnlockedReferral());
    server->ClearRequests();
    friends->CheckReferral();
    RunFrames(5);
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("validate_referral"), std::string::npos);
}

TEST_F(FriendListTest, TheNewUsersConditionIgnoresALowFirstEntry) {
    StartManagers();
    OnNewUsersRefreshCondition& condition = engine::New<OnNewUsersRefreshCondition>();
    service->SocialProfile()->trophies = 10;  // the player alone, below the unlock, first
    EXPECT_FALSE(condition.DoMeetCondition(*friends));
}

TEST(FacebookNamesTest, TheFirstKnownNameOfAPlayerStays) {
    FacebookNames names;
    std::string name;
    EXPECT_FALSE(names.TryGetValue("u1", name));
    EXPECT_EQ(name, "");
    names.SetValue("u1", "First");
    names.SetValue("u1", "Second");
    EXPECT_TRUE(names.TryGetValue("u1", name));
    EXPECT_EQ(name, "First");
    EXPECT_EQ(names.facebookNames.size(), 1u);
}

}  // namespace
}  // namespace game::social::testing
