// The game server's rules held against a hostile client, each through the real server and real
// sockets, while another signed-in player is served throughout: the connection cap over both
// ports, the friend cap on every path, squads and their wake-ups, presence follows, names,
// profile fields and scores.

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/text/base64.h"
#include "game_socket.h"
#include "test_client.h"

namespace localserver::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "quorvane-local-client";
constexpr const char* kPip = "00000000-0000-4000-8000-000000000001";
constexpr const char* kMarlo = "00000000-0000-4000-8000-000000000002";

struct Account {
    std::string token;
    std::string id;
};

/// A realtime socket that never signs in, as a hostile client holds it.
class SessionlessSocket {
public:
    SessionlessSocket(asio::io_context& context, uint16_t port) : _socket(context) {
        beast::get_lowest_layer(_socket).connect(
            asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
        _socket.handshake("127.0.0.1", "/ws");
    }

private:
    websocket::stream<beast::tcp_stream> _socket;
};

class ServerRules : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        StartBystander();
    }

    void TearDown() override {
        ExpectBystanderServed();
        bystanderSocket.reset();
        ServerTest::TearDown();
    }

    /// A new server with this connection cap, and the bystander signed in again.
    void Restart(size_t maxConnections) {
        StopWatching();
        bystanderSocket.reset();
        server.reset();
        options.maxConnections = maxConnections;
        StartServer();
        StartBystander();
    }

    /// Signs a new account in on a connection of its own, through the game-facing port as the
    /// game does.
    Account Player(const std::string& customId) {
        Client connection(server->Port());
        const Reply reply = connection.Send(
            "POST", "/v2/account/authenticate/custom?create=true", json{{"id", customId}}.dump(),
            {{"Authorization", "Basic " + engine::Base64Encode(std::string(kKey) + ":")}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        const json body = reply.Json();
        if (!body.is_object() || !body.contains("token")) return {};
        return {body["token"].get<std::string>(), body["user_id"].get<std::string>()};
    }

    json Call(const Account& who, const std::string& name, const json& payload = json::object()) {
        Client connection(server->GamePort());
        const Reply reply = connection.Send("POST", "/v2/rpc/" + name, payload.dump(),
                                            {{"Authorization", "Bearer " + who.token}});
        EXPECT_EQ(reply.status, 200) << name << ": " << reply.body;
        return reply.Json();
    }

    Reply Route(const Account& who, const std::string& method, const std::string& target) {
        return Client(server->GamePort()).Json(method, target, nullptr, who.token);
    }

    size_t FriendCount(const Account& who) {
        return Call(who, "get_friends_list")["friends"].size();
    }

    /// The bystander was answered without an error all along the case, and its socket still
    /// answers a call and a ping.
    void ExpectBystanderServed() {
        StopWatching();
        {
            const std::lock_guard<std::mutex> lock(watchLock);
            EXPECT_TRUE(watchFaults.empty()) << watchFaults.front();
        }
        EXPECT_GT(watchServed.load(), 0);
        ASSERT_TRUE(bystanderSocket);
        const json profile =
            bystanderSocket->Ask({{"rpc", {{"id", "get_user_profile"}, {"payload", "null"}}}});
        EXPECT_FALSE(profile.contains("error")) << profile;
        EXPECT_EQ(json::parse(profile["rpc"]["payload"].get<std::string>())["status"], 0)
            << profile;
        EXPECT_EQ(bystanderSocket->Ask({{"ping", json::object()}}).count("pong"), 1u);
    }

    Account bystander;
    std::unique_ptr<Socket> bystanderSocket;

private:
    void StartBystander() {
        bystander = Player("device-bystander");
        bystanderSocket = std::make_unique<Socket>(server->GamePort(), bystander.token);
        ASSERT_EQ(bystanderSocket->userId, bystander.id);
        StartWatching();
    }

    /// Asks the server for the bystander's profile through its socket every 50 ms, on a thread
    /// of its own, while the case attacks the server: until StopWatching, that thread alone
    /// uses the socket.
    void StartWatching() {
        watchStop = false;
        watchServed = 0;
        watcher = std::thread([this] {
            do {
                std::string fault;
                try {
                    const json answer = bystanderSocket->Ask(
                        {{"rpc", {{"id", "get_user_profile"}, {"payload", "null"}}}});
                    if (answer.contains("error") ||
                        json::parse(answer["rpc"]["payload"].get<std::string>())["status"] != 0)
                        fault = answer.dump();
                } catch (const std::exception& error) {
                    fault = error.what();
                }
                if (!fault.empty()) {
                    const std::lock_guard<std::mutex> lock(watchLock);
                    watchFaults.push_back(fault);
                    return;
                }
                ++watchServed;
                std::this_thread::sleep_for(50ms);
            } while (!watchStop);
        });
    }

    void StopWatching() {
        watchStop = true;
        if (watcher.joinable()) watcher.join();
    }

    std::thread watcher;
    std::atomic<bool> watchStop{false};
    std::atomic<int> watchServed{0};
    std::mutex watchLock;
    std::vector<std::string> watchFaults;
};

// Sessionless sockets held on the game server's port leave room at the process's cap for the
// game-facing port: the oldest idle or sessionless connection of either port goes first.
TEST_F(ServerRules, AtTheCapAnIdleConnectionOfEitherPortMakesRoom) {
    constexpr size_t kCap = 8;
    Restart(kCap);
    asio::io_context context;
    std::vector<std::unique_ptr<SessionlessSocket>> crowd;
    // The bystander's socket is busy, signed in; the crowd fills the rest of the cap.
    for (size_t i = 1; i < kCap; ++i)
        crowd.push_back(std::make_unique<SessionlessSocket>(context, server->GamePort()));
    // Well within the crowd's five seconds to sign in.
    for (int i = 0; i < 5; ++i) {
        const Account signedIn = Player("device-room-" + std::to_string(i));
        EXPECT_FALSE(signedIn.token.empty()) << "sign-in " << i;
    }
    ExpectBystanderServed();
}

// 50 friends at most, however the friendship is made: by an add, an accepted invitation of the
// friend route either way, or an import.
TEST_F(ServerRules, NoPathMakesAFriendBeyondFifty) {
    const Account popular = Player("device-popular");
    for (int i = 0; i < 50; ++i) {
        const Account fan = Player("device-fan-" + std::to_string(i));
        ASSERT_EQ(Call(fan, "add_friend", {{"userId", popular.id}})["status"], 0) << i;
    }
    ASSERT_EQ(FriendCount(popular), 50u);

    const Account late = Player("device-late-fan");
    const Account invited = Player("device-invited");
    // The late fan invites the popular player, who accepts; the popular player invites another,
    // who accepts.
    EXPECT_EQ(Route(late, "POST", "/v2/friend?ids=" + popular.id).status, 200);
    EXPECT_EQ(Route(popular, "POST", "/v2/friend?ids=" + invited.id).status, 200);
    const std::pair<Account, std::string> accepts[] = {{popular, late.id}, {invited, popular.id}};
    for (const auto& [who, other] : accepts) {
        const Reply accepted = Route(who, "POST", "/v2/friend?ids=" + other);
        EXPECT_EQ(accepted.status, 429) << accepted.body;
        EXPECT_EQ(accepted.Json().value("code", 0), 8) << accepted.body;
    }
    EXPECT_EQ(Call(late, "add_friend", {{"userId", popular.id}}).value("message", ""),
              "FRIEND_REACHED_MAX_FRIENDS");
    EXPECT_EQ(FriendCount(popular), 50u);
    EXPECT_EQ(FriendCount(late), 0u);
    EXPECT_EQ(FriendCount(invited), 0u);

    // Below the cap, an accepted invitation still makes both friends.
    EXPECT_EQ(Route(late, "POST", "/v2/friend?ids=" + invited.id).status, 200);
    EXPECT_EQ(Route(invited, "POST", "/v2/friend?ids=" + late.id).status, 200);
    EXPECT_EQ(FriendCount(late), 1u);
}

// A sleeping stored mate woken up trains once: told again, the wake-up finds it awake until its
// last contribution is fourteen hours old.
TEST_F(ServerRules, AStoredMateGainsAWakeUpsPowerOncePerFourteenHours) {
    Account ada = Player("device-waker");
    ASSERT_EQ(Call(ada, "squad_send_invite", {{"userId", kMarlo}})["status"], 0);
    const auto marloPower = [&] {
        return Call(ada, "squad_get_status", {{"seasonId", ""}})["members"][0]["powerContribution"]
            .get<int64_t>();
    };
    const int64_t asleep = marloPower();
    const json wakeUp = {{"notificationType", 502}, {"targetedUserId", kMarlo}};
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Call(ada, "squad_push_notif", wakeUp)["status"], 0);
    EXPECT_EQ(marloPower(), asleep + 5);

    // Sessions last an hour: the player signs in again after each move of the clock.
    server->MoveClock(13h);
    ada = Player("device-waker");
    Call(ada, "squad_push_notif", wakeUp);
    EXPECT_EQ(marloPower(), asleep + 5) << "awake for thirteen hours";
    server->MoveClock(1h);
    ada = Player("device-waker");
    Call(ada, "squad_push_notif", wakeUp);
    EXPECT_EQ(marloPower(), asleep + 10) << "asleep again after fourteen";
}

// A stored player in somebody's squad stays there: another player's invitation is refused.
TEST_F(ServerRules, AStoredPlayerInAnotherSquadIsNotTakenFromIt) {
    const Account first = Player("device-first-squad");
    const Account second = Player("device-second-squad");
    ASSERT_EQ(Call(first, "squad_send_invite", {{"userId", kPip}})["status"], 0);
    const json refused = Call(second, "squad_send_invite", {{"userId", kPip}});
    EXPECT_EQ(refused.value("code", 0), 6);
    EXPECT_EQ(refused.value("message", ""), "ALREADY_IN_SQUAD");
    const json squad = Call(first, "squad_get_status", {{"seasonId", ""}});
    ASSERT_EQ(squad["members"].size(), 1u);
    EXPECT_EQ(squad["members"][0]["profile"]["userId"], kPip);
    EXPECT_TRUE(Call(second, "squad_get_status", {{"seasonId", ""}})["members"].empty());

    // Once its players have left the squad, the stored player may join another.
    ASSERT_EQ(Call(first, "squad_reset")["status"], 0);
    EXPECT_EQ(Call(second, "squad_send_invite", {{"userId", kPip}})["status"], 0);
}

// Following and unfollowing ids without end leaves nothing behind once nobody follows them.
TEST_F(ServerRules, PresenceFollowsLeaveNothingBehindOnceUnfollowed) {
    const Account watcher = Player("device-watcher");
    Socket socket(server->GamePort(), watcher.token);
    constexpr int kRounds = 196;  // 512 ids each: about 100,000 in all
    for (int round = 0; round < kRounds; ++round) {
        json ids = json::array();
        for (int i = 0; i < 512; ++i) ids.push_back(fmt::format("ghost-{}-{}", round, i));
        ASSERT_FALSE(socket.Ask({{"status_follow", {{"user_ids", ids}}}}).contains("error"));
        ASSERT_FALSE(socket.Ask({{"status_unfollow", {{"user_ids", ids}}}}).contains("error"));
    }
    // Ids nobody ever followed, and the player's own status, leave nothing either.
    json never = json::array();
    for (int i = 0; i < 512; ++i) never.push_back(fmt::format("never-{}", i));
    socket.Ask({{"status_unfollow", {{"user_ids", never}}}});
    socket.Ask({{"status_update", {{"status", "racing"}}}});
    EXPECT_EQ(server->GameFollowedAccounts(), 0u);

    // What a closed socket followed goes with it.
    socket.Ask({{"status_follow", {{"user_ids", {bystander.id, "ghost-last"}}}}});
    EXPECT_EQ(server->GameFollowedAccounts(), 2u);
    socket.Close();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server->GameFollowedAccounts() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server->GameFollowedAccounts(), 0u);
}

// Only the game's generated form, "Coach" and four digits, may skip the name rule, and reserved
// words are compared by the look of their letters as well.
TEST_F(ServerRules, OnlyTheGeneratedFormSkipsTheNameRule) {
    const Account coach = Player("device-named");
    const std::pair<json, std::string> changes[] = {
        {{{"userName", "ADMIN"}, {"bypassNameCheck", true}}, "NAME_RESERVED"},
        {{{"userName", "Al"}, {"bypassNameCheck", true}}, "NAME_LENGTH"},
        {{{"userName", "Pip\u202Enimda"}, {"bypassNameCheck", true}}, "NAME_CHARACTERS"},
        {{{"userName", "Coach12345"}, {"bypassNameCheck", true}}, ""},
        {{{"userName", "Coach 1234!"}, {"bypassNameCheck", true}}, "NAME_CHARACTERS"},
        {{{"userName", "Coach4821"}, {"bypassNameCheck", true}}, ""},
        {{{"userName", "Coach4821"}}, ""},
        // Letters of other scripts that look like a reserved word's.
        {{{"userName", "\u0430dmin"}}, "NAME_RESERVED"},
        {{{"userName", "\u0430dmin"}, {"bypassNameCheck", true}}, "NAME_RESERVED"},
        {{{"userName", "supp\u043Ert"}}, "NAME_RESERVED"},
        {{{"userName", "Quorv\u0430ne fan"}}, "NAME_RESERVED"},
        {{{"userName", "Mod\u0435r\u0430tor"}}, "NAME_RESERVED"},
        // Names of other scripts that only share letters with no reserved word still pass.
        {{{"userName", "\u0410\u043D\u044F"}}, ""},
        {{{"userName", "Admiral Ada"}}, ""},
    };
    for (const auto& [change, refusal] : changes) {
        const json answer = Call(coach, "update_user_profile", change);
        EXPECT_EQ(answer["status"], refusal.empty() ? 0 : 1) << change.dump();
        if (!refusal.empty()) EXPECT_EQ(answer.value("message", ""), refusal) << change.dump();
    }
    EXPECT_EQ(Call(coach, "get_user_profile")["user"]["userName"], "Admiral Ada");
}

// Each profile field is checked as what it is before a friend is served it.
TEST_F(ServerRules, EachProfileFieldIsCheckedAsWhatItIs) {
    const Account coach = Player("device-fields");
    const Account mate = Player("device-fields-mate");
    ASSERT_EQ(Call(coach, "add_friend", {{"userId", mate.id}})["status"], 0);
    ASSERT_EQ(Call(coach, "update_user_profile",
                   {{"champName", "Bolt"},
                    {"icon", "coachicon_star"},
                    {"skinId", "skin_sunny"},
                    {"favoriteGadget", "gadget_wings"},
                    {"favoriteMoji", "emoji_smile"},
                    {"ownedGadgets", 8},
                    {"trophies", 0},
                    {"abilities", {"gadget_wings"}}})["status"],
              0);
    const std::string big = "18446744073709551615";
    const std::pair<json, std::string> refused[] = {
        {{{"champName", "Bo\u202Elt"}}, "NAME_CHARACTERS"},
        {{{"champName", std::string("Bo\0lt", 5)}}, "NAME_CHARACTERS"},
        {{{"champName", "Bolt\x1B[31m"}}, "NAME_CHARACTERS"},
        {{{"champName", "admin"}}, "NAME_RESERVED"},
        {{{"icon", "../../x"}}, "\"icon\" must be a coach icon of the game"},
        {{{"icon", "coachicon_unknown"}}, "\"icon\" must be a coach icon of the game"},
        {{{"icon", "coachicon_base_happy/../x"}}, "\"icon\" must be a coach icon of the game"},
        {{{"skinId", "../skin"}}, "\"skinId\" must be an item id"},
        {{{"favoriteGadget", "gadget\nwings"}}, "\"favoriteGadget\" must be an item id"},
        {{{"abilities", {"../x"}}}, "\"abilities\" must be a list of ids"},
        {json::parse("{\"ownedGadgets\": " + big + "}"),
         "\"ownedGadgets\" must be a whole number from 0 to 2147483647"},
        {{{"ownedGadgets", -1}}, "\"ownedGadgets\" must be a whole number from 0 to 2147483647"},
        {{{"trophies", int64_t(1) << 40}},
         "\"trophies\" must be a whole number from 0 to 2147483647"},
    };
    for (const auto& [change, message] : refused) {
        const json answer = Call(coach, "update_user_profile", change);
        EXPECT_EQ(answer["status"], 1) << change.dump();
        EXPECT_EQ(answer.value("code", 0), 3) << change.dump();
        EXPECT_EQ(answer.value("message", ""), message) << change.dump();
    }
    // A new profile's default icon is no row of the table, and passes too.
    EXPECT_EQ(Call(mate, "update_user_profile", {{"icon", "coachicon_base_hihi"}})["status"], 0);
    const json served = Call(mate, "get_friends_list")["friends"][0];
    EXPECT_EQ(served["champName"], "Bolt");
    EXPECT_EQ(served["icon"], "coachicon_star");
    EXPECT_EQ(served["skinId"], "skin_sunny");
    EXPECT_EQ(served["ownedGadgets"], 8);
}

TEST_F(ServerRules, AScoreIsNeverBelowZero) {
    const Account racer = Player("device-scores");
    const std::pair<int64_t, int> scores[] = {
        {-1, 1}, {int64_t(INT32_MIN), 1}, {int64_t(INT32_MAX) + 1, 1}, {0, 0}, {42, 0}};
    for (const auto& [score, status] : scores) {
        EXPECT_EQ(Call(racer, "submit_tournament_score",
                       {{"tournamentId", "weekly"}, {"score", score}, {"expiryTime", 0}})
                      .value("status", 0),
                  status)
            << score;
        EXPECT_EQ(Call(racer, "submit_multiple_scores",
                       {{"leaderboards", {{{"leaderboardId", "a"}, {"score", score}}}}})["status"],
                  status)
            << score;
    }
    const json records =
        Call(racer, "list_leaderboard_records",
             {{"leaderboardId", "weekly"}, {"limit", 5}, {"ownersId", json::array()}});
    ASSERT_EQ(records["records"].size(), 1u);
    EXPECT_EQ(records["records"][0]["score"], "42");
}

}  // namespace
}  // namespace localserver::testing
