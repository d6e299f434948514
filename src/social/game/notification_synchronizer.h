#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "social/package/notification_module.h"

namespace pellwick::social {
class AAuthModule;
}

namespace game::uiflow {
class Payload;
}

namespace game::social {

/// The server notifications the game knows; any other code is deleted from the server once
/// seen.
enum class NotificationCode : int32_t {
    FRIEND_ADDED_FACEBOOK = -6,
    FRIEND_ADDED = 300,
    FRIEND_DELETED = 301,
    FRIEND_REFERRAL = 302,
    CUSTOMER_SUPPORT_UPDATE_PROFILE = 400,
    SQUAD_INVITE_RECEIVED = 500,
    SQUAD_INVITE_ACCEPTED = 501,
    SQUAD_WAKE_UP = 502,
    SQUAD_OFFER = 503,
};

/// Every notification from the game server goes through here. Each one reaches the listeners
/// of its code; the ones the game has no use for, or that have aged out, are removed on the
/// server, and so is each one once handled. Notifications can be looked up by code and sender. The notifications that came
/// before the game had started are handed out again once it has. The module's store is the only
/// one: this keeps none. A data-asset manager; main thread only.
class NotificationSynchronizer : public AScriptableManager {
public:
    using SocialNotification = pellwick::social::SocialNotification;
    using NotificationPtr = std::shared_ptr<SocialNotification>;

    /// Raised once per notification received (and again for those handed out after the start).
    engine::Signal<const NotificationPtr&>& OnNotificationReceived() {
        return _onNotificationReceived;
    }

    /// The first current notification of that code, from that sender when one is named.
    bool TryGetNotification(NotificationCode code, const std::optional<std::string>& userId,
                            NotificationPtr& notification) const;
    /// Deletes the one notification TryGetNotification finds, in the background.
    void TryDiscardNotification(NotificationCode code, const std::optional<std::string>& userId);
    void TryDiscardNotification(const NotificationPtr& notification);
    void TryDiscardNotificationWithId(const std::string& notificationId);
    /// Deletes every current notification of that code.
    engine::Task<void> DiscardAllNotificationsAsync(NotificationCode code);
    engine::Task<void> DiscardNotificationIds(std::vector<std::string> ids);

    /// The code a text names, by member name or by number, when the game declares it.
    static bool TryParseCode(const std::string& input, NotificationCode& code);
    /// Every declared code.
    static const std::vector<NotificationCode>& SupportedCodes();

    /// Developer commands: raise the test notification of the fields below, or delete it.
    void TriggerNotification();
    void DiscardNotification();

    /// The modules to use instead of the social service's (tests).
    void UseModules(pellwick::social::AAuthModule* auth,
                    pellwick::social::ANotificationModule* notifications);

    /// Age in days past which a stored notification is deleted (3 to 50).
    int32_t expirationInDays = 7;

    // The test notification of the developer commands.
    std::string userId;
    NotificationCode notificationCode = NotificationCode::FRIEND_ADDED;
    std::string notificationId;
    std::string notificationTitle;
    std::string notificationMessage;

protected:
    void OnStart() override;

public:
    void DoDestroy() override;

private:
    REFLECT(NotificationSynchronizer);

    void OnNotificationsReceived(const pellwick::social::NotificationList& notifications);
    void OnGameStarted();
    void OnMainPageOpen(const uiflow::Payload& payload);
    void DiscardUnsupportedNotifications(const pellwick::social::NotificationList& notifications);
    void DiscardObsoleteNotifications(const pellwick::social::NotificationList& notifications);
    void DiscardInBackground(std::vector<std::string> ids);
    void Subscribe(bool subscribe);

    engine::Signal<const NotificationPtr&> _onNotificationReceived;
    engine::Ref<pellwick::social::AAuthModule> _authModule;
    engine::Ref<pellwick::social::ANotificationModule> _notificationModule;
    bool _useModules = false;
};

}  // namespace game::social
