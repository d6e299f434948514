#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "social/package/request_module.h"
#include "social/package/request_response.h"

namespace pellwick::push {
class PushNotification;
class PushNotificationsService;
}  // namespace pellwick::push
namespace pellwick::data {
class DataCacheLocal;
}

namespace game::push_notifications {

/// What a squad push tells its addressee.
enum class PushNotificationType : int32_t { WakeUpSquad = 502, SquadOffer = 503 };

namespace requests {

struct SendPushTokenPayload {
    std::optional<std::string> token;
    std::optional<std::string> languageCode = "en";
};

/// Registers the device's push token and the player's language with the game server.
class SendPushTokenRequest : public pellwick::social::ARequest<pellwick::social::RequestResponse> {
public:
    explicit SendPushTokenRequest(SendPushTokenPayload payload);
    std::string Name() const override { return "save_fcm_registration_token"; }
};

struct SquadOfferPayloadObject {
    std::optional<std::string> offerId;
    std::optional<std::string> funnelId;
};

struct SquadPushNotifPayload {
    std::optional<std::string> targetedUserId;
    int32_t notificationType = 0;
    SquadOfferPayloadObject offerPayload;
};

/// Has the game server push a squad notification to a squad mate, or to those it chooses.
class SquadPushNotifRequest : public pellwick::social::ARequest<pellwick::social::RequestResponse> {
public:
    explicit SquadPushNotifRequest(SquadPushNotifPayload payload);
    std::string Name() const override { return "squad_push_notif"; }
    const SquadPushNotifPayload& Sent() const;
};

}  // namespace requests

/// The game's side of push messages: at every start it registers the device's push token and
/// the player's language with the game server when either changed since the server last took
/// them, subscribes the configured topics and logs what arrives; it also sends squad pushes on
/// behalf of the squad event. A data-asset manager.
class PushNotificationManager : public AScriptableManager {
public:
    static constexpr const char* PUSH_TOKEN_CACHE_KEY = "PushNotifToken";
    static constexpr const char* PUSH_LANG_CACHE_KEY = "PushNotifLangCode";

    PushNotificationManager();

    /// True when the server answered OK.
    engine::Task<bool> SendNotification(std::shared_ptr<requests::SquadPushNotifRequest> request);
    engine::Task<bool> SendNotificationToUser(std::string userId, PushNotificationType type);
    engine::Task<pellwick::social::RequestResponse> SendNotificationRequest(
        std::string userId, PushNotificationType type);
    /// The push service's token; nothing without the service.
    std::optional<std::string> GetPushToken() const;

    // Developer actions of the asset.
    void GetPushNotificationToken();
    void SendPushNotification();

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(PushNotificationManager);

    engine::Task<void> TrySendPushToken();
    void OnNotificationReceived(const pellwick::push::PushNotification& notification);
    static pellwick::social::ARequestModule* RequestModule();

    bool autoSendPushToken = false;
    std::vector<std::string> topicsAutoSubscribe;
    std::string targetedUserId;
    PushNotificationType notificationType = PushNotificationType::WakeUpSquad;

    // Found in the service locator at first use.
    engine::Lazy<pellwick::push::PushNotificationsService> _lazyPushNotificationsService;
    engine::Lazy<pellwick::data::DataCacheLocal> _lazyDataCacheLocal;
};

}  // namespace game::push_notifications
