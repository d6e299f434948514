/*
 * Relays the notification module's deliveries to the listeners of one signal, then asks the module
 * to discard persistent ones whose code is unknown or whose age is past the limit. OnStart picks
 * the modules and Subscribe hooks up the module, the main page and the game's start. A delivery
 * and the replay after the game's start share one path, OnNotificationsReceived: listeners first,
 * discards second. Lookups by code work on a snapshot of the module's store, since no list is kept
 * here. Discards end in DiscardNotificationIds, mostly as background tasks that nobody waits for.
 */
#include "social/game/notification_synchronizer.h"

#include <algorithm>
#include <charconv>

#include "core/managers/game_manager.h"
#include "data/date/date_service.h"
#include "devtools/editor/expose_attributes.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "social/package/service_lookup.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/auth_module.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::social {

namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

struct CodeName {
    const char* name;
    NotificationCode code;
};

// One table feeds name parsing, SupportedCodes and the reflected enum values. A code added to the
// enum but not here counts as unsupported, so persistent notifications carrying it would be
// discarded on arrival.
constexpr CodeName kCodes[] = {
    {"FRIEND_ADDED_FACEBOOK", NotificationCode::FRIEND_ADDED_FACEBOOK},
    {"FRIEND_ADDED", NotificationCode::FRIEND_ADDED},
    {"FRIEND_DELETED", NotificationCode::FRIEND_DELETED},
    {"FRIEND_REFERRAL", NotificationCode::FRIEND_REFERRAL},
    {"CUSTOMER_SUPPORT_UPDATE_PROFILE", NotificationCode::CUSTOMER_SUPPORT_UPDATE_PROFILE},
    {"SQUAD_INVITE_RECEIVED", NotificationCode::SQUAD_INVITE_RECEIVED},
    {"SQUAD_INVITE_ACCEPTED", NotificationCode::SQUAD_INVITE_ACCEPTED},
    {"SQUAD_WAKE_UP", NotificationCode::SQUAD_WAKE_UP},
    {"SQUAD_OFFER", NotificationCode::SQUAD_OFFER},
};

engine::DateTime DeviceUtcNow() {
    return engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
}

/// The online clock when its service has started, else the device's.
engine::DateTime OnlineUtcNow() {
    // The service is looked up again on each call until it is found, so one that starts late is
    // still picked up; until then the device clock answers.
    static engine::Ref<pellwick::data::date::OnlineDateService> lazy;
    if (!lazy) lazy = pellwick::social::ServiceLookup::Get<pellwick::data::date::OnlineDateService>();
    return lazy ? lazy->UtcNow() : DeviceUtcNow();
}

// Copies the shared pointers out of the module's store, so a listener or a discard that changes
// the store cannot disturb a walk in progress. No module gives an empty list.
std::vector<std::shared_ptr<pellwick::social::SocialNotification>> Snapshot(
    const pellwick::social::ANotificationModule* module) {
    std::vector<std::shared_ptr<pellwick::social::SocialNotification>> list;
    if (!module) return list;
    for (const auto& [id, notification] : module->LatestNotifications()) list.push_back(notification);
    return list;
}

}  // namespace

// Built from kCodes on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::vector<NotificationCode>& NotificationSynchronizer::SupportedCodes() {
    static const std::vector<NotificationCode> codes = [] {
        std::vector<NotificationCode> all;
        for (const CodeName& entry : kCodes) all.push_back(entry.code);
        return all;
    }();
    return codes;
}

// Tries the exact, case-sensitive member name first, then the whole text as a decimal number:
// "FRIEND_ADDED" and "300" both give FRIEND_ADDED, and "-6" gives FRIEND_ADDED_FACEBOOK. On
// failure `code` keeps its former value.
bool NotificationSynchronizer::TryParseCode(const std::string& input, NotificationCode& code) {
    for (const CodeName& entry : kCodes) {
        if (input == entry.name) {
            code = entry.code;
            return true;
        }
    }
    int32_t number = 0;
    const char* end = input.data() + input.size();
    const auto [at, error] = std::from_chars(input.data(), end, number);
    // from_chars stops at the first character that is not part of the number, so "300x" reads 300
    // but leaves `at` on the x and is refused. A number too large for 32 bits comes back as an
    // error.
    if (input.empty() || error != std::errc() || at != end) return false;
    const auto& codes = SupportedCodes();
    // The cast accepts any 32-bit number, so the search is what proves it is a declared code:
    // "299" parses but is found nowhere.
    const auto found = std::find(codes.begin(), codes.end(), static_cast<NotificationCode>(number));
    if (found == codes.end()) return false;
    code = *found;
    return true;
}

// Must run before OnStart, which subscribes to whichever module is held at that moment. The flag,
// not the pointers, blocks the service lookup, so null modules can be passed and stay null.
void NotificationSynchronizer::UseModules(pellwick::social::AAuthModule* auth,
                                          pellwick::social::ANotificationModule* notifications) {
    _useModules = true;
    _authModule = auth;
    _notificationModule = notifications;
}

void NotificationSynchronizer::OnStart() {
    if (!_useModules) {
        if (QuorvaneSocialService* service = QuorvaneSocialService::Instance()) {
            _authModule = service->AuthModule();
            _notificationModule = service->NotificationModule();
        }
    }
    // Comes after the modules are chosen, because Subscribe hooks only a notification module that
    // is already set.
    Subscribe(true);
    SetIsStarted(true);
}

void NotificationSynchronizer::DoDestroy() {
    // The module's signal, the UI flow and the game manager hold callbacks bound to this object,
    // so they are removed before the base class tears it down.
    Subscribe(false);
    AScriptableManager::DoDestroy();
}

// Removes each callback before adding it, so subscribing twice does not deliver twice. With false,
// only the removal happens.
void NotificationSynchronizer::Subscribe(bool subscribe) {
    if (_notificationModule) {
        _notificationModule->NotificationsReceived().Remove(
            this, &NotificationSynchronizer::OnNotificationsReceived);
        if (subscribe)
            _notificationModule->NotificationsReceived().Add(
                this, &NotificationSynchronizer::OnNotificationsReceived);
    }
    const uiflow::CallbackDelegate onMainPage(this, &NotificationSynchronizer::OnMainPageOpen);
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::MainPage, onMainPage);
    if (subscribe) UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::MainPage, onMainPage);
    if (GameManager* game = GameManager::Instance()) {
        game->onStartFinishedEvents.Remove(this, &NotificationSynchronizer::OnGameStarted);
        if (subscribe) game->onStartFinishedEvents.Add(this, &NotificationSynchronizer::OnGameStarted);
    }
}

// Sends the stored notifications through the normal delivery path, discards included. One that was
// already delivered before the start is raised again here, so listeners must cope with a repeat.
void NotificationSynchronizer::OnGameStarted() {
    if (!_notificationModule || _notificationModule->LatestNotifications().empty()) return;
    OnNotificationsReceived(Snapshot(_notificationModule.Get()));
}

void NotificationSynchronizer::OnMainPageOpen(const uiflow::Payload&) {
    if (_authModule) _authModule->CheckSocketConnection();
}

void NotificationSynchronizer::OnNotificationsReceived(
    const pellwick::social::NotificationList& notifications) {
    if (notifications.empty()) return;
    // A listener that throws stops the walk, and the discard rules wait for the next delivery.
    for (const auto& notification : notifications) {
        if (!notification) continue;
        _onNotificationReceived.Invoke(notification);
    }
    // Runs after the listeners, so an expired or unknown notification is still handed out once
    // before its discard is requested.
    DiscardUnsupportedNotifications(notifications);
    DiscardObsoleteNotifications(notifications);
}

// The number is turned into text so that TryParseCode can judge it: 999 becomes "999", matches no
// row and is collected, while 300 is kept. Only persistent notifications are considered.
void NotificationSynchronizer::DiscardUnsupportedNotifications(
    const pellwick::social::NotificationList& notifications) {
    std::vector<std::string> ids;
    NotificationCode code;
    for (const auto& notification : notifications) {
        if (notification && notification->Persistent &&
            !TryParseCode(std::to_string(notification->Code), code))
            ids.push_back(notification->Id);
    }
    if (!ids.empty()) DiscardInBackground(std::move(ids));
}

void NotificationSynchronizer::DiscardObsoleteNotifications(
    const pellwick::social::NotificationList& notifications) {
    // Both readings in universal time: a notification's time is kept in the device's zone.
    const engine::DateTime now = OnlineUtcNow().ToUniversalTime();
    std::vector<std::string> ids;
    for (const auto& notification : notifications) {
        if (!notification || !notification->Persistent) continue;
        // The age is fractional and the comparison strict: with a limit of 7, exactly 7.0 days is
        // kept and 7.1 is discarded. A creation time ahead of the clock gives a negative age and
        // is kept.
        const double ageDays = (now - notification->CreateTime.ToUniversalTime()).TotalDays();
        if (ageDays > expirationInDays) ids.push_back(notification->Id);
    }
    if (!ids.empty()) DiscardInBackground(std::move(ids));
}

// Callers go on without waiting and learn nothing of the outcome; the task is handed to the helper
// because no one awaits it.
void NotificationSynchronizer::DiscardInBackground(std::vector<std::string> ids) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(DiscardNotificationIds(std::move(ids)));
}

bool NotificationSynchronizer::TryGetNotification(NotificationCode code,
                                                  const std::optional<std::string>& senderId,
                                                  NotificationPtr& notification) const {
    for (const auto& candidate : Snapshot(_notificationModule.Get())) {
        if (!candidate || candidate->Code != static_cast<int32_t>(code)) continue;
        // A missing or empty sender matches every sender, so the first notification with the code
        // wins.
        if (senderId && !senderId->empty() && candidate->SenderId != *senderId) continue;
        notification = candidate;
        return true;
    }
    // Clears the output on failure, so a caller's earlier value cannot be mistaken for a match.
    notification = nullptr;
    return false;
}

void NotificationSynchronizer::TryDiscardNotification(NotificationCode code,
                                                      const std::optional<std::string>& senderId) {
    NotificationPtr found;
    if (TryGetNotification(code, senderId, found)) DiscardInBackground({found->Id});
}

void NotificationSynchronizer::TryDiscardNotification(const NotificationPtr& notification) {
    if (notification) DiscardInBackground({notification->Id});
}

void NotificationSynchronizer::TryDiscardNotificationWithId(const std::string& id) {
    if (!id.empty()) DiscardInBackground({id});
}

// The ids are gathered before the wait, so a notification that arrives while the discard is
// running is not part of it. When none matches, the module is not called.
engine::Task<void> NotificationSynchronizer::DiscardAllNotificationsAsync(NotificationCode code) {
    std::vector<std::string> ids;
    for (const auto& notification : Snapshot(_notificationModule.Get())) {
        if (notification && notification->Code == static_cast<int32_t>(code))
            ids.push_back(notification->Id);
    }
    if (!ids.empty()) co_await DiscardNotificationIds(std::move(ids));
}

// Takes the ids by value because a coroutine can outlive its caller's variables. The module is
// copied to a local, so the call stays with it even if UseModules swaps the member meanwhile.
// Without a module it finishes quietly.
engine::Task<void> NotificationSynchronizer::DiscardNotificationIds(std::vector<std::string> ids) {
    engine::Ref<pellwick::social::ANotificationModule> module = _notificationModule;
    if (!module) co_return;
    co_await module->DiscardNotifications(std::move(ids));
}

// Raises the signal directly, skipping the discard rules. The notification never enters the
// module's store, so TryGetNotification will not find it.
void NotificationSynchronizer::TriggerNotification() {
    auto notification = std::make_shared<SocialNotification>();
    notification->Id = notificationId;
    notification->Code = static_cast<int32_t>(notificationCode);
    notification->Title = notificationTitle;
    notification->Message = notificationMessage;
    notification->SenderId = userId;
    notification->Persistent = false;
    notification->CreateTime = DeviceUtcNow();
    _onNotificationReceived.Invoke(notification);
}

// The two steps are independent: one goes by id, the other discards the first stored match for the
// code and sender. An empty userId lets the second step match any sender.
void NotificationSynchronizer::DiscardNotification() {
    if (!notificationId.empty()) TryDiscardNotificationWithId(notificationId);
    TryDiscardNotification(notificationCode, userId);
}

REGISTER_TYPE(NotificationCode) {
    for (const CodeName& entry : kCodes) type.Value(entry.name, entry.code);
}

REGISTER_TYPE(NotificationSynchronizer, AScriptableManager) {
    type.FullName("Game.Social.NotificationSynchronizer");
    type.Field("expirationInDays", &NotificationSynchronizer::expirationInDays, engine::Optional);
    type.Field("userId", &NotificationSynchronizer::userId, engine::Optional);
    type.Field("notificationCode", &NotificationSynchronizer::notificationCode, engine::Optional);
    type.Field("notificationId", &NotificationSynchronizer::notificationId, engine::Optional);
    type.Field("notificationTitle", &NotificationSynchronizer::notificationTitle,
               engine::Optional);
    type.Field("notificationMessage", &NotificationSynchronizer::notificationMessage,
               engine::Optional);
    type.Method("TriggerNotification", &NotificationSynchronizer::TriggerNotification);
    type.Method("DiscardNotification", &NotificationSynchronizer::DiscardNotification);
}

// TriggerNotification reads all five exposed fields; DiscardNotification uses only the id, the
// code and the user id.
EXPOSE_MEMBERS(NotificationSynchronizer) {
    using pellwick::ingame::editor::ExposeFieldAttribute;
    using pellwick::ingame::editor::ExposeMethodAttribute;
    const pellwick::ingame::editor::ExposeSettings cheats{.GroupName = "Cheats"};
    expose.Class()
        .Field("userId", ExposeFieldAttribute(cheats))
        .Field("notificationCode", ExposeFieldAttribute(cheats))
        .Field("notificationId", ExposeFieldAttribute(cheats))
        .Field("notificationTitle", ExposeFieldAttribute(cheats))
        .Field("notificationMessage", ExposeFieldAttribute(cheats))
        .Method("TriggerNotification", &NotificationSynchronizer::TriggerNotification, {},
                ExposeMethodAttribute(cheats))
        .Method("DiscardNotification", &NotificationSynchronizer::DiscardNotification, {},
                ExposeMethodAttribute(cheats));
}

}  // namespace game::social
