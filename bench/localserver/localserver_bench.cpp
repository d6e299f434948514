// Request rates of the local server beside a minimal Beast server that answers a fixed body, with
// many keep-alive clients on loopback. Every run is bounded in time and in requests.

#include "engine/base/bcrypt.h"
#include "engine/base/project_root.h"
#include "engine/base/shared_secrets.h"
#include "localserver/server.h"

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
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

// Drives HTTP servers over loopback and records rates, latencies and failures as benchmark
// counters. In three of the four benchmarks Load runs the client threads, asks a callback for the
// next request and merges the latencies into Figures, which Report copies to the counters.
// MinimalServer gives the baseline; LocalServerRun starts the local server in this process on a
// temporary folder and logs its players in before the load begins. The idle-connection benchmark
// has its own request loop, while a forked child holds sockets open. Servers and measuring clients
// share one process, so they compete for the same cores.
constexpr auto kRunTime = std::chrono::seconds(3);
// Also bounds the memory for samples: 200,000 latencies of 8 bytes are 1.6 MB per client.
constexpr int kMostRequestsPerClient = 200000;
constexpr int kServerThreads = 4;
const char* kEntity = "pellwick.quorvane";

/// The yardstick: answers every request with the same small body, on the same thread count.
class MinimalServer {
public:
    // Port 0 lets the system pick a free port, which Port() reads back. The first accept is
    // started before the threads, because run() returns at once on a context that has no work.
    MinimalServer() : _acceptor(_context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        Accept();
        for (int i = 0; i < kServerThreads; ++i) _threads.emplace_back([this] { _context.run(); });
    }
    // stop() makes run() return even with sessions still open. The joins must come before the
    // vector is destroyed, since destroying a joinable std::thread ends the program.
    ~MinimalServer() {
        _context.stop();
        for (auto& thread : _threads) thread.join();
    }
    uint16_t Port() const { return _acceptor.local_endpoint().port(); }

private:
    // One connection, alternating between Read and Write. The pending handler holds a shared_ptr
    // to the session, so it lives as long as an operation is under way; on an error no new one is
    // started and the last reference goes. It must therefore be made with make_shared before Read
    // is called.
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(tcp::socket socket) : stream(std::move(socket)) {}
        void Read() {
            // Beast expects an empty message to read into, so the fields and body of the previous
            // request are dropped first.
            request = {};
            http::async_read(stream, buffer, request,
                             [self = shared_from_this()](beast::error_code error, size_t) {
                                 if (!error) self->Write();
                             });
        }
        void Write() {
            response = http::response<http::string_body>(http::status::ok, request.version());
            response.set(http::field::content_type, "application/json");
            response.body() = R"({"status":1,"data":{"timestamp":1798477433777},"errors":[]})";
            response.keep_alive(request.keep_alive());
            // Sets Content-Length from the body, so it has to follow the assignment of the body.
            response.prepare_payload();
            // The write refers to the response until it completes, which is why the response is a
            // member and not a local of this method.
            http::async_write(stream, response,
                              [self = shared_from_this()](beast::error_code error, size_t) {
                                  if (!error) self->Read();
                              });
        }
        beast::tcp_stream stream;
        // Kept between reads, as a read may take in bytes that belong to the next request.
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;
    };

    void Accept() {
        // Each accepted socket gets its own strand, so the handlers of one session do not overlap
        // although four threads run the context.
        _acceptor.async_accept(asio::make_strand(_context),
                               [this](beast::error_code error, tcp::socket socket) {
                                   if (!error) std::make_shared<Session>(std::move(socket))->Read();
                                   // Started again from the handler whether or not this accept
                                   // succeeded, so one accept is pending at a time.
                                   Accept();
                               });
    }

    // Declared first so that it is destroyed last: the acceptor, and the sessions held by pending
    // handlers, depend on it.
    asio::io_context _context;
    tcp::acceptor _acceptor;
    std::vector<std::thread> _threads;
};

// The zeros stand when no request was completed, because Load then skips the percentiles.
struct Figures {
    double perSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int64_t failures = 0;
};

using MakeRequest = std::function<http::request<http::string_body>(int client, int n)>;

/// Runs `clients` keep-alive connections, one thread each, each sending requests one after
/// another until the run time or the request bound is reached.
Figures Load(uint16_t port, int clients, const MakeRequest& make) {
    // Sized before the threads start and indexed by client, so each thread appends to its own
    // vector without a lock.
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int64_t> failures{0};
    // Holds back the clients that are already connected until all the threads have been made.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            asio::io_context context;
            beast::tcp_stream stream(context);
            stream.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
            // Turns off Nagle's algorithm, which could hold back a small write until earlier data
            // is acknowledged and so distort the latency.
            stream.socket().set_option(tcp::no_delay(true));
            // Outlives the single request, since bytes read past one response must be there for
            // the next read.
            beast::flat_buffer buffer;
            while (!go.load()) std::this_thread::yield();
            const auto end = Clock::now() + kRunTime;
            auto& mine = latencies[c];
            mine.reserve(1 << 16);
            // The deadline is checked between requests, so one that began just before it is still
            // completed and counted.
            for (int n = 0; n < kMostRequestsPerClient && Clock::now() < end; ++n) {
                // Made before the clock starts: a request may differ from the one before.
                const auto request = make(c, n);
                const auto start = Clock::now();
                http::write(stream, request);
                http::response<http::string_body> response;
                http::read(stream, buffer, response);
                // A refused request still adds its latency and counts towards the rate, so the
                // rate has to be read together with the failures.
                if (response.result_int() != 200) ++failures;
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    const auto start = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    // Runs until the last client is done, so it includes requests that outlast the deadline and
    // the time spent building them.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    Figures figures;
    figures.perSecond = static_cast<double>(all.size()) / seconds;
    if (!all.empty()) {
        // The upper of the two middle values when the count is even: of 4 samples, index 2, the
        // third smallest.
        figures.p50Ms = all[all.size() / 2];
        // With 1,000 samples this is index 990, which leaves nine slower ones above it; with a
        // single sample it is index 0.
        figures.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    figures.failures = failures;
    return figures;
}

// Builds a keep-alive HTTP/1.1 request (11 is Beast's number for that version). An empty token
// leaves out the Authorization header. The body must be in place before prepare_payload, which
// derives Content-Length from it.
http::request<http::string_body> Post(const std::string& target, std::string body,
                                      const std::string& type, const std::string& token = {}) {
    http::request<http::string_body> request{http::verb::post, target, 11};
    request.set(http::field::host, "quorvane.localhost");
    request.set(http::field::content_type, type);
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    request.body() = std::move(body);
    request.keep_alive(true);
    request.prepare_payload();
    return request;
}

// Assigns the counters rather than adding to them, so with several iterations the last one would
// stand. The benchmarks that call it are registered with one iteration.
void Report(benchmark::State& state, const Figures& figures) {
    state.counters["requests_per_s"] = figures.perSecond;
    state.counters["p50_ms"] = figures.p50Ms;
    state.counters["p99_ms"] = figures.p99Ms;
    state.counters["failures"] = static_cast<double>(figures.failures);
    state.counters["cores"] = std::thread::hardware_concurrency();
}

/// A local server in a fresh folder, with one logged-in player per client.
struct LocalServerRun {
    explicit LocalServerRun(int players) {
        folder = std::filesystem::temp_directory_path() / fmt::format("qv-bench-{}", ::getpid());
        // Clears what an earlier process with the same id may have left, so the server starts
        // without old data.
        std::filesystem::remove_all(folder);
        localserver::ServerOptions options;
        options.dataDir = folder / "data";
        options.secretsFile = folder / "secrets.json";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.contentDir = folder;
        options.threads = kServerThreads;
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        // Read from the same file the server was given, so that the logins are signed with its
        // salt.
        const auto secrets = engine::SharedSecrets::LoadOrCreate(options.secretsFile);
        // Sized before the threads start, as each login writes its own element and the vector must
        // not move meanwhile.
        tokens.resize(players);
        std::vector<std::thread> logins;
        for (int p = 0; p < players; ++p) {
            // The index is captured by value because the loop changes it while the threads run.
            logins.emplace_back([&, p] {
                asio::io_context context;
                beast::tcp_stream stream(context);
                stream.connect(tcp::endpoint(asio::ip::address_v4::loopback(), server->Port()));
                beast::flat_buffer buffer;
                const std::string id = fmt::format("bench-{}", p);
                // The server takes a signed login only within minutes of its own clock.
                const std::string stamp =
                    std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
                std::string signature = *engine::BcryptHash(id + stamp, secrets.bcryptSalt);
                // A bcrypt hash may contain '$' and '/', which are percent-encoded for the form
                // body: "$2" becomes "%242". Its letters, digits and dots can stay as they are.
                std::string escaped;
                for (char c : signature)
                    escaped += c == '$' ? "%24" : c == '/' ? "%2F" : std::string(1, c);
                http::write(stream,
                            Post(fmt::format("/backend/{}/signed/player/login", kEntity),
                                 fmt::format("id={}&timestamp={}&signature={}", id, stamp, escaped),
                                 "application/x-www-form-urlencoded"));
                http::response<http::string_body> response;
                http::read(stream, buffer, response);
                // With exceptions off, a body that is not JSON gives a discarded value, which
                // fails is_object() and counts as a refused login. A throw would escape the thread
                // and end the program.
                const json answer = json::parse(response.body(), nullptr, false);
                if (answer.is_object() && answer.contains("data") &&
                    answer["data"].contains("token") && answer["data"]["token"].is_string()) {
                    tokens[p] = answer["data"]["token"];
                } else {
                    failedLogins.fetch_add(1);
                }
            });
        }
        for (auto& login : logins) login.join();
    }
    /// The players whose login the server refused; their requests go without a token.
    std::atomic<int> failedLogins = 0;
    ~LocalServerRun() {
        // The server goes before its folder is removed, so it is not running on files that are
        // being deleted.
        server.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<localserver::Server> server;
    // Indexed by player; the entry of a refused login stays empty, and Post then sends no token.
    std::vector<std::string> tokens;
};

void MinimalFixedBody(benchmark::State& state) {
    MinimalServer server;
    for (auto _ : state) {
        Report(state, Load(server.Port(), static_cast<int>(state.range(0)), [](int, int) {
                   return Post("/backend/pellwick.quorvane/public/timestamp", "platform=android",
                               "application/x-www-form-urlencoded");
               }));
    }
}

void Timestamp(benchmark::State& state) {
    // No players, so no logins: the timestamp requests carry no token.
    LocalServerRun run(0);
    for (auto _ : state) {
        Report(state, Load(run.server->Port(), static_cast<int>(state.range(0)), [](int, int) {
                   return Post(
                       fmt::format("/backend/{}/public/timestamp", kEntity),
                       "platform=android&app_version=7.2.10&appBuildNumber=1&timezoneDiff=0",
                       "application/x-www-form-urlencoded");
               }));
    }
}

void DurableBulkWrite(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    LocalServerRun run(clients);
    // Without this check, clients without a token would be measured too, and the figures would not
    // be those of the writes.
    if (run.failedLogins > 0) {
        const std::string refused =
            fmt::format("{} of the logins were refused", run.failedLogins.load());
        state.SkipWithError(refused.c_str());
        return;
    }
    for (auto _ : state) {
        // Every request changes both rows, so that the server writes them each time.
        Report(state, Load(run.server->Port(), clients, [&](int client, int n) {
                   // In nlohmann's brace lists, a list made up of string-keyed pairs becomes an
                   // object, and other lists become arrays; "items" is thus an array of two
                   // objects. Each "data" is a string: for client 3 and n 7 they hold
                   // {"client":3,"n":7} and 7.
                   const json body = {
                       {"entityId", kEntity},
                       {"items",
                        {{{"dataKey", "game.progress"},
                          {"data", fmt::format("{{\"client\":{},\"n\":{}}}", client, n)}},
                         {{"dataKey", "game.counter"}, {"data", std::to_string(n)}}}}};
                   return Post("/backend/players-data/bulk", body.dump(), "application/json",
                               run.tokens[client]);
               }));
    }
}

/// 1,100 idle connections held open by another process (the usual limit of 1,024 open files
/// here), while new clients ask the timestamp route one after another: their latency, and the
/// processor time the server spends meanwhile.
void IdleConnections(benchmark::State& state) {
    rlimit own{};
    ::getrlimit(RLIMIT_NOFILE, &own);
    rlimit usual = own;
    // Lowers the soft limit alone. The hard limit stays, which is what lets the child and the end
    // of the benchmark raise the soft one again.
    usual.rlim_cur = std::min<rlim_t>(own.rlim_max, 1024);
    ::setrlimit(RLIMIT_NOFILE, &usual);
    LocalServerRun run(0);
    const uint16_t port = run.server->Port();
    // The child has its own descriptor table and limit, so its sockets do not use up the
    // descriptors of the server's process. It leaves through _exit, which skips the destructors
    // that would remove the server's folder.
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::setrlimit(RLIMIT_NOFILE, &own);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 1100; ++i) {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            // Stops at the first socket that cannot be made and holds those it has.
            if (socket < 0) break;
            ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        ::sleep(60);
        ::_exit(0);
    }
    // Gives the child time to open its connections before the idle measurement.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    // User plus system time of all threads in this process, server included. The child that holds
    // the connections is not part of RUSAGE_SELF.
    auto processSeconds = [&] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    };
    for (auto _ : state) {
        // Two seconds with nothing asked: what the held connections alone cost the server.
        const double idleStart = processSeconds();
        const auto idleFrom = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // Percent of one core: 0.1 s of processor time over 2 s gives 5, and several busy threads
        // can pass 100.
        state.counters["idle_core_percent"] =
            100 * (processSeconds() - idleStart) /
            std::chrono::duration<double>(Clock::now() - idleFrom).count();
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const auto started = Clock::now();
        std::vector<double> latencies;
        int failures = 0;
        for (int i = 0; i < 200; ++i) {
            // Taken before the connection is made, so the latency includes connecting and the
            // server's accept, unlike the keep-alive figures of Load.
            const auto asked = Clock::now();
            try {
                asio::io_context context;
                beast::tcp_stream stream(context);
                stream.expires_after(std::chrono::seconds(5));
                stream.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
                http::write(stream, Post(fmt::format("/backend/{}/public/timestamp", kEntity),
                                         "platform=android", "application/x-www-form-urlencoded"));
                beast::flat_buffer buffer;
                http::response<http::string_body> response;
                http::read(stream, buffer, response);
                if (response.result_int() != 200) ++failures;
            } catch (const std::exception&) {
                ++failures;
            }
            // Recorded for failed requests as well, so there are 200 samples and the percentiles
            // below read indexes 100 and 198.
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            // These pauses add at least 2 s to the wall time by which the processor share is
            // divided.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) +
                           seconds(after.ru_stime) - seconds(before.ru_stime);
        std::sort(latencies.begin(), latencies.end());
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
        state.counters["failures"] = failures;
        // The clients' own work is in this figure too, so it bounds the server's from above.
        state.counters["process_core_percent"] = 100 * cpu / wall;
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::setrlimit(RLIMIT_NOFILE, &own);
}

}  // namespace

// One iteration, as Load sets its own length. Real time is used because the main thread mostly
// waits in join while others do the work.
BENCHMARK(MinimalFixedBody)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Timestamp)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// Runs once with 64 clients and once with 16, each on a fresh server with that many players.
BENCHMARK(DurableBulkWrite)
    ->Arg(64)
    ->Arg(16)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleConnections)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
