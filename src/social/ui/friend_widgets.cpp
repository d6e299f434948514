/*
 * Small widgets that show friend state: a row's presence mark, a connection light, a social
 * network name and the home page's friends button. The presence mark and the button first show the
 * state they find and then follow events, so a change made before they listened is not lost. Both
 * must unregister when destroyed, because the friend list, the bus and the flow manager hold
 * callbacks to them. The name line has no subscription and changes only when `Setup` is called.
 */
#include "social/ui/friend_widgets.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "social/game/friend_list_manager.h"
#include "social/sync/friend_referral_manager.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::social {

using State = uiflow::UIFlowManager::State;

// ---- OnlineFlag ---------------------------------------------------------------------------

void OnlineFlag::Awake() { SetOnlineStatus(false); }

// Runs again whenever a row is reused for another coach. The id is replaced first, so a late event
// for the earlier coach no longer matches in `OnFriendPresenceUpdated`.
void OnlineFlag::Init(const std::string& userId, bool isOnline) {
    _userId = userId;
    SetOnlineStatus(isOnline);
    // Without an id there is nobody to follow, and the mark simply keeps the state it was given.
    if (userId.empty()) return;
    auto* friends = RunningManager<FriendListManager>();
    if (!friends) return;
    // Must stay ahead of the `_listening` check: each new user has to be followed, while the event
    // handler is added just once for the life of the mark.
    friends->TryFollowUserById(userId);
    if (_listening) return;
    // Remembering the manager serves two ends: it blocks a second registration, and `OnDestroy`
    // unsubscribes from this very manager without looking one up.
    _listening = engine::Ref<FriendListManager>(friends);
    friends->OnFriendPresenceUpdated.Add(this, &OnlineFlag::OnFriendPresenceUpdated);
}

void OnlineFlag::SetOnlineStatus(bool isOnline) {
    screens::SetActive(onlineContainer, isOnline);
    screens::SetActive(offlineContainer, !isOnline);
}

void OnlineFlag::OnFriendPresenceUpdated(const std::string& userId, bool isOnline) {
    // The event carries an id because the handler is called for other users too; those are
    // ignored.
    if (userId == _userId) SetOnlineStatus(isOnline);
}

void OnlineFlag::OnDestroy() {
    if (FriendListManager* friends = _listening.Get())
        friends->OnFriendPresenceUpdated.Remove(this, &OnlineFlag::OnFriendPresenceUpdated);
}

// ---- OnlineStatus -------------------------------------------------------------------------

void OnlineStatus::Awake() {
    // The light has no place in the shipped screens: nothing feeds it the connection status.
    engine::Object::Destroy(&GetSceneObject());
}

void OnlineStatus::OnConnectionStatusChanged(
    pellwick::social::AAuthModule::ConnectionStatus status) {
    if (!statusImage) return;
    // Any status other than `ONLINE` gets the offline colour, states on the way to a connection
    // included.
    const bool online = status == pellwick::social::AAuthModule::ConnectionStatus::ONLINE;
    statusImage->SetColor(online ? onlineColor : offlineColor);
}

void OnlineStatus::OnDestroy() {
    auto* service = QuorvaneSocialService::Instance();
    if (auto* auth = service ? service->AuthModule() : nullptr)
        auth->ConnectionStatusUpdated().Remove(this, &OnlineStatus::OnConnectionStatusChanged);
}

// ---- FacebookNameDisplayer ----------------------------------------------------------------

void FacebookNameDisplayer::Setup(const std::string& facebookName) {
    auto* friends = RunningManager<FriendListManager>();
    // The line needs a name, a running friend list and a linked account. If one is missing the
    // whole object is switched off and the old text stays in it unseen, so a reused row must call
    // `Setup` again to bring the line back.
    const bool shown = !facebookName.empty() && friends && friends->IsFBConnected();
    if (shown && facebookNameText) facebookNameText->SetText(facebookName);
    GetSceneObject().SetActive(shown);
}

// ---- FriendListButton ---------------------------------------------------------------------

void FriendListButton::Awake() {
    UIButton::Awake();
    // The marks go when the friends page closes, not when it opens. The cast picks the `ClearDots`
    // overload that takes a payload, as the name alone is ambiguous.
    uiflow::UIFlowManager::AddListener(
        State::Close, uiflow::UIIds::FriendlistCenterPage,
        uiflow::CallbackDelegate(this,
                                 static_cast<void (FriendListButton::*)(const uiflow::Payload&)>(
                                     &FriendListButton::ClearDots)));
    if (events::EventBus* bus = screens::Bus())
        bus->AddListener(this, &FriendListButton::OnFriendRewardRedDot);
}

void FriendListButton::Start() {
    // Friends or referrals may have come in before this button existed, so their state is read
    // once here instead of waiting for an event.
    auto* friends = RunningManager<FriendListManager>();
    if (friends && friends->HasNewFriends()) TriggerNewFriend();
    auto* referrals = RunningManager<FriendReferralManager>();
    if (referrals && referrals->HasPendingReferrals()) TriggerNewReferral();
}

void FriendListButton::OnFriendRewardRedDot(FriendRewardRedDotEvent&) {
    auto* friends = RunningManager<FriendListManager>();
    if (friends && friends->HasNewFriends()) TriggerNewReferral();
}

void FriendListButton::TriggerNewFriend() {
    if (!friendsRedDot) return;
    const engine::render::Color32 red = RedDotManagerSetup::DEFAULT_RED;
    // The badge takes colour channels from 0 to 1, while `Color32` holds 0 to 255, so 255 becomes
    // 1.0 and 51 becomes 0.2. The float divisor matters: whole-number division would turn every
    // value below 255 into 0.
    const RedDotData data("!", {red.r / 255.0f, red.g / 255.0f, red.b / 255.0f, red.a / 255.0f}, 1);
    friendsRedDot->ForceToggleOn("!", 1, &data);
}

void FriendListButton::TriggerNewReferral() {
    // An empty sprite name leaves the background as it is; the shine is switched on either way.
    if (buttonBackground && !referralBackgroundSprite.empty())
        buttonBackground->SetSprite(referralBackgroundSprite);
    screens::SetActive(referralShiny, true);
}

void FriendListButton::ClearDots(const uiflow::Payload&) { ClearDots(); }

void FriendListButton::ClearDots() {
    if (friendsRedDot) friendsRedDot->Reset();
    if (buttonBackground && !defaultBackgroundSprite.empty())
        buttonBackground->SetSprite(defaultBackgroundSprite);
    screens::SetActive(referralShiny, false);
    // The marks only mirror what the managers hold, so the friend list's notifications are cleared
    // along with the visuals.
    if (auto* friends = RunningManager<FriendListManager>()) friends->ClearNotifications();
}

void FriendListButton::OnDestroy() {
    // State, page id and delegate must match those given in `Awake`, or the flow manager keeps a
    // callback to a destroyed button. The base class is torn down last, the reverse of `Awake`.
    uiflow::UIFlowManager::RemoveListener(
        State::Close, uiflow::UIIds::FriendlistCenterPage,
        uiflow::CallbackDelegate(this,
                                 static_cast<void (FriendListButton::*)(const uiflow::Payload&)>(
                                     &FriendListButton::ClearDots)));
    if (events::EventBus* bus = screens::Bus())
        bus->RemoveListener(this, &FriendListButton::OnFriendRewardRedDot);
    UIButton::OnDestroy();
}

REGISTER_TYPE(OnlineFlag, engine::Behaviour) {
    type.FullName("Game.Social.OnlineFlag");
    type.Field("onlineContainer", &OnlineFlag::onlineContainer);
    type.Field("offlineContainer", &OnlineFlag::offlineContainer);
}

REGISTER_TYPE(OnlineStatus, engine::Behaviour) {
    type.FullName("Game.Social.OnlineStatus");
    type.Field("statusImage", &OnlineStatus::statusImage, engine::Optional);
    // Both colours have defaults in the class, so a screen may leave them out.
    type.Field("onlineColor", &OnlineStatus::onlineColor, engine::Optional);
    type.Field("offlineColor", &OnlineStatus::offlineColor, engine::Optional);
}

REGISTER_TYPE(FacebookNameDisplayer, engine::Behaviour) {
    type.FullName("Game.Social.FacebookNameDisplayer");
    type.Field("facebookNameText", &FacebookNameDisplayer::facebookNameText);
}

REGISTER_TYPE(FriendListButton, uiflow::UIButton) {
    type.FullName("Game.Social.FriendListButton");
    type.Field("friendsRedDot", &FriendListButton::friendsRedDot, engine::Optional);
    type.Field("buttonBackground", &FriendListButton::buttonBackground, engine::Optional);
    type.Field("defaultBackgroundSprite", &FriendListButton::defaultBackgroundSprite,
               engine::Optional);
    type.Field("referralBackgroundSprite", &FriendListButton::referralBackgroundSprite,
               engine::Optional);
    type.Field("referralShiny", &FriendListButton::referralShiny, engine::Optional);
}

}  // namespace game::social
