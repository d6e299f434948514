#pragma once

// A realtime socket to the game server for the local server's tests.

#include <boost/beast/websocket.hpp>

#include <string>
#include <vector>

#include "test_client.h"

namespace localserver::testing {

namespace websocket = beast::websocket;

/// A realtime socket to the game server, read and written synchronously; it signs in with the
/// token unless that is empty.
class Socket {
public:
    Socket(uint16_t port, const std::string& token) : _socket(_context) {
        beast::get_lowest_layer(_socket).connect(
            asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
        _socket.handshake("127.0.0.1", "/ws");
        if (token.empty()) return;
        hello = Ask({{"session", {{"token", token}}}});
        userId = hello.value("/session/user_id"_json_pointer, std::string());
    }

    /// Sends a message with a new "cid" and answers the reply with that cid; pushed messages
    /// met on the way are kept for Next.
    json Ask(json message) {
        message["cid"] = std::to_string(++_cid);
        _socket.write(asio::buffer(message.dump()));
        for (;;) {
            json reply = Read();
            if (reply.value("cid", std::string()) == message["cid"].get<std::string>())
                return reply;
            _pushed.push_back(std::move(reply));
        }
    }

    /// Sends text as it stands and answers the next message.
    json AskRaw(const std::string& text) {
        _socket.write(asio::buffer(text));
        return Read();
    }

    /// The next message the server sent unasked.
    json Next() {
        if (!_pushed.empty()) {
            json first = std::move(_pushed.front());
            _pushed.erase(_pushed.begin());
            return first;
        }
        return Read();
    }

    void Close() { _socket.close(websocket::close_code::normal); }

    /// Sends text as the first part of a message whose end does not follow.
    void WritePart(const std::string& text) { _socket.write_some(false, asio::buffer(text)); }
    /// True once the server has closed the socket; a message it sends instead is false.
    bool IsClosedByServer() {
        beast::flat_buffer buffer;
        beast::get_lowest_layer(_socket).expires_after(std::chrono::seconds(10));
        beast::error_code error;
        _socket.read(buffer, error);
        return error && error != beast::error::timeout;
    }

    json hello;
    std::string userId;

private:
    json Read() {
        beast::flat_buffer buffer;
        beast::get_lowest_layer(_socket).expires_after(std::chrono::seconds(10));
        _socket.read(buffer);
        return json::parse(beast::buffers_to_string(buffer.data()));
    }

    asio::io_context _context;
    websocket::stream<beast::tcp_stream> _socket;
    int _cid = 0;
    std::vector<json> _pushed;
};

}  // namespace localserver::testing
