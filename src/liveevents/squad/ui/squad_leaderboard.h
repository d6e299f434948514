#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "liveevents/squad/squad_requests.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::ui {
class Text;
}

namespace game::liveevents {

class SquadProfilePage;
class SquadTrainingEvent;

/// The squad's members ranked by what each gave, then its free places; the first free place
/// opens the squad friends popup. It closes with the squad page. Content of
/// `SquadLeaderboardPopup`; main thread only.
class SquadLeaderboard : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    static constexpr const char* FRIENDS_LABEL = "CHOOSE_TEAM_DESC";

    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadLeaderBoard; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// One row per place: the members first, then free places, of which only the first has the
    /// add button when `showAddButton`.
    void InitContainers(const std::vector<SquadMember>& members,
                        const std::shared_ptr<SquadTrainingEvent>& event,
                        const std::vector<QuorvaneSocialProfile>& pendingInvites,
                        bool showAddButton);
    void InitContainer(const SquadMember& member, SquadProfilePage& row,
                       const std::shared_ptr<SquadTrainingEvent>& event, int rank,
                       const std::vector<QuorvaneSocialProfile>& pendingInvites);
    void UpdateIsOnline(const std::vector<SquadMember>& members);
    void UpdateFriendsLabel(int count);
    SquadProfilePage* GetProfilePageFromUserId(const std::string& userId) const;
    /// Every place free, with no invitation and no add button.
    void ResetEvent();

    std::vector<engine::Ref<SquadProfilePage>> containers;
    engine::Ref<engine::ui::Text> friendsLabel;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadLeaderboard);
    void OnSquadPageClosed(const uiflow::Payload& payload);
    bool _listening = false;
};

/// Makes the squad leaderboard by the event's theme, else its `defaultAsset`.
class SquadLeaderboardPopup : public uiflow::UIFlowAddressableLoader<SquadLeaderboard> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadLeaderBoard; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;

private:
    REFLECT(SquadLeaderboardPopup);
};

/// The squad training event a screen was opened with, shared as itself or as a live event.
std::shared_ptr<SquadTrainingEvent> SquadTrainingEventOf(const uiflow::Payload& payload);

}  // namespace game::liveevents
