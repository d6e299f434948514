#include "localserver/server.h"
#include "localserver/push_partner.h"
#include "localserver/signature_checks.h"
#include "localserver/store_routes.h"

#include "engine/base/log.h"
#include "engine/base/project_root.h"
#include "engine/base/shared_secrets.h"
#include "localserver/backend_routes.h"
#include "localserver/context.h"
#include "localserver/control.h"
#include "localserver/database.h"
#include "localserver/game_server.h"
#include "localserver/json_text.h"
#include "localserver/remote_settings.h"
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
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <map>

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
constexpr size_t kRequestsKept = 10000;
constexpr size_t kBodyMemory = 64 << 20;
constexpr size_t kRecordedBodyLimit = 8 << 10;
constexpr auto kIdleTimeout = std::chrono::seconds(60);
// Login signatures are checked on threads of their own, with this many waiting at most.
constexpr size_t kSignatureThreads = 2;
constexpr size_t kSignatureQueue = 64;

using Handler = std::function<void(Request, Respond)>;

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
};

/// Closes the descriptor in processes this one starts.
void KeepFromChildren(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFD);
    if (flags >= 0) ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

/// A socket bound to a listener's port that never listens. While it is open the system gives
/// the port to no other program (neither to a listener that asks for a free port nor to an
/// outgoing connection), so that a server taken down, or stopped to be replaced, listens there
/// again; connections to the port are refused meanwhile, as to a closed one.
class PortHold {
public:
    /// Binds beside a listener already bound to the port and not yet listening; nullptr (with
    /// a warning) when the system refuses, in which case the port is simply not held.
    static std::unique_ptr<PortHold> Take(uint16_t port) {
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

    ~PortHold() { ::close(_descriptor); }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    uint16_t Port() const { return _port; }

private:
    PortHold(int descriptor, uint16_t port) : _descriptor(descriptor), _port(port) {}

    int _descriptor;
    uint16_t _port;
};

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

/// The memory that request bodies being received may take together: a body is read only once
/// its whole announced size (the size limit for one sent in chunks) is reserved here, so that
/// many clients sending unfinished bodies cannot hold the memory; what is freed goes back to
/// the system once no body is in flight.
class BodyBudget {
public:
    explicit BodyBudget(size_t bytes) : _bytes(bytes) {}

    bool Take(size_t bytes) {
        std::lock_guard lock(_lock);
        if (_taken + bytes > _bytes) return false;
        _taken += bytes;
        _trim = _trim || _taken > (8u << 20);
        return true;
    }

    size_t Taken() {
        std::lock_guard lock(_lock);
        return _taken;
    }

    void Give(size_t bytes) {
        std::lock_guard lock(_lock);
        _taken -= std::min(bytes, _taken);
        if (_taken == 0 && _trim) {
            _trim = false;
            ::malloc_trim(0);
        }
    }

private:
    std::mutex _lock;
    size_t _bytes;
    size_t _taken = 0;
    bool _trim = false;
};

/// The connections of every listener of the process, against one cap.
std::atomic<size_t> gOpenConnections{0};

/// One loopback listener with its connections.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    using RouteLookup = std::function<std::optional<WebSocketRoute>(const std::string&)>;

    Listener(asio::io_context& context, Handler handler, RouteLookup webSockets = {},
             size_t connectionCap = 0, std::shared_ptr<BodyBudget> bodies = {})
        : _context(context),
          _handler(std::move(handler)),
          _webSockets(std::move(webSockets)),
          _connectionCap(connectionCap > 0 ? connectionCap : DefaultConnectionCap()),
          _bodies(bodies ? std::move(bodies) : std::make_shared<BodyBudget>(kBodyMemory)) {
        ReserveDescriptor::Hold();
    }

    /// Listens on 127.0.0.1 at the port (0: a free one) and answers the port.
    uint16_t Open(uint16_t port) {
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
    std::unique_ptr<PortHold> ReleaseHold() { return std::move(_hold); }

    /// Closes the listener and every connection; returns when all of them are closed. The port
    /// stays held, for the next Open.
    void Close() {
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
        const uint64_t id = ++_nextId;
        _closers[id] = Closer{std::move(post), std::move(close), std::move(idle)};
        return id;
    }

    void Unregister(uint64_t id) {
        std::lock_guard lock(_lock);
        _closers.erase(id);
    }

    /// Closes the connection that has been open longest among those waiting for a request;
    /// false when every connection is busy.
    bool CloseOldestIdle() {
        std::lock_guard lock(_lock);
        for (auto& [id, closer] : _closers) {
            if (!closer.idle) continue;
            bool expected = true;
            if (!closer.idle->compare_exchange_strong(expected, false)) continue;
            closer.post(closer.close);
            return true;
        }
        return false;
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
            if (gOpenConnections.load() >= self->_connectionCap && !self->CloseOldestIdle()) {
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
        const uint64_t id = self->Register(
            [executor = socket.get_executor()](std::function<void()> work) {
                asio::post(executor, std::move(work));
            },
            [weak = std::weak_ptr<WebSocketConnection>(connection)] {
                if (auto open = weak.lock()) open->Close();
            });
        // Also when the server stops with the connection open and its coroutine is dropped.
        struct Unregister {
            std::shared_ptr<Listener> self;
            uint64_t id;
            ~Unregister() { self->Unregister(id); }
        } unregister{self, id};
        if (route->onOpen) route->onOpen(connection);
        beast::flat_buffer buffer;
        for (;;) {
            auto [readError, bytes] = co_await socket.async_read(buffer, kUseTuple);
            if (readError) break;
            const std::string text = beast::buffers_to_string(buffer.data());
            buffer.consume(buffer.size());
            if (route->onMessage) route->onMessage(connection, text);
        }
        if (route->onClose) route->onClose(connection);
    }

    std::string DateHeader() const { return HttpDate(clock ? clock->NowMilliseconds() : 0); }

public:
    const ServerClock* clock = nullptr;
    /// Asked with the head of a request that has a body, before the body is read: a refusal is
    /// sent at once and the connection closed, so that no memory goes to a body that no route
    /// would take. Set before Open.
    std::function<std::optional<Response>(const Request&)> admit;

private:
    asio::io_context& _context;
    Handler _handler;
    RouteLookup _webSockets;
    size_t _connectionCap;
    std::shared_ptr<BodyBudget> _bodies;
    std::mutex _lock;
    std::shared_ptr<tcp::acceptor> _acceptor;
    std::unique_ptr<PortHold> _hold;  // set by Open, from the thread that opens and closes
    std::map<uint64_t, Closer> _closers;
    uint64_t _nextId = 0;
};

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
    std::shared_ptr<Listener> game;
    std::shared_ptr<Listener> control;
    std::unique_ptr<GameServer> gameServer;
    std::shared_ptr<Listener> gameServerListener;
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
        if (type.rfind("application/x-www-form-urlencoded", 0) == 0) body = WithoutSecrets(body);
        std::lock_guard lock(requestsLock);
        requests.push_back({request.method, request.target, std::move(body)});
        if (requests.size() > kRequestsKept) requests.pop_front();
    }

    void HandleGame(Request request, Respond respond) {
        Record(request);
        if (const auto delay = DelayFor(request.Path())) {
            // Held on a timer of the game's pool, so that no thread is blocked meanwhile; a
            // server stopped during the wait never answers.
            auto timer = std::make_shared<asio::steady_timer>(pool->context, *delay);
            timer->async_wait(
                [this, timer, request = std::move(request),
                 respond = std::move(respond)](const boost::system::error_code& error) mutable {
                    if (!error) Answer(std::move(request), std::move(respond));
                });
            return;
        }
        Answer(std::move(request), std::move(respond));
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
        gameServer = std::make_unique<GameServer>(*context, ClientKeysOf(options.remoteDir));
        const WebSocketRoute socketRoute = gameServer->SocketRoute();
        gameServerListener = std::make_shared<Listener>(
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
    const std::filesystem::path assets = engine::ProjectRoot() / "assets" / "remote";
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
    impl.bodies =
        std::make_shared<BodyBudget>(options.bodyMemory > 0 ? options.bodyMemory : kBodyMemory);
    impl.game = std::make_shared<Listener>(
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
            impl.control = std::make_shared<Listener>(
                impl.controlPool->context,
                [this](Request request, Respond respond) {
                    HandleControl(*this, request, respond);
                },
                Listener::RouteLookup{}, options.maxConnections, impl.bodies);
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
    std::shared_ptr<Listener> game;
    std::shared_ptr<Listener> control;
    std::shared_ptr<Listener> gameServer;
    {
        // Not held while closing: a request being answered may need the lock to finish.
        std::lock_guard lock(impl.stateLock);
        if (!impl.running) return;
        impl.running = false;
        game = std::move(impl.game);
        control = std::move(impl.control);
        gameServer = std::move(impl.gameServerListener);
    }
    if (control) control->Close();
    game->Close();
    if (gameServer) gameServer->Close();
    {
        std::lock_guard lock(impl.stateLock);
        for (Listener* listener : {control.get(), game.get(), gameServer.get()}) {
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
    std::shared_ptr<Listener> game;
    std::shared_ptr<Listener> gameServer;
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

void Server::PlaceGameNotification(const std::string& userId, int code, const std::string& subject,
                                   const std::string& contentJson) {
    if (!_impl->gameServer) throw std::logic_error("The server is not started");
    _impl->gameServer->PlaceNotification(userId, code, subject, contentJson);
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
