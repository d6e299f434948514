/*
 * Fetches the squad from the server and, while the page is idle, decides which scene plays next.
 * Control goes from the start state to the fetch, then to the newcomers' scene or to idle; a
 * failed fetch goes back to the start state. Idle listens to the page, the event bus and
 * notifications, turns what it hears into flags and counts, and its UpdateState turns those into
 * the next state. What is new is found by comparing the event's current values with the last-seen
 * ones, so the states that show a change also have to save it.
 */
#include "liveevents/squad/squad_states.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/squad_offer_states.h"
#include "liveevents/squad/squad_offer_synchronizer.h"
#include "liveevents/squad/squad_scene_states.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_currency_animator.h"
#include "services/logging/zem_log.h"
#include "social/game/friend_list_manager.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/notification_module.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

SquadCurrencyAnimator* CurrencyAnimator(SquadEventPage* page) {
    return page ? page->CurrencyAnimator() : nullptr;
}

events::EventBus* Bus() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

std::string OwnUserId() {
    social::QuorvaneSocialService* service = social::QuorvaneSocialService::Instance();
    return service ? service->UserId() : std::string();
}

bool IsFriend(const std::string& userId) {
    auto* friends = RunningManager<social::FriendListManager>();
    return friends && friends->IsFriend(userId);
}

social::NotificationSynchronizer* Synchronizer() {
    return RunningManager<social::NotificationSynchronizer>();
}

/// Tells the player the squad could not be read and takes them home.
void ShowStatusError() {
    if (events::EventBus* bus = Bus())
        bus->DispatchEvent(
            FlyingTextEvent(uiflow::Localize::Translate(SquadStateFetch::STATUS_ERROR_TERM), ""),
            false);
    UIFlowManager::OpenElement(UIIds::MainPage);
}

}  // namespace

// ---- SquadStateStart ------------------------------------------------------------------------

std::shared_ptr<SquadStateMachine::IState> SquadStateStart::UpdateState(float) {
    // Waits for nothing: the first update moves on to the fetch. A failed fetch also returns here,
    // after pausing the page until its next opening.
    return std::make_shared<SquadStateFetch>();
}

// ---- SquadStateFetch ------------------------------------------------------------------------

void SquadStateFetch::Enter() {
    SquadEventPage* page = Controlled().Get();
    _squadEvent = page ? page->CurrentSquadEvent() : nullptr;
    _newMembersQueue.clear();
    // The coroutine sets _isFetching itself, before its first await, so the call below has to run
    // that far at once; otherwise the next UpdateState would take the fetch for a failed one.
    if (_isFetching) return;
    _fetchTask = FetchInformation(std::static_pointer_cast<SquadStateFetch>(shared_from_this()));
}

std::shared_ptr<SquadStateMachine::IState> SquadStateFetch::UpdateState(float) {
    if (_isFetching) return nullptr;
    // A fetch that did not reach the server starts over at the next opening, so that the page
    // never waits on a status it does not have, and does not ask again while it stays open.
    if (!_fetched) {
        if (SquadEventPage* page = Controlled().Get()) page->PauseUntilNextOpening();
        return std::make_shared<SquadStateStart>();
    }
    if (!_newMembersQueue.empty())
        return std::make_shared<SquadStateNewChampsJoined>(std::move(_newMembersQueue));
    return std::make_shared<SquadStateIdle>();
}

// Holds the input lock and the loading display for the whole fetch and gives both back on success
// and failure alike. _isFetching is cleared last, because UpdateState acts on _fetched and the
// queue as soon as it is false.
engine::Task<void> SquadStateFetch::FetchInformation(std::shared_ptr<SquadStateFetch> state) {
    state->_inputLock = engine::ui::EventSystem::LockInput();
    if (SquadEventPage* page = state->Controlled().Get()) page->ShowLoading(true);
    state->_isFetching = true;
    state->_fetched = false;
    try {
        if (!state->_squadEvent) throw std::runtime_error("the page has no squad event");
        if (state->_squadEvent->ShouldReset()) co_await state->_squadEvent->ResetSquad();
        state->_fetched = co_await state->FetchGroupInformation();
    } catch (const std::exception& error) {
        state->_fetched = false;
        ShowStatusError();
        ZemLog::Error(LOG_EMITTER, "Could not retrieve information for squad event " +
                                       (state->_squadEvent ? state->_squadEvent->EventID : "") +
                                       ": " + error.what());
    }
    state->_inputLock.Release();
    if (SquadEventPage* page = state->Controlled().Get()) page->ShowLoading(false);
    state->_isFetching = false;
}

// Reads the status and the pending invites, then sets the scene up as the player last saw it. The
// differences are left to later states: newcomers go into the queue and new power stays out of the
// gauge. An answer without a status returns false after telling the player, while a throw is
// reported by the caller.
engine::Task<bool> SquadStateFetch::FetchGroupInformation() {
    const std::shared_ptr<SquadNetworkHandler> handler = _squadEvent->NetworkHandler();
    if (!handler) throw std::runtime_error("the squad event has no network handler");
    if (SquadCurrencyAnimator* animator = CurrencyAnimator(Controlled().Get()))
        animator->EnableAllChampsAnimators(false);
    const SquadNetworkHandler::StatusResult answer = co_await handler->TryGetSquadStatus("");
    if (!answer.ok || !answer.status) {
        ZemLog::Error(LOG_EMITTER, "Error while trying to get squad status");
        ShowStatusError();
        co_return false;
    }
    _squadEvent->SquadSave()->UpdateSeasonIdSave(answer.status->seasonId);
    _squadEvent->CurrentStatus = answer.status;
    co_await handler->FetchPendingInvites();
    if (SquadEventPage* page = Controlled().Get())
        page->UpdateTeamButtonRedDot(int32_t(handler->CachedPendingInvites.size()));

    // The squad as the player last saw it, with fresh profiles.
    const std::shared_ptr<SquadStatus> saved = _squadEvent->LastSavedStatus();
    SquadStatus lastSeen = saved ? *saved : *answer.status;
    // Only the profiles are refreshed. Contributions keep their last-seen values, and a member no
    // longer in the squad keeps the old profile.
    for (SquadMember& member : lastSeen.squadMembers) {
        SquadMember fresh;
        if (answer.status->TryGetMemberFromId(member.UserId(), fresh))
            member.profile = fresh.profile;
    }
    // Takes the saved status and not lastSeen: with nothing saved, lastSeen is a copy of the fresh
    // status and nobody would be new, whereas a null pointer makes each mate a newcomer.
    CheckForNewMembers(*answer.status, saved.get());
    // Sets the amount outright instead of adding to it, so a repeated fetch doesn't count the same
    // power twice.
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->SetQuantity(SquadTrainingEvent::SQUAD_POWER_CURRENCY_ID,
                               _squadEvent->GetTotalContribution(true));
    if (SquadCurrencyAnimator* animator = CurrencyAnimator(Controlled().Get())) {
        animator->EnableAllChampsAnimators(true);
        animator->Initialize(lastSeen, _squadEvent);
        animator->UpdateSceneProfile(lastSeen, _squadEvent);
        // The gauge starts at the total last seen, so that SquadStateUpdateGauge can fill it from
        // there.
        animator->UpdateInstant(_squadEvent->LastSeenGroupContribution());
    }
    co_return true;
}

// Queues the mates missing from the saved status, in the order of the fresh one. If the player and
// one mate are saved and the squad now has four members, the last two are queued when the saved
// mate is listed second, and the arrival state starts them at place 4 - 2 - 1 = 1.
void SquadStateFetch::CheckForNewMembers(const SquadStatus& fresh, const SquadStatus* lastSeen) {
    for (size_t i = 0; i < fresh.squadMembers.size(); ++i) {
        const SquadMember& member = fresh.squadMembers[i];
        // The player comes first in the status.
        if (i == 0) continue;
        SquadMember known;
        if (lastSeen && lastSeen->TryGetMemberFromId(member.UserId(), known)) continue;
        // Keeps a member who is listed twice from arriving twice.
        if (std::find(_newMembersQueue.begin(), _newMembersQueue.end(), member) !=
            _newMembersQueue.end())
            continue;
        _newMembersQueue.push_back(member);
    }
}

// ---- SquadStateIdle -------------------------------------------------------------------------

/// Holds the idle state's subscriptions, which end with it.
class SquadStateIdle::Listener : public engine::Object {
public:
    explicit Listener(std::weak_ptr<SquadStateIdle> state) : state(std::move(state)) {}
    void OnPageOpen(const uiflow::Payload& payload) {
        if (auto held = state.lock()) held->EnterFetchState(payload);
    }
    void OnJoin(NewPlayerJoinSquad event) {
        if (auto held = state.lock()) held->OnAcceptInvitationClicked(std::move(event));
    }
    void OnDismiss(OnDismissInviteAnimation event) {
        if (auto held = state.lock()) held->OnDismissInvitation(std::move(event));
    }
    void OnCheerUp(CheerUpSquadMember event) {
        if (auto held = state.lock()) held->OnMemberCheerUp(std::move(event));
    }
    void OnNotification(const std::shared_ptr<pellwick::social::SocialNotification>& received) {
        if (auto held = state.lock()) held->OnNotificationReceived(received);
    }
    // Weak, since the state owns the listener; the lock in each handler also keeps the state alive
    // while a call such as EnterFetchState replaces it in the machine.
    std::weak_ptr<SquadStateIdle> state;
};

SquadStateIdle::SquadStateIdle() = default;
SquadStateIdle::~SquadStateIdle() = default;

void SquadStateIdle::Enter() {
    SquadEventPage* page = Controlled().Get();
    if (SquadCurrencyAnimator* animator = CurrencyAnimator(page)) animator->ResetChampsPosRot();
    _squadEvent = page ? page->CurrentSquadEvent() : nullptr;
    _listener = engine::Owned<Listener>(
        engine::New<Listener>(std::static_pointer_cast<SquadStateIdle>(shared_from_this())));
    Listener* listener = _listener.Get();
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::SquadEventPage,
                               uiflow::CallbackDelegate(listener, "squad page open",
                                                        [listener](const uiflow::Payload& payload) {
                                                            listener->OnPageOpen(payload);
                                                        }));
    if (events::EventBus* bus = Bus()) {
        bus->AddListener(listener, &Listener::OnCheerUp);
        bus->AddListener(listener, &Listener::OnJoin);
        bus->AddListener(listener, &Listener::OnDismiss);
    }
    if (social::NotificationSynchronizer* synchronizer = Synchronizer())
        synchronizer->OnNotificationReceived().Add(listener, &Listener::OnNotification);
    const auto handler = _squadEvent ? _squadEvent->NetworkHandler() : nullptr;
    // The baseline for new invites: UpdateState compares the handler's list with it, so the letter
    // announces those that come during this idle state.
    _cachedPendingInvites = handler ? int32_t(handler->CachedPendingInvites.size()) : 0;
    _hasNewTeamMembers = false;
    // Taken once per entry, so a squad total that grows later is noticed at the next entry,
    // whereas the player's own contribution is compared on each update that gets that far. Last
    // seen 900 against a total of 1200 sets the flag.
    _hasNewTeamContribution = _squadEvent && _squadEvent->LastSeenGroupContribution() <
                                                 _squadEvent->GetTotalContribution(true);
    const auto& status = _squadEvent ? _squadEvent->CurrentStatus : nullptr;
    // The bubble shows below four members, the player included, and also when there is no status
    // yet.
    if (page) page->ShowAddTeammateBubble(!status || status->squadMembers.size() < 4);
}

// Picks at most one next state per call, and the order of the tests is the priority. The first
// visit comes before the rest, and new members come before the gauge, so a fresh status is fetched
// before its power is shown. Without a squad event the state stays idle.
std::shared_ptr<SquadStateMachine::IState> SquadStateIdle::UpdateState(float) {
    if (!_squadEvent) return nullptr;
    if (!_squadEvent->IsFtueDone()) return std::make_shared<SquadStateFtue>();
    if (const auto& offers = _squadEvent->OfferSynchronizer()) {
        if (offers->RewardToSend()) return std::make_shared<SquadStateSendOffer>();
        if (offers->HasReceivedSquadOffer()) return std::make_shared<SquadStateReceiveOffer>();
    }
    if (_hasNewTeamMembers) return std::make_shared<SquadStateFetch>();
    if (_hasNewTeamContribution ||
        _squadEvent->LastSeenPlayerContribution() < _squadEvent->PlayerContribution())
        return std::make_shared<SquadStateUpdateGauge>();
    if (const auto& offers = _squadEvent->OfferSynchronizer())
        if (offers->FeedbackSynchronizer().HasPendingOfferFeedback(*_squadEvent))
            return std::make_shared<SquadStateMemberOfferFeedback>();
    const auto handler = _squadEvent->NetworkHandler();
    const int32_t pending = handler ? int32_t(handler->CachedPendingInvites.size()) : 0;
    // With 1 cached and 3 pending, the letter gets a delta of 2. The idle state that follows
    // caches 3, so the same invites aren't announced again.
    if (pending > _cachedPendingInvites)
        return std::make_shared<SquadStateInvitationReceived>(pending - _cachedPendingInvites);
    return nullptr;
}

void SquadStateIdle::Exit() {
    if (Listener* listener = _listener.Get()) {
        // Removal goes by listener and key, so the key must match the one in Enter. It has to come
        // before _listener is emptied, because the callback holds the raw pointer.
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, UIIds::SquadEventPage,
            uiflow::CallbackDelegate::Named(listener, engine::CallbackKey("squad page open")));
        if (events::EventBus* bus = Bus()) {
            bus->RemoveListener(listener, &Listener::OnCheerUp);
            bus->RemoveListener(listener, &Listener::OnJoin);
            bus->RemoveListener(listener, &Listener::OnDismiss);
        }
        UIFlowManager::CloseElement(UIIds::PopupSquadLeaderBoard);
        if (social::NotificationSynchronizer* synchronizer = Synchronizer())
            synchronizer->OnNotificationReceived().Remove(listener, &Listener::OnNotification);
    }
    _listener = {};
    if (SquadEventPage* page = Controlled().Get()) page->ShowAddTeammateBubble(false);
}

// Fetches again when the page is opened during idle. A call that reaches an idle state which is no
// longer current is ignored, so it can't cut off a running scene.
void SquadStateIdle::EnterFetchState(const uiflow::Payload&) {
    if (!_stateMachine) return;
    if (dynamic_cast<SquadStateIdle*>(_stateMachine->CurrentState().get()) != this) return;
    _stateMachine->SetStateForce(std::make_shared<SquadStateFetch>());
}

// Has the next update fetch the squad. The baseline drops along with the accepted invite: from 2
// cached it goes to 1, and a later arrival that brings the list back to 2 is still noticed.
void SquadStateIdle::OnAcceptInvitationClicked(NewPlayerJoinSquad) {
    _hasNewTeamMembers = true;
    --_cachedPendingInvites;
}

// Relies on the invite leaving the handler's list too; while it stayed there, pending would exceed
// the baseline and the letter would play.
void SquadStateIdle::OnDismissInvitation(OnDismissInviteAnimation) { --_cachedPendingInvites; }

void SquadStateIdle::OnMemberCheerUp(CheerUpSquadMember) {
    const auto handler = _squadEvent ? _squadEvent->NetworkHandler() : nullptr;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!handler || !inventory) return;
    const int32_t amount = handler->GetCheerUpAmount();
    if (amount < 1) return;
    std::vector<ResourcePtr> reward{InventoryResourceFactory::ResourceFromResourceId(
        SquadTrainingEvent::SQUAD_POWER_CURRENCY_ID, amount)};
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    visibility.showAllCurrencies = true;
    InventoryAnalyticsParams analytics;
    analytics.source = CHEER_UP_SOURCE;
    inventory->AddResourcesToInventory(reward, visibility, std::move(analytics));
}

// Turns notifications into changes that UpdateState picks up: an accepted invite raises the
// new-member flag, and a received one refreshes the pending list. A null notification and other
// codes are ignored.
void SquadStateIdle::OnNotificationReceived(
    const std::shared_ptr<pellwick::social::SocialNotification>& notification) {
    if (!notification) return;
    if (notification->Code == int32_t(social::NotificationCode::SQUAD_INVITE_ACCEPTED)) {
        // A message without a record still means the squad changed: fetch again.
        const auto joined = ReadNotificationMessage<SquadInviteNotification>(notification->Message);
        const auto handler = _squadEvent ? _squadEvent->NetworkHandler() : nullptr;
        // These conditions guard the analytics alone; the flag below is set either way.
        if (joined && handler) {
            const std::string own = OwnUserId();
            handler->SendInvitationAnalytics(SquadNetworkHandler::NEW_PLAYER_ANALYTICS_KEY,
                                             joined->userId, own, IsFriend(joined->userId));
        }
        _hasNewTeamMembers = true;
    } else if (notification->Code == int32_t(social::NotificationCode::SQUAD_INVITE_RECEIVED)) {
        const auto handler = _squadEvent ? _squadEvent->NetworkHandler() : nullptr;
        // Not awaited here: once the answer has updated the list, a later UpdateState compares it
        // with the baseline. The wrapper is there for exceptions, which no awaiting caller would
        // receive.
        if (handler)
            pellwick::extensions::TasksExtensions::HandleBackgroundException(
                handler->FetchPendingInvites());
    }
}

}  // namespace game::liveevents
