/*
 * Holds a WebSocket connection to a push partner on this machine and turns its texts into signals
 * and finished subscriptions. `Listen` stores the token and starts connecting; `ConnectHere` opens
 * the stream and announces the token, `ReadLoop` then passes texts to `OnText`, and a break leads
 * through `Lost` and `Retry` back to `ConnectHere`. Stream, queue and timer are handled on a
 * strand of the network thread, pending subscriptions and signals on the main thread. Work crosses
 * between them through `asio::post` and `MainThread::Post`. A generation number tells reads of an
 * old connection from those of the current one.
 */
#include "platform/push_messaging.h"

#include <fmt/format.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <map>
#include <thread>

#include "engine/async/completion_source.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/web/web_request.h"
#include "engine/web/web_routing.h"
#include "platform/device_identity.h"

namespace platform {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

constexpr const char* kEmitter = "PushMessaging";
constexpr const char* kRegisterUrl = "http://quorvane.localhost/push/v1/register";
constexpr const char* kSocketPath = "/push/v1/socket";
// 262,144 bytes. A longer message fails the read, which is then treated like a lost connection.
constexpr size_t kLongestMessage = 256 << 10;
constexpr auto kReconnectDelay = std::chrono::seconds(5);

/// The network thread of the partner's connection; never destroyed, as the connection may end
/// with the process.
asio::io_context& NetworkContext() {
    struct Network {
        // The work guard keeps `run` from returning while nothing is queued; without it the thread
        // would end before the first connection.
        Network() : work(asio::make_work_guard(context)) {
            std::thread([this] { context.run(); }).detach();
        }
        // Declared before `work`, which is made from it: members are initialised in the order of
        // declaration.
        asio::io_context context;
        asio::executor_work_guard<asio::io_context::executor_type> work;
    };
    static Network* const network = new Network();
    return network->context;
}

}  // namespace

/// The stream and its queue belong to the network thread (through `strand`); the pending
/// subscriptions and the signals to the main thread.
struct PushMessaging::Impl : std::enable_shared_from_this<PushMessaging::Impl> {
    // Must be owned by a shared_ptr, because the handlers keep the object alive through
    // `shared_from_this`. `strand` is declared first, as the timer is built on it.
    Impl() : strand(asio::make_strand(NetworkContext())), timer(strand) {}

    asio::strand<asio::io_context::executor_type> strand;
    asio::steady_timer timer;
    std::unique_ptr<websocket::stream<beast::tcp_stream>> stream;
    // While `writing` is true the front text is being sent and must stay where it is.
    std::deque<std::string> outgoing;
    bool writing = false;
    bool wanted = false;  // Listen was called and Stop was not
    std::string token;
    // Atomic because the network thread sets it and `SubscribeAsync` reads it on the main thread.
    std::atomic<bool> connected{false};
    // Raised by each connection attempt and each loss; a read handler that carries an older number
    // does nothing.
    uint64_t generation = 0;

    // The main thread's.
    int64_t nextId = 0;
    struct PendingTopic {
        std::string topic;
        std::shared_ptr<engine::CompletionSource<void>> done;
    };
    std::map<int64_t, PendingTopic> pending;
    engine::Signal<const PushMessage&> onMessage;
    engine::Signal<const std::string&> onToken;

    void Connect() {
        const std::optional<std::string> routed = engine::WebRouting::LocalServerAddress();
        if (!routed) return;
        // The last colon, as an IPv6 host has colons itself: "[::1]:8080" gives the port "8080"
        // and the host "[::1]", which loses its brackets below, since the resolver takes "::1".
        const size_t colon = routed->rfind(':');
        std::string host = routed->substr(0, colon);
        if (host.size() > 1 && host.front() == '[') host = host.substr(1, host.size() - 2);
        const std::string port = routed->substr(colon + 1);
        asio::post(strand,
                   [self = shared_from_this(), host, port] { self->ConnectHere(host, port); });
    }

    void ConnectHere(const std::string& host, const std::string& port) {
        // Checked on the strand, so a `Stop` that ran before this attempt prevents it, and a
        // repeated `Listen` leaves an open connection alone.
        if (!wanted || connected) return;
        ++generation;
        stream = std::make_unique<websocket::stream<beast::tcp_stream>>(strand);
        stream->read_message_max(kLongestMessage);
        // The calls up to the first answer block, and each is skipped once `error` is set, so the
        // first failure is the one reported. Other work of the strand, such as a `Stop`, runs
        // after them.
        beast::error_code error;
        tcp::resolver resolver(strand);
        const auto endpoints = resolver.resolve(host, port, error);
        if (!error) {
            beast::get_lowest_layer(*stream).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(*stream).connect(endpoints, error);
        }
        // The partner is reached on this machine only, as every address of the game is.
        if (!error && !beast::get_lowest_layer(*stream)
                           .socket()
                           .remote_endpoint(error)
                           .address()
                           .is_loopback())
            error = asio::error::access_denied;
        if (!error) stream->handshake(engine::WebRouting::LocalHost, kSocketPath, error);
        if (!error)
            stream->text(true), stream->write(asio::buffer(json{{"listen", token}}.dump()), error);
        beast::flat_buffer buffer;
        if (!error) stream->read(buffer, error);
        // Parsing without exceptions gives a discarded value for broken text, which is not an
        // object and so counts as a refusal below.
        const json answer =
            error ? json() : json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
        if (error || !answer.is_object() || !answer.value("listening", false)) {
            beast::error_code ignored;
            beast::get_lowest_layer(*stream).socket().close(ignored);
            // Without a network error the partner itself declined, and its answer is the
            // explanation.
            const std::string why = error ? error.message() : answer.dump();
            engine::MainThread::Post([why] {
                engine::Log::Warning("the push partner could not be reached: " + why, kEmitter);
            });
            return Retry(host, port);
        }
        // The WebSocket layer has timeouts of its own, set on the next line; the two kinds should
        // not run together.
        beast::get_lowest_layer(*stream).expires_never();
        stream->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        connected = true;
        ReadLoop(generation, std::make_shared<beast::flat_buffer>(), host, port);
        // Subscriptions asked for while the connection was not open go out now.
        engine::MainThread::Post([self = shared_from_this()] {
            // An entry stays in `pending` until it is answered, so a subscription that was
            // unanswered when a connection broke is sent again on the next one.
            for (const auto& [id, wanted] : self->pending)
                self->Write(json{{"subscribe", wanted.topic}, {"id", id}}.dump());
        });
    }

    void Retry(const std::string& host, const std::string& port) {
        // Setting a new expiry cancels an earlier wait, so one retry at most is pending.
        timer.expires_after(kReconnectDelay);
        timer.async_wait([self = shared_from_this(), host, port](beast::error_code error) {
            // A cancelled wait arrives with an error and ends here. If `Stop` came too late to
            // cancel it, `ConnectHere` still sees that `wanted` is false.
            if (!error) self->ConnectHere(host, port);
        });
    }

    // One read at a time, each started by the handler of the last. The handler holds the buffer,
    // which has to outlive the read, and the address for a retry.
    void ReadLoop(uint64_t forGeneration, std::shared_ptr<beast::flat_buffer> buffer,
                  std::string host, std::string port) {
        stream->async_read(
            *buffer, asio::bind_executor(strand, [self = shared_from_this(), forGeneration, buffer,
                                                  host, port](beast::error_code error, size_t) {
                // `Lost` closes the socket, which makes the open read fail. That handler must not
                // end a newer connection or start a second retry, and the changed number stops it
                // here.
                if (forGeneration != self->generation) return;
                if (error) {
                    self->Lost();
                    if (self->wanted) self->Retry(host, port);
                    return;
                }
                std::string text = beast::buffers_to_string(buffer->data());
                // Without this the next message would be appended to the one just read.
                buffer->consume(buffer->size());
                engine::MainThread::Post([self, text = std::move(text)] { self->OnText(text); });
                self->ReadLoop(forGeneration, buffer, host, port);
            }));
    }

    void Lost() {
        connected = false;
        ++generation;
        if (stream) {
            beast::error_code ignored;
            beast::get_lowest_layer(*stream).socket().close(ignored);
        }
        // The text being written is kept, since the write still points into it; its handler
        // removes it. With three queued and a write running, the last two go.
        outgoing.erase(writing ? outgoing.begin() + 1 : outgoing.begin(), outgoing.end());
    }

    void Write(std::string text) {
        asio::post(strand, [self = shared_from_this(), text = std::move(text)]() mutable {
            // A text without a connection is dropped, not kept. Subscriptions outlast this because
            // they also stand in `pending`.
            if (!self->stream || !self->connected) return;
            self->outgoing.push_back(std::move(text));
            // A WebSocket stream allows one write at a time; a running one picks up the new text
            // when it is done.
            if (!self->writing) self->WriteNext();
        });
    }

    void WriteNext() {
        writing = true;
        // The buffer refers to the string in the queue without copying it. Adding to the end of a
        // deque leaves that reference valid.
        stream->async_write(asio::buffer(outgoing.front()),
                            asio::bind_executor(strand, [self = shared_from_this()](
                                                            beast::error_code error, size_t) {
                                self->writing = false;
                                self->outgoing.pop_front();
                                if (error) return self->outgoing.clear();
                                if (!self->outgoing.empty() && self->stream && self->connected)
                                    self->WriteNext();
                            }));
    }

    /// On the main thread: one text of the partner.
    void OnText(const std::string& text) {
        // A message is looked for first, then a token, and what remains is taken as the answer to
        // a request, matched by its id.
        const json answer = json::parse(text, nullptr, false);
        if (!answer.is_object()) return;
        if (answer.contains("message")) {
            // Written out as text again so that `FromJson` is the one place that reads a message.
            if (auto message = FromJson(answer["message"].dump())) onMessage.Invoke(*message);
            return;
        }
        if (answer.contains("token") && answer["token"].is_string()) {
            onToken.Invoke(answer["token"].get<std::string>());
            return;
        }
        // Ids start at 1, so the -1 of an answer without an id matches nothing.
        const int64_t id = answer.value("id", int64_t(-1));
        const auto found = pending.find(id);
        if (found == pending.end()) return;
        // Kept and erased from the map before it completes, so that code resumed by it may
        // subscribe again without disturbing the entry in use here.
        const auto done = found->second.done;
        pending.erase(found);
        if (answer.contains("error")) {
            done->TrySetException(
                std::make_exception_ptr(std::runtime_error(answer["error"].dump())));
        } else {
            done->TrySetResult();
        }
    }
};

PushMessaging::PushMessaging() : _impl(std::make_shared<Impl>()) {}

PushMessaging& PushMessaging::Instance() {
    static PushMessaging* const instance = new PushMessaging();
    return *instance;
}

engine::Signal<const PushMessage&>& PushMessaging::OnMessageReceived() { return _impl->onMessage; }
engine::Signal<const std::string&>& PushMessaging::OnTokenReceived() { return _impl->onToken; }

engine::Task<std::string> PushMessaging::RequestTokenAsync() {
    engine::WebRequest request = engine::WebRequest::Post(
        kRegisterUrl, json{{"device", DeviceIdentity::DeviceId()}}.dump(), "application/json");
    request.SetTimeout(20);
    const engine::WebResponse response = co_await request.Send();
    const json answer = json::parse(response.body, nullptr, false);
    // The status must be 200 exactly: a 201 with a token still throws. The body was parsed without
    // exceptions, so broken JSON ends in this error as well.
    if (!response.IsSuccess() || response.status != 200 || !answer.is_object() ||
        !answer.contains("token") || !answer["token"].is_string())
        throw std::runtime_error(
            fmt::format("the push partner answered {}: {}", response.status, response.body));
    co_return answer["token"].get<std::string>();
}

void PushMessaging::Listen(std::string token) {
    std::shared_ptr<Impl> impl = _impl;
    asio::post(impl->strand, [impl, token = std::move(token)] {
        // The same token again changes nothing. A different one drops the open connection, because
        // the token is announced just once, at its start.
        if (impl->wanted && impl->token == token) return;
        if (impl->connected) impl->Lost();
        impl->wanted = true;
        impl->token = token;
    });
    // Posted after the block above; the strand keeps that order, so `ConnectHere` finds `wanted`
    // and `token` already set.
    impl->Connect();
}

void PushMessaging::Stop() {
    std::shared_ptr<Impl> impl = _impl;
    asio::post(impl->strand, [impl] {
        // Cleared in the same strand step as the rest, so no handler can run in between and
        // reconnect. Pending subscriptions are left waiting for a later `Listen`.
        impl->wanted = false;
        impl->timer.cancel();
        impl->Lost();
    });
}

engine::Task<void> PushMessaging::SubscribeAsync(std::string topic) {
    auto done = std::make_shared<engine::CompletionSource<void>>();
    const std::shared_ptr<Impl> impl = Instance()._impl;
    const int64_t id = ++impl->nextId;
    // Entered before anything is sent, so the answer finds it. The wait below ends when the
    // partner answers, and throws if the answer holds an error.
    impl->pending[id] = {topic, done};
    // Without a connection the subscription waits for it.
    if (impl->connected) impl->Write(json{{"subscribe", topic}, {"id", id}}.dump());
    co_await done->Task();
}

void PushMessaging::Unsubscribe(std::string topic) {
    // Nobody waits for this: the id is not in `pending`, so `OnText` ignores the answer.
    _impl->Write(json{{"unsubscribe", topic}, {"id", ++_impl->nextId}}.dump());
}

std::optional<PushMessage> PushMessaging::FromJson(std::string_view text) {
    // Ordered, so that the data keep the order the message gives them.
    const nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    PushMessage message;
    // A field that is missing or is not a string reads as empty text, so one odd field does not
    // cost the whole message.
    const auto textOf = [](const nlohmann::ordered_json& object, const char* key) {
        return object.contains(key) && object[key].is_string() ? object[key].get<std::string>()
                                                               : std::string();
    };
    if (value.contains("notification") && value["notification"].is_object())
        message.notification = PushMessage::Notification{textOf(value["notification"], "title"),
                                                         textOf(value["notification"], "body")};
    message.from = textOf(value, "from");
    if (value.contains("link") && value["link"].is_string())
        message.link = value["link"].get<std::string>();
    if (value.contains("data") && value["data"].is_object()) {
        for (const auto& [key, entry] : value["data"].items()) {
            // Entries that are not strings are left out: {"a":"1","b":2} yields "a" alone.
            if (entry.is_string()) message.data.emplace_back(key, entry.get<std::string>());
        }
    }
    return message;
}

}  // namespace platform
