#include "localserver/server.h"
#include "localserver/network_routes.h"
#include "localserver/partner_records.h"
#include "localserver/push_partner.h"
#include "localserver/signature_checks.h"
#include "localserver/store_routes.h"

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/base/shared_secrets.h"
#include "localserver/backend_routes.h"
#include "localserver/context.h"
#include "localserver/control.h"
#include "localserver/database.h"
#include "localserver/game_server.h"
#include "localserver/http_listener.h"
#include "localserver/json_text.h"
#include "localserver/partner_routes.h"
#include "localserver/remote_settings.h"
#include "localserver/router.h"

#include <boost/asio.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <utility>

namespace localserver {
namespace {

namespace asio = boost::asio;

constexpr size_t kRequestsKept = 10000;
constexpr size_t kRecordedBodyLimit = 8 << 10;
// Login signatures are checked on threads of their own, with this many waiting at most.
constexpr size_t kSignatureThreads = 2;
constexpr size_t kSignatureQueue = 64;

/// One io_context and the threads that run it.
struct Pool {
    explicit Pool(int threads) : work(asio::make_work_guard(context)) {
        for (int i = 0; i < threads; ++i) this->threads.emplace_back([this] { context.run(); });
    }
    ~Pool() { Join(); }
    /// Stops the threads; the context stays, so that late completions can still be posted.
    void Join() {
        work.reset();
        context.stop();
        for (auto& thread : threads) {
            if (thread.joinable()) thread.join();
        }
    }
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::vector<std::thread> threads;
};

// The session token, the login signature and the alias proof of a form body, blanked so that the
// list of received requests never shows a player's credentials.
std::string WithoutSecrets(const std::string& form) {
    std::string out;
    size_t start = 0;
    while (start <= form.size()) {
        const size_t end = std::min(form.find('&', start), form.size());
        std::string pair = form.substr(start, end - start);
        for (const std::string_view secret : {"token=", "signature=", "aliasSignature="}) {
            if (pair.rfind(secret, 0) == 0) pair = std::string(secret) + "-";
        }
        if (!out.empty() || start > 0) out += '&';
        out += pair;
        start = end + 1;
    }
    return out;
}

// The social network's password and access tokens in a JSON body, blanked for the same
// reason. A body that is not JSON is kept as it came.
void BlankJsonSecrets(nlohmann::json& value, int depth) {
    if (depth > 8) return;
    if (value.is_array()) {
        for (auto& item : value) BlankJsonSecrets(item, depth + 1);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, item] : value.items()) {
        if (key == "password" || key == "token" || key == "accessToken") {
            item = "-";
        } else {
            BlankJsonSecrets(item, depth + 1);
        }
    }
}

std::string WithoutJsonSecrets(const std::string& body) {
    if (body.empty() || body.front() != '{') return body;
    nlohmann::json parsed = ParseJson(body);
    if (parsed.is_discarded()) return body;
    BlankJsonSecrets(parsed, 0);
    return parsed.dump();
}

struct Answer {
    int status;
    std::string body;
    std::string contentType;
};

}  // namespace

struct Server::Impl {
    explicit Impl(ServerOptions options) : options(std::move(options)) {}

    ServerOptions options;
    std::unique_ptr<Database> db;
    ServerClock clock;
    std::unique_ptr<RemoteSettings> remote;
    std::unique_ptr<SignatureChecks> signatures;
    std::unique_ptr<Context> context;
    std::unique_ptr<PushPartner> push;
    std::unique_ptr<Pool> pool;
    std::unique_ptr<Pool> controlPool;
    std::shared_ptr<BodyBudget> bodies;
    std::shared_ptr<HttpListener> game;
    std::shared_ptr<HttpListener> control;
    std::unique_ptr<GameServer> gameServer;
    std::shared_ptr<HttpListener> gameServerListener;
    uint16_t port = 0;
    uint16_t controlPort = 0;
    std::string controlToken;
    uint16_t gamePort = 0;
    // The ports of a stopped server stay held until it starts again or is destroyed, so that a
    // server started in its place on the same ports gets them and no other program does.
    std::vector<std::unique_ptr<PortHold>> stoppedHolds;

    std::mutex stateLock;  // guards the four below, and Start/Stop/SetDown
    bool running = false;
    bool down = false;
    std::map<std::string, Answer> answers;
    std::map<std::string, WebSocketRoute> webSockets;
    std::atomic<bool> anyAnswer{false};
    mutable std::mutex requestsLock;
    std::deque<ReceivedRequest> requests;

    std::map<std::string, std::chrono::milliseconds> delays;
    std::atomic<bool> anyDelay{false};
    /// An answer held back by a delay: its timer, and the request and answer callback that
    /// whoever ends it first (the timer, or a stopping server) takes.
    struct Delayed {
        Delayed(asio::io_context& context, std::chrono::milliseconds delay, Request request,
                Respond respond)
            : timer(context, delay), request(std::move(request)), respond(std::move(respond)) {}
        /// The answer callback, once: empty when the delayed answer was already ended.
        Respond Take() {
            std::lock_guard lock(takeLock);
            return std::exchange(respond, nullptr);
        }
        asio::steady_timer timer;
        std::mutex takeLock;
        Request request;
        Respond respond;
    };

    /// The delayed answers still waiting, so that a stopping server can end them.
    std::mutex waitingLock;
    std::condition_variable waitingEnded;
    std::set<std::shared_ptr<Delayed>> waiting;

    /// Whether a route given as PATH stands for the request path: equal, or its end after a "/".
    static bool Matches(const std::string& route, const std::string& path) {
        const std::string trimmed = route.front() == '/' ? route.substr(1) : route;
        return path == "/" + trimmed || (path.size() > trimmed.size() + 1 &&
                                         path.compare(path.size() - trimmed.size() - 1,
                                                      std::string::npos, "/" + trimmed) == 0);
    }

    std::optional<Answer> AnswerFor(const std::string& path) {
        if (!anyAnswer.load(std::memory_order_acquire)) return std::nullopt;
        std::lock_guard lock(stateLock);
        for (const auto& [route, answer] : answers) {
            if (Matches(route, path)) return answer;
        }
        return std::nullopt;
    }

    std::optional<std::chrono::milliseconds> DelayFor(const std::string& path) {
        if (!anyDelay.load(std::memory_order_acquire)) return std::nullopt;
        std::lock_guard lock(stateLock);
        for (const auto& [route, delay] : delays) {
            if (Matches(route, path)) return delay;
        }
        return std::nullopt;
    }

    void Record(const Request& request) {
        std::string body = request.body.substr(0, kRecordedBodyLimit);
        const auto type = request.Header("content-type").value_or("");
        if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
            body = WithoutSecrets(body);
        } else if (body.find("password") != std::string::npos ||
                   body.find("oken") != std::string::npos) {
            body = WithoutJsonSecrets(body);
        }
        std::lock_guard lock(requestsLock);
        requests.push_back({request.method, request.target, std::move(body)});
        if (requests.size() > kRequestsKept) requests.pop_front();
    }

    void HandleGame(Request request, Respond respond) {
        Record(request);
        if (const auto delay = DelayFor(request.Path())) {
            // Held on a timer of the game's pool, so that no thread is blocked meanwhile. A server
            // that stops during the wait answers 503, so that the waiting connection ends with it.
            auto delayed = std::make_shared<Delayed>(pool->context, *delay, std::move(request),
                                                     std::move(respond));
            {
                std::lock_guard lock(waitingLock);
                waiting.insert(delayed);
            }
            delayed->timer.async_wait([this, delayed](const boost::system::error_code& error) {
                if (Respond respond = delayed->Take()) {
                    if (!error) {
                        Answer(std::move(delayed->request), std::move(respond));
                    } else {
                        respond(Stopped());
                    }
                }
                std::lock_guard lock(waitingLock);
                waiting.erase(delayed);
                waitingEnded.notify_all();
            });
            return;
        }
        Answer(std::move(request), std::move(respond));
    }

    static Response Stopped() { return Response{503, "text/plain", "The server stopped", {}}; }

    /// Cancels the delayed answers and waits, a second at most, until each has answered.
    void EndWaitingAnswers() {
        std::unique_lock lock(waitingLock);
        for (const auto& delayed : waiting) delayed->timer.cancel();
        waitingEnded.wait_for(lock, std::chrono::seconds(1), [this] { return waiting.empty(); });
    }

    /// Answers "stopped" to every delayed answer whose timer has not run, once the pool no
    /// longer runs (a busy machine, or a request that came after the cancel), and lets go of
    /// them before the context they were made on. An answer never given would keep its
    /// connection's coroutine waiting for ever.
    void DropWaitingAnswers() {
        std::set<std::shared_ptr<Delayed>> left;
        {
            std::lock_guard lock(waitingLock);
            left.swap(waiting);
        }
        for (const auto& delayed : left) {
            if (Respond respond = delayed->Take()) respond(Stopped());
        }
    }

    void Answer(Request request, Respond respond) {
        if (auto answer = AnswerFor(request.Path())) {
            Response spoiled{answer->status, answer->contentType, answer->body, {}};
            return respond(std::move(spoiled));
        }
        if (request.segments.size() > 1 && request.segments[0] == "v2") {
            return gameServer->Handle(std::move(request), std::move(respond));
        }
        RouteRequest(*context, std::move(request), std::move(respond));
    }

    void HandleGameServer(Request request, Respond respond) {
        Record(request);
        if (auto answer = AnswerFor(request.Path())) {
            Response spoiled{answer->status, answer->contentType, answer->body, {}};
            return respond(std::move(spoiled));
        }
        gameServer->Handle(std::move(request), std::move(respond));
    }

    /// The game server, on its own listener and port, over the same database. Called by Start.
    void OpenGameServer() {
        gameServer = std::make_unique<GameServer>(*context, ClientKeysOf(options.remoteDir),
                                                  CoachIconsOf(options.remoteDir));
        const WebSocketRoute socketRoute = gameServer->SocketRoute();
        gameServerListener = HttpListener::Make(
            pool->context,
            [this](Request request, Respond respond) {
                HandleGameServer(std::move(request), std::move(respond));
            },
            [socketRoute](const std::string& path) -> std::optional<WebSocketRoute> {
                if (path != "/ws") return std::nullopt;
                return socketRoute;
            },
            options.maxConnections, bodies);
        gameServerListener->clock = &clock;
        gameServerListener->admit = [this](const Request& head) {
            return gameServer->RefuseBeforeBody(head);
        };
        gamePort = gameServerListener->Open(options.gamePort);
        // The game reaches it through the game-facing port too, as every other service. Start
        // holds stateLock.
        webSockets["/ws"] = socketRoute;
    }
};

std::filesystem::path ControlTokenFile(const std::filesystem::path& secretsFile) {
    return secretsFile.parent_path() / "control-token";
}

namespace {

// Reads the token when the file holds one that only its owner can read; otherwise writes a new
// one, owner-only, in its place.
std::string LoadOrMakeControlToken(const std::filesystem::path& file) {
    struct stat status{};
    if (::stat(file.c_str(), &status) == 0 && (status.st_mode & 077) == 0) {
        std::ifstream in(file);
        std::string token;
        std::getline(in, token);
        if (token.size() == 64) return token;
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::filesystem::remove(file, ignored);
    const std::string token = NewToken();
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const std::string line = token + "\n";
    if (descriptor < 0 ||
        ::write(descriptor, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        if (descriptor >= 0) ::close(descriptor);
        throw std::runtime_error(
            fmt::format("Could not write the control token {}", file.string()));
    }
    ::close(descriptor);
    return token;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::filesystem::path(data) / "quorvane-server";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" /
           "quorvane-server";
}

Server::Server(ServerOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { Stop(); }

void Server::Start() {
    Impl& impl = *_impl;
    std::lock_guard lock(impl.stateLock);
    if (impl.running) return;
    ServerOptions& options = impl.options;
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    std::error_code error;
    std::filesystem::create_directories(options.dataDir, error);
    if (!error) {
        std::filesystem::permissions(options.dataDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    if (error) {
        throw std::runtime_error(fmt::format("Could not make the data folder {}: {}",
                                             options.dataDir.string(), error.message()));
    }
    // A first start makes an RSA key: that must not hold up the thread that starts the server,
    // which in the game draws the loading screen.
    const std::filesystem::path secretsFile =
        options.secretsFile.empty() ? engine::SharedSecrets::DefaultFile() : options.secretsFile;
    std::shared_future<engine::SharedSecrets> secrets =
        std::async(std::launch::async, [secretsFile] {
            return engine::SharedSecrets::LoadOrCreate(secretsFile);
        }).share();
    // Making, migrating and syncing the file takes a few disk syncs: the thread that starts the
    // server goes on meanwhile, and the requests wait for it on the server's threads.
    impl.db = std::make_unique<Database>(
        options.dataDir / "server.sqlite3", DatabaseOpening::InBackground,
        [&clock = impl.clock](Connection& connection) {
            GameServer::PrepareTables(connection, clock.NowSeconds());
        });
    // The game's assets folder, which QUORVANE_ASSETS may name: the server serves what the
    // game ships beside it.
    const std::filesystem::path assets = engine::AssetDatabase::Root() / "remote";
    if (options.remoteDir.empty()) options.remoteDir = assets;
    if (options.contentDir.empty()) options.contentDir = assets / "content";
    impl.remote = std::make_unique<RemoteSettings>(options.remoteDir);
    impl.signatures = std::make_unique<SignatureChecks>(kSignatureThreads, kSignatureQueue);
    impl.context =
        std::make_unique<Context>(Context{*impl.db, std::move(secrets), impl.clock, *impl.remote,
                                          options.contentDir, *impl.signatures});
    impl.push = std::make_unique<PushPartner>(*impl.context);
    impl.context->push = impl.push.get();
    impl.webSockets["/push/v1/socket"] = impl.push->Route();
    const int threads =
        options.threads > 0
            ? options.threads
            : static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u));
    impl.pool = std::make_unique<Pool>(threads);
    impl.bodies = std::make_shared<BodyBudget>(options.bodyMemory > 0 ? options.bodyMemory
                                                                      : kDefaultBodyMemory);
    impl.game = HttpListener::Make(
        impl.pool->context,
        [&impl](Request request, Respond respond) {
            impl.HandleGame(std::move(request), std::move(respond));
        },
        [&impl](const std::string& path) -> std::optional<WebSocketRoute> {
            std::lock_guard lock(impl.stateLock);
            const auto found = impl.webSockets.find(path);
            if (found == impl.webSockets.end()) return std::nullopt;
            return found->second;
        },
        options.maxConnections, impl.bodies);
    impl.game->clock = &impl.clock;
    impl.game->admit = [&impl](const Request& head) -> std::optional<Response> {
        // A spoiled or delayed route is the test's to answer, whatever the path.
        if (impl.AnswerFor(head.Path()) || impl.DelayFor(head.Path())) return std::nullopt;
        auto refused = head.Path().starts_with("/v2/") && impl.gameServer
                           ? impl.gameServer->RefuseBeforeBody(head)
                           : RefuseBeforeBody(*impl.context, head);
        if (refused) impl.Record(head);  // without its body, which was never read
        return refused;
    };
    try {
        impl.port = impl.game->Open(options.port);
        impl.OpenGameServer();
        if (options.control) {
            impl.controlToken = LoadOrMakeControlToken(
                ControlTokenFile(options.secretsFile.empty() ? engine::SharedSecrets::DefaultFile()
                                                             : options.secretsFile));
            impl.controlPool = std::make_unique<Pool>(1);
            impl.control = HttpListener::Make(
                impl.controlPool->context,
                [this](Request request, Respond respond) {
                    HandleControl(*this, request, respond);
                },
                HttpListener::RouteLookup{}, options.maxConnections, impl.bodies);
            impl.control->clock = &impl.clock;
            impl.control->admit = [this](const Request& head) {
                return RefuseControlRequest(*this, head);
            };
            impl.controlPort = impl.control->Open(options.controlPort);
        }
    } catch (...) {
        if (impl.game) impl.game->Close();
        if (impl.gameServerListener) impl.gameServerListener->Close();
        impl.gameServerListener.reset();
        impl.controlPool.reset();
        impl.pool.reset();
        impl.db.reset();
        throw;
    }
    impl.running = true;
    impl.down = false;
    impl.stoppedHolds.clear();
}

void Server::Stop() {
    Impl& impl = *_impl;
    std::shared_ptr<HttpListener> game;
    std::shared_ptr<HttpListener> control;
    std::shared_ptr<HttpListener> gameServer;
    {
        // Not held while closing: a request being answered may need the lock to finish.
        std::lock_guard lock(impl.stateLock);
        if (!impl.running) return;
        impl.running = false;
        game = std::move(impl.game);
        control = std::move(impl.control);
        gameServer = std::move(impl.gameServerListener);
    }
    impl.EndWaitingAnswers();
    if (control) control->Close();
    game->Close();
    if (gameServer) gameServer->Close();
    {
        std::lock_guard lock(impl.stateLock);
        for (HttpListener* listener : {control.get(), game.get(), gameServer.get()}) {
            if (!listener) continue;
            if (auto hold = listener->ReleaseHold()) impl.stoppedHolds.push_back(std::move(hold));
        }
    }
    if (impl.controlPool) impl.controlPool->Join();
    impl.pool->Join();
    impl.gameServer.reset();
    // The devices' sockets hold streams of the pool's context, so they end before it does.
    impl.context->push = nullptr;
    impl.push.reset();
    // Checks still queued write their logins before the database closes.
    impl.signatures.reset();
    // The queued writes finish here; their answers go to contexts that no longer run.
    impl.db.reset();
    impl.DropWaitingAnswers();
    impl.controlPool.reset();
    impl.pool.reset();
}

void Server::WaitUntilReady() const {
    std::lock_guard lock(_impl->stateLock);
    if (!_impl->db) throw std::logic_error("The server was not started");
    _impl->db->WaitUntilOpen();
}

bool Server::StartEnded() const {
    std::lock_guard lock(_impl->stateLock);
    return !_impl->db || _impl->db->OpeningEnded();
}

uint16_t Server::Port() const { return _impl->port; }
uint16_t Server::GamePort() const { return _impl->gamePort; }
uint16_t Server::ControlPort() const { return _impl->controlPort; }
std::string Server::ControlToken() const { return _impl->controlToken; }
size_t Server::BodyMemoryInUse() const { return _impl->bodies ? _impl->bodies->Taken() : 0; }
std::string Server::Address() const { return fmt::format("http://127.0.0.1:{}", _impl->port); }

void Server::SetDown(bool down) {
    Impl& impl = *_impl;
    std::shared_ptr<HttpListener> game;
    std::shared_ptr<HttpListener> gameServer;
    {
        std::lock_guard lock(impl.stateLock);
        if (!impl.running || impl.down == down) return;
        impl.down = down;
        game = impl.game;
        gameServer = impl.gameServerListener;
    }
    if (down) {
        game->Close();
        gameServer->Close();
    } else {
        game->Open(impl.port);
        gameServer->Open(impl.gamePort);
    }
}

bool Server::IsDown() const {
    std::lock_guard lock(_impl->stateLock);
    return _impl->down;
}

void Server::SetAnswer(std::string path, int status, std::string body, std::string contentType) {
    if (path.empty()) throw std::invalid_argument("An answer needs a path");
    std::lock_guard lock(_impl->stateLock);
    if (status == 0) {
        _impl->answers.erase(path);
    } else {
        _impl->answers[path] = Answer{status, std::move(body), std::move(contentType)};
    }
    _impl->anyAnswer = !_impl->answers.empty();
}

void Server::ClearAnswers() {
    std::lock_guard lock(_impl->stateLock);
    _impl->answers.clear();
    _impl->anyAnswer = false;
}

void Server::SetDelay(std::string path, std::chrono::milliseconds delay) {
    if (path.empty()) throw std::invalid_argument("A delay needs a path");
    if (delay.count() < 0) throw std::invalid_argument("A delay cannot be negative");
    std::lock_guard lock(_impl->stateLock);
    if (delay.count() == 0) {
        _impl->delays.erase(path);
    } else {
        _impl->delays[path] = delay;
    }
    _impl->anyDelay = !_impl->delays.empty();
}

void Server::ClearDelays() {
    std::lock_guard lock(_impl->stateLock);
    _impl->delays.clear();
    _impl->anyDelay = false;
}

void Server::MoveClock(std::chrono::milliseconds by) { _impl->clock.Move(by.count()); }

int64_t Server::NowMilliseconds() const { return _impl->clock.NowMilliseconds(); }

void Server::SetRemoteValue(const std::string& dottedPath, const std::string& json) {
    if (!_impl->remote) throw std::logic_error("The server is not started");
    _impl->remote->SetValue(dottedPath, json);
}

void Server::AddNetworkAccount(const std::string& login, const std::string& name,
                               const std::string& password,
                               const std::vector<std::string>& friends) {
    if (!_impl->context) throw std::logic_error("The server is not started");
    localserver::AddNetworkAccount(*_impl->context, login, name, password, friends);
}

void Server::ControlStore(const std::string& action, const std::string& product) {
    if (!_impl->context) throw std::logic_error("The server is not started");
    localserver::ControlStore(*_impl->context, action, product);
}

void Server::ClearRemoteValues() {
    if (_impl->remote) _impl->remote->Clear();
}

void Server::PlaceServerPatch(const std::string& entity, const std::string& player,
                              const std::string& patchJson) {
    if (!_impl->context) throw std::logic_error("The server is not started");
    localserver::PlaceServerPatch(*_impl->context, entity, player, patchJson);
}

void Server::WritePlayerData(const std::string& entity, const std::string& player,
                             const std::string& key, const std::string& data) {
    if (!_impl->context) throw std::logic_error("The server is not started");
    localserver::WritePlayerData(*_impl->context, entity, player, key, data);
}

int Server::EndSupportSessions() {
    if (!_impl->context) throw std::logic_error("The server is not started");
    return localserver::EndSupportSessions(*_impl->context);
}

std::string Server::PatchStates(const std::string& entity, const std::string& player) const {
    if (!_impl->context) throw std::logic_error("The server is not started");
    return localserver::PatchStates(*_impl->context, entity, player);
}

std::vector<std::pair<std::string, std::string>> Server::PlayerData(
    const std::string& entity, const std::string& player) const {
    if (!_impl->context) throw std::logic_error("The server is not started");
    return StoredPlayerData(*_impl->context, entity, player);
}

std::vector<ReceivedRequest> Server::Requests() const {
    std::lock_guard lock(_impl->requestsLock);
    return {_impl->requests.begin(), _impl->requests.end()};
}

void Server::ClearRequests() {
    std::lock_guard lock(_impl->requestsLock);
    _impl->requests.clear();
}

std::vector<StoredAnalyticsEvent> Server::AnalyticsEvents() const {
    if (!_impl->db) return {};
    return _impl->db->Read([](Connection& connection) {
        std::vector<StoredAnalyticsEvent> events;
        Statement rows = connection.Prepare(
            "SELECT topic, name, attributes, data FROM analytics_messages ORDER BY id");
        while (rows.Step())
            events.push_back({rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3)});
        return events;
    });
}

std::vector<StoredPartnerRecord> Server::PartnerRecords(const std::string& partner) const {
    std::vector<StoredPartnerRecord> records;
    if (!_impl->db || !_impl->context) return records;
    for (PartnerRecord& record : localserver::PartnerRecords(*_impl->context, partner))
        records.push_back(
            {std::move(record.partner), std::move(record.kind), std::move(record.body)});
    return records;
}

void Server::PlaceGameNotification(const std::string& userId, int code, const std::string& subject,
                                   const std::string& contentJson) {
    if (!_impl->gameServer) throw std::logic_error("The server is not started");
    _impl->gameServer->PlaceNotification(userId, code, subject, contentJson);
}

size_t Server::GameFollowedAccounts() const {
    return _impl->gameServer ? _impl->gameServer->FollowedAccounts() : 0;
}

int Server::SendPush(const std::optional<std::string>& token,
                     const std::optional<std::string>& topic, const std::string& messageJson) {
    return _impl->push->Send(token, topic, nlohmann::json::parse(messageJson));
}

void Server::AddWebSocketRoute(std::string path, WebSocketRoute route) {
    std::lock_guard lock(_impl->stateLock);
    _impl->webSockets[std::move(path)] = std::move(route);
}

}  // namespace localserver
