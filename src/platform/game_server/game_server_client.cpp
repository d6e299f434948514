/*
 * Talks to the game server's HTTP interface through coroutines. Each public call fills a `Call`
 * with method, path, body and session, and hands it to `Send`, which adds the authorisation,
 * retries passing failures and turns the final one into a `TransportError` or `ApiError`. A call
 * with a session sends its bearer token, renewed beforehand if it has expired; a call without one,
 * such as signing in or refreshing, uses the server key. The calls that need the answer then read
 * its JSON, with defaults for absent fields.
 */
#include "platform/game_server/game_server_client.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/async/scheduler.h"
#include "engine/text/base64.h"
#include "engine/time/clock.h"
#include "engine/web/url_encoding.h"
#include "engine/web/web_request.h"
#include "platform/game_server/game_server_json.h"
#include "platform/game_server/game_server_socket.h"

namespace platform::gameserver {
namespace {

using nlohmann::json;

// Whole seconds since the Unix epoch, the unit in which `Session` expiry is checked; the integer
// division drops the fraction.
int64_t NowSeconds() {
    return (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) /
           engine::Clock::TicksPerSecond;
}

std::shared_ptr<Session> SessionOf(const std::string& body) {
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so takes the same error path as an answer without a token. Only the token is required; other
    // absent fields get defaults.
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains("token") || !answer["token"].is_string())
        throw TransportError("The game server's session answer is malformed: " +
                             body.substr(0, 200));
    auto session = std::make_shared<Session>();
    session->token = answer["token"];
    session->refreshToken = answer.value("refresh_token", "");
    session->userId = answer.value("user_id", "");
    session->created = answer.value("created", false);
    session->expiresAt = answer.value("token_expires_at", int64_t(0));
    session->refreshExpiresAt = answer.value("refresh_token_expires_at", int64_t(0));
    return session;
}

json ParseAnswer(const std::string& body) {
    json answer = json::parse(body, nullptr, false);
    if (answer.is_discarded()) throw TransportError("The game server's answer is not JSON");
    return answer;
}

std::string Query(const char* name, const std::vector<std::string>& values) {
    std::string query;
    // The name is repeated for each value, so "ids" with "a" and "b" gives "?ids=a&ids=b". An
    // empty list gives no query at all.
    for (const auto& value : values) {
        query += query.empty() ? "?" : "&";
        query += fmt::format("{}={}", name, engine::EscapeUrl(value));
    }
    return query;
}

User UserOf(const json& value) {
    if (!value.is_object()) return {};
    return User{value.value("id", ""), value.value("username", ""), value.value("facebook_id", "")};
}

// Retries are for failures that may pass: no connection, status 429, or 500 and above. A 400 or
// 404 would fail the same way again and is reported at once.
bool IsRetried(const engine::WebResponse& response) {
    if (response.result == engine::WebResult::ConnectionError) return true;
    return response.status == 429 || response.status >= 500;
}

}  // namespace

/// One request as the client sends it, with its retries and its cancellation.
struct Client::Call {
    engine::WebMethod method = engine::WebMethod::Get;
    std::string path;
    std::string body;
    std::shared_ptr<Session> session;  // none: the client key authorises it
    std::optional<RetryConfiguration> retries;
    engine::CancellationToken token;
};

std::shared_ptr<Client> Client::Create(std::string scheme, std::string host, int port,
                                       std::string serverKey, bool autoRefreshSession) {
    std::shared_ptr<Client> client(new Client());
    client->_scheme = std::move(scheme);
    client->_host = std::move(host);
    client->_port = port;
    client->_serverKey = std::move(serverKey);
    client->_autoRefresh = autoRefreshSession;
    return client;
}

std::string Client::BaseUrl() const { return fmt::format("{}://{}:{}", _scheme, _host, _port); }

engine::Task<std::string> Client::Send(std::shared_ptr<Call> call) {
    // Keeps the client alive while the coroutine is suspended, even if the caller drops its last
    // pointer. This relies on the client being owned by a `shared_ptr`, as `Create` arranges.
    const std::shared_ptr<Client> self = shared_from_this();
    // Done once, before the first attempt. A refresh that fails throws from here, and the request
    // itself is then not sent.
    if (call->session && _autoRefresh) co_await RefreshIfExpired(call->session);
    const RetryConfiguration retries = call->retries.value_or(_globalRetries);
    // `maxRetries` counts the repeats and not the first request: with 3, up to four requests are
    // sent. A new request object is built each time.
    for (int attempt = 0;; ++attempt) {
        call->token.ThrowIfCancellationRequested();
        engine::WebRequest request(call->method, BaseUrl() + call->path);
        if (!call->body.empty()) request.SetBody(call->body, "application/json");
        request.SetHeader("Authorization", call->session
                                               ? "Bearer " + call->session->token
                                               : "Basic " + engine::Base64Encode(_serverKey + ":"));
        request.SetTimeout(_timeoutSeconds);
        engine::CancellationRegistration abort =
            call->token.Register([&request] { request.Abort(); });
        const engine::WebResponse response = co_await request.Send();
        // The registered callback refers to `request`, which dies at the end of this pass of the
        // loop, so it is removed as soon as the answer is in.
        abort.Dispose();
        // Checked before the response is judged, since a request aborted through the token should
        // end as a cancellation and not be retried or reported as a server failure.
        call->token.ThrowIfCancellationRequested();
        if (response.IsSuccess()) co_return response.body;
        if (attempt < retries.maxRetries && IsRetried(response)) {
            // The wait doubles with each attempt: a base of 500 ms gives 500, 1000 and 2000 ms.
            // Cancelling the token is meant to end the wait too.
            co_await engine::DelayRealtime(
                std::chrono::milliseconds(int64_t(retries.baseDelayMilliseconds) << attempt),
                call->token);
            continue;
        }
        if (response.result != engine::WebResult::ProtocolError)
            throw TransportError(response.error.empty() ? "No answer from the game server"
                                                        : response.error);
        const json body = json::parse(response.body, nullptr, false);
        // The server's own code wins over the HTTP status when the body has an integer "code":
        // status 404 with {"code":5} gives code 5, while a body that is not JSON gives 404.
        long code = response.status;
        if (body.is_object() && body.contains("code") && body["code"].is_number_integer())
            code = body["code"].get<long>();
        throw ApiError(response.status, code, response.body);
    }
}

engine::Task<void> Client::RefreshIfExpired(std::shared_ptr<Session> session) {
    // Without a usable refresh token the session is left as it is, and the request goes out with
    // the old token for the server to judge.
    if (!session->IsExpired(NowSeconds()) || session->refreshToken.empty()) co_return;
    if (session->HasRefreshExpired(NowSeconds())) co_return;
    // The refresh call carries no session, so its own `Send` does not come back here. The result
    // is copied into the existing object, so everyone who shares this session sees the new tokens.
    const std::shared_ptr<Session> renewed = co_await SessionRefreshAsync(session);
    *session = *renewed;
}

engine::Task<std::shared_ptr<Session>> Client::AuthenticateCustomAsync(
    std::string id, std::string username, bool create, std::optional<RetryConfiguration> retries,
    engine::CancellationToken token) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Post;
    call->path =
        fmt::format("/v2/account/authenticate/custom?create={}", create ? "true" : "false");
    // An empty name is left out of the query altogether instead of being sent as an empty value.
    if (!username.empty()) call->path += "&username=" + engine::EscapeUrl(username);
    call->body = json{{"id", id}}.dump();
    call->retries = retries;
    call->token = std::move(token);
    co_return SessionOf(co_await Send(call));
}

engine::Task<std::shared_ptr<Session>> Client::SessionRefreshAsync(
    std::shared_ptr<Session> session, std::optional<RetryConfiguration> retries,
    engine::CancellationToken token) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Post;
    call->path = "/v2/account/session/refresh";
    // The field is named "token", but it carries the refresh token and not the session's bearer
    // token.
    call->body = json{{"token", session->refreshToken}}.dump();
    call->retries = retries;
    call->token = std::move(token);
    co_return SessionOf(co_await Send(call));
}

engine::Task<Account> Client::GetAccountAsync(std::shared_ptr<Session> session) {
    auto call = std::make_shared<Call>();
    call->path = "/v2/account";
    call->session = std::move(session);
    const json answer = ParseAnswer(co_await Send(call));
    // An answer without "user" passes a null value on, for which `UserOf` returns an empty user.
    co_return Account{UserOf(answer.value("user", json())), answer.value("custom_id", "")};
}

engine::Task<void> Client::AddFriendsAsync(std::shared_ptr<Session> session,
                                           std::vector<std::string> ids) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Post;
    call->path = "/v2/friend" + Query("ids", ids);
    call->session = std::move(session);
    co_await Send(call);
}

engine::Task<void> Client::DeleteFriendsAsync(std::shared_ptr<Session> session,
                                              std::vector<std::string> ids) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Delete;
    call->path = "/v2/friend" + Query("ids", ids);
    call->session = std::move(session);
    co_await Send(call);
}

engine::Task<std::vector<Friend>> Client::ListFriendsAsync(std::shared_ptr<Session> session) {
    auto call = std::make_shared<Call>();
    call->path = "/v2/friend";
    call->session = std::move(session);
    const json answer = ParseAnswer(co_await Send(call));
    std::vector<Friend> friends;
    for (const auto& entry : answer.value("friends", json::array())) {
        friends.push_back(Friend{UserOf(entry.value("user", json())), entry.value("state", 0),
                                 entry.value("update_time", "")});
    }
    co_return friends;
}

engine::Task<void> Client::LinkFacebookAsync(std::shared_ptr<Session> session, std::string token,
                                             std::optional<bool> import) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Post;
    call->path = "/v2/account/link/facebook";
    // There are three cases: true and false are sent as such, and an unset value leaves the
    // parameter out, so that the server's default applies.
    if (import) call->path += *import ? "?import=true" : "?import=false";
    call->body = json{{"token", token}}.dump();
    call->session = std::move(session);
    co_await Send(call);
}

engine::Task<void> Client::UnlinkFacebookAsync(std::shared_ptr<Session> session,
                                               std::string token) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Post;
    call->path = "/v2/account/unlink/facebook";
    call->body = json{{"token", token}}.dump();
    call->session = std::move(session);
    co_await Send(call);
}

engine::Task<NotificationList> Client::ListNotificationsAsync(std::shared_ptr<Session> session,
                                                              int limit, std::string cursor) {
    auto call = std::make_shared<Call>();
    call->path = fmt::format("/v2/notification?limit={}", limit);
    if (!cursor.empty()) call->path += "&cursor=" + engine::EscapeUrl(cursor);
    call->session = std::move(session);
    const json answer = ParseAnswer(co_await Send(call));
    NotificationList list;
    list.cacheableCursor = answer.value("cacheable_cursor", "");
    // One notification is added per entry, even for an entry that is not an object, which
    // `NotificationOf` turns into a default one.
    for (const auto& entry : answer.value("notifications", json::array()))
        list.notifications.push_back(NotificationOf(entry));
    co_return list;
}

engine::Task<void> Client::DeleteNotificationsAsync(std::shared_ptr<Session> session,
                                                    std::vector<std::string> ids) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Delete;
    call->path = "/v2/notification" + Query("ids", ids);
    call->session = std::move(session);
    co_await Send(call);
}

engine::Task<RpcResult> Client::RpcAsync(std::shared_ptr<Session> session, std::string id,
                                         std::string payload,
                                         std::optional<RetryConfiguration> retries,
                                         engine::CancellationToken token) {
    auto call = std::make_shared<Call>();
    call->method = engine::WebMethod::Post;
    call->path = "/v2/rpc/" + engine::EscapeUrl(id);
    // `Send` attaches no body and no content type to an empty string, so a call without a payload
    // sends the JSON value null instead.
    call->body = payload.empty() ? "null" : payload;
    call->session = std::move(session);
    call->retries = retries;
    call->token = std::move(token);
    std::string reply = co_await Send(call);
    // The id is returned as the caller gave it, not in its escaped form, and the reply is the raw
    // body, which is not parsed here.
    co_return RpcResult{std::move(id), std::move(reply)};
}

std::shared_ptr<Socket> Client::NewSocket(bool mainThreadEvents) {
    // The socket gets only the host and port; neither the scheme, the server key nor a session is
    // passed on.
    return Socket::Create(_host, _port, mainThreadEvents);
}

Notification NotificationOf(const nlohmann::json& entry) {
    Notification notification;
    if (!entry.is_object()) return notification;
    notification.id = entry.value("id", "");
    notification.subject = entry.value("subject", "");
    notification.content = entry.value("content", "");
    notification.code = entry.value("code", 0);
    notification.senderId = entry.value("sender_id", "");
    notification.createTime = entry.value("create_time", "");
    notification.persistent = entry.value("persistent", false);
    return notification;
}

}  // namespace platform::gameserver
