/*
 * Keeps the live events by id, built from the tables, and initialises the available ones at start
 * and again whenever the main page opens. The home page's popup steps ask it in turn for an event
 * to reopen, to compensate or to announce, and open at most one popup per call. The navigation
 * button picks its page from the events' timers. Squad notifications queue their codes here: the
 * front code chooses the bubble's text, and opening a running event from the button uses one up.
 */
#include "liveevents/live_event_manager.h"

#include <limits>

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "liveevents/squad/squad_training_event.h"
#include "services/logging/zem_log.h"
#include "social/game/notification_synchronizer.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/badges/red_dot_kinds.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using social::NotificationCode;
using uiflow::UIConfig;
using uiflow::UIFlowManager;
using uiflow::UIIds;

events::EventBus* Bus() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

social::NotificationSynchronizer* Synchronizer() {
    return RunningManager<social::NotificationSynchronizer>();
}

// Without a data cache the count reads as 0, the same as for a player who has never pressed the
// button.
int32_t TutorialCount() {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache ? cache->GetInt(LiveEventManager::OPEN_COUNT_TUTO_PREF_KEY, 0) : 0;
}

bool ReopenLiveEvent() {
    LiveEventManager* manager = LiveEventManager::Instance();
    return manager && manager->TryReopenLiveEvent();
}

bool OfferCompensation() {
    LiveEventManager* manager = LiveEventManager::Instance();
    std::shared_ptr<ALiveEvent> event;
    // TryGetCompensation has already marked the event as offered when it succeeds, so the popup
    // has to be opened right after it.
    if (!manager || !manager->TryGetCompensation(event) || !event) return false;
    UIFlowManager::OpenElement(event->CompensationPopup(), uiflow::Payload::Share(event));
    return true;
}

bool OfferNewLiveEvent() {
    LiveEventManager* manager = LiveEventManager::Instance();
    if (!manager || !manager->TryOpenNewEventPopup()) return false;
    // Stamped only once a popup has really been opened; a call that found nothing to announce
    // leaves the chain untouched.
    uiflow::PopupChain::StampPopup();
    return true;
}

}  // namespace

QUORVANE_PLAIN_MANAGER(LiveEventManager);
QUORVANE_HOME_POPUP(Middle, 700, "live event to reopen", &ReopenLiveEvent);
QUORVANE_HOME_POPUP(Middle, 550, "live event compensation", &OfferCompensation);
QUORVANE_HOME_POPUP(Middle, 400, "new live event", &OfferNewLiveEvent);
REGISTER_RED_DOT_KIND(LiveEventRedDotEvent);

LiveEventManager* LiveEventManager::Instance() { return RunningManager<LiveEventManager>(); }

// The map is emptied before the tables are looked up, so a load without tables leaves no events at
// all rather than the former ones.
void LiveEventManager::LoadEventsFromTables() {
    _events.clear();
    const auto liveOps = gamedata::GameDataLoader::GetLiveOps();
    if (!liveOps) return;
    // A later row of an id takes the earlier one's place.
    for (const gamedata::SerializedCommunityEvent& row : liveOps->CommunityEvents())
        _events.insert_or_assign(row.EVENT_ID,
                                 ALiveEvent::Create<TraveledDistanceCommunityEvent>(row));
    // Squad rows go in last, so a squad event that shares its id with a community event replaces
    // it.
    for (const gamedata::SerializedLiveEvent& row : liveOps->SquadEvents())
        _events.insert_or_assign(row.EVENT_ID, ALiveEvent::Create<SquadTrainingEvent>(row));
}

void LiveEventManager::OnStart() {
    if (_usesTableEvents) LoadEventsFromTables();
    PopupsToReopen.clear();
    _bubbleTerms.clear();
    _bubbleTerms.insert_or_assign(int32_t(NotificationCode::SQUAD_WAKE_UP), "PUSH_CHEERS_BUBLE");
    InitEvents();
    // Removing before adding keeps a single subscription when OnStart runs again; otherwise one
    // page opening would be handled twice. The notification handler below follows the same
    // pattern.
    UIFlowManager::openEvent().Remove(this, &LiveEventManager::OnScreenOpen);
    UIFlowManager::openEvent().Add(this, &LiveEventManager::OnScreenOpen);
    if (social::NotificationSynchronizer* synchronizer = Synchronizer()) {
        synchronizer->OnNotificationReceived().Remove(this,
                                                      &LiveEventManager::OnNotificationReceived);
        synchronizer->OnNotificationReceived().Add(this, &LiveEventManager::OnNotificationReceived);
    }
    SetIsStarted(true);
}

// Both handlers are bound to this object, so they must be taken off before it goes away. The
// synchroniser may already be gone by then, hence the check.
void LiveEventManager::DoDestroy() {
    UIFlowManager::openEvent().Remove(this, &LiveEventManager::OnScreenOpen);
    if (social::NotificationSynchronizer* synchronizer = Synchronizer())
        synchronizer->OnNotificationReceived().Remove(this,
                                                      &LiveEventManager::OnNotificationReceived);
}

void LiveEventManager::OnScreenOpen(UIConfig& config, const uiflow::Payload&,
                                    const uiflow::AnalyticsParams&, UIConfig::CloseStrategy) {
    if (config.Id() != UIIds::MainPage) return;
    // An event that became available after the start gets its Init here, ahead of the reset pass.
    InitEvents();
    TryResetEvents();
}

void LiveEventManager::InitEvents() {
    for (const auto& [id, event] : _events) {
        // This loop only reads HasBeenInit. Unless Init raises it, the event would be initialised
        // again at the next opening of the main page.
        if (event->IsAvailable() && !event->HasBeenInit) event->Init(*this);
    }
}

void LiveEventManager::TryResetEvents() {
    // Availability is not checked here: each event decides through ShouldReset alone.
    for (const auto& [id, event] : _events) {
        if (event->ShouldReset()) event->Reset();
    }
}

bool LiveEventManager::IsAnyLiveEventAvailable() const {
    for (const auto& [id, event] : _events) {
        if (event->IsAvailable()) return true;
    }
    return false;
}

std::vector<std::string> LiveEventManager::GetAvailableEventIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, event] : _events) {
        if (event->IsAvailable()) ids.push_back(id);
    }
    return ids;
}

// On a miss the out parameter is cleared, so a caller never keeps an event from an earlier lookup.
bool LiveEventManager::TryGetLiveEventById(const std::string& id,
                                           std::shared_ptr<ALiveEvent>& event) const {
    const auto found = _events.find(id);
    event = found == _events.end() ? nullptr : found->second;
    return event != nullptr;
}

void LiveEventManager::OnNotificationReceived(
    const std::shared_ptr<pellwick::social::SocialNotification>& notification) {
    if (!notification) return;
    const int32_t code = notification->Code;
    // Both ends of the range are accepted. The test relies on the codes between them being
    // numbered without strangers, so a code inserted there would also be queued.
    if (code < int32_t(NotificationCode::SQUAD_INVITE_RECEIVED) ||
        code > int32_t(NotificationCode::SQUAD_WAKE_UP))
        return;
    _bubbleQueue.push_back(code);
    if (events::EventBus* bus = Bus()) {
        // Colour channels go from 0..255 to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
        const engine::render::Color32 red = RedDotBadges::Red();
        const engine::render::Color color{red.r / 255.0f, red.g / 255.0f, red.b / 255.0f,
                                          red.a / 255.0f};
        bus->DispatchEvent(std::make_shared<LiveEventRedDotEvent>(1, RedDotData("!", color, 1)),
                           false);
    }
    // The queue already holds the code, which is all the bubble needs, so the notification itself
    // can be discarded.
    if (social::NotificationSynchronizer* synchronizer = Synchronizer())
        synchronizer->TryDiscardNotificationWithId(notification->Id);
}

bool LiveEventManager::TryGetBubbleText(std::string& term) const {
    term.clear();
    if (!IsAnyLiveEventAvailable()) return false;
    // Only the front code is looked at. One without a term falls through to the tutorial text, and
    // the codes behind it wait until it is popped.
    if (!_bubbleQueue.empty()) {
        const auto found = _bubbleTerms.find(_bubbleQueue.front());
        if (found != _bubbleTerms.end()) {
            term = found->second;
            return true;
        }
    }
    // Counts 0, 1 and 2 still show the tutorial text; the third counted press stores 3 and ends
    // it.
    if (TutorialCount() > 2) return false;
    term = OPEN_COUNT_TUTO_LOCA_KEY;
    return true;
}

void LiveEventManager::Open(UIConfig& config, const std::shared_ptr<ALiveEvent>& event) {
    UIFlowManager::OpenElement(config, uiflow::Payload::Share(event));
}

void LiveEventManager::OnNavBarButtonClicked(UIIds defaultPage) {
    if (IsAnyLiveEventAvailable()) {
        const int32_t count = TutorialCount();
        // The count stops at 3, after which presses no longer write to the cache.
        if (count <= 2) {
            if (pellwick::data::DataCache* cache = GameServices::DataCache())
                cache->SetInt(OPEN_COUNT_TUTO_PREF_KEY, count + 1, true);
        }
    }
    std::shared_ptr<ALiveEvent> running, upcoming, past;
    // These seeds lose to the first real date. With starts at 500 and 300 the event at 300 is
    // kept, and with ends at 100 and 200 the one at 200; on a tie the event met first stays.
    int64_t earliestStart = std::numeric_limits<int64_t>::max();
    int64_t latestEnd = 0;
    for (const auto& [id, event] : _events) {
        // The button is the squad's, by its label and bubble: a community event is reached from
        // its own widget on the home page.
        if (std::dynamic_pointer_cast<ACommunityEvent>(event)) continue;
        events::LiveTimer* timer = event->Timer.Get();
        if (!timer) continue;
        // If several events run at once, the last one in the map's order wins.
        if (timer->IsInProgress()) {
            running = event;
        } else if (!timer->IsStarted() && !timer->IsFinished()) {
            if (timer->StartDate() < earliestStart) {
                earliestStart = timer->StartDate();
                upcoming = event;
            }
        } else if (timer->IsFinished() && timer->EndDate() > latestEnd) {
            latestEnd = timer->EndDate();
            past = event;
        }
    }
    // A running event comes before an upcoming one, and an upcoming one before a past one; the
    // default page is left for when there is none of them.
    if (running) {
        UIConfig* config = nullptr;
        if (!running->TryGetUIElement(config) || !config) {
            ZemLog::Error(LOG_EMITTER,
                          "Could not find any page with name " +
                              (running->DisplayInfo ? running->DisplayInfo->UIElementId() : ""));
            if (events::EventBus* bus = Bus())
                bus->DispatchEvent(FlyingTextEvent("Error when trying to live event", ""), false);
            return;
        }
        // Popped only once a page has been found, so a failed opening keeps its bubble. Teasing
        // and past pages do not use up a code.
        if (!_bubbleQueue.empty()) _bubbleQueue.pop_front();
        Open(*config, running);
        return;
    }
    if (upcoming) {
        UIFlowManager::OpenElement(upcoming->PreEventPage(),
                                   uiflow::Payload::Of(SocialEventTeasingOpenParam{upcoming}));
        return;
    }
    if (past) {
        UIFlowManager::OpenElement(past->PostEventPage());
        return;
    }
    UIFlowManager::OpenElement(defaultPage);
}

bool LiveEventManager::TryOpenNewEventPopup() {
    for (const auto& [id, event] : _events) {
        if (!event->ShouldDisplayPopup()) continue;
        // A reset starts the event's display afresh: a run is announced once it is made, or
        // the announcement would come back after the reset.
        if (event->ShouldReset()) continue;
        UIConfig* config = nullptr;
        if (!event->TryGetNewEventPopup(config) || !config) {
            // One event without its popup must not hold back the announcements of the others.
            ZemLog::Error(LOG_EMITTER,
                          "Could not find the new-event popup of live event with id " + id);
            continue;
        }
        Open(*config, event);
        // Marked after opening, because ShouldDisplayPopup would otherwise choose the same event
        // on the next call and the later ones would never get their turn.
        if (event->DisplayInfo) event->DisplayInfo->SetHasPopupBeenDisplayed(true);
        return true;
    }
    return false;
}

bool LiveEventManager::TryReopenLiveEvent() {
    if (PopupsToReopen.empty()) return false;
    // A copy of the shared pointer, not a reference into the list: the event must survive the
    // erase below to be handed to its popup.
    const std::shared_ptr<ALiveEvent> event = PopupsToReopen.front();
    UIConfig* config = event ? event->GetPopupToReopen() : nullptr;
    if (!config) {
        ZemLog::Error(LOG_EMITTER, "Could not find a popup to reopen for live event with id " +
                                       (event ? event->EventID : std::string()) +
                                       ", aborting operation");
        return false;
    }
    PopupsToReopen.erase(PopupsToReopen.begin());
    Open(*config, event);
    return true;
}

// More than a query: the event it returns is marked as offered, so call it only when the popup is
// about to open. It stops at the first match and leaves other finished events unmarked for later
// calls.
bool LiveEventManager::TryGetCompensation(std::shared_ptr<ALiveEvent>& event) {
    for (const auto& [id, candidate] : _events) {
        if (!candidate->Timer || !candidate->Timer->IsFinished()) continue;
        if (!candidate->CanClaimCompensation()) continue;
        // Offered once a run; the popup saves the claim as it grants.
        candidate->SetCompensationOffered(true);
        event = candidate;
        return true;
    }
    event = nullptr;
    return false;
}

REGISTER_TYPE(LiveEventManager, VIZORManager) {}

}  // namespace game::liveevents
