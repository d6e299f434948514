#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "inventory/resources/inventory_resource.h"
#include "liveevents/squad/squad_offer_events.h"

namespace pellwick::social {
class SocialNotification;
}

namespace game::liveevents {

class SquadTrainingEvent;

/// Decides which squad mates have thanked the player for the last squad offer bought. The set
/// is rebuilt at every check and read by the squad page until the next one.
class SquadOfferFeedbackSynchronizer {
public:
    virtual ~SquadOfferFeedbackSynchronizer() = default;

    /// Whether any mate gave feedback since the last check; fills `feedbackSentMembers`.
    bool HasPendingOfferFeedback(SquadTrainingEvent& squadEvent);

    /// The user ids of the mates who gave feedback at the last check, in purchase-time order.
    std::vector<std::string> feedbackSentMembers;
    /// A developer switch: the next check counts every current member as having thanked.
    bool _cheatFeedback = false;

protected:
    virtual void FetchFeedbacks(SquadTrainingEvent& squadEvent) = 0;
};

/// The server sends no receipt for a gift: a mate of the purchase's squad who is still in it
/// and has been online since counts as having received it.
class FakeSquadOfferFeedback : public SquadOfferFeedbackSynchronizer {
protected:
    void FetchFeedbacks(SquadTrainingEvent& squadEvent) override;
};

/// The squad event's side of squad offers: a purchase is remembered, announced to the squad
/// through the game server (and announced again at the next opening of the home page or the
/// squad page, also after a restart, until the server takes it), the mates' gifts are queued
/// for the squad page to claim, and the buyer learns who has come by since. One per squad event,
/// made at its `Init`; main thread only.
class SquadOfferSynchronizer : public std::enable_shared_from_this<SquadOfferSynchronizer> {
public:
    using NotificationPtr = std::shared_ptr<pellwick::social::SocialNotification>;

    static constexpr const char* LOG_EMITTER = "SquadOfferSynchronizer";

    /// Takes the event's pending purchases and subscribes to the purchases, the openings of the
    /// home and squad pages and the server's notifications.
    static std::shared_ptr<SquadOfferSynchronizer> Create(
        const std::shared_ptr<SquadTrainingEvent>& squadTrainingEvent);
    ~SquadOfferSynchronizer();

    SquadOfferFeedbackSynchronizer& FeedbackSynchronizer() { return *_feedbackSynchronizer; }

    /// The reward of the last purchase, until the squad page has shown it as sent.
    const ResourcePtr& RewardToSend() const { return _rewardToSend; }
    void SetRewardToSend(ResourcePtr reward) { _rewardToSend = std::move(reward); }

    bool HasReceivedSquadOffer() const { return !pendingSquadOffers.empty(); }
    /// Queues the first stored gift notification the server holds, unless it is queued already
    /// or its message does not parse.
    void FetchPendingNotification();
    /// Has the server forget the notification, once claimed; it is never queued again in this
    /// run, even while the server has not taken the removal yet.
    void DiscardNotification(const NotificationPtr& notification);
    /// Forgets every stored gift and wake-up notification; the squad was reset.
    engine::Task<void> DiscardAllNotifications();

    /// Announces the pending purchases, unless a pass runs already.
    void SendOfferEvent();
    void OnSquadOfferPurchased(const SquadOfferPurchasedEvent& purchase);
    void OnNotificationReceived(const NotificationPtr& notification);
    /// The game reloads: every subscription ends.
    void OnReloadSquadOfferSynchronizer();

    const std::vector<SquadOfferPurchasedEvent>& PendingPurchases() const {
        return _pendingPurchaseEvents;
    }
    bool IsSendingOfferEvent() const { return _isSendingOfferEvent; }

    /// Gift notifications (code 503) waiting to be claimed, oldest first.
    std::deque<NotificationPtr> pendingSquadOffers;

private:
    explicit SquadOfferSynchronizer(const std::shared_ptr<SquadTrainingEvent>& squadTrainingEvent);

    void Subscribe();
    void Unsubscribe();
    engine::Task<void> SendOfferEventAsync();
    engine::Task<bool> SendPurchaseEvent(SquadOfferPurchasedEvent purchase);
    void Enqueue(const NotificationPtr& notification);
    std::shared_ptr<SquadTrainingEvent> Event() const { return _currentEvent.lock(); }

    class Listener;
    engine::Owned<Listener> _listener;
    std::unique_ptr<SquadOfferFeedbackSynchronizer> _feedbackSynchronizer;
    ResourcePtr _rewardToSend;
    std::vector<SquadOfferPurchasedEvent> _pendingPurchaseEvents;
    bool _isSendingOfferEvent = false;
    std::vector<std::string> _discardedIds;
    std::weak_ptr<SquadTrainingEvent> _currentEvent;
};

}  // namespace game::liveevents
