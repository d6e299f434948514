#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/signal.h"
#include "platform/game_server/game_server_client.h"

namespace platform::gameserver {

/// One account's presence: its user id and the status text it shows.
struct UserPresence {
    std::string userId;
    std::string status;
};

/// Who came online or changed status, and who went away.
struct StatusPresenceEvent {
    std::vector<UserPresence> joins;
    std::vector<UserPresence> leaves;
};

/// The answer of a follow: the followed accounts that show a status now.
struct Status {
    std::vector<UserPresence> presences;
};

/// The realtime socket of the game server (a WebSocket): presence, followed accounts, pushed
/// notifications and named calls. Its network work runs on a thread of its own; with main-thread
/// events, every signal is raised and every task ends at the start of a frame. Requests in
/// flight count in `engine::Workers::InFlight`, the open connection does not. A request while
/// the socket is not connected fails with TransportError; one the server refuses fails with
/// ApiError. Held by shared_ptr; `Close` or the last owner's end closes the connection.
class Socket : public std::enable_shared_from_this<Socket> {
public:
    static std::shared_ptr<Socket> Create(std::string host, int port, bool mainThreadEvents = true);
    ~Socket();

    /// Connects and signs the socket in with the session. `appearOnline` shows the account
    /// at once; otherwise it shows nothing until UpdateStatusAsync. Fails with TransportError
    /// after `timeoutSeconds`, or ApiError when the session is refused.
    engine::Task<void> ConnectAsync(std::shared_ptr<Session> session, bool appearOnline = false,
                                    int timeoutSeconds = 8, std::string languageTag = "en");
    bool IsConnected() const;
    /// Closes the connection; Closed is raised.
    void Close();

    engine::Task<void> UpdateStatusAsync(std::string status);
    engine::Task<Status> FollowUsersAsync(std::vector<std::string> userIds,
                                          std::vector<std::string> usernames = {});
    engine::Task<void> UnfollowUsersAsync(std::vector<std::string> userIds);
    engine::Task<RpcResult> RpcAsync(std::string id, std::string payload);

    engine::Signal<>& Connected() { return _connected; }
    engine::Signal<>& Closed() { return _closed; }
    engine::Signal<const StatusPresenceEvent&>& ReceivedStatusPresence() { return _presence; }
    engine::Signal<const Notification&>& ReceivedNotification() { return _notification; }

    struct Impl;

private:
    explicit Socket(std::shared_ptr<Impl> impl) : _impl(std::move(impl)) {}
    engine::Task<std::string> Ask(std::string kind, std::string bodyJson);
    void OnMessage(const std::string& text);
    void OnDisconnected();

    std::shared_ptr<Impl> _impl;
    engine::Signal<> _connected;
    engine::Signal<> _closed;
    engine::Signal<const StatusPresenceEvent&> _presence;
    engine::Signal<const Notification&> _notification;
};

}  // namespace platform::gameserver
