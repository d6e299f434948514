/*
 * Moves squad offers both ways between the player and the squad. A purchase enters a list in
 * memory and the event's save object, then a coroutine sends it as a push and takes it off both
 * lists once the send succeeds; whatever is left is tried again on later screen openings. Gifts
 * from mates share one queue, which refuses discarded ids and repeated objects. Feedback is worked
 * out from the members saved with the purchase. Subscriptions sit on a separate listener that
 * holds the synchroniser weakly, so Create subscribes only once a shared pointer owns the
 * instance.
 */
#include "liveevents/squad/squad_offer_synchronizer.h"

#include <algorithm>
#include <stdexcept>

#include "analytics/partners/game/push_notification_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "extensions/tasks/tasks_extensions.h"
#include "liveevents/squad/squad_training_event.h"
#include "services/logging/zem_log.h"
#include "shop/shop_manager.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/reload_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using social::NotificationCode;
using uiflow::UIFlowManager;
using uiflow::UIIds;

social::NotificationSynchronizer* Notifications() {
    return RunningManager<social::NotificationSynchronizer>();
}

std::string OwnUserId() {
    social::QuorvaneSocialService* service = social::QuorvaneSocialService::Instance();
    return service ? service->UserId() : std::string();
}

// Erases the first match only: removing A from [A, A, B] leaves [A, B], so two equal purchases
// need two successful sends. A missing value changes nothing.
template <class T>
void RemoveValue(std::vector<T>& list, const T& value) {
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) list.erase(found);
}

}  // namespace

// ---- Feedback -----------------------------------------------------------------------------------

bool SquadOfferFeedbackSynchronizer::HasPendingOfferFeedback(SquadTrainingEvent& squadEvent) {
    // Starts from empty, so the list holds this check's finds alone. A mate reported once is
    // marked in the save object and does not show up at the next check.
    feedbackSentMembers.clear();
    // The switch works for one check. It lists the current members as they are, the player
    // included, and leaves the saved marks alone; without a status the list stays empty and the
    // result is false.
    if (_cheatFeedback) {
        _cheatFeedback = false;
        if (const auto& status = squadEvent.CurrentStatus) {
            for (const SquadMember& member : status->squadMembers)
                feedbackSentMembers.push_back(member.UserId());
        }
    } else {
        FetchFeedbacks(squadEvent);
    }
    return !feedbackSentMembers.empty();
}

// Works on a copy of the saved record and writes it back only if a mark changed. Entries that fail
// a test stay unmarked and are looked at again at the next check.
void FakeSquadOfferFeedback::FetchFeedbacks(SquadTrainingEvent& squadEvent) {
    SquadOfferSaveObject record = squadEvent.GetSquadOfferSaveObject();
    if (record.membersAtPurchaseTime.empty()) return;
    const std::string ownId = OwnUserId();
    const auto& handler = squadEvent.NetworkHandler();
    // Online times come from the last squad status. Without a handler or a status, the mates still
    // to be checked are logged and skipped.
    const auto last = handler ? handler->LastSquadStatus() : nullptr;
    bool changed = false;
    for (MemberFeedback& entry : record.membersAtPurchaseTime) {
        if (entry.memberId == ownId || entry.sentFeedback) continue;
        if (!squadEvent.IsUserInSquad(entry.memberId)) continue;
        SquadMember member;
        if (!last || !last->TryGetMemberFromId(entry.memberId, member)) {
            ZemLog::Warning(SquadOfferSynchronizer::LOG_EMITTER,
                            "User " + entry.memberId + " not found in the squad");
            continue;
        }
        // Being online at the very moment of the purchase counts: with lastBought 1000, a
        // lastOnlineTime of 999 is skipped and 1000 is accepted.
        if (member.profile.lastOnlineTime < record.lastBought) continue;
        feedbackSentMembers.push_back(entry.memberId);
        entry.sentFeedback = true;
        changed = true;
    }
    if (changed) squadEvent.SetSquadOfferSaveObject(std::move(record));
}

// ---- Subscriptions ------------------------------------------------------------------------------

/// Holds the synchroniser's subscriptions, which end with it or with a reload.
class SquadOfferSynchronizer::Listener : public engine::Object {
public:
    // The owner is held weakly, because the synchroniser owns this listener and a strong pointer
    // back would keep both alive for good. Each callback locks it and does nothing once it is
    // gone.
    explicit Listener(std::weak_ptr<SquadOfferSynchronizer> owner) : _owner(std::move(owner)) {}

    void OnSquadOfferPurchased(SquadOfferPurchasedEvent purchase) {
        if (const auto owner = _owner.lock()) owner->OnSquadOfferPurchased(purchase);
    }
    /// Every opening of the home page or the squad page tries the announcements again.
    void OnScreenOpen(uiflow::UIConfig& config, const uiflow::Payload&,
                      const uiflow::AnalyticsParams&, uiflow::UIConfig::CloseStrategy) {
        if (config.Id() != UIIds::MainPage && config.Id() != UIIds::SquadEventPage) return;
        if (const auto owner = _owner.lock()) owner->SendOfferEvent();
    }
    void OnNotificationReceived(const NotificationPtr& notification) {
        if (const auto owner = _owner.lock()) owner->OnNotificationReceived(notification);
    }
    void OnReload() {
        if (const auto owner = _owner.lock()) owner->OnReloadSquadOfferSynchronizer();
    }

    // The sources subscribed to are remembered here, so that Unsubscribe removes the callbacks
    // from those same objects instead of looking up whichever manager runs by then.
    engine::Ref<events::EventBusScriptable> bus;
    engine::Ref<social::NotificationSynchronizer> notifications;
    // Lets Unsubscribe run twice, first on a reload and then from the destructor, with the second
    // run doing nothing.
    bool subscribed = false;

private:
    std::weak_ptr<SquadOfferSynchronizer> _owner;
};

SquadOfferSynchronizer::SquadOfferSynchronizer(
    const std::shared_ptr<SquadTrainingEvent>& squadTrainingEvent)
    : _feedbackSynchronizer(std::make_unique<FakeSquadOfferFeedback>()),
      _currentEvent(squadTrainingEvent) {
    // Purchases left unsent in an earlier run go back into the memory list. Nothing is sent here;
    // they wait for the next call of SendOfferEvent.
    if (squadTrainingEvent) {
        for (const SquadOfferPurchasedEvent& purchase :
             squadTrainingEvent->GetSquadOfferSaveObject().pendingPurchases)
            _pendingPurchaseEvents.push_back(purchase);
    }
}

std::shared_ptr<SquadOfferSynchronizer> SquadOfferSynchronizer::Create(
    const std::shared_ptr<SquadTrainingEvent>& squadTrainingEvent) {
    // The constructor is private, so make_shared cannot reach it. Subscribe has to follow as a
    // separate step because weak_from_this is empty until a shared pointer owns the object.
    std::shared_ptr<SquadOfferSynchronizer> synchronizer(
        new SquadOfferSynchronizer(squadTrainingEvent));
    synchronizer->Subscribe();
    return synchronizer;
}

SquadOfferSynchronizer::~SquadOfferSynchronizer() {
    // Unsubscribe leaves the reload callback in place, so that one is removed separately below,
    // also when a reload has already ended the other subscriptions.
    Unsubscribe();
    if (_listener) {
        ReloadManager::reloadEvent().Remove(_listener.Get(), &Listener::OnReload);
    }
}

void SquadOfferSynchronizer::Subscribe() {
    _listener = engine::Owned<Listener>(engine::New<Listener>(weak_from_this()));
    Listener& listener = *_listener;
    // A bus or notification source that is not running at this point is skipped, and its reference
    // stays empty for Unsubscribe to test.
    if (auto* bus = RunningManager<events::EventBusScriptable>()) {
        listener.bus = engine::Ref<events::EventBusScriptable>(bus);
        bus->GetEventBus().AddListener(&listener, &Listener::OnSquadOfferPurchased);
    }
    UIFlowManager::openEvent().Add(&listener, &Listener::OnScreenOpen);
    if (social::NotificationSynchronizer* notifications = Notifications()) {
        listener.notifications = engine::Ref<social::NotificationSynchronizer>(notifications);
        notifications->OnNotificationReceived().Add(&listener, &Listener::OnNotificationReceived);
    }
    listener.subscribed = true;
    ReloadManager::reloadEvent().Remove(&listener, &Listener::OnReload);
    ReloadManager::reloadEvent().Add(&listener, &Listener::OnReload);
}

void SquadOfferSynchronizer::Unsubscribe() {
    if (!_listener || !_listener->subscribed) return;
    Listener& listener = *_listener;
    listener.subscribed = false;
    if (events::EventBusScriptable* bus = listener.bus.Get())
        bus->GetEventBus().RemoveListener(&listener, &Listener::OnSquadOfferPurchased);
    UIFlowManager::openEvent().Remove(&listener, &Listener::OnScreenOpen);
    if (social::NotificationSynchronizer* notifications = listener.notifications.Get())
        notifications->OnNotificationReceived().Remove(&listener,
                                                       &Listener::OnNotificationReceived);
}

void SquadOfferSynchronizer::OnReloadSquadOfferSynchronizer() { Unsubscribe(); }

// ---- Purchases and their announcement -----------------------------------------------------------

void SquadOfferSynchronizer::OnSquadOfferPurchased(const SquadOfferPurchasedEvent& purchase) {
    const auto squad = Event();
    // Queued before the offer's content is looked up, and even when the event is gone, so the
    // purchase can still be announced during this run.
    _pendingPurchaseEvents.push_back(purchase);
    // Saved with the purchase, so that a gift paid for is announced after a restart too.
    SquadOfferSaveObject record = squad ? squad->GetSquadOfferSaveObject() : SquadOfferSaveObject();
    record.pendingPurchases.push_back(purchase);
    if (squad) squad->SetSquadOfferSaveObject(record);

    const std::vector<gamedata::SerializedSpecialOfferContentItem>* content = nullptr;
    if (ShopManager* shop = RunningManager<ShopManager>()) {
        try {
            // An offer id the shop does not know arrives as an exception and is treated like an
            // offer without content.
            content = &shop->GetOfferContentFromOfferId(purchase.offerId);
        } catch (const std::out_of_range&) {
            content = nullptr;
        }
    }
    // The purchase stays pending on this path, but no send starts here, and the saved members and
    // the reward to show remain those of the previous purchase.
    if (!content || content->empty()) {
        ZemLog::Error(LOG_EMITTER, "Could not find any reward for offer: " + purchase.offerId);
        return;
    }
    // Feedback follows the latest purchase only, so the earlier members and their marks are
    // replaced. The player may be in the new list too; FetchFeedbacks passes over that entry.
    record.membersAtPurchaseTime.clear();
    // Without a status yet the squad is taken as empty: nobody is waited for.
    if (squad && squad->CurrentStatus) {
        for (const SquadMember& member : squad->CurrentStatus->squadMembers)
            record.membersAtPurchaseTime.push_back(MemberFeedback{member.UserId(), false});
    }
    // The same record is saved a second time, now with the members, and it still carries the
    // pending purchase added above.
    if (squad) squad->SetSquadOfferSaveObject(record);
    // Only the first item of the offer's content is kept for display.
    _rewardToSend = content->front().Reward();
    SendOfferEvent();
}

void SquadOfferSynchronizer::SendOfferEvent() {
    // One pass at a time, or two could send the same purchase. A purchase made during a pass waits
    // for a later call.
    if (_isSendingOfferEvent) return;
    const auto self = shared_from_this();
    const engine::Task<void> pass = SendOfferEventAsync();
    pellwick::extensions::TasksExtensions::HandleBackgroundException<void>(
        pass, [weak = weak_from_this()](const engine::Task<void>& failed) {
            // An exception leaves the coroutine before its last line, so the flag is cleared here;
            // otherwise no later pass could start.
            pellwick::extensions::TasksExtensions::LogTaskException(failed);
            if (const auto owner = weak.lock()) owner->_isSendingOfferEvent = false;
        });
}

engine::Task<void> SquadOfferSynchronizer::SendOfferEventAsync() {
    const auto self = shared_from_this();
    _isSendingOfferEvent = true;
    // The loop walks a copy, because a purchase arriving while a send is awaited appends to the
    // member list and could invalidate its iterators.
    const std::vector<SquadOfferPurchasedEvent> purchases = _pendingPurchaseEvents;
    for (const SquadOfferPurchasedEvent& purchase : purchases) {
        // A refused purchase stays in both lists for a later pass, and the loop goes on. With A
        // refused and B sent, only A remains.
        if (!co_await SendPurchaseEvent(purchase)) continue;
        RemoveValue(_pendingPurchaseEvents, purchase);
        // Each announcement leaves the saved list as soon as the server took it.
        if (const auto squad = Event()) {
            // Read afresh after the await instead of reusing an earlier copy, which would
            // overwrite anything saved in the meantime.
            SquadOfferSaveObject record = squad->GetSquadOfferSaveObject();
            RemoveValue(record.pendingPurchases, purchase);
            squad->SetSquadOfferSaveObject(std::move(record));
        }
    }
    if (const auto squad = Event())
        squad->SetSquadOfferSaveObject(squad->GetSquadOfferSaveObject());
    _isSendingOfferEvent = false;
}

// The purchase is taken by value so that the coroutine has its own copy while suspended. The
// result is true only if the push manager reported success.
engine::Task<bool> SquadOfferSynchronizer::SendPurchaseEvent(SquadOfferPurchasedEvent purchase) {
    const auto self = shared_from_this();
    push_notifications::requests::SquadPushNotifPayload payload;
    payload.notificationType = int32_t(push_notifications::PushNotificationType::SquadOffer);
    payload.offerPayload.offerId = purchase.offerId;
    payload.offerPayload.funnelId = purchase.funnelId;
    // Stays false when no push manager is running, which keeps the purchase pending just as a
    // failed send does.
    bool sent = false;
    if (auto* push = RunningManager<push_notifications::PushNotificationManager>()) {
        sent = co_await push->SendNotification(
            std::make_shared<push_notifications::requests::SquadPushNotifRequest>(
                std::move(payload)));
    }
    if (!sent)
        ZemLog::Warning(LOG_EMITTER, "Saving the offer: " + purchase.offerId + " for late sending");
    co_return sent;
}

// ---- Gifts from the mates -----------------------------------------------------------------------

void SquadOfferSynchronizer::Enqueue(const NotificationPtr& notification) {
    if (!notification) return;
    // A claimed gift may still be held by the server and be delivered again, so its id is checked
    // before anything is queued.
    if (std::find(_discardedIds.begin(), _discardedIds.end(), notification->Id) !=
        _discardedIds.end())
        return;
    // This compares pointers, not ids: it catches the same notification object arriving both by
    // event and by FetchPendingNotification.
    if (std::find(pendingSquadOffers.begin(), pendingSquadOffers.end(), notification) !=
        pendingSquadOffers.end())
        return;
    pendingSquadOffers.push_back(notification);
}

void SquadOfferSynchronizer::OnNotificationReceived(const NotificationPtr& notification) {
    if (notification && notification->Code == int32_t(NotificationCode::SQUAD_OFFER))
        Enqueue(notification);
}

void SquadOfferSynchronizer::FetchPendingNotification() {
    social::NotificationSynchronizer* notifications = Notifications();
    NotificationPtr notification;
    if (!notifications ||
        !notifications->TryGetNotification(NotificationCode::SQUAD_OFFER, std::nullopt,
                                           notification) ||
        !notification)
        return;
    // The parsed record is thrown away; parsing only decides whether the notification may enter
    // the queue, which keeps the raw message.
    if (!ReadNotificationMessage<SquadOfferNotification>(notification->Message)) {
        ZemLog::Error(LOG_EMITTER, "Could not parse the notification: " + notification->Message);
        return;
    }
    Enqueue(notification);
}

void SquadOfferSynchronizer::DiscardNotification(const NotificationPtr& notification) {
    if (!notification) return;
    // Remembered before the server is asked, so a late or failed removal cannot bring the gift
    // back. An empty id is left out, since it would make Enqueue refuse every other notification
    // without an id.
    if (!notification->Id.empty()) _discardedIds.push_back(notification->Id);
    const auto queued =
        std::find(pendingSquadOffers.begin(), pendingSquadOffers.end(), notification);
    if (queued != pendingSquadOffers.end()) pendingSquadOffers.erase(queued);
    if (social::NotificationSynchronizer* notifications = Notifications())
        notifications->TryDiscardNotification(notification);
}

// Clears the server's side only; pendingSquadOffers and the discarded ids are not touched. The two
// codes are cleared one after the other.
engine::Task<void> SquadOfferSynchronizer::DiscardAllNotifications() {
    const auto self = shared_from_this();
    engine::Ref<social::NotificationSynchronizer> notifications(Notifications());
    if (!notifications) co_return;
    co_await notifications->DiscardAllNotificationsAsync(NotificationCode::SQUAD_OFFER);
    // Tested again because the notification source may have gone away while the first call was
    // awaited.
    if (!notifications) co_return;
    co_await notifications->DiscardAllNotificationsAsync(NotificationCode::SQUAD_WAKE_UP);
}

}  // namespace game::liveevents
