#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "localserver/http_message.h"
#include "localserver/server.h"

namespace boost::asio {
class io_context;
}

namespace localserver {

class ServerClock;

/// What a listener hands each request to; the answer goes through `Respond`, within the call
/// or later from any thread.
using Handler = std::function<void(Request, Respond)>;

/// The memory that request bodies being received take together at most, unless the server's
/// options say otherwise.
inline constexpr size_t kDefaultBodyMemory = 64 << 20;

/// A socket bound to a listener's port that never listens. While it is open the system gives
/// the port to no other program (neither to a listener that asks for a free port nor to an
/// outgoing connection), so that a server taken down, or stopped to be replaced, listens there
/// again; connections to the port are refused meanwhile, as to a closed one.
class PortHold {
public:
    /// Binds beside a listener already bound to the port and not yet listening; nullptr (with
    /// a warning) when the system refuses, in which case the port is simply not held.
    static std::unique_ptr<PortHold> Take(uint16_t port);

    ~PortHold();
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;

    uint16_t Port() const { return _port; }

private:
    PortHold(int descriptor, uint16_t port) : _descriptor(descriptor), _port(port) {}

    int _descriptor;
    uint16_t _port;
};

/// The memory that request bodies being received may take together: a body is read only once
/// its whole announced size (the size limit for one sent in chunks) is reserved here, so that
/// many clients sending unfinished bodies cannot hold the memory; what is freed goes back to
/// the system once no body is in flight. Any thread.
class BodyBudget {
public:
    explicit BodyBudget(size_t bytes) : _bytes(bytes) {}

    /// Reserves the bytes; false, reserving nothing, when they do not fit.
    bool Take(size_t bytes);
    size_t Taken();
    void Give(size_t bytes);

private:
    std::mutex _lock;
    size_t _bytes;
    size_t _taken = 0;
    bool _trim = false;
};

/// One loopback HTTP/1.1 listener with its connections and WebSocket upgrades, served on the
/// threads of an io_context. Connections of every listener of the process count against one
/// cap; bodies over 1 MiB are refused with 413, heads over 16 KiB with 431, and a connection
/// idle for 60 seconds is closed.
class HttpListener {
public:
    /// The WebSocket route of an upgrade's path; nullopt answers the upgrade 404.
    using RouteLookup = std::function<std::optional<WebSocketRoute>(const std::string&)>;

    /// `connectionCap` 0: half the process's descriptor limit, at most 1,024. `bodies` may be
    /// shared between listeners; null gives the listener a budget of its own.
    static std::shared_ptr<HttpListener> Make(boost::asio::io_context& context, Handler handler,
                                              RouteLookup webSockets = {}, size_t connectionCap = 0,
                                              std::shared_ptr<BodyBudget> bodies = {});
    virtual ~HttpListener() = default;

    /// Listens on 127.0.0.1 at the port (0: a free one) and answers the port; throws when the
    /// port cannot be listened on.
    virtual uint16_t Open(uint16_t port) = 0;
    /// Gives the hold on the port to the caller, who keeps the port from other programs for as
    /// long as it keeps the hold; nullptr when the port is not held.
    virtual std::unique_ptr<PortHold> ReleaseHold() = 0;
    /// Closes the listener and every connection; returns when all of them are closed. The port
    /// stays held, for the next Open.
    virtual void Close() = 0;

    /// Dates the answers ("Date" header); null dates them at the epoch. Set before Open.
    const ServerClock* clock = nullptr;
    /// Asked with the head of a request that has a body, before the body is read: a refusal is
    /// sent at once and the connection closed, so that no memory goes to a body that no route
    /// would take. Set before Open.
    std::function<std::optional<Response>(const Request&)> admit;
};

}  // namespace localserver
