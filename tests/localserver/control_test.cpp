/*
 * Checks the control side of the local server, by which a test takes it down, delays or replaces
 * answers, moves the clock and places patches, and also its sockets, start, stop and database.
 * Commands go to a separate control port with a bearer token, and their effect is then observed
 * through the ordinary client. The Database tests need no server: they write a file in one scope,
 * close it, and open it again to see what a restart would find. The tests with threads wait on
 * conditions under generous limits instead of fixed pauses.
 */
#include "test_client.h"

#include "localserver/context.h"
#include "localserver/database.h"

#include <boost/beast/websocket.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace localserver::testing {
namespace {

class Control : public ServerTest {
protected:
    // Makes a new client for each call and connects it to the control port, so commands still get
    // through when the main port is down and the fixture's own client has lost its connection.
    Reply Command(const std::string& method, const std::string& path, const json& body = nullptr) {
        Client control(server->ControlPort());
        control.always["Authorization"] = "Bearer " + server->ControlToken();
        return control.Json(method, path, body);
    }
};

TEST_F(Control, DownRefusesConnectionsUntilUpOnTheSamePort) {
    const uint16_t port = server->Port();
    ASSERT_EQ(client->Get("/").status, 200);
    ASSERT_EQ(Command("POST", "/down").status, 200);
    EXPECT_TRUE(server->IsDown());
    // The open keep-alive connection is closed as well as the listener.
    EXPECT_THROW(client->Get("/"), beast::system_error);
    // Drops the broken connection, so that the next Get has to connect anew and thus tests the
    // listener and not the old socket.
    client->Reset();
    EXPECT_THROW(client->Get("/"), beast::system_error);
    ASSERT_EQ(Command("POST", "/up").status, 200);
    EXPECT_EQ(server->Port(), port);
    client->Reset();
    EXPECT_EQ(client->Get("/").status, 200);
}

/// Whether the system gives the loopback port to another program that asks for it by number.
bool AnotherProgramGets(uint16_t port) {
    // If no socket can be made, the descriptor is -1 and bind fails on it too, so the answer is
    // false. The socket is bound without SO_REUSEADDR and closed at once, without ever listening,
    // so a successful probe does not keep the port.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound =
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

TEST_F(Control, PortsTakenDownOrStoppedGoToNoOtherProgramUntilTheServerIsGone) {
    // Nothing has connected yet, so no closed connection lingers on the ports to hold them.
    const uint16_t port = server->Port();
    const uint16_t gamePort = server->GamePort();
    server->SetDown(true);
    // Down, the server refuses connections but stays bound to its ports; otherwise another program
    // could take them before it comes up again.
    EXPECT_FALSE(AnotherProgramGets(port));
    EXPECT_FALSE(AnotherProgramGets(gamePort));
    EXPECT_THROW(client->Get("/"), beast::system_error) << "down, yet listening";
    ASSERT_NO_THROW(server->SetDown(false));
    client->Reset();
    EXPECT_EQ(client->Get("/").status, 200);

    // Stopped, the server keeps its ports for the one that takes its place.
    server->Stop();
    EXPECT_FALSE(AnotherProgramGets(gamePort));
    options.port = port;
    options.gamePort = gamePort;
    options.control = false;
    // Started while the stopped server object still exists, so the two must be able to hold the
    // same ports for a moment. Destroying the old one first would leave a gap in which the ports
    // are free.
    auto next = std::make_unique<Server>(options);
    ASSERT_NO_THROW(next->Start());
    server.reset();
    // A new client aimed at the old port number is now answered by the second server.
    EXPECT_EQ(Client(port).Get("/").status, 200);
    EXPECT_EQ(next->GamePort(), gamePort);
    next.reset();
    EXPECT_TRUE(AnotherProgramGets(gamePort)) << "the ports outlive the server";
}

TEST_F(Control, AProcessStartedWhileListeningDoesNotKeepThePort) {
    // As the scenario driver starts the game beside its server. The pipe closes at the exec,
    // from which on the child holds only what was not closed on exec.
    int started[2];
    // Both pipe ends close on exec, so the end of the pipe tells the parent that the child has
    // become the other program.
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // After a fork in a process with threads, the child may only make calls that are safe in a
    // signal handler, so it goes straight to exec. If that fails, _exit leaves without running the
    // test program's own cleanup.
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(started[1]);
    char ignored;
    // Read returns 0 once no write end is left open. The parent has closed its own copy above;
    // with that still open this loop would never end.
    while (::read(started[0], &ignored, 1) > 0) {
    }
    ::close(started[0]);
    // The child is still asleep here. A listening socket inherited across the exec would stay open
    // in it and stop the server from listening again.
    server->SetDown(true);
    EXPECT_NO_THROW(server->SetDown(false)) << "the child kept the listening port";
    EXPECT_EQ(client->Get("/").status, 200);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(Control, ADelayedRouteAnswersLateWithoutHoldingBackTheOthers) {
    // Long enough that no pause of a loaded machine passes for it.
    constexpr auto kDelay = std::chrono::seconds(6);
    ASSERT_EQ(Command("POST", "/delay", {{"path", "players-data/bulk"}, {"seconds", 6}}).status,
              200);
    // A negative delay and a missing one are both refused.
    EXPECT_EQ(Command("POST", "/delay", {{"path", "x"}, {"seconds", -1}}).status, 400);
    EXPECT_EQ(Command("POST", "/delay", {{"path", "x"}}).status, 400);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The request blocks for the whole delay, so it runs on its own thread with its own client.
    // The fixture's client stays free for the other route.
    std::future<int> delayed = std::async(std::launch::async, [port = server->Port()] {
        return Client(port)
            .Json("POST", "/backend/players-data/bulk", {{"entityId", kEntity}})
            .status;
    });
    // Once the server holds the delayed request, another route is answered all the same.
    const auto received = [this] {
        for (const ReceivedRequest& request : server->Requests())
            if (request.path == "/backend/players-data/bulk") return true;
        return false;
    };
    // Waits until the server has recorded the request, for at most 30 seconds. Without this the
    // next Get might be answered before the delayed request had even arrived, and would prove
    // nothing.
    while (!received() && Clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(received());
    EXPECT_EQ(client->Get("/").status, 200);
    // A wait of zero only asks for the state: the delayed request must still be open after the
    // other route has answered.
    EXPECT_EQ(delayed.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "another route waited for the delayed one";
    // There is no token, so the normal answer is 401. The delay postpones that answer but does not
    // change it.
    EXPECT_EQ(delayed.get(), 401);
    EXPECT_GE(Clock::now() - start, kDelay);
    ASSERT_EQ(Command("DELETE", "/delay").status, 200);
    const auto undelayed = Clock::now();
    client->Json("POST", "/backend/players-data/bulk", {{"entityId", kEntity}});
    // Under 3 seconds, half the delay, is enough to tell that the delay is gone without demanding
    // a fast machine.
    EXPECT_LT(Clock::now() - undelayed, kDelay / 2);
}

TEST_F(Control, SpoiledRoutesRecordedRequestsAndTheClock) {
    ASSERT_EQ(Command("POST", "/answer",
                      {{"path", "players-data/bulk"},
                       {"status", 503},
                       {"body", R"({"error":{"message":"busy"}})"}})
                  .status,
              200);
    auto reply = client->Json("POST", "/backend/players-data/bulk", {{"entityId", kEntity}});
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.Json()["error"]["message"], "busy");
    EXPECT_EQ(client->Get("/backend/players-data?entityId=x").status,
              401);  // another route is untouched
    // Valid HTTP status codes start at 100, so 99 is refused.
    EXPECT_EQ(Command("POST", "/answer", {{"path", "players-data/bulk"}, {"status", 99}}).status,
              400);
    ASSERT_EQ(Command("DELETE", "/answer").status, 200);
    EXPECT_EQ(client->Json("POST", "/backend/players-data/bulk", {{"entityId", kEntity}}).status,
              401);

    const auto requests = Command("GET", "/requests").Json();
    // Two posts and one get were sent to the main port. The first entry is the post to the bulk
    // route although an /answer command came earlier, so control commands are not recorded.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/backend/players-data/bulk");
    EXPECT_EQ(json::parse(requests[0]["body"].get<std::string>())["entityId"], kEntity);
    Command("DELETE", "/requests");
    EXPECT_TRUE(server->Requests().empty());
    client->PostForm(fmt::format("/backend/{}/player/alias/setup", kEntity),
                     "alias=games-1&token=secret-token&platform=android");
    ASSERT_EQ(server->Requests().size(), 1u);
    // The value of the token is replaced by "-" before the request is kept, while the other fields
    // stay as sent.
    EXPECT_EQ(server->Requests()[0].body, "alias=games-1&token=-&platform=android");

    const int64_t before = Command("GET", "/clock").Json()["now_ms"];
    const int64_t after = Command("POST", "/clock", {{"seconds", 7200}}).Json()["now_ms"];
    // Moving by 7200 s must show as at least 7,200,000 ms; the time between the two commands can
    // only add to it.
    EXPECT_GE(after - before, 7200 * 1000);
    EXPECT_EQ(Command("POST", "/clock", {{"minutes", 1}}).status, 400);
    // The dots in the path are levels of nesting: "live_ops.EVENTS" is found below as EVENTS
    // inside live_ops.
    EXPECT_EQ(
        Command("POST", "/remote", {{"path", "live_ops.EVENTS"}, {"value", json::array()}}).status,
        200);
    EXPECT_EQ(
        client->Get(fmt::format("/remote/{}/baseline.json", kEntity)).Json()["live_ops"]["EVENTS"],
        json::array());
    EXPECT_EQ(Command("GET", "/nothing").status, 404);
}

TEST_F(Control, PlacedPatchesTravelWithThePlayersData) {
    const std::string token = Login("device-p")["token"];
    const json patch = {{"patchId", "fix-1"},
                        {"timestamp", 20},
                        {"titleKey", "PATCH_TITLE"},
                        {"data", {{{"dataKey", "gold"}, {"data", "100"}}}}};
    ASSERT_EQ(
        Command("POST", "/patch", {{"entity", kEntity}, {"player", "device-p"}, {"patch", patch}})
            .status,
        200);
    // A second patch with its own id and an earlier timestamp. It is placed twice, and the copy
    // with empty data has to take the place of the first.
    json second = patch;
    second["patchId"] = "fix-2";
    second["timestamp"] = 10;
    server->PlaceServerPatch(kEntity, "device-p", second.dump());
    second["data"][0]["data"] = "";
    server->PlaceServerPatch(kEntity, "device-p", second.dump());  // replaces fix-2

    const json body =
        client
            ->Json("GET", std::string("/backend/players-data?entityId=") + kEntity, nullptr, token)
            .Json();
    // The patches arrive together as one more data item. Its data is a string holding JSON, which
    // is why it is parsed a second time below.
    ASSERT_EQ(body["items"].size(), 1u);
    EXPECT_EQ(body["items"][0]["data_key"], "OnlineDataCache.ServerPatches");
    const json stored = json::parse(body["items"][0]["data"].get<std::string>());
    // Three placements but two ids, so two patches. They are not in ascending time order:
    // timestamp 20 comes before 10.
    ASSERT_EQ(stored["value"].size(), 2u);
    // The text fields that the patch did not give are filled in as empty strings.
    EXPECT_EQ(stored["value"][0], (json{{"patchId", "fix-1"},
                                        {"timestamp", 20},
                                        {"titleKey", "PATCH_TITLE"},
                                        {"titleFallback", ""},
                                        {"messageKey", ""},
                                        {"messageFallback", ""},
                                        {"data", {{{"dataKey", "gold"}, {"data", "100"}}}}}));
    EXPECT_EQ(stored["value"][1]["data"][0]["data"], "");

    // An unknown player and a patch without its required fields are refused by exception when
    // called directly. Through the control port, a patch that is text and not an object gives
    // status 400.
    EXPECT_THROW(server->PlaceServerPatch(kEntity, "nobody", patch.dump()), std::invalid_argument);
    EXPECT_THROW(server->PlaceServerPatch(kEntity, "device-p", R"({"patchId":"x"})"),
                 std::invalid_argument);
    EXPECT_EQ(
        Command("POST", "/patch", {{"entity", kEntity}, {"player", "device-p"}, {"patch", "text"}})
            .status,
        400);
}

TEST_F(Control, WebSocketRoutesTalkBothWays) {
    // Atomic because the server's handler counts on another thread while this one polls. It is
    // captured by reference, so it has to be declared before the route and outlive the connection.
    std::atomic<int> closed{0};
    server->AddWebSocketRoute(
        "/ws/echo", {
                        [](const std::shared_ptr<WebSocketPeer>& peer) { peer->Send("hello"); },
                        [](const std::shared_ptr<WebSocketPeer>& peer, std::string_view text) {
                            peer->Send("echo:" + std::string(text));
                        },
                        [&closed](const std::shared_ptr<WebSocketPeer>&) { ++closed; },
                    });
    asio::io_context context;
    beast::websocket::stream<beast::tcp_stream> socket(context);
    beast::get_lowest_layer(socket).connect(
        asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server->Port()));
    socket.handshake("quorvane.localhost", "/ws/echo");
    beast::flat_buffer buffer;
    // The greeting is read before the client has sent a message, so it comes from the handler for
    // an opened connection.
    socket.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "hello");
    // Reads append to the buffer, so without clearing it the next text would be "helloecho:ping".
    buffer.clear();
    // The temporary string lives until the end of the statement, which is enough for a blocking
    // write.
    socket.write(asio::buffer(std::string("ping")));
    socket.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "echo:ping");
    socket.close(beast::websocket::close_code::normal);
    const auto closing = std::chrono::steady_clock::now();
    // The server may notice the close a little after the client has finished it. The exact 1 then
    // shows that the handler did not run twice.
    while (closed == 0 && std::chrono::steady_clock::now() - closing < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(closed, 1);

    beast::websocket::stream<beast::tcp_stream> nowhere(context);
    beast::get_lowest_layer(nowhere).connect(
        asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server->Port()));
    // Connecting works, since the port is the same; the unknown path is refused at the upgrade.
    EXPECT_THROW(nowhere.handshake("quorvane.localhost", "/ws/none"), beast::system_error);
}

// Four threads queue writes that the database may commit together, and one in ten fails after its
// insert has run. The failing ones must vanish without taking their neighbours in the group with
// them.
TEST(Database, GroupCommitRollsBackOnlyTheFailingWrite) {
    const auto folder = FreshFolder("database");
    {
        Database db(folder / "db.sqlite3");
        std::atomic<int> answered{0};
        std::atomic<int> failed{0};
        constexpr int kWrites = 400;
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < kWrites / 4; ++i) {
                    // Each thread counts from its own thousand, 0 to 99, 1000 to 1099 and so on,
                    // so no two writes share a number.
                    const int n = t * 1000 + i;
                    db.Write(
                        [n](Connection& connection) {
                            connection.Prepare("INSERT INTO analytics_tokens VALUES (?, ?)")
                                .Bind(1, std::to_string(n))
                                .Bind(2, n)
                                .Run();
                            // Thrown after the insert, so the row already exists in the
                            // transaction and has to be undone. Among each hundred numbers, ten
                            // end in 3.
                            if (n % 10 == 3) throw std::runtime_error("refused");
                        },
                        [&](std::exception_ptr error) {
                            // The failure is counted before the answer, so a write that has been
                            // counted as answered has its failure counted too.
                            if (error) ++failed;
                            ++answered;
                        });
                }
            });
        }
        for (auto& writer : writers) writer.join();
        // Joining the threads only means that their writes are queued. This empty write goes in
        // behind them, and its return stands for the answers to those before it.
        db.WriteAndWait([](Connection&) {});
        EXPECT_EQ(answered, kWrites);
        EXPECT_EQ(failed, kWrites / 10);
        // An error raised inside a waited-for write reaches the caller as an exception.
        EXPECT_THROW(db.WriteAndWait([](Connection& connection) {
            connection.Execute("INSERT INTO nowhere VALUES (1)");
        }),
                     std::runtime_error);
    }
    // Reopened, as by a restart: every write that was answered without error is there.
    Database db(folder / "db.sqlite3");
    const int64_t rows = db.Read([](Connection& connection) {
        // The comparison is 1 or 0 in SQLite, so the sum counts surviving rows whose number ends
        // in 3, which must be none.
        Statement count =
            connection.Prepare("SELECT COUNT(*), SUM(expires_s % 10 = 3) FROM analytics_tokens");
        count.Step();
        EXPECT_EQ(count.Integer(1), 0);
        return count.Integer(0);
    });
    // 400 writes less the 40 that threw.
    EXPECT_EQ(rows, 360);
    std::filesystem::remove_all(folder);
}

TEST(Database, KeepsTokensAsDigestsAndTurnsOnesStoredInTheClear) {
    const auto folder = FreshFolder("digest");
    {
        Database db(folder / "db.sqlite3");
        // Puts a token in as plain text and sets the schema version back to 1, so that the next
        // opening takes the file for an old one and upgrades it.
        db.WriteAndWait([](Connection& connection) {
            connection.Execute(
                "INSERT INTO tokens VALUES ('plain-token', 'e', 'p', 0); PRAGMA user_version=1");
        });
    }
    Database db(folder / "db.sqlite3");
    const std::string stored = db.Read([](Connection& connection) {
        Statement find = connection.Prepare("SELECT token FROM tokens WHERE player = 'p'");
        find.Step();
        return find.Text(0);
    });
    // The row is found by its player, since the token column itself is what has changed.
    EXPECT_EQ(stored, TokenDigest("plain-token"));
    EXPECT_EQ(stored.size(), 64u);
    std::filesystem::remove_all(folder);
}

TEST(Database, AnOlderDatabaseGainsTheMessageIdsAndKeepsItsMessages) {
    const auto folder = FreshFolder("message-ids");
    {
        Database db(folder / "db.sqlite3");
        // The index has to go first, because SQLite refuses to drop a column that an index uses.
        // Setting the version back to 6 makes the next opening add both again.
        db.WriteAndWait([](Connection& connection) {
            // As the version before the ids left it.
            connection.Execute(
                "DROP INDEX analytics_messages_by_id;"
                "ALTER TABLE analytics_messages DROP COLUMN message_id;"
                "INSERT INTO analytics_messages (batch, topic, name, attributes, data) "
                "VALUES (1, 'user_events', 'kept', '{}', '{}'); PRAGMA user_version=6");
        });
    }
    Database db(folder / "db.sqlite3");
    // The query names message_id, so it would fail outright if the column had not come back. The
    // old message has no id and must be kept with a null.
    const int64_t kept = db.Read([](Connection& connection) {
        Statement count = connection.Prepare(
            "SELECT COUNT(*) FROM analytics_messages WHERE name = 'kept' AND message_id IS NULL");
        count.Step();
        return count.Integer(0);
    });
    EXPECT_EQ(kept, 1);
    std::filesystem::remove_all(folder);
}

TEST_F(Control, TheDatabaseHoldsNoUsableToken) {
    const std::string token = Login("device-t")["token"];
    Database db(options.dataDir / "server.sqlite3");
    // Looks for the token exactly as the client holds it. It must not be found, yet the request
    // below is still accepted with it.
    const int64_t clear = db.Read([&](Connection& connection) {
        Statement find = connection.Prepare("SELECT COUNT(*) FROM tokens WHERE token = ?");
        find.Bind(1, token).Step();
        return find.Integer(0);
    });
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(
        client
            ->Json("GET", std::string("/backend/players-data?entityId=") + kEntity, nullptr, token)
            .status,
        200);
    // The mask leaves just the permission bits; the data folder must be open to its owner and
    // closed to group and others.
    EXPECT_EQ(std::filesystem::status(options.dataDir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(Control, StartsWithoutWaitingForItsDatabaseAndItsFirstRequestsWaitForIt) {
    // The running server is destroyed first, since options only take effect when StartServer makes
    // a new one.
    server.reset();
    options.dataDir = folder / "first-start";
    std::filesystem::create_directories(options.dataDir);
    // Another process holds the new database's write lock, so the opening (tables made and
    // synced) cannot end until it lets go.
    auto holder = std::make_unique<Connection>(options.dataDir / "server.sqlite3");
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write
    // and hold nobody up.
    holder->Execute("BEGIN IMMEDIATE");
    StartServer();
    // StartServer has returned while the opening is still stuck, and the port is known already.
    EXPECT_FALSE(server->StartEnded()) << "the tables were made under another's lock";
    EXPECT_NE(server->Port(), 0);
    // A login needs the database: sent now, it waits instead of failing.
    auto login = std::async(std::launch::async, [this] { return Login("device-early"); });
    EXPECT_NE(login.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    holder->Execute("COMMIT");
    holder.reset();
    // The login must have succeeded after its wait; the dump shows the error if it did not.
    const json data = login.get();
    EXPECT_TRUE(data.contains("token")) << data.dump();
    EXPECT_NO_THROW(server->WaitUntilReady());
    EXPECT_TRUE(server->StartEnded());
}

TEST_F(Control, ADatabaseThatCannotBeUsedFailsItsRequestsAndNamesItself) {
    server.reset();
    options.dataDir = folder / "junk";
    WriteFile(options.dataDir / "server.sqlite3", std::string(4096, 'x'));
    // The start itself does not report the bad file. The failure comes out of WaitUntilReady, with
    // the file's name in the message.
    ASSERT_NO_THROW(StartServer());
    try {
        server->WaitUntilReady();
        ADD_FAILURE() << "a file of junk was opened";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("server.sqlite3"), std::string::npos)
            << error.what();
    }
    // Reads, writes and the session check before a body all answer at once, as errors.
    const Reply read = client->Json("GET", std::string("/backend/players-data?entityId=") + kEntity,
                                    nullptr, "no-token");
    // With a working database the token "no-token" would give 401. A 5xx shows that a session that
    // cannot be looked up is reported as a server error and not as a bad token.
    EXPECT_GE(read.status, 500) << read.body;
    const Reply written =
        client->Json("POST", "/backend/players-data/bulk",
                     json{{"entityId", kEntity}, {"items", json::array()}}, "no-token");
    EXPECT_GE(written.status, 500) << written.body;
}

TEST(Database, RefusesAFileThatIsNotADatabase) {
    const auto folder = FreshFolder("notdb");
    WriteFile(folder / "db.sqlite3", std::string(4096, 'x'));
    // The same junk file given to Database directly: here the constructor throws, and the message
    // must name the file.
    try {
        Database db(folder / "db.sqlite3");
        ADD_FAILURE() << "a file of junk was opened";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("db.sqlite3"), std::string::npos) << error.what();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace localserver::testing

namespace localserver::testing {
namespace {

// Sends 16 writes without reading an answer and stops the server at once, so the requests may be
// caught at different stages. The stop has to return, and the database has to open again
// afterwards.
TEST_F(Control, StopsCleanlyWithWritesInFlight) {
    const std::string token = Login("device-s")["token"];
    asio::io_context context;
    std::vector<std::unique_ptr<beast::tcp_stream>> streams;
    for (int i = 0; i < 16; ++i) {
        auto stream = std::make_unique<beast::tcp_stream>(context);
        stream->connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server->Port()));
        http::request<http::string_body> request{http::verb::post, "/backend/players-data/bulk",
                                                 11};
        request.set(http::field::authorization, "Bearer " + token);
        request.set(http::field::content_type, "application/json");
        // Each request writes a key of its own, k0 to k15, so the items found later count the
        // requests that were stored.
        request.body() = json{{"entityId", kEntity},
                              {"items", {{{"dataKey", fmt::format("k{}", i)}, {"data", "1"}}}}}
                             .dump();
        // Sets the Content-Length from the body, so it has to come after the body is filled in.
        request.prepare_payload();
        http::write(*stream, request);
        // Keeps the connection open until after the stop; a stream destroyed at the end of the
        // loop would close before the server had to deal with it.
        streams.push_back(std::move(stream));
    }
    server->Stop();
    server.reset();
    StartServer();
    const auto reply = client->Json("GET", std::string("/backend/players-data?entityId=") + kEntity,
                                    nullptr, token);
    EXPECT_EQ(reply.status, 200);
    // How many writes got in before the stop depends on timing, so only the upper bound of 16 is
    // fixed.
    EXPECT_LE(reply.Json()["items"].size(), 16u);
}

}  // namespace
}  // namespace localserver::testing
