#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// The running game's door for the links of a second start: a local stream socket in the data
/// folder, beside the lock that keeps a second copy out. A second start that finds the lock held
/// hands its link over through `Send` and quits. The folder is its owner's alone, and a peer of
/// another user is turned away all the same.
///
/// One link a connection, at most `MaxMessageBytes`, answered "ok" or "refused" once the
/// connection has said all it says; a peer that says nothing is dropped after
/// `PeerTimeoutMilliseconds`. Connections are served side by side, up to `MostPeers` at once,
/// so that idle ones cannot hold up a second start's link; those beyond are closed at once.
/// Links are received on threads of the channel's own and given to `onLink` there, from any of
/// them; the caller hands them on to the game's thread.
class LinkChannel {
public:
    /// The socket's name inside the data folder.
    static constexpr const char* SocketFile = ".links";
    static constexpr size_t MaxMessageBytes = 8192;
    static constexpr int PeerTimeoutMilliseconds = 2000;
    static constexpr size_t MostPeers = 64;

    /// What the listener does with a link it received: true accepts it.
    using Receiver = std::function<bool(std::string link)>;

    /// Listens in `folder`, whose lock the caller holds, so that a socket file left by a copy
    /// that was killed is replaced. Throws std::runtime_error naming the folder when the socket
    /// cannot be made.
    LinkChannel(std::filesystem::path folder, Receiver onLink);
    /// Stops listening and removes the socket file.
    ~LinkChannel();
    LinkChannel(const LinkChannel&) = delete;
    LinkChannel& operator=(const LinkChannel&) = delete;

    /// A second start's hand-over: sends `link` to the copy listening in `folder` and waits for
    /// its answer. False when nothing listens there (an earlier version holds the folder, or the
    /// copy is still starting after a few tries) or when the copy refuses the link.
    static bool Send(const std::filesystem::path& folder, std::string_view link);

private:
    struct Listener;
    std::unique_ptr<Listener> _listener;
};

}  // namespace platform
