/*
 * Carries one text from a second process to the running one over a Unix stream socket and brings
 * back a yes or no. The listener thread accepts connections and gives each peer it admits a
 * thread, which reads up to end of stream, calls the receiver and writes the answer. `Send` is the
 * other end: it connects, writes the link, closes its sending half and waits for that answer. An
 * eventfd ties the threads together: the destructor writes to it once, and as nothing reads it
 * back it stays readable and ends both the accept loop and the reads under way. The list of peers
 * is touched on the listener thread alone, so it needs no lock.
 */
#include "platform/link_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr const char* kEmitter = "LinkChannel";
// `Send` compares the whole answer with this, newline included, so both ends must use the same
// constant.
constexpr std::string_view kAccepted = "ok\n";
constexpr std::string_view kRefused = "refused\n";
// A second start may come while the running copy, which has just taken the lock, has not
// opened its socket yet.
constexpr int kConnectTries = 10;
constexpr auto kConnectRetryDelay = std::chrono::milliseconds(100);
// Longer than `PeerTimeoutMilliseconds`, so that the listener's own refusal can still arrive
// before the sender gives up.
constexpr int kAnswerTimeoutMilliseconds = 5000;

/// Closes a descriptor when it goes.
class Descriptor {
public:
    // Declaring the moves removes the copies, so a descriptor has one owner and is closed once. -1
    // stands for none.
    explicit Descriptor(int fd = -1) : _fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : _fd(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // Without this test a self-move would close the descriptor and lose it.
        if (this != &other) {
            Reset();
            _fd = other.Release();
        }
        return *this;
    }
    int Get() const { return _fd; }
    explicit operator bool() const { return _fd >= 0; }
    // The caller must close what it gets; the destructor no longer will.
    int Release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }
    void Reset() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

private:
    int _fd;
};

/// The socket's address. A data folder whose path is too long for a socket address is reached
/// through the process's descriptor of it, whose path is short.
struct SocketAddress {
    sockaddr_un address{};
    // 0 after `AddressIn` means that the folder could not be opened; both callers test it before
    // they use the address.
    socklen_t length = 0;
    // Must stay open until bind or connect is done, since the short path runs through this
    // descriptor's number.
    Descriptor folder;
};

// On Linux `sun_path` holds 108 bytes: a path of 107 characters fits with its terminator, while
// one of 108 takes the way through /proc/self/fd. O_PATH is enough there, as the folder is used
// just to find the socket in it.
SocketAddress AddressIn(const fs::path& folder) {
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    std::string path = (folder / LinkChannel::SocketFile).string();
    if (path.size() >= sizeof(result.address.sun_path)) {
        result.folder = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!result.folder) return result;
        path = fmt::format("/proc/self/fd/{}/{}", result.folder.Get(), LinkChannel::SocketFile);
    }
    std::memcpy(result.address.sun_path, path.c_str(), path.size() + 1);
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return result;
}

/// Milliseconds left before `deadline`, never below 0.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    // The cast cuts fractions off: 0.9 ms left gives 0, with which poll looks once and returns
    // without waiting.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

/// Reads until the peer has said all (end of stream), `limit` bytes are exceeded, `deadline`
/// passes or `stop` (when given) becomes readable; none for the last three.
std::optional<std::string> ReadAll(int fd, size_t limit,
                                   std::chrono::steady_clock::time_point deadline, int stop = -1) {
    std::string text;
    char buffer[1024];
    while (true) {
        pollfd wanted[] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        // The time left is worked out anew on each turn, so a peer that sends a byte now and then
        // cannot stretch the deadline.
        const int ready = ::poll(wanted, stop >= 0 ? 2 : 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // 0 from poll is the deadline. The stop descriptor is looked at before the data, so a
        // shutdown wins even when bytes are waiting.
        if (ready <= 0 || (stop >= 0 && wanted[1].revents)) return std::nullopt;
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        // End of stream is what marks a text as complete; the peer has to shut down its sending
        // half to get an answer.
        if (got == 0) return text;
        text.append(buffer, size_t(got));
        // Tested after the append, so `text` may pass the limit by up to one buffer, 1,024 bytes,
        // before it is given up.
        if (text.size() > limit) return std::nullopt;
    }
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // MSG_NOSIGNAL turns a peer that has gone into an error here; a plain write would raise
        // SIGPIPE, which by default ends the process. A send may take part of the text, hence the
        // loop.
        const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        text.remove_prefix(size_t(sent));
    }
    return true;
}

// The kernel supplies the peer's credentials, not the peer itself. A failed query counts as
// another user.
bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

// What the threads work on. They hold a bare pointer to it, so it must not go before `Run` has
// returned.
struct LinkChannel::Listener {
    fs::path socketPath;
    Receiver onLink;
    Descriptor socket;
    Descriptor wake;
    std::thread thread;

    // The connections being served, each on a thread of its own.
    struct Peer {
        std::thread thread;
        // Shared, so that the flag keeps its place when `peers` grows or erases and moves its
        // elements.
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Peer> peers;

    void Run() {
        while (true) {
            pollfd wanted[] = {{socket.Get(), POLLIN, 0}, {wake.Get(), POLLIN, 0}};
            const int ready = ::poll(wanted, 2, -1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || wanted[1].revents) break;
            Descriptor peer(::accept4(socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!peer) continue;
            // Finished threads are joined first, so that they do not count against `MostPeers`
            // below. `peer` closes the connection when the loop goes on without a thread.
            Reap(false);
            if (peers.size() >= MostPeers) {
                engine::Log::Warning("Closed a link connection: too many are open", kEmitter);
                continue;
            }
            auto done = std::make_shared<std::atomic<bool>>(false);
            // `Release` passes the descriptor to the thread, whose `own` closes it after the
            // answer. `done` is set last, so a join that follows it has next to nothing to wait
            // for.
            peers.push_back({std::thread([this, fd = peer.Release(), done] {
                                 const Descriptor own(fd);
                                 Serve(own.Get());
                                 done->store(true);
                             }),
                             done});
        }
        // The wake-up ends every connection's wait as well.
        Reap(true);
    }

    /// Joins the threads of the connections served, or of all of them.
    void Reap(bool all) {
        // `erase` gives the next element, so the iterator moves on by hand only past a peer that
        // is kept.
        for (auto peer = peers.begin(); peer != peers.end();) {
            if (!all && !peer->done->load()) {
                ++peer;
                continue;
            }
            peer->thread.join();
            peer = peers.erase(peer);
        }
    }

    void Serve(int peer) {
        if (!SameUser(peer)) {
            engine::Log::Warning("Turned away a link from another user", kEmitter);
            return;
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(PeerTimeoutMilliseconds);
        std::optional<std::string> link = ReadAll(peer, MaxMessageBytes, deadline, wake.Get());
        // One newline at the end is dropped: "a\n" becomes "a", and "a\n\n" becomes "a\n".
        if (link && !link->empty() && link->back() == '\n') link->pop_back();
        bool accepted = false;
        if (!link) {
            engine::Log::Warning("Refused a hand-over that was too long or said nothing in time",
                                 kEmitter);
        } else {
            // An exception that left this thread's function would end the process; it is logged,
            // and the link counts as refused.
            try {
                accepted = onLink(std::move(*link));
            } catch (...) {
                engine::Log::CurrentException(kEmitter);
            }
        }
        WriteAll(peer, accepted ? kAccepted : kRefused);
    }
};

// If a step throws, the destructor does not run, but `_listener` still closes the descriptors
// opened so far. The thread starts last, so no failure before it leaves a running thread behind.
LinkChannel::LinkChannel(fs::path folder, Receiver onLink) : _listener(new Listener) {
    _listener->socketPath = folder / SocketFile;
    _listener->onLink = std::move(onLink);
    // Reads errno, so it has to be called straight after the call that failed.
    const auto fail = [&](std::string_view what) {
        throw std::runtime_error(fmt::format("cannot {} the link socket of the data folder {}: {}",
                                             what, folder.string(), std::strerror(errno)));
    };
    SocketAddress address = AddressIn(folder);
    if (address.length == 0) fail("reach");
    _listener->socket = Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!_listener->socket) fail("make");
    std::error_code ignored;
    // bind fails with EADDRINUSE while a file of that name exists, even when nobody listens on it.
    fs::remove(_listener->socketPath, ignored);
    if (::bind(_listener->socket.Get(), reinterpret_cast<const sockaddr*>(&address.address),
               address.length) != 0) {
        fail("bind");
    }
    ::chmod(_listener->socketPath.c_str(), 0600);
    if (::listen(_listener->socket.Get(), 8) != 0) fail("listen on");
    _listener->wake = Descriptor(::eventfd(0, EFD_CLOEXEC));
    if (!_listener->wake) fail("wake");
    _listener->thread = std::thread([listener = _listener.get()] { listener->Run(); });
}

// Joining waits for the connections too, and so for an `onLink` under way: the receiver must not
// wait for the thread that destroys the channel.
LinkChannel::~LinkChannel() {
    const uint64_t one = 1;
    if (::write(_listener->wake.Get(), &one, sizeof(one)) < 0) {
        engine::Log::Warning("Could not wake the link listener", kEmitter);
    }
    _listener->thread.join();
    std::error_code ignored;
    fs::remove(_listener->socketPath, ignored);
}

bool LinkChannel::Send(const fs::path& folder, std::string_view link) {
    if (link.size() > MaxMessageBytes) return false;
    SocketAddress address = AddressIn(folder);
    if (address.length == 0) return false;
    Descriptor socket;
    // Ten tries with nine pauses of 100 ms between them, so about 0.9 s when nothing ever listens.
    // A fresh socket is made for each try.
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kConnectRetryDelay);
        socket = Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socket) return false;
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address.address),
                      address.length) == 0) {
            break;
        }
        // No file yet, or a file nobody listens on: the states of a copy that is just starting.
        // Other errors would not pass with time.
        if (errno != ENOENT && errno != ECONNREFUSED) return false;
        // Leaves `socket` empty after the last try too, which the test after the loop reads as
        // failure.
        socket.Reset();
    }
    // The shutdown that follows ends the stream for the listener, which waits for that before it
    // judges the link, and leaves the other direction open for the answer.
    if (!socket || !WriteAll(socket.Get(), link)) return false;
    ::shutdown(socket.Get(), SHUT_WR);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMilliseconds);
    const std::optional<std::string> answer = ReadAll(socket.Get(), 64, deadline);
    return answer && *answer == kAccepted;
}

}  // namespace platform
