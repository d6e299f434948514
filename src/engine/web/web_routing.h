#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Where the host quorvane.localhost leads. Every address in the shipped settings is on that
/// host, on any port and over http; the web layer sends such requests to the local server,
/// keeping the address itself unchanged, so that what is cached by address survives a change of
/// port. In order of precedence the server is the one given by `SetServerUrl` (the game's
/// --server URL), the one named by the environment variable QUORVANE_SERVER, or the one the game
/// started in its own process on a loopback port (`SetLocalServer`). Thread-safe.
class WebRouting {
public:
    static constexpr std::string_view LocalHost = "quorvane.localhost";

    /// The server's address from the command line, such as "http://127.0.0.1:8080"; empty
    /// removes it. Throws std::invalid_argument for an address that is not http://HOST[:PORT].
    static void SetServerUrl(std::string_view url);
    /// The loopback port of the server started inside the game's process; 0 removes it.
    static void SetLocalServer(uint16_t port);
    /// Whether neither --server nor QUORVANE_SERVER names a server, so that the game must start
    /// its own.
    static bool NeedsInProcessServer();

    /// Where quorvane.localhost leads now, as HOST:PORT ("127.0.0.1:8080", "[::1]:8080"); none
    /// when no server is known. Throws std::invalid_argument naming QUORVANE_SERVER when that
    /// variable holds no valid address.
    static std::optional<std::string> LocalServerAddress();

    /// Forgets every setting (tests).
    static void Reset();
};

}  // namespace engine
