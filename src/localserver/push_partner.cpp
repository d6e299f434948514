/*
 * Hands out device tokens over HTTP and pushes messages to devices over WebSockets. Handle finds
 * or makes a device's token in the database; OnMessage then ties a socket to a token, which Send
 * and Deliver use to reach it. Listeners, topics and waiting messages are held in memory under one
 * lock, while tokens live in the database. The lock is not recursive, so it has to be released
 * before a call to a method that takes it again.
 */
#include "localserver/push_partner.h"

#include <fmt/format.h>

#include "localserver/context.h"
#include "localserver/database.h"
#include "localserver/json_text.h"
#include "localserver/server.h"

namespace localserver {
namespace {

using nlohmann::json;

constexpr size_t kLongestText = 256;
// Messages kept for one token while nobody listens on it; Deliver drops the oldest beyond that.
constexpr size_t kMostWaiting = 50;
constexpr size_t kMostTopics = 64;

Response Error(int status, std::string_view message) {
    return Response::Json(status, json{{"error", {{"code", status}, {"message", message}}}}.dump());
}

// A text of 1 to 256 bytes, used for devices, tokens and topics alike. Refusing the empty text
// matters to OnMessage, where an empty token means that the socket has not listened yet.
bool ValidName(const json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty() &&
           value.get_ref<const std::string&>().size() <= kLongestText;
}

}  // namespace

PushPartner::PushPartner(Context& context) : _context(context) {}

bool PushPartner::IsKnown(const std::string& token) {
    return _context.db.Read([&](Connection& connection) {
        Statement select = connection.Prepare("SELECT 1 FROM push_devices WHERE token = ?");
        select.Bind(1, token);
        return select.Step();
    });
}

void PushPartner::Handle(const Request& request, Respond respond) {
    if (request.segments.size() != 3 || request.segments[1] != "v1" ||
        request.segments[2] != "register")
        return respond(Error(404, "Not found"));
    if (request.method != "POST") return respond(Error(405, "Method not allowed"));
    // A body nested too deeply becomes null, so it fails the is_object test just as broken JSON
    // does and gets the same answer.
    const json body = NestsTooDeep(request.body, 4) ? json(nullptr) : ParseJson(request.body);
    if (!body.is_object() || !body.contains("device") || !ValidName(body["device"]))
        return respond(Error(400, "\"device\" must be a text of 1 to 256 characters"));
    const std::string device = body["device"].get<std::string>();
    std::string token;
    _context.db.WriteAndWait([&](Connection& connection) {
        // Looking up and inserting happen in one write, so token ends up as the stored one in both
        // cases: the old one for a known device, a new one otherwise.
        Statement select = connection.Prepare("SELECT token FROM push_devices WHERE device = ?");
        select.Bind(1, device);
        if (select.Step()) {
            token = select.Text(0);
            return;
        }
        token = NewToken();
        connection.Prepare("INSERT INTO push_devices (device, token) VALUES (?, ?)")
            .Bind(1, device)
            .Bind(2, token)
            .Run();
    });
    respond(Response::Json(200, json{{"token", token}}.dump()));
}

WebSocketRoute PushPartner::Route() {
    WebSocketRoute route;
    // Both callbacks keep a bare pointer to this object, so it has to outlive every socket opened
    // through the route.
    route.onMessage = [this](const std::shared_ptr<WebSocketPeer>& peer, std::string_view text) {
        OnMessage(peer, text);
    };
    route.onClose = [this](const std::shared_ptr<WebSocketPeer>& peer) { OnClose(peer); };
    return route;
}

void PushPartner::OnMessage(const std::shared_ptr<WebSocketPeer>& peer, std::string_view text) {
    const json message = NestsTooDeep(text, 4) ? json(nullptr) : ParseJson(text);
    if (!message.is_object())
        return peer->Send(json{{"error", "a message must be a JSON object"}}.dump());
    std::string token;
    {
        // The token is copied out and the lock let go, so the database look-up in IsKnown below
        // does not hold up other sockets.
        std::lock_guard lock(_lock);
        if (const auto found = _tokenOf.find(peer.get()); found != _tokenOf.end())
            token = found->second;
    }
    // The first accepted message of a socket must be "listen". A missing, malformed or unknown
    // token gets an error and the socket is closed, while later mistakes are answered and leave it
    // open.
    if (token.empty()) {
        if (!message.contains("listen") || !ValidName(message["listen"]) ||
            !IsKnown(message["listen"].get<std::string>())) {
            peer->Send(json{{"error", "unknown token"}}.dump());
            return peer->Close();
        }
        token = message["listen"].get<std::string>();
        std::deque<std::string> waiting;
        {
            // Joining the listeners and taking the waiting messages must happen under one lock.
            // Deliver takes the same lock, so a message is either queued before the swap and sent
            // below, or finds this socket listening; none is left behind in the queue.
            std::lock_guard lock(_lock);
            _tokenOf[peer.get()] = token;
            _listening[token].insert(peer);
            waiting.swap(_waiting[token]);
        }
        // Sent ahead of the held messages, so that the confirmation precedes them.
        peer->Send(json{{"listening", true}}.dump());
        for (std::string& held : waiting) peer->Send(std::move(held));
        return;
    }
    // One request is handled per message: if both verbs are present, "subscribe" is done and
    // "unsubscribe" is ignored.
    for (const char* verb : {"subscribe", "unsubscribe"}) {
        if (!message.contains(verb)) continue;
        if (!ValidName(message[verb]))
            return peer->Send(json{{"error", "a topic must be a short text"}}.dump());
        const std::string topic = message[verb].get<std::string>();
        {
            std::lock_guard lock(_lock);
            if (std::string_view(verb) == "subscribe") {
                // The limit is on different topics, not on subscribers: with 64 topics known a
                // 65th is refused, but joining one of the 64 still works.
                if (_topics.size() >= kMostTopics && !_topics.contains(topic))
                    return peer->Send(json{{"error", "too many topics"}}.dump());
                // Topics hold tokens, not sockets, so a subscription outlasts the connection and
                // is shared by all sockets of the token.
                _topics[topic].insert(token);
            } else if (const auto found = _topics.find(topic); found != _topics.end()) {
                found->second.erase(token);
            }
        }
        // Adding "d" makes the reply's key: "subscribe" gives "subscribed". The id is passed back
        // as it came, so the client can match reply and request. Leaving an unknown topic is
        // confirmed as well.
        json answer = {{std::string(verb) + "d", topic}};
        if (message.contains("id")) answer["id"] = message["id"];
        return peer->Send(answer.dump());
    }
    peer->Send(json{{"error", "unknown request"}}.dump());
}

void PushPartner::OnClose(const std::shared_ptr<WebSocketPeer>& peer) {
    std::lock_guard lock(_lock);
    // A socket that never listened has no entry, and nothing needs undoing.
    const auto found = _tokenOf.find(peer.get());
    if (found == _tokenOf.end()) return;
    if (auto listening = _listening.find(found->second); listening != _listening.end()) {
        listening->second.erase(peer);
        // An empty set must not stay behind, since Send without token or topic takes each key of
        // _listening for a listening device.
        if (listening->second.empty()) _listening.erase(listening);
    }
    // Erased last, because found->second is the key used for the look-up above.
    _tokenOf.erase(found);
}

void PushPartner::Deliver(const std::string& token, const std::string& text) {
    std::set<std::shared_ptr<WebSocketPeer>> peers;
    {
        std::lock_guard lock(_lock);
        // The shared pointers are copied so that sending happens outside the lock, and a socket
        // closed in the meantime stays alive until its Send returns.
        if (const auto found = _listening.find(token); found != _listening.end())
            peers = found->second;
        if (peers.empty()) {
            std::deque<std::string>& waiting = _waiting[token];
            waiting.push_back(text);
            // The 51st waiting message pushes out the first, so the latest 50 are kept.
            if (waiting.size() > kMostWaiting) waiting.pop_front();
            return;
        }
    }
    for (const auto& peer : peers) peer->Send(text);
}

int PushPartner::Send(const std::optional<std::string>& token,
                      const std::optional<std::string>& topic, const json& message) {
    const std::string text = json{{"message", message}}.dump();
    std::set<std::string> tokens;
    // A token wins over a topic if both are given. A token that was never handed out reaches
    // nobody and gives 0, so nothing is queued for it.
    if (token) {
        if (!IsKnown(*token)) return 0;
        tokens.insert(*token);
    } else {
        // Held only while the tokens are collected; Deliver locks again, and calling it from
        // inside this block would deadlock.
        std::lock_guard lock(_lock);
        if (topic) {
            // Subscribers that are offline are included, as Deliver queues for them; an unknown
            // topic gives 0.
            if (const auto found = _topics.find(*topic); found != _topics.end())
                tokens = found->second;
        } else {
            // Takes tokens, not sockets, so a device with two open sockets counts once.
            for (const auto& [listener, peers] : _listening) tokens.insert(listener);
        }
    }
    for (const std::string& each : tokens) Deliver(each, text);
    return int(tokens.size());
}

}  // namespace localserver
