// The live events' answers to the features below them (core/liveevents/live_event_calls.h),
// registered as the program starts.

#include "core/events/event_bus_scriptable.h"
#include "core/liveevents/live_event_calls.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/rolling/rolling_timer.h"
#include "liveevents/compensation/compensation_manager.h"
#include "liveevents/compensation/compensation_refresher.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_offer_events.h"

namespace game::liveevents {
namespace {

// Without a running manager the list is empty, which a caller cannot tell apart from having no
// available event.
std::vector<std::string> AvailableEventIds() {
    const LiveEventManager* manager = LiveEventManager::Instance();
    return manager ? manager->GetAvailableEventIds() : std::vector<std::string>{};
}

// Gives one notice for each event the manager lists, available or not; the flag leaves the choice
// to the caller. An event without a timer keeps the notice's default dates, and one without a
// notification has no texts.
std::vector<LiveEventCalls::Notice> Notices() {
    std::vector<LiveEventCalls::Notice> notices;
    const LiveEventManager* manager = LiveEventManager::Instance();
    if (!manager) return notices;
    for (const auto& [id, event] : manager->LiveEvents()) {
        LiveEventCalls::Notice notice;
        notice.available = event->IsAvailable();
        if (events::LiveTimer* timer = event->Timer.Get()) {
            notice.startDate = timer->StartDate();
            notice.endDate = timer->EndDate();
        }
        if (event->EventNotification) {
            for (const gamedata::TextPriority& text : event->EventNotification->TextPriorities())
                notice.texts.push_back({text.Text, text.DurationH});
        }
        notices.push_back(std::move(notice));
    }
    return notices;
}

// Takes the first text of the first event, in the map's order, whose notification has one. Neither
// the kind of the event nor its availability is checked.
std::string FirstCommunityEventText() {
    const LiveEventManager* manager = LiveEventManager::Instance();
    if (!manager) return {};
    for (const auto& [id, event] : manager->LiveEvents()) {
        if (!event->EventNotification) continue;
        const auto& texts = event->EventNotification->TextPriorities();
        if (!texts.empty()) return texts.front().Text;
    }
    return {};
}

// The timer stays owned by its event, and the local share of that event ends with this call. The
// pointer is therefore good only while the manager or another holder keeps the event, and must not
// be kept across a reload of the events.
const events::LiveTimer* LiveTimerOf(const std::string& eventId) {
    const LiveEventManager* manager = LiveEventManager::Instance();
    std::shared_ptr<ALiveEvent> event;
    if (!manager || !manager->TryGetLiveEventById(eventId, event)) return nullptr;
    return event->Timer.Get();
}

// The purchase is passed on as a bus event; with no bus running it is dropped and the caller is
// not told.
void SquadOfferPurchased(const std::string& offerId, const std::string& giftFunnel) {
    auto* bus = RunningManager<events::EventBusScriptable>();
    if (!bus) return;
    SquadOfferPurchasedEvent purchase;
    purchase.offerId = offerId;
    purchase.funnelId = giftFunnel;
    bus->GetEventBus().DispatchEvent(purchase, true);
}

// False means that no compensation manager was running and nothing was added, so the caller still
// has the gift in hand.
bool AddCustomCompensation(const std::string& messageKey, const std::string& titleKey,
                           const std::vector<LiveEventCalls::GiftResource>& resources) {
    CompensationManager* manager = CompensationManager::Instance();
    if (!manager) return false;
    std::vector<CompensationResource> lines;
    for (const LiveEventCalls::GiftResource& resource : resources)
        lines.emplace_back(resource.resourceId, resource.quantity, resource.hidden);
    manager->AddCustomCompensation(Compensation(messageKey, titleKey, std::move(lines)));
    return true;
}

void SupportDeskEvent(const std::string& name) { CompensationRefresher::OnSupportEvent(name); }

// The comma expression calls Register for its effect and gives the constant a value, which makes
// the call run during static initialisation. Only function pointers are handed over, so no manager
// has to exist yet: the functions that need one look it up when called.
const bool registered = (LiveEventCalls::Register({
                             .availableEventIds = &AvailableEventIds,
                             .notices = &Notices,
                             .firstCommunityEventText = &FirstCommunityEventText,
                             .liveTimer = &LiveTimerOf,
                             .squadOfferPurchased = &SquadOfferPurchased,
                             .addCustomCompensation = &AddCustomCompensation,
                             .supportDeskEvent = &SupportDeskEvent,
                         }),
                         true);

}  // namespace
}  // namespace game::liveevents
