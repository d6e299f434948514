#include "localserver/http_listener.h"

#include "engine/base/log.h"
#include "localserver/context.h"
#include "localserver/json_text.h"
#include "localserver/router.h"

#include <boost/asio.hpp>
#include <boost/asio/experimental/as_tuple.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace localserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
constexpr auto kUseTuple = asio::experimental::as_tuple(asio::use_awaitable);

constexpr size_t kBodyLimit = 1 << 20;
constexpr size_t kHeaderLimit = 16 << 10;
constexpr uint64_t kDrainLimit = 16 << 20;
constexpr auto kIdleTimeout = std::chrono::seconds(60);
// A WebSocket message is read this much at a time, each part reserved in the body budget.
constexpr size_t kMessageChunk = 16 << 10;

std::string FormatHttpDate(int64_t milliseconds) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t seconds = static_cast<time_t>(milliseconds / 1000);
    tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} GMT", kDays[parts.tm_wday], parts.tm_mday,
                       kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                       parts.tm_sec);
}

// The "Date" text changes once a second; each thread keeps the last one it made.
std::string HttpDate(int64_t milliseconds) {
    thread_local int64_t second = -1;
    thread_local std::string text;
    if (milliseconds / 1000 != second) {
        second = milliseconds / 1000;
        text = FormatHttpDate(milliseconds);
    }
    return text;
}

/// A WebSocket connection: writes are queued on the connection's strand, one at a time.
class WebSocketConnection : public WebSocketPeer,
                            public std::enable_shared_from_this<WebSocketConnection> {
public:
    explicit WebSocketConnection(beast::tcp_stream&& stream) : _socket(std::move(stream)) {}

    void Send(std::string text) override {
        asio::post(_socket.get_executor(),
                   [self = shared_from_this(), text = std::move(text)]() mutable {
                       if (self->_closed) return;
                       self->_outgoing.push_back(std::move(text));
                       if (self->_outgoing.size() == 1) self->WriteNext();
                   });
    }

    void Close() override {
        asio::post(_socket.get_executor(), [self = shared_from_this()] {
            if (self->_closed) return;
            self->_closed = true;
            beast::error_code ignored;
            beast::get_lowest_layer(self->_socket)
                .socket()
                .shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(self->_socket).socket().close(ignored);
        });
    }

    void MarkSignedIn() override {
        _signedIn = true;
        // No longer a waiting connection that the server may close to make room.
        if (_waiting) _waiting->store(false);
    }
    bool IsSignedIn() const { return _signedIn; }
    /// The flag the listener closes the connection by while it waits for its sign-in.
    void SetWaitingFlag(std::shared_ptr<std::atomic<bool>> waiting) {
        _waiting = std::move(waiting);
    }

    websocket::stream<beast::tcp_stream>& Socket() { return _socket; }

private:
    void WriteNext() {
        _socket.text(true);
        _socket.async_write(asio::buffer(_outgoing.front()),
                            [self = shared_from_this()](beast::error_code error, size_t) {
                                self->_outgoing.pop_front();
                                if (error) {
                                    self->_outgoing.clear();
                                    return;
                                }
                                if (!self->_outgoing.empty()) self->WriteNext();
                            });
    }

    websocket::stream<beast::tcp_stream> _socket;
    std::deque<std::string> _outgoing;
    bool _closed = false;
    std::atomic<bool> _signedIn{false};
    std::shared_ptr<std::atomic<bool>> _waiting;
};

/// Closes the descriptor in processes this one starts.
void KeepFromChildren(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFD);
    if (flags >= 0) ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

/// Connections the process holds open at once: half its descriptor limit and at most 1,024, so
/// that the game sharing the process keeps descriptors for its saves.
size_t DefaultConnectionCap() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
    return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur) / 2, 8, 1024);
}

/// A descriptor held in reserve: when the process runs out, the accept loop lets it go to take
/// a waiting connection off the queue and close it, instead of leaving the client hanging and
/// the loop spinning on the same error.
class ReserveDescriptor {
public:
    /// Closes one queued connection of the acceptor with the reserve's descriptor.
    static void TurnAway(tcp::acceptor& acceptor) {
        std::lock_guard lock(Lock());
        int& reserve = Descriptor();
        if (reserve >= 0) ::close(reserve);
        reserve = -1;
        beast::error_code error;
        acceptor.non_blocking(true, error);
        tcp::socket turned(acceptor.get_executor());
        acceptor.accept(turned, error);
        if (!error) {
            beast::error_code ignored;
            turned.close(ignored);
        }
        reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    /// Takes the reserve, once per process.
    static void Hold() {
        std::lock_guard lock(Lock());
        if (Descriptor() < 0) Descriptor() = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static int& Descriptor() {
        static int descriptor = -1;
        return descriptor;
    }
};

/// The connections of every listener of the process, against one cap.
std::atomic<size_t> gOpenConnections{0};
// Connection ids are numbered across the listeners, so that the oldest of them all is known.
std::atomic<uint64_t> gNextConnectionId{0};

class Listener;

/// Every listener of the process, so that the cap makes room on whichever port has an idle
/// connection.
struct Listeners {
    std::mutex lock;
    std::set<Listener*> open;

    static Listeners& Shared() {
        static Listeners listeners;
        return listeners;
    }
};

/// One loopback listener with its connections.
class Listener final : public HttpListener, public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& context, Handler handler, RouteLookup webSockets = {},
             size_t connectionCap = 0, std::shared_ptr<BodyBudget> bodies = {})
        : _context(context),
          _handler(std::move(handler)),
          _webSockets(std::move(webSockets)),
          _connectionCap(connectionCap > 0 ? connectionCap : DefaultConnectionCap()),
          _bodies(bodies ? std::move(bodies) : std::make_shared<BodyBudget>(kDefaultBodyMemory)) {
        ReserveDescriptor::Hold();
        Listeners& listeners = Listeners::Shared();
        std::lock_guard lock(listeners.lock);
        listeners.open.insert(this);
    }

    ~Listener() override {
        Listeners& listeners = Listeners::Shared();
        std::lock_guard lock(listeners.lock);
        listeners.open.erase(this);
    }

    /// Listens on 127.0.0.1 at the port (0: a free one) and answers the port.
    uint16_t Open(uint16_t port) override {
        auto acceptor = std::make_shared<tcp::acceptor>(asio::make_strand(_context));
        const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
        beast::error_code error;
        acceptor->open(endpoint.protocol(), error);
        if (!error) acceptor->set_option(asio::socket_base::reuse_address(true), error);
        // A process started meanwhile (the game, by the scenario driver) must not keep the
        // port: it would hold it after the server closed it, and take its connections.
        if (!error) KeepFromChildren(acceptor->native_handle());
        if (!error) acceptor->bind(endpoint, error);
        const uint16_t bound = error ? port : acceptor->local_endpoint(error).port();
        // Held from before the listening starts: the hold can share the port only with a socket
        // that does not listen yet.
        if (!error && (!_hold || _hold->Port() != bound)) _hold = PortHold::Take(bound);
        if (!error) acceptor->listen(asio::socket_base::max_listen_connections, error);
        if (error) {
            throw std::runtime_error(
                fmt::format("Could not listen on 127.0.0.1:{}: {}", port, error.message()));
        }
        {
            std::lock_guard lock(_lock);
            _acceptor = acceptor;
        }
        asio::co_spawn(acceptor->get_executor(), AcceptLoop(shared_from_this(), acceptor),
                       asio::detached);
        return bound;
    }

    /// Gives the hold on the port to the caller, who keeps the port from other programs for as
    /// long as it keeps the hold; nullptr when the port is not held.
    std::unique_ptr<PortHold> ReleaseHold() override { return std::move(_hold); }

    /// Closes the listener and every connection; returns when all of them are closed. The port
    /// stays held, for the next Open.
    void Close() override {
        std::shared_ptr<tcp::acceptor> acceptor;
        std::vector<Closer> closers;
        {
            std::lock_guard lock(_lock);
            acceptor = std::move(_acceptor);
            for (auto& [id, closer] : _closers) closers.push_back(closer);
        }
        std::vector<std::future<void>> done;
        if (acceptor) {
            auto finished = std::make_shared<std::promise<void>>();
            done.push_back(finished->get_future());
            asio::post(acceptor->get_executor(), [acceptor, finished] {
                beast::error_code ignored;
                acceptor->close(ignored);
                finished->set_value();
            });
        }
        for (auto& closer : closers) {
            auto finished = std::make_shared<std::promise<void>>();
            done.push_back(finished->get_future());
            // Waits for the close itself, which runs on the connection's strand.
            closer.post([close = closer.close, finished] {
                close();
                finished->set_value();
            });
        }
        for (auto& future : done) future.wait();
    }

private:
    // How to close a connection: `close` must run on its strand, through `post`. `idle` is set
    // while the connection waits for its next request.
    struct Closer {
        std::function<void(std::function<void()>)> post;
        std::function<void()> close;
        std::shared_ptr<std::atomic<bool>> idle;
    };

    uint64_t Register(std::function<void(std::function<void()>)> post, std::function<void()> close,
                      std::shared_ptr<std::atomic<bool>> idle = {}) {
        std::lock_guard lock(_lock);
        const uint64_t id = ++gNextConnectionId;
        _closers[id] = Closer{std::move(post), std::move(close), std::move(idle)};
        return id;
    }

    void Unregister(uint64_t id) {
        std::lock_guard lock(_lock);
        _closers.erase(id);
    }

    /// Closes the connection that has been open longest among those of every listener that
    /// wait for a request or a sign-in: the cap is the process's, and so is the room it makes.
    /// False when every connection is busy.
    static bool CloseOldestIdle() {
        Listeners& listeners = Listeners::Shared();
        std::lock_guard all(listeners.lock);
        // Another listener's connection may turn busy meanwhile: the claim below tells.
        for (;;) {
            Listener* oldestOwner = nullptr;
            uint64_t oldest = 0;
            for (Listener* listener : listeners.open) {
                std::lock_guard lock(listener->_lock);
                for (const auto& [id, closer] : listener->_closers) {
                    if (!closer.idle || !closer.idle->load()) continue;
                    if (!oldestOwner || id < oldest) {
                        oldestOwner = listener;
                        oldest = id;
                    }
                    break;  // ids grow: the first idle one is this listener's oldest
                }
            }
            if (!oldestOwner) return false;
            std::lock_guard lock(oldestOwner->_lock);
            const auto found = oldestOwner->_closers.find(oldest);
            if (found == oldestOwner->_closers.end()) continue;
            bool expected = true;
            if (!found->second.idle->compare_exchange_strong(expected, false)) continue;
            found->second.post(found->second.close);
            return true;
        }
    }

    /// Answers 503 on a connection over the cap and closes it.
    static asio::awaitable<void> TurnAway(tcp::socket socket) {
        static const std::string kBusy =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
            "Content-Length: 33\r\nRetry-After: 1\r\nConnection: close\r\n\r\n"
            "Too many connections; try again.\n";
        co_await asio::async_write(socket, asio::buffer(kBusy), kUseTuple);
        beast::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    static asio::awaitable<void> AcceptLoop(std::shared_ptr<Listener> self,
                                            std::shared_ptr<tcp::acceptor> acceptor) {
        for (;;) {
            // Accepted onto the context, and given a strand only once it is a connection: a strand
            // made for every failed attempt, while descriptors ran out, raced with its own
            // destruction.
            auto [error, accepted] = co_await acceptor->async_accept(self->_context, kUseTuple);
            if (error) {
                if (!acceptor->is_open()) co_return;
                // Out of descriptors, the same connection would fail again at once: turn it
                // away and wait a little before accepting more, as after any other failure.
                const bool exhausted = error == asio::error::no_descriptors ||
                                       error.value() == ENFILE || error.value() == ENOBUFS ||
                                       error.value() == ENOMEM;
                if (exhausted) ReserveDescriptor::TurnAway(*acceptor);
                asio::steady_timer wait(
                    acceptor->get_executor(),
                    exhausted ? std::chrono::milliseconds(50) : std::chrono::milliseconds(5));
                co_await wait.async_wait(kUseTuple);
                if (!acceptor->is_open()) co_return;
                continue;
            }
            KeepFromChildren(accepted.native_handle());
            beast::error_code moved;
            const int descriptor = accepted.release(moved);
            if (moved) continue;
            tcp::socket socket(asio::make_strand(self->_context), tcp::v4(), descriptor);
            auto executor = socket.get_executor();
            if (gOpenConnections.load() >= self->_connectionCap && !CloseOldestIdle()) {
                asio::co_spawn(executor, TurnAway(std::move(socket)), asio::detached);
                continue;
            }
            asio::co_spawn(executor, Session(self, std::move(socket)), asio::detached);
        }
    }

    // Where a route's answer goes: kept here when the route answers within the call, or handed
    // to the waiting coroutine when it answers later from another thread.
    struct Pending {
        std::mutex lock;
        std::optional<Response> early;
        std::function<void(Response)> later;
    };

    /// The admission's refusal; a check that fails (a database that cannot be used) refuses
    /// the request as busy.
    std::optional<Response> Admit(const Request& head) {
        try {
            return admit(head);
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("A request failed: {}", error.what()), "LocalServer");
            return RefusedBeforeRoute(head.target, 503, "The server cannot take it now");
        }
    }

    static asio::awaitable<Response> Dispatch(std::shared_ptr<Listener> self, Request request) {
        auto pending = std::make_shared<Pending>();
        Respond respond = [pending](Response response) {
            std::unique_lock lock(pending->lock);
            if (!pending->later) {
                pending->early = std::move(response);
                return;
            }
            auto later = std::move(pending->later);
            lock.unlock();
            later(std::move(response));
        };
        try {
            self->_handler(std::move(request), respond);
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("A request failed: {}", error.what()), "LocalServer");
            respond(Response::Text(500, "Internal error"));
        }
        {
            std::lock_guard lock(pending->lock);
            if (pending->early) co_return std::move(*pending->early);
        }
        co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(Response)>(
            [pending](auto handler) {
                auto shared = std::make_shared<decltype(handler)>(std::move(handler));
                auto executor = asio::get_associated_executor(*shared);
                auto resume = [shared, executor](Response response) {
                    asio::post(executor, [shared, response = std::move(response)]() mutable {
                        std::move (*shared)(std::move(response));
                    });
                };
                std::unique_lock lock(pending->lock);
                if (pending->early) {
                    Response early = std::move(*pending->early);
                    lock.unlock();
                    resume(std::move(early));
                    return;
                }
                pending->later = std::move(resume);
            },
            asio::use_awaitable);
    }

    static Request ToRequest(http::request<http::string_body>& message, const std::string& peer) {
        Request request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message) {
            std::string name(field.name_string());
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            request.headers.emplace_back(std::move(name), std::string(field.value()));
        }
        request.body = std::move(message.body());
        request.peer = peer;
        SplitTarget(request);
        return request;
    }

    static asio::awaitable<void> Session(std::shared_ptr<Listener> self, tcp::socket socket) {
        beast::error_code ignored;
        const auto remote = socket.remote_endpoint(ignored);
        const std::string peer = remote.address().to_string();
        auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
        auto executor = stream->get_executor();
        auto idle = std::make_shared<std::atomic<bool>>(false);
        ++gOpenConnections;
        const uint64_t id = self->Register(
            [executor](std::function<void()> work) { asio::post(executor, std::move(work)); },
            [weak = std::weak_ptr<beast::tcp_stream>(stream)] {
                if (auto open = weak.lock()) {
                    beast::error_code unused;
                    open->socket().shutdown(tcp::socket::shutdown_both, unused);
                    open->socket().close(unused);
                }
            },
            idle);
        struct Unregister {
            std::shared_ptr<Listener> self;
            uint64_t id;
            ~Unregister() {
                self->Unregister(id);
                --gOpenConnections;
            }
        } unregister{self, id};

        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(kBodyLimit);
            parser.header_limit(kHeaderLimit);
            stream->expires_after(kIdleTimeout);
            idle->store(buffer.size() == 0);
            auto [readError, readBytes] =
                co_await http::async_read_header(*stream, buffer, parser, kUseTuple);
            idle->store(false);
            // The body is read once its memory is reserved; without room the client is asked to
            // come back later and the connection closed.
            struct Reservation {
                BodyBudget& budget;
                size_t bytes = 0;
                ~Reservation() { budget.Give(bytes); }
            } reservation{*self->_bodies};
            if (!readError && !parser.is_done() && self->admit) {
                if (auto refused = self->Admit(ToRequest(parser.get(), peer))) {
                    co_await WriteRefusal(stream, std::move(*refused), parser.get().version());
                    break;
                }
            }
            if (!readError && !parser.is_done()) {
                const auto announced = parser.content_length();
                const size_t bytes =
                    announced ? static_cast<size_t>(std::min<uint64_t>(*announced, kBodyLimit))
                              : kBodyLimit;
                if (!self->_bodies->Take(bytes)) {
                    co_await WriteBusy(stream, std::string(parser.get().target()),
                                       parser.get().version());
                    break;
                }
                reservation.bytes = bytes;
                auto [bodyError, bodyBytes] =
                    co_await http::async_read(*stream, buffer, parser, kUseTuple);
                readError = bodyError;
            }
            const bool tooLarge = readError == http::error::body_limit;
            if (readError && !tooLarge) {
                // A head the parser refused gets its status before the connection closes; a
                // client that went away or fell silent gets nothing.
                if (readError.category() ==
                        beast::http::make_error_code(http::error::bad_method).category() &&
                    readError != http::error::end_of_stream &&
                    readError != http::error::partial_message) {
                    co_await WriteMalformed(stream, readError == http::error::header_limit);
                }
                break;
            }
            if (!tooLarge && websocket::is_upgrade(parser.get())) {
                co_await WebSocketSession(self, stream, parser.release());
                co_return;
            }
            uint64_t announced = 0;
            if (tooLarge) {
                const auto field = parser.get()[http::field::content_length];
                std::from_chars(field.data(), field.data() + field.size(), announced);
            }
            if (announced > 0 && announced <= kDrainLimit) {
                // Read the refused body away, so that a client still sending it gets the answer
                // instead of a reset connection.
                uint64_t remaining = announced;
                const uint64_t buffered = std::min<uint64_t>(remaining, buffer.size());
                buffer.consume(buffered);
                remaining -= buffered;
                std::vector<char> scratch(64 << 10);
                while (remaining > 0) {
                    auto [drainError, drained] = co_await stream->async_read_some(
                        asio::buffer(scratch.data(), std::min<uint64_t>(scratch.size(), remaining)),
                        kUseTuple);
                    if (drainError) break;
                    remaining -= drained;
                }
            }
            auto& message = parser.get();
            const bool head = message.method() == http::verb::head;
            const bool keepAlive = message.keep_alive() && !tooLarge;
            const unsigned version = message.version();
            // No route reads a JSON body nested deeper than the limit.
            const bool tooDeep =
                !tooLarge &&
                message[http::field::content_type].find("json") != beast::string_view::npos &&
                NestsTooDeep(message.body());
            Response response =
                tooLarge
                    ? RefusedBeforeRoute(std::string(message.target()), 413, "PAYLOAD_TOO_LARGE")
                : tooDeep ? RefusedBeforeRoute(std::string(message.target()), 400,
                                               fmt::format("The body nests deeper than {} levels",
                                                           kJsonNestingLimit))
                          : co_await Dispatch(self, ToRequest(message, peer));
            http::response<http::string_body> out{static_cast<http::status>(response.status),
                                                  version};
            out.set(http::field::server, "Quorvane local server");
            bool hasDate = false;
            for (const auto& [name, value] : response.headers) {
                out.set(name, value);
                hasDate = hasDate || name == "Date";
            }
            if (!hasDate) out.set(http::field::date, self->DateHeader());
            if (!response.contentType.empty())
                out.set(http::field::content_type, response.contentType);
            out.keep_alive(keepAlive);
            const size_t size = response.body.size();
            if (head) {
                out.set(http::field::content_length, std::to_string(size));
            } else {
                out.body() = std::move(response.body);
                if (response.status != 304 && response.status != 204) out.prepare_payload();
            }
            auto [writeError, written] = co_await http::async_write(*stream, out, kUseTuple);
            if (writeError || !keepAlive) break;
        }
        stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    /// Sends a refusal made before the body was read, and closes.
    static asio::awaitable<void> WriteRefusal(std::shared_ptr<beast::tcp_stream> stream,
                                              Response refused, unsigned version) {
        http::response<http::string_body> out{static_cast<http::status>(refused.status), version};
        out.set(http::field::server, "Quorvane local server");
        for (const auto& [name, value] : refused.headers) out.set(name, value);
        if (!refused.contentType.empty()) out.set(http::field::content_type, refused.contentType);
        out.body() = std::move(refused.body);
        out.keep_alive(false);
        out.prepare_payload();
        co_await http::async_write(*stream, out, kUseTuple);
    }

    /// Answers 431 to a head over the size limit and 400 to one that cannot be parsed.
    static asio::awaitable<void> WriteMalformed(std::shared_ptr<beast::tcp_stream> stream,
                                                bool tooLarge) {
        http::response<http::string_body> out{
            tooLarge ? http::status::request_header_fields_too_large : http::status::bad_request,
            11};
        out.set(http::field::server, "Quorvane local server");
        out.set(http::field::content_type, "text/plain");
        out.body() = tooLarge ? "The request head is too large" : "Malformed request";
        out.keep_alive(false);
        out.prepare_payload();
        auto [writeError, written] = co_await http::async_write(*stream, out, kUseTuple);
        if (writeError) co_return;
        // Closing with the rest of the head unread would reset the connection and could take
        // the answer with it: say no more, and read a little of what the client still sends.
        beast::error_code ignored;
        stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream->expires_after(std::chrono::seconds(1));
        std::array<char, 16 << 10> scratch;
        for (size_t drained = 0; drained < (1u << 20);) {
            auto [readError, got] =
                co_await stream->async_read_some(asio::buffer(scratch), kUseTuple);
            if (readError) break;
            drained += got;
        }
    }

    /// Answers 503 in the route's error form to a request whose body finds no memory reserved.
    static asio::awaitable<void> WriteBusy(std::shared_ptr<beast::tcp_stream> stream,
                                           std::string target, unsigned version) {
        const Response busy =
            RefusedBeforeRoute(std::move(target), 503, "Too many request bodies in flight");
        http::response<http::string_body> out{http::status::service_unavailable, version};
        out.set(http::field::content_type, busy.contentType);
        out.set(http::field::retry_after, "1");
        out.body() = busy.body;
        out.keep_alive(false);
        out.prepare_payload();
        co_await http::async_write(*stream, out, kUseTuple);
    }

    static asio::awaitable<void> WebSocketSession(std::shared_ptr<Listener> self,
                                                  std::shared_ptr<beast::tcp_stream> stream,
                                                  http::request<http::string_body> upgrade) {
        Request probe;
        probe.target = std::string(upgrade.target());
        SplitTarget(probe);
        std::optional<WebSocketRoute> route;
        if (self->_webSockets) route = self->_webSockets(probe.Path());
        if (!route) {
            http::response<http::string_body> refused{http::status::not_found, upgrade.version()};
            refused.set(http::field::content_type, "text/plain");
            refused.body() = "No WebSocket route here";
            refused.keep_alive(false);
            refused.prepare_payload();
            co_await http::async_write(*stream, refused, kUseTuple);
            co_return;
        }
        stream->expires_never();
        auto connection = std::make_shared<WebSocketConnection>(std::move(*stream));
        auto& socket = connection->Socket();
        socket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        auto [acceptError] = co_await socket.async_accept(upgrade, kUseTuple);
        if (acceptError) co_return;
        const bool signsIn = route->signInDeadline.count() > 0;
        // A connection that waits for its sign-in counts as idle: the first to go at the cap.
        auto waiting = signsIn ? std::make_shared<std::atomic<bool>>(true) : nullptr;
        connection->SetWaitingFlag(waiting);
        const uint64_t id = self->Register(
            [executor = socket.get_executor()](std::function<void()> work) {
                asio::post(executor, std::move(work));
            },
            [weak = std::weak_ptr<WebSocketConnection>(connection)] {
                if (auto open = weak.lock()) open->Close();
            },
            waiting);
        // Also when the server stops with the connection open and its coroutine is dropped.
        struct Unregister {
            std::shared_ptr<Listener> self;
            uint64_t id;
            ~Unregister() { self->Unregister(id); }
        } unregister{self, id};
        if (signsIn) {
            asio::co_spawn(socket.get_executor(),
                           CloseUnlessSignedIn(connection, route->signInDeadline), asio::detached);
        }
        if (route->onOpen) route->onOpen(connection);
        // What the unfinished message holds of the server's budget, given back as it ends.
        struct Reservation {
            BodyBudget& budget;
            size_t bytes = 0;
            ~Reservation() { budget.Give(bytes); }
        } reservation{*self->_bodies};
        beast::flat_buffer buffer;
        for (;;) {
            const bool limited = signsIn && !connection->IsSignedIn();
            const size_t limit = limited ? route->messageLimitBeforeSignIn : route->messageLimit;
            if (limit > 0) socket.read_message_max(limit);
            auto [readError, bytes] =
                co_await socket.async_read_some(buffer, kMessageChunk, kUseTuple);
            if (readError) break;
            if (buffer.size() > reservation.bytes) {
                if (!self->_bodies->Take(buffer.size() - reservation.bytes)) break;
                reservation.bytes = buffer.size();
            }
            if (!socket.is_message_done()) continue;
            const std::string text = beast::buffers_to_string(buffer.data());
            buffer.consume(buffer.size());
            buffer.shrink_to_fit();
            self->_bodies->Give(std::exchange(reservation.bytes, 0));
            if (route->onMessage) route->onMessage(connection, text);
        }
        if (route->onClose) route->onClose(connection);
    }

    static asio::awaitable<void> CloseUnlessSignedIn(std::weak_ptr<WebSocketConnection> connection,
                                                     std::chrono::milliseconds deadline) {
        asio::steady_timer timer(co_await asio::this_coro::executor, deadline);
        co_await timer.async_wait(kUseTuple);
        if (auto open = connection.lock(); open && !open->IsSignedIn()) open->Close();
    }

    std::string DateHeader() const { return HttpDate(clock ? clock->NowMilliseconds() : 0); }

    asio::io_context& _context;
    Handler _handler;
    RouteLookup _webSockets;
    size_t _connectionCap;
    std::shared_ptr<BodyBudget> _bodies;
    std::mutex _lock;
    std::shared_ptr<tcp::acceptor> _acceptor;
    std::unique_ptr<PortHold> _hold;  // set by Open, from the thread that opens and closes
    std::map<uint64_t, Closer> _closers;
};

}  // namespace

std::unique_ptr<PortHold> PortHold::Take(uint16_t port) {
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (descriptor < 0 ||
        ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        engine::Log::Warning(fmt::format("Could not hold the port {} while it is not listened "
                                         "on: {}",
                                         port, std::strerror(errno)),
                             "LocalServer");
        if (descriptor >= 0) ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<PortHold>(new PortHold(descriptor, port));
}

PortHold::~PortHold() { ::close(_descriptor); }

bool BodyBudget::Take(size_t bytes) {
    std::lock_guard lock(_lock);
    if (_taken + bytes > _bytes) return false;
    _taken += bytes;
    _trim = _trim || _taken > (8u << 20);
    return true;
}

size_t BodyBudget::Taken() {
    std::lock_guard lock(_lock);
    return _taken;
}

void BodyBudget::Give(size_t bytes) {
    std::lock_guard lock(_lock);
    _taken -= std::min(bytes, _taken);
    if (_taken == 0 && _trim) {
        _trim = false;
        ::malloc_trim(0);
    }
}

std::shared_ptr<HttpListener> HttpListener::Make(boost::asio::io_context& context, Handler handler,
                                                 RouteLookup webSockets, size_t connectionCap,
                                                 std::shared_ptr<BodyBudget> bodies) {
    return std::make_shared<Listener>(context, std::move(handler), std::move(webSockets),
                                      connectionCap, std::move(bodies));
}

}  // namespace localserver
