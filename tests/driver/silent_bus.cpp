/*
 * Gives a client a bus address that accepts connections but sends no replies. The frozen kind
 * starts a real dbus-daemon and stops it, and the other binds a socket and leaves its connections
 * queued. Construction sets either the daemon id or the listening descriptor, and the destructor
 * undoes whichever one is set.
 */
#include "driver/silent_bus.h"

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace driver {
namespace {

/// Starts a session daemon listening at `socket` and answers its process id once it listens.
int StartDaemon(const std::filesystem::path& socket) {
    const std::string command = fmt::format(
        "dbus-daemon --session --fork --print-pid=1 --address=unix:path={}", socket.string());
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) throw std::runtime_error("cannot run dbus-daemon");
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    ::pclose(out);
    // Missing output and text without a number both become 0, so one check rejects both. A zero
    // must not get through: kill with id 0 signals the caller's own process group.
    const int pid = read ? std::atoi(line) : 0;
    if (pid <= 0) throw std::runtime_error("dbus-daemon did not start");
    return pid;
}

}  // namespace

SilentBus::SilentBus(Kind kind, const std::filesystem::path& folder)
    : _socket(folder / (kind == Kind::Frozen ? "frozen-bus" : "silent-bus")) {
    std::filesystem::create_directories(folder);
    // bind fails when the path already exists, so a leftover socket file has to go first.
    std::filesystem::remove(_socket);
    if (kind == Kind::Frozen) {
        _daemon = StartDaemon(_socket);
        ::kill(_daemon, SIGSTOP);
        return;
    }
    // The kernel completes each connection in the listen queue: the client is connected and
    // waits for an answer that never comes.
    _listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", _socket.c_str());
    if (_listener >= 0 &&
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(_listener, 64) == 0)
        return;
    if (_listener >= 0) ::close(_listener);
    throw std::runtime_error("cannot listen at " + _socket.string());
}

SilentBus::~SilentBus() {
    if (_daemon > 0) {
        ::kill(_daemon, SIGCONT);
        ::kill(_daemon, SIGTERM);
    }
    if (_listener >= 0) ::close(_listener);
    // The overload taking an error code reports a failed removal without throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove(_socket, ignored);
}

std::string SilentBus::Address() const { return "unix:path=" + _socket.string(); }

}  // namespace driver
