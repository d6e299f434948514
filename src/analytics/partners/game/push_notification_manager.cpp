/*
 * Tells the game's server which push token and language the device has, and asks it to send pushes
 * to squad members. At start the token goes out in the background if it or the language differs
 * from what was last accepted, topics are subscribed and a listener is attached, which teardown
 * removes again. Requests pass through the social service's request module, looked up for each
 * call. Without that module the token upload ends quietly, while the sending methods throw.
 */
#include "analytics/partners/game/push_notification_manager.h"

#include "analytics/partners/push/push_notifications_service.h"
#include "data/data_cache_local.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/clipboard.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/localization.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "social/game/quorvane_social_service.h"

namespace game::push_notifications {

using pellwick::social::RecordPayload;
using pellwick::social::RequestResponse;
using pellwick::social::ResponseStatus;

namespace requests {

// The payload moves into a shared record that the base request holds, so the caller's copy need
// not outlive the call.
SendPushTokenRequest::SendPushTokenRequest(SendPushTokenPayload payload)
    : ARequest(std::make_shared<RecordPayload<SendPushTokenPayload>>(std::move(payload))) {}

namespace {

/// The push's payload as the server reads it: a push without a target goes to the whole squad,
/// which the request says by leaving the target out rather than by empty text.
class SquadPushNotifJson : public RecordPayload<SquadPushNotifPayload> {
public:
    using RecordPayload::RecordPayload;
    // Drops the key only when the target holds no value; a target that is present stays, even as
    // empty text.
    engine::JsonValue ToJson() const override {
        engine::JsonValue json = RecordPayload::ToJson();
        if (!value.targetedUserId) json.Remove("targetedUserId");
        return json;
    }
};

}  // namespace

SquadPushNotifRequest::SquadPushNotifRequest(SquadPushNotifPayload payload)
    : ARequest(std::make_shared<SquadPushNotifJson>(std::move(payload))) {}

// The downcast holds because the constructor stores a SquadPushNotifJson, which derives from this
// record type. The reference lives only as long as the request's payload.
const SquadPushNotifPayload& SquadPushNotifRequest::Sent() const {
    return static_cast<const RecordPayload<SquadPushNotifPayload>&>(*Payload).value;
}

}  // namespace requests

// The two lambdas only say how to find the services; the lookup waits until Get is called, so
// constructing the manager needs neither of them.
PushNotificationManager::PushNotificationManager()
    : _lazyPushNotificationsService([] {
          return pellwick::services::ServicesManager::Instance()
              .GetService<pellwick::push::PushNotificationsService>(true);
      }),
      _lazyDataCacheLocal([] {
          return pellwick::services::ServicesManager::Instance()
              .GetService<pellwick::data::DataCacheLocal>(true);
      }) {}

// Null when the social service is not there, so each caller must check before using the result.
// The pointer is not owned.
pellwick::social::ARequestModule* PushNotificationManager::RequestModule() {
    auto* social =
        pellwick::services::ServicesManager::Instance().GetService<social::QuorvaneSocialService>(
            true);
    return social ? social->RequestModule() : nullptr;
}

// Empty both when the service is missing and when it has no token. The callers also test for empty
// text, which counts as no token too.
std::optional<std::string> PushNotificationManager::GetPushToken() const {
    auto* service = _lazyPushNotificationsService.Get();
    return service ? service->Token() : std::nullopt;
}

void PushNotificationManager::OnStart() {
    // Not awaited, so the manager can report itself started before the server has answered.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(TrySendPushToken());
    if (auto* service = _lazyPushNotificationsService.Get()) {
        // Each topic gets a task of its own, so a topic's subscription doesn't wait for the one
        // before it to finish.
        for (const std::string& topic : topicsAutoSubscribe)
            pellwick::extensions::TasksExtensions::HandleBackgroundException(
                service->SubscribeToTopic(topic));
        const pellwick::push::PushNotificationsService::Listener listener(
            this, &PushNotificationManager::OnNotificationReceived);
        // Removing first keeps a repeated start from registering twice, which would handle each
        // notification twice. It relies on listeners with the same object and method comparing
        // equal, as does the removal in DoDestroy.
        service->RemoveOnNotificationReceived(listener);
        service->AddOnNotificationReceived(listener);
    }
    SetIsStarted(true);
}

void PushNotificationManager::DoDestroy() {
    // The service outlives the scene that started this manager.
    if (auto* service = _lazyPushNotificationsService.Get()) {
        // The listener points at this object; left in place, the next notification would call a
        // destroyed manager.
        service->RemoveOnNotificationReceived(pellwick::push::PushNotificationsService::Listener(
            this, &PushNotificationManager::OnNotificationReceived));
    }
    AScriptableManager::DoDestroy();
}

// Sends only when there is something new. The cheap checks come first, and each of them ends the
// task without an error.
engine::Task<void> PushNotificationManager::TrySendPushToken() {
    if (!autoSendPushToken) co_return;
    const std::optional<std::string> token = GetPushToken();
    const std::string language = platform::Localization::CurrentLanguageCode();
    if (!token || token->empty()) co_return;
    pellwick::data::DataCacheLocal* store = _lazyDataCacheLocal.Get();
    if (!store) co_return;
    // What the server last accepted.
    const std::string savedToken = store->GetString(PUSH_TOKEN_CACHE_KEY);
    const std::string savedLangCode = store->GetString(PUSH_LANG_CACHE_KEY);
    // Both must match to skip the request: with the same token saved under "en" and the device now
    // on "fr", it is sent again, so the server learns the new language.
    if (*token == savedToken && language == savedLangCode) co_return;
    pellwick::social::ARequestModule* module = RequestModule();
    if (!module) co_return;
    const RequestResponse response =
        co_await module->CallRequest(std::make_shared<requests::SendPushTokenRequest>(
            requests::SendPushTokenPayload{*token, language}));
    // Any other answer is dropped: the next start tries again.
    if (response.status != ResponseStatus::OK) co_return;
    // Saves the values that were sent, not a fresh reading. If the language changed during the
    // request, the next start sees the difference and sends again. Saving before the OK would make
    // a failed upload look finished.
    store->SetString(PUSH_TOKEN_CACHE_KEY, *token);
    store->SetString(PUSH_LANG_CACHE_KEY, language);
}

void PushNotificationManager::OnNotificationReceived(
    const pellwick::push::PushNotification& notification) {
    engine::Log::Warning("OnNotificationReceived:\n " + notification.ToString(),
                         "PushNotificationManager");
}

// The request is shared and taken by value, so it stays alive while the coroutine waits. A refused
// request is logged and gives false; a missing module raises an exception in the task instead.
engine::Task<bool> PushNotificationManager::SendNotification(
    std::shared_ptr<requests::SquadPushNotifRequest> request) {
    pellwick::social::ARequestModule* module = RequestModule();
    if (!module) throw std::logic_error("the social service is not registered");
    const RequestResponse response = co_await module->CallRequest(request);
    if (response.status != ResponseStatus::OK) {
        pellwick::logging::ZemLog::Error("Notification couldn't be triggered: " +
                                         response.message.value_or(""));
        co_return false;
    }
    co_return true;
}

// Returns the server's answer as it is, without logging, and leaves the status to the caller. The
// user id is taken by value because the coroutine may go on after the caller's string is gone.
engine::Task<RequestResponse> PushNotificationManager::SendNotificationRequest(
    std::string userId, PushNotificationType type) {
    pellwick::social::ARequestModule* module = RequestModule();
    if (!module) throw std::logic_error("the social service is not registered");
    requests::SquadPushNotifPayload payload;
    // Setting the target makes it present, so its key stays in the JSON. A push to the whole squad
    // needs a request built without a target, sent through SendNotification.
    payload.targetedUserId = std::move(userId);
    payload.notificationType = int32_t(type);
    co_return co_await module->CallRequest(
        std::make_shared<requests::SquadPushNotifRequest>(std::move(payload)));
}

// Turns the answer into a plain yes or no and logs a refusal. The exception for a missing module
// passes through the await to the caller.
engine::Task<bool> PushNotificationManager::SendNotificationToUser(std::string userId,
                                                                   PushNotificationType type) {
    const RequestResponse response = co_await SendNotificationRequest(std::move(userId), type);
    if (response.status != ResponseStatus::OK) {
        pellwick::logging::ZemLog::Error("Notification couldn't be triggered: " +
                                         response.message.value_or(""));
        co_return false;
    }
    co_return true;
}

void PushNotificationManager::GetPushNotificationToken() {
    // Without a token the clipboard keeps what it had.
    if (const auto token = GetPushToken(); token && !token->empty())
        engine::ui::Clipboard::SetText(*token);
}

// Uses the target and type set in the manager's own fields. The answer is not looked at, so a
// refused status leaves no log entry here; only exceptions reach the background handler.
void PushNotificationManager::SendPushNotification() {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        SendNotificationRequest(targetedUserId, notificationType));
}

// Requests carry the type as its number, so changing an enumerator's value changes what the server
// receives, while these names serve reflection.
REGISTER_TYPE(PushNotificationType) {
    type.FullName("Game.PushNotifications.PushNotificationType")
        .Value("WakeUpSquad", PushNotificationType::WakeUpSquad)
        .Value("SquadOffer", PushNotificationType::SquadOffer);
}

REGISTER_TYPE(requests::SendPushTokenPayload) {
    using P = requests::SendPushTokenPayload;
    type.FullName("Game.PushNotifications.Requests.SendPushTokenPayload")
        .Field("token", &P::token)
        .Field("languageCode", &P::languageCode);
}

REGISTER_TYPE(requests::SquadOfferPayloadObject) {
    using P = requests::SquadOfferPayloadObject;
    type.FullName("Game.PushNotifications.Requests.SquadOfferPayloadObject")
        .Field("offerId", &P::offerId)
        .Field("funnelId", &P::funnelId);
}

REGISTER_TYPE(requests::SquadPushNotifPayload) {
    using P = requests::SquadPushNotifPayload;
    // The name targetedUserId is also the key that SquadPushNotifJson::ToJson removes; the two
    // strings have to stay equal for a push without a target to leave it out.
    type.FullName("Game.PushNotifications.Requests.SquadPushNotifPayload")
        .Field("targetedUserId", &P::targetedUserId)
        .Field("notificationType", &P::notificationType)
        .Field("offerPayload", &P::offerPayload);
}

REGISTER_TYPE(PushNotificationManager, AScriptableManager) {
    using M = PushNotificationManager;
    type.FullName("Game.PushNotifications.PushNotificationManager")
        .Field("autoSendPushToken", &M::autoSendPushToken)
        .Field("topicsAutoSubscribe", &M::topicsAutoSubscribe, engine::Optional)
        .Field("targetedUserId", &M::targetedUserId, engine::Optional)
        .Field("notificationType", &M::notificationType, engine::Optional);
}

}  // namespace game::push_notifications
