#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "platform/game_server/game_server_client.h"
#include "platform/game_server/game_server_socket.h"
#include "social/package/module.h"

namespace pellwick::social {

class GameServerConnection;

/// What every login module offers: signing the player in with a custom id, the connection status
/// and the presence of the users the game follows.
class AAuthModule : public AConfigurableModule<IAuthConfig> {
public:
    enum class AuthStatus : int32_t { KO = 0, AUTHENTICATED = 1, ACCOUNT = 2, OK = 3 };
    enum class ConnectionStatus : int32_t { OFFLINE = 0, ONLINE = 1 };
    enum class PresenceStatus : int32_t { OFFLINE = 0, ONLINE = 1, INVISIBLE = 2 };

    struct AuthResponse {
        std::optional<std::string> userId;
        AuthStatus status = AuthStatus::KO;
        std::optional<std::string> errorMessage;
    };

    struct UserPresence {
        std::string userId;
        PresenceStatus PresenceStatus = PresenceStatus::OFFLINE;
    };

    /// A status read from its name as written or its number; none otherwise.
    static std::optional<PresenceStatus> ParsePresenceStatus(std::string_view text);

    engine::Signal<const UserPresence&>& UserPresenceUpdated() { return _userPresenceUpdated; }
    engine::Signal<ConnectionStatus>& ConnectionStatusUpdated() { return _connectionStatusUpdated; }
    ConnectionStatus CurrentConnectionStatus() const { return _currentConnectionStatus; }

    /// Raises UserPresenceUpdated.
    virtual void OnUserPresenceUpdated(const UserPresence& presence);
    /// Keeps the status, then raises ConnectionStatusUpdated.
    void OnConnectionStatusUpdated(ConnectionStatus status);

    virtual engine::Task<AuthResponse> AsyncLogin(std::string customId) = 0;
    /// The presence of every user the module knows, after following the given ones.
    virtual engine::Task<std::vector<UserPresence>> AsyncFollowUsers(
        std::vector<std::string> userIds) = 0;
    virtual engine::Task<void> AsyncUnfollowUsers(std::vector<std::string> userIds) = 0;
    virtual bool IsUserOnline(const std::string& userId) = 0;
    /// Starts a check of the realtime socket in the background.
    virtual void CheckSocketConnection() = 0;

protected:
    /// Sets the status without an event (a new start).
    void ResetConnectionStatus() { _currentConnectionStatus = ConnectionStatus::OFFLINE; }

private:
    engine::Signal<const UserPresence&> _userPresenceUpdated;
    engine::Signal<ConnectionStatus> _connectionStatusUpdated;
    ConnectionStatus _currentConnectionStatus = ConnectionStatus::OFFLINE;
};

/// The holder of one login's client, session, socket and account, shared by every game-server
/// module. It renews the session and reconnects the socket when asked. Held by shared_ptr.
class GameServerConnection : public std::enable_shared_from_this<GameServerConnection> {
public:
    GameServerConnection(std::shared_ptr<platform::gameserver::Client> client,
                         std::shared_ptr<platform::gameserver::Socket> socket,
                         platform::gameserver::Account account,
                         std::shared_ptr<platform::gameserver::Session> session,
                         std::shared_ptr<const IAuthConfig> authConfig, std::string pellwickId);

    /// The session, renewed first when its refresh token has expired.
    engine::Task<std::shared_ptr<platform::gameserver::Session>> AsyncGetSession();
    /// Reconnects the socket when it is not connected.
    engine::Task<void> AsyncGetSocket();

    const std::shared_ptr<platform::gameserver::Client>& Client() const { return _client; }
    const std::shared_ptr<platform::gameserver::Socket>& Socket() const { return _socket; }
    const platform::gameserver::Account& Account() const { return _account; }
    void SetAccount(platform::gameserver::Account account) { _account = std::move(account); }
    const std::shared_ptr<platform::gameserver::Session>& Session() const { return _session; }

private:
    engine::Task<void> RenewTokenIfNeeded();
    engine::Task<void> TryReconnectSocket();

    std::shared_ptr<platform::gameserver::Client> _client;
    platform::gameserver::Account _account;
    std::shared_ptr<platform::gameserver::Socket> _socket;
    std::string _pellwickId;
    std::shared_ptr<platform::gameserver::Session> _session;
    std::shared_ptr<const IAuthConfig> _authConfig;
};

/// Signs the player in to the game server by custom id, keeps its realtime socket connected and
/// follows the presence of users. Its settings are those of the remote configuration; a login
/// attempt closes the gate for AuthRetryGlobalDelaySeconds until it authenticates.
class GameServerAuthModule : public AAuthModule {
public:
    static constexpr double LAST_ATTEMPT_TIME_DEFAULT_VALUE = -1.7976931348623157e308;

    engine::Task<AuthResponse> AsyncLogin(std::string customId) override;
    engine::Task<std::vector<UserPresence>> AsyncFollowUsers(
        std::vector<std::string> userIds) override;
    engine::Task<void> AsyncUnfollowUsers(std::vector<std::string> userIds) override;
    bool IsUserOnline(const std::string& userId) override;
    void CheckSocketConnection() override;
    /// Keeps the status under the user id, then raises UserPresenceUpdated.
    void OnUserPresenceUpdated(const UserPresence& presence) override;

    /// Fires on every login that succeeds, carrying the fresh connection.
    engine::Signal<const std::shared_ptr<GameServerConnection>&>& OnAuthSuccess() {
        return _onAuthSuccess;
    }
    /// The connection of the last successful login; none before.
    const std::shared_ptr<GameServerConnection>& GameServerConnection() const {
        return _connection;
    }
    const platform::gameserver::RetryConfiguration& RetryConfiguration() const {
        return retryConfiguration;
    }

    bool autoReconnectSocketOnFocus = true;
    bool autoReconnectSocketOnDisconnection = true;

protected:
    void DoInitialize() override;

private:
    REFLECT(GameServerAuthModule);

    engine::Task<AuthResponse> DoAsyncLogin(std::string customId);
    engine::Task<void> OnSocketConnectedTask();
    engine::Task<void> OnSocketClosedTask();
    engine::Task<void> CheckSocketConnectionTask();
    engine::Task<void> RefreshFollowedUsers();
    void OnSocketConnected();
    void OnSocketClosed();
    void OnFocusChanged(bool focused);
    void ReceivedStatusPresence(const platform::gameserver::StatusPresenceEvent& presence);

    platform::gameserver::RetryConfiguration retryConfiguration;
    double lastAttemptTime = LAST_ATTEMPT_TIME_DEFAULT_VALUE;
    std::map<std::string, PresenceStatus> _userPresences;
    engine::Signal<const std::shared_ptr<social::GameServerConnection>&> _onAuthSuccess;
    std::shared_ptr<social::GameServerConnection> _connection;
    std::shared_ptr<platform::gameserver::Socket> _presenceSocket;  // whose presence is followed
};

}  // namespace pellwick::social
