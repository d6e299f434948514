// The game-server modules against the local server with two players: the login and its gate,
// presence, the friend graph, leaderboards, and notifications delivered once and deleted.

#include <nlohmann/json.hpp>

#include "engine/web/web_request.h"
#include "platform/game_server/game_server_client.h"
#include "social/game/quorvane_social_service.h"
#include "social_fixture.h"

namespace pellwick::social::testing {
namespace {

namespace gs = platform::gameserver;
using Presence = AAuthModule::PresenceStatus;

// Runs the auth, friend, leaderboard and notification modules through whole round trips to the
// local server. A test makes its players with MakePlayer, where a false second argument leaves the
// player without a login, and takes a task's outcome with Result. What reaches a player later,
// such as presence or a notification, is polled with RunUntil. A test steers the server through
// canned answers, its request log and its clock, so the order of clearing, closing and asking
// matters in nearly each case.
class ModulesTest : public SocialTest {
protected:
    // Turns the literal into a JSON value, so the text "null" becomes a JSON null and not a
    // string.
    engine::JsonValue Payload(const std::string& json) { return engine::JsonValue::Parse(json); }

    /// A named call of the player, answering its reply.
    RequestResponse Call(const Player& player, const std::string& name,
                         const std::string& payload) {
        // The name is free text, which lets a test reach a server function without a request class
        // of its own. The call still goes through the player's own requests object, so a stale
        // session is renewed on the way.
        auto request =
            std::make_shared<NamedRequest>(name, std::make_shared<JsonPayload>(Payload(payload)));
        return Result(player.requests->CallRequest(request));
    }
};

/// Counts the notifications a module delivers.
class Listener : public engine::Object {
public:
    // Deliveries and codes are counted apart: one delivery holding two notifications gives one
    // call and two codes, so a repeated delivery shows even when its list is empty.
    void OnReceived(const NotificationList& list) {
        ++calls;
        for (const auto& notification : list) codes.push_back(notification->Code);
    }
    int calls = 0;
    std::vector<int> codes;
};

// The gate is local to the auth module: a failed attempt starts a wait, and an attempt within it
// is answered KO without asking the server.
TEST_F(ModulesTest, ALoginGateHoldsAfterAFailedAttemptButOpensOnceAuthenticated) {
    Player ada = MakePlayer("device-ada-gate", false);
    const AAuthModule::AuthResponse tooShort = Result(ada.auth->AsyncLogin("abc"));
    EXPECT_EQ(tooShort.status, AAuthModule::AuthStatus::KO);
    // The shared prefix is compared and the rest left open; the gate's own message further down is
    // compared in full.
    EXPECT_TRUE(tooShort.errorMessage->starts_with("Error connecting socket: "))
        << *tooShort.errorMessage;
    // Empties the request log after the first failure, so that whatever the log holds afterwards
    // was sent by the second attempt.
    server->ClearRequests();
    // This id is a good one, as the login after the new start shows. The refusal therefore comes
    // from the earlier failure and not from the id.
    const AAuthModule::AuthResponse gated = Result(ada.auth->AsyncLogin("device-ada-gate"));
    EXPECT_EQ(gated.errorMessage,
              "Error connecting socket: Must wait 30 before attempting a new authentication");
    // An empty log proves that the gate answered before anything was sent.
    EXPECT_TRUE(server->Requests().empty());

    // A new start reopens the gate; an attempt that authenticates leaves it open.
    ada.auth->Initialize(ada.auth->SharedConfig(), nullptr);
    ASSERT_EQ(Result(ada.auth->AsyncLogin("device-ada-gate")).status, AAuthModule::AuthStatus::OK);
    EXPECT_EQ(ada.auth->CurrentConnectionStatus(), AAuthModule::ConnectionStatus::ONLINE);
    // A second login straight after a successful one is not made to wait: success does not start
    // the gate's delay.
    EXPECT_EQ(Result(ada.auth->AsyncLogin("device-ada-gate")).status, AAuthModule::AuthStatus::OK);
}

// Follows one player through online, dropped and online again. Each state is waited for before the
// next step, since the news travels over the sockets and not in the answer to a call.
TEST_F(ModulesTest, FollowedFriendsShowTheirPresenceUntilTheyLeave) {
    Player ada = MakePlayer("device-ada-presence");
    Player bo = MakePlayer("device-bo-presence");
    // Following nobody is a valid call and answers an empty list.
    EXPECT_TRUE(Result(ada.auth->AsyncFollowUsers({})).empty());
    const auto known =
        Result(ada.auth->AsyncFollowUsers({bo.userId, "00000000-0000-4000-8000-000000000001"}));
    // Bo's presence may arrive after the answer to the follow call, so it is polled and not read
    // once.
    ASSERT_TRUE(RunUntil([&] { return ada.auth->IsUserOnline(bo.userId); }));
    EXPECT_EQ(known.size(), 2u);  // Bo online, the stored player known as offline
    EXPECT_FALSE(ada.auth->IsUserOnline("00000000-0000-4000-8000-000000000001"));
    // An empty id counts as offline and is no error.
    EXPECT_FALSE(ada.auth->IsUserOnline(""));

    bo.Connection()->Socket()->Close();
    // Ada has to see Bo gone first. Without this wait the last check could pass on the old online
    // state, with no reconnection at all.
    EXPECT_TRUE(RunUntil([&] { return !ada.auth->IsUserOnline(bo.userId); }));
    // Bo's module notices and reconnects by itself after its delay.
    EXPECT_TRUE(RunUntil([&] {
        // Bo's own module must also have passed through OFFLINE, which shows that the return below
        // is a real reconnection.
        return bo.auth->CurrentConnectionStatus() == AAuthModule::ConnectionStatus::OFFLINE;
    }));
    // Ada does not follow Bo a second time, so her first follow must outlast his absence. The
    // larger limit leaves room for the reconnection delay.
    EXPECT_TRUE(RunUntil([&] { return ada.auth->IsUserOnline(bo.userId); }, 20));

    // A status parses by its exact name or its number: "2" gives INVISIBLE, while "online" fails
    // on its case and the empty text gives no value.
    const std::pair<const char*, std::optional<Presence>> statuses[] = {
        {"ONLINE", Presence::ONLINE},
        {"INVISIBLE", Presence::INVISIBLE},
        {"2", Presence::INVISIBLE},
        {"online", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [text, expected] : statuses)
        EXPECT_EQ(AAuthModule::ParsePresenceStatus(text), expected) << text;
}

TEST_F(ModulesTest, AnExpiredSessionRenewsItselfByItsRefreshTokenBeforeACall) {
    Player ada = MakePlayer("device-ada-session");
    // The token is copied as text, so the comparison at the end does not depend on what happens to
    // the session object.
    const std::string before = ada.Connection()->Session()->token;
    // The client and the server keep separate clocks, and both move by 7200 seconds. Moving one
    // alone would leave the two sides disagreeing about whether the token has expired.
    engine::Clock::ShiftWall(2 * 3600.0);
    server->MoveClock(std::chrono::hours(2));
    const RequestResponse profile = Call(ada, "get_user_profile", "null");
    EXPECT_EQ(profile.status, ResponseStatus::OK) << profile.message.value_or("");
    // A new token shows that the session was renewed; the OK above alone would not tell a renewal
    // from an old token still accepted.
    EXPECT_NE(ada.Connection()->Session()->token, before);
}

TEST_F(ModulesTest, AnExpiredRefreshTokenThatIsRefusedSignsInAgainWithTheCustomId) {
    Player ada = MakePlayer("device-ada-refresh");
    const auto before = ada.Connection()->Session();
    // Eight days on, on both sides: the refresh token has expired and the server refuses it.
    engine::Clock::ShiftWall(8 * 24 * 3600.0);
    server->MoveClock(std::chrono::hours(8 * 24));
    // No login is called here. Asking the connection for its session has to notice the expiry,
    // meet the refusal and sign in again by itself.
    const auto session = Result(ada.Connection()->AsyncGetSession());
    EXPECT_NE(session->token, before->token);
    // The same user id shows that signing in again found the existing account and did not create
    // another one.
    EXPECT_EQ(session->userId, ada.userId);
}

// Goes from invitations to state mapping to network links. Failures come back as KO answers, so a
// caller has to look at the status and cannot rely on an exception.
TEST_F(ModulesTest, TheFriendModuleChangesTheGraphAndReportsFailuresInItsAnswers) {
    Player ada = MakePlayer("device-ada-friends");
    Player bo = MakePlayer("device-bo-friends");
    auto profile = std::make_shared<ASocialProfile>();
    // The user id is the one field set, which is enough for the module to add the friend.
    profile->userId = bo.userId;
    EXPECT_EQ(Result(ada.friends->AddFriends({profile})).status, ResponseStatus::OK);
    EXPECT_EQ(Result(ada.friends->AddFriends({})).status, ResponseStatus::OK);
    // The list is read as Bo, straight from the client, because the invitation has to be seen from
    // the receiving side.
    const auto invited =
        Result(bo.Connection()->Client()->ListFriendsAsync(bo.Connection()->Session()));
    ASSERT_EQ(invited.size(), 1u);
    // The received state is checked on a real server answer; the table further down covers the
    // other states with made-up friends.
    EXPECT_EQ(GameServerFriendModule::GetSocialFriendState(invited[0]).status,
              SocialFriendStatus::InviteReceived);
    auto nobody = std::make_shared<ASocialProfile>();
    nobody->userId = "nobody";
    const FriendsResponse missing = Result(ada.friends->DeleteFriends({nobody}));
    EXPECT_EQ(missing.status, ResponseStatus::KO);
    EXPECT_NE(missing.errorMessage->find("No such user"), std::string::npos)
        << *missing.errorMessage;

    // A state without a meaning of its own, here 7, maps to None and does not fail.
    const std::pair<int, SocialFriendStatus> states[] = {{0, SocialFriendStatus::Friend},
                                                         {1, SocialFriendStatus::InviteSent},
                                                         {3, SocialFriendStatus::Blocked},
                                                         {7, SocialFriendStatus::None}};
    for (const auto& [state, status] : states)
        EXPECT_EQ(GameServerFriendModule::GetSocialFriendState(gs::Friend{{}, state, ""}).status,
                  status);

    // A token of the stand-in social network, as its log-in gives it.
    server->AddNetworkAccount("ada-modules", "Ada", "ada-pass", {});
    engine::WebRequest login = engine::WebRequest::Post(
        "http://quorvane.localhost/network/login",
        R"({"login":"ada-modules","password":"ada-pass"})", "application/json");
    auto sent = login.Send();
    const engine::WebResponse loggedIn = Result(sent);
    ASSERT_EQ(loggedIn.status, 200) << loggedIn.body;
    // An answer without the key gives an empty string here instead of throwing.
    const std::string token =
        nlohmann::json::parse(loggedIn.body).value("accessToken", std::string());
    EXPECT_EQ(Result(ada.friends->LinkFacebook(token)).status, ResponseStatus::OK);
    // The token already belongs to Ada's account, so the same valid token is refused for Bo.
    const RequestResponse linkedElsewhere = Result(bo.friends->LinkFacebook(token));
    EXPECT_EQ(linkedElsewhere.status, ResponseStatus::KO);
    EXPECT_EQ(linkedElsewhere.code, static_cast<RequestResponseCode>(0));
    EXPECT_EQ(Result(bo.friends->LinkFacebook("made-up")).status, ResponseStatus::KO);
    // Bo has no link of his own. The token is valid and linked to Ada, yet for him the answer is
    // NOT_FOUND.
    const RequestResponse notLinked = Result(bo.friends->UnLinkFacebook(token));
    EXPECT_EQ(notLinked.code, RequestResponseCode::NOT_FOUND);
    // Ada's link is removed last, because Bo's refusals above are meant to happen while it still
    // stands.
    EXPECT_EQ(Result(ada.friends->UnLinkFacebook(token)).status, ResponseStatus::OK);
}

TEST_F(ModulesTest, LeaderboardsReadRecordsIntoTheGamesProfilesInRankOrder) {
    Player ada = MakePlayer("device-ada-board");
    Player bo = MakePlayer("device-bo-board");
    // Sets the class that Ada's leaderboard entries are built as. It has to come before her fetch,
    // since the cast further down relies on it.
    ada.leaderboards->UseProfileType(ProfileType::Of<game::social::QuorvaneSocialProfile>());
    Call(ada, "update_user_profile", R"({"trophies":42})");
    // Alone on the board, 10 points give position 1. Bo's 30 then takes position 1 and pushes Ada
    // to 2, which the listing below confirms.
    EXPECT_EQ(Result(ada.leaderboards->AsyncSubmitLeaderboard("weekly", 10, 0)).position, 1);
    const auto second = Result(bo.leaderboards->AsyncSubmitLeaderboard("weekly", 30, 0));
    EXPECT_EQ(second.status, ResponseStatus::OK);
    EXPECT_EQ(second.position, 1);
    EXPECT_EQ(second.score, 30);

    const LeaderboardResponse list = Result(ada.leaderboards->AsyncFetchLeaderboard("weekly", 1));
    ASSERT_EQ(list.status, ResponseStatus::OK) << list.errorMessage.value_or("");
    ASSERT_EQ(list.entries.size(), 2u);  // the top one, and the player's own record added
    EXPECT_EQ(list.entries[0].score, 30);
    EXPECT_EQ(list.entries[1].position, 2);
    // static_cast checks nothing at run time. It is valid because UseProfileType named this very
    // class; with another type the read of trophies would be undefined behaviour.
    const auto& mine =
        static_cast<const game::social::QuorvaneSocialProfile&>(*list.entries[1].profile);
    EXPECT_EQ(mine.trophies, 42);
    // The board's reset time reads as second zero of Unix time, a value that is present, unlike
    // the unset one of a refused listing.
    EXPECT_EQ(list.nextReset->ToUniversalTime(), engine::DateTime::FromUnixTimeSeconds(0));

    // The HTTP status is 200, but the status of 1 in the body decides, and its message becomes the
    // error message.
    server->SetAnswer("/v2/rpc/list_leaderboard_records", 200,
                      R"({"status":1,"message":"closed"})");
    const LeaderboardResponse closed = Result(ada.leaderboards->AsyncFetchLeaderboard("weekly", 5));
    EXPECT_EQ(closed.status, ResponseStatus::KO);
    EXPECT_EQ(closed.errorMessage, "closed");
    // The empty rank makes the whole submission KO, although the HTTP status is 200 and a score is
    // there.
    server->SetAnswer("/v2/rpc/submit_tournament_score", 200, R"({"rank":"","score":"3"})");
    EXPECT_EQ(Result(ada.leaderboards->AsyncSubmitLeaderboard("weekly", 3, 0)).status,
              ResponseStatus::KO);
    // A status of 2 is a failure as 1 is. With no message in the body the error message stays
    // unset, not empty.
    server->SetAnswer("/v2/rpc/submit_multiple_scores", 200, R"({"status":2})");
    const auto batch = Result(ada.leaderboards->AsyncSubmitLeaderboardBatches({{{"a", 1}}}));
    EXPECT_EQ(batch.status, ResponseStatus::KO);
    EXPECT_FALSE(batch.errorMessage);

    // The outer braces hold one batch with two scores. The text numbers them from 0 and puts a
    // comma and a line break between them, with none after the last.
    const LeaderboardBatch two{{{"a", 1}, {"b", 2}}};
    EXPECT_EQ(two.ToString(),
              "[0] = leaderboardId : a, score 1,\n[1] = leaderboardId : b, score 2");
}

TEST_F(ModulesTest, EveryListingWithoutALoginAnswersKoWithTheReasonAndTellsItsCallback) {
    Player guest = MakePlayer("device-guest-board", false);
    std::vector<std::string> heard;
    const auto hear = [&heard](const LeaderboardResponse& response) {
        heard.push_back(response.errorMessage.value_or(""));
    };
    // The elements of a braced list are evaluated from left to right, so the callbacks are heard
    // in this order. The third listing is given no callback, which is why two reasons are heard
    // for three answers.
    const LeaderboardResponse answers[] = {
        Result(guest.leaderboards->DoAsyncFetchLeaderboardTop("weekly", 3, 5, 0, hear)),
        Result(guest.leaderboards->DoAsyncFetchLeaderboard("weekly", 5, hear)),
        Result(guest.leaderboards->AsyncFetchFilteredLeaderboard("weekly", {}, std::nullopt, 5, 0,
                                                                 false)),
    };
    const std::string reason = "The leaderboards need a login first";
    for (const LeaderboardResponse& answer : answers) {
        EXPECT_EQ(answer.status, ResponseStatus::KO);
        EXPECT_EQ(answer.errorMessage, reason);
        EXPECT_TRUE(answer.entries.empty());
        EXPECT_FALSE(answer.nextReset);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{reason, reason}));
}

// A listing the server answers KO is heard by its callback too, with the server's message, as
// every other answer is.
TEST_F(ModulesTest, AListingTheServerAnswersKoTellsItsCallback) {
    Player ada = MakePlayer("device-ada-closed");
    std::vector<std::string> heard;
    const auto hear = [&heard](const LeaderboardResponse& response) {
        heard.push_back(response.errorMessage.value_or(""));
    };
    // The two listings use different routes, so both need the canned answer; otherwise one of them
    // would get the server's real listing.
    for (const char* route :
         {"/v2/rpc/list_leaderboard_records", "/v2/rpc/list_leaderboard_top_records"})
        server->SetAnswer(route, 200, R"({"status":1,"message":"closed"})");
    const LeaderboardResponse answers[] = {
        Result(ada.leaderboards->DoAsyncFetchLeaderboardTop("weekly", 3, 5, 0, hear)),
        Result(ada.leaderboards->DoAsyncFetchLeaderboard("weekly", 5, hear)),
    };
    for (const LeaderboardResponse& answer : answers) {
        EXPECT_EQ(answer.status, ResponseStatus::KO);
        EXPECT_EQ(answer.errorMessage, "closed");
    }
    // Exactly two entries: each callback runs once and not a second time for the failure.
    EXPECT_EQ(heard, (std::vector<std::string>{"closed", "closed"}));
}

TEST_F(ModulesTest, ADivisionIsFilledAndFetchedWithoutItsOwnPlayer) {
    Player ada = MakePlayer("device-ada-division");
    LeaderboardFilter filter;
    filter["tournamentDivision"] = engine::JsonValue("d1");
    // The same expiry goes into the filter and into the arguments of both calls, so filling and
    // fetching speak of the same division.
    filter["tournamentExpiryTime"] = engine::JsonValue(int64_t(2000000000));
    const RequestResponse filled =
        Result(ada.leaderboards->AsyncAutoPopulateTournament(filter, 2000000000));
    EXPECT_EQ(filled.status, ResponseStatus::OK) << filled.message.value_or("");
    const LeaderboardResponse division = Result(ada.leaderboards->AsyncFetchFilteredLeaderboard(
        "slot_1", filter, std::nullopt, 3, 2000000000, true));
    ASSERT_EQ(division.status, ResponseStatus::OK) << division.errorMessage.value_or("");
    // Three entries were asked for and three come, none of them Ada: leaving her out does not
    // shorten the list.
    EXPECT_EQ(division.entries.size(), 3u);
    EXPECT_FALSE(division.nextReset);
    for (const auto& entry : division.entries) EXPECT_NE(entry.profile->userId, ada.userId);
}

TEST_F(ModulesTest, ANotificationIsDeliveredOnceAndAFailedDiscardIsPaidLater) {
    Player ada = MakePlayer("device-ada-notes");
    Player bo = MakePlayer("device-bo-notes");
    Listener& listener = engine::New<Listener>();
    // The listener is attached before Ada's call, so the first delivery cannot slip past it.
    bo.notifications->NotificationsReceived().Add(&listener, &Listener::OnReceived);
    Call(ada, "add_friend", R"({"userId":")" + bo.userId + R"(","source":"Test"})");
    ASSERT_TRUE(RunUntil([&] { return listener.calls == 1; }));
    EXPECT_EQ(listener.codes, std::vector<int>{300});
    // The same one fetched again is not delivered twice.
    Await(bo.notifications->ASyncFetchNotifications());
    // Gives a wrong second delivery some frames to show itself before the count is read again.
    RunFrames(5);
    EXPECT_EQ(listener.calls, 1);
    const std::string id = bo.notifications->LatestNotifications().begin()->first;
    EXPECT_NE(bo.notifications->LatestNotifications().at(id)->ToString().find("Code: 300\n"),
              std::string::npos);

    EXPECT_FALSE(Result(bo.notifications->DiscardNotifications({"unknown"})));
    // The canned error makes the deletion fail. The discard then answers false, and the id is kept
    // in the list of deletions still owed.
    server->SetAnswer("/v2/notification", 500, R"({"code":13,"message":"no"})");
    EXPECT_FALSE(Result(bo.notifications->DiscardNotifications({id}), 30));
    EXPECT_EQ(bo.notifications->NotificationsIdsToDiscard(), std::vector<std::string>{id});
    // The canned error has to go before the socket closes, or the owed deletion would meet it
    // again after the reconnection.
    server->ClearAnswers();

    // The socket's next connection pays the owed deletion.
    bo.Connection()->Socket()->Close();
    EXPECT_TRUE(
        RunUntil([&] { return bo.notifications->NotificationsIdsToDiscard().empty(); }, 20));
    // Asks the server itself, since an empty list of owed ids shows just the module's side.
    auto stored =
        Result(bo.Connection()->Client()->ListNotificationsAsync(bo.Connection()->Session(), 10));
    EXPECT_TRUE(stored.notifications.empty());
    // Neither the failed discard nor the reconnection delivered the notification again.
    EXPECT_EQ(listener.calls, 1);
}

}  // namespace
}  // namespace pellwick::social::testing
