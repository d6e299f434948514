/*
 * Fills and animates the rows of the squad screens: friends to invite, received invitations,
 * suggested players, mates to befriend and the squad's own places, along with the scroll list
 * elements that create and refresh such rows. Init binds a profile and replaces the button
 * handlers; a press starts a background task that blocks further presses, awaits the network
 * handler or the friend list, and shows the outcome. The tasks copy the profile and event before
 * waiting, because the row may be reused or destroyed meanwhile. SquadEvent has to be set before
 * Init on a squad place, whose wake-up button depends on it.
 */
#include "liveevents/squad/ui/squad_profile_rows.h"

#include <algorithm>

#include <fmt/format.h>

#include "analytics/analytics_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/visual/canvas_group_utility.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_friends_popup.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "social/game/friend_list_manager.h"
#include "social/ui/friend_widgets.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/rank_display_handler.h"

namespace game::liveevents {
namespace {

using engine::animation::Ease;
using engine::animation::Sequence;
using engine::animation::Tweens;
using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// In seconds. The fade and the scaling of a suggested player's swap share it, so the two end
// together.
constexpr float kFade = 0.2f;
constexpr engine::render::Color32 kBadgeRed{255, 77, 94, 255};

// Null while the bus holder is not running; Dispatch then drops the event.
events::EventBus* Bus() {
    auto* holder = RunningManager<events::EventBusScriptable>();
    return holder ? &holder->GetEventBus() : nullptr;
}

template <class E>
void Dispatch(const E& event) {
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(event, false);
}

// For tasks started by a button, which nothing awaits.
template <class T>
void Background(engine::Task<T> task) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(task);
}

// Takes a reference to a scene object or to a component; for a component the whole object it sits
// on is switched. An unset reference is skipped, so callers can pass optional fields untested.
template <class T>
void SetShown(const engine::Ref<T>& object, bool shown) {
    if (!object) return;
    if constexpr (std::is_same_v<T, engine::SceneObject>)
        object->SetActive(shown);
    else
        object->GetSceneObject().SetActive(shown);
}

void ShowGroup(const engine::Ref<engine::ui::CanvasGroup>& group, bool shown) {
    if (group) utils::CanvasGroupUtility::SetCompleteActive(*group, shown);
}

// A missing profile or name gives an empty text, which then takes the place of the name
// placeholder in messages.
std::string NameOf(const std::shared_ptr<QuorvaneSocialProfile>& profile) {
    return profile ? profile->userName.value_or("") : std::string();
}

std::string IdOf(const QuorvaneSocialProfile& profile) { return profile.userId.value_or(""); }

// The tween reaches the group through a reference, so a group destroyed during the fade reads as 0
// and is no longer written to. The starting alpha is read through the getter, not passed in.
engine::animation::Tweener Fade(engine::ui::CanvasGroup& group, float to) {
    const engine::Ref<engine::ui::CanvasGroup> target(&group);
    return Tweens::Float([target] { return target ? target->Alpha() : 0.0f; },
                         [target](float alpha) {
                             if (target) target->SetAlpha(alpha);
                         },
                         to, kFade);
}

// Rows are initialised again whenever they are reused. Without the clearing, every Init would add
// one more handler and a single press would send the same request several times. It clears
// handlers of other owners too.
void ReplaceButton(const engine::Ref<engine::ui::Button>& button, engine::Object* owner,
                   const char* key, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAll();
    button->onClick.Add(owner, key, std::move(action));
}

}  // namespace

std::string ReplaceAllIn(std::string text, const std::string& from, const std::string& to) {
    // An empty search text is found at every position, so the loop below would never end.
    if (from.empty()) return text;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" by "aa" turns "aba" into "aabaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// ---- The squad interface of the social rows ------------------------------------------------

engine::Task<std::string> SquadRowEvent::SendInvite(QuorvaneSocialProfile profile) {
    // The request outlives this call: `self` keeps this object and `event` keeps the squad event
    // alive until the answer is in. shared_from_this needs the object to be owned by a shared_ptr,
    // and _event is used untested, so it must be set.
    const auto self = shared_from_this();
    const std::shared_ptr<SquadTrainingEvent> event = _event;
    co_return co_await event->NetworkHandler()->SendInvite(std::move(profile));
}

engine::Task<std::string> SquadRowEvent::AcceptSquadInvite(QuorvaneSocialProfile inviter,
                                                           bool accept) {
    // Held over the wait for the same reason as in SendInvite.
    const auto self = shared_from_this();
    const std::shared_ptr<SquadTrainingEvent> event = _event;
    co_return co_await event->NetworkHandler()->AcceptSquadInvite(std::move(inviter), accept);
}

std::optional<QuorvaneSocialProfile> SquadRowEvent::DismissRecommendation(
    const std::string& userId) {
    // Gives the suggestion that takes the dismissed one's place, or nothing when none is left;
    // SquadProfileRecommended hides its row in that case.
    return _event->NetworkHandler()->DismissRecommendation(userId);
}

const std::vector<std::string>& SquadRowEvent::sentInvitesId() const {
    return _event->NetworkHandler()->SentInvitesId();
}

uiflow::Payload SquadRowEvent::SquadFriendsPopupParams() const {
    // Packs the event in the friends popup's own parameter type, so a caller can open the popup
    // without knowing that type.
    SquadFriendsPopup::OpenParam param;
    param.squadEvent = _event;
    return uiflow::Payload::Of(std::move(param));
}

// ---- Every squad row -----------------------------------------------------------------------

void SquadRowBase::OnClick() {
    // An empty squad place has had its profile dropped by ShowAsEmpty, so a press on it opens no
    // profile page.
    if (!_friendProfile) return;
    UIFlowManager::OpenElement(UIIds::PlayerProfilePopup,
                               uiflow::Payload::Of(social::OpenFromSquadParam{_friendProfile}),
                               uiflow::OpenType::DEFAULT);
}

// ---- A friend to invite --------------------------------------------------------------------

void SquadProfileFriend::Awake() {
    SquadRowBase::Awake();
    // OnDestroy has to remove this listener with the same state, popup id and method, or the flow
    // manager would go on calling a destroyed row.
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::PopupSquadFriends,
        uiflow::CallbackDelegate(this, &SquadProfileFriend::OnFriendsPopupClosed));
}

void SquadProfileFriend::OnDestroy() {
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::PopupSquadFriends,
        uiflow::CallbackDelegate(this, &SquadProfileFriend::OnFriendsPopupClosed));
    // Stops a shake that still runs, so it does not go on moving a text that is being destroyed.
    _shake.Kill();
    SquadRowBase::OnDestroy();
}

void SquadProfileFriend::OnFriendsPopupClosed(const uiflow::Payload&) {
    // A letter still flying when the popup closes is brought to its end, so it is not found half
    // way when the popup opens again.
    if (letterAnimation) letterAnimation->Complete();
}

void SquadProfileFriend::Init(std::shared_ptr<QuorvaneSocialProfile> profile,
                              bool canAccessFriendList, std::optional<int> index) {
    SquadRowBase::Init(std::move(profile), canAccessFriendList, index);
    ReplaceButton(addButton, this, "invite", [this] { Background(OnClickAdd()); });
}

// Picks the first state that applies, in the order of the tests. Reaching the requirement exactly
// is enough: with 500 required, 499 trophies give NotEnoughTrophies and 500 go on to the squad
// tests. Without a squad event the requirement is 0, and only the full team test can then keep a
// candidate from being Available.
void SquadProfileFriend::SetState(const SquadFriendCandidate& candidate) {
    const int32_t required = SquadEvent ? SquadEvent->GetTrophyRequirementValue() : 0;
    // Too few trophies says more than anything else, even for a squad mate.
    if (candidate.trophies < required) {
        if (trophiesText) trophiesText->SetColor(notEnoughTrophiesColor);
        SetState(State::NotEnoughTrophies);
        return;
    }
    if (trophiesText) trophiesText->SetColor(enoughTrophiesColor);
    const std::string userId = IdOf(candidate);
    if (SquadEvent && SquadEvent->IsUserInSquad(userId))
        SetState(State::AlreadyInSquad);
    else if (candidate.squadIsFull)
        SetState(State::FullTeam);
    else if (SquadEvent && SquadEvent->NetworkHandler()->AlreadySentInvite(userId))
        SetState(State::AlreadySentInvitation);
    else
        SetState(State::Available);
}

// Shows the first holder listed for the state and hides all the others, including a later one for
// the same state. If no holder has the state, everything ends hidden.
void SquadProfileFriend::SetState(State state) {
    _state = state;
    _hasState = true;
    const StateHolder* shown = nullptr;
    for (const StateHolder& holder : stateHolders) {
        if (!shown && holder.state == state) {
            shown = &holder;
            continue;
        }
        for (const auto& object : holder.objects) SetShown(object, false);
        SetShown(holder.background, false);
    }
    if (!shown) return;
    // Switched on only after the other holders are switched off, so an object that several holders
    // share ends visible.
    for (const auto& object : shown->objects) SetShown(object, true);
    SetShown(shown->background, true);
}

void SquadProfileFriend::DisplayNotEnoughTrophiesText(int32_t requiredTrophies) {
    // The translated text carries ":X:" where the number goes: "Reach :X: trophies" with 500
    // becomes "Reach 500 trophies".
    FlyText(ReplaceAllIn(uiflow::Localize::Translate(SQUAD_TROPHY_REQUIREMENT_KEY),
                         ":X:", std::to_string(requiredTrophies)));
    if (!trophiesText) return;
    // A second press finishes the running shake before the next one starts.
    if (_shake.IsActive()) _shake.Kill(true);
    engine::animation::ShakeSettings settings;
    settings.strength = {25, 25, 25};
    settings.vibrato = 20;
    settings.randomness = 90;
    settings.fadeOut = true;
    // Kept in a member, so that the next press can finish it and OnDestroy can stop it.
    _shake = Sequence::Create(*this);
    _shake.Append(Tweens::Shake(trophiesText->GetTransform(),
                                engine::animation::ShakeProperty::Position, settings, 0.4f));
}

void SquadProfileFriend::PlaySendAnimation() {
    if (letterAnimation && !letterClip.empty()) letterAnimation->Play(letterClip);
}

engine::Task<void> SquadProfileFriend::OnClickAdd() {
    // Taken before the wait: during the request the row may be given another profile or be
    // destroyed, while the invitation still concerns the player who was pressed.
    const engine::Ref<SquadProfileFriend> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> profile = _friendProfile;
    const std::shared_ptr<SquadTrainingEvent> event = SquadEvent;
    if (!profile || !event) co_return;
    const int32_t required = event->GetTrophyRequirementValue();
    // SetState does not lock the button, so the press itself has to refuse a player with too few
    // trophies. It explains why and sends nothing.
    if (profile->trophies < required) {
        DisplayNotEnoughTrophiesText(required);
        co_return;
    }
    // Locked for the length of the request, so that impatient presses do not send the invitation
    // again.
    if (addButton) addButton->SetInteractable(false);
    Dispatch(SquadFriendsPopup::OnLoadingStart{});
    const std::string error = co_await event->NetworkHandler()->SendInvite(*profile);
    // Sent before the row is tested, so a loading mark started above ends even if the row has gone
    // meanwhile.
    Dispatch(SquadFriendsPopup::OnLoadingFinish{});
    if (!self) co_return;
    if (addButton) addButton->SetInteractable(true);
    // An empty error means success. After a failure the row keeps its state and its button works
    // again, so the player can retry.
    if (!error.empty()) co_return;
    SetState(State::AlreadySentInvitation);
    PlaySendAnimation();
}

// ---- A received invitation -----------------------------------------------------------------

void SquadProfileInvite::Init(std::shared_ptr<QuorvaneSocialProfile> profile,
                              bool canAccessFriendList, std::optional<int> index) {
    SquadRowBase::Init(std::move(profile), canAccessFriendList, index);
    // A refused invitation leaves its row shrunk to nothing with both buttons locked, as Answer
    // does; a row used again has to undo both.
    GetTransform().SetLocalScale({1, 1, 1});
    SetPressable(true);
    ReplaceButton(addButton, this, "accept", [this] { Background(Answer(true)); });
    ReplaceButton(dismissButton, this, "dismiss", [this] { Background(Answer(false)); });
}

// Both buttons change together, so one invitation cannot be accepted and refused at once.
void SquadProfileInvite::SetPressable(bool pressable) {
    if (addButton) addButton->SetInteractable(pressable);
    if (dismissButton) dismissButton->SetInteractable(pressable);
}

// Serves both buttons. The profile and event are copied before the request, and the row is touched
// after it only if it still exists.
engine::Task<void> SquadProfileInvite::Answer(bool accept) {
    const engine::Ref<SquadProfileInvite> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> profile = _friendProfile;
    const std::shared_ptr<SquadTrainingEvent> event = SquadEvent;
    if (!profile || !event) co_return;
    SetPressable(false);
    Dispatch(OnLoadNeededEvent{});
    const std::string error = co_await event->NetworkHandler()->AcceptSquadInvite(*profile, accept);
    Dispatch(OnLoadFinishedEvent{});
    const std::string name = NameOf(profile);
    // Each pairing of answer and outcome has its own text: accepting gives PLAYER_JOINING or
    // INVITE_FAILURE, refusing gives DISMISS_SUCCESS or DISMISS_FAILURE.
    const char* format = accept ? (error.empty() ? PLAYER_JOINING : INVITE_FAILURE)
                                : (error.empty() ? DISMISS_SUCCESS : DISMISS_FAILURE);
    FlyText(ReplaceAllIn(ReplaceAllIn(format, "{{USER_ID}}", name), "{{ERROR}}", error));
    if (accept) {
        // Once the player has joined, the friends popup closes, so the buttons can stay locked. A
        // failed attempt gives them back for another try.
        if (error.empty())
            UIFlowManager::CloseElement(UIIds::PopupSquadFriends);
        else if (self)
            SetPressable(true);
        co_return;
    }
    if (!self) co_return;
    // Refused, whatever the server said: the row shrinks away and its list takes it back.
    const std::string inviterId = IdOf(*profile);
    // The list is told only when the 0.3 s shrinking is over, so the row it takes back is already
    // out of sight. The inviter's id is captured by value, since the row's own profile may have
    // changed by then.
    Sequence::Create(*this)
        .Append(Tweens::LocalScale(GetTransform(), {0, 0, 0}, 0.3f).SetEase(Ease::InBack))
        .AppendCallback(engine::Callback<void()>(this, "dismissed", [self, inviterId] {
            if (!self) return;
            OnDismissInviteAnimation done;
            done.container = self;
            done.userId = inviterId;
            Dispatch(done);
        }));
}

// ---- A suggested player --------------------------------------------------------------------

void SquadProfileRecommended::Init(std::shared_ptr<QuorvaneSocialProfile> profile,
                                   bool canAccessFriendList, std::optional<int> index) {
    SquadRowBase::Init(std::move(profile), canAccessFriendList, index);
    // OnClickDismiss hides the row when no suggestion is left and locks the buttons before a swap.
    // Init undoes both, which is also how the buttons come back after each swap.
    GetSceneObject().SetActive(true);
    SetPressable(true);
    AttachButtons();
}

void SquadProfileRecommended::AttachButtons() {
    ReplaceButton(addRecommended, this, "invite", [this] { Background(OnClickAdd()); });
    ReplaceButton(dismissRecommended, this, "dismiss", [this] { OnClickDismiss(); });
}

// Inviting and dismissing are locked together, because both end in a dismissal of the same
// suggestion.
void SquadProfileRecommended::SetPressable(bool pressable) {
    if (addRecommended) addRecommended->SetInteractable(pressable);
    if (dismissRecommended) dismissRecommended->SetInteractable(pressable);
}

engine::Task<void> SquadProfileRecommended::OnClickAdd() {
    const engine::Ref<SquadProfileRecommended> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> profile = _friendProfile;
    const std::shared_ptr<SquadTrainingEvent> event = SquadEvent;
    if (!profile || !event) co_return;
    // Locked until the answer is in. A failure unlocks the buttons below, while a success leaves
    // that to the swap that follows.
    SetPressable(false);
    Dispatch(SquadFriendsPopup::OnLoadingStart{});
    const std::string error = co_await event->NetworkHandler()->SendInvite(*profile);
    Dispatch(SquadFriendsPopup::OnLoadingFinish{});
    // A coach in another squad is no failure to report: the handler has told the player why, and
    // a second text would cover it.
    if (error != SquadNetworkHandler::ALREADY_IN_SQUAD_ERROR) {
        FlyText(ReplaceAllIn(
            error.empty() ? SquadProfilePage::INVITE_SUCCESS : SquadProfilePage::INVITE_FAILURE,
            "{{USER_NAME}}", NameOf(profile)));
    }
    if (!self) co_return;
    if (!error.empty()) {
        SetPressable(true);
        co_return;
    }
    // An invited player leaves the suggestions just as a dismissed one does, so the next
    // suggestion takes the row.
    OnClickDismiss();
}

// Takes the shown player off the suggestions and puts the next one in the same row. The network
// handler makes the change at once and without waiting; only the swap on screen takes time.
void SquadProfileRecommended::OnClickDismiss() {
    if (!_friendProfile || !SquadEvent) return;
    const std::shared_ptr<QuorvaneSocialProfile> old = _friendProfile;
    const std::optional<QuorvaneSocialProfile> next =
        SquadEvent->NetworkHandler()->DismissRecommendation(IdOf(*old));
    if (!next) {
        // With no suggestion left the row hides and announces the old profile alone; the unset new
        // profile tells listeners that nothing took its place.
        GetSceneObject().SetActive(false);
        social::OnDismissRecommendationEvent event;
        event.oldProfile = old;
        Dispatch(event);
        return;
    }
    // Keeps a press during the animation from acting on the player who is on the way out. Init,
    // called through UpdateProfile, unlocks the buttons again.
    SetPressable(false);
    auto shared = std::make_shared<QuorvaneSocialProfile>(*next);
    const engine::Ref<SquadProfileRecommended> self(this);
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    // The canvas group is optional; without it the next player appears at once, with no animation.
    if (!group) {
        UpdateProfile(shared);
        return;
    }
    engine::Transform& content = group->GetTransform();
    // Scale and alpha are set to full first, so that a swap starts from the same look even if an
    // earlier one was cut short.
    content.SetLocalScale({1, 1, 1});
    group->SetAlpha(1);
    // Fading out and shrinking run together for 0.2 s, the profile changes while nothing is
    // visible, and the reverse takes another 0.2 s, about 0.4 s in all.
    Sequence::Create(*this)
        .Append(Fade(*group, 0))
        .Join(Tweens::LocalScale(content, {0, 0, 0}, kFade).SetEase(Ease::InOutBack))
        .AppendCallback(engine::Callback<void()>(this, "next",
                                                 [self, shared] {
                                                     if (self) self->UpdateProfile(shared);
                                                 }))
        .Append(Fade(*group, 1))
        .Join(Tweens::LocalScale(content, {1, 1, 1}, kFade).SetEase(Ease::InOutBack));
}

// Announces the change before Init, because Init overwrites _friendProfile, which is the old
// profile the event has to carry. Init then binds the new player and attaches the handlers removed
// here.
void SquadProfileRecommended::UpdateProfile(std::shared_ptr<QuorvaneSocialProfile> next) {
    if (addRecommended) addRecommended->onClick.RemoveAll();
    if (dismissRecommended) dismissRecommended->onClick.RemoveAll();
    social::OnDismissRecommendationEvent event;
    event.oldProfile = _friendProfile;
    event.newProfile = next;
    Dispatch(event);
    Init(std::move(next), true, std::nullopt);
}

// ---- A mate to keep in touch with ----------------------------------------------------------

void SquadProfileStayInTouch::Init(std::shared_ptr<QuorvaneSocialProfile> profile,
                                   bool canAccessFriendList, std::optional<int> index) {
    FriendContainer::Init(std::move(profile), canAccessFriendList, index);
    if (!_friendProfile) return;
    auto* friends = RunningManager<social::FriendListManager>();
    // Without a running friend list the mate counts as no friend, so the add button is offered; a
    // press then ends without a request, since OnClickAdd needs the list too.
    const bool isFriend = friends && friends->IsFriend(IdOf(*_friendProfile));
    if (addButton) {
        addButton->GetSceneObject().SetActive(!isFriend);
        // A successful OnClickAdd shrinks the button to nothing, so a reused row has to bring it
        // back to full size.
        addButton->GetTransform().SetLocalScale({1, 1, 1});
        ReplaceButton(addButton, this, "add", [this] { Background(OnClickAdd()); });
    }
    SetShown(alreadyFriendBackground, isFriend);
    if (alreadyFriendBackground) alreadyFriendBackground->GetTransform().SetLocalScale({1, 1, 1});
    SetShown(friendBackground, !isFriend);
}

void SquadProfileStayInTouch::SetContribution(int32_t value) {
    // This row uses the field for trophies to show the mate's contribution.
    if (trophiesText) trophiesText->SetText(fmt::format("{}", value));
}

// Asks the friend list to add the mate and, on success, lets the button shrink while the friend
// mark grows in its place. On failure the button is unlocked for another try.
engine::Task<void> SquadProfileStayInTouch::OnClickAdd() {
    const engine::Ref<SquadProfileStayInTouch> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> profile = _friendProfile;
    auto* friends = RunningManager<social::FriendListManager>();
    if (!profile || !friends) co_return;
    if (addButton) addButton->SetInteractable(false);
    Dispatch(stay_in_touch::OnLoadingStart{});
    const bool added = co_await friends->TryAddFriend(IdOf(*profile), "PopupSquadStayInTouch");
    Dispatch(stay_in_touch::OnLoadingFinish{});
    if (!added) {
        FlyText(
            ReplaceAllIn(uiflow::Localize::Translate(ERROR_KEY), "{{USER_NAME}}", NameOf(profile)));
        if (self && addButton) addButton->SetInteractable(true);
        co_return;
    }
    FlyText(uiflow::Localize::Translate(NEW_FRIEND_KEY));
    if (!self) co_return;
    if (addButton) {
        // The button stays active while it shrinks, so its handler goes first and a late press
        // cannot add the friend again.
        addButton->onClick.RemoveAll();
        Sequence::Create(*addButton)
            .Append(Tweens::LocalScale(addButton->GetTransform(), {0, 0, 0}, 0.2f)
                        .SetEase(Ease::InBack));
    }
    if (alreadyFriendBackground) {
        engine::Transform& background = alreadyFriendBackground->GetTransform();
        // Set to nothing before the object is switched on, so the mark does not flash at full size
        // before it grows.
        background.SetLocalScale({0, 0, 0});
        alreadyFriendBackground->SetActive(true);
        Sequence::Create(*alreadyFriendBackground)
            .Append(Tweens::LocalScale(background, {1, 1, 1}, 0.2f).SetEase(Ease::OutBack));
    }
}

// ---- A place of the squad ------------------------------------------------------------------

void SquadProfilePage::Init(std::shared_ptr<QuorvaneSocialProfile> profile,
                            bool canAccessFriendList, std::optional<int> index) {
    // No profile means a free place, shown here without pending invitations and without an add
    // button.
    if (!profile) {
        ShowAsEmpty(0, false);
        return;
    }
    SquadRowBase::Init(std::move(profile), canAccessFriendList, index);
    ShowMember(index);
}

void SquadProfilePage::Init(const SquadMember& member, bool canAccessFriendList,
                            std::optional<int> rank, int32_t pendingInvites) {
    // A member without a user id stands for a free place of the squad. It still shows the count of
    // pending invitations.
    if (!member.profile.userId) {
        ShowAsEmpty(pendingInvites, false);
        return;
    }
    // The member is only borrowed, so the row keeps a copy of the profile. The base gets no index,
    // since the rank goes to ShowMember instead.
    SquadRowBase::Init(std::make_shared<QuorvaneSocialProfile>(member.profile), canAccessFriendList,
                       std::nullopt);
    InitFire(member.isOnFire);
    DisplayRedDot(pendingInvites);
    ShowMember(rank);
}

// Turns the place from empty to taken and so undoes what ShowAsEmpty did. The base's Init has to
// come first, since PrepareWakeUp reads the profile it sets.
void SquadProfilePage::ShowMember(std::optional<int> rank) {
    ShowGroup(friendCanvasGroup, true);
    ShowGroup(emptyGroup, false);
    if (wakeUpButton) {
        // ShowAsEmpty stops the button's image from taking presses; a taken place needs it to take
        // them again.
        if (auto* image = wakeUpButton->GetSceneObject().GetComponent<engine::ui::Graphic>())
            image->SetRaycastTarget(true);
    }
    // The rank shown is the one given, not the place in the list.
    if (rankDisplayHandler) {
        rankDisplayHandler->GetSceneObject().SetActive(rank.has_value());
        if (rank) rankDisplayHandler->SetRank(*rank);
    }
    // PopContribution can leave the number at another scale, which must not carry over to the next
    // member.
    if (contribution) contribution->GetTransform().SetLocalScale({1, 1, 1});
    _isEmpty = false;
    PrepareWakeUp();
}

// Drops the profile, so that the other methods find nobody here: a press opens no page, the online
// mark is not updated and no wake-up button is prepared.
void SquadProfilePage::ShowAsEmpty(int32_t pendingInvites, bool withAddButton) {
    _friendProfile.reset();
    ShowGroup(friendCanvasGroup, false);
    if (wakeUpButton) {
        if (auto* image = wakeUpButton->GetSceneObject().GetComponent<engine::ui::Graphic>())
            image->SetRaycastTarget(false);
        wakeUpButton->GetSceneObject().SetActive(false);
    }
    ShowGroup(emptyGroup, true);
    SetShown(addButtonObject, withAddButton);
    SetPlayerName("");
    SetShown(friendBackground, false);
    SetShown(playerBackground, false);
    DisplayRedDot(pendingInvites);
    if (addButtonEmpty) {
        // Cleared even when no add button is wanted, so that a handler from an earlier showing
        // does not stay on a place that should not offer it.
        addButtonEmpty->onClick.RemoveAll();
        if (withAddButton)
            addButtonEmpty->onClick.Add(this, "empty", [this] { Background(OnClickEmpty()); });
    }
    _isEmpty = true;
}

void SquadProfilePage::InitFire(bool onFire) { SetShown(fireObject, onFire); }

void SquadProfilePage::DisplayRedDot(int32_t pendingInvites) {
    if (letterBackgroundImage) {
        // A single pending invitation is enough for the other background. A sprite name left empty
        // keeps the picture that is there.
        const std::string& sprite =
            pendingInvites > 0 ? hasInviteBackground : hasNoInviteBackground;
        if (!sprite.empty()) letterBackgroundImage->SetSprite(sprite);
    }
    if (RedDotUI* badge = redDotUI.Get()) {
        // The badge is emptied before the new count is set, so nothing from the previous one
        // remains.
        badge->Reset();
        RedDotManagerSetup::SetNewPendingInvites(pendingInvites, *badge, kBadgeRed);
    }
}

void SquadProfilePage::DisplayContribution(int32_t power) {
    if (contribution) contribution->SetText(fmt::format("{}", power));
}

// Returns the sequence, so the caller can add further steps. The text jumps to `fromScale` as soon
// as this is called and not when the tween begins, then goes to `toScale` in 0.2 s. Without a
// contribution text the sequence comes back empty but can still be used.
Sequence SquadProfilePage::PopContribution(float fromScale, float toScale) {
    Sequence sequence = Sequence::Create(*this);
    if (!contribution) return sequence;
    engine::Transform& text = contribution->GetTransform();
    text.SetLocalScale({fromScale, fromScale, fromScale});
    sequence.Append(
        Tweens::LocalScale(text, {toScale, toScale, toScale}, 0.2f).SetEase(Ease::OutBack));
    return sequence;
}

// The rank shrinks away for 0.1 s, changes while it cannot be seen, and grows back for 0.1 s. The
// step in the middle tests the widget again, as it may be gone by then. Without a rank widget an
// empty sequence is returned.
Sequence SquadProfilePage::UpdateRank(int rank) {
    Sequence sequence = Sequence::Create(*this);
    if (!rankDisplayHandler) return sequence;
    const engine::Ref<uiflow::RankDisplayHandler> widget = rankDisplayHandler;
    engine::Transform& transform = widget->GetTransform();
    sequence.Append(Tweens::LocalScale(transform, {0, 0, 0}, 0.1f).SetEase(Ease::OutBack))
        .AppendCallback(engine::Callback<void()>(this, "rank",
                                                 [widget, rank] {
                                                     if (widget) widget->SetRank(rank);
                                                 }))
        .Append(Tweens::LocalScale(transform, {1, 1, 1}, 0.1f).SetEase(Ease::OutBack));
    return sequence;
}

void SquadProfilePage::SetProfileButton(bool enabled) {
    if (openProfileButton) openProfileButton->SetInteractable(enabled);
}

void SquadProfilePage::UpdateIsOnline(bool online) {
    // A free place has no profile, and so no user whose status could be shown.
    if (onlineFlag && _friendProfile) onlineFlag->Init(IdOf(*_friendProfile), online);
}

engine::Task<void> SquadProfilePage::OnClickEmpty() {
    // The copy keeps the squad event alive until the friends popup's opening has finished.
    const std::shared_ptr<SquadTrainingEvent> event = SquadEvent;
    if (!event) co_return;
    co_await SquadFriendsPopup::OpenFor(event);
}

// Starts from a hidden button without handlers and brings it back only when all of these hold: the
// place has a mate, the mate is not the player, there is a squad event, and the network handler
// says the mate should be woken up. A row that is used again thus does not keep the former mate's
// button.
void SquadProfilePage::PrepareWakeUp() {
    if (!wakeUpButton) return;
    wakeUpButton->GetSceneObject().SetActive(false);
    wakeUpButton->onClick.RemoveAll();
    if (!_friendProfile || _friendProfile->isPlayer() || !SquadEvent) return;
    if (!SquadEvent->NetworkHandler()->ShouldBeWokenUp(IdOf(*_friendProfile))) return;
    wakeUpButton->onClick.Add(this, "wake up", [this] { Background(WakeUp()); });
    wakeUpButton->GetSceneObject().SetActive(true);
    // WakeUp may have left the button at zero scale, if its return was cut short.
    wakeUpButton->GetTransform().SetLocalScale({1, 1, 1});
}

// Sends the cheer to the mate. On success it announces it on the bus, reports it to analytics and
// leaves the button hidden; on failure it explains and lets the button grow back.
engine::Task<void> SquadProfilePage::WakeUp() {
    const engine::Ref<SquadProfilePage> self(this);
    const std::shared_ptr<QuorvaneSocialProfile> profile = _friendProfile;
    const std::shared_ptr<SquadTrainingEvent> event = SquadEvent;
    if (!profile || !event) co_return;
    // Hidden before the request, so the same mate cannot be cheered twice while the answer is on
    // its way.
    if (wakeUpButton) wakeUpButton->GetSceneObject().SetActive(false);
    const bool woken = co_await event->NetworkHandler()->TryToWakeUp(*profile);
    if (woken) {
        CheerUpSquadMember cheered;
        cheered.player = *profile;
        Dispatch(cheered);
        // Reporting depends on the analytics service being there; the cheer itself is already
        // announced above.
        if (auto* analytics = pellwick::services::ServicesManager::Instance()
                                  .GetService<pellwick::analytics::AnalyticsService>()) {
            pellwick::analytics::AnalyticsParameters parameters;
            parameters.insert_or_assign("squad_partner_option_id", IdOf(*profile));
            social::QuorvaneSocialService* social = social::QuorvaneSocialService::Instance();
            // An unknown user or language is sent as an empty text, so the report carries all
            // three keys each time.
            parameters.insert_or_assign("social_id", social ? social->UserId() : std::string());
            auto* languages = RunningManager<uiflow::LanguageSettingsManager>();
            parameters.insert_or_assign(
                "language", languages ? languages->Language().value_or("") : std::string());
            analytics->SendEvent(SENT_CHEER_ANALYTICS_KEY, 1, &parameters);
        }
        co_return;
    }
    FlyText(ReplaceAllIn(uiflow::Localize::Translate(CHEER_UP_ERROR_KEY), "{{USER_NAME}}",
                         NameOf(profile)));
    // The mate stays asleep: the button comes back for another try.
    if (!self || !wakeUpButton) co_return;
    engine::Transform& button = wakeUpButton->GetTransform();
    // The button is at zero scale when it is switched on, so it grows into view instead of
    // appearing at full size first.
    button.SetLocalScale({0, 0, 0});
    wakeUpButton->GetSceneObject().SetActive(true);
    Sequence::Create(*this).Append(
        Tweens::LocalScale(button, {1, 1, 1}, 0.3f).SetEase(Ease::OutBack));
}

void SquadProfilePage::OnDestroy() {
    // Removes only the handlers this row owns, unlike the RemoveAll used when the button is
    // prepared.
    if (wakeUpButton) wakeUpButton->onClick.RemoveAllOf(this);
    SquadRowBase::OnDestroy();
}

// ---- The squad list's element --------------------------------------------------------------

std::unordered_map<const engine::SceneObject*, engine::Ref<social::SquadProfileContainer>>&
SquadContainerScrollableElement::SceneObjectToInstance() {
    // One map for all elements: the element that fills an instance on becoming visible need not be
    // the one that made it, so rows are found by their scene object. The references do not keep
    // the rows, so a found entry still has to be tested.
    static std::unordered_map<const engine::SceneObject*,
                              engine::Ref<social::SquadProfileContainer>>
        rows;
    return rows;
}

// The base is initialised first and gets `params` as a whole; only then is it moved into
// _squadParams. The prefab's size and scale are noted here, so that OnBecameVisible can give them
// to each instance.
SquadContainerScrollableElement::SquadContainerScrollableElement(social::SquadInitParams params)
    : FriendContainerScrollableElement(params), _squadParams(std::move(params)) {
    if (Prefab) {
        OverrideSize = Prefab->SizeDelta();
        OverrideScale = Prefab->LocalScale();
    }
}

// Makes a row from the prefab, switches it on in case the prefab is kept inactive, and records it
// for OnBecameVisible. Prefab must be set, and its transform must be a RectTransform, because the
// cast at the end does not check.
engine::ui::RectTransform& SquadContainerScrollableElement::Instantiate(
    engine::ui::RectTransform& parent) {
    auto& copy = engine::SceneObject::Instantiate(Prefab->GetSceneObject(), &parent);
    copy.SetActive(true);
    engine::Ref<social::SquadProfileContainer> row(
        copy.GetComponent<social::SquadProfileContainer>());
    if (row) row->Init(_squadParams, _squadParams.canAccessFriendList);
    SceneObjectToInstance()[&copy] = row;
    return static_cast<engine::ui::RectTransform&>(copy.GetTransform());
}

// Binds this element's profile to the instance the scroller gave it. An instance that has no
// recorded row, or whose row is gone, is left alone.
void SquadContainerScrollableElement::OnBecameVisible(social::FriendListScrollerItem& item, int) {
    if (!item.instance) return;
    const auto& rows = SceneObjectToInstance();
    const auto found = rows.find(&item.instance->GetSceneObject());
    if (found == rows.end() || !found->second) return;
    if (QuorvaneSocialProfile* profile = _squadParams.friendProfile.get()) {
        social::FriendListManager* friends = _friendListManager.Get();
        // The player is not in their own friend list, so their status comes from the connection
        // itself. Without a friend list everyone counts as offline. The result is written into the
        // shared profile before the row reads it.
        if (profile->isPlayer())
            profile->online =
                friends && friends->PlayerConnectionStatus() ==
                               pellwick::social::AAuthModule::ConnectionStatus::ONLINE;
        else
            profile->online = friends && friends->IsFriendOnline(IdOf(*profile));
    }
    social::SquadProfileContainer& row = *found->second;
    // Set before Init, since a reused row would otherwise be initialised with the event of its
    // former use.
    row.SquadEvent = _squadParams.squadEvent;
    row.Init(_squadParams, _squadParams.canAccessFriendList);
    // Applied after Init, so that the prefab's size and scale stand whatever Init did to them.
    item.instance->SetSizeDelta(OverrideSize);
    item.instance->SetLocalScale(OverrideScale);
}

engine::ui::RectTransform* SquadFriendListVerticalScroller::OwnRect() {
    // Looked up at the first call and kept, unless the data has set it already. On an object whose
    // transform is no RectTransform the result is null, so callers have to allow for that.
    if (!OwnRectTransform)
        OwnRectTransform = engine::Ref<engine::ui::RectTransform>(
            dynamic_cast<engine::ui::RectTransform*>(&GetTransform()));
    return OwnRectTransform.Get();
}

// ---- Reflection ----------------------------------------------------------------------------

REGISTER_TYPE(SquadProfileFriend::State) {
    using S = SquadProfileFriend::State;
    // These names are how the data spells the state of each holder in `stateHolders`, so renaming
    // one breaks the prefabs that use it.
    type.Value("Available", S::Available);
    type.Value("AlreadySentInvitation", S::AlreadySentInvitation);
    type.Value("FullTeam", S::FullTeam);
    type.Value("AlreadyInSquad", S::AlreadyInSquad);
    type.Value("NotEnoughTrophies", S::NotEnoughTrophies);
}

REGISTER_TYPE(SquadProfileFriend::StateHolder) {
    using H = SquadProfileFriend::StateHolder;
    type.Field("state", &H::state);
    type.Field("objects", &H::objects);
    // A holder may do without a background; SetShown skips an unset one.
    type.Field("background", &H::background, engine::Optional);
}

REGISTER_TYPE(SquadRowBase, social::FriendContainer) {}

REGISTER_TYPE(SquadProfileFriend, SquadRowBase) {
    using T = SquadProfileFriend;
    type.Field("addButton", &T::addButton);
    type.Field("stateHolders", &T::stateHolders);
    // Without the animation an invitation is still sent and marked, only no letter flies.
    type.Field("letterAnimation", &T::letterAnimation, engine::Optional);
    type.Field("letterClip", &T::letterClip);
    type.Field("notEnoughTrophiesColor", &T::notEnoughTrophiesColor);
    type.Field("enoughTrophiesColor", &T::enoughTrophiesColor);
}

REGISTER_TYPE(SquadProfileInvite, SquadRowBase) {
    type.Field("addButton", &SquadProfileInvite::addButton);
    type.Field("dismissButton", &SquadProfileInvite::dismissButton);
}

REGISTER_TYPE(SquadProfileRecommended, SquadRowBase) {
    using T = SquadProfileRecommended;
    // Without it OnClickDismiss changes the player with no fade.
    type.Field("canvasGroup", &T::canvasGroup, engine::Optional);
    type.Field("dismissRecommended", &T::dismissRecommended);
    type.Field("addRecommended", &T::addRecommended);
}

REGISTER_TYPE(SquadProfileStayInTouch, social::FriendContainer) {
    using T = SquadProfileStayInTouch;
    type.Field("alreadyFriendBackground", &T::alreadyFriendBackground, engine::Optional);
    type.Field("addButton", &T::addButton);
}

REGISTER_TYPE(SquadFriendListVerticalScroller, social::FriendlistVerticalScroller) {
    // May stay unset, since OwnRect finds the transform by itself.
    type.Field("OwnRectTransform", &SquadFriendListVerticalScroller::OwnRectTransform,
               engine::Optional);
}

REGISTER_TYPE(SquadProfilePage, SquadRowBase) {
    using T = SquadProfilePage;
    type.Field("emptyGroup", &T::emptyGroup);
    type.Field("friendCanvasGroup", &T::friendCanvasGroup);
    // The fields marked optional from here on are each tested before use, so a squad place prefab
    // can leave out the parts it does not show.
    type.Field("contribution", &T::contribution, engine::Optional);
    type.Field("addButtonEmpty", &T::addButtonEmpty, engine::Optional);
    type.Field("letterBackgroundImage", &T::letterBackgroundImage, engine::Optional);
    type.Field("hasInviteBackground", &T::hasInviteBackground);
    type.Field("hasNoInviteBackground", &T::hasNoInviteBackground);
    type.Field("redDotUI", &T::redDotUI, engine::Optional);
    type.Field("wakeUpButton", &T::wakeUpButton, engine::Optional);
    type.Field("fireObject", &T::fireObject, engine::Optional);
    type.Field("addButtonObject", &T::addButtonObject, engine::Optional);
}

}  // namespace game::liveevents
