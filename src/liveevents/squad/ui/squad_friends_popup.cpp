/*
 * Fills the squad friends popup with invitations received, suggested players and sorted friends.
 * OpenFor fetches the candidates and sends them in an OpenParam through UIFlowManager;
 * SquadFriendsLoader picks the prefab key, and OnOpen stores the lists, plays the opening clip and
 * puts off FillList until the clip's length has passed. The `_open` flag guards against what comes
 * back late, such as a fetch or a delayed callback, and OnClose clears it before it gives the
 * pooled rows back. While open, bus events, notifications and the closing of the squad page either
 * adjust the view or end in Close.
 */
#include "liveevents/squad/ui/squad_friends_popup.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "extensions/tasks/tasks_extensions.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "services/logging/zem_log.h"
#include "social/game/friend_list_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using engine::animation::Ease;
using engine::animation::Sequence;
using engine::animation::Tweens;
using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

constexpr const char* kLogEmitter = "SquadFriendsPopup";
// How long FillList keeps scrolling locked and the loading object shown after it has placed the
// rows.
constexpr float kScrollDelay = 1.0f;

// Looks the bus up anew at each call and gives null while no EventBusScriptable is running, so
// callers must check the result.
events::EventBus* Bus() {
    auto* holder = RunningManager<events::EventBusScriptable>();
    return holder ? &holder->GetEventBus() : nullptr;
}

std::string IdOf(const QuorvaneSocialProfile& profile) { return profile.userId.value_or(""); }

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// `field` is a pointer to member, so a screen names its own field of the theme and shares this
// lookup, as GetPrefabKey does with SquadFriendsTemplate. `themes` is a local that the lookup
// fills, hence the key is returned as a copy.
std::string SquadThemedKey(const std::string& eventId,
                           std::optional<std::string> gamedata::LiveEventThemes::* field) {
    const auto liveOps = gamedata::GameDataLoader::GetLiveOps();
    gamedata::LiveEventThemes themes;
    if (!liveOps || !liveOps->LiveEventThemesConfig().TryGetLiveEventThemes(eventId, themes))
        return {};
    const std::optional<std::string>& key = themes.*field;
    return key ? *key : std::string();
}

// ---- Opening -------------------------------------------------------------------------------

engine::Task<void> SquadFriendsPopup::OpenFor(std::shared_ptr<SquadTrainingEvent> event) {
    // `event` is taken by value, so the coroutine itself keeps it alive across the await.
    if (!event) co_return;
    SquadCandidates candidates;
    try {
        candidates = co_await event->NetworkHandler()->GetCandidates();
    } catch (const std::exception& error) {
        // The failure ends here, before CloseElement is reached, so the squad leaderboard stays as
        // it was.
        ZemLog::Error(kLogEmitter, fmt::format("Could not fetch candidates and pending invites: {}",
                                               error.what()));
        co_return;
    }
    OpenParam param;
    param.squadEvent = event;
    // Read after the await, so the popup gets the invitations cached at the moment it opens, not
    // those from when the fetch began.
    param.pendingInvites = event->NetworkHandler()->CachedPendingInvites;
    param.candidates = std::move(candidates);
    UIFlowManager::CloseElement(UIIds::PopupSquadLeaderBoard);
    UIFlowManager::OpenElement(UIIds::PopupSquadFriends, uiflow::Payload::Of(std::move(param)),
                               uiflow::OpenType::DEFAULT);
}

void SquadFriendsPopup::SortCandidates(std::vector<SquadFriendCandidate>& friends,
                                       const SquadTrainingEvent& event) {
    const SquadNetworkHandler& handler = *event.NetworkHandler();
    // Tuples compare from left to right and false sorts before true, so trophies decide only
    // between friends equal in the three flags; they are negated to put the highest first. Friends
    // with 300 and 500 trophies and no flag set give (0,0,0,-300) and (0,0,0,-500), so the one
    // with 500 leads. One with 900 who already has an invite gives (0,0,1,-900) and comes after
    // both.
    const auto key = [&](const SquadFriendCandidate& candidate) {
        const std::string userId = IdOf(candidate);
        return std::make_tuple(event.IsUserInSquad(userId), candidate.squadIsFull,
                               handler.AlreadySentInvite(userId), -int64_t(candidate.trophies));
    };
    engine::StableSort(friends.begin(), friends.end(),
                       [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

void SquadFriendsPopup::OnOpen(const uiflow::Payload& payload) {
    UIFlowManager::AddListener(
        UIFlowManager::State::Close, UIIds::SquadEventPage,
        uiflow::CallbackDelegate(this, &SquadFriendsPopup::OnSquadPageClosed));
    // OnDismissRecommendation scales this panel to zero and grows it back; the reset covers a
    // growth that was cut short in an earlier opening.
    if (noRecommendedObject) noRecommendedObject->GetTransform().SetLocalScale({1, 1, 1});
    const OpenParam* param = payload.TryAs<OpenParam>();
    if (!param)
        throw std::invalid_argument(
            fmt::format("Payload of type {} is not supported",
                        payload.HasValue() ? payload.TypeName() : std::string("none")));
    // Must be set before the opening sequence ends, as FillList and Close do nothing while it is
    // false.
    _open = true;
    _squadEvent = param->squadEvent;
    _pendingInvites = param->pendingInvites.value_or(std::vector<QuorvaneSocialProfile>{});
    _candidates = param->candidates.value_or(SquadCandidates{});
    // The pools are made at the first opening and kept for later ones; OnClose releases their rows
    // but not the pools. Without a prefab there is no pool, and FillList skips that section.
    if (!_friendPool && squadProfileFriend) {
        _friendPool = std::make_unique<pool::ComponentObjectPool<SquadProfileFriend>>(
            squadProfileFriend->GetSceneObject(),
            friendParents ? &friendParents->GetTransform() : nullptr, true, 10, 100);
    }
    if (!_invitePool && invitePrefab) {
        _invitePool = std::make_unique<pool::ComponentObjectPool<SquadProfileInvite>>(
            invitePrefab->GetSceneObject(),
            inviteParents ? &inviteParents->GetTransform() : nullptr, true, 10, 100);
    }
    Listen(true);
    ShowLoading(true);

    // The element has its close clip while the popup is opening, loses it when the opening
    // sequence ends, and gets it back in OnInviteSent.
    SetCloseAnimation(closeAnimation.Get());
    if (_openSequence.IsActive()) _openSequence.Kill(true);
    // With the default folder this gives "liveevents/squad/clips/PopupSquadFriendsOpen". The same
    // path is used to play the clip and to measure it, so the interval below matches what is on
    // screen.
    const std::string openClip = clipFolder + "/" + OPEN_CLIP;
    if (closeAnimation) closeAnimation->Play(openClip);
    const float clipLength = engine::animation::ClipPlayer::ClipLength(openClip);
    // A list that is present but empty counts as given; only an unset one asks for a fetch. If
    // just one of the two is unset, FetchMissingLists still gets both. The answer is worked out
    // here because `param` points into the payload, which the delayed callback must not rely on.
    const bool fetch = _squadEvent && (!param->pendingInvites || !param->candidates);
    // The callback runs after this method has returned, so it holds a Ref it can test instead of
    // trusting `this`.
    const engine::Ref<SquadFriendsPopup> self(this);
    _openSequence = Sequence::Create(*this);
    _openSequence.AppendInterval(clipLength)
        .AppendCallback(engine::Callback<void()>(this, "opened", [self, fetch] {
            if (!self) return;
            self->SetCloseAnimation(nullptr);
            if (fetch)
                pellwick::extensions::TasksExtensions::HandleBackgroundException(
                    self->FetchMissingLists(self->_squadEvent));
            else
                self->FillList();
        }));

    auto* friends = RunningManager<social::FriendListManager>();
    // Hidden only if the friend manager is running and reports a connection; without the manager
    // the button stays visible.
    SetShown(facebookButton, !(friends && friends->IsFBConnected()));
    if (availableSlotText) {
        const std::shared_ptr<SquadStatus>& status =
            _squadEvent ? _squadEvent->NetworkHandler()->LastSquadStatus() : nullptr;
        // Without an event or a known status the count falls back to 1. With three members in the
        // status, ":X:" in the translated text becomes "3".
        const int members = status ? int(status->squadMembers.size()) : 1;
        availableSlotText->SetText(ReplaceAllIn(
            uiflow::Localize::Translate(AVAILABLE_SQUAD_SLOT_KEY), ":X:", std::to_string(members)));
    }
}

// Fetches both lists, then stores them together, so a failure in either await leaves the current
// lists untouched and FillList uncalled.
engine::Task<void> SquadFriendsPopup::FetchMissingLists(std::shared_ptr<SquadTrainingEvent> event) {
    const engine::Ref<SquadFriendsPopup> self(this);
    SquadCandidates candidates = co_await event->NetworkHandler()->GetCandidates();
    std::vector<QuorvaneSocialProfile> invites =
        co_await event->NetworkHandler()->FetchPendingInvites();
    // During the awaits the popup may have been destroyed, closed, or reopened for another event.
    // `self` has to be tested first, since the other two checks read members.
    if (!self || !_open || _squadEvent != event) co_return;
    _candidates = std::move(candidates);
    _pendingInvites = std::move(invites);
    FillList();
}

void SquadFriendsPopup::SetCloseAnimation(engine::animation::ClipPlayer* animation) {
    if (uiElement) uiElement->SetCloseAnimation(animation);
}

void SquadFriendsPopup::ShowLoading(bool shown) { SetShown(friendListLoadingObject, shown); }

// ---- Filling the list ----------------------------------------------------------------------

void SquadFriendsPopup::FillList() {
    if (!_open) return;
    if (scroller) scroller->vertical = false;
    auto* friends = RunningManager<social::FriendListManager>();
    const auto canAccess = [&](const QuorvaneSocialProfile& profile) {
        return !friends || friends->CanFriendAccessFriendList(profile);
    };

    SetShown(inviteParents, !_pendingInvites.empty());
    if (_invitePool) {
        for (const QuorvaneSocialProfile& invite : _pendingInvites) {
            SquadProfileInvite& row =
                _invitePool->Get(inviteParents ? &inviteParents->GetTransform() : nullptr);
            row.SetSquadEvent(_squadEvent);
            // The row gets its own copy of the profile, so erasing the entry from
            // `_pendingInvites` in OnDismissInvite does not touch what the row holds.
            row.Init(std::make_shared<QuorvaneSocialProfile>(invite), canAccess(invite));
        }
    }

    const auto& recommendations = _candidates.recommendations;
    SetShown(noRecommendedObject, recommendations.empty());
    // Suggestions use fixed containers instead of a pool. With three containers and two
    // suggestions, the third is switched off; suggestions beyond the number of containers are not
    // shown.
    for (size_t i = 0; i < recommendedContainers.size(); ++i) {
        SquadProfileRecommended* row = recommendedContainers[i].Get();
        if (!row) continue;
        if (i < recommendations.size()) {
            row->SetSquadEvent(_squadEvent);
            row->Init(std::make_shared<QuorvaneSocialProfile>(recommendations[i]), true);
        } else {
            row->GetSceneObject().SetActive(false);
        }
    }

    // Sorts a copy, which leaves `_candidates` in the order it was received.
    std::vector<SquadFriendCandidate> candidates = _candidates.friends;
    if (_squadEvent) SortCandidates(candidates, *_squadEvent);
    if (_friendPool) {
        for (const SquadFriendCandidate& candidate : candidates) {
            SquadProfileFriend& row =
                _friendPool->Get(friendParents ? &friendParents->GetTransform() : nullptr);
            row.SetSquadEvent(_squadEvent);
            // Only the profile part of the candidate is copied here, so the whole candidate
            // follows through SetState.
            row.Init(std::make_shared<QuorvaneSocialProfile>(candidate), true);
            row.SetState(candidate);
        }
    }
    // Needs a running manager with exactly zero friends, whereas the add-friend object below is
    // hidden only once the manager reports the maximum.
    SetShown(addFriendToPlayLabel, friends && friends->NumberOfFriends() == 0);
    SetShown(addFriendObject, !(friends && friends->HasReachedMaxFriends()));
    // Done after the friend rows are taken, so that it ends up behind them where it shares their
    // parent.
    if (addFriendObject) addFriendObject->GetTransform().SetAsLastSibling();

    if (scroller) {
        // The layout has to run before the position is set: a normalized position depends on the
        // content's size, which the new rows have just changed. The value 1 is the top.
        if (engine::ui::RectTransform* content = scroller->content.Get())
            engine::ui::LayoutPass::Run(*content);
        scroller->SetVerticalNormalizedPosition(1);
    }
    // Unlocks scrolling and hides the loading object after the delay. The `_open` test drops the
    // callback if the popup has been closed meanwhile.
    const engine::Ref<SquadFriendsPopup> self(this);
    Sequence::Create(*this)
        .AppendInterval(kScrollDelay)
        .AppendCallback(engine::Callback<void()>(this, "settled", [self] {
            if (!self || !self->_open) return;
            if (self->scroller) self->scroller->vertical = true;
            self->ShowLoading(false);
        }));
}

// The pointers are borrowed from the pool, so they should not be kept past the release of the
// rows, which OnClose does for all of them.
std::vector<SquadProfileFriend*> SquadFriendsPopup::FriendRows() const {
    std::vector<SquadProfileFriend*> rows;
    if (_friendPool)
        for (const auto& row : _friendPool->ActiveObjects())
            if (row) rows.push_back(row.Get());
    return rows;
}

std::vector<SquadProfileInvite*> SquadFriendsPopup::InviteRows() const {
    std::vector<SquadProfileInvite*> rows;
    if (_invitePool)
        for (const auto& row : _invitePool->ActiveObjects())
            if (row) rows.push_back(row.Get());
    return rows;
}

// ---- While open ----------------------------------------------------------------------------

void SquadFriendsPopup::Listen(bool listen) {
    events::EventBus* bus = Bus();
    if (listen && !_listening && bus) {
        bus->AddListener(this, &SquadFriendsPopup::OnLoadingStarted);
        bus->AddListener(this, &SquadFriendsPopup::OnLoadingFinished);
        bus->AddListener(this, &SquadFriendsPopup::OnDismissRecommendation);
        bus->AddListener(this, &SquadFriendsPopup::OnDismissInvite);
        bus->AddListener(this, &SquadFriendsPopup::OnNewPlayerJoinSquad);
        bus->AddListener(this, &SquadFriendsPopup::OnInviteSent);
        _listening = true;
    } else if (!listen && _listening) {
        if (bus) {
            bus->RemoveListener(this, &SquadFriendsPopup::OnLoadingStarted);
            bus->RemoveListener(this, &SquadFriendsPopup::OnLoadingFinished);
            bus->RemoveListener(this, &SquadFriendsPopup::OnDismissRecommendation);
            bus->RemoveListener(this, &SquadFriendsPopup::OnDismissInvite);
            bus->RemoveListener(this, &SquadFriendsPopup::OnNewPlayerJoinSquad);
            bus->RemoveListener(this, &SquadFriendsPopup::OnInviteSent);
        }
        _listening = false;
    }
    // The notification handler is attached once, however often the popup opens.
    if (_notifications) _notifications->OnNotificationReceived().RemoveAllOf(this);
    // Looked up again at each call, after the old source has been released, because the running
    // synchronizer may be a different one by now.
    _notifications = engine::Ref<social::NotificationSynchronizer>(
        RunningManager<social::NotificationSynchronizer>());
    if (listen && _notifications)
        _notifications->OnNotificationReceived().Add(this, &SquadFriendsPopup::OnNotification);
}

void SquadFriendsPopup::OnLoadingStarted(OnLoadingStart) { ShowLoading(true); }
void SquadFriendsPopup::OnLoadingFinished(OnLoadingFinish) { ShowLoading(false); }

void SquadFriendsPopup::OnDismissRecommendation(social::OnDismissRecommendationEvent event) {
    // A dismissal that brings a new profile leaves the panel alone.
    if (event.newProfile) return;
    // Counts containers still active, so the dismissed one must be inactive by the time the event
    // arrives; otherwise the panel stays hidden.
    const bool anyShown =
        std::any_of(recommendedContainers.begin(), recommendedContainers.end(),
                    [](const auto& row) { return row && row->GetSceneObject().ActiveSelf(); });
    if (anyShown || !noRecommendedObject) return;
    engine::Transform& panel = noRecommendedObject->GetTransform();
    // Set to zero before the panel is activated, so it does not appear at full size ahead of the
    // tween.
    panel.SetLocalScale({0, 0, 0});
    noRecommendedObject->SetActive(true);
    if (_noRecommendedTween.IsActive()) _noRecommendedTween.Kill(true);
    _noRecommendedTween = Sequence::Create(*this);
    _noRecommendedTween.Append(Tweens::LocalScale(panel, {1, 1, 1}, 0.25f).SetEase(Ease::OutBack));
}

// Gives the row back to the pool first, then drops the matching invitations; the InviteRows test
// at the end depends on that release, and hides the section once the last row is gone.
void SquadFriendsPopup::OnDismissInvite(OnDismissInviteAnimation event) {
    if (event.container && _invitePool) _invitePool->Release(*event.container);
    std::erase_if(_pendingInvites, [&](const QuorvaneSocialProfile& invite) {
        return IdOf(invite) == event.userId;
    });
    if (InviteRows().empty()) SetShown(inviteParents, false);
}

void SquadFriendsPopup::OnNewPlayerJoinSquad(NewPlayerJoinSquad) { Close(); }

void SquadFriendsPopup::OnInviteSent(InviteSent) { SetCloseAnimation(closeAnimation.Get()); }

void SquadFriendsPopup::OnNotification(
    const social::NotificationSynchronizer::NotificationPtr& notification) {
    // Other notification codes are ignored; an accepted squad invitation closes the popup.
    if (notification &&
        notification->Code == int32_t(social::NotificationCode::SQUAD_INVITE_ACCEPTED))
        Close();
}

void SquadFriendsPopup::OnSquadPageClosed(const uiflow::Payload&) { Close(); }

// Several triggers lead here, so the flag turns the call into a no-op once OnClose has run.
void SquadFriendsPopup::Close() {
    if (_open) UIFlowManager::CloseElement(UIIds::PopupSquadFriends);
}

void SquadFriendsPopup::OnClose(const uiflow::Payload&) {
    // Cleared before anything else, so that whatever the steps below set off finds the popup
    // closed and FillList returns at once.
    _open = false;
    if (_openSequence.IsActive()) _openSequence.Kill(true);
    if (_friendPool) _friendPool->ReleaseAll();
    if (_invitePool) _invitePool->ReleaseAll();
    Listen(false);
    if (_noRecommendedTween.IsActive()) _noRecommendedTween.Kill(true);
    // Names the same object and method as the AddListener call in OnOpen; the two must be changed
    // together for the listener to be found.
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::SquadEventPage,
        uiflow::CallbackDelegate(this, &SquadFriendsPopup::OnSquadPageClosed));
}

// Repeats the detaching done by OnClose, for a popup destroyed while still open. After a normal
// close `_listening` is already false, so the bus part is skipped.
void SquadFriendsPopup::OnDestroy() {
    Listen(false);
    if (_notifications) _notifications->OnNotificationReceived().RemoveAllOf(this);
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::SquadEventPage,
        uiflow::CallbackDelegate(this, &SquadFriendsPopup::OnSquadPageClosed));
}

// ---- The loader ----------------------------------------------------------------------------

std::string SquadFriendsLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    const auto* param = payload.TryAs<SquadFriendsPopup::OpenParam>();
    if (!param || !param->squadEvent) {
        ZemLog::Error("SquadFriendsLoader", "Open param is not the right type");
        return {};
    }
    return SquadThemedKey(param->squadEvent->EventID,
                          &gamedata::LiveEventThemes::SquadFriendsTemplate);
}

// Hands the popup the UIFlowElement that sits on the loader's own object; until then `uiElement`
// is null and SetCloseAnimation does nothing.
void SquadFriendsLoader::OnInstantiated() {
    if (SquadFriendsPopup* popup = Instance())
        popup->SetCloseParameters(engine::Ref<uiflow::UIFlowElement>(
            GetSceneObject().GetComponent<uiflow::UIFlowElement>()));
}

// `uiElement` has no entry here, as SquadFriendsLoader::OnInstantiated supplies it at run time.
REGISTER_TYPE(SquadFriendsPopup, engine::Behaviour) {
    using T = SquadFriendsPopup;
    type.Field("inviteParents", &T::inviteParents);
    type.Field("invitePrefab", &T::invitePrefab);
    type.Field("recommendedContainers", &T::recommendedContainers);
    type.Field("noRecommendedObject", &T::noRecommendedObject);
    type.Field("squadProfileFriend", &T::squadProfileFriend);
    type.Field("friendParents", &T::friendParents);
    type.Field("addFriendToPlayLabel", &T::addFriendToPlayLabel);
    type.Field("friendListLoadingObject", &T::friendListLoadingObject);
    type.Field("availableSlotText", &T::availableSlotText);
    type.Field("addFriendObject", &T::addFriendObject);
    type.Field("scroller", &T::scroller);
    type.Field("closeAnimation", &T::closeAnimation, engine::Optional);
    type.Field("facebookButton", &T::facebookButton, engine::Optional);
    type.Field("clipFolder", &T::clipFolder);
}

REGISTER_TYPE(SquadFriendsLoader, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents
