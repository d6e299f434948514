#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "liveevents/squad/squad_network_handler.h"
#include "social/ui/squad_profile_container.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace game::liveevents {

class SquadContainerScrollableElement;
class SquadFriendListVerticalScroller;
class SquadRowEvent;
class SquadTrainingEvent;

/// The squad's invitations at a glance, opened from the squad page: the invitations the player
/// received, to join or refuse; the players the server suggests and the player's friends, to
/// invite; and the squad's free places, each a way into the squad friends popup. One pooled list
/// of squad rows under section labels, asked of the server at every opening. A row that invites
/// or joins closes the popup. Content of `SquadInvitesLoader`; main thread only.
class SquadInvitesPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    static constexpr const char* INVITATIONS_LABEL_KEY = "SQUAD_INVITATIONS_LABEL";
    static constexpr const char* SUGGESTIONS_LABEL_KEY = "SQUAD_SUGGESTIONS_LABEL";
    static constexpr const char* FRIENDS_LABEL_KEY = "SQUAD_FRIENDS_LABEL";
    static constexpr const char* FREE_PLACES_LABEL_KEY = "SQUAD_FREE_PLACES_LABEL";

    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadInvites; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// Lists, under their labels, the invitations, the suggestions, the friends who can still be
    /// invited (not in the squad, their own squad not full) and the squad's free places.
    void Fill(const std::vector<QuorvaneSocialProfile>& invites, const SquadCandidates& candidates);
    /// The list's rows in order.
    const std::vector<std::shared_ptr<SquadContainerScrollableElement>>& Elements() const {
        return _elements;
    }
    const std::shared_ptr<SquadTrainingEvent>& CurrentEvent() const { return _squadEvent; }

    engine::Ref<SquadFriendListVerticalScroller> scroller;
    engine::Ref<social::SquadProfileContainer> rowTemplate;
    /// The section labels' row, pooled apart from the coaches' rows.
    engine::Ref<social::SquadProfileContainer> labelTemplate;
    /// The row of an invitation received, whose add button joins; `rowTemplate` when empty.
    engine::Ref<social::SquadProfileContainer> invitationTemplate;
    engine::Ref<engine::SceneObject> loadingObject;
    /// The places of a full squad, the player's among them.
    int32_t squadPlaces = 4;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadInvitesPopup);

    engine::Task<void> Load(std::shared_ptr<SquadTrainingEvent> event);
    void Clear();
    void AddLabel(const char* term);
    void AddRow(const QuorvaneSocialProfile* profile, bool isInvitation, bool canBeDismissed);
    void Listen(bool listen);
    void OnDismissRecommendation(social::OnDismissRecommendationEvent event);
    void OnSquadPageClosed(const uiflow::Payload& payload);

    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    std::shared_ptr<SquadRowEvent> _rowEvent;
    std::vector<std::shared_ptr<SquadContainerScrollableElement>> _elements;
    engine::Task<void> _loadTask;
    bool _listening = false;
    bool _open = false;
};

/// Makes the squad invitations popup from its `defaultAsset`.
class SquadInvitesLoader : public uiflow::UIFlowAddressableLoader<SquadInvitesPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadInvites; }
    std::string GetPrefabKey(const uiflow::Payload&) const override { return {}; }

private:
    REFLECT(SquadInvitesLoader);
};

}  // namespace game::liveevents
