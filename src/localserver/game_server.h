#pragma once

#include "localserver/http_message.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace localserver {

class Connection;
struct Context;
struct WebSocketRoute;

/// The game server: accounts signed in by a custom id, sessions with refresh tokens, friends,
/// stored notifications, named remote calls (profiles, friends, referrals, leaderboards and
/// tournaments) and a realtime socket with presence and pushed notifications. It keeps its
/// tables in the server's database and is served on a port of its own.
///
///   POST   /v2/account/authenticate/custom?create=B   {"id": CUSTOM_ID}; Basic auth: client key
///   POST   /v2/account/session/refresh                {"token": REFRESH_TOKEN}; Basic auth
///   GET    /v2/account                                the session's account
///   GET    /v2/friend                                 the friend graph of the account
///   POST   /v2/friend?ids=ID&ids=ID                   invites, or accepts an invitation
///   DELETE /v2/friend?ids=ID                          removes a relation either way
///   POST   /v2/account/link/facebook?import=B         {"token": ...}
///   POST   /v2/account/unlink/facebook                {"token": ...}
///   GET    /v2/notification?limit=N                   the stored notifications, oldest first
///   DELETE /v2/notification?ids=ID&ids=ID
///   POST   /v2/rpc/NAME                               a named call: the body is its payload text,
///                                                     the answer its reply text
///   GET    /ws                                        the realtime socket (WebSocket); its
///                                                     first message names the session
///
/// Every route but the first two and the socket needs "Authorization: Bearer SESSION"; the socket
/// takes the session as its first message instead ({"session": {"token": SESSION}}). Refusals
/// answer an HTTP status with {"code": C, "message": TEXT}, C being a remote-procedure status
/// code (3 invalid argument, 5 not found, 16 unauthenticated, ...); a named call refused by its
/// rules answers 200 with {"status": 1, "code": C, "message": TEXT}, and a success carries
/// "status": 0. Socket messages are JSON objects; see game_realtime.cpp for their forms.
/// Thread-safe.
class GameServer {
public:
    /// Serves over the database of `context`, whose opening ran PrepareTables. `clientKeys` are
    /// the keys a client may authenticate with; with none, every key is refused. `coachIcons`
    /// are the ids a profile's coach icon may take.
    GameServer(Context& context, std::vector<std::string> clientKeys,
               std::set<std::string> coachIcons);
    /// Makes the game server's tables when the database lacks them and stores its players to
    /// race against: a step of the database's opening (see Database).
    static void PrepareTables(Connection& connection, int64_t nowSeconds);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    void Handle(Request request, Respond respond);
    /// Asked with the head of a request that carries a body, before the body is read: the
    /// refusal of a request without the credential its route needs (the client key for signing
    /// in and refreshing, a live session for the rest), or none when the body may be read.
    std::optional<Response> RefuseBeforeBody(const Request& head) const;
    /// Stores a notification for a player and pushes it to their sockets, as the server's own
    /// features and its operators do (a profile changed by support, a squad's invitation).
    /// Throws std::invalid_argument for an unknown player or content that is not JSON.
    void PlaceNotification(const std::string& userId, int code, const std::string& subject,
                           const std::string& contentJson);
    /// How many accounts are followed by some realtime socket: an account nobody follows any
    /// more is forgotten.
    size_t FollowedAccounts() const;
    /// The realtime socket's route, served at "/ws".
    WebSocketRoute SocketRoute();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

/// The client keys named by the remote-settings documents under `remoteDir`: the
/// "CONFIGURATION.SERVER_KEY" of every ENTITY/*/online_data.json.
std::vector<std::string> ClientKeysOf(const std::string& remoteDir);

/// The coach icons of the remote-settings documents under `remoteDir`: the "ITEM_ID" of each
/// row of every ENTITY/*/game_data/COACH_ICON.json.
std::set<std::string> CoachIconsOf(const std::string& remoteDir);

}  // namespace localserver
