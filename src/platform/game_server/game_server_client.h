#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"

namespace platform::gameserver {

class Socket;

/// How often a failed request is tried again: after `baseDelayMilliseconds`, then twice that, and
/// so on, at most `maxRetries` times. Only a connection failure, a time-out or an answer of 5xx
/// or 429 is retried.
struct RetryConfiguration {
    int baseDelayMilliseconds = 500;
    int maxRetries = 3;
};

/// A signed-in session: the token every request carries and the refresh token that renews it.
/// Times are Unix seconds of the server's clock.
struct Session {
    std::string token;
    std::string refreshToken;
    std::string userId;
    bool created = false;
    int64_t expiresAt = 0;
    int64_t refreshExpiresAt = 0;

    /// Whether the session has expired at Unix time `now` (seconds).
    bool IsExpired(int64_t now) const { return now >= expiresAt; }
    bool HasRefreshExpired(int64_t now) const { return now >= refreshExpiresAt; }
};

/// The server refused a request. `StatusCode` is the remote-procedure status code the answer
/// names (16 for a refused session, 5 for something not found), or the HTTP status when it names
/// none; `what()` is the answer's JSON text.
class ApiError : public std::runtime_error {
public:
    ApiError(long httpStatus, long statusCode, std::string body)
        : std::runtime_error(std::move(body)), _httpStatus(httpStatus), _statusCode(statusCode) {}
    long HttpStatus() const { return _httpStatus; }
    long StatusCode() const { return _statusCode; }

private:
    long _httpStatus;
    long _statusCode;
};

/// No answer came: the server could not be reached, the time-out passed, or the connection broke.
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct User {
    std::string id;
    std::string username;
    std::string facebookId;
};

struct Account {
    User user;
    std::string customId;
};

/// One relation of the friend graph; `state` is 0 mutual, 1 invitation sent, 2 received,
/// 3 blocked.
struct Friend {
    User user;
    int state = 0;
    std::string updateTime;  // ISO 8601, UTC
};

/// A notification stored for the player.
struct Notification {
    std::string id;
    std::string subject;
    std::string content;
    int code = 0;
    std::string senderId;
    std::string createTime;  // ISO 8601, UTC
    bool persistent = false;
};

struct NotificationList {
    std::vector<Notification> notifications;
    std::string cacheableCursor;
};

/// The answer of a named call: its name and its reply text.
struct RpcResult {
    std::string id;
    std::string payload;
};

/// The client of the game server over HTTP: sessions by custom id, accounts, friends, the
/// social-network link, notifications and named calls. Requests go through the engine's web
/// layer, so that their tasks end at the start of a frame. With automatic session refresh, a
/// request with an expired session first renews it with its refresh token, updating the
/// session in place. Failures raise ApiError, TransportError, or OperationCanceled when the
/// token is cancelled. Held by shared_ptr; a task keeps its client alive. Main thread.
class Client : public std::enable_shared_from_this<Client> {
public:
    /// `scheme` is "http"; `host` and `port` name the server; `serverKey` is the client key.
    static std::shared_ptr<Client> Create(std::string scheme, std::string host, int port,
                                          std::string serverKey, bool autoRefreshSession = true);

    /// Seconds a request may take; 0 waits for ever.
    void SetTimeout(int seconds) { _timeoutSeconds = seconds; }
    int Timeout() const { return _timeoutSeconds; }
    /// The retries of every request that passes none of its own.
    void SetGlobalRetryConfiguration(RetryConfiguration retries) { _globalRetries = retries; }
    const RetryConfiguration& GlobalRetryConfiguration() const { return _globalRetries; }
    /// "http://HOST:PORT".
    std::string BaseUrl() const;
    const std::string& Host() const { return _host; }
    int Port() const { return _port; }

    engine::Task<std::shared_ptr<Session>> AuthenticateCustomAsync(
        std::string id, std::string username = {}, bool create = true,
        std::optional<RetryConfiguration> retries = {}, engine::CancellationToken token = {});
    /// A new session from the refresh token; raises ApiError when the server refuses it.
    engine::Task<std::shared_ptr<Session>> SessionRefreshAsync(
        std::shared_ptr<Session> session, std::optional<RetryConfiguration> retries = {},
        engine::CancellationToken token = {});
    engine::Task<Account> GetAccountAsync(std::shared_ptr<Session> session);
    engine::Task<void> AddFriendsAsync(std::shared_ptr<Session> session,
                                       std::vector<std::string> ids);
    engine::Task<void> DeleteFriendsAsync(std::shared_ptr<Session> session,
                                          std::vector<std::string> ids);
    engine::Task<std::vector<Friend>> ListFriendsAsync(std::shared_ptr<Session> session);
    /// `import` unset leaves the server's default (import the friends).
    engine::Task<void> LinkFacebookAsync(std::shared_ptr<Session> session, std::string token,
                                         std::optional<bool> import = {});
    engine::Task<void> UnlinkFacebookAsync(std::shared_ptr<Session> session, std::string token);
    engine::Task<NotificationList> ListNotificationsAsync(std::shared_ptr<Session> session,
                                                          int limit, std::string cursor = {});
    engine::Task<void> DeleteNotificationsAsync(std::shared_ptr<Session> session,
                                                std::vector<std::string> ids);
    /// Calls a named procedure with a payload text ("null" for none).
    engine::Task<RpcResult> RpcAsync(std::shared_ptr<Session> session, std::string id,
                                     std::string payload,
                                     std::optional<RetryConfiguration> retries = {},
                                     engine::CancellationToken token = {});

    /// A realtime socket of this server; `mainThreadEvents` hands its events to the start of a
    /// frame (the only form the game uses).
    std::shared_ptr<Socket> NewSocket(bool mainThreadEvents = true);

    struct Call;

private:
    Client() = default;
    engine::Task<std::string> Send(std::shared_ptr<Call> call);
    engine::Task<void> RefreshIfExpired(std::shared_ptr<Session> session);

    std::string _scheme;
    std::string _host;
    int _port = 0;
    std::string _serverKey;
    bool _autoRefresh = true;
    int _timeoutSeconds = 0;
    RetryConfiguration _globalRetries;
};

}  // namespace platform::gameserver
