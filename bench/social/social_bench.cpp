// The game server's realtime socket: a named call's round trip through the game's socket client
// beside a bare Beast WebSocket echo in the same run, and the memory of a server process that
// holds 1,000 connected sockets exchanging presence. Every run is bounded in count and time.

#include "engine/async/main_thread.h"
#include "engine/async/scheduler.h"
#include "engine/base/project_root.h"
#include "engine/text/base64.h"
#include "localserver/server.h"
#include "platform/game_server/game_server_client.h"
#include "platform/game_server/game_server_socket.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Both round trip benchmarks use this count, so their medians rest on equally many samples.
constexpr int kRoundTrips = 2000;
constexpr int kSockets = 1000;
// Since the follows wrap around the ring of players, this is also the number of followers that
// each player has.
constexpr int kFollowed = 10;
constexpr const char* kKey = "quorvane-local-client";

// Takes a copy because it sorts. With an even count it gives the upper of the two middle values:
// for 2000 samples that is index 1000. No samples give 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The process id in the name keeps runs side by side apart, and emptying the folder first removes
// what an earlier process with the same id may have left.
std::filesystem::path Scratch(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        (std::string("qv-bench-social-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

/// A session of a new account, by the game server's HTTP route.
std::string Authenticate(uint16_t port, const std::string& customId) {
    // The calls below block, so the context is never run.
    asio::io_context context;
    beast::tcp_stream stream(context);
    stream.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
    http::request<http::string_body> request{http::verb::post,
                                             "/v2/account/authenticate/custom?create=true", 11};
    request.set(http::field::host, "127.0.0.1");
    // Basic authentication with the server key as the user name and an empty password, hence the
    // colon at the end.
    request.set(http::field::authorization,
                "Basic " + engine::Base64Encode(std::string(kKey) + ":"));
    request.body() = json{{"id", customId}}.dump();
    // Sets the content length from the body, so it must come after the body is filled in.
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return json::parse(response.body()).at("token").get<std::string>();
}

/// Runs the game's thread until the task ends.
template <class T>
void Drive(const engine::Task<T>& task) {
    // Spins without sleeping, so that no sleep interval is added to the measured round trip. Both
    // queues are served on each turn.
    while (!task.IsCompleted()) {
        engine::MainThread::Drain();
        engine::Scheduler::Run(engine::FramePhase::Routines);
    }
}

// A named call ("get_user_profile") through the game's socket client, answered on the game's
// thread: the figure the game sees.
void BM_SocketNamedCallRoundTrip(benchmark::State& state) {
    engine::MainThread::Claim();
    const auto folder = Scratch("rpc");
    localserver::ServerOptions options;
    options.dataDir = folder / "data";
    options.secretsFile = folder / "secrets.json";
    options.remoteDir = engine::ProjectRoot() / "assets/remote";
    options.contentDir = folder;
    options.threads = 2;
    localserver::Server server(options);
    // The server must be started before its port is asked for and the account is made.
    server.Start();
    auto session = std::make_shared<platform::gameserver::Session>();
    session->token = Authenticate(server.GamePort(), "bench-rpc-device");
    auto socket = platform::gameserver::Socket::Create("127.0.0.1", server.GamePort());
    auto connect = socket->ConnectAsync(session);
    Drive(connect);
    connect.Result();
    std::vector<double> micros;
    for (auto _ : state) {
        // Each call is timed by hand, because the median needs the single samples and the
        // library's own timing gives a mean.
        const auto start = Clock::now();
        auto call = socket->RpcAsync("get_user_profile", "null");
        Drive(call);
        benchmark::DoNotOptimize(call.Result());
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["median_us"] = Median(micros);
    // Taken down in this order: the client's socket, then the server, and last the folder that
    // holds the server's data.
    socket->Close();
    server.Stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SocketNamedCallRoundTrip)->Iterations(kRoundTrips)->Unit(benchmark::kMicrosecond);

/// The yardstick: a Beast WebSocket server that sends every message back.
class EchoServer {
public:
    // Port 0 lets the system choose a free port, which Port() reports. The acceptor listens once
    // it is constructed, so a client may connect before the thread reaches accept. The thread
    // starts in the body, when the context and the acceptor are both ready.
    EchoServer() : _acceptor(_context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        _thread = std::thread([this] {
            tcp::socket socket = _acceptor.accept();
            websocket::stream<tcp::socket> stream(std::move(socket));
            beast::error_code error;
            stream.accept(error);
            beast::flat_buffer buffer;
            // Serves one connection until a read or write fails; the client's close ends the read
            // with an error and so ends the thread.
            while (!error) {
                stream.read(buffer, error);
                if (error) break;
                stream.text(true);
                stream.write(buffer.data(), error);
                // A read appends to the buffer, so without this the next echo would carry the
                // earlier messages too.
                buffer.consume(buffer.size());
            }
        });
    }
    // The join waits for the echo loop to end, so a client must have connected and gone before
    // this object is destroyed.
    ~EchoServer() { _thread.join(); }
    uint16_t Port() const { return _acceptor.local_endpoint().port(); }

private:
    asio::io_context _context;
    tcp::acceptor _acceptor;
    std::thread _thread;
};

void BM_BareBeastWebSocketEcho(benchmark::State& state) {
    // Declared before the client's stream, so it is destroyed after it; its destructor waits for
    // that connection to end.
    EchoServer echo;
    asio::io_context context;
    websocket::stream<tcp::socket> stream(context);
    stream.next_layer().connect(tcp::endpoint(asio::ip::address_v4::loopback(), echo.Port()));
    stream.handshake("127.0.0.1", "/");
    // Shaped like a named call's envelope, so that the echo carries a message of a similar kind.
    const std::string message = R"({"cid":"1","rpc":{"id":"get_user_profile","payload":"null"}})";
    beast::flat_buffer buffer;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        stream.write(asio::buffer(message));
        stream.read(buffer);
        buffer.consume(buffer.size());
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["median_us"] = Median(micros);
    stream.close(websocket::close_code::normal);
}
BENCHMARK(BM_BareBeastWebSocketEcho)->Iterations(kRoundTrips)->Unit(benchmark::kMicrosecond);

/// The resident and peak memory of a process, in MiB, from /proc.
std::pair<double, double> MemoryOf(pid_t pid) {
    // If the process is gone the file does not open, and both values stay 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    double resident = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        // The kernel gives these values in kB and stod stops at the unit: "VmRSS: 204800 kB"
        // becomes 200 MiB.
        if (line.rfind("VmRSS:", 0) == 0) resident = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
    }
    return {resident, peak};
}

// The standalone server, as a process of its own, with 1,000 sockets: each follows the next ten
// players and every player then changes status, so that each socket hears ten presence events.
void BM_ThousandSocketsWithPresence(benchmark::State& state) {
    // This process holds 1,000 client sockets, so the soft limit on open files is raised to the
    // hard one. It comes before popen because the server process inherits the limit and holds the
    // other ends.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const auto folder = Scratch("sockets");
    // The server program is looked for in the folder of the running bench program, whatever the
    // working directory is.
    const auto program =
        std::filesystem::canonical("/proc/self/exe").parent_path() / "quorvane-server";
    const std::string command =
        program.string() + " --data-dir " + (folder / "data").string() + " --secrets " +
        (folder / "secrets.json").string() + " --remote-dir " +
        (engine::ProjectRoot() / "assets/remote").string() + " & echo pid $!";
    // The shell puts the server in the background and prints its process id, which is needed to
    // read its memory and to stop it.
    FILE* out = ::popen(command.c_str(), "r");
    int pid = 0;
    unsigned port = 0;
    unsigned gamePort = 0;
    char line[256];
    // The id and the ports may come in any order. A pattern that does not match leaves its
    // variable alone, so each line can be tried against all three. The end of the output also ends
    // the loop.
    while ((pid == 0 || gamePort == 0) && std::fgets(line, sizeof line, out)) {
        std::sscanf(line, "pid %d", &pid);
        std::sscanf(line, "port %u", &port);
        std::sscanf(line, "game %u", &gamePort);
    }
    for (auto _ : state) {
        // Read before the accounts are made, as the base for the later figures.
        const auto idle = MemoryOf(pid);
        std::vector<std::string> tokens;
        for (int i = 0; i < kSockets; ++i)
            tokens.push_back(Authenticate(uint16_t(gamePort), "bench-socket-" + std::to_string(i)));
        // Declared before the sockets, because it has to outlive the streams that use it.
        asio::io_context context;
        std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> sockets;
        std::vector<std::string> users;
        beast::flat_buffer buffer;
        // Sends one request and reads until a message with a "cid" arrives, dropping the others.
        // One buffer can serve all the sockets because each exchange ends before the next begins
        // and each message is consumed once parsed.
        const auto ask = [&](websocket::stream<tcp::socket>& socket, const json& message) {
            socket.write(asio::buffer(message.dump()));
            for (;;) {  // presence events met on the way are counted later by the server
                socket.read(buffer);
                const json answer = json::parse(beast::buffers_to_string(buffer.data()));
                buffer.consume(buffer.size());
                if (answer.contains("cid")) return answer;
            }
        };
        const auto start = Clock::now();
        for (int i = 0; i < kSockets; ++i) {
            auto socket = std::make_unique<websocket::stream<tcp::socket>>(context);
            socket->next_layer().connect(
                tcp::endpoint(asio::ip::address_v4::loopback(), uint16_t(gamePort)));
            socket->handshake("127.0.0.1", "/ws");
            // The session goes first on each socket, and its answer holds the user id. Ids and
            // sockets are added in the same order, so users[i] belongs to sockets[i].
            const json hello = ask(*socket, {{"cid", "0"}, {"session", {{"token", tokens[i]}}}});
            users.push_back(hello.at("session").at("user_id"));
            sockets.push_back(std::move(socket));
        }
        for (int i = 0; i < kSockets; ++i) {
            json ids = json::array();
            // The remainder closes the ring: player 995 follows 996 to 999 and then 0 to 5. This
            // needs a loop of its own, since the ids of later players are known only once all have
            // connected.
            for (int k = 1; k <= kFollowed; ++k) ids.push_back(users[(i + k) % kSockets]);
            ask(*sockets[i], {{"cid", "1"}, {"status_follow", {{"user_ids", ids}}}});
        }
        // Starts only after all the follows are answered, so that each change of status finds its
        // ten followers in place.
        for (int i = 0; i < kSockets; ++i)
            ask(*sockets[i], {{"cid", "2"}, {"status_update", {{"status", "ONLINE"}}}});
        // Covers the connections, the follows and the updates; the logins were made before the
        // clock started.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Must be read while the sockets are still open, or the figure would not show what holding
        // them costs.
        const auto held = MemoryOf(pid);
        state.counters["server_idle_MiB"] = idle.first;
        state.counters["server_1000_sockets_MiB"] = held.first;
        state.counters["server_peak_MiB"] = held.second;
        state.counters["connect_follow_update_s"] = seconds;
        // Closes the TCP connections directly, without a WebSocket closing handshake for each, and
        // ignores errors because the measuring is over.
        for (auto& socket : sockets) {
            beast::error_code ignored;
            socket->next_layer().close(ignored);
        }
    }
    ::kill(pid, SIGTERM);
    ::pclose(out);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ThousandSocketsWithPresence)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
