#pragma once

// What the game server's files share; only they include it.

#include "localserver/context.h"
#include "localserver/database.h"
#include "localserver/game_server.h"
#include "localserver/server.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace localserver {

using GameJson = nlohmann::ordered_json;

/// Remote-procedure status codes, as the game reads them.
enum GameCode : int {
    kInvalidArgument = 3,
    kNotFound = 5,
    kAlreadyExists = 6,
    kPermissionDenied = 7,
    kResourceExhausted = 8,
    kFailedPrecondition = 9,
    kInternal = 13,
    kUnauthenticated = 16,
};

/// A request refused: the HTTP status, the status code and the message of the answer.
struct GameRefusal : std::runtime_error {
    GameRefusal(int http, int code, std::string message)
        : std::runtime_error(std::move(message)), http(http), code(code) {}
    int http;
    int code;
};

/// A named call refused by its rules: answered 200 with "status" 1.
struct CallRefusal : std::runtime_error {
    CallRefusal(int code, std::string message)
        : std::runtime_error(std::move(message)), code(code) {}
    int code;
};

/// The friend states of the built-in friend routes.
enum FriendState : int { kMutual = 0, kInviteSent = 1, kInviteReceived = 2, kBlocked = 3 };

/// The notification codes the server itself sends.
enum NotificationCode : int {
    kFriendAdded = 300,
    kFriendDeleted = 301,
    kFriendReferral = 302,
};

constexpr int kFriendLimit = 50;
constexpr size_t kLongestPayload = 64 << 10;
constexpr int kJsonDepthLimit = 32;

/// One realtime connection: the account it belongs to and the presence status it shows.
struct RealtimePeer {
    std::shared_ptr<WebSocketPeer> socket;
    std::string userId;
    std::string status;  // empty: not shown as online
    std::set<std::string> following;
};

struct GameServer::Impl {
    Impl(Context& context, std::vector<std::string> clientKeys, std::set<std::string> coachIcons);

    Context& context;
    std::vector<std::string> clientKeys;
    // The ids a profile's coach icon may take.
    std::set<std::string> coachIcons;

    // Realtime state, under `realtimeLock`.
    std::mutex realtimeLock;
    std::map<WebSocketPeer*, RealtimePeer> peers;
    std::map<std::string, std::set<WebSocketPeer*>> followers;  // followed user -> its followers
    std::map<std::string, int64_t> lastSeen;                    // user -> unix milliseconds

    // Accounts and sessions (game_server.cpp).
    Response Route(const Request& request);
    /// The account of the request's bearer session; throws GameRefusal 401 without one.
    std::string Authenticate(const Request& request) const;
    std::string UserOfSession(const std::string& token) const;
    GameJson Authenticated(const Request& request);
    GameJson Refreshed(const Request& request);
    GameJson NewSession(Connection& connection, const std::string& userId, bool created);
    bool UserExists(const std::string& userId) const;
    std::string UserName(const std::string& userId) const;

    // Friends and notifications, shared by the built-in routes and the named calls.
    int FriendStateOf(Connection& connection, const std::string& user, const std::string& other);
    void SetFriendState(Connection& connection, const std::string& user, const std::string& other,
                        int state);
    void RemoveRelation(Connection& connection, const std::string& user, const std::string& other);
    int MutualFriendCount(Connection& connection, const std::string& user);
    /// Makes the two players mutual friends, unless either already has `kFriendLimit` friends:
    /// then nothing changes and the answer is the refusal, "REACHED_MAX_FRIENDS" for `user` or
    /// "FRIEND_REACHED_MAX_FRIENDS" for `other`. Every path that makes a friend goes through it.
    std::optional<std::string> MakeFriends(Connection& connection, const std::string& user,
                                           const std::string& other);
    /// Stores a notification for `userId` and answers it in the form the routes give it.
    GameJson StoreNotification(Connection& connection, const std::string& userId, int code,
                               const std::string& subject, const GameJson& content,
                               const std::string& senderId);

    // Named calls (game_calls.cpp).
    std::string Call(const std::string& userId, const std::string& name,
                     const std::string& payload);
    /// What a named call answers when it has to wait for its write.
    using Answered = std::function<void(std::exception_ptr failure, std::string answer)>;
    /// Runs a named call; `answered` has its outcome, at once or, for a call that leaves its
    /// write to the writer's next group, from the writer's thread once that write is synced, so
    /// that no thread of the server waits for the disk meanwhile. Throws what the call refuses
    /// before it writes.
    void CallThenAnswer(const std::string& userId, const std::string& name,
                        const std::string& payload, Answered answered);
    /// The stored public profile of a user, with its id, name and presence filled in.
    GameJson ProfileOf(const std::string& userId);
    static void SeedStoredPlayers(Connection& connection, int64_t nowSeconds);

    // Realtime (game_realtime.cpp).
    WebSocketRoute SocketRoute();
    void OnSocketOpen(const std::shared_ptr<WebSocketPeer>& socket, const std::string& userId);
    void OnSocketMessage(const std::shared_ptr<WebSocketPeer>& socket, std::string_view text);
    void OnSocketClose(const std::shared_ptr<WebSocketPeer>& socket);
    /// Sends the notifications to every socket of their user.
    void Push(const std::string& userId, const GameJson& notification);
    bool IsOnline(const std::string& userId);
    /// Takes `follower` out of the followers of `userId`, and the account's entry once it has
    /// none. Under `realtimeLock`.
    void StopFollowing(const std::string& userId, WebSocketPeer* follower);
    /// The open sockets that follow `userId`. Under `realtimeLock`.
    std::vector<std::shared_ptr<WebSocketPeer>> AudienceOf(const std::string& userId) const;
    /// How many accounts some socket follows.
    size_t FollowedAccounts();
    int64_t LastSeen(const std::string& userId);
};

/// One named call as its handler takes it. The notifications a handler stores are pushed once
/// the call has written them.
struct GameCall {
    GameServer::Impl& server;
    const std::string& userId;
    const std::string& name;
    const GameJson& payload;
    int64_t now;
    std::vector<std::pair<std::string, GameJson>> pushes;
    /// A write the answer waits for, which the handler leaves to the caller instead of writing
    /// itself: it captures what it needs by value and stores no notification.
    Database::WriteJob write;

    void Notify(Connection& connection, const std::string& to, int code, const char* subject,
                const GameJson& content) {
        pushes.emplace_back(
            to, server.StoreNotification(connection, to, code, subject, content, userId));
    }
};

// What every handler reads its payload with: a missing key gives the fallback, a key of the
// wrong kind refuses the call.
GameJson Ok(GameJson body = GameJson::object());
const GameJson& Member(const GameJson& payload, const char* key);
std::string TextOf(const GameJson& payload, const char* key);
int64_t NumberOf(const GameJson& payload, const char* key, int64_t fallback = 0);
/// Whether the id is one of the players a new server stores, who never log in.
bool IsStoredPlayer(const std::string& userId);

/// The squad calls (squad_calls.cpp).
namespace squad {
GameJson GetStatus(GameServer::Impl& server, GameCall& call);
GameJson AcceptInvite(GameServer::Impl& server, GameCall& call);
GameJson SendInvite(GameServer::Impl& server, GameCall& call);
GameJson ListInvites(GameServer::Impl& server, GameCall& call);
GameJson GetCandidates(GameServer::Impl& server, GameCall& call);
GameJson SetContribution(GameServer::Impl& server, GameCall& call);
GameJson Reset(GameServer::Impl& server, GameCall& call);
GameJson OfferPurchased(GameServer::Impl& server, GameCall& call);
GameJson PushNotif(GameServer::Impl& server, GameCall& call);
}  // namespace squad

/// A JSON text parsed with the server's limits; throws GameRefusal 400 for malformed or too deep
/// input.
GameJson ParseGameJson(std::string_view text);

/// Unix time in seconds as "2026-12-28T23:51:25Z".
std::string IsoTime(int64_t seconds);

}  // namespace localserver
