#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

namespace driver {

/// One end of the socket between the driver and its game process. Messages are lines of JSON.
/// Send may be called from any thread (the game's log sink writes from worker threads);
/// Receive from one thread only.
class Channel {
public:
    explicit Channel(int fd);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    /// Sends one line; false when the other end has gone.
    bool Send(std::string_view line);

    enum class Status { Line, Closed, TimedOut };
    /// Waits up to `timeout` for the next line, which it stores without its newline.
    Status Receive(std::string& line, std::chrono::milliseconds timeout);

private:
    int _fd;
    std::mutex _sendMutex;
    std::string _buffer;
};

}  // namespace driver
