/*
 * Runs WebSocket connections on one background thread and turns their traffic into tasks and
 * signals on the game's thread. Requests are posted to a connection's strand, queued and written
 * one at a time; the read loop hands arriving text back to the game's thread, where a message
 * either completes the request whose "cid" it carries or raises a signal. The two threads share
 * one state object, kept alive by the handlers in flight, and a generation number separates
 * handlers of an ended connection from those of its successor. A connect must have succeeded
 * before requests are accepted, and losing the connection fails the requests still waiting.
 */
#include "platform/game_server/game_server_socket.h"

#include <fmt/format.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/async/completion_source.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/web/web_routing.h"
#include "platform/game_server/game_server_json.h"

namespace platform::gameserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

// 4 << 20 is 4,194,304 bytes. A longer incoming message makes the read fail, which ends the
// connection like any other read error.
constexpr size_t kLongestMessage = 4 << 20;

/// The one network thread of every socket of the process. It is never destroyed: sockets held
/// by objects that end with the process must find their context still there.
class SocketThread {
public:
    static SocketThread& Instance() {
        static SocketThread* const thread = new SocketThread();
        return *thread;
    }
    asio::io_context& Context() { return _context; }

private:
    // The work guard keeps run() from returning while no socket has anything to do; without it the
    // thread would end at once and later posts would never run. `_work` is built from `_context`,
    // so the context must be declared first.
    SocketThread() : _work(asio::make_work_guard(_context)) {
        std::thread([this] { _context.run(); }).detach();
    }

    asio::io_context _context;
    asio::executor_work_guard<asio::io_context::executor_type> _work;
};

// Reads leniently: a list that is not an array gives no presences, entries that are not objects
// are skipped, and a missing key reads as an empty string.
std::vector<UserPresence> PresencesOf(const json& list) {
    std::vector<UserPresence> presences;
    if (!list.is_array()) return presences;
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        presences.push_back({entry.value("user_id", ""), entry.value("status", "")});
    }
    return presences;
}

}  // namespace

/// What the network thread shares with the game's thread. The stream and the write queue belong
/// to the network thread (touched only through `strand`); `pending` to the game's thread.
struct Socket::Impl : std::enable_shared_from_this<Socket::Impl> {
    Impl(std::string host, int port)
        : host(std::move(host)),
          port(port),
          strand(asio::make_strand(SocketThread::Instance().Context())) {}

    std::string host;
    int port;
    // Handlers bound to the strand never overlap, so the stream, queue, `writing` and `generation`
    // need no lock as long as they are touched from there.
    asio::strand<asio::io_context::executor_type> strand;
    std::unique_ptr<websocket::stream<beast::tcp_stream>> stream;
    std::deque<std::string> outgoing;
    bool writing = false;  // a write of the queue's front has not ended yet
    // Written on the strand but also read by the game's thread through IsConnected, hence atomic.
    std::atomic<bool> connected{false};
    // Raised when a connect begins and again when the connection is lost. From 0, the first
    // connect makes it 1, its loss 2 and the next connect 3, so a read started for 1 that ends
    // late matches neither.
    uint64_t generation = 0;  // of the connection; a stale read ends quietly
    // Weak, so that handlers holding this state do not keep the Socket itself alive; work posted
    // for a Socket that is gone does nothing.
    std::weak_ptr<Socket> owner;

    // The game's thread only.
    int64_t nextCid = 0;
    // Requests waiting for an answer, keyed by the decimal text of their cid.
    std::map<std::string, std::shared_ptr<engine::CompletionSource<std::string>>> pending;

    void Write(std::string text) {
        asio::post(strand, [this, self = shared_from_this(), text = std::move(text)]() mutable {
            // A text that arrives here after the connection is gone is dropped without an error;
            // its request is ended by OnDisconnected instead.
            if (!stream || !connected) return;
            outgoing.push_back(std::move(text));
            // The stream allows one asynchronous write at a time. While one runs, the text just
            // waits in the queue and the write's handler picks it up.
            if (!writing) WriteNext();
        });
    }

    /// Writes the front of the queue. The text stays in the queue until its write has ended,
    /// because the write reads it until then, also when the connection is lost meanwhile.
    void WriteNext() {
        writing = true;
        // Appending to a deque leaves references to its elements valid, so texts may be queued
        // while the front is being written. The generation is captured now, to tell later whether
        // a failure belongs to the connection still in use.
        stream->async_write(
            asio::buffer(outgoing.front()),
            asio::bind_executor(strand, [this, self = shared_from_this(), forGeneration = generation](
                                            beast::error_code error, size_t) {
                writing = false;
                outgoing.pop_front();
                // A failure of the current connection drops the waiting texts too. A failure from
                // an earlier connection must not, because the texts behind it may already have
                // been queued for a newer one.
                if (error && forGeneration == generation) {
                    outgoing.clear();
                    return;
                }
                // Also starts texts queued on a new connection while the old one's last write was
                // still ending, since `writing` held them back until now.
                if (!outgoing.empty() && stream && connected) WriteNext();
            }));
    }

    // Keeps one read outstanding by starting the next from the handler of the last. The buffer is
    // shared with the handler because it must outlive this call.
    void ReadLoop(uint64_t forGeneration, std::shared_ptr<beast::flat_buffer> buffer) {
        stream->async_read(
            *buffer, asio::bind_executor(strand, [this, self = shared_from_this(), forGeneration,
                                                  buffer](beast::error_code error, size_t) {
                // Must come before the error check: closing a socket ends its read with an error,
                // and a stale one would otherwise call Lost on the connection that followed.
                if (forGeneration != generation) return;
                if (error) {
                    Lost();
                    return;
                }
                // Copied out before the buffer is emptied for the next message, as the game's
                // thread uses the text later.
                std::string text = beast::buffers_to_string(buffer->data());
                buffer->consume(buffer->size());
                MainThread([weak = owner, text = std::move(text)] {
                    if (auto socket = weak.lock()) socket->OnMessage(text);
                });
                ReadLoop(forGeneration, buffer);
            }));
    }

    /// On the network thread: the connection broke or was closed.
    void Lost() {
        // The exchange lets one call per connection see true, so OnDisconnected is posted once
        // even if Close and a read error both lead here. On a socket that was not connected,
        // nothing is reported.
        const bool was = connected.exchange(false);
        ++generation;
        if (stream) {
            beast::error_code ignored;
            beast::get_lowest_layer(*stream).socket().close(ignored);
        }
        // A text being written is dropped when its write ends; the rest goes now.
        outgoing.erase(writing ? outgoing.begin() + 1 : outgoing.begin(), outgoing.end());
        if (was) {
            MainThread([weak = owner] {
                if (auto socket = weak.lock()) socket->OnDisconnected();
            });
        }
    }

    static void MainThread(std::function<void()> work) {
        engine::MainThread::Post(std::move(work));
    }
};

// The owner link needs the finished shared_ptr, so it is set after construction, before any
// connection can post a message to it.
std::shared_ptr<Socket> Socket::Create(std::string host, int port, bool /*mainThreadEvents*/) {
    std::shared_ptr<Socket> socket(new Socket(std::make_shared<Impl>(std::move(host), port)));
    socket->_impl->owner = socket;
    return socket;
}

Socket::~Socket() {
    // The network thread may still hold the state: close it there, after which it is freed.
    std::shared_ptr<Impl> impl = _impl;
    // Unlike Lost, this reports nothing, as no owner is left to tell. The lambda's copy of the
    // pointer keeps the state alive until the strand has run it, and the new generation silences
    // the read that the close ends.
    asio::post(impl->strand, [impl] {
        impl->connected = false;
        ++impl->generation;
        if (impl->stream) {
            beast::error_code ignored;
            beast::get_lowest_layer(*impl->stream).socket().close(ignored);
        }
    });
}

bool Socket::IsConnected() const { return _impl->connected; }

void Socket::Close() {
    std::shared_ptr<Impl> impl = _impl;
    // Only queues the closing, so IsConnected may still be true when this returns. If a connect is
    // running on the strand, the closing waits until its steps have ended.
    asio::post(impl->strand, [impl] { impl->Lost(); });
}

// The coroutine prepares the address and greeting on the game's thread, leaves the network steps
// to the strand and resumes once `finish` has posted the outcome back. On a socket already
// connected it returns at once, without signing in again or raising Connected.
engine::Task<void> Socket::ConnectAsync(std::shared_ptr<Session> session, bool appearOnline,
                                        int timeoutSeconds, std::string languageTag) {
    // Keeps the Socket alive while the coroutine is suspended, even if the caller lets go of it.
    const std::shared_ptr<Socket> self = shared_from_this();
    if (IsConnected()) co_return;
    auto done = std::make_shared<engine::CompletionSource<void>>();
    std::shared_ptr<Impl> impl = _impl;
    const std::string hello =
        json{{"session", {{"token", session->token}, {"lang", languageTag}}}}.dump();
    // The game's own host leads where the web layer routes it, as for every HTTP request.
    std::string host = impl->host;
    std::string port = std::to_string(impl->port);
    if (host == engine::WebRouting::LocalHost) {
        const std::optional<std::string> routed = engine::WebRouting::LocalServerAddress();
        // Thrown before BeginExternal, so there is no count to take back.
        if (!routed) throw TransportError("No local server is known for " + host);
        // The last colon separates the port, because an IPv6 host has colons of its own:
        // "[::1]:8080" splits into "[::1]" and "8080", and removing the brackets leaves "::1" for
        // the resolver.
        const size_t colon = routed->rfind(':');
        host = routed->substr(0, colon);
        if (host.size() > 1 && host.front() == '[') host = host.substr(1, host.size() - 2);
        port = routed->substr(colon + 1);
    }
    // Balanced by the EndExternal in `finish`, so a path that returns from the steps below has to
    // call `finish` exactly once.
    engine::Workers::BeginExternal();
    asio::post(impl->strand, [impl, done, hello, timeoutSeconds, host, port] {
        // Connects, upgrades and signs in one step after another on the network thread; the
        // outcome goes to the game's thread.
        const auto finish = [done](std::string failure, long code) {
            engine::MainThread::Post([done, failure, code] {
                if (failure.empty()) {
                    done->TrySetResult();
                } else if (code != 0) {
                    done->TrySetException(std::make_exception_ptr(ApiError(401, code, failure)));
                } else {
                    done->TrySetException(std::make_exception_ptr(TransportError(failure)));
                }
                engine::Workers::EndExternal();
            });
        };
        // Handlers left from an earlier connection become stale before the stream is replaced.
        ++impl->generation;
        impl->stream = std::make_unique<websocket::stream<beast::tcp_stream>>(impl->strand);
        auto& stream = *impl->stream;
        stream.read_message_max(kLongestMessage);
        // The steps share this error and run only while it is clear, so the message reported is
        // that of the first step that failed.
        beast::error_code error;
        const auto timeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 30);
        tcp::resolver resolver(impl->strand);
        const auto endpoints = resolver.resolve(host, port, error);
        if (!error) {
            beast::get_lowest_layer(stream).expires_after(timeout);
            beast::get_lowest_layer(stream).connect(endpoints, error);
        }
        // Only loopback is reached, as by the web layer.
        if (!error && !beast::get_lowest_layer(stream)
                           .socket()
                           .remote_endpoint(error)
                           .address()
                           .is_loopback())
            error = asio::error::access_denied;
        // The handshake names the configured host and port, even when a routed address was
        // dialled.
        if (!error) stream.handshake(fmt::format("{}:{}", impl->host, impl->port), "/ws", error);
        // The greeting with the session token must be the first message; the server's reply to it
        // decides whether the socket is signed in.
        if (!error) stream.text(true), stream.write(asio::buffer(hello), error);
        beast::flat_buffer buffer;
        if (!error) stream.read(buffer, error);
        if (error) {
            beast::error_code ignored;
            beast::get_lowest_layer(stream).socket().close(ignored);
            return finish(fmt::format("Could not connect the realtime socket to {}:{}: {}", host,
                                      port, error.message()),
                          0);
        }
        // Parsing without exceptions turns malformed text into a value that is not an object,
        // which is handled as a refusal.
        const json answer = json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
        if (!answer.is_object() || !answer.contains("session")) {
            beast::error_code ignored;
            beast::get_lowest_layer(stream).socket().close(ignored);
            // Takes the code from "error" in the answer, or 16, the code for a refused session,
            // when there is none.
            const long code =
                answer.is_object() ? answer.value("/error/code"_json_pointer, 16L) : 16L;
            return finish(
                answer.is_object() ? answer.dump() : "The realtime socket refused the session",
                code);
        }
        // The TCP layer's own deadline has to be off before the WebSocket layer's timeouts take
        // over; otherwise the connect deadline could end a healthy connection.
        beast::get_lowest_layer(stream).expires_never();
        stream.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        // Set before `finish` posts the outcome: the resumed coroutine may call UpdateStatusAsync
        // at once, and both Ask and Write check this flag.
        impl->connected = true;
        impl->ReadLoop(impl->generation, std::make_shared<beast::flat_buffer>());
        finish({}, 0);
    });
    co_await done->Task();
    // Connected is raised after the server has accepted the status, so listeners find the account
    // already shown as online.
    if (appearOnline) co_await UpdateStatusAsync("online");
    _connected.Invoke();
}

// Sends one request and waits for the answer with the same cid. The first call, with kind
// "status_update" and body {"status":"online"}, sends
// {"cid":"1","status_update":{"status":"online"}}. The result is the whole message text, which the
// caller parses for its own part.
engine::Task<std::string> Socket::Ask(std::string kind, std::string bodyJson) {
    const std::shared_ptr<Socket> self = shared_from_this();
    if (!IsConnected()) throw TransportError("The realtime socket is not connected");
    const std::string cid = std::to_string(++_impl->nextCid);
    auto answer = std::make_shared<engine::CompletionSource<std::string>>();
    // Registered without suspending since the check above, so if the connection is lost from here
    // on, the OnDisconnected posted afterwards finds this entry and ends it.
    _impl->pending[cid] = answer;
    engine::Workers::BeginExternal();
    json message = {{"cid", cid}};
    message[kind] = json::parse(bodyJson);
    _impl->Write(message.dump());
    // Takes the count back when the coroutine ends, whether the answer arrives or an exception is
    // thrown.
    struct EndExternal {
        ~EndExternal() { engine::Workers::EndExternal(); }
    } end;
    co_return co_await answer->Task();
}

// A text cid marks an answer and is looked at first; without one, the message is tried as a
// presence event and then as notifications. Other messages are ignored.
void Socket::OnMessage(const std::string& text) {
    const json message = json::parse(text, nullptr, false);
    if (!message.is_object()) {
        engine::Log::Warning("The realtime socket received a message that is not a JSON object",
                             "GameServerSocket");
        return;
    }
    if (const auto cid = message.find("cid"); cid != message.end() && cid->is_string()) {
        const auto found = _impl->pending.find(cid->get<std::string>());
        // An answer that no request is waiting for is dropped.
        if (found == _impl->pending.end()) return;
        const auto answer = found->second;
        // Removed before it is completed, so that whatever the completion sets off finds the map
        // already without this request.
        _impl->pending.erase(found);
        if (const auto error = message.find("error"); error != message.end()) {
            // An error that is not an object, or has no code, counts as code 13.
            const long code = error->is_object() ? error->value("code", 13L) : 13L;
            answer->TrySetException(std::make_exception_ptr(ApiError(200, code, error->dump())));
        } else {
            answer->TrySetResult(text);
        }
        return;
    }
    if (const auto event = message.find("status_presence_event"); event != message.end()) {
        StatusPresenceEvent presence;
        // An event of another shape still raises the signal, with both lists empty.
        if (event->is_object()) {
            presence.joins = PresencesOf(event->value("joins", json::array()));
            presence.leaves = PresencesOf(event->value("leaves", json::array()));
        }
        _presence.Invoke(presence);
        return;
    }
    if (const auto pushed = message.find("notifications"); pushed != message.end()) {
        // The list sits one level down, as in {"notifications":{"notifications":[...]}}; a missing
        // inner list raises nothing.
        const json list =
            pushed->is_object() ? pushed->value("notifications", json::array()) : json::array();
        for (const auto& entry : list) _notification.Invoke(NotificationOf(entry));
    }
}

void Socket::OnDisconnected() {
    // Every request in flight ends: its answer can no longer come.
    auto pending = std::move(_impl->pending);
    _impl->pending.clear();
    for (auto& [cid, answer] : pending) {
        answer->TrySetException(
            std::make_exception_ptr(TransportError("The realtime socket closed")));
    }
    // Raised last, when the waiting requests have already been given their failure.
    _closed.Invoke();
}

engine::Task<void> Socket::UpdateStatusAsync(std::string status) {
    // The reply's content is not needed; a refusal or a lost connection still reaches the caller
    // as the exception from Ask.
    co_await Ask("status_update", json{{"status", status}}.dump());
}

engine::Task<Status> Socket::FollowUsersAsync(std::vector<std::string> userIds,
                                              std::vector<std::string> /*usernames*/) {
    const std::string reply = co_await Ask("status_follow", json{{"user_ids", userIds}}.dump());
    const json answer = json::parse(reply, nullptr, false);
    Status status;
    // A reply without "/status/presences" gives an empty Status, the same as when none of the
    // followed accounts shows a status.
    if (answer.is_object())
        status.presences =
            PresencesOf(answer.value("/status/presences"_json_pointer, json::array()));
    co_return status;
}

engine::Task<void> Socket::UnfollowUsersAsync(std::vector<std::string> userIds) {
    co_await Ask("status_unfollow", json{{"user_ids", userIds}}.dump());
}

engine::Task<RpcResult> Socket::RpcAsync(std::string id, std::string payload) {
    // The payload travels as a JSON string, not as a nested object, and an empty one is sent as
    // the text "null".
    const std::string reply = co_await Ask(
        "rpc", json{{"id", id}, {"payload", payload.empty() ? "null" : payload}}.dump());
    const json answer = json::parse(reply, nullptr, false);
    // The id is the caller's own, not read from the reply; a reply without a payload gives an
    // empty string.
    co_return RpcResult{id, answer.is_object()
                                ? answer.value("/rpc/payload"_json_pointer, std::string())
                                : std::string()};
}

}  // namespace platform::gameserver
