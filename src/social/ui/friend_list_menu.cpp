/*
 * Keeps the friends page in step with the friend list. Opening fills the scroller from
 * `FriendList()`, subscribes to the list's events and the event bus, then offers waiting new
 * friends and the first-invite hint; closing drops the subscriptions and stops a pending wait.
 * Additions and updates work on the rows concerned, while deletions, list updates and link changes
 * rebuild everything through `PopulateList`. Handlers find a row through `idToScrollerItem`, whose
 * raw pointers belong to the scroller's items, so the map and the scroller must be emptied
 * together.
 */
#include "social/ui/friend_list_menu.h"

#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "social/game/friend_list_manager.h"
#include "social/game/social_events.h"
#include "social/sync/friend_referral_manager.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::social {

using screens::SetActive;
using uiflow::UIFlowManager;

FriendListManager* FriendListMenu::Friends() const { return RunningManager<FriendListManager>(); }

void FriendListMenu::OnOpen(const uiflow::Payload&) {
    UpdateFriendList();
    Subscribe(true);
    HandleNewFriends();
    HandleFirstFriend();
}

void FriendListMenu::OnClose(const uiflow::Payload&) {
    Subscribe(false);
    _currentHandleNewFriendsRoutine.Stop();
    _currentHandleNewFriendsRoutine = {};
}

// Handlers are removed before they may be added again, so a second opening without a close in
// between still leaves one registration each. A new event needs a line in both halves, or it
// outlives the open page.
void FriendListMenu::Subscribe(bool subscribe) {
    if (FriendListManager* friends = Friends()) {
        friends->OnFriendAdded.Remove(this, &FriendListMenu::OnFriendAdded);
        friends->OnFriendUpdated.Remove(this, &FriendListMenu::OnFriendUpdated);
        friends->OnFriendDeleted.Remove(this, &FriendListMenu::OnFriendDeleted);
        friends->OnFriendListUpdated.Remove(this, &FriendListMenu::OnFriendListUpdated);
        friends->OnFacebookConnectionUpdate.Remove(this,
                                                   &FriendListMenu::OnNetworkConnectionUpdate);
        if (subscribe) {
            friends->OnFriendAdded.Add(this, &FriendListMenu::OnFriendAdded);
            friends->OnFriendUpdated.Add(this, &FriendListMenu::OnFriendUpdated);
            friends->OnFriendDeleted.Add(this, &FriendListMenu::OnFriendDeleted);
            friends->OnFriendListUpdated.Add(this, &FriendListMenu::OnFriendListUpdated);
            friends->OnFacebookConnectionUpdate.Add(this,
                                                    &FriendListMenu::OnNetworkConnectionUpdate);
        }
    }
    if (events::EventBus* bus = screens::Bus()) {
        bus->RemoveListener(this, &FriendListMenu::OnPlayerNameUpdated);
        bus->RemoveListener(this, &FriendListMenu::OnSelectFavoriteCoachIcon);
        if (subscribe) {
            bus->AddListener(this, &FriendListMenu::OnPlayerNameUpdated);
            bus->AddListener(this, &FriendListMenu::OnSelectFavoriteCoachIcon);
        }
    }
}

void FriendListMenu::UpdateFriendList() { PopulateList(); }

void FriendListMenu::PopulateList() {
    // The map points at the scroller's own items, so it is emptied together with them and ahead of
    // the early returns; an entry left behind could be followed after its item is gone.
    idToScrollerItem.clear();
    if (friendListScroller) friendListScroller->ClearAllData();
    if (!friendContainerPrefab || !friendListScroller) return;
    FriendListManager* friends = Friends();
    if (!friends) return;
    // A copy: adding rows reads presence, which may not change the list, but a list raised
    // from inside a handler should not be walked while it changes.
    const std::vector<ProfilePtr> list = friends->FriendList();
    for (const ProfilePtr& profile : list) {
        if (!profile) continue;
        AddFriendToList(profile, friends->CanFriendAccessFriendList(*profile), -1);
    }
    // The player is in the list too, so a single entry may only mean that the friends have not
    // arrived yet. Two entries or a finished fetch show the rows; one entry without a fetch keeps
    // the loading object up.
    if (list.size() > 1 || friends->FriendListHasBeenFetched()) {
        SetActive(friendListLoadingObject, false);
        friendListScroller->RegisterScroll();
        RefreshList(-1);
    } else {
        SetActive(friendListLoadingObject, true);
    }
}

void FriendListMenu::AddFriendToList(const std::shared_ptr<QuorvaneSocialProfile>& profile,
                                     bool canAccessFriendList, int index) {
    auto* service = QuorvaneSocialService::Instance();
    auto* auth = service ? service->AuthModule() : nullptr;
    // Presence is written into the shared profile itself before the row is made, so other holders
    // of the same profile see the new value as well.
    if (auth && profile->userId) profile->online = auth->IsUserOnline(*profile->userId);
    FriendContainerScrollableElement::InitParams params;
    params.friendContainerPrefab = friendContainerPrefab;
    params.friendProfile = profile;
    params.canAccessFriendList = canAccessFriendList;
    auto element = std::make_shared<FriendContainerScrollableElement>(std::move(params));
    FriendListScrollerItem& item = friendListScroller->AddItem(std::move(element), index);
    // `try_emplace` keeps the first row if an id comes twice. A profile without an id still gets a
    // row, but no entry, so later events cannot find it.
    if (profile->userId && !profile->userId->empty())
        idToScrollerItem.try_emplace(*profile->userId, &item);
}

// `index` is the place of a row just added. With -1, after a rebuild, only the layout, the
// visibility and the title are brought up to date.
void FriendListMenu::RefreshList(int index) {
    if (!friendListScroller) return;
    // Positions come first, since which rows are in view follows from them.
    friendListScroller->RecomputeAllItemsPos();
    friendListScroller->UpdateAllItemsVisibility();
    FriendListManager* friends = Friends();
    const int32_t count = friends ? friends->NumberOfFriends() : 0;
    if (titleText) {
        titleText->SetText(
            uiflow::Localize::TranslateSingleXParam(FRIENDS_TITLE_KEY, std::to_string(count)));
    }
    if (index == -1 || !friends) return;
    if (count <= 1 && !friends->FriendListHasBeenFetched()) {
        SetActive(friendListLoadingObject, true);
        return;
    }
    SetActive(friendListLoadingObject, false);
    const auto& list = friends->FriendList();
    // A row added in the middle moves the later ones down, and their shown ranks with them, so
    // they are filled again. If a row went in at 2 and the list now holds 6, places 3, 4 and 5 are
    // redone. The walk ends at the first coach without a mapped row.
    for (size_t position = size_t(index) + 1; position < list.size(); ++position) {
        const auto found = idToScrollerItem.find(screens::Text(list[position]->userId));
        if (found == idToScrollerItem.end()) break;
        FriendListScrollerItem& item = *found->second;
        if (item.scrollableElement) item.scrollableElement->OnBecameVisible(item, int(position));
    }
}

void FriendListMenu::HandleNewFriends() {
    if (UIFlowManager::IsOpened(uiflow::UIIds::NewFriendPopup)) return;
    if (popupsLayer && UIFlowManager::HasOpenedConfigOnLayer(*popupsLayer)) {
        // One wait is enough: the running one is stopped before its replacement starts, so several
        // friends added behind a popup do not each leave a routine polling the layer.
        _currentHandleNewFriendsRoutine.Stop();
        _currentHandleNewFriendsRoutine = WaitForPopupsRoutine();
        return;
    }
    FriendListManager* friends = Friends();
    if (friends && !friends->NewFriends().empty())
        UIFlowManager::OpenElement(uiflow::UIIds::NewFriendPopup, {}, uiflow::OpenType::DEFAULT);
}

engine::Routine FriendListMenu::WaitForPopupsRoutine() {
    while (popupsLayer && UIFlowManager::HasOpenedConfigOnLayer(*popupsLayer))
        co_await engine::NextFrame{};
    // Nothing suspends between the loop's last check and this call, so the layer is still free and
    // `HandleNewFriends` does not take the branch that would stop the routine it is being called
    // from.
    HandleNewFriends();
}

void FriendListMenu::HandleFirstFriend() {
    if (!firstInviteTransform) return;
    auto* referrals = RunningManager<FriendReferralManager>();
    // Without a referral manager the count is taken as zero, and the hint shows.
    const bool firstInvite = !referrals || referrals->GetInventoryReferralValue() == 0;
    firstInviteTransform->SetActive(firstInvite);
    if (!firstInvite) return;
    engine::Transform& hint = firstInviteTransform->GetTransform();
    // A sequence left from an earlier opening would go on scaling the same transform. The hint
    // then stays at zero size for one second and grows to full size in 0.2 seconds, with the
    // slight overshoot of `OutBack`.
    engine::animation::Sequence::KillAll(hint);
    hint.SetLocalScale({0, 0, 0});
    engine::animation::Sequence::Create(hint).AppendInterval(1.0f).Append(
        engine::animation::Tweens::LocalScale(hint, {1, 1, 1}, 0.2f)
            .SetEase(engine::animation::Ease::OutBack));
}

void FriendListMenu::OpenRulesPopup() {
    UIFlowManager::OpenElement(uiflow::UIIds::FriendlistRulesPopup, {}, uiflow::OpenType::DEFAULT);
}

void FriendListMenu::OnClickAddFriend() {
    if (redDot) redDot->Remove(1);
}

void FriendListMenu::OnFriendAdded(const std::shared_ptr<QuorvaneSocialProfile>& profile,
                                   int32_t index, bool canAccessFriendList) {
    FriendListManager* friends = Friends();
    if (!profile || !friends || !friendContainerPrefab || !friendListScroller) return;
    // Taken before the row is added, so it is also the place an appended row gets. With 5 rows,
    // index 5 is passed on as it is, while 7 or -2 becomes -1 and appends; in each case the
    // refresh starts from place 5.
    const int count = int(friendListScroller->ItemCount());
    const int at = index < 0 || index > count ? -1 : index;
    // The row's access is asked from the friend list; the event's own flag only decides whether
    // new friends are presented afterwards.
    AddFriendToList(profile, friends->CanFriendAccessFriendList(*profile), at);
    RefreshList(at == -1 ? count : at);
    if (canAccessFriendList) HandleNewFriends();
}

void FriendListMenu::OnFriendUpdated(const std::shared_ptr<QuorvaneSocialProfile>& profile) {
    if (!profile) return;
    const auto found = idToScrollerItem.find(screens::Text(profile->userId));
    if (found == idToScrollerItem.end()) return;
    FriendListScrollerItem& item = *found->second;
    // The element is kept and its visibility hook run again at the same place, which refills the
    // row without moving it.
    if (item.scrollableElement) item.scrollableElement->OnBecameVisible(item, item.index);
    HandleNewFriends();
}

// The arguments are not needed: ranks after the gap change and the map must lose its entry, and a
// rebuild does both.
void FriendListMenu::OnFriendDeleted(const std::string&, int32_t) { PopulateList(); }

void FriendListMenu::OnFriendListUpdated() { PopulateList(); }

// The rows show the names on the social network only while it is linked.
void FriendListMenu::OnNetworkConnectionUpdate(bool) { PopulateList(); }

FriendListScrollerItem* FriendListMenu::PlayerItemWithView() {
    auto* service = QuorvaneSocialService::Instance();
    if (!service) return nullptr;
    const auto found = idToScrollerItem.find(service->UserId());
    // An item without an `instance` has no row object to change, so callers treat it like a
    // missing one.
    if (found == idToScrollerItem.end() || !found->second->instance) return nullptr;
    return found->second;
}

void FriendListMenu::OnPlayerNameUpdated(PlayerNameUpdatedEvent event) {
    FriendListScrollerItem* item = PlayerItemWithView();
    if (!item) return;
    const auto& rows = FriendContainerScrollableElement::SceneObjectToInstance();
    // The item knows only the view's transform, so the static map leads from its scene object to
    // the `FriendContainer` that can be edited.
    const auto row = rows.find(&item->instance->GetSceneObject());
    if (row != rows.end() && row->second) row->second->SetPlayerName(event.newPlayerName);
}

void FriendListMenu::OnSelectFavoriteCoachIcon(OnSelectFavoriteCoachIconEvent event) {
    FriendListScrollerItem* item = PlayerItemWithView();
    if (!item) return;
    const auto& rows = FriendContainerScrollableElement::SceneObjectToInstance();
    const auto row = rows.find(&item->instance->GetSceneObject());
    if (row != rows.end() && row->second) row->second->SetCoachIcon(event.favoriteCoachIconId);
}

REGISTER_TYPE(FriendListMenu, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Social.FriendListMenu");
    type.Field("friendListScroller", &FriendListMenu::friendListScroller);
    type.Field("friendListLoadingObject", &FriendListMenu::friendListLoadingObject,
               engine::Optional);
    type.Field("friendContainerPrefab", &FriendListMenu::friendContainerPrefab);
    type.Field("popupsLayer", &FriendListMenu::popupsLayer);
    type.Field("newFriendPopupUIConfig", &FriendListMenu::newFriendPopupUIConfig, engine::Optional);
    type.Field("titleText", &FriendListMenu::titleText, engine::Optional);
    type.Field("firstInviteTransform", &FriendListMenu::firstInviteTransform, engine::Optional);
    type.Field("redDot", &FriendListMenu::redDot, engine::Optional);
    type.Method("OpenRulesPopup", &FriendListMenu::OpenRulesPopup);
    type.Method("OnClickAddFriend", &FriendListMenu::OnClickAddFriend);
}

}  // namespace game::social
