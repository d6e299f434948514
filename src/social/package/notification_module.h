#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"
#include "social/package/module.h"

namespace platform::gameserver {
struct Notification;
}

namespace pellwick::social {

class GameServerAuthModule;
class GameServerConnection;

/// One notification the game server keeps for the player, told apart by its code.
class SocialNotification {
public:
    int32_t Code = 0;
    std::string Id;
    std::string Title;
    std::string Message;
    /// In the device's local time.
    engine::DateTime CreateTime;
    bool Persistent = false;
    std::string SenderId;

    /// The text for logs (without the title).
    std::string ToString() const;
};

using NotificationList = std::vector<std::shared_ptr<SocialNotification>>;

/// Hands the game server's messages to the game, whether the socket pushed them or a fetch
/// found them, and never the same one twice. Once the game has used one it is removed on the
/// server; removals the server has not taken yet are kept on the device and retried.
class ANotificationModule : public AModule {
public:
    engine::Signal<const NotificationList&>& NotificationsReceived() {
        return _notificationsReceived;
    }

    virtual bool IsSocketConnected() const = 0;
    /// Never fails.
    virtual engine::Task<void> ASyncFetchNotifications() = 0;
    /// Whether the deletion was done.
    virtual engine::Task<bool> DiscardNotifications(std::vector<std::string> notificationIds) = 0;

    void OnNotificationsReceived(const std::shared_ptr<SocialNotification>& notification);
    void OnNotificationsReceived(const NotificationList& notifications);

    /// The notifications seen and not yet discarded, by id, in arrival order.
    const tsl::ordered_map<std::string, std::shared_ptr<SocialNotification>>& LatestNotifications()
        const {
        return latestNotifications;
    }

    int32_t maxNotificationsFetched = 10;
    bool autoFetchAfterAuth = false;

protected:
    tsl::ordered_map<std::string, std::shared_ptr<SocialNotification>> latestNotifications;

private:
    engine::Signal<const NotificationList&> _notificationsReceived;
};

class GameServerNotificationModule : public ANotificationModule {
public:
    static constexpr const char* NOTIFICATIONS_DISCARD_KEY = "NotificationsToDiscard";

    bool IsSocketConnected() const override;
    engine::Task<void> ASyncFetchNotifications() override;
    engine::Task<bool> DiscardNotifications(std::vector<std::string> notificationIds) override;

    /// The ids whose deletion on the server is still owed, kept on the device.
    std::vector<std::string> NotificationsIdsToDiscard() const;
    void SetNotificationsIdsToDiscard(std::vector<std::string> ids) const;

    /// A notification of the client as the package's record; none when its time does not read.
    static std::shared_ptr<SocialNotification> TryParse(
        const platform::gameserver::Notification& raw);

protected:
    void DoInitialize() override;

private:
    REFLECT(GameServerNotificationModule);

    void OnAuthSuccess(const std::shared_ptr<GameServerConnection>& connection);
    void FetchNotifications();
    engine::Task<void> DiscardRemainingNotifications();
    engine::Task<bool> AsyncDiscardNotifications(std::vector<std::string> notificationIds);
    void OnNotificationReceived(const platform::gameserver::Notification& raw);
    bool TryAddNotificationToList(const platform::gameserver::Notification& raw);

    engine::Ref<GameServerAuthModule> _gameServerAuthModule;
    std::shared_ptr<GameServerConnection> _gameConnection;
};

}  // namespace pellwick::social
