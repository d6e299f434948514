/*
 * Answers the game's HTTP requests for sign-in, sessions, friends, Facebook links and
 * notifications, with their state kept in SQL tables. Handle sends POST /v2/rpc/NAME to
 * CallThenAnswer, whose answer may come later from another thread, and gives the rest to Route,
 * which answers before it returns. The two sign-in routes ask for a client key; the others ask for
 * a session token that those two hand out. Refusals are thrown from any depth and become responses
 * in FailureAnswer. A new database needs PrepareTables before it can serve any of this.
 */
#include "localserver/game_server.h"

#include "engine/base/log.h"
#include "engine/text/base64.h"
#include "engine/text/guid.h"
#include "localserver/game_server_impl.h"
#include "localserver/json_text.h"
#include "localserver/network_routes.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace localserver {
namespace {

// Sessions last an hour and are renewed with a refresh token that lasts a week.
constexpr int64_t kSessionSeconds = 3600;
constexpr int64_t kRefreshSeconds = 7 * 24 * 3600;
// This and the next limit are counted in bytes, and the refusal in Authenticated repeats both
// numbers in its text.
constexpr size_t kShortestCustomId = 6;
constexpr size_t kLongestCustomId = 128;
// Caps the rows of one listing as well as the ids of one deletion. The refusal text for "limit"
// repeats the number.
constexpr int kLongestNotificationPage = 100;

// IF NOT EXISTS lets this run again on a filled database without touching its rows; for the same
// reason, editing a column here does not change a table that already exists. Sessions are stored
// by digest, not by token. A friendship takes two rows in game_friends, one for each direction,
// and a NULL facebook_id means that no account is linked. Columns ending in _s hold seconds.
constexpr std::string_view kTables = R"sql(
    CREATE TABLE IF NOT EXISTS game_users (
        id TEXT PRIMARY KEY, custom_id TEXT UNIQUE, username TEXT NOT NULL,
        created_s INTEGER NOT NULL, facebook_id TEXT);
    CREATE TABLE IF NOT EXISTS game_sessions (
        digest TEXT PRIMARY KEY, user_id TEXT NOT NULL, kind TEXT NOT NULL,
        expires_s INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS game_friends (
        user_id TEXT NOT NULL, friend_id TEXT NOT NULL, state INTEGER NOT NULL,
        updated_s INTEGER NOT NULL, PRIMARY KEY (user_id, friend_id));
    CREATE TABLE IF NOT EXISTS game_notifications (
        id TEXT PRIMARY KEY, user_id TEXT NOT NULL, code INTEGER NOT NULL, subject TEXT NOT NULL,
        content TEXT NOT NULL, sender_id TEXT NOT NULL, persistent INTEGER NOT NULL,
        created_s INTEGER NOT NULL, seq INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS game_profiles (user_id TEXT PRIMARY KEY, profile TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS game_referrals (
        user_id TEXT PRIMARY KEY, referrer_id TEXT NOT NULL, validated INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS game_records (
        board TEXT NOT NULL, owner_id TEXT NOT NULL, score INTEGER NOT NULL,
        subscore INTEGER NOT NULL, num_score INTEGER NOT NULL, created_s INTEGER NOT NULL,
        updated_s INTEGER NOT NULL, expiry_s INTEGER NOT NULL, PRIMARY KEY (board, owner_id));
    CREATE TABLE IF NOT EXISTS game_divisions (
        filter TEXT NOT NULL, expiry_s INTEGER NOT NULL, owner_id TEXT NOT NULL,
        seed_score INTEGER NOT NULL, PRIMARY KEY (filter, expiry_s, owner_id));
    CREATE TABLE IF NOT EXISTS game_squad_members (
        user_id TEXT NOT NULL, season_id TEXT NOT NULL, squad_id TEXT NOT NULL,
        power INTEGER NOT NULL, last_contribution_s INTEGER NOT NULL, joined_s INTEGER NOT NULL,
        PRIMARY KEY (user_id, season_id));
    CREATE INDEX IF NOT EXISTS game_squad_members_squad ON game_squad_members (squad_id);
    CREATE TABLE IF NOT EXISTS game_squad_invites (
        from_id TEXT NOT NULL, to_id TEXT NOT NULL, season_id TEXT NOT NULL,
        created_s INTEGER NOT NULL, PRIMARY KEY (from_id, to_id, season_id));
    CREATE TABLE IF NOT EXISTS game_squad_offers_announced (
        purchaser_id TEXT NOT NULL, funnel_id TEXT NOT NULL, created_s INTEGER NOT NULL,
        PRIMARY KEY (purchaser_id, funnel_id));
)sql";

// The HTTP status and the code in the body are separate numbers: the body carries only the second.
Response Refused(int http, int code, std::string_view message) {
    return Response::Json(http, GameJson{{"code", code}, {"message", message}}.dump());
}

// Collects a repeated parameter in order: ids=A&ids=&ids=B gives A and B. With none given the list
// is empty, and the routes that use it change nothing and answer {}.
std::vector<std::string> QueryValues(const Request& request, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [key, value] : request.query) {
        if (key == name && !value.empty()) values.push_back(value);
    }
    return values;
}

// The fallback applies only when the parameter is absent. Any value other than "true" or "1" reads
// as false, so create=yes turns creation off although it is on by default.
bool QueryFlag(const Request& request, std::string_view name, bool fallback) {
    const auto value = request.QueryValue(name);
    if (!value) return fallback;
    return *value == "true" || *value == "1";
}

// An empty text passes; a caller that needs a length checks it itself.
std::string BodyText(const GameJson& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string()) {
        throw GameRefusal(400, kInvalidArgument, fmt::format("\"{}\" must be a text", key));
    }
    return found->get<std::string>();
}

}  // namespace

// Parses what clients send, over HTTP and over the socket. The size is checked first, so the
// nesting scan and the parser work on a bounded text. Any JSON value may come back, a number or
// null included, so callers test for an object before they look up keys.
GameJson ParseGameJson(std::string_view text) {
    if (text.size() > kLongestPayload)
        throw GameRefusal(413, kInvalidArgument, "The payload is too large");
    // Counted on the text, before parsing: a walk of the parsed value would recurse once a level.
    if (NestsTooDeep(text, kJsonDepthLimit))
        throw GameRefusal(400, kInvalidArgument, "The payload is nested too deeply");
    // With exceptions turned off, the parser returns a discarded value for bad text. That becomes
    // a 400 here, where a parser's exception would have ended as a 500 in FailureAnswer.
    GameJson value = GameJson::parse(text, nullptr, false);
    if (value.is_discarded()) throw GameRefusal(400, kInvalidArgument, "The payload is not JSON");
    return value;
}

// Formats Unix seconds as UTC: 86400 gives 1970-01-02T00:00:00Z. The tm fields count years from
// 1900 and months from 0, hence the two additions. gmtime_r fills a local tm, so threads do not
// share a buffer.
std::string IsoTime(int64_t seconds) {
    const time_t value = static_cast<time_t>(seconds);
    tm parts{};
    gmtime_r(&value, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900,
                       parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

// Gathers SERVER_KEY from each online_data.json two folders below remoteDir. A file that is
// missing, malformed or without a key is passed over, and a key found in several files is listed
// several times. If remoteDir cannot be opened the list is empty, and HasClientKey then refuses
// every sign-in.
std::vector<std::string> ClientKeysOf(const std::string& remoteDir) {
    std::vector<std::string> keys;
    std::error_code error;
    for (const auto& entity : std::filesystem::directory_iterator(remoteDir, error)) {
        if (!entity.is_directory()) continue;
        for (const auto& folder : std::filesystem::directory_iterator(entity.path(), error)) {
            const auto file = folder.path() / "online_data.json";
            std::ifstream in(file);
            // The second level may also hold plain files; the path built under one does not open,
            // and it is skipped here.
            if (!in) continue;
            std::stringstream text;
            text << in.rdbuf();
            const GameJson document = GameJson::parse(text.str(), nullptr, false);
            if (!document.is_object()) continue;
            const auto configuration = document.find("CONFIGURATION");
            if (configuration == document.end() || !configuration->is_object()) continue;
            const auto key = configuration->find("SERVER_KEY");
            if (key != configuration->end() && key->is_string() && !key->get<std::string>().empty())
                keys.push_back(key->get<std::string>());
        }
    }
    return keys;
}

// Walks the same two folder levels as ClientKeysOf, and the set merges ids that appear in several
// folders.
std::set<std::string> CoachIconsOf(const std::string& remoteDir) {
    std::set<std::string> icons;
    std::error_code error;
    for (const auto& entity : std::filesystem::directory_iterator(remoteDir, error)) {
        if (!entity.is_directory()) continue;
        for (const auto& folder : std::filesystem::directory_iterator(entity.path(), error)) {
            std::ifstream in(folder.path() / "game_data" / "COACH_ICON.json");
            if (!in) continue;
            std::stringstream text;
            text << in.rdbuf();
            const GameJson rows = GameJson::parse(text.str(), nullptr, false);
            if (!rows.is_array()) continue;
            for (const GameJson& row : rows) {
                // The lookup is made only on an object; other rows take end() and are dropped by
                // the test below.
                const auto id = row.is_object() ? row.find("ITEM_ID") : row.end();
                if (row.is_object() && id != row.end() && id->is_string())
                    icons.insert(id->get<std::string>());
            }
        }
    }
    return icons;
}

GameServer::Impl::Impl(Context& context, std::vector<std::string> clientKeys,
                       std::set<std::string> coachIcons)
    : context(context), clientKeys(std::move(clientKeys)), coachIcons(std::move(coachIcons)) {}

// The tables come first, so that they exist by the time SeedStoredPlayers gets the connection.
void GameServer::PrepareTables(Connection& connection, int64_t nowSeconds) {
    connection.Execute(kTables);
    Impl::SeedStoredPlayers(connection, nowSeconds);
}

GameServer::GameServer(Context& context, std::vector<std::string> clientKeys,
                       std::set<std::string> coachIcons)
    : _impl(std::make_unique<Impl>(context, std::move(clientKeys), std::move(coachIcons))) {}

// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
GameServer::~GameServer() = default;

WebSocketRoute GameServer::SocketRoute() { return _impl->SocketRoute(); }

size_t GameServer::FollowedAccounts() const { return _impl->FollowedAccounts(); }

// Throws std::invalid_argument for content that is not JSON or for an unknown player, both before
// anything is written. The sender id is left empty.
void GameServer::PlaceNotification(const std::string& userId, int code, const std::string& subject,
                                   const std::string& contentJson) {
    const GameJson content = GameJson::parse(contentJson, nullptr, false);
    if (content.is_discarded())
        throw std::invalid_argument("The notification's content is not JSON: " + contentJson);
    if (!_impl->UserExists(userId)) throw std::invalid_argument("No such player: " + userId);
    GameJson stored;
    _impl->context.db.WriteAndWait([&](Connection& connection) {
        stored = _impl->StoreNotification(connection, userId, code, subject, content, "");
    });
    // Pushed only after the write has finished, so a client that reacts at once can already list
    // or delete the notification by its id.
    _impl->Push(userId, stored);
}

namespace {

// The answer to a request that failed: a refusal as it states itself, anything else logged and
// answered as an internal error.
Response FailureAnswer(const std::exception_ptr& failure) {
    try {
        // Rethrowing lets one set of handlers serve both an exception just caught in Handle and
        // one carried over from the writer's thread. A refused call gets HTTP 200 with status 1 in
        // the body, while a refused request gets its own HTTP status.
        std::rethrow_exception(failure);
    } catch (const GameRefusal& refusal) {
        return Refused(refusal.http, refusal.code, refusal.what());
    } catch (const CallRefusal& refusal) {
        return Response::Json(
            200,
            GameJson{{"status", 1}, {"code", refusal.code}, {"message", refusal.what()}}.dump());
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("A game-server request failed: {}", error.what()),
                           "LocalServer");
    }
    return Refused(500, kInternal, "Internal error");
}

// Matches POST /v2/rpc/NAME with exactly three segments. The count is tested before the segments
// are indexed, and Handle relies on it when it reads segments[2] as the name.
bool IsNamedCall(const Request& request) {
    return request.method == "POST" && request.segments.size() == 3 &&
           request.segments[0] == "v2" && request.segments[1] == "rpc";
}

}  // namespace

// Route's result is passed on at once. A named call hands over a callback that holds its own copy
// of respond, because it may run after this method has returned. A session refusal is thrown
// before the call starts and is answered by the handler below.
void GameServer::Handle(Request request, Respond respond) {
    try {
        if (!IsNamedCall(request)) return respond(_impl->Route(request));
        const std::string userId = _impl->Authenticate(request);
        // A call that waits for its write is answered from the writer's thread.
        _impl->CallThenAnswer(
            userId, request.segments[2], request.body,
            [respond](std::exception_ptr failure, std::string answer) {
                respond(failure ? FailureAnswer(failure) : Response::Json(200, std::move(answer)));
            });
    } catch (...) {
        respond(FailureAnswer(std::current_exception()));
    }
}

// Tries the routes in turn and returns from the first that fits. Writes wait for their result, so
// a refusal inside one can still become this request's answer.
Response GameServer::Impl::Route(const Request& request) {
    const std::string path = request.Path();
    const std::string& method = request.method;
    const auto ok = [](const GameJson& body) { return Response::Json(200, body.dump()); };
    // These two come before Authenticate because their callers have no valid session yet; the
    // client key is checked inside them.
    if (method == "POST" && path == "/v2/account/authenticate/custom")
        return ok(Authenticated(request));
    if (method == "POST" && path == "/v2/account/session/refresh") return ok(Refreshed(request));

    // From here on a session is required, so without one even an unknown path answers 401 and not
    // 404.
    const std::string userId = Authenticate(request);
    const int64_t now = context.clock.NowSeconds();
    if (method == "GET" && path == "/v2/account") {
        return context.db.Read([&](Connection& connection) {
            Statement find = connection.Prepare(
                "SELECT username, created_s, custom_id, facebook_id FROM game_users WHERE id = ?");
            find.Bind(1, userId);
            // A session row can name a user without a row in game_users, so a valid token alone
            // does not prove that the account is there.
            if (!find.Step()) throw GameRefusal(404, kNotFound, "No such account");
            GameJson user = {{"id", userId},
                             {"username", find.Text(0)},
                             {"create_time", IsoTime(find.Integer(1))},
                             {"facebook_id", find.IsNull(3) ? "" : find.Text(3)}};
            return ok(GameJson{{"user", user}, {"custom_id", find.Text(2)}});
        });
    }
    if (path == "/v2/friend" && method == "GET") {
        GameJson friends = GameJson::array();
        // The least recently changed relation comes first, with the friend's id deciding between
        // equal seconds. Invitations and blocks are listed too, told apart by "state".
        context.db.Read([&](Connection& connection) {
            Statement rows = connection.Prepare(
                "SELECT friend_id, state, updated_s FROM game_friends WHERE user_id = ? "
                "ORDER BY updated_s, friend_id");
            rows.Bind(1, userId);
            while (rows.Step()) {
                friends.push_back({{"user", {{"id", rows.Text(0)}}},
                                   {"state", rows.Integer(1)},
                                   {"update_time", IsoTime(rows.Integer(2))}});
            }
        });
        // Names and presence are added once the read above is over, since UserName starts a read
        // of its own and IsOnline takes realtimeLock. A friend without a user row gets an empty
        // name.
        for (auto& entry : friends) {
            const std::string id = entry["user"]["id"];
            entry["user"]["username"] = UserName(id);
            entry["user"]["online"] = IsOnline(id);
        }
        return ok(GameJson{{"friends", friends}});
    }
    if (path == "/v2/friend" && (method == "POST" || method == "DELETE")) {
        const std::vector<std::string> ids = QueryValues(request, "ids");
        if (ids.size() > kFriendLimit)
            throw GameRefusal(400, kInvalidArgument, "Too many ids at once");
        // The whole list is checked before the write begins, so one bad id refuses the request
        // with nothing changed.
        for (const auto& id : ids) {
            if (id == userId)
                throw GameRefusal(400, kInvalidArgument, "A player cannot befriend themselves");
            if (!UserExists(id)) throw GameRefusal(404, kNotFound, "No such user: " + id);
        }
        context.db.WriteAndWait([&](Connection& connection) {
            for (const auto& id : ids) {
                if (method == "DELETE") {
                    // Both directions go, whatever their state, so the same request ends a
                    // friendship, withdraws an invitation or declines one.
                    RemoveRelation(connection, userId, id);
                    continue;
                }
                // The other side's row decides what a POST means. When A adds B, A's row becomes
                // kInviteSent and B's kInviteReceived. When B then adds A, A's row reads
                // kInviteSent, so this accepts and MakeFriends sets both rows to kMutual.
                const int theirs = FriendStateOf(connection, id, userId);
                // Skipped without a word: the answer is the same {} as for an invitation that was
                // sent.
                if (theirs == kBlocked) continue;
                if (theirs == kInviteSent || theirs == kMutual) {
                    if (const auto refusal = MakeFriends(connection, userId, id))
                        throw GameRefusal(429, kResourceExhausted, *refusal);
                } else if (FriendStateOf(connection, userId, id) != kMutual) {
                    // Reached when the other side has no row (-1) or only a received invitation.
                    // Inviting again rewrites both rows and renews their time.
                    SetFriendState(connection, userId, id, kInviteSent);
                    SetFriendState(connection, id, userId, kInviteReceived);
                }
            }
        });
        return ok(GameJson::object());
    }
    if (method == "POST" &&
        (path == "/v2/account/link/facebook" || path == "/v2/account/unlink/facebook")) {
        const GameJson body = ParseGameJson(request.body);
        if (!body.is_object())
            throw GameRefusal(400, kInvalidArgument, "The body must be an object");
        const std::string token = BodyText(body, "token");
        // The leading slash tells the two paths apart: "/unlink/facebook" ends with
        // "link/facebook" but not with "/link/facebook".
        const bool link = path.ends_with("/link/facebook");
        context.db.WriteAndWait([&](Connection& connection) {
            // Unlinking may name a token that has run out: it still proves the account.
            const std::optional<NetworkAccount> account =
                NetworkAccountOfToken(connection, token, now, !link);
            if (!account && link)
                throw GameRefusal(401, kUnauthenticated, "The social network's token is not valid");
            if (!account)
                throw GameRefusal(404, kNotFound, "That social account is not linked here");
            const std::string& facebookId = account->id;
            if (!link) {
                Statement unlink = connection.Prepare(
                    "UPDATE game_users SET facebook_id = NULL WHERE id = ? AND facebook_id = ?");
                // Both the player and the Facebook id have to match, so a token for some other
                // Facebook account changes no row and is answered with 404. Changes() speaks of
                // the latest statement, so it is read right after this one.
                unlink.Bind(1, userId).Bind(2, facebookId).Run();
                if (connection.Changes() == 0)
                    throw GameRefusal(404, kNotFound, "That social account is not linked here");
                return;
            }
            // The table has no UNIQUE on facebook_id; this query keeps one Facebook account from
            // belonging to two players, and it shares a write with the update so that nothing
            // comes between them. Leaving out the player's own row lets the same link be repeated.
            Statement other =
                connection.Prepare("SELECT id FROM game_users WHERE facebook_id = ? AND id != ?");
            if (other.Bind(1, facebookId).Bind(2, userId).Step())
                throw GameRefusal(409, kAlreadyExists,
                                  "That social account is linked to another player");
            // A link to a different Facebook account is overwritten, since a player has room for
            // one.
            connection.Prepare("UPDATE game_users SET facebook_id = ? WHERE id = ?")
                .Bind(1, facebookId)
                .Bind(2, userId)
                .Run();
        });
        return ok(GameJson::object());
    }
    if (path == "/v2/notification" && method == "GET") {
        int limit = 10;
        if (const auto text = request.QueryValue("limit")) {
            try {
                // std::stoi reads leading digits, so "20x" counts as 20. A text without digits and
                // a number too large for an int both throw, and both become the 400 below.
                limit = std::stoi(*text);
            } catch (const std::exception&) {
                throw GameRefusal(400, kInvalidArgument, "\"limit\" must be a number");
            }
        }
        if (limit < 1 || limit > kLongestNotificationPage)
            throw GameRefusal(400, kInvalidArgument, "\"limit\" must be from 1 to 100");
        GameJson list = GameJson::array();
        // Oldest first, by seq. The query takes no cursor and the answer's is empty, so with a
        // limit of 10 the eleventh notification appears only after an older one has been deleted.
        context.db.Read([&](Connection& connection) {
            Statement rows = connection.Prepare(
                "SELECT id, subject, content, code, sender_id, created_s, persistent "
                "FROM game_notifications WHERE user_id = ? ORDER BY seq LIMIT ?");
            rows.Bind(1, userId).Bind(2, int64_t(limit));
            while (rows.Step()) {
                list.push_back({{"id", rows.Text(0)},
                                {"subject", rows.Text(1)},
                                {"content", rows.Text(2)},
                                {"code", rows.Integer(3)},
                                {"sender_id", rows.Text(4)},
                                {"create_time", IsoTime(rows.Integer(5))},
                                {"persistent", rows.Integer(6) != 0}});
            }
        });
        return ok(GameJson{{"notifications", list}, {"cacheable_cursor", ""}});
    }
    if (path == "/v2/notification" && method == "DELETE") {
        const std::vector<std::string> ids = QueryValues(request, "ids");
        if (ids.size() > kLongestNotificationPage)
            throw GameRefusal(400, kInvalidArgument, "Too many ids at once");
        context.db.WriteAndWait([&](Connection& connection) {
            for (const auto& id : ids) {
                // The user id in the condition keeps a player from deleting another's
                // notifications. An id that matches nothing is ignored, which makes a repeated
                // request harmless.
                connection.Prepare("DELETE FROM game_notifications WHERE id = ? AND user_id = ?")
                    .Bind(1, id)
                    .Bind(2, userId)
                    .Run();
            }
        });
        return ok(GameJson::object());
    }
    (void)now;
    // A known path with a method it does not serve ends here as well.
    throw GameRefusal(404, kNotFound, "No such route");
}

// Returns the user id behind the request's token, or throws a 401. A missing header reads as ""
// and fails the prefix test, which is sensitive to case and needs the space.
std::string GameServer::Impl::Authenticate(const Request& request) const {
    const std::string header = request.Header("authorization").value_or("");
    constexpr std::string_view kBearer = "Bearer ";
    if (!header.starts_with(kBearer))
        throw GameRefusal(401, kUnauthenticated, "A session is needed");
    const std::string userId = UserOfSession(header.substr(kBearer.size()));
    if (userId.empty())
        throw GameRefusal(401, kUnauthenticated, "The session is invalid or expired");
    return userId;
}

// Returns "" instead of throwing, so each caller chooses its own refusal: Authenticate throws,
// while the socket answers and closes. Texts over 256 bytes are turned away before any digest or
// query.
std::string GameServer::Impl::UserOfSession(const std::string& token) const {
    if (token.empty() || token.size() > 256) return {};
    const int64_t now = context.clock.NowSeconds();
    return context.db.Read([&](Connection& connection) -> std::string {
        // The kind keeps a refresh token, which lives far longer, from serving as a session. A
        // session is over in the very second of expires_s, in step with the <= that NewSession
        // uses to delete old rows.
        Statement find = connection.Prepare(
            "SELECT user_id FROM game_sessions WHERE digest = ? AND kind = 'session' AND "
            "expires_s > ?");
        find.Bind(1, TokenDigest(token)).Bind(2, now);
        return find.Step() ? find.Text(0) : std::string();
    });
}

namespace {

// The client key of a Basic "KEY:" authorization.
bool HasClientKey(const Request& request, const std::vector<std::string>& keys) {
    const std::string header = request.Header("authorization").value_or("");
    constexpr std::string_view kBasic = "Basic ";
    if (!header.starts_with(kBasic)) return false;
    const auto decoded = engine::Base64Decode(std::string_view(header).substr(kBasic.size()));
    if (!decoded) return false;
    std::string text(decoded->begin(), decoded->end());
    // Keeps what stands before the first colon, so "KEY:" gives "KEY". Without a colon, find
    // returns npos and the whole text is taken.
    text = text.substr(0, text.find(':'));
    return std::find(keys.begin(), keys.end(), text) != keys.end();
}

// An id beginning with 1a2b3c gives "Coach1a2b3c". Two ids may share those six characters;
// usernames are not declared unique, so the insert still works.
std::string DefaultUserName(const std::string& userId) { return "Coach" + userId.substr(0, 6); }

}  // namespace

// Issues a session token and a refresh token, and has to run inside a write because it changes
// game_sessions. The created flag is only passed through to the answer.
GameJson GameServer::Impl::NewSession(Connection& connection, const std::string& userId,
                                      bool created) {
    const int64_t now = context.clock.NowSeconds();
    const std::string token = NewToken();
    const std::string refresh = NewToken();
    // Clears this user's expired rows alone, so sessions still running on other devices go on
    // working. Each sign-in or refresh thus tidies up for its own user.
    connection.Prepare("DELETE FROM game_sessions WHERE user_id = ? AND expires_s <= ?")
        .Bind(1, userId)
        .Bind(2, now)
        .Run();
    // Both tokens go into one table, told apart by kind. At second 1000, the session row expires
    // at 4600 and the refresh row at 605800.
    for (const auto& [value, kind, life] :
         {std::tuple{token, "session", kSessionSeconds}, {refresh, "refresh", kRefreshSeconds}}) {
        connection
            .Prepare(
                "INSERT INTO game_sessions (digest, user_id, kind, expires_s) VALUES (?,?,?,?)")
            .Bind(1, TokenDigest(value))
            .Bind(2, userId)
            .Bind(3, kind)
            .Bind(4, now + life)
            .Run();
    }
    // The tokens themselves leave only through this answer; the table holds digests, from which
    // they cannot be read back later.
    return GameJson{{"token", token},
                    {"refresh_token", refresh},
                    {"created", created},
                    {"user_id", userId},
                    {"token_expires_at", now + kSessionSeconds},
                    {"refresh_token_expires_at", now + kRefreshSeconds}};
}

// Signs in by custom id and creates the account on first use, unless the request says
// create=false. The key, the body and the id's length are all checked before a write is queued.
GameJson GameServer::Impl::Authenticated(const Request& request) {
    if (!HasClientKey(request, clientKeys))
        throw GameRefusal(401, kUnauthenticated, "The client key is not known here");
    const GameJson body = ParseGameJson(request.body);
    if (!body.is_object()) throw GameRefusal(400, kInvalidArgument, "The body must be an object");
    const std::string customId = BodyText(body, "id");
    if (customId.size() < kShortestCustomId || customId.size() > kLongestCustomId)
        throw GameRefusal(400, kInvalidArgument, "A custom id has 6 to 128 characters");
    const bool create = QueryFlag(request, "create", true);
    const int64_t now = context.clock.NowSeconds();
    GameJson answer;
    // Lookup, insert and session share one write, so two first sign-ins with the same id do not
    // both find it free. The UNIQUE on custom_id stands behind that.
    context.db.WriteAndWait([&](Connection& connection) {
        std::string userId;
        {
            // The inner block ends this statement before the insert into the same table is
            // prepared.
            Statement find = connection.Prepare("SELECT id FROM game_users WHERE custom_id = ?");
            if (find.Bind(1, customId).Step()) userId = find.Text(0);
        }
        const bool created = userId.empty();
        if (created) {
            if (!create) throw GameRefusal(404, kNotFound, "No account has that custom id");
            userId = engine::Guid::NewGuid().ToString();
            connection
                .Prepare(
                    "INSERT INTO game_users (id, custom_id, username, created_s) "
                    "VALUES (?, ?, ?, ?)")
                .Bind(1, userId)
                .Bind(2, customId)
                .Bind(3, DefaultUserName(userId))
                .Bind(4, now)
                .Run();
        }
        answer = NewSession(connection, userId, created);
    });
    return answer;
}

// Trades a refresh token for a new pair. It needs the client key as well as the token, and takes
// no session, since that has usually run out by now.
GameJson GameServer::Impl::Refreshed(const Request& request) {
    if (!HasClientKey(request, clientKeys))
        throw GameRefusal(401, kUnauthenticated, "The client key is not known here");
    const GameJson body = ParseGameJson(request.body);
    if (!body.is_object()) throw GameRefusal(400, kInvalidArgument, "The body must be an object");
    const std::string refresh = BodyText(body, "token");
    const int64_t now = context.clock.NowSeconds();
    GameJson answer;
    // Finding the token, deleting it and issuing the new pair form one write, so two requests with
    // the same token cannot both succeed. The player's earlier session token is not deleted and
    // lasts until its own expiry.
    context.db.WriteAndWait([&](Connection& connection) {
        std::string userId;
        {
            Statement find = connection.Prepare(
                "SELECT user_id FROM game_sessions WHERE digest = ? AND kind = 'refresh' AND "
                "expires_s > ?");
            if (find.Bind(1, TokenDigest(refresh)).Bind(2, now).Step()) userId = find.Text(0);
        }
        if (userId.empty())
            throw GameRefusal(401, kUnauthenticated, "The refresh token is invalid or expired");
        // A refresh token is used once.
        connection.Prepare("DELETE FROM game_sessions WHERE digest = ?")
            .Bind(1, TokenDigest(refresh))
            .Run();
        answer = NewSession(connection, userId, false);
    });
    return answer;
}

bool GameServer::Impl::UserExists(const std::string& userId) const {
    return context.db.Read([&](Connection& connection) {
        Statement find = connection.Prepare("SELECT 1 FROM game_users WHERE id = ?");
        return find.Bind(1, userId).Step();
    });
}

// Returns "" for an unknown id, where an account lookup in Route would refuse.
std::string GameServer::Impl::UserName(const std::string& userId) const {
    return context.db.Read([&](Connection& connection) {
        Statement find = connection.Prepare("SELECT username FROM game_users WHERE id = ?");
        return find.Bind(1, userId).Step() ? find.Text(0) : std::string();
    });
}

// Reads one direction only: how user regards other, which may differ from the reverse. The result
// is -1 when there is no row.
int GameServer::Impl::FriendStateOf(Connection& connection, const std::string& user,
                                    const std::string& other) {
    Statement find =
        connection.Prepare("SELECT state FROM game_friends WHERE user_id = ? AND friend_id = ?");
    find.Bind(1, user).Bind(2, other);
    return find.Step() ? static_cast<int>(find.Integer(0)) : -1;
}

// Inserts or overwrites one direction, and the caller writes the other. The time is renewed even
// if the state stays the same, which moves the entry towards the end of the friend list.
void GameServer::Impl::SetFriendState(Connection& connection, const std::string& user,
                                      const std::string& other, int state) {
    connection
        .Prepare(
            "INSERT INTO game_friends (user_id, friend_id, state, updated_s) VALUES (?,?,?,?) "
            "ON CONFLICT (user_id, friend_id) DO UPDATE SET state = excluded.state, "
            "updated_s = excluded.updated_s")
        .Bind(1, user)
        .Bind(2, other)
        .Bind(3, int64_t(state))
        .Bind(4, context.clock.NowSeconds())
        .Run();
}

// The four values are bound crosswise, so the rows for (user, other) and (other, user) go in one
// statement and no half of a relation remains.
void GameServer::Impl::RemoveRelation(Connection& connection, const std::string& user,
                                      const std::string& other) {
    connection
        .Prepare(
            "DELETE FROM game_friends WHERE (user_id = ? AND friend_id = ?) OR "
            "(user_id = ? AND friend_id = ?)")
        .Bind(1, user)
        .Bind(2, other)
        .Bind(3, other)
        .Bind(4, user)
        .Run();
}

// Returns nothing on success and a refusal text when either player is full. Both limits are tested
// before either row is written, so a refusal leaves the two rows as they were.
std::optional<std::string> GameServer::Impl::MakeFriends(Connection& connection,
                                                         const std::string& user,
                                                         const std::string& other) {
    // Already friends both ways: nothing is written, the times stay, and a player at the limit can
    // repeat the request without a refusal. If just one row says kMutual, the code goes on and
    // writes both.
    if (FriendStateOf(connection, user, other) == kMutual &&
        FriendStateOf(connection, other, user) == kMutual)
        return std::nullopt;
    if (MutualFriendCount(connection, user) >= kFriendLimit) return "REACHED_MAX_FRIENDS";
    if (MutualFriendCount(connection, other) >= kFriendLimit) return "FRIEND_REACHED_MAX_FRIENDS";
    SetFriendState(connection, user, other, kMutual);
    SetFriendState(connection, other, user, kMutual);
    return std::nullopt;
}

// COUNT(*) yields a row even when nothing matches, so the result of Step needs no test. The state
// is a literal in the query and has to stay equal to kMutual, or the limits in MakeFriends count
// the wrong rows.
int GameServer::Impl::MutualFriendCount(Connection& connection, const std::string& user) {
    Statement count =
        connection.Prepare("SELECT COUNT(*) FROM game_friends WHERE user_id = ? AND state = 0");
    count.Bind(1, user).Step();
    return static_cast<int>(count.Integer(0));
}

// Has to run inside a write. It returns the notification with the same fields that GET
// /v2/notification lists, so a client reads a pushed one and a fetched one alike. The content is a
// JSON text in both, not a nested object.
GameJson GameServer::Impl::StoreNotification(Connection& connection, const std::string& userId,
                                             int code, const std::string& subject,
                                             const GameJson& content, const std::string& senderId) {
    const std::string id = engine::Guid::NewGuid().ToString();
    const int64_t now = context.clock.NowSeconds();
    // The number runs across all users and starts at 1, as COALESCE turns the empty table's NULL
    // into 0. It orders notifications stored within the same second, which created_s cannot.
    // Reading the maximum and inserting have to share one write, or two notifications could get
    // the same number.
    Statement last = connection.Prepare("SELECT COALESCE(MAX(seq), 0) FROM game_notifications");
    last.Step();
    const int64_t seq = last.Integer(0) + 1;
    connection
        .Prepare(
            "INSERT INTO game_notifications (id, user_id, code, subject, content, sender_id, "
            "persistent, created_s, seq) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)")
        .Bind(1, id)
        .Bind(2, userId)
        .Bind(3, int64_t(code))
        .Bind(4, subject)
        .Bind(5, content.dump())
        .Bind(6, senderId)
        .Bind(7, now)
        .Bind(8, seq)
        .Run();
    return GameJson{{"id", id},          {"subject", subject},    {"content", content.dump()},
                    {"code", code},      {"sender_id", senderId}, {"create_time", IsoTime(now)},
                    {"persistent", true}};
}

// Decides from the request's head alone whether to refuse, so the body need not be read first. An
// empty result means only that the request may go on: Handle and Route make the same checks again.
std::optional<Response> GameServer::RefuseBeforeBody(const Request& head) const {
    const std::string path = head.Path();
    try {
        // These are the two paths that Route serves without a session. A new route of that kind
        // has to be added here too, or its callers are refused for lacking one. The method is not
        // looked at.
        if (path == "/v2/account/authenticate/custom" || path == "/v2/account/session/refresh") {
            if (!HasClientKey(head, _impl->clientKeys))
                throw GameRefusal(401, kUnauthenticated, "The client key is not known here");
        } else {
            _impl->Authenticate(head);
        }
    } catch (const GameRefusal& refusal) {
        return Refused(refusal.http, refusal.code, refusal.what());
    }
    return std::nullopt;
}

}  // namespace localserver
