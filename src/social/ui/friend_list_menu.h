#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "social/game/quorvane_social_service.h"
#include "social/game/social_events.h"
#include "social/ui/friend_container.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}
namespace game {
class RedDotUI;
}
namespace game::uiflow {
class UIConfig;
class UILayer;
}  // namespace game::uiflow

namespace game::social {

class FriendListManager;
class FriendReferralManager;

/// The friends page: the player and their friends as one list ranked by trophies, which follows
/// the friend list while the page is open. New friends are presented one by one as soon as no
/// popup is in the way, and a hint invites a player who has referred nobody yet.
class FriendListMenu : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* FRIENDS_TITLE_KEY = "FRIENDS_TITLE";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::FriendlistCenterPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// Rebuilds the whole list.
    void UpdateFriendList();
    void OpenRulesPopup();
    void OnClickAddFriend();
    void HandleNewFriends();
    /// Whether a wait for the popups to close is under way.
    bool WaitsForPopups() const { return _currentHandleNewFriendsRoutine.IsRunning(); }

    engine::Ref<FriendlistVerticalScroller> friendListScroller;
    engine::Ref<engine::SceneObject> friendListLoadingObject;
    engine::Ref<FriendContainer> friendContainerPrefab;
    engine::Ref<uiflow::UILayer> popupsLayer;
    engine::Ref<uiflow::UIConfig> newFriendPopupUIConfig;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::SceneObject> firstInviteTransform;
    engine::Ref<RedDotUI> redDot;

private:
    REFLECT(FriendListMenu);

    void PopulateList();
    void AddFriendToList(const std::shared_ptr<QuorvaneSocialProfile>& profile,
                         bool canAccessFriendList, int index);
    void RefreshList(int index);
    void HandleFirstFriend();
    engine::Routine WaitForPopupsRoutine();
    FriendListScrollerItem* PlayerItemWithView();
    void Subscribe(bool subscribe);

    void OnFriendAdded(const std::shared_ptr<QuorvaneSocialProfile>& profile, int32_t index,
                       bool canAccessFriendList);
    void OnFriendUpdated(const std::shared_ptr<QuorvaneSocialProfile>& profile);
    void OnFriendDeleted(const std::string& userId, int32_t index);
    void OnFriendListUpdated();
    void OnNetworkConnectionUpdate(bool connected);
    void OnPlayerNameUpdated(PlayerNameUpdatedEvent event);
    void OnSelectFavoriteCoachIcon(OnSelectFavoriteCoachIconEvent event);

    FriendListManager* Friends() const;

    std::unordered_map<std::string, FriendListScrollerItem*> idToScrollerItem;
    engine::Routine _currentHandleNewFriendsRoutine;
};

}  // namespace game::social
