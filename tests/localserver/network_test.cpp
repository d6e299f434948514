// The stand-in social network: its log-in, the tokens it gives and refuses, the friends it
// tells, and the game server's import and link that read the player's friends through a token.

#include "engine/text/base64.h"
#include "test_client.h"

namespace localserver::testing {
namespace {

// Player sends this as the user name of HTTP Basic authorization with an empty password, so the
// text that gets encoded is the key followed by a colon. Basic authorization needs that colon even
// when no password follows.
constexpr const char* kKey = "quorvane-local-client";

// Two clients work side by side here: the fixture's own calls the network's paths, and the game
// client calls the game server's port. A usual test takes a token from the first and hands it to
// the second inside a payload.
class Network : public ServerTest {
protected:
    // The base set-up comes first because the lines after it already use the server.
    void SetUp() override {
        ServerTest::SetUp();
        game = std::make_unique<Client>(server->GamePort());
        server->AddNetworkAccount("ada", "Ada Lovelace", "ada-pass", {});
        // Ada has to exist before Bo names her: an account with an unknown friend is refused with
        // an exception, which would end the set-up here.
        server->AddNetworkAccount("bo", "Bo Diddley", "bo-pass", {"ada"});
        server->AddNetworkAccount("cy", "Cy Young", "cy-pass", {});
    }

    // Hands back the whole reply whatever its status, so tests can check refusals too. An empty
    // permissions array gives a token that is valid but may not read friends.
    Reply LogIn(const std::string& login, const std::string& password,
                json permissions = json::array({"user_friends"})) {
        return client->Json(
            "POST", "/network/login",
            {{"login", login}, {"password", password}, {"permissions", permissions}});
    }

    // A failed log-in is recorded but does not stop the test: a JSON object without a token gives
    // an empty string, and the calls that use it then fail in their turn.
    std::string TokenOf(const std::string& login, const std::string& password) {
        const Reply reply = LogIn(login, password);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.Json().value("accessToken", "");
    }

    /// A session of a new player on the game server: its token and user id.
    std::pair<std::string, std::string> Player(const std::string& customId) {
        // An id not seen before makes a player, and the same id later signs in to that same
        // player. The unlink test relies on this once its first sessions have run out.
        const Reply reply = game->Send(
            "POST", "/v2/account/authenticate/custom?create=true", json{{"id", customId}}.dump(),
            {{"Authorization", "Basic " + engine::Base64Encode(std::string(kKey) + ":")}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return {reply.Json()["token"], reply.Json()["user_id"]};
    }

    // The HTTP status is expected to be 200 even for an import the game refuses. Such a refusal is
    // in the answer itself, as "status" 1 with a "message", so callers check those fields.
    json Call(const std::string& session, const std::string& name, const json& payload) {
        const Reply reply = game->Send("POST", "/v2/rpc/" + name, payload.dump(),
                                       {{"Authorization", "Bearer " + session}});
        EXPECT_EQ(reply.status, 200) << name << ": " << reply.body;
        return reply.Json();
    }

    // Made once, for the port the game server has at set-up. The test that restarts the server
    // does not use it.
    std::unique_ptr<Client> game;
};

TEST_F(Network, ALogInGivesATokenThatEveryCallChecks) {
    EXPECT_EQ(LogIn("ada", "wrong").status, 401);
    // An unknown login gets the same 401 as a wrong password, so the answer does not tell which of
    // the two was wrong.
    EXPECT_EQ(LogIn("nobody", "ada-pass").status, 401);
    EXPECT_EQ(client->Send("POST", "/network/login", "[[[").status, 400);
    const json answer = LogIn("bo", "bo-pass").Json();
    EXPECT_EQ(answer["name"], "Bo Diddley");
    EXPECT_EQ(answer["permissions"], json::array({"user_friends"}));
    const std::string token = answer["accessToken"];

    const json friends = client->Json("GET", "/network/me/friends", nullptr, token).Json();
    // Asserted rather than expected, because the next line reads element 0, and indexing past the
    // end of a constant JSON array is undefined.
    ASSERT_EQ(friends["data"].size(), 1u);
    EXPECT_EQ(friends["data"][0]["name"], "Ada Lovelace");
    EXPECT_EQ(client->Json("GET", "/network/me", nullptr, token).Json()["name"], "Bo Diddley");
    // The last case is a real token with one letter added: a match on the beginning alone must not
    // pass.
    for (const std::string& wrong : {std::string(), std::string("not-a-token"), token + "x"})
        EXPECT_EQ(client->Json("GET", "/network/me/friends", nullptr, wrong).status, 401) << wrong;

    // A token without the friend list's permission reads the account but not its friends.
    const std::string narrow = LogIn("bo", "bo-pass", json::array()).Json()["accessToken"];
    EXPECT_EQ(client->Json("GET", "/network/me", nullptr, narrow).status, 200);
    // The token is known, so the answer is 403 for the missing permission and not the 401 of a bad
    // token.
    EXPECT_EQ(client->Json("GET", "/network/me/friends", nullptr, narrow).status, 403);
}

TEST_F(Network, ARefreshReplacesTheTokenAndALogOutOrAnExpiryEndsIt) {
    const std::string first = TokenOf("ada", "ada-pass");
    const Reply refreshed = client->Json("POST", "/network/refresh", json::object(), first);
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    const std::string second = refreshed.Json()["accessToken"];
    EXPECT_NE(second, first);
    EXPECT_EQ(client->Json("GET", "/network/me", nullptr, first).status, 401);
    // A replaced token cannot be refreshed again either, so one old token does not lead to two new
    // ones.
    EXPECT_EQ(client->Json("POST", "/network/refresh", json::object(), first).status, 401);
    EXPECT_EQ(client->Json("GET", "/network/me", nullptr, second).status, 200);
    // Tokens last sixty days, and a restart of the server keeps them.
    RestartServer();
    EXPECT_EQ(client->Json("GET", "/network/me", nullptr, second).status, 200);
    // 61 days is one day past the lifetime. Only the server's clock moves, so the test does not
    // wait.
    server->MoveClock(std::chrono::hours(24 * 61));
    EXPECT_EQ(client->Json("GET", "/network/me", nullptr, second).status, 401);

    // This token is given after the clock has moved, so its lifetime starts there and the 401
    // below comes from the log-out, not from age.
    const std::string third = TokenOf("ada", "ada-pass");
    EXPECT_EQ(client->Json("POST", "/network/logout", json::object(), third).status, 200);
    EXPECT_EQ(client->Json("GET", "/network/me", nullptr, third).status, 401);
}

TEST_F(Network, TheImportBefriendsTheNetworkFriendsWhoPlayAndTellsThemWhoCame) {
    const auto [adaSession, adaId] = Player("device-ada");
    const auto [boSession, boId] = Player("device-bo");
    const auto [cySession, cyId] = Player("device-cy");
    // Ada imports first on purpose: this links her network account to her player, which is how
    // Bo's import can find her below.
    const json adaImport =
        Call(adaSession, "import_facebook_friends", {{"token", TokenOf("ada", "ada-pass")}});
    EXPECT_EQ(adaImport["status"], 0);
    EXPECT_EQ(adaImport["facebookName"], "Ada Lovelace");
    EXPECT_TRUE(adaImport["friends"].empty()) << "Bo has not linked the network yet";

    const json boImport =
        Call(boSession, "import_facebook_friends", {{"token", TokenOf("bo", "bo-pass")}});
    ASSERT_EQ(boImport["friends"].size(), 1u);
    // The friend is named by the game's user id, not by the network login.
    EXPECT_EQ(boImport["friends"][0]["userId"], adaId);
    EXPECT_EQ(boImport["friends"][0]["facebookName"], "Ada Lovelace");
    // Ada did not import again, so her list shows that Bo's import made the friendship on both
    // sides.
    const json adaFriends = Call(adaSession, "get_friends_list", json::object())["friends"];
    ASSERT_EQ(adaFriends.size(), 1u);
    EXPECT_EQ(adaFriends[0]["userId"], boId);
    const json told =
        game->Json("GET", "/v2/notification?limit=10", nullptr, adaSession).Json()["notifications"];
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["code"], 300);
    // The content arrives as a text that itself holds JSON, so it needs a parse of its own.
    const json content = json::parse(told[0]["content"].get<std::string>());
    EXPECT_EQ(content["friend"]["facebookName"], "Bo Diddley");
    EXPECT_EQ(content["source"], "facebook");
    // A second import makes no friend twice; Cy, no network friend of theirs, is left alone.
    EXPECT_TRUE(
        Call(boSession, "import_facebook_friends", {{"token", TokenOf("bo", "bo-pass")}})["friends"]
            .empty());
    EXPECT_TRUE(Call(cySession, "get_friends_list", json::object())["friends"].empty());
}

TEST_F(Network, AnImportOrLinkWithABadTokenOrAnAccountLinkedElsewhereIsRefused) {
    const auto [adaSession, adaId] = Player("device-ada");
    const auto [otherSession, otherId] = Player("device-other");
    // An unknown token, a missing one and one of the wrong type each have their own message.
    const std::vector<std::pair<json, std::string>> refused = {
        {json{{"token", "made-up"}}, "FACEBOOK_TOKEN_INVALID"},
        {json::object(), "\"token\" is needed"},
        {json{{"token", 42}}, "\"token\" must be a text"},
    };
    for (const auto& [payload, message] : refused) {
        const json answer = Call(adaSession, "import_facebook_friends", payload);
        EXPECT_EQ(answer["status"], 1) << payload;
        EXPECT_EQ(answer["message"], message) << payload;
    }
    const std::string narrow = LogIn("ada", "ada-pass", json::array()).Json()["accessToken"];
    EXPECT_EQ(Call(adaSession, "import_facebook_friends", {{"token", narrow}})["message"],
              "FACEBOOK_FRIENDS_NOT_GRANTED");
    // This import must succeed, since it links the account that the next check finds taken.
    ASSERT_EQ(Call(adaSession, "import_facebook_friends",
                   {{"token", TokenOf("ada", "ada-pass")}})["status"],
              0);
    // The token is good and freshly given; what is refused is a second player for an account
    // already linked.
    EXPECT_EQ(Call(otherSession, "import_facebook_friends",
                   {{"token", TokenOf("ada", "ada-pass")}})["message"],
              "FACEBOOK_LINKED_ELSEWHERE");

    // Unlinking takes a token of the linked account, even one that has run out; then the
    // account may be linked by another player.
    const std::string adaToken = TokenOf("ada", "ada-pass");
    const auto unlink = [&](const std::string& session, const std::string& token) {
        return game->Json("POST", "/v2/account/unlink/facebook", {{"token", token}}, session)
            .status;
    };
    // Cy's token is valid, but his account is not the one linked to this player, hence 404. The
    // link stays, and the later unlink needs it.
    EXPECT_EQ(unlink(adaSession, TokenOf("cy", "cy-pass")), 404);
    server->MoveClock(std::chrono::hours(24 * 61));
    // The game's sessions have run out too: both sign in again.
    const std::string adaAgain = Player("device-ada").first;
    const std::string otherAgain = Player("device-other").first;
    EXPECT_EQ(unlink(adaAgain, adaToken), 200);
    // The account is free by now, so the 401 is about the expired token: unlinking accepts it,
    // linking does not. The fresh token below then succeeds.
    EXPECT_EQ(
        game->Json("POST", "/v2/account/link/facebook", {{"token", adaToken}}, otherAgain).status,
        401);
    EXPECT_EQ(game->Json("POST", "/v2/account/link/facebook",
                         {{"token", TokenOf("ada", "ada-pass")}}, otherAgain)
                  .status,
              200);
}

TEST_F(Network, TheListOfReceivedRequestsShowsNoPasswordOrToken) {
    const std::string token = TokenOf("ada", "ada-pass");
    const auto [session, userId] = Player("device-ada");
    Call(session, "import_facebook_friends", {{"token", token}});
    // The log-in carried the password in its body and the import carried the token, so both would
    // show up here if bodies were kept as received.
    for (const ReceivedRequest& request : server->Requests()) {
        EXPECT_EQ(request.body.find("ada-pass"), std::string::npos) << request.path;
        EXPECT_EQ(request.body.find(token), std::string::npos) << request.path;
    }
}

TEST_F(Network, AnAccountNeedsAFreeLoginANameAPasswordAndKnownFriends) {
    // The login alone decides: another name and password do not make a taken one acceptable.
    EXPECT_THROW(server->AddNetworkAccount("ada", "Another Ada", "pass", {}),
                 std::invalid_argument);
    EXPECT_THROW(server->AddNetworkAccount("dee", "Dee", "pass", {"nobody"}),
                 std::invalid_argument);
    EXPECT_THROW(server->AddNetworkAccount("", "Dee", "pass", {}), std::invalid_argument);
    EXPECT_THROW(server->AddNetworkAccount("dee", "Dee", "", {}), std::invalid_argument);
    // A refused account leaves nothing behind: its login is still free.
    server->AddNetworkAccount("dee", "Dee", "dee-pass", {"ada", "cy"});
    const json friends =
        client->Json("GET", "/network/me/friends", nullptr, TokenOf("dee", "dee-pass"))
            .Json()["data"];
    // The friends are expected in the order ada, cy, as they were given, and the checks by index
    // below depend on it.
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0]["name"], "Ada Lovelace");
    EXPECT_EQ(friends[1]["name"], "Cy Young");
}

}  // namespace
}  // namespace localserver::testing
