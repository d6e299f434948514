// The game server on its own port: sessions by custom id, the named calls with their rules, the
// realtime socket's presence and pushed notifications, and the refusals of hostile input.

#include <boost/beast/websocket.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/text/base64.h"
#include "game_socket.h"
#include "test_client.h"

namespace localserver::testing {
namespace {

constexpr const char* kKey = "quorvane-local-client";

class GameServerTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        game = std::make_unique<Client>(server->GamePort());
    }

    Reply Authenticate(const std::string& customId, const std::string& key = kKey) {
        return game->Send("POST", "/v2/account/authenticate/custom?create=true",
                          json{{"id", customId}}.dump(),
                          {{"Authorization", "Basic " + engine::Base64Encode(key + ":")}});
    }

    /// A session of a new account: its token and user id.
    std::pair<std::string, std::string> Player(const std::string& customId) {
        const Reply reply = Authenticate(customId);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return {reply.Json()["token"], reply.Json()["user_id"]};
    }

    json Call(const std::string& token, const std::string& name, const json& payload = nullptr) {
        const Reply reply = game->Send("POST", "/v2/rpc/" + name, payload.dump(),
                                       {{"Authorization", "Bearer " + token}});
        EXPECT_EQ(reply.status, 200) << name << ": " << reply.body;
        return reply.Json();
    }

    json Notifications(const std::string& token) {
        return game->Json("GET", "/v2/notification?limit=10", nullptr, token)
            .Json()["notifications"];
    }

    std::unique_ptr<Client> game;
};

TEST_F(GameServerTest, ACustomIdKeepsItsAccountAndSessionsRenewOnlyWithAnUnusedRefreshToken) {
    EXPECT_EQ(Authenticate("device-1234", "wrong-key").status, 401);
    EXPECT_EQ(Authenticate("short").status, 400);
    const json first = Authenticate("device-1234").Json();
    const json again = Authenticate("device-1234").Json();
    EXPECT_TRUE(first["created"].get<bool>());
    EXPECT_FALSE(again["created"].get<bool>());
    EXPECT_EQ(first["user_id"], again["user_id"]);

    const Reply account = game->Json("GET", "/v2/account", nullptr, first["token"]);
    EXPECT_EQ(account.Json()["user"]["id"], first["user_id"]);
    EXPECT_EQ(account.Json()["custom_id"], "device-1234");

    // An hour later the session is refused; its refresh token renews it once.
    server->MoveClock(std::chrono::hours(2));
    EXPECT_EQ(game->Json("GET", "/v2/account", nullptr, first["token"]).status, 401);
    const auto refresh = [&](const json& token) {
        return game->Send(
            "POST", "/v2/account/session/refresh", json{{"token", token}}.dump(),
            {{"Authorization", "Basic " + engine::Base64Encode(std::string(kKey) + ":")}});
    };
    const Reply renewed = refresh(first["refresh_token"]);
    ASSERT_EQ(renewed.status, 200) << renewed.body;
    EXPECT_EQ(game->Json("GET", "/v2/account", nullptr, renewed.Json()["token"]).status, 200);
    const Reply reused = refresh(first["refresh_token"]);
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(reused.Json()["code"], 16);
}

TEST_F(GameServerTest, AddingAFriendBefriendsBothAndLeavesTheOtherANotification) {
    const auto [ada, adaId] = Player("device-ada-1");
    const auto [bo, boId] = Player("device-bo-22");
    const json added = Call(ada, "add_friend", {{"userId", " " + boId + " "}, {"source", "Page"}});
    EXPECT_EQ(added["status"], 0);
    EXPECT_EQ(added["friend"]["userId"], boId);
    EXPECT_EQ(Call(bo, "get_friends_list")["friends"][0]["userId"], adaId);
    EXPECT_EQ(Call(ada, "get_friends_list")["limit"], 50);

    const json stored = Notifications(bo);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["code"], 300);
    EXPECT_EQ(stored[0]["sender_id"], adaId);
    const json content = json::parse(stored[0]["content"].get<std::string>());
    EXPECT_EQ(content["friend"]["userId"], adaId);
    EXPECT_EQ(content["source"], "Page");

    const std::pair<json, int> refusals[] = {{{{"userId", boId}}, 6},
                                             {{{"userId", adaId}}, 3},
                                             {{{"userId", "nobody"}}, 5},
                                             {{{"userId", 7}}, 3}};
    for (const auto& [payload, code] : refusals) {
        const json answer = Call(ada, "add_friend", payload);
        EXPECT_EQ(answer["status"], 1) << payload;
        EXPECT_EQ(answer["code"], code) << payload;
    }

    EXPECT_EQ(Call(bo, "delete_friend", {{"userId", adaId}})["status"], 0);
    EXPECT_TRUE(Call(ada, "get_friends_list")["friends"].empty());
    EXPECT_EQ(Notifications(ada)[0]["code"], 301);
    const std::string id = Notifications(ada)[0]["id"];
    game->Json("DELETE", "/v2/notification?ids=" + id, nullptr, ada);
    EXPECT_TRUE(Notifications(ada).empty());
}

TEST_F(GameServerTest, ProfileChangesPassTheNameCheck) {
    const auto [token, id] = Player("device-names");
    // The answer to each name: "" when it is kept, else the refusal's message.
    const std::string characters = "NAME_CHARACTERS", length = "NAME_LENGTH",
                      reserved = "NAME_RESERVED";
    const std::pair<std::string, std::string> names[] = {
        // Letters of any script, with their combining marks, digits and separators between.
        {"Ada", ""},
        {"Zo\u00EB Brook", ""},
        {"Zoe\u0308 Brook", ""},
        {"\u674E\u5C0F\u9F8D", ""},
        {"\u0633\u0627\u0631\u0629", ""},
        {"\u0930\u093E\u091C \u0915\u0941\u092E\u093E\u0930", ""},
        {"Jean-Luc_2.0", ""},
        {"\uFF21\uFF44\uFF41", ""},
        {"  Ada  ", ""},
        // Controls, invisible characters, direction marks and line separators.
        {"Ad\ta", characters},
        {"Ad\na", characters},
        {std::string("Ad\0a", 4), characters},
        {"Ada\x1B[31m", characters},
        {"Ada\x7F", characters},
        {"Ada\u0085Bo", characters},
        {"Ad\u200Ba", characters},
        {"\uFEFFAda", characters},
        {"ad\u200Dmin", characters},
        {"Ada\u3164", characters},
        {"Ada\u2028Bo", characters},
        {"Pip\u202Enimda", characters},
        {"Ada\u200F", characters},
        {"\u202AAda", characters},
        {"Ada\u202BBo", characters},
        {"Ada\u202C", characters},
        // Spaces other than " ", and two in a row of any kind.
        {"An  Ode", characters},
        {"Ada\u00A0Bo", characters},
        {"Ada\u00A0\u00A0Bo", characters},
        {"Ada\u3000\u3000Bo", characters},
        // Symbols, emoji, private use, punctuation, and marks without a letter.
        {"Ada\U0001F600", characters},
        {"Ada\uE000", characters},
        {"x<script>", characters},
        {"Ada\u00B2", characters},
        {"\u0301Ada", characters},
        {"Ad_\u0301a", characters},
        // Separators alone or at either end.
        {"_-.", characters},
        {"-Abc", characters},
        {"Abc.", characters},
        {"Ab c_", characters},
        // Lengths, counted in characters once trimmed.
        {"Al", length},
        {"   Al   ", length},
        {"ABCDEFGHIJKLMNOPQ", length},
        {"\u674E\u5C0F\u9F8D\u674E\u5C0F\u9F8D\u674E\u5C0F\u9F8D\u674E\u5C0F\u9F8D"
         "\u674E\u5C0F\u9F8D\u674E\u5C0F",
         length},
        {std::string(10000, 'a'), "\"userName\" must be a short text"},
        // Reserved words in any case and in the compatibility forms of their letters.
        {"ADMIN", reserved},
        {"SuperAdmin", reserved},
        {"\uFF21\uFF24\uFF2D\uFF29\uFF2E", reserved},
        {"\u1D2C\u1D30\u1D39\u1D35\u1D3A", reserved},
        {"Mod\uFF45rator", reserved},
        {"QUORVANE fan", reserved},
        {"\u017Fupport", reserved},
    };
    for (const auto& [name, refusal] : names) {
        const json answer = Call(token, "update_user_profile", {{"userName", name}});
        const std::string shown = json(name).dump().substr(0, 60);
        EXPECT_EQ(answer["status"], refusal.empty() ? 0 : 1) << shown;
        if (!refusal.empty()) EXPECT_EQ(answer.value("message", ""), refusal) << shown;
    }
    EXPECT_EQ(Call(token, "get_user_profile")["user"]["userName"], "Ada");
    EXPECT_EQ(Call(token, "update_user_profile",
                   {{"userName", "Coach1234"},
                    {"bypassNameCheck", true},
                    {"trophies", 12},
                    {"abilities", {"boost_a"}}})["status"],
              0);
    EXPECT_EQ(Call(token, "update_user_profile", {{"trophies", "many"}})["code"], 3);
    const json profile = Call(token, "get_user_profile")["user"];
    EXPECT_EQ(profile["userName"], "Coach1234");
    EXPECT_EQ(profile["trophies"], 12);
    EXPECT_EQ(profile["userId"], id);
    EXPECT_FALSE(profile.contains("bypassNameCheck"));
}

TEST_F(GameServerTest, AReferralCountsOnceWhenTheReferredPlayerValidatesIt) {
    const auto [referrer, referrerId] = Player("device-referrer");
    const auto [friendly, friendlyId] = Player("device-newcomer");
    EXPECT_EQ(Call(friendly, "validate_referral")["code"], 5);
    Call(friendly, "add_friend", {{"userId", referrerId}, {"source", "DeepLink"}});
    EXPECT_EQ(Call(friendly, "validate_referral")["status"], 0);
    EXPECT_EQ(Call(friendly, "validate_referral")["code"], 6);
    const json stored = Notifications(referrer);
    ASSERT_EQ(stored.size(), 2u);  // the friend, then the referral
    EXPECT_EQ(stored[1]["code"], 302);
    EXPECT_EQ(json::parse(stored[1]["content"].get<std::string>()),
              (json{{"userId", friendlyId}, {"count", 1}}));
    EXPECT_EQ(Call(referrer, "get_user_profile")["user"]["referredFriendsCount"], 1);
}

TEST_F(GameServerTest, LeaderboardsRankByScoreWithRanksAndScoresAsTexts) {
    std::vector<std::pair<std::string, std::string>> players;
    for (const int score : {30, 10, 20}) {
        auto player = Player("device-score-" + std::to_string(score));
        const json submitted = Call(
            player.first, "submit_tournament_score",
            {{"tournamentId", "weekly"}, {"score", score}, {"subscore", 0}, {"expiryTime", 0}});
        EXPECT_TRUE(submitted["rank"].is_string());
        players.push_back(player);
    }
    const json list =
        Call(players[1].first, "list_leaderboard_records",
             {{"leaderboardId", "weekly"}, {"limit", 2}, {"ownersId", {players[1].second}}});
    ASSERT_EQ(list["records"].size(), 2u);
    EXPECT_EQ(list["records"][0]["score"], "30");
    EXPECT_EQ(list["records"][1]["rank"], "2");
    EXPECT_EQ(list["ownerRecords"][0]["rank"], "3");
    EXPECT_EQ(json::parse(list["ownerRecords"][0]["storageValue"].get<std::string>())["userId"],
              players[1].second);

    const json top = Call(players[1].first, "list_leaderboard_top_records",
                          {{"leaderboardId", "weekly"},
                           {"limit", 2},
                           {"topLimit", 1},
                           {"noScoreOrInTopLimit", 2},
                           {"ownerId", players[1].second}});
    EXPECT_EQ(top["topRecords"].size(), 1u);
    EXPECT_EQ(top["surroundingRecords"].back()["ownerId"], players[1].second);

    EXPECT_EQ(Call(players[0].first, "submit_multiple_scores",
                   {{"leaderboards", {{{"leaderboardId", "a"}, {"score", 1}}}}})["status"],
              0);
    EXPECT_EQ(Call(players[0].first, "submit_tournament_score",
                   {{"tournamentId", "weekly"}, {"score", 1}, {"expiryTime", 1}})["code"],
              9);
}

TEST_F(GameServerTest, ADivisionFetchServesItsGroupFilledWithStoredPlayers) {
    const auto [token, id] = Player("device-division");
    const json filter = {{"tournamentDivision", "d1"}, {"tournamentExpiryTime", 2000000000}};
    EXPECT_EQ(Call(token, "autopopulate_tournament",
                   {{"filter", filter}, {"expiry", 2000000000}})["status"],
              0);
    const json fetched = Call(token, "list_filtered_leaderboard_records",
                              {{"tournamentId", "slot_1"},
                               {"limit", 3},
                               {"ownersIds", json::array()},
                               {"filter", filter},
                               {"expiry", 2000000000},
                               {"isSendingData", true},
                               {"category", 0}});
    ASSERT_EQ(fetched["records"].size(), 3u);
    EXPECT_EQ(fetched["records"][0]["score"], "11");
    for (const auto& record : fetched["records"]) EXPECT_NE(record["ownerId"], id);
}

TEST_F(GameServerTest, TheSocketCarriesPresenceNotificationsAndCalls) {
    const auto [ada, adaId] = Player("device-ada-ws");
    const auto [bo, boId] = Player("device-bo-ws");
    Socket adaSocket(server->GamePort(), ada);
    Socket boSocket(server->GamePort(), bo);
    EXPECT_EQ(adaSocket.userId, adaId);

    // Bo is not shown before a status; following answers only who shows one.
    EXPECT_TRUE(
        adaSocket.Ask({{"status_follow", {{"user_ids", {boId}}}}})["status"]["presences"].empty());
    boSocket.Ask({{"status_update", {{"status", "ONLINE"}}}});
    const json joined = adaSocket.Next();
    EXPECT_EQ(joined["status_presence_event"]["joins"][0],
              (json{{"user_id", boId}, {"status", "ONLINE"}}));

    const json call = adaSocket.Ask(
        {{"rpc", {{"id", "add_friend"}, {"payload", json{{"userId", boId}}.dump()}}}});
    EXPECT_EQ(json::parse(call["rpc"]["payload"].get<std::string>())["status"], 0);
    const json pushed = boSocket.Next();
    EXPECT_EQ(pushed["notifications"]["notifications"][0]["code"], 300);

    EXPECT_EQ(adaSocket.Ask({{"rpc", {{"id", "nothing_here"}}}})["error"]["code"], 5);
    EXPECT_EQ(adaSocket.Ask({{"bogus", 1}})["error"]["code"], 3);

    boSocket.Close();
    EXPECT_EQ(adaSocket.Next()["status_presence_event"]["leaves"][0]["user_id"], boId);
}

TEST_F(GameServerTest, AnOperatorsNotificationOfAnyCodeIsStoredAndPushed) {
    const auto [token, id] = Player("device-support");
    Socket socket(server->GamePort(), token);
    const std::string body = json{{"userId", id},
                                  {"code", 400},
                                  {"subject", "support"},
                                  {"content", {{"displayName", "Renamed"}, {"reason", "name"}}}}
                                 .dump();
    Client control(server->ControlPort());
    control.always["Authorization"] = "Bearer " + server->ControlToken();
    EXPECT_EQ(
        control.Send("POST", "/notification", body, {{"Content-Type", "application/json"}}).status,
        200);
    const json pushed = socket.Next()["notifications"]["notifications"][0];
    EXPECT_EQ(pushed["code"], 400);
    EXPECT_EQ(json::parse(pushed["content"].get<std::string>())["displayName"], "Renamed");
    EXPECT_EQ(Notifications(token).size(), 1u);
    EXPECT_THROW(server->PlaceGameNotification("nobody", 500, "", "{}"), std::invalid_argument);
    EXPECT_THROW(server->PlaceGameNotification(id, 500, "", "{not json"), std::invalid_argument);
}

TEST_F(GameServerTest, AStaleSessionOrHostileInputIsRefusedWithItsCode) {
    const Socket refused(server->GamePort(), "not-a-session");
    EXPECT_TRUE(refused.userId.empty());
    EXPECT_EQ(refused.hello["error"]["code"], 16);
    const auto [token, id] = Player("device-hostile");
    std::string deep(100, '[');
    deep += std::string(100, ']');
    const Reply tooDeep = game->Send("POST", "/v2/rpc/update_user_profile", deep,
                                     {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(tooDeep.status, 400);
    EXPECT_EQ(tooDeep.Json()["code"], 3);
    // 32,000 levels fill a socket message of 64,000 bytes: refused, as a message and as the
    // payload of a call, and the server goes on answering. (Before a session a message that
    // long closes the socket: see the sockets that do not sign in, below.)
    const std::string deepest = std::string(32000, '[') + std::string(32000, ']');
    Socket signedIn(server->GamePort(), token);
    const json answer = signedIn.AskRaw(deepest);
    EXPECT_EQ(answer["error"]["code"], 3) << answer;
    const json call = signedIn.Ask({{"rpc", {{"id", "get_user_profile"}, {"payload", deepest}}}});
    EXPECT_EQ(call["error"]["code"], 3) << call;
    EXPECT_TRUE(signedIn.Ask({{"ping", json::object()}}).contains("pong"));
    const Reply noSession = game->Send("POST", "/v2/rpc/get_user_profile", "null");
    EXPECT_EQ(noSession.status, 401);
    EXPECT_EQ(game->Json("GET", "/v2/notification?limit=1000", nullptr, token).status, 400);
}

/// A realtime socket that never signs in, as a hostile client holds it.
class WaitingSocket {
public:
    WaitingSocket(asio::io_context& context, uint16_t port) : _socket(context) {
        beast::get_lowest_layer(_socket).connect(
            asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
        _socket.handshake("127.0.0.1", "/ws");
    }
    /// Sends a message. The server may close the socket before it has read all of a message it
    /// refuses, so a write cut short is no failure here: the next read tells whether it closed.
    void Write(const std::string& text) {
        beast::error_code error;
        _socket.write(asio::buffer(text), error);
    }
    /// True once the server has closed the socket; a message it sends instead is false.
    bool IsClosedByServer() {
        beast::flat_buffer buffer;
        beast::get_lowest_layer(_socket).expires_after(std::chrono::seconds(10));
        beast::error_code error;
        _socket.read(buffer, error);
        return error && error != beast::error::timeout;
    }

private:
    websocket::stream<beast::tcp_stream> _socket;
};

// A socket without a session holds little: a message longer than the sign-in is refused by
// closing it, and one that does not sign in within its few seconds is closed. Up to a thousand
// such sockets waiting leave the player's own socket free to connect and sign in.
TEST_F(GameServerTest, SocketsThatDoNotSignInHoldLittleAndLeaveRoomForThePlayers) {
    // Both ends of every socket live in this process: the crowd takes what the descriptor
    // limit leaves, raised to its ceiling before the server starts (its connection cap is half
    // the limit, at most 1,024), with room for the server's own files and connections. Past
    // the cap the server makes room by closing its oldest idle connection (the hostile tests
    // show it); this crowd keeps below the cap.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    game.reset();
    server.reset();
    StartServer();
    game = std::make_unique<Client>(server->GamePort());
    const size_t descriptors =
        limit.rlim_cur == RLIM_INFINITY ? 4096 : static_cast<size_t>(limit.rlim_cur);
    const size_t cap = std::min<size_t>(descriptors / 2, 1024);
    const size_t room = descriptors > 400 ? (descriptors - 200) / 2 : 100;
    const size_t crowdSize = std::min({size_t(1000), room, cap > 64 ? cap - 32 : cap / 2});

    const auto [token, id] = Player("device-crowded");
    asio::io_context context;
    WaitingSocket talkative(context, server->GamePort());
    talkative.Write(json{{"cid", "1"}, {"ping", std::string(4 << 10, 'x')}}.dump());
    EXPECT_TRUE(talkative.IsClosedByServer()) << "a long message before the sign-in";

    std::vector<std::unique_ptr<WaitingSocket>> crowd;
    for (size_t i = 0; i < crowdSize; ++i)
        crowd.push_back(std::make_unique<WaitingSocket>(context, server->GamePort()));
    Socket player(server->GamePort(), token);
    EXPECT_EQ(player.userId, id);
    EXPECT_EQ(player.Ask({{"ping", json::object()}}).count("pong"), 1u);

    std::this_thread::sleep_for(std::chrono::milliseconds(5500));
    for (const size_t index : {size_t(0), crowd.size() / 2, crowd.size() - 1})
        EXPECT_TRUE(crowd[index]->IsClosedByServer()) << "waiting socket " << index;
    EXPECT_EQ(player.Ask({{"ping", json::object()}}).count("pong"), 1u) << "the player stays";
}

// A player's unfinished message holds memory of the budget that request bodies share: a socket
// whose message would take more than is left is closed, and what a message held comes back once
// its socket goes.
TEST_F(GameServerTest, UnfinishedMessagesShareTheBodiesBudgetAndGiveItBack) {
    server.reset();
    options.bodyMemory = 96 << 10;
    StartServer();
    game = std::make_unique<Client>(server->GamePort());
    const auto [token, id] = Player("device-hoarder");
    const auto [otherToken, otherId] = Player("device-second");
    const auto waitFor = [&](auto holds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!holds() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return holds();
    };
    ASSERT_TRUE(waitFor([&] { return server->BodyMemoryInUse() == 0; }));

    Socket hoarder(server->GamePort(), token);
    hoarder.WritePart(std::string(60 << 10, 'x'));
    ASSERT_TRUE(waitFor([&] { return server->BodyMemoryInUse() >= (48u << 10); }))
        << server->BodyMemoryInUse();
    Socket second(server->GamePort(), otherToken);
    second.WritePart(std::string(60 << 10, 'y'));
    EXPECT_TRUE(second.IsClosedByServer()) << "a message beyond what the budget has left";
    EXPECT_LE(server->BodyMemoryInUse(), 96u << 10);

    hoarder.Close();
    EXPECT_TRUE(waitFor([&] { return server->BodyMemoryInUse() == 0; }))
        << server->BodyMemoryInUse();
    Socket player(server->GamePort(), otherToken);
    EXPECT_EQ(player.Ask({{"ping", json::object()}}).count("pong"), 1u);
}

// A name the server does not answer is refused with the name; the payload is read first, so a
// malformed one is refused as such whatever the name.
TEST_F(GameServerTest, AnUnknownCallIsRefusedByNameAfterItsPayloadIsRead) {
    const auto [token, id] = Player("device-unknown-call");
    const Reply unknown =
        game->Send("POST", "/v2/rpc/create_squad", "{}", {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.Json()["code"], 5);
    EXPECT_EQ(unknown.Json()["message"], "No such call: create_squad");
    const Reply malformed =
        game->Send("POST", "/v2/rpc/create_squad", "{", {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(malformed.status, 400);
    EXPECT_EQ(Call(token, "get_user_profile")["user"]["userId"], id) << "the next call is answered";
}

TEST_F(GameServerTest, TheGamePortLeadsToTheGameServerAndBothGoDownTogether) {
    const json document = client->Get(fmt::format("/remote/{}/baseline.json", kEntity))
                              .Json()["online_data"]["CONFIGURATION"];
    EXPECT_EQ(document["SERVER_KEY"], kKey);
    const auto [token, id] = Player("device-front-door");
    // The game-facing port hands the game server its routes and its socket.
    EXPECT_EQ(client->Json("GET", "/v2/account", nullptr, token).Json()["user"]["id"], id);
    Socket socket(server->Port(), token);
    EXPECT_EQ(socket.userId, id);

    server->SetDown(true);
    EXPECT_THROW(Client(server->GamePort()).Get("/v2/account"), std::exception);
    server->SetDown(false);
    EXPECT_EQ(Client(server->GamePort()).Get("/v2/account").status, 401);
}

}  // namespace
}  // namespace localserver::testing
