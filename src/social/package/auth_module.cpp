/*
 * Logs in to the game server with a custom id and keeps the resulting session, socket and followed
 * users alive. A login authenticates, connects the socket and loads the account, then publishes
 * one GameServerConnection that later calls share. That connection renews its session and
 * reconnects its socket on demand, while the module reacts to socket closures and focus changes.
 * The map of known presences serves both the online queries and the list of users to follow again
 * after a reconnection.
 */
#include "social/package/auth_module.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"

namespace pellwick::social {

namespace gs = platform::gameserver;
using extensions::TasksExtensions;

REGISTER_TYPE(AAuthModule, AModule) {}

// Both switches are registered by name: one governs reconnecting when the application regains
// focus, the other reconnecting after the socket closes.
REGISTER_TYPE(GameServerAuthModule, AAuthModule) {
    type.Field("autoReconnectSocketOnFocus", &GameServerAuthModule::autoReconnectSocketOnFocus);
    type.Field("autoReconnectSocketOnDisconnection",
               &GameServerAuthModule::autoReconnectSocketOnDisconnection);
}

namespace {

double RealTimeSinceStart() { return engine::Clock::UnscaledTime(); }

}  // namespace

// Accepts the three exact upper-case names or a whole decimal number. "1" is read as the value 1,
// while "1x", " 1" and an empty text give no status, because the number must start at the first
// character and end at the last.
std::optional<AAuthModule::PresenceStatus> AAuthModule::ParsePresenceStatus(std::string_view text) {
    if (text == "OFFLINE") return PresenceStatus::OFFLINE;
    if (text == "ONLINE") return PresenceStatus::ONLINE;
    if (text == "INVISIBLE") return PresenceStatus::INVISIBLE;
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return static_cast<PresenceStatus>(number);
}

void AAuthModule::OnUserPresenceUpdated(const UserPresence& presence) {
    _userPresenceUpdated.Invoke(presence);
}

void AAuthModule::OnConnectionStatusUpdated(ConnectionStatus status) {
    // Stored before the signal is raised, so a listener that reads the current status sees the new
    // one.
    _currentConnectionStatus = status;
    _connectionStatusUpdated.Invoke(status);
}

// ---- GameServerConnection ------------------------------------------------------------------

GameServerConnection::GameServerConnection(std::shared_ptr<gs::Client> client,
                                           std::shared_ptr<gs::Socket> socket, gs::Account account,
                                           std::shared_ptr<gs::Session> session,
                                           std::shared_ptr<const IAuthConfig> authConfig,
                                           std::string pellwickId)
    : _client(std::move(client)),
      _account(std::move(account)),
      _socket(std::move(socket)),
      _pellwickId(std::move(pellwickId)),
      _session(std::move(session)),
      _authConfig(std::move(authConfig)) {}

engine::Task<std::shared_ptr<gs::Session>> GameServerConnection::AsyncGetSession() {
    // Holding `self` keeps this connection alive while the coroutine is suspended, even if a new
    // login replaces the module's pointer meanwhile. The other coroutines of this class do the
    // same.
    const auto self = shared_from_this();
    co_await RenewTokenIfNeeded();
    co_return _session;
}

engine::Task<void> GameServerConnection::RenewTokenIfNeeded() {
    const auto self = shared_from_this();
    // The clock's ticks are counted from the Unix epoch and cut down to whole seconds, the unit in
    // which the session's expiry is compared.
    const int64_t now = (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) /
                        engine::Clock::TicksPerSecond;
    if (!_session->HasRefreshExpired(now)) co_return;
    // The refusal is only noted in the handler, since C++ does not allow `co_await` inside a catch
    // block. An exception of any type other than ApiError leaves this method and keeps the old
    // session.
    bool refused = false;
    try {
        _session = co_await _client->SessionRefreshAsync(_session);
    } catch (const gs::ApiError&) {
        refused = true;
    }
    // The server refused the refresh: sign in again with the same custom id.
    if (refused) _session = co_await _client->AuthenticateCustomAsync(_pellwickId, {}, true);
}

engine::Task<void> GameServerConnection::AsyncGetSocket() {
    const auto self = shared_from_this();
    co_await TryReconnectSocket();
}

// A connected socket is left alone. A failed connection attempt is swallowed, so returning from
// here does not prove that the socket is connected; a failure to renew the session does reach the
// caller, as it happens outside the try block.
engine::Task<void> GameServerConnection::TryReconnectSocket() {
    const auto self = shared_from_this();
    if (_socket->IsConnected()) co_return;
    _session = co_await AsyncGetSession();
    // Asked again because another caller may have connected the socket while the session was being
    // renewed.
    if (_socket->IsConnected()) co_return;
    try {
        co_await _socket->ConnectAsync(_session, false, _authConfig->SocketTimeoutSeconds(), "en");
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        // Left to the next focus change or closure.
    }
}

// ---- GameServerAuthModule ------------------------------------------------------------------

void GameServerAuthModule::DoInitialize() {
    const IAuthConfig* config = Config();
    if (!config) throw std::logic_error("The game-server login has no settings");
    // Read once here and applied to the client of each login, so this method has to run before
    // AsyncLogin.
    retryConfiguration =
        gs::RetryConfiguration{config->AuthRetryDelayMilliSeconds(), config->AuthRetryMaxRetries()};
    lastAttemptTime = LAST_ATTEMPT_TIME_DEFAULT_VALUE;
    ResetConnectionStatus();
    // Removed before it is added, so that initialising twice does not leave two handlers.
    engine::Loop::FocusChanged().Remove(this, &GameServerAuthModule::OnFocusChanged);
    engine::Loop::FocusChanged().Add(this, &GameServerAuthModule::OnFocusChanged);
}

engine::Task<AAuthModule::AuthResponse> GameServerAuthModule::AsyncLogin(std::string customId) {
    co_return co_await DoAsyncLogin(std::move(customId));
}

// Failures come back as an `errorMessage` in the response rather than as exceptions, except for
// cancellation, which is rethrown. The status becomes OK only once the account has been loaded
// too; after an earlier failure `_connection` stays what it was.
engine::Task<AAuthModule::AuthResponse> GameServerAuthModule::DoAsyncLogin(std::string customId) {
    const IAuthConfig& config = *Config();
    const std::shared_ptr<const IAuthConfig> settings = SharedConfig();
    auto client = gs::Client::Create(config.Scheme(), config.HostName(), config.Port(),
                                     config.ServerKey(), true);
    client->SetTimeout(config.AuthTimeoutSeconds());
    client->SetGlobalRetryConfiguration(retryConfiguration);
    std::shared_ptr<gs::Socket> socket = client->NewSocket(true);
    AuthResponse response;

    std::shared_ptr<gs::Session> session;
    std::exception_ptr failure;
    try {
        // Holds back attempts that follow a failed authentication too closely. With a delay of 30
        // and a failed attempt begun at 100, a call at 120 is refused since 120 < 130, and one at
        // 130 goes through. A refused call does not move `lastAttemptTime`, so it does not
        // lengthen the wait.
        if (RealTimeSinceStart() < lastAttemptTime + config.AuthRetryGlobalDelaySeconds()) {
            throw std::runtime_error(
                fmt::format("Must wait {} before attempting a new authentication",
                            config.AuthRetryGlobalDelaySeconds()));
        }
        lastAttemptTime = RealTimeSinceStart();
        session = co_await client->AuthenticateCustomAsync(customId, {}, true);
        // Authentication succeeded, so the time goes back to its initial value; a socket or
        // account failure after this point does not start the wait.
        lastAttemptTime = LAST_ATTEMPT_TIME_DEFAULT_VALUE;
        co_await socket->ConnectAsync(session, false, config.SocketTimeoutSeconds(), "en");
        // The handlers are attached after the first connection is made, so they serve later
        // reconnections and closures. This first connection is announced by the direct call at the
        // end of the login.
        socket->Connected().Remove(this, &GameServerAuthModule::OnSocketConnected);
        socket->Connected().Add(this, &GameServerAuthModule::OnSocketConnected);
        socket->Closed().Remove(this, &GameServerAuthModule::OnSocketClosed);
        socket->Closed().Add(this, &GameServerAuthModule::OnSocketClosed);
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        response.errorMessage =
            "Error connecting socket: " + RequestResponseExtension::ErrorText(failure);
        co_return response;
    }

    gs::Account account;
    try {
        account = co_await client->GetAccountAsync(session);
        response.status = AuthStatus::OK;
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        response.errorMessage =
            "Error getting user account: " + RequestResponseExtension::ErrorText(failure);
        co_return response;
    }
    response.userId = account.user.id;
    // The connection must be set before the two calls below: listeners receive it, and
    // OnSocketConnected needs it to send the player's status. The settings are shared with it
    // because it reads the socket timeout at each reconnection.
    _connection = std::make_shared<social::GameServerConnection>(client, socket, account, session,
                                                                 settings, customId);
    _onAuthSuccess.Invoke(_connection);
    OnSocketConnected();
    co_return response;
}

void GameServerAuthModule::OnSocketConnected() {
    // A socket handler cannot wait for a task, so the work runs in the background and its
    // exceptions go to HandleBackgroundException. The closure and connection checks below follow
    // the same pattern.
    TasksExtensions::HandleBackgroundException(OnSocketConnectedTask());
}

engine::Task<void> GameServerAuthModule::OnSocketConnectedTask() {
    // Listeners hear of the connection first. Then the server is told that the player is online,
    // and the followed users are sent again for the reconnected socket.
    OnConnectionStatusUpdated(ConnectionStatus::ONLINE);
    const std::shared_ptr<social::GameServerConnection> connection = _connection;
    if (!connection) co_return;
    co_await connection->Socket()->UpdateStatusAsync("ONLINE");
    co_await RefreshFollowedUsers();
}

void GameServerAuthModule::OnSocketClosed() {
    TasksExtensions::HandleBackgroundException(OnSocketClosedTask());
}

engine::Task<void> GameServerAuthModule::OnSocketClosedTask() {
    OnConnectionStatusUpdated(ConnectionStatus::OFFLINE);
    if (!autoReconnectSocketOnDisconnection) co_return;
    // Without settings the wait is 5000 milliseconds. The check after it does nothing if something
    // else, such as a focus change, has reconnected the socket in the meantime.
    const int delay = Config() ? Config()->SocketRetryDelayMilliSeconds() : 5000;
    co_await engine::DelayRealtime(std::chrono::milliseconds(delay));
    CheckSocketConnection();
}

void GameServerAuthModule::OnFocusChanged(bool focused) {
    if (focused && autoReconnectSocketOnFocus) CheckSocketConnection();
}

void GameServerAuthModule::CheckSocketConnection() {
    TasksExtensions::HandleBackgroundException(CheckSocketConnectionTask());
}

engine::Task<void> GameServerAuthModule::CheckSocketConnectionTask() {
    const std::shared_ptr<social::GameServerConnection> connection = _connection;
    // Before the first login there is nothing to reconnect.
    if (!connection || connection->Socket()->IsConnected()) co_return;
    co_await connection->AsyncGetSocket();
}

engine::Task<void> GameServerAuthModule::RefreshFollowedUsers() {
    if (_userPresences.empty()) co_return;
    const std::shared_ptr<social::GameServerConnection> connection = _connection;
    co_await connection->AsyncGetSocket();
    // Collected after the wait for the socket, so that users added or dropped during it are taken
    // into account.
    std::vector<std::string> ids;
    for (const auto& [id, status] : _userPresences) ids.push_back(id);
    co_await connection->Socket()->FollowUsersAsync(ids);
}

// Follows the given users and returns every presence known so far, not just theirs: after
// following A, a call for B returns both. An empty list returns an empty result at once, even
// before a login.
engine::Task<std::vector<AAuthModule::UserPresence>> GameServerAuthModule::AsyncFollowUsers(
    std::vector<std::string> userIds) {
    if (userIds.empty()) co_return std::vector<UserPresence>{};
    const std::shared_ptr<social::GameServerConnection> connection = _connection;
    if (!connection) throw std::logic_error("Following users needs a login first");
    co_await connection->AsyncGetSocket();
    const std::shared_ptr<gs::Socket>& socket = connection->Socket();
    // Each login makes a new socket, so the presence handler moves from the old one to the current
    // one. Calls on the same socket skip this and keep a single subscription.
    if (_presenceSocket != socket) {
        if (_presenceSocket)
            _presenceSocket->ReceivedStatusPresence().Remove(
                this, &GameServerAuthModule::ReceivedStatusPresence);
        socket->ReceivedStatusPresence().Remove(this,
                                                &GameServerAuthModule::ReceivedStatusPresence);
        socket->ReceivedStatusPresence().Add(this, &GameServerAuthModule::ReceivedStatusPresence);
        _presenceSocket = socket;
    }
    const gs::Status status = co_await socket->FollowUsersAsync(userIds);
    for (const auto& presence : status.presences) {
        // A status that cannot be read raises no update here; such a user gets the offline entry
        // below unless an earlier status is known.
        if (const auto read = ParsePresenceStatus(presence.status))
            OnUserPresenceUpdated(UserPresence{presence.userId, *read});
    }
    // A followed user who shows no status yet is known as offline, so that a reconnected socket
    // follows them again.
    for (const auto& id : userIds) _userPresences.try_emplace(id, PresenceStatus::OFFLINE);
    std::vector<UserPresence> known;
    for (const auto& [id, presence] : _userPresences) known.push_back(UserPresence{id, presence});
    co_return known;
}

void GameServerAuthModule::ReceivedStatusPresence(const gs::StatusPresenceEvent& presence) {
    for (const auto& join : presence.joins) {
        // Someone who joins with an unreadable status counts as online, because the join itself
        // shows that they are present.
        OnUserPresenceUpdated(UserPresence{
            join.userId, ParsePresenceStatus(join.status).value_or(PresenceStatus::ONLINE)});
    }
    for (const auto& leave : presence.leaves)
        OnUserPresenceUpdated(UserPresence{leave.userId, PresenceStatus::OFFLINE});
}

void GameServerAuthModule::OnUserPresenceUpdated(const UserPresence& presence) {
    // The map is updated before listeners are called, so IsUserOnline already gives the new answer
    // inside a handler.
    _userPresences[presence.userId] = presence.PresenceStatus;
    AAuthModule::OnUserPresenceUpdated(presence);
}

engine::Task<void> GameServerAuthModule::AsyncUnfollowUsers(std::vector<std::string> userIds) {
    // Erased before anything is awaited: if the socket has to reconnect, RefreshFollowedUsers
    // follows whoever is still in the map and would bring these users back. They are also
    // forgotten when the call then fails for lack of a login.
    for (const auto& id : userIds) _userPresences.erase(id);
    const std::shared_ptr<social::GameServerConnection> connection = _connection;
    if (!connection) throw std::logic_error("Unfollowing users needs a login first");
    co_await connection->AsyncGetSocket();
    co_await connection->Socket()->UnfollowUsersAsync(userIds);
}

// Answers from the map alone, without asking the server. Unknown, offline and invisible users all
// give false.
bool GameServerAuthModule::IsUserOnline(const std::string& userId) {
    if (userId.empty()) return false;
    const auto found = _userPresences.find(userId);
    return found != _userPresences.end() && found->second == PresenceStatus::ONLINE;
}

}  // namespace pellwick::social
