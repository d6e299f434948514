#include "test_client.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace localserver::testing {
namespace {

using namespace std::chrono_literals;

class Hostile : public ServerTest {
protected:
    void Restart(size_t maxConnections) {
        server.reset();
        options.maxConnections = maxConnections;
        StartServer();
    }

    /// The requests to PATH the server has received so far.
    size_t Received(const std::string& path) const {
        size_t count = 0;
        for (const ReceivedRequest& request : server->Requests()) count += request.path == path;
        return count;
    }
};

/// The descriptors this process has open.
size_t OpenDescriptors() {
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<size_t>(std::distance(entries, std::filesystem::directory_iterator()));
}

/// Polls until the condition holds, for at most `limit`: a loaded machine may take seconds.
template <class Holds>
bool WaitUntil(Holds holds, std::chrono::milliseconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST_F(Hostile, OverTheConnectionCapTheOldestIdleIsClosedAndBusyOnesAreKept) {
    Restart(4);
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<Client>(server->Port()));
        ASSERT_EQ(idle.back()->Get("/ip").status, 200);
    }
    // With the fixture's own client, four are open and idle; a fifth closes the oldest.
    Client fifth(server->Port());
    EXPECT_EQ(fifth.Get("/ip").status, 200);
    EXPECT_EQ(idle[2]->Get("/ip").status, 200);
    int closed = 0;
    for (auto* oldest : {client.get(), idle[0].get(), idle[1].get()}) {
        try {
            oldest->Get("/ip");
        } catch (const beast::system_error&) {
            ++closed;
        }
    }
    EXPECT_GE(closed, 1);

    // Every connection busy: a new one is answered 503 at once, the busy ones their routes.
    // "At once" is long before the busy ones free their connections.
    Restart(3);
    server->SetDelay("/ip", 6s);
    std::vector<std::future<int>> busy;
    for (int i = 0; i < 3; ++i) {
        busy.push_back(std::async(std::launch::async, [port = server->Port()] {
            return Client(port).Get("/ip").status;
        }));
    }
    ASSERT_TRUE(WaitUntil([&] { return Received("/ip") == 3; })) << Received("/ip");
    const auto started = std::chrono::steady_clock::now();
    const std::string refused =
        RawExchange(server->Port(),
                    "GET / HTTP/1.1\r\nHost: quorvane.localhost\r\nConnection: close\r\n\r\n", 10s);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    for (auto& status : busy) EXPECT_EQ(status.get(), 200);
}

// The game runs the server in its own process, so idle clients must not take the descriptors
// that its saves need: with a low limit and many more clients than the cap, files still open.
TEST_F(Hostile, ClientsBeyondTheCapLeaveTheGameDescriptorsForItsSaves) {
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    rlimit lowered = own;
    lowered.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    server.reset();
    client.reset();
    options.maxConnections = 0;  // the cap follows the lowered limit
    StartServer();
    const uint16_t port = server->Port();

    // Another process holds 400 connections open; their descriptors are its own. The server
    // takes in as many as its cap allows, half the lowered limit.
    const size_t cap = lowered.rlim_cur / 2;
    const size_t before = OpenDescriptors();
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::setrlimit(RLIMIT_NOFILE, &own);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 400; ++i) {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            if (socket < 0) break;
            ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        ::pause();
        ::_exit(0);
    }
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() >= before + cap; }))
        << "the server took in " << OpenDescriptors() - before << " connections";

    // Meanwhile the game writes 60 files at once.
    std::vector<int> files;
    for (int i = 0; i < 60; ++i) {
        const std::filesystem::path path = folder / fmt::format("save_{}.json", i);
        const int file = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        EXPECT_GE(file, 0) << "save " << i << ": " << std::strerror(errno);
        if (file < 0) break;
        EXPECT_EQ(::write(file, "{}", 2), 2);
        files.push_back(file);
    }
    for (const int file : files) ::close(file);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::setrlimit(RLIMIT_NOFILE, &own);
}

TEST_F(Hostile, UnfinishedBodiesHoldNoMoreThanTheirBudgetAndGiveItBack) {
    server.reset();
    options.bodyMemory = 2 << 20;
    StartServer();
    // A logged-in player's bodies: others are refused before they are read.
    const std::string token = Login("device-budget")["token"];
    const std::string head =
        "POST /backend/players-data/bulk HTTP/1.1\r\nHost: quorvane.localhost\r\n"
        "Authorization: Bearer " +
        token + "\r\nContent-Type: application/json\r\nContent-Length: 1048576\r\n\r\n";
    // The login's own body is given back once its answer is written, which can come after the
    // answer has reached this test.
    ASSERT_TRUE(WaitUntil([&] { return server->BodyMemoryInUse() == 0; }));
    // Two unfinished 1 MiB bodies take the whole budget; a third is refused at once.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::ip::tcp::socket> senders;
    for (int i = 0; i < 2; ++i) {
        contexts.push_back(std::make_unique<asio::io_context>());
        senders.emplace_back(*contexts.back());
        senders.back().connect(
            asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server->Port()));
        asio::write(senders.back(), asio::buffer(head + std::string(1000, ' ')));
    }
    // The server takes both heads and reserves their bodies; on a busy machine that can take
    // seconds, so the test waits for the reservation itself.
    const auto waitUntil = std::chrono::steady_clock::now() + 20s;
    while (server->BodyMemoryInUse() < (2u << 20) && std::chrono::steady_clock::now() < waitUntil)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server->BodyMemoryInUse(), 2u << 20);
    const auto started = std::chrono::steady_clock::now();
    // A refusal that waited for the body would see none come before the exchange gives up.
    const std::string refused = RawExchange(server->Port(), head + std::string(1000, ' '), 10s);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Once they go, the memory is there again.
    senders.clear();
    const auto freedBy = std::chrono::steady_clock::now() + 20s;
    while (server->BodyMemoryInUse() > 0 && std::chrono::steady_clock::now() < freedBy)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server->BodyMemoryInUse(), 0u);
    const auto fresh = client->Json("POST", "/backend/players-data/bulk", json::object(), token);
    EXPECT_EQ(fresh.status, 400) << fresh.body;  // the route's own answer: no entityId
}

TEST_F(Hostile, TheControlPortAnswersOnlyTheTokenUnderALoopbackNameInJson) {
    // The token is read from its owner-only file beside the secrets.
    const auto file = ControlTokenFile(options.secretsFile);
    std::ifstream in(file);
    std::string token;
    std::getline(in, token);
    EXPECT_EQ(token, server->ControlToken());
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    Client control(server->ControlPort());
    const std::map<std::string, std::string> good{{"Content-Type", "application/json"},
                                                  {"Authorization", "Bearer " + token}};
    struct Case {
        const char* what;
        std::map<std::string, std::string> headers;
        int status;
    };
    auto with = [&](std::map<std::string, std::string> changes) {
        auto headers = good;
        for (auto& [name, value] : changes) headers[name] = value;
        return headers;
    };
    for (const Case& refused :
         {Case{"no token", {{"Content-Type", "application/json"}}, 401},
          Case{"a wrong token", with({{"Authorization", "Bearer " + std::string(64, '0')}}), 401},
          Case{"a foreign host", with({{"Host", "attacker.example:80"}}), 403},
          Case{"a text body", with({{"Content-Type", "text/plain"}}), 415}}) {
        EXPECT_EQ(control.Send("POST", "/down", "{}", refused.headers).status, refused.status)
            << refused.what;
        EXPECT_FALSE(server->IsDown()) << refused.what;
    }
    EXPECT_EQ(control.Send("GET", "/requests", {}, with({{"Host", "rebound.example"}})).status,
              403);
    EXPECT_EQ(control.Send("POST", "/clock", R"({"seconds":1e300})", good).status, 400);
    EXPECT_EQ(control.Send("POST", "/clock", R"({"seconds":-1e300})", good).status, 400);
    EXPECT_EQ(control.Send("POST", "/clock", R"({"seconds":60})", good).status, 200);
    EXPECT_EQ(control.Send("POST", "/down", "{}", with({{"Host", "127.0.0.1:1"}})).status, 200);
    EXPECT_TRUE(server->IsDown());
}

TEST_F(Hostile, AMalformedOrOversizedHeadIsAnsweredBeforeTheConnectionCloses) {
    const std::string host = "Host: quorvane.localhost\r\n";
    const struct {
        std::string bytes;
        const char* status;
    } cases[] = {
        {"GET /ip HTTP/1.1\r\n" + host + "X-Filler: " + std::string(40 << 10, 'a') + "\r\n\r\n",
         "HTTP/1.1 431"},
        {"GET /ip HTTP/1.1\r\n" + host + std::string(300, 'b') + "\r\n\r\n", "HTTP/1.1 400"},
        {"G@T /ip HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400"},
        {"GET /ip HTTP/9.x\r\n" + host + "\r\n", "HTTP/1.1 400"},
        {"GET /ip HTTP/1.1\r\n" + host + "Content-Length: -5\r\n\r\n", "HTTP/1.1 400"},
    };
    for (const auto& c : cases) {
        const std::string answer = RawExchange(server->Port(), c.bytes);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.bytes.substr(0, 40) << " -> " << answer;
    }
    EXPECT_EQ(client->Get("/ip").status, 200);
}

TEST_F(Hostile, AFloodOfBadSignaturesNeitherHoldsUpOtherRequestsNorQueuesWithoutBound) {
    const int64_t now =
        client->PostForm(fmt::format("/backend/{}/public/timestamp", kEntity), "platform=android")
            .Json()["data"]["timestamp"];
    const std::string form =
        fmt::format("id=flood&timestamp={}&signature={}&platform=android", now,
                    Escape("$2a$10$abcdefghijklmnopqrstuuAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    std::atomic<int> answered{0};
    std::vector<std::future<std::string>> flood;
    for (int i = 0; i < 100; ++i) {
        flood.push_back(std::async(std::launch::async, [&, port = server->Port()] {
            Client attacker(port);
            const auto reply =
                attacker.PostForm(fmt::format("/backend/{}/signed/player/login", kEntity), form);
            ++answered;
            return reply.Json()["errors"][0]["message"].get<std::string>();
        }));
    }
    // The flood is under way once the first logins are in.
    ASSERT_TRUE(WaitUntil(
        [&] { return Received(fmt::format("/backend/{}/signed/player/login", kEntity)) >= 10; }));
    // Other requests are answered while the checks are still being worked through.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Client(server->Port()).Get("/ip").status, 200);
    EXPECT_LT(answered.load(), 100);
    std::map<std::string, int> outcomes;
    for (auto& reply : flood) ++outcomes[reply.get()];
    EXPECT_GT(outcomes["INVALID_SIGNATURE"], 0);
    EXPECT_GT(outcomes["TOO_MANY_LOGINS"], 0);
    EXPECT_EQ(outcomes["INVALID_SIGNATURE"] + outcomes["TOO_MANY_LOGINS"], 100);
    EXPECT_EQ(Login("after-the-flood")["userExists"], false);
}

TEST_F(Hostile, ABodyNoRouteWouldTakeIsRefusedBeforeItIsRead) {
    // Only the head is sent, announcing a body that never comes: the refusal must not wait for it.
    auto head = [](const std::string& line, const std::string& extra = {}) {
        return line + "\r\nHost: quorvane.localhost\r\nContent-Type: application/json\r\n" + extra +
               "Content-Length: 900000\r\n\r\n";
    };
    const struct {
        uint16_t port;
        std::string bytes;
        const char* status;
    } cases[] = {
        {server->Port(), head("POST /nowhere HTTP/1.1"), "HTTP/1.1 404"},
        {server->Port(), head("POST /remote/app/doc.json HTTP/1.1"), "HTTP/1.1 405"},
        {server->Port(), head("POST /backend/players-data/bulk HTTP/1.1"), "HTTP/1.1 401"},
        {server->Port(),
         head("POST /backend/players-data/bulk HTTP/1.1", "Authorization: Bearer forged\r\n"),
         "HTTP/1.1 401"},
        {server->ControlPort(), head("POST /patch HTTP/1.1"), "HTTP/1.1 401"},
        // The game server wants its client key or a live session before the body, on its own
        // port and through the game's.
        {server->GamePort(), head("POST /v2/rpc/profile HTTP/1.1"), "HTTP/1.1 401"},
        {server->GamePort(),
         head("POST /v2/rpc/profile HTTP/1.1", "Authorization: Bearer forged\r\n"), "HTTP/1.1 401"},
        {server->GamePort(), head("POST /v2/account/authenticate/custom HTTP/1.1"), "HTTP/1.1 401"},
        {server->Port(), head("POST /v2/rpc/profile HTTP/1.1"), "HTTP/1.1 401"},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const std::string answer = RawExchange(c.port, c.bytes, 5s);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.bytes.substr(0, 50) << " -> " << answer;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << c.bytes.substr(0, 50);
    }
    // A player with a session still sends its body, and a spoiled route still takes any path.
    const std::string token = Login("device-admitted")["token"];
    EXPECT_EQ(client
                  ->Json("POST", "/backend/players-data/bulk",
                         {{"entityId", kEntity}, {"items", json::array()}}, token)
                  .status,
              200);
    server->SetAnswer("/nowhere", 299, "spoiled");
    EXPECT_EQ(client->Send("POST", "/nowhere", "{}").status, 299);
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(Hostile, JsonNestedBeyondTheLimitIsRefusedWhereverItArrives) {
    const std::string token = Login("device-deep")["token"];
    const std::string read =
        std::string("/backend/players-data?stringifyDataContent=false&entityId=") + kEntity;
    auto save = [&](const std::string& data) {
        return client->Json(
            "POST", "/backend/players-data/bulk",
            {{"entityId", kEntity}, {"items", {{{"dataKey", "deep"}, {"data", data}}}}}, token);
    };
    // Within the limit a value is stored and read back as JSON.
    ASSERT_EQ(save(Nested(500)).status, 200);
    const auto kept = client->Json("GET", read, nullptr, token);
    ASSERT_EQ(kept.status, 200);
    EXPECT_TRUE(kept.Json()["items"][0]["data"].is_array());

    // 85,000 levels in a value, in a body and at the control port: 400, and the server lives.
    const auto deepValue = save(Nested(85000));
    EXPECT_EQ(deepValue.status, 400) << deepValue.body;
    EXPECT_NE(deepValue.body.find("nests deeper"), std::string::npos) << deepValue.body;
    EXPECT_EQ(client->Json("GET", read, nullptr, token).status, 200);
    const auto deepBody =
        client->Send("POST", "/backend/players-data/bulk", "{\"entityId\":" + Nested(85000) + "}",
                     {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}});
    EXPECT_EQ(deepBody.status, 400);
    Client control(server->ControlPort());
    control.always["Authorization"] = "Bearer " + server->ControlToken();
    for (const std::string& body : {"{\"path\":\"a.b\",\"value\":" + Nested(85000) + "}",
                                    "{\"entity\":\"" + std::string(kEntity) +
                                        "\",\"patch\":{\"data\":" + Nested(85000) + "}}"}) {
        for (const std::string route : {"/remote", "/patch"}) {
            const auto refused =
                control.Send("POST", route, body, {{"Content-Type", "application/json"}});
            EXPECT_EQ(refused.status, 400) << route;
        }
    }
    EXPECT_EQ(client->Get("/ip").status, 200);
}

}  // namespace
}  // namespace localserver::testing
