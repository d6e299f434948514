/*
 * Serves the game's back end in two generations of its HTTP interface and gives the server's
 * control side direct access to the same player data. HandleBackend picks the generation from the
 * path, and handlers throw Refusal for a bad request, which it turns into that generation's error
 * form. Writes go through WriteThenRespond, which answers later from the outcome of the database
 * job. A first-version login or alias setup puts a session into the tokens table, and both
 * generations resolve sessions from there. The functions at the end place server patches and
 * values for one or all players and report which patches a client has handled; they throw
 * std::invalid_argument instead of answering over HTTP.
 */
#include "localserver/backend_routes.h"
#include "localserver/json_text.h"

#include "engine/base/bcrypt.h"
#include "engine/base/log.h"
#include "engine/base/shared_secrets.h"
#include "localserver/context.h"
#include "localserver/database.h"
#include "localserver/signature_checks.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>
#include <stdexcept>

namespace localserver {
namespace {

using nlohmann::json;

// The first version's statuses, as its clients read them.
constexpr int kStatusUndefined = -1;
// These travel in the "status" field of the body, next to the HTTP status and independent of it.
// Refusals that name no status of their own carry -1.
constexpr int kStatusSuccess = 1;
constexpr int kStatusAuthRequired = 4;
constexpr int kStatusIdRequired = 5;

// Counted in bytes, and applied to login ids and aliases alike.
constexpr size_t kLongestId = 256;
// How far a signed login's timestamp may lie from the server's clock, either way.
constexpr int64_t kLoginWindowMs = 5 * 60 * 1000;

/// A refusal with the HTTP status and the message that the route's error form carries.
struct Refusal : std::runtime_error {
    // The default status suits second-version routes, whose error form leaves it out.
    Refusal(int http, std::string message, int status = kStatusUndefined)
        : std::runtime_error(std::move(message)), http(http), status(status) {}
    int http;
    int status;
};

// The type follows from the HTTP status alone. Codes without a name of their own fall into two
// groups: 503 reads as InternalError, 405 as BadRequest.
Response FirstVersionError(const Refusal& refusal) {
    const char* type = refusal.http == 401   ? "Unauthorized"
                       : refusal.http == 403 ? "Forbidden"
                       : refusal.http == 404 ? "NotFound"
                       : refusal.http >= 500 ? "InternalError"
                                             : "BadRequest";
    const json error = {{"code", refusal.http},
                        {"httpStatus", refusal.http},
                        {"message", refusal.what()},
                        {"text", ""},
                        {"type", type}};
    return Response::Json(
        refusal.http, json{{"status", refusal.status}, {"errors", json::array({error})}}.dump());
}

// Keeps the same three top-level fields as a success written by hand in Timestamp, so a change of
// the envelope has to be made in both places.
Response FirstVersionSuccess(json data) {
    return Response::Json(
        200, json{{"status", kStatusSuccess}, {"data", std::move(data)}, {"errors", json::array()}}
                 .dump());
}

Response SecondVersionError(int http, std::string_view message) {
    return Response::Json(http, json{{"error", {{"message", message}, {"stack", ""}}}}.dump());
}

/// Runs a write on the database and answers from its outcome; a refusal thrown by the job
/// becomes the route's error form, and the job's changes are rolled back.
template <typename Build, typename Fail>
void WriteThenRespond(Context& context, Respond respond, std::function<void(Connection&)> job,
                      Build build, Fail fail) {
    // The job and the answer are separate steps: build runs only after the write has succeeded, so
    // it may read results that the job left in a shared_ptr. Callers must capture copies in the
    // job, because it must not depend on their locals still being there.
    context.db.Write([job = std::move(job)](Connection& connection) { job(connection); },
                     [respond = std::move(respond), build, fail](std::exception_ptr error) {
                         if (!error) {
                             respond(build());
                             return;
                         }
                         // The failure arrives as an exception_ptr, and rethrowing it is the way
                         // to tell its type. Refusal has to be caught first, since it is a
                         // std::exception as well and would otherwise be reported as a storage
                         // failure.
                         try {
                             std::rethrow_exception(error);
                         } catch (const Refusal& refusal) {
                             respond(fail(refusal));
                         } catch (const std::exception& other) {
                             engine::Log::Error(
                                 fmt::format("A back-end write failed: {}", other.what()),
                                 "LocalServer");
                             // The client gets a fixed text; the database's own message goes to
                             // the log only.
                             respond(fail(Refusal(500, "STORAGE_FAILED")));
                         }
                     });
}

struct Player {
    std::string entity;
    std::string id;
};

// Resolves a session token to its player for both interface versions. Tokens are stored as
// digests, so the sent text is hashed before the lookup. An empty text or one over 128 characters
// is turned away without touching the database. The caller still has to compare the entity.
std::optional<Player> PlayerOfToken(Context& context, const std::string& token) {
    if (token.empty() || token.size() > 128) return std::nullopt;
    return context.db.Read([&](Connection& connection) -> std::optional<Player> {
        Statement find = connection.Prepare("SELECT entity, player FROM tokens WHERE token = ?");
        find.Bind(1, TokenDigest(token));
        if (!find.Step()) return std::nullopt;
        return Player{find.Text(0), find.Text(1)};
    });
}

// Field names match without regard to case, and the first match wins. The fallback is for an
// absent field only: a field that was sent empty comes back empty.
std::string FieldOr(const Fields& fields, std::string_view name, std::string fallback = {}) {
    for (const auto& [key, value] : fields) {
        // The sizes are compared first because std::equal takes its length from key alone and
        // would read past the end of a shorter name.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            return value;
        }
    }
    return fallback;
}

// ---- First version -------------------------------------------------------------------------

void Timestamp(Context& context, Respond respond) {
    // Written by hand: the cheapest route, asked before every signed request.
    respond(
        Response::Json(200, fmt::format(R"({{"data":{{"timestamp":{}}},"errors":[],"status":1}})",
                                        context.clock.NowMilliseconds())));
}

void WriteLogin(Context& context, const std::string& entity, const std::string& id,
                Respond respond);

// Cheap checks run first and throw on the calling thread; the hash comparison and the write follow
// on a signature thread. From there a throw would not reach HandleBackend's catch, so that part
// has to answer through the callback itself.
void Login(Context& context, const std::string& entity, const Fields& form, Respond respond) {
    const std::string id = FieldOr(form, "id");
    if (id.empty()) throw Refusal(400, "AUTH_ID_NOT_FOUND", kStatusIdRequired);
    if (id.size() > kLongestId) throw Refusal(400, "AUTH_ID_TOO_LONG");
    const std::string signature = FieldOr(form, "signature");
    const std::string timestamp = FieldOr(form, "timestamp");
    if (signature.empty() || timestamp.empty()) {
        throw Refusal(401, "SIGNATURE_NOT_FOUND", kStatusAuthRequired);
    }
    int64_t signedAt = 0;
    const auto [end, parseError] =
        std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), signedAt);
    // The whole text must be a number that fits 64 bits. "123x" parses as 123 but stops before the
    // end, and so is refused.
    if (parseError != std::errc() || end != timestamp.data() + timestamp.size()) {
        throw Refusal(400, "MALFORMED_TIMESTAMP");
    }
    // A signature holds only near the moment it was made, so that a captured login cannot be
    // played again later: the game asks the timestamp route just before it signs.
    const int64_t drift = context.clock.NowMilliseconds() - signedAt;
    // The window is closed at both ends: a drift of exactly 300000 ms in either direction passes,
    // 300001 ms does not.
    if (drift > kLoginWindowMs || drift < -kLoginWindowMs) {
        throw Refusal(401, "EXPIRED_SIGNATURE", kStatusAuthRequired);
    }
    // The check is slow by design; it runs on the signature threads, and the login is written
    // from there once it holds.
    auto shared = std::make_shared<Respond>(std::move(respond));
    // The callback is shared because two paths need it: the queued job, and the busy answer below
    // when the queue does not take the job. The job keeps a reference to context, so the context
    // must outlive the signature threads' work.
    const bool queued = context.signatures.Run([&context, entity, id, timestamp, signature,
                                                shared] {
        // The signed text is the id followed directly by the timestamp exactly as sent: "abc" and
        // "1700000000000" are hashed as "abc1700000000000". The parsed number is used for the
        // window check only.
        const auto expected = engine::BcryptHash(id + timestamp, context.Secrets().bcryptSalt);
        // A hash that could not be made counts as a wrong signature. The comparison takes constant
        // time, so its duration does not tell how much of a guess matched.
        if (!expected || !engine::ConstantTimeEquals(*expected, signature)) {
            (*shared)(FirstVersionError(Refusal(401, "INVALID_SIGNATURE", kStatusAuthRequired)));
            return;
        }
        WriteLogin(context, entity, id, std::move(*shared));
    });
    // Answered directly instead of thrown, because a Refusal cannot carry the Retry-After header.
    if (!queued) {
        Response busy = FirstVersionError(Refusal(503, "TOO_MANY_LOGINS"));
        busy.headers.emplace_back("Retry-After", "1");
        (*shared)(std::move(busy));
    }
}

// Makes the player on its first login and gives it a new session.
void WriteLogin(Context& context, const std::string& entity, const std::string& id,
                Respond respond) {
    // Filled by the job and read by the build step after the write has succeeded.
    auto answer = std::make_shared<json>();
    // Made before the job because the client needs the text itself, while the tokens table
    // receives only its digest.
    const std::string token = NewToken();
    const int64_t now = context.clock.NowMilliseconds();
    WriteThenRespond(
        context, std::move(respond),
        [=](Connection& connection) {
            // Becomes userExists in the answer: false on the login that creates the player, true
            // on later ones. The inner block ends the lookup statement before the inserts run.
            bool existed = false;
            {
                Statement find =
                    connection.Prepare("SELECT 1 FROM players WHERE entity = ? AND id = ?");
                existed = find.Bind(1, entity).Bind(2, id).Step();
            }
            if (!existed) {
                connection.Prepare("INSERT INTO players (id, entity, created_ms) VALUES (?, ?, ?)")
                    .Bind(1, id)
                    .Bind(2, entity)
                    .Bind(3, now)
                    .Run();
            }
            // A login adds a row and leaves the player's earlier ones in place, so sessions on
            // other devices go on working.
            connection
                .Prepare(
                    "INSERT INTO tokens (token, entity, player, created_ms) VALUES (?, ?, ?, ?)")
                .Bind(1, TokenDigest(token))
                .Bind(2, entity)
                .Bind(3, id)
                .Bind(4, now)
                .Run();
            *answer = {{"id", id}, {"token", token}, {"userExists", existed}};
        },
        [answer] { return FirstVersionSuccess(*answer); }, FirstVersionError);
}

// First-version routes carry the token in the form, not in a header. An unknown token and one of
// another entity get the same refusal, so the answer does not tell whether the token exists
// elsewhere.
Player RequirePlayerToken(Context& context, const std::string& entity, const Fields& form) {
    const std::string token = FieldOr(form, "token");
    if (token.empty()) throw Refusal(401, "TOKEN_NOT_FOUND", kStatusAuthRequired);
    const auto player = PlayerOfToken(context, token);
    if (!player || player->entity != entity)
        throw Refusal(401, "INVALID_TOKEN", kStatusAuthRequired);
    return *player;
}

// Links an external account to the calling player, or moves the session to the player who already
// owns it. If A sets up alias "g1" first, the answer is A with the token it sent and userExists
// false; repeating the call gives userExists true. If B then sends "g1", the answer is A's id with
// a new token for A. The alias row is written once and is not reassigned.
void Alias(Context& context, const std::string& entity, const Fields& form, Respond respond) {
    const Player player = RequirePlayerToken(context, entity, form);
    const std::string alias = FieldOr(form, "alias");
    if (alias.empty()) throw Refusal(400, "ALIAS_NOT_FOUND");
    if (alias.size() > kLongestId) throw Refusal(400, "ALIAS_TOO_LONG");
    // The games service vouches for the id it signed in; an id it did not sign could be anyone's,
    // and naming another player's would hand over their session.
    if (!engine::ConstantTimeEquals(context.Secrets().VouchFor(alias),
                                    FieldOr(form, "aliasSignature"))) {
        throw Refusal(401, "INVALID_ALIAS_SIGNATURE", kStatusAuthRequired);
    }
    const std::string sentToken = FieldOr(form, "token");
    // Made on each call, but it becomes a session only in the last branch of the job.
    const std::string newToken = NewToken();
    const int64_t now = context.clock.NowMilliseconds();
    auto answer = std::make_shared<json>();
    WriteThenRespond(
        context, std::move(respond),
        [=](Connection& connection) {
            // The owner is looked up inside the write job, so the decision and the insert that
            // follows from it belong to one write.
            std::optional<std::string> owner;
            {
                Statement find =
                    connection.Prepare("SELECT player FROM aliases WHERE entity = ? AND alias = ?");
                if (find.Bind(1, entity).Bind(2, alias).Step()) owner = find.Text(0);
            }
            if (!owner) {
                connection.Prepare("INSERT INTO aliases (entity, alias, player) VALUES (?, ?, ?)")
                    .Bind(1, entity)
                    .Bind(2, alias)
                    .Bind(3, player.id)
                    .Run();
                *answer = {{"id", player.id}, {"token", sentToken}, {"userExists", false}};
                return;
            }
            // The alias already points at the caller, so nothing is written and the session it
            // came with stays in use.
            if (*owner == player.id) {
                *answer = {{"id", player.id}, {"token", sentToken}, {"userExists", true}};
                return;
            }
            // The external account already belongs to another player (a reinstall, or a new
            // device): the session moves to that player.
            connection
                .Prepare(
                    "INSERT INTO tokens (token, entity, player, created_ms) VALUES (?, ?, ?, ?)")
                .Bind(1, TokenDigest(newToken))
                .Bind(2, entity)
                .Bind(3, *owner)
                .Bind(4, now)
                .Run();
            *answer = {{"id", *owner}, {"token", newToken}, {"userExists", true}};
        },
        [answer] { return FirstVersionSuccess(*answer); }, FirstVersionError);
}

// Stores one row per call, so earlier consents remain as a record. The consent itself must be the
// text of a JSON object; the form's other fields are kept as strings beside it.
void Consent(Context& context, const std::string& entity, const Fields& form, Respond respond) {
    const Player player = RequirePlayerToken(context, entity, form);
    const std::string consent = FieldOr(form, "user_consent");
    if (consent.empty()) throw Refusal(400, "USER_CONSENT_NOT_FOUND");
    const json parsed = ParseJson(consent);
    if (!parsed.is_object()) throw Refusal(400, "MALFORMED_USER_CONSENT");
    json fields = json::object();
    for (const auto& [key, value] : form) {
        // The session token is left out so that it does not end up readable in the consent table.
        if (key != "token") fields[key] = value;
    }
    // Replaces the text copy that the loop made with the parsed object. The form
    // user_consent={"ads":true}&lang=en is stored as {"lang":"en","user_consent":{"ads":true}}.
    fields["user_consent"] = parsed;
    const int64_t now = context.clock.NowMilliseconds();
    WriteThenRespond(
        context, std::move(respond),
        [=](Connection& connection) {
            connection
                .Prepare(
                    "INSERT INTO consent (entity, player, fields, received_ms) VALUES (?, ?, ?, ?)")
                .Bind(1, entity)
                .Bind(2, player.id)
                .Bind(3, fields.dump())
                .Bind(4, now)
                .Run();
        },
        [] { return FirstVersionSuccess(json::object()); }, FirstVersionError);
}

void FirstVersion(Context& context, const Request& request, Respond respond) {
    // /backend/ENTITY/AUTH/ROUTE...
    const auto& s = request.segments;
    // The shortest route, public/timestamp, makes four segments together with the prefix and the
    // entity.
    if (s.size() < 4) throw Refusal(404, "ROUTE_NOT_FOUND");
    const std::string& entity = s[1];
    std::string route = s[2];
    // Segments from the third on are joined again: /backend/game1/signed/player/login gives the
    // entity "game1" and the route "signed/player/login".
    for (size_t i = 3; i < s.size(); ++i) route += "/" + s[i];
    // The method is checked before the route, so a GET on an unknown route answers 405, not 404.
    if (request.method != "POST") throw Refusal(405, "METHOD_NOT_ALLOWED");
    // The form lives only as long as this call. Handlers get it by reference and must copy out
    // what their later jobs need.
    const auto form = DecodeForm(request.body);
    if (!form) throw Refusal(400, "MALFORMED_FORM");
    if (route == "public/timestamp") return Timestamp(context, std::move(respond));
    if (route == "signed/player/login") return Login(context, entity, *form, std::move(respond));
    if (route == "player/alias/setup") return Alias(context, entity, *form, std::move(respond));
    if (route == "player/consent/set") return Consent(context, entity, *form, std::move(respond));
    throw Refusal(404, "ROUTE_NOT_FOUND");
}

// ---- Second version ------------------------------------------------------------------------

Player RequireBearer(Context& context, const Request& request, const std::string& entity) {
    const std::string header = request.Header("authorization").value_or("");
    constexpr std::string_view kBearer = "Bearer ";
    // The scheme is compared with its exact case and one space. A shorter or absent header
    // compares unequal rather than out of range.
    if (header.compare(0, kBearer.size(), kBearer) != 0 || header.size() == kBearer.size()) {
        throw Refusal(401, "You are not logged in: no bearer token");
    }
    const auto player = PlayerOfToken(context, header.substr(kBearer.size()));
    if (!player) throw Refusal(401, "You are not logged in: invalid bearer token");
    // A known session of another entity is 403, while a missing or unknown one is 401. The first
    // version answers 401 in both cases.
    if (player->entity != entity) throw Refusal(403, "The token does not belong to this entity");
    return *player;
}

}  // namespace

// The same token checks as RequireBearer, for callers that want the reason as a value instead of a
// thrown Refusal. It does not compare an entity, because it is given none.
std::optional<std::string> RefusedSession(Context& context, const Request& request) {
    const std::string header = request.Header("authorization").value_or("");
    constexpr std::string_view kBearer = "Bearer ";
    if (header.compare(0, kBearer.size(), kBearer) != 0 || header.size() == kBearer.size())
        return "You are not logged in: no bearer token";
    if (!PlayerOfToken(context, header.substr(kBearer.size())))
        return "You are not logged in: invalid bearer token";
    return std::nullopt;
}

namespace {

std::string RequireQueryEntity(const Request& request) {
    const auto entity = request.QueryValue("entityId");
    if (!entity || entity->empty()) throw Refusal(400, "Query parameter entityId is required");
    return *entity;
}

json RequireJsonObject(const Request& request) {
    // Measured on the raw text before a tree is built from it, so a body that is too deep gets its
    // own message.
    if (NestsTooDeep(request.body))
        throw Refusal(400, fmt::format("The body nests deeper than {} levels", kJsonNestingLimit));
    json body = ParseJson(request.body);
    // ParseJson reports broken syntax as a discarded value, which is how the two refusals are told
    // apart.
    if (body.is_discarded()) throw Refusal(400, "The body is not valid JSON");
    if (!body.is_object()) throw Refusal(400, "The body must be a JSON object");
    return body;
}

std::string RequireBodyEntity(const json& body) {
    // The order matters: body is const, and operator[] on a const object must not be used for a
    // key that is absent.
    if (!body.contains("entityId") || !body["entityId"].is_string() ||
        body["entityId"].get<std::string>().empty()) {
        throw Refusal(400, "entityId is required");
    }
    return body["entityId"].get<std::string>();
}

void GetPlayerData(Context& context, const Request& request, Respond respond) {
    const std::string entity = RequireQueryEntity(request);
    const Player player = RequireBearer(context, request, entity);
    // Only the exact value "false" switches this off. By default a stored {"coins":5} is sent as a
    // string with escaped quotes; with "false" it is sent as an object.
    const bool stringify = request.QueryValue("stringifyDataContent").value_or("true") != "false";
    const std::string ignoreInventory = request.QueryValue("ignoreInventory").value_or("False");
    // Both spellings are accepted, and any other value keeps the inventory in the answer.
    const bool skipInventory = ignoreInventory == "True" || ignoreInventory == "true";
    json items = json::array();
    context.db.Read([&](Connection& connection) {
        Statement rows = connection.Prepare(
            "SELECT data_key, data FROM player_data WHERE entity = ? AND player = ? ORDER BY "
            "rowid");
        rows.Bind(1, entity).Bind(2, player.id);
        while (rows.Step()) {
            std::string key = rows.Text(0);
            // This is the data key named "inventory", not the rows of the inventory table, which
            // have a route of their own.
            if (skipInventory && key == "inventory") continue;
            json data = rows.Text(1);
            if (!stringify) {
                json parsed = ParseJson(data.get<std::string>());
                // A value that is not valid JSON stays a string even when objects were asked for,
                // so one odd entry does not fail the request.
                if (!parsed.is_discarded()) data = std::move(parsed);
            }
            items.push_back({{"app_entity_id", entity},
                             {"data_key", std::move(key)},
                             {"user_id", player.id},
                             {"data", std::move(data)}});
        }
    });
    respond(Response::Json(200, json{{"items", std::move(items)}}.dump()));
}

// What a bulk write really changed; entries that already had the requested value are not counted.
// The job fills it and the answer reads it afterwards.
struct Counts {
    int64_t inserted = 0;
    int64_t modified = 0;
    int64_t deleted = 0;
    json ToJson() const {
        return {
            {"inserted_count", inserted}, {"modified_count", modified}, {"deleted_count", deleted}};
    }
};

// Sets, changes or deletes a list of data keys in one write. The items are validated before the
// job starts, so a bad one refuses the request with nothing stored.
void UpsertPlayerData(Context& context, const Request& request, Respond respond) {
    const json body = RequireJsonObject(request);
    const std::string entity = RequireBodyEntity(body);
    const Player player = RequireBearer(context, request, entity);
    if (!body.contains("items") || !body["items"].is_array())
        throw Refusal(400, "items must be an array");
    std::vector<std::pair<std::string, std::string>> items;
    for (const json& item : body["items"]) {
        if (!item.is_object() || !item.contains("dataKey") || !item["dataKey"].is_string() ||
            item["dataKey"].get<std::string>().empty()) {
            throw Refusal(400, "Every item needs a text dataKey");
        }
        if (item.contains("data") && !item["data"].is_string() && !item["data"].is_null()) {
            throw Refusal(400, "An item's data must be a text");
        }
        // Missing, null and empty data all become an empty text, which the job reads as a request
        // to delete the key.
        const std::string data = item.contains("data") && item["data"].is_string()
                                     ? item["data"].get<std::string>()
                                     : "";
        // Read back as JSON on request, so it must be writable again.
        if (NestsTooDeep(data)) {
            throw Refusal(
                400, fmt::format("An item's data nests deeper than {} levels", kJsonNestingLimit));
        }
        items.emplace_back(item["dataKey"].get<std::string>(), data);
    }
    auto counts = std::make_shared<Counts>();
    const int64_t now = context.clock.NowMilliseconds();
    WriteThenRespond(
        context, std::move(respond),
        [=](Connection& connection) {
            // Items are applied in order, and a later one sees what an earlier one wrote. Sending
            // key "a" as "1" and then "2" with nothing stored counts one insert and one
            // modification and leaves "2".
            for (const auto& [key, data] : items) {
                std::optional<std::string> old;
                {
                    Statement find = connection.Prepare(
                        "SELECT data FROM player_data WHERE entity = ? AND player = ? AND data_key "
                        "= ?");
                    if (find.Bind(1, entity).Bind(2, player.id).Bind(3, key).Step())
                        old = find.Text(0);
                }
                if (data.empty()) {
                    // Deleting a key that is not stored is no error and is not counted.
                    if (!old) continue;
                    connection
                        .Prepare(
                            "DELETE FROM player_data WHERE entity = ? AND player = ? AND data_key "
                            "= ?")
                        .Bind(1, entity)
                        .Bind(2, player.id)
                        .Bind(3, key)
                        .Run();
                    ++counts->deleted;
                } else if (!old) {
                    // The statement names no columns, so the order of the binds has to match the
                    // order of the table's columns.
                    connection.Prepare("INSERT INTO player_data VALUES (?, ?, ?, ?, ?)")
                        .Bind(1, entity)
                        .Bind(2, player.id)
                        .Bind(3, key)
                        .Bind(4, data)
                        .Bind(5, now)
                        .Run();
                    ++counts->inserted;
                } else if (*old != data) {
                    // Reached only when the text differs. An identical value leaves the row and
                    // its updated_ms as they were.
                    connection
                        .Prepare(
                            "UPDATE player_data SET data = ?, updated_ms = ? "
                            "WHERE entity = ? AND player = ? AND data_key = ?")
                        .Bind(1, data)
                        .Bind(2, now)
                        .Bind(3, entity)
                        .Bind(4, player.id)
                        .Bind(5, key)
                        .Run();
                    ++counts->modified;
                }
            }
        },
        [counts] { return Response::Json(200, counts->ToJson().dump()); },
        [](const Refusal& refusal) { return SecondVersionError(refusal.http, refusal.what()); });
}

// Removes the player's data and inventory and answers the sum of both. The player, its aliases and
// its sessions are not touched, so the client stays logged in.
void DeletePlayerData(Context& context, const Request& request, Respond respond) {
    const std::string entity = RequireQueryEntity(request);
    const Player player = RequireBearer(context, request, entity);
    auto deleted = std::make_shared<int64_t>(0);
    WriteThenRespond(
        context, std::move(respond),
        [=](Connection& connection) {
            // The number of changes is read straight after each delete, because it describes the
            // latest statement and the next one would replace it.
            connection.Prepare("DELETE FROM player_data WHERE entity = ? AND player = ?")
                .Bind(1, entity)
                .Bind(2, player.id)
                .Run();
            *deleted = connection.Changes();
            connection.Prepare("DELETE FROM inventory WHERE entity = ? AND player = ?")
                .Bind(1, entity)
                .Bind(2, player.id)
                .Run();
            *deleted += connection.Changes();
        },
        [deleted] { return Response::Json(200, json{{"deleted_count", *deleted}}.dump()); },
        [](const Refusal& refusal) { return SecondVersionError(refusal.http, refusal.what()); });
}

// Quantities come back as numbers, in the order in which the rows were first stored.
void GetInventory(Context& context, const Request& request, Respond respond) {
    const std::string entity = RequireQueryEntity(request);
    const Player player = RequireBearer(context, request, entity);
    json items = json::array();
    context.db.Read([&](Connection& connection) {
        Statement rows = connection.Prepare(
            "SELECT resource_id, quantity FROM inventory WHERE entity = ? AND player = ? ORDER BY "
            "rowid");
        rows.Bind(1, entity).Bind(2, player.id);
        while (rows.Step())
            items.push_back({{"resourceId", rows.Text(0)}, {"quantity", rows.Integer(1)}});
    });
    respond(Response::Json(200, json{{"items", std::move(items)}}.dump()));
}

// Sets quantities and deletes resources in one write. Quantities are absolute: with 5 stored,
// sending 3 leaves 3, not 8. Both lists are optional, and a request with neither answers three
// zeros.
void PatchInventory(Context& context, const Request& request, Respond respond) {
    const json body = RequireJsonObject(request);
    const std::string entity = RequireBodyEntity(body);
    const Player player = RequireBearer(context, request, entity);
    std::vector<std::pair<std::string, int64_t>> changes;
    std::vector<std::string> removals;
    if (body.contains("inventory")) {
        if (!body["inventory"].is_array()) throw Refusal(400, "inventory must be an array");
        for (const json& item : body["inventory"]) {
            if (!item.is_object() || !item.contains("resourceId") ||
                !item["resourceId"].is_string() || item["resourceId"].get<std::string>().empty()) {
                throw Refusal(400, "Every inventory item needs a text resourceId");
            }
            // The type is tested before the value is read. Negative numbers and zero are accepted,
            // and zero keeps a row with quantity 0; only resourcesToDelete removes one.
            if (!item.contains("quantity") || !item["quantity"].is_number_integer() ||
                item["quantity"].get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                item["quantity"].get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                throw Refusal(400, "Every inventory item needs a 32-bit integer quantity");
            }
            changes.emplace_back(item["resourceId"].get<std::string>(),
                                 item["quantity"].get<int64_t>());
        }
    }
    if (body.contains("resourcesToDelete")) {
        if (!body["resourcesToDelete"].is_array())
            throw Refusal(400, "resourcesToDelete must be an array");
        for (const json& id : body["resourcesToDelete"]) {
            if (!id.is_string()) throw Refusal(400, "resourcesToDelete must hold texts");
            removals.push_back(id.get<std::string>());
        }
    }
    auto counts = std::make_shared<Counts>();
    WriteThenRespond(
        context, std::move(respond),
        [=](Connection& connection) {
            for (const auto& [id, quantity] : changes) {
                std::optional<int64_t> old;
                {
                    Statement find = connection.Prepare(
                        "SELECT quantity FROM inventory WHERE entity = ? AND player = ? AND "
                        "resource_id = ?");
                    if (find.Bind(1, entity).Bind(2, player.id).Bind(3, id).Step())
                        old = find.Integer(0);
                }
                // As with the player data, only a real difference is written and counted: a new
                // resource is an insert, another quantity a modification, and an equal one does
                // nothing.
                if (!old) {
                    connection.Prepare("INSERT INTO inventory VALUES (?, ?, ?, ?)")
                        .Bind(1, entity)
                        .Bind(2, player.id)
                        .Bind(3, id)
                        .Bind(4, quantity)
                        .Run();
                    ++counts->inserted;
                } else if (*old != quantity) {
                    connection
                        .Prepare(
                            "UPDATE inventory SET quantity = ? WHERE entity = ? AND player = ? AND "
                            "resource_id = ?")
                        .Bind(1, quantity)
                        .Bind(2, entity)
                        .Bind(3, player.id)
                        .Bind(4, id)
                        .Run();
                    ++counts->modified;
                }
            }
            // Removals run after the changes, so a resource named in both lists ends up deleted. A
            // new one is then counted once as inserted and once as deleted.
            for (const auto& id : removals) {
                connection
                    .Prepare(
                        "DELETE FROM inventory WHERE entity = ? AND player = ? AND resource_id = ?")
                    .Bind(1, entity)
                    .Bind(2, player.id)
                    .Bind(3, id)
                    .Run();
                // A resource the player does not have adds 0.
                counts->deleted += connection.Changes();
            }
        },
        [counts] { return Response::Json(200, counts->ToJson().dump()); },
        [](const Refusal& refusal) { return SecondVersionError(refusal.http, refusal.what()); });
}

void SecondVersion(Context& context, const Request& request, Respond respond) {
    const auto& s = request.segments;
    // Paths of two or three segments give a route such as "players-data" or "players-data/bulk".
    // Any other length gives an empty route, which matches nothing and ends in the 404.
    const std::string route = s.size() == 2 ? s[1] : s.size() == 3 ? s[1] + "/" + s[2] : "";
    const std::string& method = request.method;
    if (route == "players-data" && method == "GET")
        return GetPlayerData(context, request, std::move(respond));
    if (route == "players-data/bulk" && method == "POST")
        return UpsertPlayerData(context, request, std::move(respond));
    if (route == "players-data/bulk" && method == "DELETE")
        return DeletePlayerData(context, request, std::move(respond));
    if (route == "players-data/inventory" && method == "GET")
        return GetInventory(context, request, std::move(respond));
    if (route == "players-data/inventory" && method == "PATCH")
        return PatchInventory(context, request, std::move(respond));
    // The path is known but no pair above fitted, so the method is at fault: 405. A new route has
    // to be added here too, or a wrong method on it would answer 404.
    if (route == "players-data" || route == "players-data/bulk" ||
        route == "players-data/inventory") {
        throw Refusal(405, fmt::format("{} is not allowed on {}", method, route));
    }
    throw Refusal(404, fmt::format("No route {}", request.Path()));
}

}  // namespace

void HandleBackend(Context& context, Request request, Respond respond) {
    // Decided before the try block, because the catch needs it to choose the error form.
    const bool second = request.segments.size() >= 2 && request.segments[1] == "players-data";
    try {
        if (second) {
            // The callback is passed as a copy. The original must stay usable here, since the
            // handler may throw after it has received its own.
            SecondVersion(context, request, respond);
        } else {
            FirstVersion(context, request, respond);
        }
    } catch (const Refusal& refusal) {
        // Catches only refusals thrown before a handler returns. Those from a later database job
        // are answered by WriteThenRespond.
        respond(second ? SecondVersionError(refusal.http, refusal.what())
                       : FirstVersionError(refusal));
    }
}

/// The players of `entity` that a control write addresses: `player`, or every one when empty.
static std::vector<std::string> AddressedPlayers(Connection& connection, const std::string& entity,
                                                 const std::string& player) {
    std::vector<std::string> players;
    // The player is bound twice: an empty text makes the first test true for the rows of the
    // entity, otherwise the second picks the one id.
    Statement find = connection.Prepare(
        "SELECT id FROM players WHERE entity = ? AND (? = '' OR id = ?) ORDER BY rowid");
    find.Bind(1, entity).Bind(2, player).Bind(3, player);
    while (find.Step()) players.push_back(find.Text(0));
    // Raised for an unknown player and for an entity without players. Callers run this before
    // their first change, so nothing has been written by then.
    if (players.empty()) throw std::invalid_argument(fmt::format("No player {} in {}", player, entity));
    return players;
}

/// Writes one of a player's data keys, replacing what it held.
static void UpsertPlayerData(Connection& connection, const std::string& entity,
                             const std::string& player, const std::string& key,
                             const std::string& data, int64_t now) {
    // Unlike the bulk route's handler of the same name, this writes without comparing: updated_ms
    // moves even for an equal value, and an empty text is stored instead of deleting the key.
    connection
        .Prepare(
            "INSERT INTO player_data VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (entity, player, data_key) DO UPDATE SET data = excluded.data, "
            "updated_ms = excluded.updated_ms")
        .Bind(1, entity)
        .Bind(2, player)
        .Bind(3, key)
        .Bind(4, data)
        .Bind(5, now)
        .Run();
}

/// Adds the patch to one player's stored list, or replaces the one with its id.
static void PlacePatchFor(Connection& connection, const std::string& entity,
                          const std::string& player, const json& ordered, int64_t now);

// Checks a patch once, reduces it to the known fields and places it for the addressed players in a
// single write. An empty player means everyone in the entity.
void PlaceServerPatch(Context& context, const std::string& entity, const std::string& player,
                      const std::string& patchJson) {
    json patch = ParseJson(patchJson);
    if (!patch.is_object()) throw std::invalid_argument("A server patch must be a JSON object");
    if (!patch.contains("patchId") || !patch["patchId"].is_string() ||
        patch["patchId"].get<std::string>().empty()) {
        throw std::invalid_argument("A server patch needs a text patchId");
    }
    if (!patch.contains("timestamp") || !patch["timestamp"].is_number_integer()) {
        throw std::invalid_argument("A server patch needs an integer timestamp");
    }
    if (!patch.contains("data") || !patch["data"].is_array()) {
        throw std::invalid_argument("A server patch needs a data array");
    }
    for (const json& item : patch["data"]) {
        // A missing "data" is allowed and becomes an empty text below; one that is present must be
        // a string.
        if (!item.is_object() || !item.contains("dataKey") || !item["dataKey"].is_string() ||
            (item.contains("data") && !item["data"].is_string())) {
            throw std::invalid_argument("Every patch item needs a text dataKey and a text data");
        }
    }
    // The stored patch is built anew from checked fields, so unknown fields of the input do not
    // reach the player's data.
    json ordered = {{"patchId", patch["patchId"]}, {"timestamp", patch["timestamp"]}};
    // These texts are optional. A missing one, or one of another type, is stored as an empty
    // string, so the stored patch has all four.
    for (const char* text : {"titleKey", "titleFallback", "messageKey", "messageFallback"}) {
        ordered[text] = patch.contains(text) && patch[text].is_string() ? patch[text] : json("");
    }
    ordered["data"] = json::array();
    for (const json& item : patch["data"]) {
        ordered["data"].push_back({{"dataKey", item["dataKey"]}, {"data", item.value("data", "")}});
    }
    const int64_t now = context.clock.NowMilliseconds();
    // Capturing by reference works here because WriteAndWait returns only after the job is done.
    context.db.WriteAndWait([&](Connection& connection) {
        for (const std::string& id : AddressedPlayers(connection, entity, player))
            PlacePatchFor(connection, entity, id, ordered, now);
    });
}

static void PlacePatchFor(Connection& connection, const std::string& entity,
                          const std::string& player, const json& ordered, int64_t now) {
    // The list a player starts with when no patch has been stored yet.
    json list = {{"value", json::array()}};
    {
        Statement find = connection.Prepare(
            "SELECT data FROM player_data WHERE entity = ? AND player = ? AND data_key = ?");
        if (find.Bind(1, entity).Bind(2, player).Bind(3, kServerPatchesKey).Step()) {
            list = ParseJson(find.Text(0));
            if (!list.is_object() || !list.contains("value") || !list["value"].is_array()) {
                // A list that cannot be understood is left alone rather than replaced, which would
                // lose its patches. The throw ends the whole job, so a patch for everyone stops at
                // this player.
                throw std::invalid_argument("The player's stored server patches are malformed");
            }
        }
    }
    // A reference into list, so that the changes below are part of what list.dump() writes back.
    json& patches = list["value"];
    auto same = std::find_if(patches.begin(), patches.end(), [&](const json& existing) {
        return existing.is_object() &&
               existing.value("patchId", "") == ordered["patchId"].get<std::string>();
    });
    // A patch with a known id takes the place of the old one and keeps its position: placing p1
    // again in [p1, p2] gives the new p1 and then p2. A new id goes to the end.
    if (same != patches.end()) {
        *same = ordered;
    } else {
        patches.push_back(ordered);
    }
    UpsertPlayerData(connection, entity, player, kServerPatchesKey, list.dump(), now);
}

// Sets one key for one player, or for the whole entity when player is empty. The value is stored
// as it comes and need not be JSON.
void WritePlayerData(Context& context, const std::string& entity, const std::string& player,
                     const std::string& key, const std::string& data) {
    if (key.empty()) throw std::invalid_argument("A player data key must not be empty");
    // The limit counts bytes: 65536 pass, 65537 do not.
    if (data.size() > 64 * 1024)
        throw std::invalid_argument("A player data value is at most 64 KiB");
    const int64_t now = context.clock.NowMilliseconds();
    context.db.WriteAndWait([&](Connection& connection) {
        for (const std::string& id : AddressedPlayers(connection, entity, player))
            UpsertPlayerData(connection, entity, id, key, data, now);
    });
}

// Here an empty player is taken literally and does not stand for all. An unknown player gives an
// empty list instead of an exception.
std::vector<std::pair<std::string, std::string>> StoredPlayerData(Context& context,
                                                                  const std::string& entity,
                                                                  const std::string& player) {
    return context.db.Read([&](Connection& connection) {
        std::vector<std::pair<std::string, std::string>> stored;
        Statement rows = connection.Prepare(
            "SELECT data_key, data FROM player_data WHERE entity = ? AND player = ? ORDER BY "
            "rowid");
        rows.Bind(1, entity).Bind(2, player);
        while (rows.Step()) stored.emplace_back(rows.Text(0), rows.Text(1));
        return stored;
    });
}

// Joins the patches placed by the server with the two id lists kept among the player's own data,
// and answers one entry per stored patch. With p1 and p2 placed and only p1 in the applied list,
// p1 reads applied true and acknowledged false, and p2 false for both.
std::string PatchStates(Context& context, const std::string& entity, const std::string& player) {
    const auto stored = StoredPlayerData(context, entity, player);
    // An absent key and a value of the wrong shape both count as an empty list, so damaged data
    // shows as "not applied" instead of failing the report. PlacePatchFor is stricter because it
    // would overwrite what it cannot read.
    auto listOf = [&](std::string_view key) {
        for (const auto& [name, data] : stored) {
            if (name != key) continue;
            const json parsed = ParseJson(data);
            if (parsed.is_object() && parsed.contains("value") && parsed["value"].is_array())
                return parsed["value"];
        }
        return json::array();
    };
    const json applied = listOf("OnlineDataCache.ClientAppliedPatches");
    const json acknowledged = listOf("OnlineDataCache.ClientAcknowledgedPatches");
    // Ids are compared as JSON values, so the type counts: the number 7 does not match the text
    // "7".
    auto holds = [](const json& ids, const json& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    json states = json::array();
    for (const json& patch : listOf(kServerPatchesKey)) {
        if (!patch.is_object() || !patch.contains("patchId")) continue;
        const json& id = patch["patchId"];
        // The two flags are looked up independently, and neither implies the other. A patch
        // without a timestamp reports 0.
        states.push_back({{"patchId", id},
                          {"timestamp", patch.value("timestamp", json(0))},
                          {"applied", holds(applied, id)},
                          {"acknowledged", holds(acknowledged, id)}});
    }
    // A player without patches, or an unknown one, gives "[]".
    return states.dump();
}

}  // namespace localserver
