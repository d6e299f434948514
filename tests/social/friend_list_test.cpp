// The friend list against the local server: the fetch with the player's own entry, which
// friends count as new, adds and removals by call, notification and link, the referral
// validation, the import of the social network's friends, and the refusals a player meets.

#include <filesystem>

#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "gamedata/unlock/unlock_condition.h"
#include "platform/credential_store.h"
#include "platform/social_network.h"
#include "social/game/friend_importer.h"
#include "social/game/friend_list_manager.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/social_requests.h"
#include "social/ui/network_login_dialog.h"
#include "social_game_fixture.h"
#include "support/log_capture.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"

namespace game::social::testing {
namespace {

/// What reaches the bus: flying texts and friend badges.
class BusListener : public engine::Object {
public:
    // Keeps the messages in order, so a test can count them as well as compare the last one.
    void OnFlyText(FlyingTextEvent event) { texts.push_back(event.message); }
    void OnFriendDot(FriendRedDotEvent& event) { dots.push_back(event.Value); }
    std::vector<std::string> texts;
    std::vector<int32_t> dots;
};

// Joins one player's friend list, notifications and links to a local server. Tests act either
// through this player's managers or through other players with modules of their own, whose changes
// reach the list by a fetch or a notification.
class FriendListTest : public SocialGameTest {
protected:
    void SetUp() override {
        SocialGameTest::SetUp();
        engine::Terms::SetLanguage("en");
        // Each fetch of a test reaches the server: no throttle between two.
        server->SetRemoteValue("online_data.CONFIGURATION.REQUEST_CONFIGURATIONS",
                               R"([{"requestName": "get_friends_list", "timeoutSeconds": 12,
                 "timeBetweenRequestsSeconds": 0, "retryTimes": 0, "retryDelayMs": 0,
                 "cacheResponse": true}])");
        StartRemoteSettings();
        StartService();
        unlock = &engine::New<gamedata::UnlockCondition>();
        // The trophies a player needs for the friend list: in these tests 350 and 400 are enough,
        // while 10 and 100 are not.
        unlock->value = 300;
        link = &engine::New<DeepLink>();
        link->baseUrl.parameters.push_back({"socialId", "", false, false, {}});
    }
    void TearDown() override {
        // The pointers are null in a test that never starts the managers. The friend list is ended
        // before the synchronizer that it uses.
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
        // The same link object is given to the friend list and to the link manager below, which is
        // how a link opened in the one reaches the other.
        friends->deepLinkListeners = {engine::Ref<DeepLink>(link)};
        friends->UseNotificationSynchronizer(synchronizer);
        deepLinks = &engine::New<DeepLinkManager>();
        deepLinks->_registeredDeepLinks = {engine::Ref<DeepLink>(link)};
        // The managers start only after they are wired to each other; the listener joins the bus
        // after that, so it does not record what was sent during the start itself.
        StartScene({synchronizer, friends, deepLinks});
        Bus().AddListener(&listener, &BusListener::OnFlyText);
        Bus().AddListener(&listener, &BusListener::OnFriendDot);
        // A count of zero or more ends the wait. It does not prove that the server answered: in
        // the offline test this passes while FriendListHasBeenFetched is still false.
        ASSERT_TRUE(RunUntil([&] { return friends->NumberOfFriends() >= 0; }, 20));
    }

    /// A player of its own modules, with that many trophies on the server.
    ps::testing::Player Other(const std::string& id, int32_t trophies) {
        ps::testing::Player player = MakePlayer(id);
        // Just the trophies are set in the update, and the request has to succeed before the
        // player is handed to the test.
        SocialProfileUpdatedFields fields;
        fields.Set("trophies", engine::JsonValue(trophies));
        EXPECT_EQ(Result(player.requests->CallRequest(
                             std::make_shared<UpdateProfileRequest>(fields, false)))
                      .status,
                  ps::ResponseStatus::OK);
        return player;
    }
    void Befriend(ps::testing::Player& player) {
        // The other player adds this one, so this player's own manager takes no part and learns of
        // it from the server.
        auto request = std::make_shared<AddFriendRequest>(
            AddFriendPayload{service->UserId(), true, "FriendlistCenterPage"});
        EXPECT_EQ(Result(player.requests->CallRequest(request)).status, ps::ResponseStatus::OK);
    }
    void Fetch() { Await(friends->FetchFriendList(), 20); }
    std::vector<std::string> Ids(const std::vector<ProfilePtr>& list) {
        std::vector<std::string> ids;
        // A profile without an id is kept as an empty string, so positions in the result match
        // those in the list.
        for (const auto& p : list) ids.push_back(p->userId.value_or(""));
        return ids;
    }
    // Counts the friends stored as already seen; it gives 0 both when nothing is stored and when
    // the stored list is empty.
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
    // Between the friends' 800 and 400, so the player's own entry has to be sorted into second
    // place.
    service->SocialProfile()->trophies = 500;
    StartManagers();
    Fetch();
    EXPECT_TRUE(friends->FriendListHasBeenFetched());
    // The list has four entries, but the player's own is not counted as a friend.
    EXPECT_EQ(friends->NumberOfFriends(), 3);
    EXPECT_EQ(Ids(friends->FriendList()),
              (std::vector<std::string>{high.userId, service->UserId(), mid.userId, low.userId}));
    EXPECT_EQ(friends->FriendList()[1], service->SocialProfile()) << "the one live profile";
    // The friends with 800 and 400 trophies reach the unlock of 300; the one with 100 does not.
    EXPECT_EQ(SeenCount(), 2u) << "the friend below the unlock is not stored as seen";
    // Friends found by the first update are taken as known already, so a new installation is not
    // met by a badge for each of them.
    EXPECT_FALSE(friends->HasNewFriends());
    EXPECT_TRUE(listener.dots.empty());
    EXPECT_EQ(friends->MaxFriendCount, 50);

    // Once the low friend reaches the unlock, a fetch shows it as new with the badge.
    SocialProfileUpdatedFields fields;
    // 350 passes the unlock of 300, and since this friend was never stored as seen, the next fetch
    // counts it as new.
    fields.Set("trophies", engine::JsonValue(350));
    Result(low.requests->CallRequest(std::make_shared<UpdateProfileRequest>(fields, false)));
    Fetch();
    EXPECT_EQ(Ids(friends->NewFriends()), std::vector<std::string>{low.userId});
    ASSERT_FALSE(listener.dots.empty());
    EXPECT_EQ(listener.dots.back(), 1);
    // The player raising their trophies sorts the list again.
    QuorvaneSocialProfile raised = *service->SocialProfile();
    // 900 is above the best friend's 800. No fetch follows, so the new order must come from the
    // change to the live profile alone.
    raised.trophies = 900;
    service->SocialProfile()->Apply(raised);
    EXPECT_EQ(friends->FriendList().front(), service->SocialProfile());
}

TEST_F(FriendListTest, AFriendAddedByAnotherPlayerArrivesByNotificationAndIsSeenOnce) {
    StartManagers();
    ps::testing::Player bo = Other("device-bo-list", 600);
    int added = 0;
    // The last argument tells whether the friend can see the list; with 600 trophies against an
    // unlock of 300 it is true.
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
    // The count stays at one because the friend is already in the list when the notification is
    // handed out again.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(friends->NumberOfFriends(), 1);

    // The notification is still held at this point; it is marking the friend as seen, not
    // receiving it, that lets it go.
    NotificationSynchronizer::NotificationPtr pending;
    ASSERT_TRUE(
        synchronizer->TryGetNotification(NotificationCode::FRIEND_ADDED, bo.userId, pending));
    // Clears the new mark and stores the friend as seen at once, while the deletion of the
    // notification takes some frames, hence the wait below.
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
    // Forgets the requests of the start, so the loop below looks at what these two refused calls
    // sent.
    server->ClearRequests();
    EXPECT_FALSE(Result(friends->TryAddFriend("   ", "FriendlistCenterPage")));
    EXPECT_FALSE(Result(friends->TryAddFriend(service->UserId(), "FriendlistCenterPage")));
    // An id of blanks and the player's own id are both turned down in the game, without a request
    // and without a text.
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("add_friend"), std::string::npos);
    EXPECT_TRUE(listener.texts.empty());

    // This id is accepted although the test made no player for it, so the local server must know
    // it already.
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    // The blanks around the id are removed before it is sent and stored, which is why the bare id
    // is found afterwards.
    EXPECT_TRUE(Result(friends->TryAddFriend("  " + pip + " ", "InvitePlayerPopup")));
    EXPECT_TRUE(friends->IsFriend(pip));
    EXPECT_EQ(friends->inviterUserIds(), std::vector<std::string>{pip});
    // Already a friend on the server: its refusal is translated.
    EXPECT_FALSE(Result(friends->TryAddFriend(pip, "FriendlistCenterPage")));
    // Unlike the refusals made in the game for an empty or own id, one from the server is told to
    // the player.
    ASSERT_EQ(listener.texts.size(), 1u);
    EXPECT_FALSE(listener.texts[0].empty());

    // One friend is held already, so a limit of 1 means the list is full and the next add is
    // refused before any request.
    friends->MaxFriendCount = 1;
    server->ClearRequests();
    EXPECT_FALSE(Result(
        friends->TryAddFriend("00000000-0000-4000-8000-000000000002", "FriendlistCenterPage")));
    ASSERT_EQ(listener.texts.size(), 2u);
    EXPECT_EQ(listener.texts[1], uiflow::Localize::Translate("REACHED_MAX_FRIENDS"));
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("add_friend"), std::string::npos);
    friends->MaxFriendCount = 0;

    // An answer that says OK without the friend adds nobody.
    server->SetAnswer("rpc/add_friend", 200, R"({"status":0})");
    // The forged answer has a good status but no friend in it. The result is false and the count
    // stays at 1, so the status alone is not trusted.
    EXPECT_FALSE(Result(
        friends->TryAddFriend("00000000-0000-4000-8000-000000000003", "FriendlistCenterPage")));
    server->ClearAnswers();
    EXPECT_EQ(friends->NumberOfFriends(), 1);
}

TEST_F(FriendListTest, ARemovalReachesBothPlayersAndAnUnknownIdIsReportedAtMinusOne) {
    StartManagers();
    ps::testing::Player bo = Other("device-bo-remove", 600);
    Befriend(bo);
    ASSERT_TRUE(RunUntil([&] { return friends->IsFriend(bo.userId); }, 20));
    // Pairs the removed id with the position it had in the list.
    std::vector<std::pair<std::string, int32_t>> deleted;
    friends->OnFriendDeleted.Add(
        engine::Forever, engine::CallbackKey("deleted"),
        [&](const std::string& id, int32_t at) { deleted.emplace_back(id, at); });
    // Bo removes the player: the server tells the player, who drops bo.
    auto request = std::make_shared<DeleteFriendRequest>(DeleteFriendPayload{service->UserId()});
    EXPECT_EQ(Result(bo.requests->CallRequest(request)).status, ps::ResponseStatus::OK);
    ASSERT_TRUE(RunUntil([&] { return !friends->IsFriend(bo.userId); }, 20));
    ASSERT_EQ(deleted.size(), 1u);
    // The exact place is not fixed, since the player's own entry shares the list; zero or more
    // shows that the friend was found.
    EXPECT_GE(deleted[0].second, 0);

    // Removing an id that is not in the list still calls the listeners, with -1 as its position.
    friends->DeleteFriend("nobody");
    EXPECT_EQ(deleted.back(), (std::pair<std::string, int32_t>{"nobody", -1}));

    // The player removes a friend: gone here and for the server.
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    ASSERT_TRUE(Result(friends->TryAddFriend(pip, "FriendlistCenterPage")));
    EXPECT_TRUE(Result(friends->TryDeleteFriend(pip)));
    EXPECT_FALSE(friends->IsFriend(pip));
    // The list is read from the server again: a friend removed only in the game would come back
    // here.
    Fetch();
    EXPECT_FALSE(friends->IsFriend(pip));
}

TEST_F(FriendListTest, TheAddFriendLinkIsWrittenAndOpeningItAfterTheStartAddsTheFriend) {
    StartManagers();
    // The id goes under the parameter name declared in the set-up, and the second argument does
    // not appear in the link.
    EXPECT_EQ(friends->GetAddFriendDeepLink("abc", "test"), "quorvane://link?socialId=abc");
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    deepLinks->OnDeepLinkActivated("quorvane://link?socialId=" + pip);
    // The frames give an early add the time to happen, so the check after them means something.
    RunFrames(5);
    EXPECT_FALSE(friends->IsFriend(pip)) << "held until the game has started";
    // The end of the game's start lets the held link go through, and the add itself then needs a
    // trip to the server.
    gameManager->onStartFinishedEvents.Invoke(*gameManager);
    EXPECT_TRUE(RunUntil([&] { return friends->IsFriend(pip); }, 20));
    // The server counts a new player who came through the link as the sender's referral, and
    // tells it from a typed code by the source.
    bool fromTheLink = false;
    // Both the path and the body must match in the same request, so a DeepLink in some other
    // request does not count.
    for (const auto& request : server->Requests())
        fromTheLink = fromTheLink || (request.path.find("add_friend") != std::string::npos &&
                                      request.body.find("DeepLink") != std::string::npos);
    EXPECT_TRUE(fromTheLink);
}

// A link that reaches the running game and matches no kind of link is said once in the log; an
// add-friend link whose id is longer than any player's never reaches the server.
TEST_F(FriendListTest, AnUnknownLinkIsLoggedOnceAndAnOverlongIdStaysInTheGame) {
    StartManagers();
    // The start is marked as finished first, so the links below are handled as they arrive instead
    // of being held.
    gameManager->onStartFinishedEvents.Invoke(*gameManager);
    server->ClearRequests();
    // Captures from here on, which leaves the lines of the start out of the counts.
    const engine::testing::LogCapture log;
    deepLinks->OnDeepLinkActivated("quorvane://nowhere/at/all?socialId=abc");
    size_t said = 0;
    // Adds one for each line that holds the text, so a message logged twice would give 2.
    for (const std::string& line : log.lines)
        said += line.find("No link of the game matches") != std::string::npos;
    EXPECT_EQ(said, 1u);

    deepLinks->OnDeepLinkActivated("quorvane://link?socialId=" + std::string(4000, 'a'));
    // Then a link that does reach the server: what came before it would have too.
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    // Nothing can be awaited for a link that is dropped, so a good link is sent after it and its
    // friend serves as the sign that both were handled.
    deepLinks->OnDeepLinkActivated("quorvane://link?socialId=" + pip);
    EXPECT_TRUE(RunUntil([&] { return friends->IsFriend(pip); }, 20));
    // A hundred letters in a row are enough to recognise the long id, even if it had been cut
    // before sending.
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.body.find(std::string(100, 'a')), std::string::npos) << request.path;
    EXPECT_TRUE(log.Contains("A friend's id of 4000 bytes is refused"));
    // Both refusals are logged below the level of an error, as bad links come from outside the
    // game.
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(FriendListTest, TheReferralIsNotSettledBeforeTheListIsKnownAndOnceSettledNeverAgain) {
    unlock->reverseCondition = true;  // the player has unlocked the friend list
    // The outage is noticed before the managers start, so they begin offline and have no list from
    // the server.
    server->SetDown(true);
    Await(checker->AsyncOnlineCheck());
    StartManagers();
    EXPECT_FALSE(friends->FriendListHasBeenFetched());
    // Without a fetched list the validation answers false, and the flag that would settle it for
    // good is left unset.
    EXPECT_FALSE(Result(friends->ValidateReferral()));
    friends->CheckReferral();
    RunFrames(5);
    EXPECT_FALSE(cloud->GetBool(FriendListManager::REFERRAL_VALIDATION_KEY, false))
        << "offline, the referral waits";

    server->SetDown(false);
    Await(checker->AsyncOnlineCheck());
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    // Back online, the list is fetched and a friend added, so the referral check now has both a
    // known list and a friend in it.
    Fetch();
    ASSERT_TRUE(Result(friends->TryAddFriend(pip, "FriendlistCenterPage")));
    server->ClearRequests();
    friends->CheckReferral();
    // The flag is stored some time after the call, as the check waits for the server.
    ASSERT_TRUE(RunUntil(
        [&] { return cloud->GetBool(FriendListManager::REFERRAL_VALIDATION_KEY, false); }, 20));
    bool sent = false;
    for (const auto& request : server->Requests())
        sent = sent || request.path.find("validate_referral") != std::string::npos;
    EXPECT_TRUE(sent);
    EXPECT_TRUE(friends->previousHasUnlockedReferral());
    // Clearing the requests once more makes the second check stand alone; the stored flag keeps it
    // from sending another validation.
    server->ClearRequests();
    friends->CheckReferral();
    RunFrames(5);
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.path.find("validate_referral"), std::string::npos);
}

TEST_F(FriendListTest, TheNewUsersConditionIgnoresALowFirstEntry) {
    StartManagers();
    OnNewUsersRefreshCondition& condition = engine::New<OnNewUsersRefreshCondition>();
    // The list holds one entry, the player's own, with 10 trophies against an unlock of 300, so
    // the condition must not count it as a new user.
    service->SocialProfile()->trophies = 10;  // the player alone, below the unlock, first
    EXPECT_FALSE(condition.DoMeetCondition(*friends));
}

// ---- The social network's friend import ----------------------------------------------------

/// The friend list with the stand-in social network's accounts: Ada plays and has linked her
/// account; the player's account there is her friend.
class FriendImportTest : public FriendListTest {
protected:
    // Starts from a network without a session. The stored credential is deleted as well, because
    // one left by an earlier test could log the player in without asking.
    void SetUp() override {
        FriendListTest::SetUp();
        platform::SocialNetwork::Reset();
        platform::CredentialStore::Delete(platform::SocialNetwork::SessionCredential);
        // The last argument lists the account's friends by login: ada-net has none of her own, and
        // me-net names her.
        server->AddNetworkAccount("ada-net", "Ada Lovelace", "ada-pass", {});
        server->AddNetworkAccount("me-net", "Me Myself", "me-pass", {"ada-net"});
    }
    void TearDown() override {
        // Puts the real dialog back. The prompt that Answer installs holds this fixture's address,
        // so it must not outlive the test.
        platform::SocialNetwork::InstallLoginPrompt(&NetworkLoginDialog::Show);
        platform::SocialNetwork::Reset();
        FriendListTest::TearDown();
    }

    /// The log-in dialog answers with these, one try after the other; then it is closed.
    void Answer(std::vector<platform::SocialNetworkCredentials> tries) {
        // Emptied because the number of questions so far picks the next answer.
        asked.clear();
        platform::SocialNetwork::InstallLoginPrompt(
            [this, tries](
                std::vector<std::string> permissions, std::string refusal,
                std::function<void(std::optional<platform::SocialNetworkCredentials>)> answer) {
                // Each entry is the reason shown with one opening of the dialog, so the size is
                // the number of times it was opened.
                asked.push_back(refusal);
                EXPECT_EQ(permissions, std::vector<std::string>{"user_friends"});
                const size_t at = asked.size() - 1;
                // Past the last try there is no answer to give, which stands for the player
                // closing the dialog. An empty list closes it at the first question.
                answer(at < tries.size() ? std::optional(tries[at]) : std::nullopt);
            });
    }

    /// A token of the network's account, as its own log-in gives it.
    std::string NetworkToken(const std::string& login, const std::string& password) {
        Answer({{login, password}});
        std::optional<platform::SocialNetworkLoginResult> result;
        platform::SocialNetwork::LogInWithReadPermissions(
            {"user_friends"}, [&](platform::SocialNetworkLoginResult r) { result = r; });
        EXPECT_TRUE(RunUntil([&] { return result.has_value(); }, 20));
        // The session is dropped again, so that a later log-in asks for an account instead of
        // going on with this one.
        platform::SocialNetwork::Reset();
        platform::CredentialStore::Delete(platform::SocialNetwork::SessionCredential);
        asked.clear();
        // A failed log-in gives an empty string, and the callers go on to send it to the server.
        return result && result->accessToken ? result->accessToken->tokenString : "";
    }

    /// Ada has played and linked her account.
    ps::testing::Player AdaLinked() {
        ps::testing::Player ada = Other("device-ada-net", 600);
        const std::string token = NetworkToken("ada-net", "ada-pass");
        // Sending her token from her own modules is what ties her network account to her player
        // id, which lets the server find her later as a friend.
        EXPECT_EQ(Result(ada.requests->CallRequest(std::make_shared<ImportFacebookFriendsRequest>(
                             ImportFacebookFriendsRequestPayload{token})))
                      .status,
                  ps::ResponseStatus::OK);
        return ada;
    }

    FacebookFriendImporter* Importer() {
        // Gives null when the friend list's importer is of another kind.
        return dynamic_cast<FacebookFriendImporter*>(friends->Importer());
    }

    static std::string Tr(const char* term) { return uiflow::Localize::Translate(term); }

    std::vector<std::string> asked;
};

TEST_F(FriendImportTest,
       ConnectingBringsTheNetworkFriendsWithTheirNamesAndUnlinkingForgetsTheToken) {
    ps::testing::Player ada = AdaLinked();
    std::vector<std::string> logged;
    // Added before the managers start, so the later search for the token covers what they log from
    // the beginning.
    const int sink = engine::Log::AddSink(
        [&](const engine::LogEntry& entry) { logged.emplace_back(entry.text); });
    StartManagers();
    ASSERT_FALSE(friends->IsFBConnected());
    // A mistyped password brings the dialog back, saying why.
    Answer({{"me-net", "wrong"}, {"me-net", "me-pass"}});
    friends->TryImportFriends();
    ASSERT_TRUE(RunUntil([&] { return friends->IsFriend(ada.userId); }, 20));
    // The first try is refused and the second accepted; the reason given with the second opening
    // belongs to the first try.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back(), "The login or the password is wrong");
    EXPECT_TRUE(friends->IsFBConnected());
    ProfilePtr adaProfile;
    for (const ProfilePtr& profile : friends->FriendList())
        if (profile->userId == ada.userId) adaProfile = profile;
    ASSERT_TRUE(adaProfile);
    // Both names come with the import: the friend's in the list, and the player's own on the
    // player's profile.
    EXPECT_EQ(adaProfile->facebookName.value_or(""), "Ada Lovelace");
    EXPECT_EQ(friends->PlayerProfile()->facebookName.value_or(""), "Me Myself");
    EXPECT_NE(std::find(listener.texts.begin(), listener.texts.end(),
                        Tr(FriendListManager::FACEBOOK_CONNECTION_VALIDATION_KEY)),
              listener.texts.end());

    // The token is in the credential store and nowhere else: no save, no request the server
    // lists, no log line.
    const std::string token =
        platform::CredentialStore::Load(FacebookFriendImporter::FB_CONNECTION_CACHE_KEY)
            .value_or("");
    // An empty token would be found in every text, so the searches below would mean nothing
    // without this check.
    ASSERT_FALSE(token.empty());
    // Writes the save first, so that the files searched hold the present data.
    store->Save();
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(engine::DataFolder::Path())) {
        // The credentials folder is the one place where the token may be, so it is left out of the
        // search.
        if (!entry.is_regular_file() || entry.path().parent_path().filename() == "credentials")
            continue;
        const std::string bytes = engine::Files::Read(entry.path()).value_or("");
        EXPECT_EQ(bytes.find(token), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("me-pass"), std::string::npos) << entry.path();
    }
    for (const auto& request : server->Requests())
        EXPECT_EQ(request.body.find(token), std::string::npos) << request.path;
    // The sink writes into the vector that is walked next, so it is removed before the walk
    // begins.
    engine::Log::RemoveSink(sink);
    for (const std::string& line : logged) EXPECT_EQ(line.find(token), std::string::npos) << line;

    friends->UnlinkFacebook();
    // The connection ends after some frames; the stored token must be gone once it has.
    ASSERT_TRUE(RunUntil([&] { return !friends->IsFBConnected(); }, 20));
    EXPECT_FALSE(platform::CredentialStore::Load(FacebookFriendImporter::FB_CONNECTION_CACHE_KEY));
    EXPECT_TRUE(RunUntil(
        [&] {
            return std::find(listener.texts.begin(), listener.texts.end(),
                             Tr(FriendListManager::FACEBOOK_DISCONNECTION_VALIDATION_KEY)) !=
                   listener.texts.end();
        },
        5));
    // Unlinked, the account may be linked to another player.
    ps::testing::Player other = Other("device-other-net", 100);
    // Logs in to the same network account again and sends its token for a second player, which
    // works only if the server has forgotten the first link.
    const auto relinked =
        Result(other.requests->CallRequest(std::make_shared<ImportFacebookFriendsRequest>(
            ImportFacebookFriendsRequestPayload{NetworkToken("me-net", "me-pass")})));
    EXPECT_EQ(relinked.status, ps::ResponseStatus::OK)
        << ps::CodeName(relinked.code) << " " << relinked.message.value_or("");
}

TEST_F(FriendImportTest, ACancelledLogInChangesNothingAndAFailedImportKeepsTheEarlierToken) {
    StartManagers();
    // The dialog is closed the first time it opens, so there is no token and nothing to import.
    Answer({});
    friends->TryImportFriends();
    RunFrames(5);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(friends->IsFBConnected());
    EXPECT_TRUE(listener.texts.empty());

    // Put in place by hand, so the test can tell whether the failed import replaces it.
    Importer()->SetToken("an-earlier-token");
    server->SetAnswer("/v2/rpc/import_facebook_friends", 500);
    // The log-in succeeds this time and yields a new token; it is the server's import that fails
    // with status 500.
    Answer({{"me-net", "me-pass"}});
    friends->TryImportFriends();
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::find(listener.texts.begin(), listener.texts.end(),
                             Tr(FriendListManager::PLEASE_CHECK_YOUR_INTERNET_CONNECTION_KEY)) !=
                   listener.texts.end();
        },
        20));
    // Leaves two frames for whatever follows the message, so a late change of the token would
    // still be caught.
    RunFrames(2);
    EXPECT_EQ(Importer()->Token(), "an-earlier-token");
}

TEST_F(FriendImportTest, TheAutomaticImportWaitsItsDelayAndTradesTheTokenForANewOne) {
    ps::testing::Player ada = AdaLinked();
    StartManagers();
    Answer({{"me-net", "me-pass"}});
    friends->TryImportFriends();
    ASSERT_TRUE(RunUntil([&] { return friends->IsFriend(ada.userId); }, 20));
    FacebookFriendImporter& importer = *Importer();
    const std::string first = importer.Token();
    const auto now = [] {
        // Clock ticks are ten million to the second, so this gives whole seconds since the Unix
        // epoch, the unit of the stored import time.
        return (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) / 10'000'000;
    };
    const int64_t day = 24 * 3600;
    // A day and 5 seconds is still too soon, while a day and 15 seconds below is enough, so the
    // wait is a little longer than one day.
    importer.SetLastAutoImportTime(now() - day - 5);
    const int64_t tooSoon = importer.LastAutoImportTime();
    importer.TryImportFriends(true);
    RunFrames(10);
    // A skipped import changes neither the time nor the token, so the wait goes on from the last
    // real import.
    EXPECT_EQ(importer.LastAutoImportTime(), tooSoon);
    EXPECT_EQ(importer.Token(), first);

    importer.SetLastAutoImportTime(now() - day - 15);
    importer.TryImportFriends(true);
    // The time is stored within the call, before any frame runs; the 2 seconds allow for the clock
    // moving on between the readings.
    EXPECT_GE(importer.LastAutoImportTime(), now() - 2);
    // The new token arrives later than the new time, since it has to come from outside the game.
    ASSERT_TRUE(RunUntil([&] { return importer.Token() != first; }, 20));
    EXPECT_TRUE(friends->IsFBConnected());
    // The one text is from the connection the player made at the start of the test.
    EXPECT_TRUE(listener.texts.size() == 1) << "an automatic import says nothing";
}

TEST_F(FriendImportTest, ValuesOfEarlierBuildsMoveToTheirNewPlacesAndAFullDiskKeepsNoToken) {
    // A bare number of the last automatic import becomes the stored object.
    cloud->SetLong(FacebookFriendImporter::FB_LAST_AUTO_IMPORT_CACHE_KEY, 1234);
    // A token kept in the clear moves into the credential store, and its plain copy goes.
    cloud->SetStringInFile(FacebookFriendImporter::FB_CONNECTION_CACHE_KEY, "a-clear-token");
    // Building the importer is what moves the old values, so both are stored before this line.
    FacebookFriendImporter importer(ImporterInitSettings{}, nullptr);
    EXPECT_EQ(importer.LastAutoImportTime(), 1234);
    // The old key is removed once the new one is written, so the value is not moved a second time.
    EXPECT_FALSE(cloud->HasDataKey(FacebookFriendImporter::FB_LAST_AUTO_IMPORT_CACHE_KEY));
    EXPECT_TRUE(cloud->HasDataKey(FacebookFriendImporter::FB_LAST_AUTO_IMPORT_CACHE_KEY_OBJ));
    EXPECT_EQ(importer.Token(), "a-clear-token");
    EXPECT_FALSE(cloud->GetStringFromFile(FacebookFriendImporter::FB_CONNECTION_CACHE_KEY));
    EXPECT_EQ(platform::CredentialStore::Load(FacebookFriendImporter::FB_CONNECTION_CACHE_KEY),
              "a-clear-token");
    // An empty token disconnects the importer.
    importer.SetToken({});
    EXPECT_FALSE(importer.IsConnected());
    // A token that a full disk cannot keep is not held either.
    engine::Files::SetDiskFull(true);
    // The token cannot be stored, so it is not kept in memory either. Otherwise the player would
    // seem connected until the next launch and then not.
    importer.SetToken("kept-nowhere");
    engine::Files::SetDiskFull(false);
    EXPECT_FALSE(importer.IsConnected());
    EXPECT_FALSE(platform::CredentialStore::Load(FacebookFriendImporter::FB_CONNECTION_CACHE_KEY));
}

TEST(FacebookNamesTest, TheFirstKnownNameOfAPlayerStays) {
    FacebookNames names;
    std::string name;
    // An unknown player gives false, and the name passed in is still empty afterwards.
    EXPECT_FALSE(names.TryGetValue("u1", name));
    EXPECT_EQ(name, "");
    names.SetValue("u1", "First");
    // The second name for u1 is ignored and not added as another entry, so the lookup gives First
    // and the size stays 1.
    names.SetValue("u1", "Second");
    EXPECT_TRUE(names.TryGetValue("u1", name));
    EXPECT_EQ(name, "First");
    EXPECT_EQ(names.facebookNames.size(), 1u);
}

}  // namespace
}  // namespace game::social::testing
