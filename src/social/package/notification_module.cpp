/*
 * Receives the player's notifications from the game server, by a fetch or pushed over the socket,
 * and hands the new ones to listeners. Both routes pass through TryAddNotificationToList, which
 * drops ids already held or waiting to be deleted. Login supplies the connection that the fetch
 * and delete tasks work on, so without one they do nothing on the server. Ids to delete are first
 * written to the local store and removed once the server has accepted the deletion, so an
 * interrupted discard is taken up again by a later fetch.
 */
#include "social/package/notification_module.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/data_cache_local.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/game_server/game_server_client.h"
#include "platform/game_server/game_server_socket.h"
#include "social/package/auth_module.h"
#include "social/package/service_lookup.h"

namespace pellwick::social {

namespace gs = platform::gameserver;
using extensions::TasksExtensions;

REGISTER_TYPE(ANotificationModule, AModule) {
    type.Field("maxNotificationsFetched", &ANotificationModule::maxNotificationsFetched,
               engine::Optional);
    type.Field("autoFetchAfterAuth", &ANotificationModule::autoFetchAfterAuth, engine::Optional);
}

REGISTER_TYPE(GameServerNotificationModule, ANotificationModule) {
    type.Field("_gameServerAuthModule", &GameServerNotificationModule::_gameServerAuthModule);
}

std::string SocialNotification::ToString() const {
    return "[Notification Id: " + Id + "\n" + fmt::format("Code: {}\n", Code) +
           "Message: " + Message + "\n" + fmt::format("CreateTime: {}\n", CreateTime.ToString()) +
           fmt::format("Persistent: {}\n", Persistent ? "True" : "False") +
           "SenderId: " + SenderId + "]";
}

// Wraps the single notification in a list of one, so listeners get the same argument type on
// either route.
void ANotificationModule::OnNotificationsReceived(
    const std::shared_ptr<SocialNotification>& notification) {
    OnNotificationsReceived(NotificationList{notification});
}

void ANotificationModule::OnNotificationsReceived(const NotificationList& notifications) {
    _notificationsReceived.Invoke(notifications);
}

// Reads the ids whose deletion the server has not yet confirmed. A missing store and a missing
// value both read as an empty list, so callers need no null check.
std::vector<std::string> GameServerNotificationModule::NotificationsIdsToDiscard() const {
    data::DataCacheLocal* store = ServiceLookup::Get<data::DataCacheLocal>();
    if (!store) return {};
    const auto stored =
        store->GetObject<std::vector<std::string>>(NOTIFICATIONS_DISCARD_KEY, nullptr, true);
    return stored ? *stored : std::vector<std::string>{};
}

void GameServerNotificationModule::SetNotificationsIdsToDiscard(
    std::vector<std::string> ids) const {
    data::DataCacheLocal* store = ServiceLookup::Get<data::DataCacheLocal>();
    // Without a store the ids are dropped silently, and a failed deletion then leaves nothing for
    // a later fetch to retry.
    if (!store) return;
    store->SetObject<std::vector<std::string>>(
        NOTIFICATIONS_DISCARD_KEY, std::make_shared<std::vector<std::string>>(std::move(ids)),
        true);
}

// Asks the auth module for its current connection rather than using _gameConnection, and answers
// false when the module, the connection or the socket is absent.
bool GameServerNotificationModule::IsSocketConnected() const {
    const auto connection =
        _gameServerAuthModule ? _gameServerAuthModule->GameServerConnection() : nullptr;
    return connection && connection->Socket() && connection->Socket()->IsConnected();
}

void GameServerNotificationModule::DoInitialize() {
    // Clearing the held notifications lets a new start deliver them again when the server still
    // lists them.
    latestNotifications.clear();
    if (_gameServerAuthModule && _gameServerAuthModule->GameServerConnection()) {
        OnAuthSuccess(_gameServerAuthModule->GameServerConnection());
        return;
    }
    if (!_gameServerAuthModule) return;
    // Removing the handler before adding it keeps one subscription when the module is initialised
    // repeatedly; a second one would run the login steps twice.
    _gameServerAuthModule->OnAuthSuccess().Remove(this,
                                                  &GameServerNotificationModule::OnAuthSuccess);
    _gameServerAuthModule->OnAuthSuccess().Add(this, &GameServerNotificationModule::OnAuthSuccess);
}

void GameServerNotificationModule::OnAuthSuccess(
    const std::shared_ptr<GameServerConnection>& connection) {
    // Stored before the null check, so a null connection also replaces the old one and later
    // fetches end at once.
    _gameConnection = connection;
    if (!connection) return;
    const std::shared_ptr<gs::Socket>& socket = connection->Socket();
    socket->ReceivedNotification().Remove(this,
                                          &GameServerNotificationModule::OnNotificationReceived);
    socket->ReceivedNotification().Add(this, &GameServerNotificationModule::OnNotificationReceived);
    // Each connect of the socket triggers a fetch, whatever autoFetchAfterAuth says; that flag
    // only governs the immediate fetch below.
    socket->Connected().Remove(this, &GameServerNotificationModule::FetchNotifications);
    socket->Connected().Add(this, &GameServerNotificationModule::FetchNotifications);
    if (autoFetchAfterAuth) FetchNotifications();
}

void GameServerNotificationModule::FetchNotifications() {
    // Neither task is awaited, so the listing may come back before the deletions are done. The
    // check against the stored ids in TryAddNotificationToList keeps such notifications from being
    // shown again.
    TasksExtensions::HandleBackgroundException(DiscardRemainingNotifications());
    TasksExtensions::HandleBackgroundException(ASyncFetchNotifications());
}

engine::Task<void> GameServerNotificationModule::DiscardRemainingNotifications() {
    // The local copy keeps this connection alive across the awaits, even if a new login replaces
    // the member meanwhile.
    const std::shared_ptr<GameServerConnection> connection = _gameConnection;
    if (!connection) co_return;
    try {
        const auto session = co_await connection->AsyncGetSession();
        // Read after the session arrives, so ids stored during that wait are sent as well.
        const std::vector<std::string> owed = NotificationsIdsToDiscard();
        if (owed.empty()) co_return;
        co_await connection->Client()->DeleteNotificationsAsync(session, owed);
        SetNotificationsIdsToDiscard({});
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        // Keep the unacknowledged ids; the next fetch sends them again.
    }
}

engine::Task<void> GameServerNotificationModule::ASyncFetchNotifications() {
    const std::shared_ptr<GameServerConnection> connection = _gameConnection;
    if (!connection) co_return;
    try {
        const auto session = co_await connection->AsyncGetSession();
        const gs::NotificationList list =
            co_await connection->Client()->ListNotificationsAsync(session, maxNotificationsFetched);
        for (const auto& raw : list.notifications) {
            // Each new notification is announced on its own, in the server's order. The lookup
            // cannot miss, because a true result means the entry was just stored under this id.
            if (TryAddNotificationToList(raw))
                OnNotificationsReceived(latestNotifications.at(raw.id));
        }
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        // Ends quietly; what was delivered stays delivered.
    }
}

void GameServerNotificationModule::OnNotificationReceived(const gs::Notification& raw) {
    if (TryAddNotificationToList(raw)) OnNotificationsReceived(latestNotifications.at(raw.id));
}

// Copies the server's fields into the game's type, with the subject as Title and the content as
// Message. The creation time is converted to local time, and text that cannot be parsed as a date
// gives null instead of a notification.
std::shared_ptr<SocialNotification> GameServerNotificationModule::TryParse(
    const gs::Notification& raw) {
    const auto created = engine::DateTime::Parse(raw.createTime, engine::ZoneRule::ToLocal);
    if (!created) return nullptr;
    auto notification = std::make_shared<SocialNotification>();
    notification->Code = raw.code;
    notification->Id = raw.id;
    notification->Title = raw.subject;
    notification->Message = raw.content;
    notification->CreateTime = *created;
    notification->Persistent = raw.persistent;
    notification->SenderId = raw.senderId;
    return notification;
}

// Answers true only for a notification that was stored just now, which is the caller's cue to
// announce it. With a held and b waiting for deletion, a and b are refused and c is stored.
bool GameServerNotificationModule::TryAddNotificationToList(const gs::Notification& raw) {
    const std::shared_ptr<SocialNotification> notification = TryParse(raw);
    if (!notification) {
        engine::Log::Warning(
            fmt::format("[TryAddNotificationToList] Notification {} has an unreadable "
                        "creation time \"{}\"",
                        raw.id, raw.createTime),
            "GameServerNotificationModule");
        return false;
    }
    if (latestNotifications.contains(notification->Id)) return false;
    // The stored ids are read afresh for each candidate, so a discard begun during a fetch already
    // applies to the rest of its list.
    const std::vector<std::string> owed = NotificationsIdsToDiscard();
    if (std::find(owed.begin(), owed.end(), notification->Id) != owed.end()) return false;
    latestNotifications[notification->Id] = notification;
    return true;
}

engine::Task<bool> GameServerNotificationModule::DiscardNotifications(
    std::vector<std::string> notificationIds) {
    co_return co_await AsyncDiscardNotifications(std::move(notificationIds));
}

// Records the ids as owed, deletes them on the server, then forgets them locally. With x already
// owed and a and b requested, the store holds x, a, b during the call and x alone after success.
// On failure it keeps all three, and a and b also stay in latestNotifications, so the caller may
// ask again.
engine::Task<bool> GameServerNotificationModule::AsyncDiscardNotifications(
    std::vector<std::string> notificationIds) {
    std::vector<std::string> valid;
    for (const auto& id : notificationIds) {
        // Ids not currently held are skipped without an error; if none is left, the answer is
        // false and nothing is stored or sent.
        if (latestNotifications.contains(id)) valid.push_back(id);
    }
    if (valid.empty()) co_return false;
    bool done = false;
    try {
        std::vector<std::string> owed = NotificationsIdsToDiscard();
        for (const auto& id : valid) {
            // An id left over from an earlier failed attempt is not added twice.
            if (std::find(owed.begin(), owed.end(), id) == owed.end()) owed.push_back(id);
        }
        SetNotificationsIdsToDiscard(owed);
        const std::shared_ptr<GameServerConnection> connection = _gameConnection;
        // Thrown after the ids were stored and caught below, so a discard without a login answers
        // false but is still remembered for a later fetch.
        if (!connection) throw std::logic_error("Discarding notifications needs a login first");
        const auto session = co_await connection->AsyncGetSession();
        co_await connection->Client()->DeleteNotificationsAsync(session, valid);
        // Read again because the stored list may have changed during the awaits; writing back the
        // earlier copy would undo that change.
        owed = NotificationsIdsToDiscard();
        for (const auto& id : valid) {
            owed.erase(std::remove(owed.begin(), owed.end(), id), owed.end());
            latestNotifications.erase(id);
        }
        SetNotificationsIdsToDiscard(owed);
        done = true;
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        done = false;
    }
    co_return done;
}

}  // namespace pellwick::social
