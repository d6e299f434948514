#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct DBusConnection;

namespace platform {

/// The address of the desktop's session bus as the message-bus library finds it: the
/// environment's DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in XDG_RUNTIME_DIR when
/// there is one; none otherwise.
std::optional<std::string> SessionBusAddress();

/// A private connection to a message bus, made on a thread of its own. The library's connect
/// waits without a time-out for a bus that accepts and never answers (a frozen desktop
/// session), so nobody waits on it for longer than they choose: whoever gives up leaves the
/// thread behind, and the thread closes the connection if it is ever made. Any thread.
class BusAttempt {
public:
    /// Makes the connection, on the attempt's thread: the connection, or null when it failed.
    using Connect = std::function<DBusConnection*()>;

    /// Starts `connect` on a thread of its own.
    explicit BusAttempt(Connect connect);
    /// Connects to the bus at `address` and says hello to it, as every client must first.
    explicit BusAttempt(const std::string& address);
    /// Gives up: a connection made later, or not taken, is closed.
    ~BusAttempt();
    BusAttempt(const BusAttempt&) = delete;
    BusAttempt& operator=(const BusAttempt&) = delete;

    enum class State { Connecting, Connected, Failed };
    /// Waits at most `wait` for the connect to end; its state then.
    State Wait(std::chrono::milliseconds wait = {});
    /// The connection once Connected, which the caller then owns (close and unref it); null
    /// before, and after it was taken once.
    DBusConnection* Take();

    /// Whether the bus at `address` takes a client within `wait`.
    static bool Answers(const std::string& address, std::chrono::milliseconds wait);

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

/// A private connection to the bus at `address` that has said hello to it, as every client must
/// first; null when it could not. Waits as long as the bus does: see BusAttempt.
DBusConnection* OpenBusConnection(const std::string& address);
/// Closes and releases a private connection.
void CloseBusConnection(DBusConnection* connection);

}  // namespace platform
