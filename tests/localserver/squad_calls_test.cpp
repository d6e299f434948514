// The game server's squads: invitations and their answers, four players at most, what each
// member added and who is on fire, the reset that leaves a squad, the stored players who join at
// once, and the notifications that only squad mates can send each other.

#include <chrono>

#include "engine/text/base64.h"
#include "test_client.h"

namespace localserver::testing {
namespace {

// Goes out as the user name of the Basic login in Player. The colon added there ends the name and
// leaves the password empty.
constexpr const char* kKey = "quorvane-local-client";
// Pip and Marlo are players the server already stores, so no test logs them in and their ids can
// be written here. An invitation to either needs no accepting call.
constexpr const char* kPip = "00000000-0000-4000-8000-000000000001";
constexpr const char* kMarlo = "00000000-0000-4000-8000-000000000002";

// Every call in these tests goes through `game`, which talks to the game port. The `client` of the
// base fixture is bound to the server's other port and stays unused here.
class SquadCallsTest : public ServerTest {
protected:
    // The base must run first: it starts the server, and GamePort is asked of that running server.
    // The connection itself is made only at the first Send.
    void SetUp() override {
        ServerTest::SetUp();
        game = std::make_unique<Client>(server->GamePort());
    }

    // The token proves who is calling, while the id is what other players' payloads name.
    struct Account {
        std::string token;
        std::string id;
    };
    // Logging in twice with one custom id gives the same account, which the first test relies on
    // after moving the clock. The check is an EXPECT because a gtest ASSERT cannot stand in a
    // function that returns a value; a JSON body without a token then throws at the `get`.
    Account Player(const std::string& customId) {
        const Reply reply = game->Send(
            "POST", "/v2/account/authenticate/custom?create=true", json{{"id", customId}}.dump(),
            {{"Authorization", "Basic " + engine::Base64Encode(std::string(kKey) + ":")}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return {reply.Json()["token"].get<std::string>(),
                reply.Json()["user_id"].get<std::string>()};
    }
    // A refused call still comes back as HTTP 200. The refusal is in the body, as status 1 with a
    // message, so callers must check `status` themselves. Without a payload the body is an empty
    // object, not an empty text.
    json Call(const Account& who, const std::string& name, const json& payload = json::object()) {
        const Reply reply = game->Send("POST", "/v2/rpc/" + name, payload.dump(),
                                       {{"Authorization", "Bearer " + who.token}});
        EXPECT_EQ(reply.status, 200) << name << ": " << reply.body;
        return reply.Json();
    }
    // Reading removes nothing: an offer that was already listed is counted again by the next call.
    // Tests that expect an exact count must delete the older ones first.
    json Notifications(const Account& who) {
        return game->Json("GET", "/v2/notification?limit=50", nullptr, who.token)
            .Json()["notifications"];
    }
    // Keeps the order of the reply, and the tests compare whole lists, so they also check the
    // order in which mates are listed.
    std::vector<std::string> MemberIds(const json& status) {
        std::vector<std::string> ids;
        for (const json& member : status["members"]) ids.push_back(member["profile"]["userId"]);
        return ids;
    }
    /// Sends an invitation from `from` and has `to` accept it.
    void Team(const Account& from, const Account& to) {
        // Both calls name the other side: the invitation names the invited player, the answer
        // names the inviter. A failed ASSERT here leaves only this helper, and the test that
        // called it goes on.
        ASSERT_EQ(Call(from, "squad_send_invite", {{"userId", to.id}})["status"], 0);
        ASSERT_EQ(Call(to, "squad_accept_invite", {{"userId", from.id}, {"accept", true}})["status"],
                  0);
    }

    std::unique_ptr<Client> game;
};

TEST_F(SquadCallsTest, AnAcceptedInvitationMakesOneSquadThatSeesEachOthersPower) {
    const Account ada = Player("squad-ada-1");
    const Account bo = Player("squad-bo-22");

    // An empty season id asks for the current season, and the reply says which one that is.
    const json fresh = Call(ada, "squad_get_status", {{"seasonId", ""}});
    EXPECT_EQ(fresh["status"], 0);
    EXPECT_EQ(fresh["seasonId"], "hw24");
    EXPECT_TRUE(fresh["members"].empty());

    ASSERT_EQ(Call(ada, "squad_send_invite", {{"userId", bo.id}})["status"], 0);
    const json invites = Call(bo, "squad_list_invites");
    ASSERT_EQ(invites["users"].size(), 1u);
    EXPECT_EQ(invites["users"][0]["userId"], ada.id);
    const json received = Notifications(bo);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["code"], 500);
    // The content is JSON text held in a string inside the reply, so it has to be parsed a second
    // time.
    EXPECT_EQ(json::parse(received[0]["content"].get<std::string>())["userId"], ada.id);

    ASSERT_EQ(Call(bo, "squad_accept_invite", {{"userId", ada.id}, {"accept", true}})["status"],
              0);
    EXPECT_TRUE(Call(bo, "squad_list_invites")["users"].empty());
    const json accepted = Notifications(ada);
    // Just one, because the notice of the invitation went to bo and only the notice of the
    // acceptance comes to ada.
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0]["code"], 501);
    EXPECT_EQ(json::parse(accepted[0]["content"].get<std::string>())["userId"], bo.id);

    ASSERT_EQ(Call(bo, "squad_set_contribution", {{"power", 12}})["status"], 0);
    ASSERT_EQ(Call(ada, "squad_set_contribution", {{"power", 5}})["status"], 0);
    // The caller is never among the members: its own share is the status's own figure.
    const json seenByAda = Call(ada, "squad_get_status", {{"seasonId", "hw24"}});
    EXPECT_EQ(seenByAda["powerContribution"], 5);
    EXPECT_EQ(MemberIds(seenByAda), std::vector<std::string>{bo.id});
    EXPECT_EQ(seenByAda["members"][0]["powerContribution"], 12);
    EXPECT_TRUE(seenByAda["members"][0]["isOnFire"]);
    EXPECT_TRUE(seenByAda["isOnFire"]);
    // The same squad from the other side: bo finds ada's 5 among the members, where ada found bo's
    // 12.
    EXPECT_EQ(Call(bo, "squad_get_status", {{"seasonId", ""}})["members"][0]["powerContribution"],
              5);

    // An hour on, nobody is on fire any more; a season nobody played is empty.
    server->MoveClock(std::chrono::hours(2));
    // The calls below need a token issued after the clock moved. The equal id shows that the login
    // found the old account and did not create another.
    const Account adaLater = Player("squad-ada-1");
    ASSERT_EQ(adaLater.id, ada.id);
    const json later = Call(adaLater, "squad_get_status", {{"seasonId", ""}});
    EXPECT_FALSE(later["isOnFire"]);
    // The mate is still listed after the two hours, so only the fire has gone out and the squad
    // has not.
    EXPECT_FALSE(later["members"][0]["isOnFire"]);
    const json past = Call(adaLater, "squad_get_status", {{"seasonId", "sp23"}});
    EXPECT_EQ(past["seasonId"], "sp23");
    EXPECT_TRUE(past["members"].empty());
    EXPECT_EQ(past["powerContribution"], 0);
}

TEST_F(SquadCallsTest, ASquadHoldsFourPlayersAndRefusesWhatItsRulesForbid) {
    const Account lead = Player("squad-lead-1");
    const Account two = Player("squad-two-22");
    const Account three = Player("squad-three-3");
    const Account four = Player("squad-four-44");
    const Account five = Player("squad-five-55");
    Team(lead, two);
    Team(lead, three);
    // Must come before `four` joins. With lead, two and three there is one place left and the
    // invitation goes out; once four are in, the same call is refused, as the first row of the
    // table below shows.
    ASSERT_EQ(Call(lead, "squad_send_invite", {{"userId", five.id}})["status"], 0);
    Team(lead, four);
    // Three members and the caller, who is not listed, make the four.
    EXPECT_EQ(MemberIds(Call(lead, "squad_get_status", {{"seasonId", ""}})).size(), 3u);

    // The invitation sent before the squad filled up can no longer be taken.
    const json late = Call(five, "squad_accept_invite", {{"userId", lead.id}, {"accept", true}});
    EXPECT_EQ(late["status"], 1);
    EXPECT_EQ(late["message"], "SQUAD_FULL");

    // Each row holds a call with its payload, then the message expected. All are sent by lead,
    // whose squad is full by now, so the rows also fix which check wins: inviting oneself or an
    // unknown id gets its own message and not SQUAD_FULL, and a missing "accept" is reported
    // although five never sent an invitation.
    const std::pair<std::pair<std::string, json>, std::string> refusals[] = {
        {{"squad_send_invite", {{"userId", five.id}}}, "SQUAD_FULL"},
        {{"squad_send_invite", {{"userId", lead.id}}}, "CANNOT_INVITE_SELF"},
        {{"squad_send_invite", {{"userId", "nobody"}}}, "USER_NOT_FOUND"},
        {{"squad_accept_invite", {{"userId", five.id}, {"accept", true}}}, "NO_INVITE"},
        {{"squad_accept_invite", {{"userId", five.id}}}, "\"accept\" must be true or false"},
        {{"squad_set_contribution", {{"power", -1}}}, "\"power\" must be a whole number from 0"},
        {{"squad_set_contribution", {{"power", "9"}}}, "\"power\" must be a whole number from 0"},
        {{"squad_get_status", {{"seasonId", std::string(65, 's')}}}, "SEASON_TOO_LONG"},
        {{"squad_push_notif", {{"notificationType", 502}, {"targetedUserId", five.id}}},
         "NOT_IN_SQUAD"},
        {{"squad_push_notif", {{"notificationType", 503}}}, "\"offerPayload\" needs its \"offerId\""},
        {{"squad_push_notif", {{"notificationType", 300}}},
         "\"notificationType\" must be 502 or 503"},
        {{"squad_push_notif",
          {{"notificationType", 503},
           {"offerPayload", {{"offerId", "squad_offer"}, {"funnelId", std::string(129, 'f')}}}}},
         "\"offerPayload\" holds an id that is too long"},
    };
    // The checks are EXPECTs, so one wrong row does not hide the others, and the name and payload
    // printed with a failure tell which row it was.
    for (const auto& [call, message] : refusals) {
        const json answer = Call(lead, call.first, call.second);
        EXPECT_EQ(answer["status"], 1) << call.first << " " << call.second;
        EXPECT_EQ(answer["message"], message) << call.first << " " << call.second;
    }

    // A refusal of the invited player drops the invitation.
    ASSERT_EQ(Call(five, "squad_send_invite", {{"userId", two.id}})["status"], 0);
    EXPECT_EQ(Call(two, "squad_accept_invite", {{"userId", five.id}, {"accept", false}})["status"],
              0);
    // Also shows that lead's earlier invitation is gone, used up when two accepted it in Team.
    EXPECT_TRUE(Call(two, "squad_list_invites")["users"].empty());
}

TEST_F(SquadCallsTest, AResetLeavesTheSquadWithNothingWhileTheMatesKeepTheirs) {
    const Account ada = Player("squad-ada-1");
    const Account bo = Player("squad-bo-22");
    Team(ada, bo);
    ASSERT_EQ(Call(ada, "squad_set_contribution", {{"power", 30}})["status"], 0);
    ASSERT_EQ(Call(bo, "squad_set_contribution", {{"power", 7}})["status"], 0);

    ASSERT_EQ(Call(ada, "squad_reset")["status"], 0);
    const json afterReset = Call(ada, "squad_get_status", {{"seasonId", ""}});
    // The 30 is gone together with the membership, not merely hidden from the mates.
    EXPECT_EQ(afterReset["powerContribution"], 0);
    EXPECT_TRUE(afterReset["members"].empty());
    const json mate = Call(bo, "squad_get_status", {{"seasonId", ""}});
    EXPECT_EQ(mate["powerContribution"], 7);
    // Ada was bo's only mate, so bo's list is empty while its own 7 stays.
    EXPECT_TRUE(mate["members"].empty());
}

TEST_F(SquadCallsTest, StoredPlayersJoinAtOnceSomeAsleepAndAWakeUpMakesThemTrain) {
    const Account ada = Player("squad-ada-1");
    ASSERT_EQ(Call(ada, "squad_send_invite", {{"userId", kPip}})["status"], 0);
    ASSERT_EQ(Call(ada, "squad_send_invite", {{"userId", kMarlo}})["status"], 0);
    // One notification for each of the two invitations, though no accepting call was made.
    EXPECT_EQ(Notifications(ada).size(), 2u);
    const json status = Call(ada, "squad_get_status", {{"seasonId", ""}});
    // Members come in the order they were invited, and the indexes 0 and 1 below depend on it. The
    // extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    ASSERT_EQ(MemberIds(status), (std::vector<std::string>{kPip, kMarlo}));
    // Pip has just joined and is awake, so its last contribution serves as the present time on the
    // server's own clock.
    const int64_t now = status["members"][0]["lastContributionTime"];
    const int64_t marloSince = status["members"][1]["lastContributionTime"];
    // Marlo's last contribution lies at least 14 * 3600 = 50400 seconds before Pip's, which makes
    // it the sleeper.
    EXPECT_GE(now - marloSince, 14 * 3600);
    const int64_t before = status["members"][1]["powerContribution"];

    EXPECT_EQ(Call(ada, "squad_push_notif", {{"notificationType", 502}, {"targetedUserId", kMarlo}})
                  ["status"],
              0);
    const json woken = Call(ada, "squad_get_status", {{"seasonId", ""}});
    // The wake-up alone adds 5 to what Marlo had. The next check shows that its last contribution
    // has moved up to the present too.
    EXPECT_EQ(woken["members"][1]["powerContribution"].get<int64_t>(), before + 5);
    EXPECT_GE(woken["members"][1]["lastContributionTime"].get<int64_t>(), now);
}

TEST_F(SquadCallsTest, AWakeUpAndASharedOfferReachOnlyTheMatesAsStoredNotifications) {
    const Account ada = Player("squad-ada-1");
    const Account bo = Player("squad-bo-22");
    const Account cy = Player("squad-cy-333");
    const Account outsider = Player("squad-out-4");
    Team(ada, bo);
    Team(ada, cy);
    // Building the squad left two acceptances with ada and one invitation each with bo and cy.
    // Without this sweep the counts of one below would not hold.
    for (const Account* who : {&ada, &bo, &cy}) {
        for (const json& notification : Notifications(*who))
            game->Json("DELETE", "/v2/notification?ids=" + notification["id"].get<std::string>(),
                       nullptr, who->token);
    }

    EXPECT_EQ(Call(bo, "squad_push_notif", {{"notificationType", 502}, {"targetedUserId", ada.id}})
                  ["status"],
              0);
    const json wake = Notifications(ada);
    ASSERT_EQ(wake.size(), 1u);
    EXPECT_EQ(wake[0]["code"], 502);
    EXPECT_EQ(json::parse(wake[0]["content"].get<std::string>())["userId"], bo.id);

    const json shared = Call(ada, "squad_push_notif",
                             {{"notificationType", 503},
                              {"offerPayload", {{"offerId", "squad_offer"}, {"funnelId", "f-1"}}}});
    // Counts the players reached: three in the squad less the sender.
    EXPECT_EQ(shared["notified"], 2);
    for (const Account* mate : {&bo, &cy}) {
        const json offers = Notifications(*mate);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0]["code"], 503);
        const json content = json::parse(offers[0]["content"].get<std::string>());
        // Compares the whole object, so a field too many fails as well as a wrong one. The buyer's
        // id is added by the server, as the payload sent does not hold it.
        EXPECT_EQ(content, (json{{"purchaserId", ada.id}, {"offerId", "squad_offer"},
                                 {"funnelId", "f-1"}}));
    }
    EXPECT_TRUE(Notifications(outsider).empty());
    // This call names the offer in "squadOfferId", while the notification payload uses "offerId".
    EXPECT_EQ(Call(ada, "squad_offer_purchased", {{"squadOfferId", "squad_offer"}})["status"], 0);

    // The same purchase announced again (its answer was lost) is not a second gift; another
    // purchase of the same offer is.
    const json again = Call(ada, "squad_push_notif",
                            {{"notificationType", 503},
                             {"offerPayload", {{"offerId", "squad_offer"}, {"funnelId", "f-1"}}}});
    EXPECT_EQ(again["status"], 0);
    EXPECT_EQ(again["notified"], 0);
    EXPECT_EQ(again["repeated"], true);
    // Only the funnel id differs from the call before, f-2 instead of f-1, and that is enough to
    // make it another purchase.
    EXPECT_EQ(Call(ada, "squad_push_notif",
                   {{"notificationType", 503},
                    {"offerPayload", {{"offerId", "squad_offer"}, {"funnelId", "f-2"}}}})["notified"],
              2);
    // One from the first call, none from the repeat and one from the second purchase.
    for (const Account* mate : {&bo, &cy}) EXPECT_EQ(Notifications(*mate).size(), 2u);
}

TEST_F(SquadCallsTest, CandidatesAreTheFriendsWithTheirRoomAndSuggestionsOnlyWhenAskedFor) {
    const Account ada = Player("squad-ada-1");
    const Account bo = Player("squad-bo-22");
    // Bo does not answer, and is still listed among ada's friends below.
    ASSERT_EQ(Call(ada, "add_friend", {{"userId", bo.id}})["status"], 0);
    // Pip joins at once, which gives ada a squad mate who must not be suggested later.
    ASSERT_EQ(Call(ada, "squad_send_invite", {{"userId", kPip}})["status"], 0);

    const json plain = Call(ada, "squad_get_candidates", {{"generateRecommendations", false}});
    ASSERT_EQ(plain["friends"].size(), 1u);
    EXPECT_EQ(plain["friends"][0]["userId"], bo.id);
    EXPECT_FALSE(plain["friends"][0]["squadIsFull"]);
    EXPECT_TRUE(plain["recommendations"].empty());

    const json asked = Call(ada, "squad_get_candidates", {{"generateRecommendations", true}});
    // An ASSERT, because the loop below would pass without checking anything on an empty list.
    ASSERT_FALSE(asked["recommendations"].empty());
    EXPECT_LE(asked["recommendations"].size(), 5u);
    // Neither the caller, nor a friend, nor a squad mate may be suggested.
    for (const json& profile : asked["recommendations"]) {
        EXPECT_NE(profile["userId"], ada.id);
        EXPECT_NE(profile["userId"], bo.id);
        EXPECT_NE(profile["userId"], kPip);
    }
}

}  // namespace
}  // namespace localserver::testing
