/*
 * Provides a small threaded HTTP server and a port that refuses connections, for tests of the web
 * client. One thread accepts connections and gives each its own thread, which reads a request,
 * records it, asks the test's handler for the raw answer and sends that back. The records and the
 * stop flag are shared between these threads under one mutex. Destroying the server wakes held
 * handlers and waits for its threads to end.
 */
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/text/unicode.h"

namespace engine::testing {

/// One request as the test server received it.
struct ReceivedExchange {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Returns a copy of the first header that matches without regard to case. A header sent with
    // an empty value gives an empty string, an absent one gives nullopt.
    std::optional<std::string> Header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (EqualsIgnoreCase(key, name)) return value;
        }
        return std::nullopt;
    }
};

/// A small HTTP/1.1 server on a loopback port whose answers are raw bytes chosen by the test,
/// so that a test can also answer late, wrongly or not at all. One request per connection.
class TestHttpServer {
public:
    using Handler = std::function<std::string(const ReceivedExchange&)>;

    explicit TestHttpServer(Handler handler) : _handler(std::move(handler)) {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The zeroed address leaves the port at 0, which lets the system choose a free one. The
        // choice is read back below, so servers in the same test do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 64);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // The thread starts last because it uses the listener at once.
        _acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~TestHttpServer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        // Handlers waiting in Hold wake up here. Without this, joining their threads below would
        // take as long as the longest hold.
        _stopped.notify_all();
        // The acceptor has to end first, since it is the one that adds to the list of connections
        // walked on the next line.
        _acceptor.join();
        for (std::thread& connection : _connections) connection.join();
        ::close(_listener);
    }

    uint16_t Port() const { return _port; }
    std::string Url(std::string_view path) const {
        return fmt::format("http://127.0.0.1:{}{}", _port, path);
    }

    std::vector<ReceivedExchange> Received() const {
        std::lock_guard lock(_mutex);
        return _received;
    }

    /// Holds a handler back for `seconds`, or until the server stops.
    void Hold(double seconds) {
        std::unique_lock lock(_mutex);
        // The wait releases the mutex, so other connections can still be recorded meanwhile. The
        // condition makes a hold that begins after the stop return at once.
        _stopped.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return _stopping; });
    }

    // The length is taken from the body, so "no such page" is announced as 12 bytes. Extra headers
    // must each end with a line break, because the blank line that closes the head follows them
    // directly.
    static std::string Answer(int status, std::string_view reason, std::string_view body,
                              std::string_view extraHeaders = {}) {
        return fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}",
                           status, reason, body.size(), extraHeaders, body);
    }

private:
    void AcceptLoop() {
        for (;;) {
            {
                std::lock_guard lock(_mutex);
                if (_stopping) return;
            }
            pollfd waiting{_listener, POLLIN, 0};
            // Waiting at most 20 ms at a time brings the loop back to the stop flag; a plain
            // blocking accept would not notice it.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            _connections.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int client) {
        std::string data;
        char buffer[65536];
        size_t headerEnd = std::string::npos;
        // The search covers everything received so far, so an end of head split between two reads
        // is still found.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                ::close(client);
                return;
            }
            data.append(buffer, size_t(got));
        }
        ReceivedExchange exchange = ParseHead(data.substr(0, headerEnd));
        const size_t length = std::stoul(exchange.Header("Content-Length").value_or("0"));
        // Body bytes may have arrived together with the head. They are kept from just past the
        // four characters of the blank line, and the loop reads only what is left.
        exchange.body = data.substr(headerEnd + 4);
        while (exchange.body.size() < length) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            exchange.body.append(buffer, size_t(got));
        }
        {
            // The lock ends before the handler is called, because the handler may call Hold, which
            // takes the same mutex. Recording first also lets a test see a request whose answer is
            // still held back.
            std::lock_guard lock(_mutex);
            _received.push_back(exchange);
        }
        const std::string answer = _handler(exchange);
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    static ReceivedExchange ParseHead(const std::string& head) {
        ReceivedExchange exchange;
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        exchange.method = requestLine.substr(0, space);
        // The target lies between the first and the last space. In "GET /items?id=7 HTTP/1.1"
        // these are at 3 and 15, which leaves 15 - 3 - 1 = 11 characters.
        exchange.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            // On the last header line no further line break is found. The line then runs to the
            // end of the text, and the loop stops after it.
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(
                start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const size_t value = line.find_first_not_of(' ', colon + 1);
            exchange.headers.emplace_back(line.substr(0, colon),
                                          value == std::string::npos ? "" : line.substr(value));
        }
        return exchange;
    }

    Handler _handler;
    int _listener = -1;
    uint16_t _port = 0;
    std::thread _acceptor;
    std::vector<std::thread> _connections;  // the acceptor's thread only, until it has ended
    // Guards the received exchanges and the stop flag; mutable so that the const Received can lock
    // it.
    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    std::vector<ReceivedExchange> _received;
    bool _stopping = false;
};

/// A loopback port that surely refuses connections for as long as this lives: a socket bound to
/// it that never listens, so that no other program can take the port meanwhile.
class RefusedPort {
public:
    RefusedPort() {
        _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback port could be held");
        }
        _port = ntohs(address.sin_port);
    }
    ~RefusedPort() {
        if (_socket >= 0) ::close(_socket);
    }
    // A copy would close the same socket a second time, so copying is ruled out.
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    uint16_t Port() const { return _port; }

private:
    int _socket = -1;
    uint16_t _port = 0;
};

}  // namespace engine::testing
