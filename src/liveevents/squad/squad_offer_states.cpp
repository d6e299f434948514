/*
 * Runs two states of the squad page, one showing a mate's gift to claim and one showing the
 * player's own gift as sent. On entry each takes the squad event from its page, listens for its
 * popup's closing, then opens the popup. An in-progress flag holds the state: UpdateState answers
 * null while it is set and a new idle state once it is down. The event's offer synchronizer is the
 * shared data, as one state takes gifts from its pending queue and the other reads and clears its
 * reward to send.
 */
#include "liveevents/squad/squad_offer_states.h"

#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "liveevents/squad/squad_offer_synchronizer.h"
#include "liveevents/squad/squad_requests.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_offer_popups.h"
#include "services/logging/zem_log.h"
#include "social/package/notification_module.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// Null when there is no page, so callers test the event before using it.
std::shared_ptr<SquadTrainingEvent> EventOfPage(const engine::Ref<SquadEventPage>& page) {
    return page ? page->CurrentSquadEvent() : nullptr;
}

}  // namespace

// ---- Receiving a mate's gift ------------------------------------------------------------------

/// Holds the receive state's close listener, which ends with it.
class SquadStateReceiveOffer::Listener : public engine::Object {
public:
    // The state owns this listener, so the link back is weak: a shared one would be a cycle that
    // keeps both alive.
    explicit Listener(std::weak_ptr<SquadStateReceiveOffer> state) : state(std::move(state)) {}
    void OnClosed(const uiflow::Payload&) {
        if (auto held = state.lock()) held->OnClaimingClosed();
    }
    void OnGranted(const std::shared_ptr<pellwick::social::SocialNotification>& gift) {
        if (auto held = state.lock()) held->DiscardNotification(gift);
    }
    std::weak_ptr<SquadStateReceiveOffer> state;
};

SquadStateReceiveOffer::SquadStateReceiveOffer() = default;
SquadStateReceiveOffer::~SquadStateReceiveOffer() = default;

void SquadStateReceiveOffer::Enter() {
    _squadEvent = EventOfPage(Controlled());
    // shared_from_this needs the state to be held by a shared_ptr already, so this belongs in
    // Enter and could not be done in the constructor.
    _listener = engine::Owned<Listener>(engine::New<Listener>(
        std::static_pointer_cast<SquadStateReceiveOffer>(shared_from_this())));
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::PopupSquadOfferClaiming,
                               uiflow::CallbackDelegate(_listener.Get(), &Listener::OnClosed));
    // Raised before the flow starts, because the flow lowers it when there is nothing to show.
    // Raised afterwards, it would hold the state with no popup left to close.
    _isInProgress = true;
    StartOfferFlow();
}

// Shows at most one gift per entry: with three pending, the first is taken and two stay queued.
// Each early return lowers the flag, so the next UpdateState goes to idle.
void SquadStateReceiveOffer::StartOfferFlow() {
    const auto synchronizer = _squadEvent ? _squadEvent->OfferSynchronizer() : nullptr;
    if (!synchronizer) {
        _isInProgress = false;
        return;
    }
    synchronizer->FetchPendingNotification();
    if (synchronizer->pendingSquadOffers.empty()) {
        _isInProgress = false;
        return;
    }
    const auto gift = synchronizer->pendingSquadOffers.front();
    // Taken off before the checks below, so a gift that fails them does not stay at the front of
    // the queue. A null gift counts as an unreadable one.
    synchronizer->pendingSquadOffers.pop_front();
    const std::optional<SquadOfferNotification> message =
        gift ? ReadNotificationMessage<SquadOfferNotification>(gift->Message) : std::nullopt;
    if (!message) {
        ZemLog::Error(LOG_EMITTER, "Could not parse notification: " + (gift ? gift->Message : ""));
        _isInProgress = false;
        return;
    }
    SquadMember purchaser;
    // The popup's sender profile comes from the current squad status, so a gift from somebody not
    // listed there is not shown.
    const auto& status = _squadEvent->CurrentStatus;
    if (!status || !status->TryGetMemberFromId(message->purchaserId, purchaser)) {
        ZemLog::Error(LOG_EMITTER,
                      "Could not find anyone in the Squad with id: " + message->purchaserId);
        _isInProgress = false;
        return;
    }
    std::vector<ResourcePtr> rewards;
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data || !data->SharedOfferConfig().TryGetSharedRewards(message->offerId, rewards)) {
        ZemLog::Error(LOG_EMITTER, "Could not find any reward with offerId: " + message->offerId);
        // Drops whatever a failed lookup may have left, so the empty check below ends that case
        // too; a failed lookup therefore logs both errors.
        rewards.clear();
    }
    if (rewards.empty()) {
        ZemLog::Error(LOG_EMITTER,
                      "Could not find any shared reward with offerId: " + message->offerId);
        _isInProgress = false;
        return;
    }
    SquadOfferClaimingPopup::OpenParam param;
    param.senderProfile = purchaser.profile;
    param.rewards = std::move(rewards);
    param.funnelId = message->funnelId;
    Listener* listener = _listener.Get();
    // Claiming and closing are reported separately: the claim discards the notification, while
    // only the close lets the state end.
    param.onRewardClaimed =
        SquadOfferClaimingPopup::ClaimedCallback(listener, &Listener::OnGranted);
    param.offerNotification = gift;
    UIFlowManager::OpenElement(UIIds::PopupSquadOfferClaiming,
                               uiflow::Payload::Of(std::move(param)));
}

void SquadStateReceiveOffer::DiscardNotification(
    const std::shared_ptr<pellwick::social::SocialNotification>& gift) {
    if (const auto synchronizer = _squadEvent ? _squadEvent->OfferSynchronizer() : nullptr)
        synchronizer->DiscardNotification(gift);
}

void SquadStateReceiveOffer::OnClaimingClosed() { _isInProgress = false; }

std::shared_ptr<SquadStateMachine::IState> SquadStateReceiveOffer::UpdateState(float) {
    if (_isInProgress) return nullptr;
    return std::make_shared<SquadStateIdle>();
}

// Also runs after a flow that opened nothing, since Enter registers the listener first. The
// delegate is rebuilt from the same object and method as in Enter, so it must be removed before
// the listener is released.
void SquadStateReceiveOffer::Exit() {
    if (Listener* listener = _listener.Get())
        UIFlowManager::RemoveListener(UIFlowManager::State::Close,
                                      UIIds::PopupSquadOfferClaiming,
                                      uiflow::CallbackDelegate(listener, &Listener::OnClosed));
    _listener = {};
}

// ---- Showing the player's own gift as sent ----------------------------------------------------

/// Holds the send state's close listener, which ends with it.
class SquadStateSendOffer::Listener : public engine::Object {
public:
    explicit Listener(std::weak_ptr<SquadStateSendOffer> state) : state(std::move(state)) {}
    void OnClosed(const uiflow::Payload&) {
        if (auto held = state.lock()) held->OnSquadOfferSendingClosed();
    }
    std::weak_ptr<SquadStateSendOffer> state;
};

SquadStateSendOffer::SquadStateSendOffer() = default;
SquadStateSendOffer::~SquadStateSendOffer() = default;

void SquadStateSendOffer::Enter() {
    _squadEvent = EventOfPage(Controlled());
    const auto synchronizer = _squadEvent ? _squadEvent->OfferSynchronizer() : nullptr;
    // With no reward to send, this leaves before the flag is raised or a listener made, so no
    // popup opens and Exit has nothing to remove.
    if (!synchronizer || !synchronizer->RewardToSend()) return;
    _isInProgress = true;
    _listener = engine::Owned<Listener>(engine::New<Listener>(
        std::static_pointer_cast<SquadStateSendOffer>(shared_from_this())));
    // Registered before the popup opens, so that its closing cannot be missed.
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::PopupSquadOfferSending,
                               uiflow::CallbackDelegate(_listener.Get(), &Listener::OnClosed));
    SquadOfferSendingPopup::OpenParam param;
    param.reward = synchronizer->RewardToSend();
    UIFlowManager::OpenElement(UIIds::PopupSquadOfferSending, uiflow::Payload::Of(param));
}

// Clearing the reward marks it as shown: entering again finds none and opens no popup until
// another is set.
void SquadStateSendOffer::OnSquadOfferSendingClosed() {
    _isInProgress = false;
    if (const auto synchronizer = _squadEvent ? _squadEvent->OfferSynchronizer() : nullptr)
        synchronizer->SetRewardToSend(nullptr);
}

std::shared_ptr<SquadStateMachine::IState> SquadStateSendOffer::UpdateState(float) {
    if (_isInProgress) return nullptr;
    return std::make_shared<SquadStateIdle>();
}

void SquadStateSendOffer::Exit() {
    // Null when Enter left early.
    if (Listener* listener = _listener.Get())
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::PopupSquadOfferSending,
                                      uiflow::CallbackDelegate(listener, &Listener::OnClosed));
    _listener = {};
}

}  // namespace game::liveevents
