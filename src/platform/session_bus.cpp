#include "platform/session_bus.h"

#include <dbus/dbus.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

struct BusAttempt::Shared {
    std::mutex lock;
    std::condition_variable settled;
    State state = State::Connecting;
    DBusConnection* connection = nullptr;
    bool abandoned = false;
};

DBusConnection* OpenBusConnection(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (!connection) {
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    if (!dbus_bus_register(connection, &error)) {
        dbus_error_free(&error);
        CloseBusConnection(connection);
        return nullptr;
    }
    return connection;
}

std::optional<std::string> SessionBusAddress() {
    if (const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS"); set && *set) return set;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
    std::error_code error;
    if (!std::filesystem::is_socket(socket, error)) return std::nullopt;
    return "unix:path=" + socket.string();
}

BusAttempt::BusAttempt(Connect connect) : _shared(std::make_shared<Shared>()) {
    std::thread([shared = _shared, connect = std::move(connect)] {
        DBusConnection* connection = connect();
        std::unique_lock guard(shared->lock);
        if (shared->abandoned) {
            guard.unlock();
            if (connection) CloseBusConnection(connection);
            return;
        }
        shared->connection = connection;
        shared->state = connection ? State::Connected : State::Failed;
        shared->settled.notify_all();
    }).detach();
}

BusAttempt::BusAttempt(const std::string& address)
    : BusAttempt([address] { return OpenBusConnection(address); }) {}

BusAttempt::~BusAttempt() {
    DBusConnection* untaken = nullptr;
    {
        std::lock_guard guard(_shared->lock);
        _shared->abandoned = true;
        untaken = std::exchange(_shared->connection, nullptr);
    }
    if (untaken) CloseBusConnection(untaken);
}

BusAttempt::State BusAttempt::Wait(std::chrono::milliseconds wait) {
    std::unique_lock guard(_shared->lock);
    _shared->settled.wait_for(guard, wait, [&] { return _shared->state != State::Connecting; });
    return _shared->state;
}

DBusConnection* BusAttempt::Take() {
    std::lock_guard guard(_shared->lock);
    return std::exchange(_shared->connection, nullptr);
}

bool BusAttempt::Answers(const std::string& address, std::chrono::milliseconds wait) {
    BusAttempt attempt(address);
    return attempt.Wait(wait) == State::Connected;
}

void CloseBusConnection(DBusConnection* connection) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

}  // namespace platform
