#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "localserver/http_message.h"

namespace localserver {

struct Context;
class WebSocketPeer;
struct WebSocketRoute;

/// The push messaging partner. A device registers for a token (POST /push/v1/register, the same
/// token for the same device), then keeps a WebSocket open at /push/v1/socket that it starts by
/// sending {"listen": TOKEN}; it may then send {"subscribe"|"unsubscribe": TOPIC, "id": N},
/// answered by {"subscribed"|"unsubscribed": TOPIC, "id": N}. A message to a device that is not
/// listening waits for it, a few at most. Thread-safe.
class PushPartner {
public:
    explicit PushPartner(Context& context);

    void Handle(const Request& request, Respond respond);
    WebSocketRoute Route();

    /// Sends {"message": MESSAGE} to the token's device, to the topic's subscribers, or with
    /// neither to every listening device; answers how many devices it reached or will reach.
    int Send(const std::optional<std::string>& token, const std::optional<std::string>& topic,
             const nlohmann::json& message);
    /// Whether the token was given out.
    bool IsKnown(const std::string& token);

private:
    void OnMessage(const std::shared_ptr<WebSocketPeer>& peer, std::string_view text);
    void OnClose(const std::shared_ptr<WebSocketPeer>& peer);
    void Deliver(const std::string& token, const std::string& text);

    Context& _context;
    std::mutex _lock;  // guards everything below
    std::map<WebSocketPeer*, std::string> _tokenOf;
    std::map<std::string, std::set<std::shared_ptr<WebSocketPeer>>> _listening;
    std::map<std::string, std::set<std::string>> _topics;  // topic -> tokens
    std::map<std::string, std::deque<std::string>> _waiting;
};

}  // namespace localserver
