#pragma once

#include <filesystem>
#include <string>

namespace driver {

/// A session bus that takes connections and never answers, as a frozen desktop session leaves
/// one, for the games a run starts: a real message-bus daemon stopped by SIGSTOP, or a socket
/// that nobody reads. Its socket lies in a folder of the run.
class SilentBus {
public:
    enum class Kind { Frozen, Silent };

    /// Throws std::runtime_error when the daemon or the socket cannot be started.
    SilentBus(Kind kind, const std::filesystem::path& folder);
    /// Wakes and ends the daemon, or closes the socket.
    ~SilentBus();
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    /// The bus address to give a game (DBUS_SESSION_BUS_ADDRESS).
    std::string Address() const;

private:
    std::filesystem::path _socket;
    int _daemon = 0;     // the frozen daemon's process id
    int _listener = -1;  // the socket nobody reads
};

}  // namespace driver
