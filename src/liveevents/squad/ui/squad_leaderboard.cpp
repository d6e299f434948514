/*
 * Fills a fixed set of rows with the squad's members in rank order and turns the remaining rows
 * into free places. Opening copies and sorts the members, `InitContainers` deals them out to the
 * rows, and the online marks follow by looking each row up by user id. The rows come from
 * `containers`; none is created while running. The popup and its loader read the event from the
 * payload through the same helper, so both accept the same payloads.
 */
#include "liveevents/squad/ui/squad_leaderboard.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_friends_popup.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "services/logging/zem_log.h"
#include "social/game/friend_list_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

social::FriendListManager* Friends() { return RunningManager<social::FriendListManager>(); }

}  // namespace

std::shared_ptr<SquadTrainingEvent> SquadTrainingEventOf(const uiflow::Payload& payload) {
    if (auto squad = payload.TryShare<SquadTrainingEvent>()) return squad;
    // The checked cast gives null for a live event of another kind, just as for a payload that
    // holds no event; both callers test for it.
    return std::dynamic_pointer_cast<SquadTrainingEvent>(payload.TryShare<ALiveEvent>());
}

void SquadLeaderboard::OnOpen(const uiflow::Payload& payload) {
    // Guards against a second opening without a close between, which would register the listener
    // twice. It is registered before the event is checked, so the popup also closes with the page
    // when the payload held no event.
    if (!_listening) {
        UIFlowManager::AddListener(
            UIFlowManager::State::Close, UIIds::SquadEventPage,
            uiflow::CallbackDelegate(this, &SquadLeaderboard::OnSquadPageClosed));
        _listening = true;
    }
    const std::shared_ptr<SquadTrainingEvent> event = SquadTrainingEventOf(payload);
    if (!event) return;
    // Sorting a copy leaves the order in the event's own status untouched. Without a status the
    // list is empty and every row becomes a free place.
    std::vector<SquadMember> members;
    if (event->CurrentStatus) members = event->CurrentStatus->squadMembers;
    // The sort is stable, so members that compare as equal keep the order the status gave them
    // instead of swapping rows between openings.
    engine::StableSort(members.begin(), members.end(), [](const SquadMember& a, const SquadMember& b) {
        return a.CompareTo(b) < 0;
    });
    InitContainers(members, event, event->NetworkHandler()->CachedPendingInvites, true);
    // Has to follow `InitContainers`, because a row can be found by user id only once it holds
    // that member's profile.
    UpdateIsOnline(members);
}

void SquadLeaderboard::OnClose(const uiflow::Payload&) {
    if (!_listening) return;
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::SquadEventPage,
        uiflow::CallbackDelegate(this, &SquadLeaderboard::OnSquadPageClosed));
    _listening = false;
}

// `OnClose` ignores its payload and returns early once the listener is gone, so this works after a
// normal close as well as without one.
void SquadLeaderboard::OnDestroy() { OnClose({}); }

void SquadLeaderboard::OnSquadPageClosed(const uiflow::Payload&) {
    UIFlowManager::CloseElement(UIIds::PopupSquadLeaderBoard);
}

void SquadLeaderboard::InitContainers(const std::vector<SquadMember>& members,
                                      const std::shared_ptr<SquadTrainingEvent>& event,
                                      const std::vector<QuorvaneSocialProfile>& pendingInvites,
                                      bool showAddButton) {
    // Remembers that the add button was handed out. With four rows, two members and
    // `showAddButton` set, rows 0 and 1 get ranks 1 and 2, row 2 is free with the button, and row
    // 3 is free without it.
    bool addButtonGiven = false;
    for (size_t i = 0; i < containers.size(); ++i) {
        SquadProfilePage* row = containers[i].Get();
        if (!row) continue;
        row->SetSquadEvent(event);
        if (i < members.size()) {
            InitContainer(members[i], *row, event, int(i) + 1, pendingInvites);
            continue;
        }
        const bool withAdd = showAddButton && !addButtonGiven;
        addButtonGiven = addButtonGiven || withAdd;
        row->GetSceneObject().SetActive(true);
        row->ShowAsEmpty(int32_t(pendingInvites.size()), withAdd);
    }
    UpdateFriendsLabel(int(members.size()));
}

void SquadLeaderboard::InitContainer(const SquadMember& member, SquadProfilePage& row,
                                     const std::shared_ptr<SquadTrainingEvent>& event, int rank,
                                     const std::vector<QuorvaneSocialProfile>& pendingInvites) {
    row.GetSceneObject().SetActive(true);
    row.SetSquadEvent(event);
    // For the player's own row the profile is replaced by the one the social service holds, when
    // there is one. The other fields, the contribution among them, still come from the squad's
    // list.
    SquadMember shown = member;
    if (member.profile.isPlayer()) {
        if (social::QuorvaneSocialService* social = social::QuorvaneSocialService::Instance())
            if (const auto own = social->SocialProfile()) shown.profile = *own;
    }
    social::FriendListManager* friends = Friends();
    // Tested on the profile that will be shown; with no friend manager running, access is granted.
    const bool canAccess = !friends || friends->CanFriendAccessFriendList(shown.profile);
    row.Init(shown, canAccess, rank, int32_t(pendingInvites.size()));
    row.DisplayContribution(member.powerContribution);
}

void SquadLeaderboard::UpdateIsOnline(const std::vector<SquadMember>& members) {
    for (const SquadMember& member : members)
        if (SquadProfilePage* row = GetProfilePageFromUserId(member.UserId()))
            row->UpdateIsOnline(member.profile.online);
}

void SquadLeaderboard::UpdateFriendsLabel(int count) {
    if (!friendsLabel) return;
    // The translated text carries the marker ":X:", so for three members it is replaced by "3"
    // wherever the translation places it.
    friendsLabel->SetText(
        ReplaceAllIn(uiflow::Localize::Translate(FRIENDS_LABEL), ":X:", std::to_string(count)));
}

// Searches the rows in order and skips those that are unset, free or without a profile. The result
// is null when no row shows this user; the caller does not own it.
SquadProfilePage* SquadLeaderboard::GetProfilePageFromUserId(const std::string& userId) const {
    for (const auto& row : containers) {
        if (!row || row->IsEmpty() || !row->profile()) continue;
        if (row->profile()->userId.value_or("") == userId) return row.Get();
    }
    return nullptr;
}

// Touches the rows only; `friendsLabel` keeps its last count.
void SquadLeaderboard::ResetEvent() {
    for (const auto& row : containers)
        if (row) row->ShowAsEmpty(0, false);
}

std::string SquadLeaderboardPopup::GetPrefabKey(const uiflow::Payload& payload) const {
    const std::shared_ptr<SquadTrainingEvent> event = SquadTrainingEventOf(payload);
    if (!event) {
        pellwick::logging::ZemLog::Error("SquadLeaderboardPopup",
                                         "Open param is not of type SquadTrainingEvent");
        return {};
    }
    // The event's id leads to its theme, and the member pointer tells the helper which of the
    // theme's templates belongs to this screen.
    return SquadThemedKey(event->EventID, &gamedata::LiveEventThemes::TeamLeaderboardTemplate);
}

REGISTER_TYPE(SquadLeaderboard, engine::Behaviour) {
    type.Field("containers", &SquadLeaderboard::containers);
    type.Field("friendsLabel", &SquadLeaderboard::friendsLabel, engine::Optional);
}

REGISTER_TYPE(SquadLeaderboardPopup, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents
