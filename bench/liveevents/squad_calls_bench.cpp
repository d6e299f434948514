// The game server's squad calls under load: 200 full squads of four whose members all send their
// contribution at once, or all announce squad offers (each a new purchase stored for three
// mates, or the same purchase told again), one keep-alive connection each, beside the plainest
// named call (a profile read) under the same load. Every run is bounded in time.

#include "engine/base/project_root.h"
#include "engine/text/base64.h"
#include "localserver/server.h"

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kSquads = 200;
constexpr int kMembers = 4;
constexpr int kClientThreads = 16;
constexpr auto kRunTime = std::chrono::seconds(3);

/// One player's connection to the game server. The server closes a connection left idle (the
/// other benchmarks of the program run between this one's repetitions): a call that finds it
/// closed connects again and is sent once more.
class Player {
public:
    explicit Player(uint16_t port) : _port(port), _stream(_context) { Connect(); }
    json Send(const std::string& target, const std::string& body, const std::string& auth) {
        http::request<http::string_body> request{http::verb::post, target, 11};
        request.set(http::field::host, "quorvane.localhost");
        request.set(http::field::authorization, auth);
        request.set(http::field::content_type, "application/json");
        request.body() = body;
        request.prepare_payload();
        http::response<http::string_body> response;
        if (!Exchange(request, response)) {
            Connect();
            response = {};
            if (!Exchange(request, response)) return json();
        }
        return json::parse(response.body(), nullptr, false);
    }
    void SignIn(const std::string& customId) {
        const json answer =
            Send("/v2/account/authenticate/custom?create=true", json{{"id", customId}}.dump(),
                 "Basic " + engine::Base64Encode("quorvane-local-client:"));
        token = answer.value("token", "");
        id = answer.value("user_id", "");
    }
    json Call(const std::string& name, const json& payload) {
        return Send("/v2/rpc/" + name, payload.dump(), "Bearer " + token);
    }

    std::string token;
    std::string id;

private:
    void Connect() {
        beast::error_code ignored;
        _stream.socket().close(ignored);
        _stream.connect(tcp::endpoint(asio::ip::address_v4::loopback(), _port));
    }
    // False when the connection was found closed; the answer is then not read.
    bool Exchange(http::request<http::string_body>& request,
                  http::response<http::string_body>& response) {
        beast::error_code error;
        http::write(_stream, request, error);
        if (error) return false;
        beast::flat_buffer buffer;
        http::read(_stream, buffer, response, error);
        return !error;
    }

    uint16_t _port;
    asio::io_context _context;
    beast::tcp_stream _stream;
};

struct World {
    std::filesystem::path folder;
    std::unique_ptr<localserver::Server> server;
    std::vector<std::unique_ptr<Player>> players;

    World() {
        folder = std::filesystem::temp_directory_path() / "quorvane-bench-squads";
        std::filesystem::remove_all(folder);
        localserver::ServerOptions options;
        options.dataDir = folder / "data";
        options.secretsFile = folder / "secrets.json";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.contentDir = folder;
        options.threads = 4;
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        for (int squad = 0; squad < kSquads; ++squad) {
            for (int member = 0; member < kMembers; ++member) {
                auto player = std::make_unique<Player>(server->GamePort());
                player->SignIn("bench-squad-" + std::to_string(squad) + "-" +
                               std::to_string(member));
                players.push_back(std::move(player));
            }
            Player& lead = *players[size_t(squad * kMembers)];
            for (int member = 1; member < kMembers; ++member) {
                Player& mate = *players[size_t(squad * kMembers + member)];
                lead.Call("squad_send_invite", {{"userId", mate.id}});
                mate.Call("squad_accept_invite", {{"userId", lead.id}, {"accept", true}});
            }
        }
    }
    ~World() {
        players.clear();
        server.reset();
        std::filesystem::remove_all(folder);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

/// The payload of a player's n-th call from client thread t.
using PayloadOf = json (*)(int t, int n);

/// Every player calls as fast as its thread can, until the run time is over.
void Load(benchmark::State& state, const std::string& call, PayloadOf payloadOf) {
    World& world = TheWorld();
    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(kClientThreads);
        std::vector<int> failures(kClientThreads, 0);
        std::vector<std::thread> threads;
        const auto end = Clock::now() + kRunTime;
        for (int t = 0; t < kClientThreads; ++t) {
            threads.emplace_back([&, t] {
                int n = 0;
                while (Clock::now() < end) {
                    for (size_t p = size_t(t); p < world.players.size(); p += kClientThreads) {
                        const auto start = Clock::now();
                        const json payload = payloadOf(t, ++n);
                        const json answer = world.players[p]->Call(call, payload);
                        latencies[size_t(t)].push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - start)
                                .count());
                        if (!answer.is_object() || answer.value("status", 1) != 0)
                            ++failures[size_t(t)];
                        if (Clock::now() >= end) break;
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
        std::vector<double> all;
        int failed = 0;
        for (int t = 0; t < kClientThreads; ++t) {
            all.insert(all.end(), latencies[size_t(t)].begin(), latencies[size_t(t)].end());
            failed += failures[size_t(t)];
        }
        std::sort(all.begin(), all.end());
        const auto at = [&](double q) {
            return all.empty() ? 0 : all[size_t(q * (all.size() - 1))];
        };
        state.counters["calls"] = double(all.size());
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["failures"] = failed;
    }
}

json Contribution(int, int n) { return {{"power", n}}; }
json Nothing(int, int) { return json::object(); }
/// A new purchase each time, so that every call stores a gift for each of the three mates.
json OfferPurchase(int t, int n) {
    return {{"notificationType", 503},
            {"offerPayload",
             {{"offerId", "offer_squad_treat"},
              {"funnelId", "bench-" + std::to_string(t) + "-" + std::to_string(n)}}}};
}
/// The same purchase told again, as a device that lost the answer does.
json RepeatedPurchase(int t, int) {
    return {{"notificationType", 503},
            {"offerPayload",
             {{"offerId", "offer_squad_treat"}, {"funnelId", "bench-again-" + std::to_string(t)}}}};
}

void BM_SquadContributions(benchmark::State& state) {
    Load(state, "squad_set_contribution", &Contribution);
}
void BM_ProfileReads(benchmark::State& state) { Load(state, "get_user_profile", &Nothing); }
void BM_SquadOfferAnnouncements(benchmark::State& state) {
    Load(state, "squad_push_notif", &OfferPurchase);
}
void BM_SquadOfferRepeats(benchmark::State& state) {
    Load(state, "squad_push_notif", &RepeatedPurchase);
}

BENCHMARK(BM_SquadContributions)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProfileReads)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SquadOfferAnnouncements)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SquadOfferRepeats)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
