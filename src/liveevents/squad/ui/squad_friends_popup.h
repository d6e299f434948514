#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/pooling/component_object_pool.h"
#include "engine/animation/tween.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/live_event_tables.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "social/game/notification_synchronizer.h"
#include "social/ui/squad_profile_container.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class UIFlowElement;
}

namespace game::liveevents {

class SquadTrainingEvent;
struct InviteSent;
struct NewPlayerJoinSquad;

/// Where the player fills the squad: the squad invitations received, the players the server
/// suggests, and the player's friends, best to invite first. It closes itself once the squad
/// changes under it (an invitation accepted here or by somebody invited) and with the squad
/// page. Content of `SquadFriendsLoader`; main thread only.
class SquadFriendsPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    static constexpr const char* AVAILABLE_SQUAD_SLOT_KEY = "CHOOSE_TEAM_DESC";
    static constexpr const char* OPEN_CLIP = "PopupSquadFriendsOpen";

    /// What the popup opens with. Without lists (a free place of an older squad list opened it),
    /// the popup asks the squad for them itself.
    struct OpenParam {
        std::shared_ptr<SquadTrainingEvent> squadEvent;
        std::optional<std::vector<QuorvaneSocialProfile>> pendingInvites;
        std::optional<SquadCandidates> candidates;
    };

    /// A row is calling the server, and has heard back.
    struct OnLoadingStart : events::IEvent {};
    struct OnLoadingFinish : events::IEvent {};

    /// Fetches the squad's candidates, then closes the squad leaderboard and opens the popup
    /// with them and the invitations waiting. A failed fetch is logged and opens nothing.
    static engine::Task<void> OpenFor(std::shared_ptr<SquadTrainingEvent> event);
    /// Invitable first, then by trophies, highest first.
    static void SortCandidates(std::vector<SquadFriendCandidate>& friends,
                               const SquadTrainingEvent& event);

    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadFriends; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void SetCloseParameters(engine::Ref<uiflow::UIFlowElement> element) {
        uiElement = std::move(element);
    }
    void SetCloseAnimation(engine::animation::ClipPlayer* animation);
    void FillList();

    const std::shared_ptr<SquadTrainingEvent>& CurrentEvent() const { return _squadEvent; }
    /// The friend and invitation rows shown now, in list order.
    std::vector<SquadProfileFriend*> FriendRows() const;
    std::vector<SquadProfileInvite*> InviteRows() const;

    engine::Ref<engine::SceneObject> inviteParents;
    engine::Ref<SquadProfileInvite> invitePrefab;
    std::vector<engine::Ref<SquadProfileRecommended>> recommendedContainers;
    engine::Ref<engine::SceneObject> noRecommendedObject;
    engine::Ref<SquadProfileFriend> squadProfileFriend;
    engine::Ref<engine::SceneObject> friendParents;
    engine::Ref<engine::SceneObject> addFriendToPlayLabel;
    engine::Ref<engine::SceneObject> friendListLoadingObject;
    engine::Ref<engine::ui::Text> availableSlotText;
    engine::Ref<engine::SceneObject> addFriendObject;
    engine::Ref<engine::ui::ScrollView> scroller;
    engine::Ref<engine::animation::ClipPlayer> closeAnimation;
    engine::Ref<uiflow::UIFlowElement> uiElement;
    engine::Ref<engine::SceneObject> facebookButton;
    /// The folder of the popup's clips.
    std::string clipFolder = "liveevents/squad/clips";

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadFriendsPopup);

    engine::Task<void> FetchMissingLists(std::shared_ptr<SquadTrainingEvent> event);
    void Listen(bool listen);
    void OnSquadPageClosed(const uiflow::Payload& payload);
    void OnLoadingStarted(OnLoadingStart event);
    void OnLoadingFinished(OnLoadingFinish event);
    void OnDismissRecommendation(social::OnDismissRecommendationEvent event);
    void OnDismissInvite(OnDismissInviteAnimation event);
    void OnNewPlayerJoinSquad(NewPlayerJoinSquad event);
    void OnInviteSent(InviteSent event);
    void OnNotification(const social::NotificationSynchronizer::NotificationPtr& notification);
    void Close();
    void ShowLoading(bool shown);

    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    std::vector<QuorvaneSocialProfile> _pendingInvites;
    SquadCandidates _candidates;
    std::unique_ptr<pool::ComponentObjectPool<SquadProfileFriend>> _friendPool;
    std::unique_ptr<pool::ComponentObjectPool<SquadProfileInvite>> _invitePool;
    engine::animation::Sequence _noRecommendedTween;
    engine::animation::Sequence _openSequence;
    engine::Ref<social::NotificationSynchronizer> _notifications;
    bool _listening = false;
    bool _open = false;
};

/// Makes the squad friends popup by the event's theme, else its `defaultAsset`.
class SquadFriendsLoader : public uiflow::UIFlowAddressableLoader<SquadFriendsPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadFriends; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;
    void OnInstantiated() override;

private:
    REFLECT(SquadFriendsLoader);
};

/// The squad screens' template by theme: the event's theme field when its theme is found and the
/// field is set, else the empty key of the loader's `defaultAsset`.
std::string SquadThemedKey(const std::string& eventId,
                           std::optional<std::string> gamedata::LiveEventThemes::* field);

}  // namespace game::liveevents
