#include "social/ui/squad_profile_container.h"

#include <fmt/format.h>

#include "core/visual/canvas_group_utility.h"
#include "engine/animation/tween.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "social/game/friend_list_manager.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/rank_display_handler.h"

namespace game::social {
namespace {

using engine::animation::Ease;
using engine::animation::Sequence;
using engine::animation::Tweens;
using screens::SetActive;

void ShowGroup(engine::ui::CanvasGroup* group, bool shown) {
    if (group) utils::CanvasGroupUtility::SetCompleteActive(*group, shown);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

template <class T>
void Background(engine::Task<T> task) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(task);
}

engine::animation::Tweener Fade(engine::ui::CanvasGroup& group, float to) {
    const engine::Ref<engine::ui::CanvasGroup> target(&group);
    return Tweens::Float([target] { return target ? target->Alpha() : 0.0f; },
                         [target](float alpha) {
                             if (target) target->SetAlpha(alpha);
                         },
                         to, SquadProfileContainer::FADE_DURATION);
}

}  // namespace

// ---- The list's parameters ---------------------------------------------------------------

bool SquadInitParams::operator==(const SquadInitParams& other) const {
    return InitParams::operator==(other) && isLabel == other.isLabel &&
           labelName == other.labelName && squadEvent == other.squadEvent &&
           canBeDismissed == other.canBeDismissed && isInvitation == other.isInvitation &&
           contribution == other.contribution;
}

std::string SquadInitParams::ToString() const {
    return fmt::format(
        "SquadInitParams {{ friendContainerPrefab = {}, friendProfile = {}, canAccessFriendList = "
        "{}, isLabel = {}, labelName = {}, squadEvent = {}, canBeDismissed = {}, isInvitation = "
        "{}, contribution = {} }}",
        friendContainerPrefab ? friendContainerPrefab->GetSceneObject().Name() : "null",
        friendProfile ? screens::Text(friendProfile->userId) : "null", canAccessFriendList, isLabel,
        labelName, squadEvent ? "set" : "null", canBeDismissed, isInvitation, contribution);
}

// ---- The row -----------------------------------------------------------------------------

void SquadProfileContainer::ShowState(HolderState state) {
    ShowGroup(friendCanvasGroup.Get(), false);
    ShowGroup(labelCanvasGroup.Get(), false);
    ShowGroup(noMoreRecommendationsCanvasGroup.Get(), false);
    switch (state) {
        case HolderState::Friend:
            ShowGroup(friendCanvasGroup.Get(), true);
            break;
        case HolderState::Label:
            ShowGroup(labelCanvasGroup.Get(), true);
            break;
        case HolderState::NoMoreRecommendations:
            ShowGroup(noMoreRecommendationsCanvasGroup.Get(), true);
            break;
    }
}

void SquadProfileContainer::Init(const SquadInitParams& params, bool canAccessFriendList) {
    SquadEvent = params.squadEvent;
    if (params.isLabel) {
        ShowState(HolderState::Label);
        if (labelName) labelName->SetText(params.labelName);
        return;
    }
    _friendProfile = params.friendProfile;
    if (addButton) addButton->onClick.RemoveAll();
    if (dismissButton) dismissButton->onClick.RemoveAll();
    if (dismissButton) {
        SetActive(dismissButton, params.canBeDismissed);
        if (params.canBeDismissed) AttachDismiss();
    }
    Init(params.friendProfile, canAccessFriendList, std::nullopt);
    _isInvite = params.isInvitation;
    // Having invited the inviter oneself does not stop one from joining their squad.
    if (_isInvite) {
        SetAlreadySent(false);
        if (addButton) addButton->SetInteractable(true);
    }
}

void SquadProfileContainer::Init(std::shared_ptr<QuorvaneSocialProfile> profile,
                                 bool canAccessFriendList, std::optional<int> index) {
    _isInvite = false;
    if (!profile) {
        // An empty slot: a tap on it looks for somebody to invite.
        _friendProfile.reset();
        ShowGroup(friendCanvasGroup.Get(), false);
        ShowGroup(labelCanvasGroup.Get(), false);
        ShowGroup(noMoreRecommendationsCanvasGroup.Get(), false);
        screens::ShowCoachName(playerNameHandler.Get(), "", false);
        SetActive(addFriendState, true);
        SetActive(friendBackground, false);
        SetActive(playerBackground, false);
        SetActive(holderBase, false);
        if (openProfileButton) {
            openProfileButton->onClick.RemoveAll();
            AttachClick();
        }
        return;
    }
    FriendContainer::Init(profile, canAccessFriendList, index);
    ShowState(HolderState::Friend);
    SetActive(addFriendState, false);
    SetActive(holderBase, true);
    bool sent = false;
    if (SquadEvent) {
        const auto& ids = SquadEvent->sentInvitesId();
        sent = std::find(ids.begin(), ids.end(), screens::Text(profile->userId)) != ids.end();
    }
    SetAlreadySent(sent);
    AttachAdd();
    if (addButton) addButton->SetInteractable(!sent);
    SetActive(rankDisplayHandler, index.has_value());
}

void SquadProfileContainer::AttachAdd() {
    if (!addButton) return;
    addButton->onClick.Remove(this, "add");
    addButton->onClick.Add(this, "add", [this] { Background(OnClickAdd()); });
}

void SquadProfileContainer::AttachDismiss() {
    if (!dismissButton) return;
    dismissButton->onClick.Remove(this, "dismiss");
    dismissButton->onClick.Add(this, "dismiss", [this] { Background(OnClickDismiss()); });
}

void SquadProfileContainer::SetAlreadySent(bool sent) {
    _alreadySent = sent;
    ShowGroup(alreadySentCanvasGroup.Get(), sent);
    ShowGroup(buttonsCanvasGroup.Get(), !sent);
}

void SquadProfileContainer::SetButtonsPressable(bool pressable) {
    if (addButton) addButton->SetInteractable(pressable);
    if (dismissButton) dismissButton->SetInteractable(pressable);
}

std::string SquadProfileContainer::NameText(const char* format, const std::string& error) const {
    std::string text = format;
    ReplaceAll(text, "{{USER_ID}}", _friendProfile ? screens::Text(_friendProfile->userName) : "");
    ReplaceAll(text, "{{ERROR}}", error);
    return text;
}

void SquadProfileContainer::DisplayFlyingText(const std::string& text) {
    screens::FlyingText(text);
}

void SquadProfileContainer::DisplayContribution(int32_t power) {
    if (contribution) contribution->SetText(fmt::format("{}", power));
}

engine::Task<void> SquadProfileContainer::OnClickAdd() {
    const engine::Ref<SquadProfileContainer> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> profile = _friendProfile;
    const std::shared_ptr<ISquadRowEvent> squad = SquadEvent;
    if (!profile || !squad) co_return;
    SetButtonsPressable(false);
    if (events::EventBus* bus = screens::Bus()) bus->DispatchEvent(OnClickAddSquadProfileEvent{});
    const bool invitation = _isInvite;
    const std::string answer = invitation ? co_await squad->AcceptSquadInvite(*profile, true)
                                          : co_await squad->SendInvite(*profile);
    if (!self) co_return;
    const bool sent = answer.empty();
    const std::string text = !sent ? NameText(INVITE_FAILURE, answer)
                                   : NameText(invitation ? PLAYER_JOINING : INVITE_SUCCESS);
    if (!invitation) {
        if (sent) {
            SetAlreadySent(true);
            auto* friends = RunningManager<FriendListManager>();
            if (!friends || !friends->IsFriend(screens::Text(profile->userId)))
                DismissRecommendation();
        } else {
            // A refused invitation was not sent: the player may try again.
            SetButtonsPressable(true);
        }
    }
    DisplayFlyingText(text);
    // The invitations popup closes when it shows this row; no screen of the game holds it yet.
    if (uiflow::UIFlowManager::IsOpened(uiflow::UIIds::PopupSquadInvites))
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupSquadInvites);
}

engine::Task<void> SquadProfileContainer::OnClickDismiss() {
    const engine::Ref<SquadProfileContainer> self(this);
    SetButtonsPressable(false);
    if (_isInvite) {
        co_await DismissInvite();
    } else {
        DismissRecommendation();
    }
    if (self) SetButtonsPressable(true);
}

engine::Task<void> SquadProfileContainer::DismissInvite() {
    const engine::Ref<SquadProfileContainer> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> profile = _friendProfile;
    const std::shared_ptr<ISquadRowEvent> squad = SquadEvent;
    if (!profile || !squad) co_return;
    const std::string answer = co_await squad->AcceptSquadInvite(*profile, false);
    if (!self) co_return;
    DisplayFlyingText(answer.empty() ? NameText(DISMISS_INVITE) : NameText(INVITE_FAILURE, answer));
}

void SquadProfileContainer::OnClick() {
    if (_friendProfile) {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PlayerProfilePopup,
                                           uiflow::Payload::Of(OpenFromSquadParam{_friendProfile}),
                                           uiflow::OpenType::DEFAULT);
        return;
    }
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::PopupSquadFriends,
        SquadEvent ? SquadEvent->SquadFriendsPopupParams() : uiflow::Payload{},
        uiflow::OpenType::DEFAULT);
}

void SquadProfileContainer::DismissRecommendation() {
    if (!_friendProfile || !SquadEvent) return;
    const std::optional<QuorvaneSocialProfile> next =
        SquadEvent->DismissRecommendation(screens::Text(_friendProfile->userId));
    Sequence sequence = Sequence::Create(*this);
    // Without a next player the row keeps the one dismissed.
    if (!next) return;
    engine::ui::CanvasGroup* group = friendCanvasGroup.Get();
    if (!group) {
        UpdateProfile(std::make_shared<QuorvaneSocialProfile>(*next));
        return;
    }
    engine::Transform& holder = group->GetTransform();
    holder.SetLocalScale({1, 1, 1});
    group->SetAlpha(1);
    const engine::Ref<SquadProfileContainer> self(this);
    auto shared = std::make_shared<QuorvaneSocialProfile>(*next);
    sequence.Append(Fade(*group, 0).SetEase(Ease::InOutBack))
        .Join(Tweens::LocalScale(holder, {0, 0, 0}, FADE_DURATION).SetEase(Ease::InOutBack))
        .AppendCallback(engine::Callback<void()>(this, "next profile",
                                                 [self, shared] {
                                                     if (self) self->UpdateProfile(shared);
                                                 }))
        .Append(Fade(*group, 1).SetEase(Ease::InOutBack))
        .Join(Tweens::LocalScale(holder, {1, 1, 1}, FADE_DURATION).SetEase(Ease::InOutBack));
}

void SquadProfileContainer::UpdateProfile(std::shared_ptr<QuorvaneSocialProfile> next) {
    if (addButton) addButton->onClick.RemoveAll();
    if (dismissButton) dismissButton->onClick.RemoveAll();
    if (events::EventBus* bus = screens::Bus()) {
        OnDismissRecommendationEvent event;
        event.oldProfile = _friendProfile;
        event.newProfile = next;
        bus->DispatchEvent(event);
    }
    Init(std::move(next), true, std::nullopt);
}

REGISTER_TYPE(SquadProfileContainer, FriendContainer) {
    type.FullName("Game.Social.SquadProfileContainer");
    using S = SquadProfileContainer;
    type.Field("addFriendState", &S::addFriendState, engine::Optional);
    type.Field("friendCanvasGroup", &S::friendCanvasGroup, engine::Optional);
    type.Field("labelCanvasGroup", &S::labelCanvasGroup, engine::Optional);
    type.Field("labelName", &S::labelName, engine::Optional);
    type.Field("buttonsCanvasGroup", &S::buttonsCanvasGroup, engine::Optional);
    type.Field("alreadySentCanvasGroup", &S::alreadySentCanvasGroup, engine::Optional);
    type.Field("addButton", &S::addButton, engine::Optional);
    type.Field("dismissButton", &S::dismissButton, engine::Optional);
    type.Field("contribution", &S::contribution, engine::Optional);
    type.Field("holderBase", &S::holderBase);
    type.Field("noMoreRecommendationsCanvasGroup", &S::noMoreRecommendationsCanvasGroup,
               engine::Optional);
}

}  // namespace game::social
