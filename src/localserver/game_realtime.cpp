// The game server's realtime socket. Each message is a JSON object; one that the client sends
// with a "cid" is answered with the same "cid":
//
//   {"cid": C, "status_update": {"status": TEXT}}       shows the account as TEXT ("" hides it)
//   {"cid": C, "status_follow": {"user_ids": [ID...]}}  answered {"cid": C, "status":
//                                                       {"presences": [{"user_id", "status"}]}}
//   {"cid": C, "status_unfollow": {"user_ids": [ID...]}}
//   {"cid": C, "rpc": {"id": NAME, "payload": TEXT}}    answered {"cid": C, "rpc": {"id": NAME,
//                                                       "payload": TEXT}}
//   {"cid": C, "ping": {}}                              answered {"cid": C, "pong": {}}
//
// A refusal answers {"cid": C, "error": {"code": N, "message": TEXT}}. The server sends, unasked,
// {"status_presence_event": {"joins": [...], "leaves": [...]}} to the followers of an account
// whose status changes or whose last socket closes, and {"notifications": {"notifications":
// [...]}} when a notification is stored for the account.

#include "engine/base/log.h"
#include "localserver/game_server_impl.h"

namespace localserver {
namespace {

// It is 65,536 bytes. The route gets this limit, and OnSocketMessage checks it again before
// parsing.
constexpr size_t kLongestMessage = 64 << 10;
// A socket signs in with its first message, {"cid": C, "session": {"token": SESSION}}, of a few
// hundred bytes; until then it may send no more, and it has this long to do so.
constexpr size_t kLongestSignIn = 1 << 10;
constexpr auto kSignInDeadline = std::chrono::seconds(5);
// Bounds both the ids in one message and the accounts one socket follows in total. The refusal
// texts below spell out 512, so they have to change along with it.
constexpr size_t kMostFollowed = 512;
// Counted in bytes, so a status in a non-Latin script reaches the limit with fewer than 256
// characters.
constexpr size_t kLongestStatus = 256;

// Reads the id list for both follow and unfollow. A body that is not an object has no "user_ids"
// to find and is refused like a missing list. An empty list passes, and the ids are not checked
// against the stored accounts, so an unknown one is simply followed without any presence to
// report.
std::vector<std::string> UserIds(const GameJson& body) {
    std::vector<std::string> ids;
    const auto list = body.find("user_ids");
    if (list == body.end() || !list->is_array() || list->size() > kMostFollowed)
        throw GameRefusal(400, kInvalidArgument, "\"user_ids\" must be a list of at most 512 ids");
    for (const auto& id : *list) {
        if (!id.is_string()) throw GameRefusal(400, kInvalidArgument, "A user id must be a text");
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

GameJson Presence(const std::string& userId, const std::string& status) {
    return GameJson{{"user_id", userId}, {"status", status}};
}

}  // namespace

// The callbacks capture this, so the Impl has to outlive every socket that the route serves.
WebSocketRoute GameServer::Impl::SocketRoute() {
    WebSocketRoute route;
    // The session is checked when the first message or the open comes: the route only sees the
    // upgrade's path, so the token travels as the first message instead when it is not known.
    route.onOpen = [](const std::shared_ptr<WebSocketPeer>&) {};
    route.onMessage = [this](const std::shared_ptr<WebSocketPeer>& socket, std::string_view text) {
        OnSocketMessage(socket, text);
    };
    route.onClose = [this](const std::shared_ptr<WebSocketPeer>& socket) { OnSocketClose(socket); };
    route.messageLimit = kLongestMessage;
    route.messageLimitBeforeSignIn = kLongestSignIn;
    route.signInDeadline = kSignInDeadline;
    return route;
}

// Enters a socket once its token is proven. The entry starts with an empty status, so signing in
// alone does not show the account. It holds a shared pointer to the socket, which keeps the raw
// pointer used as the key valid until OnSocketClose erases the entry.
void GameServer::Impl::OnSocketOpen(const std::shared_ptr<WebSocketPeer>& socket,
                                    const std::string& userId) {
    std::lock_guard lock(realtimeLock);
    peers[socket.get()] = RealtimePeer{socket, userId, {}, {}};
}

// Picks one branch by the first known key found in the message, in the order written here, and
// sends one answer at the end. Refusals are thrown and turned into an "error" answer below; only
// the code and the text reach the client, since the HTTP number of a GameRefusal has no use on a
// socket.
void GameServer::Impl::OnSocketMessage(const std::shared_ptr<WebSocketPeer>& socket,
                                       std::string_view text) {
    // Declared outside the try so that the handlers can echo it. It stays null when the message
    // fails before its "cid" is read, and the error then goes out without one.
    GameJson cid;
    try {
        if (text.size() > kLongestMessage)
            throw GameRefusal(413, kInvalidArgument, "The message is too large");
        const GameJson message = ParseGameJson(text);
        if (!message.is_object())
            throw GameRefusal(400, kInvalidArgument, "A message must be an object");
        if (const auto found = message.find("cid"); found != message.end()) cid = *found;
        std::string userId;
        {
            // Held just long enough to copy the user id. The branches below take realtimeLock
            // again, and a database read or an rpc should not keep other sockets waiting. An empty
            // userId means that the socket has not signed in.
            std::lock_guard lock(realtimeLock);
            if (const auto peer = peers.find(socket.get()); peer != peers.end())
                userId = peer->second.userId;
        }
        GameJson answer = GameJson::object();
        if (const auto hello = message.find("session"); hello != message.end()) {
            // {"session": {"token": SESSION}}: the first message of a socket.
            if (!userId.empty())
                throw GameRefusal(400, kInvalidArgument, "The socket has a session");
            // A missing or non-text token becomes "", for which UserOfSession finds nobody, so it
            // gets the same refusal as an expired one.
            const std::string token =
                hello->is_object() && hello->contains("token") && (*hello)["token"].is_string()
                    ? (*hello)["token"].get<std::string>()
                    : std::string();
            userId = UserOfSession(token);
            if (userId.empty()) {
                // A failed sign-in ends the socket, unlike other refusals, so it answers here and
                // returns without reaching the common send. No entry was made in peers, which
                // leaves OnSocketClose nothing to undo.
                socket->Send(GameJson{{"cid", cid},
                                      {"error",
                                       {{"code", kUnauthenticated},
                                        {"message", "The session is invalid or expired"}}}}
                                 .dump());
                socket->Close();
                return;
            }
            OnSocketOpen(socket, userId);
            socket->MarkSignedIn();
            answer["session"] = {{"user_id", userId}};
        } else if (userId.empty()) {
            // This stands before the other branches, so even a ping is refused until the socket
            // has signed in.
            throw GameRefusal(401, kUnauthenticated, "The socket has no session yet");
        } else if (const auto update = message.find("status_update"); update != message.end()) {
            // A "status" that is absent or not a text counts as "", which hides the account.
            std::string status;
            if (update->is_object() && update->contains("status") &&
                (*update)["status"].is_string())
                status = (*update)["status"].get<std::string>();
            if (status.size() > kLongestStatus)
                throw GameRefusal(400, kInvalidArgument, "The status is too long");
            std::vector<std::shared_ptr<WebSocketPeer>> audience;
            {
                // The status, the time and the audience are taken under one lock, so the event
                // goes to those who followed at the moment of the change. Sending waits until the
                // lock is released; the shared pointers keep the followers' sockets alive until
                // then.
                std::lock_guard lock(realtimeLock);
                peers[socket.get()].status = status;
                lastSeen[userId] = context.clock.NowMilliseconds();
                audience = AudienceOf(userId);
            }
            GameJson event = {{"joins", GameJson::array()}, {"leaves", GameJson::array()}};
            // "In a match" goes out as one entry in "joins" with "leaves" empty; "" goes out as
            // one entry in "leaves" with "joins" empty.
            event[status.empty() ? "leaves" : "joins"].push_back(Presence(userId, status));
            const std::string pushed = GameJson{{"status_presence_event", event}}.dump();
            for (const auto& follower : audience) follower->Send(pushed);
        } else if (const auto follow = message.find("status_follow"); follow != message.end()) {
            const std::vector<std::string> ids = UserIds(*follow);
            GameJson presences = GameJson::array();
            std::lock_guard lock(realtimeLock);
            RealtimePeer& self = peers[socket.get()];
            // Checked before anything is inserted, so a refusal changes nothing: with 500 accounts
            // followed, a list of 20 makes 520 and is turned down whole.
            if (self.following.size() + ids.size() > kMostFollowed)
                throw GameRefusal(400, kInvalidArgument, "A socket follows at most 512 accounts");
            for (const auto& id : ids) {
                // The two records mirror each other: following tells OnSocketClose what to undo,
                // and followers gives AudienceOf its sockets. Change one without the other and
                // either events go missing or entries are left behind.
                self.following.insert(id);
                followers[id].insert(socket.get());
                // Peers are keyed by socket, so finding an account takes a walk over them. The
                // first socket with a status speaks for the account, and the break keeps an
                // account with several sockets from being listed several times. Hidden and absent
                // accounts are left out of the answer.
                for (const auto& [key, peer] : peers) {
                    if (peer.userId == id && !peer.status.empty()) {
                        presences.push_back(Presence(id, peer.status));
                        break;
                    }
                }
            }
            answer["status"] = {{"presences", presences}};
        } else if (const auto unfollow = message.find("status_unfollow");
                   unfollow != message.end()) {
            const std::vector<std::string> ids = UserIds(*unfollow);
            // Ids that were not followed pass without effect. The answer holds nothing but the
            // "cid", or is {} when none was given.
            std::lock_guard lock(realtimeLock);
            RealtimePeer& self = peers[socket.get()];
            for (const auto& id : ids) {
                self.following.erase(id);
                StopFollowing(id, socket.get());
            }
        } else if (const auto rpc = message.find("rpc"); rpc != message.end()) {
            if (!rpc->is_object() || !rpc->contains("id") || !(*rpc)["id"].is_string())
                throw GameRefusal(400, kInvalidArgument, "An rpc names its \"id\"");
            const std::string name = (*rpc)["id"];
            // A call without a text payload receives the JSON text null, so it still has something
            // to parse.
            std::string payload = "null";
            if (const auto given = rpc->find("payload"); given != rpc->end() && given->is_string())
                payload = given->get<std::string>();
            std::string reply;
            try {
                // realtimeLock is not held here, so a call that ends in Push can take it.
                reply = Call(userId, name, payload);
            } catch (const CallRefusal& refusal) {
                // A refused call is still an answered rpc: the refusal travels inside "payload"
                // with status 1, not as an "error". FailureAnswer builds the same object for calls
                // made over HTTP.
                reply = GameJson{{"status", 1}, {"code", refusal.code}, {"message", refusal.what()}}
                            .dump();
            }
            answer["rpc"] = {{"id", name}, {"payload", reply}};
        } else if (message.contains("ping")) {
            answer["pong"] = GameJson::object();
        } else {
            throw GameRefusal(400, kInvalidArgument, "The message asks for nothing known");
        }
        if (!cid.is_null()) answer["cid"] = cid;
        socket->Send(answer.dump());
    } catch (const GameRefusal& refusal) {
        GameJson answer = {{"error", {{"code", refusal.code}, {"message", refusal.what()}}}};
        if (!cid.is_null()) answer["cid"] = cid;
        socket->Send(answer.dump());
    } catch (const std::exception& failure) {
        // The cause goes to the log alone; the client learns only that something failed inside.
        engine::Log::Error(fmt::format("A realtime message failed: {}", failure.what()),
                           "LocalServer");
        GameJson answer = {{"error", {{"code", kInternal}, {"message", "Internal error"}}}};
        if (!cid.is_null()) answer["cid"] = cid;
        socket->Send(answer.dump());
    }
}

// Undoes what sign-in and following recorded. The order matters: the followed ids and the user id
// live in the entry, so they are used or copied before it is erased. A socket that never signed in
// has no entry and returns at once.
void GameServer::Impl::OnSocketClose(const std::shared_ptr<WebSocketPeer>& socket) {
    std::vector<std::shared_ptr<WebSocketPeer>> audience;
    std::string userId;
    {
        std::lock_guard lock(realtimeLock);
        const auto found = peers.find(socket.get());
        if (found == peers.end()) return;
        userId = found->second.userId;
        const bool wasShown = !found->second.status.empty();
        for (const auto& id : found->second.following) StopFollowing(id, socket.get());
        peers.erase(found);
        lastSeen[userId] = context.clock.NowMilliseconds();
        // The entry is already gone, so this looks at the account's other sockets. With two shown
        // sockets, closing the first tells nobody and closing the second sends the "leaves" event.
        bool stillShown = false;
        for (const auto& [key, peer] : peers)
            stillShown |= peer.userId == userId && !peer.status.empty();
        if (wasShown && !stillShown) audience = AudienceOf(userId);
    }
    if (audience.empty()) return;
    GameJson event = {{"joins", GameJson::array()}, {"leaves", {Presence(userId, "")}}};
    const std::string pushed = GameJson{{"status_presence_event", event}}.dump();
    for (const auto& follower : audience) follower->Send(pushed);
}

// An account nobody follows any more leaves no entry behind: a client that follows and
// unfollows ids without end must not grow the server.
void GameServer::Impl::StopFollowing(const std::string& userId, WebSocketPeer* follower) {
    // The caller holds realtimeLock. The follower's own following set is left alone, which lets
    // OnSocketClose walk that set while calling this.
    const auto found = followers.find(userId);
    if (found == followers.end()) return;
    found->second.erase(follower);
    if (found->second.empty()) followers.erase(found);
}

// The caller holds realtimeLock and sends after releasing it. The raw pointers in followers are
// only looked up in peers, never dereferenced, and one without an entry is skipped.
std::vector<std::shared_ptr<WebSocketPeer>> GameServer::Impl::AudienceOf(
    const std::string& userId) const {
    std::vector<std::shared_ptr<WebSocketPeer>> audience;
    const auto found = followers.find(userId);
    if (found == followers.end()) return audience;
    for (WebSocketPeer* follower : found->second) {
        if (const auto peer = peers.find(follower); peer != peers.end())
            audience.push_back(peer->second.socket);
    }
    return audience;
}

// StopFollowing drops emptied entries, so this counts just the accounts that somebody still
// follows.
size_t GameServer::Impl::FollowedAccounts() {
    std::lock_guard lock(realtimeLock);
    return followers.size();
}

// Reaches each signed-in socket of the account, hidden ones included. With none open it sends
// nothing, and the stored notification waits for GET /v2/notification.
void GameServer::Impl::Push(const std::string& userId, const GameJson& notification) {
    std::vector<std::shared_ptr<WebSocketPeer>> audience;
    {
        std::lock_guard lock(realtimeLock);
        for (const auto& [key, peer] : peers) {
            if (peer.userId == userId) audience.push_back(peer.socket);
        }
    }
    const std::string pushed =
        GameJson{{"notifications", {{"notifications", GameJson::array({notification})}}}}.dump();
    for (const auto& socket : audience) socket->Send(pushed);
}

// An account that is connected but has an empty status counts as offline, so hiding also works in
// the friend list.
bool GameServer::Impl::IsOnline(const std::string& userId) {
    std::lock_guard lock(realtimeLock);
    for (const auto& [key, peer] : peers) {
        if (peer.userId == userId && !peer.status.empty()) return true;
    }
    return false;
}

// In milliseconds, while the database columns hold seconds. It is set on a status update and on a
// socket's close; 0 means that no time is recorded.
int64_t GameServer::Impl::LastSeen(const std::string& userId) {
    std::lock_guard lock(realtimeLock);
    const auto found = lastSeen.find(userId);
    return found == lastSeen.end() ? 0 : found->second;
}

}  // namespace localserver
