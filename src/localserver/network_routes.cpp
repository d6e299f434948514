#include "localserver/network_routes.h"

#include "engine/base/bcrypt.h"
#include "engine/text/guid.h"
#include "localserver/context.h"
#include "localserver/database.h"
#include "localserver/json_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace localserver {
namespace {

using nlohmann::json;

// Access tokens of the network live for sixty days, as the long-lived tokens of a real one do.
constexpr int64_t kTokenSeconds = 60LL * 24 * 3600;
constexpr size_t kLongestLogin = 64;
constexpr size_t kLongestName = 64;
constexpr size_t kLongestPassword = 72;
constexpr size_t kLongestToken = 256;
constexpr size_t kMostPermissions = 8;
constexpr size_t kLongestPermission = 32;
constexpr int kMostFriends = 5000;
constexpr std::string_view kFriendsPermission = "user_friends";

struct NetworkRefusal : std::runtime_error {
    NetworkRefusal(int http, std::string message)
        : std::runtime_error(std::move(message)), http(http) {}
    int http;
};

Response Error(int http, std::string_view message) {
    return Response::Json(http, json{{"error", {{"message", message}}}}.dump());
}

json Body(const Request& request) {
    if (NestsTooDeep(request.body, 8)) throw NetworkRefusal(400, "The body nests too deeply");
    json body = ParseJson(request.body);
    if (body.is_discarded() || !body.is_object())
        throw NetworkRefusal(400, "The body must be a JSON object");
    return body;
}

std::string Text(const json& body, const char* name, size_t longest) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_string() || found->get<std::string>().empty())
        throw NetworkRefusal(400, fmt::format("\"{}\" must be a text", name));
    std::string text = found->get<std::string>();
    if (text.size() > longest) throw NetworkRefusal(400, fmt::format("\"{}\" is too long", name));
    return text;
}

std::string Permissions(const json& body) {
    const auto found = body.find("permissions");
    if (found == body.end()) return {};
    if (!found->is_array() || found->size() > kMostPermissions)
        throw NetworkRefusal(400, "\"permissions\" must be a short list of texts");
    std::string joined;
    for (const json& permission : *found) {
        if (!permission.is_string() || permission.get<std::string>().empty() ||
            permission.get<std::string>().size() > kLongestPermission ||
            permission.get<std::string>().find(',') != std::string::npos)
            throw NetworkRefusal(400, "A permission must be a short text without commas");
        if (!joined.empty()) joined += ',';
        joined += permission.get<std::string>();
    }
    return joined;
}

bool HasPermission(const std::string& permissions, std::string_view wanted) {
    size_t start = 0;
    while (start <= permissions.size()) {
        const size_t end = std::min(permissions.find(',', start), permissions.size());
        if (std::string_view(permissions).substr(start, end - start) == wanted) return true;
        start = end + 1;
    }
    return false;
}

std::string BearerOf(const Request& request) {
    const std::optional<std::string> header = request.Header("authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (!header || header->rfind(kBearer, 0) != 0 || header->size() == kBearer.size() ||
        header->size() > kBearer.size() + kLongestToken)
        throw NetworkRefusal(401, "An access token is needed");
    return header->substr(kBearer.size());
}

NetworkAccount Authorized(Context& context, const Request& request) {
    const std::string token = BearerOf(request);
    const int64_t now = context.clock.NowSeconds();
    const std::optional<NetworkAccount> account = context.db.Read(
        [&](Connection& connection) { return NetworkAccountOfToken(connection, token, now); });
    if (!account) throw NetworkRefusal(401, "The access token is not valid");
    return *account;
}

json TokenAnswer(const NetworkAccount& account, const std::string& token) {
    json permissions = json::array();
    size_t start = 0;
    while (start < account.permissions.size()) {
        const size_t end =
            std::min(account.permissions.find(',', start), account.permissions.size());
        permissions.push_back(account.permissions.substr(start, end - start));
        start = end + 1;
    }
    return {{"accessToken", token},
            {"expiresIn", kTokenSeconds},
            {"userId", account.id},
            {"name", account.name},
            {"permissions", permissions}};
}

std::string IssueToken(Connection& connection, const NetworkAccount& account, int64_t now) {
    const std::string token = NewToken();
    connection
        .Prepare(
            "INSERT INTO network_tokens (digest, account_id, permissions, expires_s) "
            "VALUES (?, ?, ?, ?)")
        .Bind(1, TokenDigest(token))
        .Bind(2, account.id)
        .Bind(3, account.permissions)
        .Bind(4, now + kTokenSeconds)
        .Run();
    return token;
}

Response LogIn(Context& context, const json& body) {
    const std::string login = Text(body, "login", kLongestLogin);
    const std::string password = Text(body, "password", kLongestPassword);
    const std::string permissions = Permissions(body);
    std::optional<NetworkAccount> account;
    std::string hash;
    context.db.Read([&](Connection& connection) {
        Statement find = connection.Prepare(
            "SELECT id, name, password_hash FROM network_accounts WHERE login = ?");
        if (find.Bind(1, login).Step()) {
            account = NetworkAccount{find.Text(0), find.Text(1), permissions};
            hash = find.Text(2);
        }
    });
    // An unknown login costs a hash too, so that the time taken does not tell which logins exist.
    const std::string salt = account ? hash.substr(0, 29) : engine::NewBcryptSalt();
    const std::optional<std::string> given = engine::BcryptHash(password, salt);
    if (!account || !given || !engine::ConstantTimeEquals(*given, hash))
        throw NetworkRefusal(401, "The login or the password is wrong");
    const int64_t now = context.clock.NowSeconds();
    std::string token;
    context.db.WriteAndWait(
        [&](Connection& connection) { token = IssueToken(connection, *account, now); });
    return Response::Json(200, TokenAnswer(*account, token).dump());
}

Response Refresh(Context& context, const Request& request) {
    const std::string old = BearerOf(request);
    const int64_t now = context.clock.NowSeconds();
    std::optional<NetworkAccount> account;
    std::string token;
    context.db.WriteAndWait([&](Connection& connection) {
        account = NetworkAccountOfToken(connection, old, now);
        if (!account) return;
        connection.Prepare("DELETE FROM network_tokens WHERE digest = ?")
            .Bind(1, TokenDigest(old))
            .Run();
        token = IssueToken(connection, *account, now);
    });
    if (!account) throw NetworkRefusal(401, "The access token is not valid");
    return Response::Json(200, TokenAnswer(*account, token).dump());
}

Response LogOut(Context& context, const Request& request) {
    const std::string token = BearerOf(request);
    context.db.WriteAndWait([&](Connection& connection) {
        connection.Prepare("DELETE FROM network_tokens WHERE digest = ?")
            .Bind(1, TokenDigest(token))
            .Run();
    });
    return Response::Json(200, "{}");
}

Response Friends(Context& context, const Request& request) {
    const NetworkAccount account = Authorized(context, request);
    if (!HasPermission(account.permissions, kFriendsPermission))
        throw NetworkRefusal(403, "The token was not given \"user_friends\"");
    json data = json::array();
    context.db.Read([&](Connection& connection) {
        for (const NetworkAccount& friendAccount : NetworkFriendsOf(connection, account.id))
            data.push_back({{"id", friendAccount.id}, {"name", friendAccount.name}});
    });
    return Response::Json(200, json{{"data", data}}.dump());
}

}  // namespace

std::optional<NetworkAccount> NetworkAccountOfToken(Connection& connection,
                                                    const std::string& token, int64_t nowSeconds,
                                                    bool allowExpired) {
    if (token.empty() || token.size() > kLongestToken) return std::nullopt;
    Statement find = connection.Prepare(
        "SELECT a.id, a.name, t.permissions, t.expires_s FROM network_tokens t "
        "JOIN network_accounts a ON a.id = t.account_id WHERE t.digest = ?");
    if (!find.Bind(1, TokenDigest(token)).Step()) return std::nullopt;
    if (!allowExpired && find.Integer(3) <= nowSeconds) return std::nullopt;
    return NetworkAccount{find.Text(0), find.Text(1), find.Text(2)};
}

std::vector<NetworkAccount> NetworkFriendsOf(Connection& connection, const std::string& accountId) {
    std::vector<NetworkAccount> friends;
    Statement rows = connection.Prepare(
        "SELECT a.id, a.name FROM network_friends f JOIN network_accounts a ON a.id = f.friend_id "
        "WHERE f.account_id = ? ORDER BY a.name, a.id LIMIT ?");
    rows.Bind(1, accountId).Bind(2, int64_t(kMostFriends));
    while (rows.Step()) friends.push_back({rows.Text(0), rows.Text(1), ""});
    return friends;
}

std::optional<NetworkAccount> NetworkAccountOfId(Connection& connection, const std::string& id) {
    Statement find = connection.Prepare("SELECT id, name FROM network_accounts WHERE id = ?");
    if (!find.Bind(1, id).Step()) return std::nullopt;
    return NetworkAccount{find.Text(0), find.Text(1), ""};
}

void HandleNetwork(Context& context, Request request, Respond respond) {
    try {
        std::string action;
        for (size_t i = 1; i < request.segments.size(); ++i)
            action += (i > 1 ? "/" : "") + request.segments[i];
        const bool post = request.method == "POST";
        if (action == "login" && post) return respond(LogIn(context, Body(request)));
        if (action == "refresh" && post) return respond(Refresh(context, request));
        if (action == "logout" && post) return respond(LogOut(context, request));
        if (action == "me" && request.method == "GET") {
            const NetworkAccount account = Authorized(context, request);
            return respond(
                Response::Json(200, json{{"id", account.id}, {"name", account.name}}.dump()));
        }
        if (action == "me/friends" && request.method == "GET")
            return respond(Friends(context, request));
        if (action == "login" || action == "refresh" || action == "logout" || action == "me" ||
            action == "me/friends")
            return respond(Error(405, "Method not allowed"));
        respond(Error(404, "Not found"));
    } catch (const NetworkRefusal& refusal) {
        respond(Error(refusal.http, refusal.what()));
    }
}

void AddNetworkAccount(Context& context, const std::string& login, const std::string& name,
                       const std::string& password, const std::vector<std::string>& friends) {
    if (login.empty() || login.size() > kLongestLogin)
        throw std::invalid_argument("A network login is a text of 1 to 64 bytes");
    if (name.empty() || name.size() > kLongestName)
        throw std::invalid_argument("A network name is a text of 1 to 64 bytes");
    if (password.empty() || password.size() > kLongestPassword)
        throw std::invalid_argument("A network password is a text of 1 to 72 bytes");
    const std::optional<std::string> hash = engine::BcryptHash(password, engine::NewBcryptSalt());
    if (!hash) throw std::invalid_argument("The network password cannot be hashed");
    const std::string id = engine::Guid::NewGuid().ToString();
    context.db.WriteAndWait([&](Connection& connection) {
        Statement taken = connection.Prepare("SELECT 1 FROM network_accounts WHERE login = ?");
        if (taken.Bind(1, login).Step())
            throw std::invalid_argument("The network login \"" + login + "\" is taken");
        std::vector<std::string> friendIds;
        for (const std::string& friendLogin : friends) {
            Statement find = connection.Prepare("SELECT id FROM network_accounts WHERE login = ?");
            if (!find.Bind(1, friendLogin).Step())
                throw std::invalid_argument("No network account \"" + friendLogin + "\"");
            friendIds.push_back(find.Text(0));
        }
        connection
            .Prepare(
                "INSERT INTO network_accounts (id, login, name, password_hash) VALUES (?, ?, ?, ?)")
            .Bind(1, id)
            .Bind(2, login)
            .Bind(3, name)
            .Bind(4, *hash)
            .Run();
        for (const std::string& friendId : friendIds) {
            for (const auto& [from, to] : {std::pair{id, friendId}, std::pair{friendId, id}}) {
                connection
                    .Prepare(
                        "INSERT OR IGNORE INTO network_friends (account_id, friend_id) "
                        "VALUES (?, ?)")
                    .Bind(1, from)
                    .Bind(2, to)
                    .Run();
            }
        }
    });
}

}  // namespace localserver
