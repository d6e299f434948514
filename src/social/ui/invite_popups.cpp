/*
 * Covers inviting friends, presenting new ones and paying referral rewards. The share buttons ask
 * the friend list for a deep link and hand it to the share sheet or the link manager.
 * `NewFriendPopup` runs a routine that shows one friend per tap and closes with the number of
 * referrals gained meanwhile. `FriendReferralUISystem` compares the count already paid with the
 * one on the social profile, rolls a gauge between them and pays the difference once, at the end
 * of the roll or on close. Managers are looked up at each use, and a missing one usually ends the
 * step quietly.
 */
#include "social/ui/invite_popups.h"

#include <cmath>

#include "collection/skins/skin_service.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/input_field.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "platform/share_sheet.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "social/game/friend_list_manager.h"
#include "social/game/share_link_manager.h"
#include "social/sync/friend_referral_manager.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/reward_gauge.h"

namespace game::social {

using uiflow::UIFlowManager;

namespace {

// Strips spaces, tabs and line ends from both ends and leaves inner ones alone. For two spaces,
// "ab12" and a newline, `first` is 2 and `last` is 5, so 4 characters are kept. Text made only of
// such characters gives an empty string, which the caller takes as no input.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Reads the id from the player's profile, whereas `ServiceUserId` asks the social service. Both
// give an empty string when their source is missing.
std::string OwnUserId() {
    auto profile = screens::PlayerProfile();
    return profile ? screens::Text(profile->userId) : std::string();
}

std::string ServiceUserId() {
    auto* service = QuorvaneSocialService::Instance();
    return service ? service->UserId() : std::string();
}

}  // namespace

// ---- InvitePlayerPopup ----------------------------------------------------------------------

void InvitePlayerPopup::Awake() {
    // This popup is a plain behaviour without open and close hooks, so its buttons are wired for
    // its whole life and released in `OnDestroy`. Each button is optional, so a screen may carry
    // only some of them.
    if (addFriendButton) addFriendButton->onClick.Add(this, &InvitePlayerPopup::OnAddFriend);
    if (copyCodeButton) copyCodeButton->onClick.Add(this, &InvitePlayerPopup::OnCopyCode);
    if (copyDeepLinkButton)
        copyDeepLinkButton->onClick.Add(this, &InvitePlayerPopup::OnCopyDeepLink);
    if (importFriendsButton)
        importFriendsButton->onClick.Add(this, &InvitePlayerPopup::OnFriendImport);
}

void InvitePlayerPopup::OnDestroy() {
    if (addFriendButton) addFriendButton->onClick.Remove(this, &InvitePlayerPopup::OnAddFriend);
    if (copyCodeButton) copyCodeButton->onClick.Remove(this, &InvitePlayerPopup::OnCopyCode);
    if (copyDeepLinkButton)
        copyDeepLinkButton->onClick.Remove(this, &InvitePlayerPopup::OnCopyDeepLink);
    if (importFriendsButton)
        importFriendsButton->onClick.Remove(this, &InvitePlayerPopup::OnFriendImport);
}

void InvitePlayerPopup::OnAddFriend() {
    if (!addFriendUserId) return;
    const std::string userId = Trim(addFriendUserId->GetText());
    // The request runs on after this method returns, and the helper is given the task so that a
    // failure in it is handled there. The popup does not wait for the outcome.
    if (auto* friends = RunningManager<FriendListManager>(); friends && !userId.empty())
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            friends->TryAddFriend(userId, FriendListManager::ADD_FRIEND_DEFAULT_PAGE));
    // The field is emptied even if nothing was sent, so blank input vanishes as well.
    addFriendUserId->SetText("");
}

void InvitePlayerPopup::OnCopyDeepLink() {
    const std::string userId = OwnUserId();
    auto* friends = RunningManager<FriendListManager>();
    if (userId.empty() || !friends) return;
    const auto link = friends->GetAddFriendDeepLink(userId, "");
    // The friend list may have no link to give; then nothing is shared and `OnShareDone` is not
    // raised.
    if (!link) return;
    Share(SHARE_TITLE, "My link", *link, "");
}

void InvitePlayerPopup::OnCopyCode() {
    const std::string userId = OwnUserId();
    if (userId.empty()) return;
    // The code travels as the text with an empty link, the opposite of `OnCopyDeepLink`.
    Share(SHARE_TITLE, "My code", "", userId);
}

void InvitePlayerPopup::OnFriendImport() {
    if (auto* friends = RunningManager<FriendListManager>()) friends->TryImportFriends();
    // Closes whether or not a friend list was there to start the import.
    UIFlowManager::CloseElement(uiflow::UIIds::InvitePlayerPopup);
}

void InvitePlayerPopup::Share(const std::string& title, const std::string& subject,
                              const std::string& link, const std::string& text) {
    platform::ShareSheet::Current().Share(platform::ShareContent{title, subject, link, text});
    // Raised as soon as the sheet call returns and without a result, so listeners learn that
    // sharing was offered, not that something was sent.
    OnShareDone();
}

// ---- NewFriendPopup --------------------------------------------------------------------------

void NewFriendPopup::Awake() {
    AUIFlowBehaviour::Awake();
    if (tapToContinueButton)
        tapToContinueButton->onClick.Add(this, &NewFriendPopup::OnTapToContinue);
}

void NewFriendPopup::OnDestroy() {
    if (tapToContinueButton)
        tapToContinueButton->onClick.Remove(this, &NewFriendPopup::OnTapToContinue);
    ReleaseChamp();
    AUIFlowBehaviour::OnDestroy();
}

void NewFriendPopup::OnOpen(const uiflow::Payload&) {
    auto* referrals = RunningManager<FriendReferralManager>();
    // Taken before the first friend is shown, as the routine subtracts it at the end: 3 at opening
    // and 5 after the last friend gives a gain of 2.
    _snapshotReferralInventory = referrals ? referrals->GetInventoryReferralValue() : 0;
    // A routine left from an earlier opening would share `_tapToContinue` with the new one, and a
    // single tap could move both on.
    _routine.Stop();
    _routine = DisplayNewFriendsRoutine();
}

engine::Routine NewFriendPopup::DisplayNewFriendsRoutine() {
    _tapToContinue = false;
    while (true) {
        // Looked up again in each round, and once more after the wait, because the wait spans
        // frames in which the manager may go away.
        auto* friends = RunningManager<FriendListManager>();
        if (!friends || friends->NewFriends().empty()) break;
        // A copy of the pointer, not a reference into the list, so the profile stays alive and
        // unchanged even if the list is altered before the tap.
        const ProfilePtr profile = friends->NewFriends().front();
        DisplayProfile(profile);
        while (!_tapToContinue) co_await engine::NextFrame{};
        // The loop always takes the front entry, so its progress rests on this call removing the
        // profile; otherwise the same friend would come up again.
        if (auto* current = RunningManager<FriendListManager>()) current->NewFriendSeen(profile);
        _tapToContinue = false;
    }
    auto* referrals = RunningManager<FriendReferralManager>();
    const int32_t gained =
        (referrals ? referrals->GetInventoryReferralValue() : 0) - _snapshotReferralInventory;
    ReleaseChamp();
    _shown.reset();
    // Reached at once if no friend is waiting, so an opening with nothing to show closes by
    // itself. The gain goes to whoever handles the close.
    UIFlowManager::CloseElement(Id(), uiflow::Payload::Of(gained));
}

void NewFriendPopup::DisplayProfile(const std::shared_ptr<QuorvaneSocialProfile>& profile) {
    SetUi(profile);
}

void NewFriendPopup::SetUi(const std::shared_ptr<QuorvaneSocialProfile>& profile) {
    _shown = profile;
    // Without a profile the previous content stays as it was; only `_shown` changes.
    if (!profile) return;
    if (newFriendNamesText) newFriendNamesText->SetText(screens::Text(profile->userName));
    if (coachIconDisplay) {
        if (profile->icon && !profile->icon->empty()) {
            coachIconDisplay->Set(*profile->icon, 1);
        } else {
            // The popup is reused from friend to friend, so without this the icon of the last one
            // would stay beside the new name.
            coachIconDisplay->Clear();
        }
    }
    // The field holds one renderer, so the old one is given back before its reference is
    // overwritten.
    ReleaseChamp();
    auto* champs = RunningManager<DynamicCharacterManager>();
    if (champs && champRawImage) {
        DynamicCharacterRendererParam param;
        if (SkinService* skins = SkinService::Instance(); skins && profile->skinId)
            param.skin = skins->GetSkin(*profile->skinId);
        const glm::vec2 size = champRawImage->GetRectTransform().Size();
        // The view is rendered at the image's layout size, rounded to the nearest whole pixel:
        // 255.6 becomes 256. If no skin was found, `param.skin` keeps its default.
        param.width = int32_t(std::lround(size.x));
        param.height = int32_t(std::lround(size.y));
        param.idleType = IdleType::WAVE;
        DynamicCharacterRenderer& view = champs->Get(param);
        _dynamicCharacterRenderer = engine::Ref<DynamicCharacterRenderer>(&view);
        champRawImage->SetTexture(view.RenderTexture());
    }
    auto* referrals = RunningManager<FriendReferralManager>();
    screens::SetActive(referralFriendObject, referrals && referrals->IsReferredFriend(*profile));
    if (animation) {
        // Stopped first so that the entrance plays from its start for each friend, even if the
        // last one was tapped away halfway.
        animation->Stop();
        if (!animationClip.empty()) animation->Play(animationClip);
    }
}

void NewFriendPopup::OnTapToContinue() {
    // The character goes at the tap itself; the routine only sees the flag on a later frame and
    // then moves on.
    ReleaseChamp();
    _tapToContinue = true;
}

void NewFriendPopup::ReleaseChamp() {
    // The image lets go of the texture before the renderer that owns it is disposed. Repeated
    // calls do no harm, since the reference is emptied, which lets the tap, the next friend, the
    // end of the routine and destruction all call this.
    if (champRawImage) champRawImage->SetTexture(nullptr);
    if (DynamicCharacterRenderer* view = _dynamicCharacterRenderer.Get()) view->Dispose();
    _dynamicCharacterRenderer = {};
}

// ---- FriendReferralUISystem ------------------------------------------------------------------

void FriendReferralUISystem::Start() {
    // The first opening may already have set up the gauge and started a roll; a second set-up here
    // would throw it back to the old count.
    if (!_gaugeInitialized) InitializeGauge();
}

void FriendReferralUISystem::InitializeGauge() {
    auto* referrals = RunningManager<FriendReferralManager>();
    if (!referralGauge || !referrals) return;
    // Set only once both the gauge and the manager were found, so an attempt that failed leaves
    // `Start` free to try again.
    _gaugeInitialized = true;
    referralGauge->Initialize(referrals->GaugeItems(), referrals->GetInventoryReferralValue(), 0);
}

void FriendReferralUISystem::OnOpen(const uiflow::Payload&) {
    auto* referrals = RunningManager<FriendReferralManager>();
    if (!referrals) return;
    const int32_t inventory = referrals->GetInventoryReferralValue();
    const int32_t profile = referrals->GetSocialProfileReferralValue();
    // Each opening shows the count already paid, even after a roll cut short by a close, and
    // rolls from there along the gauge's own steps (the first opening comes before `Start`).
    InitializeGauge();
    if (inventory >= profile) return;
    // Every step above the count already paid and up to the new one is paid once, whether the
    // gauge's roll reports it or the popup closes before the roll ends. The new count is written
    // with them, so that a game stopped before they are paid pays them at the next opening.
    _unrecordedReferrals = profile - inventory;
    // With 2 referrals paid, 5 on the profile and steps at 1, 3, 5 and 10, the steps at 3 and 5
    // are collected. The lower bound is exclusive because a step equal to the paid count was paid
    // with it.
    for (const auto& step : referrals->GaugeItems()) {
        if (step && step->value > inventory && step->value <= profile)
            _pendingSteps.push_back(step);
    }
    if (referralGauge) {
        // The roll can finish after this object is gone, so the callback holds a `Ref` and tests
        // it instead of keeping a bare `this`. Without a gauge there is no roll, and closing the
        // popup pays.
        referralGauge->SetValueAnimated(profile, [self = engine::Ref<FriendReferralUISystem>(this)](
                                                     const std::vector<RoadElementPtr>& reached) {
            if (self) self->OnEndOfGaugeAnim(reached);
        });
    }
    referrals->DiscardFriendReferralNotifications(profile - inventory);
}

void FriendReferralUISystem::OnEndOfGaugeAnim(const std::vector<RoadElementPtr>&) {
    // The reported steps are not used, because `_pendingSteps` already holds what is owed. Closing
    // leads to `OnClose` and a second `GrantPending`, which finds nothing left. If no reward was
    // granted the popup stays open for the player to close.
    if (GrantPending()) UIFlowManager::CloseElement(Id());
}

// Pays what the opening collected and tells whether there was a reward to show. The pending state
// is emptied before anything is granted, so the end of the roll and the close can both call it and
// only the first one pays.
bool FriendReferralUISystem::GrantPending() {
    std::vector<ResourcePtr> rewards;
    for (const auto& step : _pendingSteps) {
        if (ResourcePtr reward = step->GetReward()) rewards.push_back(std::move(reward));
    }
    _pendingSteps.clear();
    // Decided before the referral count joins the list, since that entry is bookkeeping and not a
    // prize. With 3 new referrals and no step reached, the count is written silently and the
    // result is false.
    const bool shown = !rewards.empty();
    if (_unrecordedReferrals > 0)
        rewards.push_back(std::make_shared<ReferredFriendInventoryResource>(_unrecordedReferrals));
    _unrecordedReferrals = 0;
    auto* inventory = InventoryManager::Instance();
    // Without an inventory nothing has been written, so the paid count has not moved and the next
    // opening works out the same difference again.
    if (rewards.empty() || !inventory) return false;
    RewardsVisibilityParams visibility;
    visibility.addRewards = shown;
    visibility.showRewards = shown;
    visibility.showAllCurrencies = shown;
    inventory->AddResourcesToInventory(rewards, visibility,
                                       FriendReferralManager::GetInventoryAnalyticsParams());
    return shown;
}

// Catches a popup closed in the middle of the roll; after a finished roll it does nothing.
void FriendReferralUISystem::OnClose(const uiflow::Payload&) { GrantPending(); }

// ---- FriendShareButtons ----------------------------------------------------------------------

std::string FriendShareButtons::Link() const {
    auto* friends = RunningManager<FriendListManager>();
    const auto link = friends ? friends->GetAddFriendDeepLink(ServiceUserId(), "PopupFriendInvite")
                              : std::nullopt;
    // Callers get an empty string, not an optional, when there is no friend list or no link.
    return link.value_or("");
}

void FriendShareButtons::OnOpen(const uiflow::Payload&) {
    // Each handler is removed before it is added, so opening twice without a close does not make
    // one tap share twice.
    if (facebookShareButton) {
        facebookShareButton->onClick.Remove(this, &FriendShareButtons::OnClickFacebookShare);
        facebookShareButton->onClick.Add(this, &FriendShareButtons::OnClickFacebookShare);
    }
    if (nativeShareButton) {
        nativeShareButton->onClick.Remove(this, &FriendShareButtons::OnClickNativeShare);
        nativeShareButton->onClick.Add(this, &FriendShareButtons::OnClickNativeShare);
    }
}

void FriendShareButtons::OnClose(const uiflow::Payload&) {
    if (facebookShareButton)
        facebookShareButton->onClick.Remove(this, &FriendShareButtons::OnClickFacebookShare);
    if (nativeShareButton)
        nativeShareButton->onClick.Remove(this, &FriendShareButtons::OnClickNativeShare);
}

void FriendShareButtons::OnClickFacebookShare() {
    if (auto* share = RunningManager<ShareLinkManager>())
        share->ShareToFacebook(Link(), uiflow::Localize::Translate(SHARE_FACEBOOK_TITLE),
                               uiflow::Localize::Translate(SHARE_FACEBOOK_DESC));
}

void FriendShareButtons::OnClickNativeShare() {
    if (auto* share = RunningManager<ShareLinkManager>())
        share->ShareNatively(uiflow::Localize::Translate(SHARE_FACEBOOK_TITLE),
                             uiflow::Localize::Translate(SHARE_FACEBOOK_DESC), "", Link());
}

// ---- ShareLinkButton -------------------------------------------------------------------------

void ShareLinkButton::OnPointerClick(const engine::ui::PointerEvent& event) {
    // The base button handles the click first, then the link is shared.
    UIFlowButton::OnPointerClick(event);
    OnPressed();
}

void ShareLinkButton::OnPressed() {
    const std::string userId = ServiceUserId();
    auto* friends = RunningManager<FriendListManager>();
    if (userId.empty() || !friends) return;
    const auto link = friends->GetAddFriendDeepLink(userId, "FriendlistCenterPage");
    if (!link) return;
    // The link is passed as the text too, so it also reaches a share target that takes only text.
    Share(uiflow::Localize::Translate(INVITE_TEXT), "My link", *link, *link);
}

void ShareLinkButton::Share(const std::string& title, const std::string& subject,
                            const std::string& link, const std::string& text) {
    // Copied before the sheet opens, so the player can still paste the link after dismissing the
    // sheet. This replaces what the clipboard held.
    engine::ui::Clipboard::SetText(link);
    platform::ShareSheet::Current().Share(platform::ShareContent{title, subject, link, text});
    OnShareDone();
}

// ---- FriendImportToggle ----------------------------------------------------------------------

void FriendImportToggle::Awake() {
    if (linkedConfig)
        UIFlowManager::AddListener(
            UIFlowManager::State::Open, *linkedConfig,
            uiflow::CallbackDelegate(this, &FriendImportToggle::OnLinkedOpened));
    // The event reports only changes, so the state at the moment of opening is read separately in
    // `OnLinkedOpened`. Either path ends in `UpdateUI`.
    if (auto* friends = RunningManager<FriendListManager>())
        friends->OnFacebookConnectionUpdate.Add(this, &FriendImportToggle::UpdateUI);
}

void FriendImportToggle::OnDestroy() {
    if (linkedConfig)
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, *linkedConfig,
            uiflow::CallbackDelegate(this, &FriendImportToggle::OnLinkedOpened));
    if (auto* friends = RunningManager<FriendListManager>())
        friends->OnFacebookConnectionUpdate.Remove(this, &FriendImportToggle::UpdateUI);
}

void FriendImportToggle::OnLinkedOpened(const uiflow::Payload&) {
    auto* friends = RunningManager<FriendListManager>();
    // A missing friend list counts as not connected, which shows the objects that invite the
    // player to link.
    UpdateUI(friends && friends->IsFBConnected());
}

void FriendImportToggle::UpdateUI(bool connected) {
    // The two lists get opposite states; an object put in both would end up following the active
    // list, which is applied last.
    for (const auto& object : connectionInactiveObjects) screens::SetActive(object, !connected);
    for (const auto& object : connectionActiveObjects) screens::SetActive(object, connected);
}

REGISTER_TYPE(InvitePlayerPopup, engine::Behaviour) {
    type.FullName("Game.Social.InvitePlayerPopup");
    type.Field("addFriendUserId", &InvitePlayerPopup::addFriendUserId, engine::Optional);
    type.Field("addFriendButton", &InvitePlayerPopup::addFriendButton, engine::Optional);
    type.Field("copyCodeButton", &InvitePlayerPopup::copyCodeButton, engine::Optional);
    type.Field("copyDeepLinkButton", &InvitePlayerPopup::copyDeepLinkButton, engine::Optional);
    type.Field("importFriendsButton", &InvitePlayerPopup::importFriendsButton, engine::Optional);
}

REGISTER_TYPE(NewFriendPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Social.NewFriendPopup");
    type.Field("referralFriendObject", &NewFriendPopup::referralFriendObject, engine::Optional);
    type.Field("newFriendNamesText", &NewFriendPopup::newFriendNamesText);
    type.Field("champRawImage", &NewFriendPopup::champRawImage, engine::Optional);
    type.Field("tapToContinueButton", &NewFriendPopup::tapToContinueButton);
    type.Field("animation", &NewFriendPopup::animation, engine::Optional);
    type.Field("animationClip", &NewFriendPopup::animationClip, engine::Optional);
    type.Field("coachIconDisplay", &NewFriendPopup::coachIconDisplay, engine::Optional);
}

REGISTER_TYPE(FriendReferralUISystem, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Social.FriendReferralUISystem");
    type.Field("referralGauge", &FriendReferralUISystem::referralGauge);
}

REGISTER_TYPE(FriendShareButtons, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Social.FriendShareButtons");
    type.Field("facebookShareButton", &FriendShareButtons::facebookShareButton, engine::Optional);
    type.Field("nativeShareButton", &FriendShareButtons::nativeShareButton, engine::Optional);
}

REGISTER_TYPE(ShareLinkButton, uiflow::UIFlowButton) {
    type.FullName("Game.Social.ShareLinkButton");
}

REGISTER_TYPE(FriendImportToggle, engine::Behaviour) {
    type.FullName("Game.Social.FriendImportToggle");
    type.Field("linkedConfig", &FriendImportToggle::linkedConfig, engine::Optional);
    type.Field("connectionActiveObjects", &FriendImportToggle::connectionActiveObjects,
               engine::Optional);
    type.Field("connectionInactiveObjects", &FriendImportToggle::connectionInactiveObjects,
               engine::Optional);
}

}  // namespace game::social
