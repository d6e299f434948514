/*
 * Fills the rows of the friend list and supplies the scroller element that creates and reuses
 * them. The element takes its prefab and size from its parameters, Instantiate copies the prefab
 * and records the row under its scene object, and OnBecameVisible finds the row again, refreshes
 * the online flag and fills it for its position. The row map and the friend list manager are
 * static, shared by all elements, because a pooled row may come to show another element's profile.
 */
#include "social/ui/friend_container.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/displayer/resource_views.h"
#include "social/game/friend_list_manager.h"
#include "social/ui/friend_widgets.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/rank_display_handler.h"

namespace game::social {

using screens::SetActive;

void FriendContainer::Awake() {
    // Before the first fill the button already opens the row's profile.
    AttachClick();
}

// Called from Awake and again from each fill, so the row's earlier handlers are removed first;
// otherwise one click would open the profile several times.
void FriendContainer::AttachClick() {
    if (!openProfileButton) return;
    openProfileButton->onClick.RemoveAllOf(this);
    openProfileButton->onClick.Add(this, &FriendContainer::OnClick);
}

// With a null profile the widgets keep what they showed, but the stored profile is already null,
// so a click on the row does nothing. The profile is stored first because SetPlayerName reads its
// VIP flag.
void FriendContainer::Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
                           std::optional<int> index) {
    _friendProfile = std::move(profile);
    if (!_friendProfile) return;
    SetActive(notEnoughAdvancedBackground, !canAccessFriendList);
    SetActive(notEnoughAdvancedText, !canAccessFriendList);
    const bool isPlayer = _friendProfile->isPlayer();
    SetActive(playerBackground, isPlayer);
    SetActive(friendBackground, !isPlayer);
    SetPlayerName(screens::Text(_friendProfile->userName));
    if (trophiesText) trophiesText->SetText(std::to_string(_friendProfile->trophies));
    SetCoachIcon(screens::CoachIcon(_friendProfile->icon));
    if (iconDisplayer) {
        // The icon must be set before this, since the grey state applies to the resource now
        // displayed. Any other kind of displayed resource is left as it is.
        if (auto* coach = dynamic_cast<rewards::CoachIconResourceDisplayed*>(
                iconDisplayer->CurrentResourceDisplayed()))
            coach->SetGreyState(!canAccessFriendList);
    }
    if (onlineFlag) onlineFlag->Init(screens::Text(_friendProfile->userId), _friendProfile->online);
    // The index counts from 0 and the rank from 1, so index 0 shows rank 1. Without an index the
    // rank display is not touched.
    if (index && rankDisplayHandler) rankDisplayHandler->SetRank(*index + 1);
    if (facebookNameDisplayer)
        facebookNameDisplayer->Setup(screens::Text(_friendProfile->facebookName));
    AttachClick();
}

void FriendContainer::SetCoachIcon(const std::string& iconId) {
    if (!iconDisplayer) return;
    // An empty id clears the displayer, so that a reused row does not keep the icon of the profile
    // it showed before.
    if (iconId.empty()) {
        iconDisplayer->Clear();
        return;
    }
    iconDisplayer->Set(iconId, 1);
}

void FriendContainer::SetPlayerName(const std::string& name) {
    screens::ShowCoachName(playerNameHandler.Get(), name, _friendProfile && _friendProfile->isVip);
}

void FriendContainer::OnClick() {
    if (!_friendProfile) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PlayerProfilePopup,
                                       uiflow::Payload::Share(_friendProfile),
                                       uiflow::OpenType::DEFAULT);
}

// ---- The list's element --------------------------------------------------------------------

engine::Ref<FriendListManager> FriendContainerScrollableElement::_friendListManager;

// Prefab and profile are compared by identity, not content: two profile objects with the same user
// id differ, while a changed field in one shared profile leaves the parameters equal. The typeid
// test keeps a derived type from equalling its base.
bool FriendContainerScrollableElement::InitParams::operator==(const InitParams& other) const {
    return typeid(*this) == typeid(other) &&
           friendContainerPrefab.Get() == other.friendContainerPrefab.Get() &&
           friendProfile == other.friendProfile && canAccessFriendList == other.canAccessFriendList;
}

std::string FriendContainerScrollableElement::InitParams::ToString() const {
    return fmt::format(
        "InitParams {{ friendContainerPrefab = {}, friendProfile = {}, canAccessFriendList = {} }}",
        friendContainerPrefab ? friendContainerPrefab->GetSceneObject().Name() : "null",
        friendProfile ? screens::Text(friendProfile->userId) : "null", canAccessFriendList);
}

// The map is created at the first call and lives until the program ends. Its keys serve only for
// lookup, and the Ref found is tested before use.
std::unordered_map<const engine::SceneObject*, engine::Ref<FriendContainer>>&
FriendContainerScrollableElement::SceneObjectToInstance() {
    static std::unordered_map<const engine::SceneObject*, engine::Ref<FriendContainer>> rows;
    return rows;
}

FriendContainerScrollableElement::FriendContainerScrollableElement(InitParams params)
    : _initParams(std::move(params)) {
    if (_initParams.friendContainerPrefab) {
        // Prefab stays unset if the container's transform is not a RectTransform, and the size is
        // then not read from it.
        Prefab = engine::Ref<engine::ui::RectTransform>(dynamic_cast<engine::ui::RectTransform*>(
            &_initParams.friendContainerPrefab->GetTransform()));
        if (Prefab) _size = Prefab->SizeDelta();
    }
    // The static reference is renewed with each new element, so it follows the manager running at
    // that time.
    _friendListManager = engine::Ref<FriendListManager>(RunningManager<FriendListManager>());
}

// Needs a Prefab set by the constructor, as it is dereferenced without a test.
engine::ui::RectTransform& FriendContainerScrollableElement::Instantiate(
    engine::ui::RectTransform& parent) {
    auto& copy = engine::SceneObject::Instantiate(Prefab->GetSceneObject(), &parent);
    copy.SetActive(true);
    if (_initParams.friendProfile && _initParams.friendProfile->userId)
        copy.SetName("Friend_" + *_initParams.friendProfile->userId);
    engine::Ref<FriendContainer> row(copy.GetComponent<FriendContainer>());
    // No index is passed, as the position is not known yet; the rank comes with OnBecameVisible.
    if (row) row->Init(_initParams.friendProfile, _initParams.canAccessFriendList);
    SceneObjectToInstance()[&copy] = row;
    // The static cast holds because the copy is made from a prefab whose transform was checked to
    // be a RectTransform.
    return static_cast<engine::ui::RectTransform&>(copy.GetTransform());
}

// Leaves early when the item has no instance, or when its object is not in the map or its row is
// gone.
void FriendContainerScrollableElement::OnBecameVisible(FriendListScrollerItem& item, int position) {
    if (!item.instance) return;
    const auto& rows = SceneObjectToInstance();
    const auto found = rows.find(&item.instance->GetSceneObject());
    if (found == rows.end() || !found->second) return;
    QuorvaneSocialProfile* profile = _initParams.friendProfile.get();
    if (profile) {
        if (profile->isPlayer()) {
            FriendListManager* friends = _friendListManager.Get();
            // The player's own presence comes from the connection status, a friend's from the
            // friend list. With no manager the player is shown offline, while a friend keeps the
            // flag already on the profile.
            profile->online =
                friends && friends->PlayerConnectionStatus() ==
                               pellwick::social::AAuthModule::ConnectionStatus::ONLINE;
        } else if (FriendListManager* friends = _friendListManager.Get()) {
            profile->online = friends->IsFriendOnline(screens::Text(profile->userId));
        }
        // A pooled object takes the name of the coach it shows now.
        if (profile->userId) item.instance->GetSceneObject().SetName("Friend_" + *profile->userId);
    }
    // Comes after the presence update, because Init copies the online flag into the row. The flag
    // is written to the shared profile itself, so other holders of that profile see it too.
    // Position 4 gives rank 5.
    found->second->Init(_initParams.friendProfile, _initParams.canAccessFriendList, position);
}

// The Optional fields are the ones a row layout may lack, such as the rank or the Facebook name;
// Init tests each before using it.
REGISTER_TYPE(FriendContainer, engine::Behaviour) {
    type.FullName("Game.Social.FriendContainer");
    type.Field("trophiesText", &FriendContainer::trophiesText);
    type.Field("iconDisplayer", &FriendContainer::iconDisplayer);
    type.Field("playerNameHandler", &FriendContainer::playerNameHandler);
    type.Field("onlineFlag", &FriendContainer::onlineFlag, engine::Optional);
    type.Field("openProfileButton", &FriendContainer::openProfileButton);
    type.Field("playerBackground", &FriendContainer::playerBackground, engine::Optional);
    type.Field("friendBackground", &FriendContainer::friendBackground, engine::Optional);
    type.Field("notEnoughAdvancedBackground", &FriendContainer::notEnoughAdvancedBackground,
               engine::Optional);
    type.Field("notEnoughAdvancedText", &FriendContainer::notEnoughAdvancedText, engine::Optional);
    type.Field("rankDisplayHandler", &FriendContainer::rankDisplayHandler, engine::Optional);
    type.Field("facebookNameDisplayer", &FriendContainer::facebookNameDisplayer, engine::Optional);
}

// Adds no fields of its own to those of the pooled scroller base.
REGISTER_TYPE(FriendlistVerticalScroller, ui::VerticalPooledScrollerBase) {
    type.FullName("Game.Social.FriendlistVerticalScroller");
}

}  // namespace game::social
