#include "test_client.h"

#include <chrono>
#include <future>
#include <thread>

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
};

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
    Restart(3);
    server->SetDelay("/ip", 1500ms);
    std::vector<std::future<int>> busy;
    for (int i = 0; i < 3; ++i) {
        busy.push_back(std::async(std::launch::async, [port = server->Port()] {
            return Client(port).Get("/ip").status;
        }));
    }
    std::this_thread::sleep_for(300ms);
    const auto started = std::chrono::steady_clock::now();
    const std::string refused = RawExchange(
        server->Port(), "GET / HTTP/1.1\r\nHost: quorvane.localhost\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1000ms);
    for (auto& status : busy) EXPECT_EQ(status.get(), 200);
}

}  // namespace
}  // namespace localserver::testing
