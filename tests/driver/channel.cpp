/*
 * Carries newline-ended messages over a connected socket that the object owns and closes. Send
 * writes whole lines under a mutex, so lines from several threads cannot mix; Receive gathers
 * bytes in _buffer, hands out one line at a time and keeps the rest for the next call.
 */
#include "driver/channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace driver {

Channel::Channel(int fd) : _fd(fd) {}

Channel::~Channel() { ::close(_fd); }

bool Channel::Send(std::string_view line) {
    std::string message(line);
    message += '\n';
    std::lock_guard lock(_sendMutex);
    size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL: a vanished peer is an answer, not a SIGPIPE.
        const ssize_t n = ::send(_fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

Channel::Status Channel::Receive(std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The buffer is searched before the deadline is checked, so even a zero timeout hands out a
    // line that is already held.
    while (true) {
        const size_t newline = _buffer.find('\n');
        if (newline != std::string::npos) {
            line.assign(_buffer, 0, newline);
            _buffer.erase(0, newline + 1);
            return Status::Line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Status::TimedOut;
        pollfd watch{_fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Status::Closed;
        if (ready == 0) return Status::TimedOut;
        char chunk[65536];
        const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Status::Closed;
        // One recv may bring part of a line or several: after "a\nb", "a" is returned and "b"
        // waits for its newline.
        _buffer.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace driver
