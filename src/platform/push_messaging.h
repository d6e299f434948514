#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/signal.h"

namespace platform {

/// One message of the push partner.
struct PushMessage {
    struct Notification {
        std::string title;
        std::string body;
    };
    std::optional<Notification> notification;
    std::string from;
    std::optional<std::string> link;
    /// In the order the message gives them.
    std::vector<std::pair<std::string, std::string>> data;
};

/// The push messaging partner's desktop stand-in, on the local server: the device's
/// registration token, and a WebSocket kept open on a network thread of its own through which
/// messages arrive, topics are subscribed, and which is opened again a few seconds after it is
/// lost. Signals are raised at the start of a frame, on the main thread.
class PushMessaging {
public:
    static PushMessaging& Instance();

    /// This device's token, given out by the partner on its first request and the same after.
    /// Fails with std::runtime_error when the partner does not answer.
    static engine::Task<std::string> RequestTokenAsync();
    /// Keeps the connection open for that token from now on.
    void Listen(std::string token);
    /// Closes the connection; nothing more arrives.
    void Stop();
    /// Ends when the partner confirms, once the connection is open; fails when it refuses.
    static engine::Task<void> SubscribeAsync(std::string topic);
    void Unsubscribe(std::string topic);

    engine::Signal<const PushMessage&>& OnMessageReceived();
    /// A token the partner handed over: at each registration and whenever it renews one.
    engine::Signal<const std::string&>& OnTokenReceived();

    /// The message that a JSON object of the partner describes; none for anything else.
    static std::optional<PushMessage> FromJson(std::string_view text);

private:
    PushMessaging();
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

}  // namespace platform
