/*
 * Chooses which events each slot shows now and which it previews, and leads the player from an
 * event's button into its lobby. InitParser builds candidates per slot from the generators that
 * OnStart fetches; SetCurrentEvents then turns them into the per-slot maps and the flat list that
 * the look-ups read, and runs again whenever the main or events page opens. Entering goes from the
 * click through an online check and a download request on the event bus to DisplayEvent, or
 * through the entry fee. Both ways set the current game event, to which race results are then
 * credited.
 */
#include "events/core/event_center_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/managers/game_manager.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/connection_events.h"
#include "core/managers/running_manager.h"
#include "data/date/date_service.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_event_data_generators.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "events/core/game_event_services.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"
#include "backend/connectivity/online_checker_service.h"
#include "core/events/event_bus_scriptable.h"
#include "engine/async/frame.h"
#include "events/rolling/rolling_timer.h"
#include "extensions/tasks/tasks_extensions.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::events {
namespace {

CustomAnalyticsManager* AnalyticsCatalogue() { return RunningManager<CustomAnalyticsManager>(); }

// A local static is built on first use, so it is ready whatever the order in which source files
// initialise their globals.
engine::Ref<EventCenterManager>& Started() {
    static engine::Ref<EventCenterManager> started;
    return started;
}

int64_t ServerNow() {
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::data::date::OnlineDateService>();
    if (!online)
        throw std::runtime_error("[EventCenterManager] the online date service is missing");
    return online->TimestampSecondsUtc();
}

InventoryManager& Inventory() {
    if (auto* found = InventoryManager::Instance()) return *found;
    throw std::runtime_error("[EventCenterManager] the inventory manager has not started");
}

// Null when the event has no timer or one of another kind. The selection below sorts events by
// this test, and a class derived from `Timer` matches as well.
template <class Timer>
Timer* TimerOf(AGameEvent& gameEvent) {
    return dynamic_cast<Timer*>(gameEvent.Timer());
}

void Append(EventCenterManager::EventList& to, const EventCenterManager::EventList& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The current game event, as the race and its lobby read it.
std::shared_ptr<IGameEvent> CurrentOfEventCenter() {
    auto* center = EventCenterManager::Instance();
    return center ? center->CurrentGameEvent() : nullptr;
}

// Any game event of the game data by id, without the error of an unknown one.
std::shared_ptr<IGameEvent> GameEventOfId(const std::string& id) {
    // Looks through the whole game data, so an event that has no place in a slot is found too.
    const auto events =
        gamedata::DataClassGenerator::GetDataGenerator<gamedata::GameEventDataGenerator>();
    if (!events) return nullptr;
    const auto found = events->GameEventsDictionary().find(id);
    return found == events->GameEventsDictionary().end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<IGameEvent>> RunningOfEventCenter() {
    std::vector<std::shared_ptr<IGameEvent>> running;
    if (auto* center = EventCenterManager::Instance()) {
        for (const auto& gameEvent : center->CurrentEvents()) running.push_back(gameEvent);
    }
    return running;
}

// The comma expression turns a call made for its effect into an initialiser, so the finder is
// registered before the managers start.
[[maybe_unused]] const bool registeredGameEventFinder =
    (CurrentGameEvent::RegisterFinder("event center", &GameEventOfId), true);
// The event a trophy count unlocks on its own, for the trophy road's levels.
std::string UnlockedAtTrophiesOfEventCenter(int32_t trophies) {
    const auto* center = EventCenterManager::Instance();
    const auto found = center ? center->TryGetEventFromTrophies(trophies) : nullptr;
    return found ? found->ID() : std::string();
}

[[maybe_unused]] const bool registeredUnlockFinder =
    (CurrentGameEvent::RegisterUnlockFinder("event center", &UnlockedAtTrophiesOfEventCenter),
     true);
[[maybe_unused]] const bool registeredGameEventLister =
    (CurrentGameEvent::RegisterLister("event center", &RunningOfEventCenter), true);

}  // namespace

QUORVANE_CURRENT_GAME_EVENT("event center", &CurrentOfEventCenter);

EventCenterManager* EventCenterManager::Instance() { return Started().Get(); }

// ---- Lifecycle ----------------------------------------------------------------------------------

void EventCenterManager::OnEnable() {
    // Without this guard a second enable would register the page listeners twice and recompute the
    // slots twice per opening.
    if (_listening) return;
    _listening = true;
    const uiflow::CallbackDelegate recompute(this, &EventCenterManager::SetCurrentEvents);
    // Before the pages' own open listeners, which read what this computes.
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
                                       recompute, 10);
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open,
                                       uiflow::UIIds::EventsPage, recompute, 10);
}

void EventCenterManager::OnStart() {
    // A generator that is already set is kept, so a second start does not swap the event objects
    // under the lists built from them.
    if (!_slotDataGenerator)
        _slotDataGenerator =
            gamedata::DataClassGenerator::GetDataGenerator<gamedata::SlotDataGenerator>();
    if (!gameEventDataGenerator)
        gameEventDataGenerator =
            gamedata::DataClassGenerator::GetDataGenerator<gamedata::GameEventDataGenerator>();
    if (_eventBusScriptable) {
        events::EventBus& bus = _eventBusScriptable->GetEventBus();
        // Removing before adding keeps one subscription per handler when the manager starts more
        // than once; a doubled handler would open a downloaded event twice.
        bus.RemoveListener(this, &EventCenterManager::OnRacesDownloaded);
        bus.AddListener(this, &EventCenterManager::OnRacesDownloaded);
        bus.RemoveListener(this, &EventCenterManager::OnConfirmPurchase);
        bus.AddListener(this, &EventCenterManager::OnConfirmPurchase);
    }
    // From here on `Instance` answers this manager, for the finders registered above as well.
    Started() = engine::Ref<EventCenterManager>(this);
    // The road's levels were built with the balancing, before the events could name theirs.
    if (GameManager* game = GameManager::Instance()) {
        game->onStartFinishedEvents.Remove(this, &EventCenterManager::ResolveTrophyRoadUnlocks);
        game->onStartFinishedEvents.Add(this, &EventCenterManager::ResolveTrophyRoadUnlocks);
    }
    SetIsStarted(true);
}

void EventCenterManager::ResolveTrophyRoadUnlocks() {
    if (auto road = gamedata::DataClassGenerator::GetDataGenerator<TrophyRoadDataGenerator>())
        road->ResolveEventUnlocks();
    // The road manager builds a road of its own when the game data's was not ready at its start.
    if (auto* road = RunningManager<TrophyRoadManager>()) road->ResolveEventUnlocks();
}

void EventCenterManager::OnDestroyed() {
    if (_listening) {
        // Built from the same object and method as in OnEnable, which is how the listener to
        // remove is recognised.
        const uiflow::CallbackDelegate recompute(this, &EventCenterManager::SetCurrentEvents);
        uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open,
                                              uiflow::UIIds::MainPage, recompute);
        uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open,
                                              uiflow::UIIds::EventsPage, recompute);
        _listening = false;
    }
    if (_eventBusScriptable) {
        _eventBusScriptable->GetEventBus().RemoveListener(this, &EventCenterManager::OnRacesDownloaded);
        _eventBusScriptable->GetEventBus().RemoveListener(this, &EventCenterManager::OnConfirmPurchase);
    }
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Remove(this, &EventCenterManager::ResolveTrophyRoadUnlocks);
    // A manager that started after this one has taken its place and must stay reachable, so the
    // reference is cleared only if it is still ours.
    if (Started().Get() == this) Started() = {};
    AMonoManager::OnDestroyed();
}

void EventCenterManager::InitParser(RollingItemsManager&) {
    // The maps are keyed by the address of slot objects, so they are emptied before the slots are
    // replaced; old keys would point at slots of the last session.
    _slots.clear();
    _slotsById.clear();
    _allEventsBySlot.clear();
    _availableEventsBySlot.clear();
    if (_slotDataGenerator) _slots = _slotDataGenerator->SlotsEventsDescriptor().Slots();
    for (const auto& slot : _slots) {
        if (!slot) continue;
        // `emplace` refuses a second slot of the same id. Going on would make the look-ups by id
        // reach only the first of the two, so bad data stops the start instead. Null slots are
        // passed over here and in every later loop.
        if (!_slotsById.emplace(slot->Id(), slot).second)
            throw std::invalid_argument("EventCenterManager: two event slots are named " +
                                        slot->Id());
    }
    // A new session: what was completed in the last one no longer holds its place.
    for (const auto& gameEvent : AllEvents()) {
        gameEvent->StateHandler().RemoveState(GameEventState::CompletedThisSession);
        if (auto* daily = dynamic_cast<DailyGameEvent*>(gameEvent.get())) daily->SetUpKeys();
    }
    // Every slot gets its candidates here, because SetCurrentEvents rebuilds only those that ask
    // for a refresh and skips a slot that has no candidate entry.
    for (const auto& slot : _slots) {
        if (slot) BuildCandidates(slot);
    }
    ForceSetCurrentEvents();
}

// Yields one frame and changes nothing: the lists do not follow the parser's updates but wait for
// the next call of SetCurrentEvents.
engine::Routine EventCenterManager::OnParserUpdate(bool) { co_await engine::NextFrame{}; }

void EventCenterManager::OnNewDayHandler() {
    if (!gameEventDataGenerator) return;
    // Works on the events' own state and does not recompute the slots, so what is shown changes
    // with the next SetCurrentEvents. Popups of other display types keep their "displayed" mark
    // and do not return with the new day.
    for (const auto& gameEvent : gameEventDataGenerator->Events()) {
        if (gameEvent->DisplayInfo().PopupDisplayType == DisplayTypeGameEvent::Special)
            gameEvent->DisplayInfo().SetHasPopupBeenDisplayed(false);
        gameEvent->StateHandler().RemoveState(GameEventState::CompletedThisSession);
    }
}

// ---- Candidates and current events --------------------------------------------------------------

bool EventCenterManager::Contains(const EventList& list,
                                  const std::shared_ptr<AGameEvent>& gameEvent) {
    // Compares pointers, not ids: two objects that carry the same id count as different events.
    return std::find(list.begin(), list.end(), gameEvent) != list.end();
}

// Fills the slot's candidate list from its picks, leaving out events without a current level. The
// old list is erased first, so an exception on the way leaves the slot without an entry, which
// SetCurrentEvents skips, rather than with a stale one.
void EventCenterManager::BuildCandidates(const std::shared_ptr<EventSlot>& slot) {
    _allEventsBySlot.erase(slot.get());
    EventList candidates;
    for (auto& gameEvent : slot->GetRollingItems<AGameEvent>(true)) {
        // A slot's picks may hold one event twice; the slot shows each event once.
        if (Contains(candidates, gameEvent)) continue;
        if (!gameEvent->CurrentEventLevel()) continue;
        // A completed unique event leaves the slot only when it is no longer in progress. Events
        // of other categories remain candidates after completion, and the later passes decide
        // about them.
        if (gameEvent->Category() == GameEventCategory::Unique && gameEvent->IsCompleted() &&
            !gameEvent->IsInProgress())
            continue;
        candidates.push_back(std::move(gameEvent));
    }
    _allEventsBySlot[slot.get()] = std::move(candidates);
}

// Empty when no trophy road manager runs; the callers treat that as "nothing is unlocked next".
std::string EventCenterManager::NextUnlockedEventId() const {
    auto* road = RunningManager<TrophyRoadManager>();
    return road ? road->GetNextUnlockedEventId() : std::string();
}

void EventCenterManager::ForceSetCurrentEvents() { SetCurrentEvents(uiflow::Payload()); }

// Recomputes every slot in a fixed order: sort, settle ended timers, choose what is shown, choose
// the preview, start the timers of what is shown. The payload is ignored and is there because the
// method doubles as a page listener. The maps are emptied first, so a reference obtained from
// GetCurrentEventsInSlot must not be kept across this call.
void EventCenterManager::SetCurrentEvents(const uiflow::Payload&) {
    _currentEventsBySlot.clear();
    _nextEventsBySlot.clear();
    _currentEvents.clear();
    _availableEventsBySlot.clear();
    // Read once, so that all slots are judged against the same next unlock.
    const std::string nextUnlocked = NextUnlockedEventId();
    for (const auto& slot : _slots) {
        if (!slot) continue;
        if (slot->ShouldRefresh()) BuildCandidates(slot);
        const auto candidates = _allEventsBySlot.find(slot.get());
        if (candidates == _allEventsBySlot.end()) continue;
        if (candidates->second.empty()) {
            // An empty entry differs from none: GetCurrentEventsInSlot answers an empty list for
            // this slot, but throws for a slot that has no entry.
            _currentEventsBySlot[slot.get()] = {};
            continue;
        }
        // A copy is sorted, so the candidates keep the order in which the slot picked them. The
        // sort is stable, and events that compare equal stay in that order.
        EventList sorted = candidates->second;
        engine::StableSort(
            sorted, [](const std::shared_ptr<AGameEvent>& a, const std::shared_ptr<AGameEvent>& b) {
                return a->CompareTo(*b) < 0;
            });
        // Ended timers are settled before the choice. StartLoopTimers passes over a finished
        // timer, so a loop event that stayed finished here would be shown without being started
        // again.
        HandleFinishedLoopTimers(sorted);
        HandleCyclicEvents(sorted);
        EventList shown = DisplayedEvents(sorted, slot->SimultaneousItems());
        EventList previews = PreviewCandidates(sorted, shown, nextUnlocked);
        // Events on a live timer enter the flat list even when the slot has no place for them. The
        // list is not made unique: one that is also stored for the slot is added again below.
        for (const auto& gameEvent : sorted) {
            if (TimerOf<LiveTimer>(*gameEvent)) _currentEvents.push_back(gameEvent);
        }
        if (!previews.empty()) {
            // The event previewed last time is promoted to the front once it is available, and the
            // last shown event makes room for it, so the number shown does not change. With shown
            // [A, B], previews [C, D] and C saved, the result is shown [C, A] and previews [B, D].
            // If nothing was shown, the saved event is itself the last one and goes straight back
            // to the previews.
            auto saved = std::dynamic_pointer_cast<AGameEvent>(slot->GetCachedPreviewItem());
            if (saved && saved->IsAvailable() && !Contains(shown, saved)) {
                shown.insert(shown.begin(), saved);
                std::erase(previews, saved);
                const auto displaced = shown.back();
                shown.pop_back();
                previews.insert(previews.begin(), displaced);
            }
        }
        if (!previews.empty()) {
            // At most one preview survives. When the first is a permanent event, it must be the
            // one the trophy road unlocks next, wherever that stands in the list; if it is not
            // there, the slot previews nothing. Otherwise the first preview is kept as it is.
            if (TimerOf<PermanentTimer>(*previews.front())) {
                EventList unlocked;
                for (const auto& gameEvent : previews) {
                    if (!nextUnlocked.empty() && gameEvent->ID() == nextUnlocked) {
                        unlocked.push_back(gameEvent);
                        break;
                    }
                }
                previews = std::move(unlocked);
            } else {
                previews.resize(1);
            }
        }
        StartLoopTimers(shown);
        // A forced list replaces only what is stored as current for the slot. Timers, previews and
        // previous items still follow the regular choice in `shown`.
        const auto forced = _forceDebugEventsBySlot.find(slot.get());
        const EventList& stored = forced != _forceDebugEventsBySlot.end() ? forced->second : shown;
        _currentEventsBySlot[slot.get()] = stored;
        _nextEventsBySlot[slot.get()] = previews;
        Append(_currentEvents, stored);
        // Only a slot whose first shown event runs on a loop timer gets an entry. Permanent events
        // are placed ahead of loop events, so one standing in front keeps the slot out of this
        // map.
        if (!shown.empty() && TimerOf<LoopTimer>(*shown.front()))
            _availableEventsBySlot[slot.get()] = shown;
        // An event that was a preview on the last pass may still carry previous items, so shown
        // events have theirs emptied. The preview receives the shown events instead and loses its
        // started state, which matters for one that was just displaced from the display.
        for (const auto& gameEvent : shown) gameEvent->SetPreviousItems({});
        const std::vector<std::shared_ptr<RollingItem>> beside(shown.begin(), shown.end());
        for (const auto& gameEvent : previews) {
            gameEvent->StateHandler().RemoveState(GameEventState::Started);
            gameEvent->SetPreviousItems(beside);
        }
        // Remembered for the next pass, where this event is promoted as soon as it is available.
        // Without a preview the slot keeps the one it remembered before.
        if (!previews.empty()) slot->SetCachedPreviewItem(previews.front());
    }
}

void EventCenterManager::HandleFinishedLoopTimers(const EventList& sorted) {
    for (const auto& gameEvent : sorted) {
        auto* loop = TimerOf<LoopTimer>(*gameEvent);
        if (!loop || !loop->IsFinished()) continue;
        // The started state goes when a respawn time could be set, and below for cyclic events in
        // any case. Other events keep it.
        if (gameEvent->TrySetRespawnTime())
            gameEvent->StateHandler().RemoveState(GameEventState::Started);
        // A stopped timer no longer reads finished, so each run ends once.
        loop->StopTimer();
        if (gameEvent->Category() == GameEventCategory::Cyclic)
            gameEvent->StateHandler().RemoveState(GameEventState::Started);
        if (auto* analytics = AnalyticsCatalogue()) analytics->EndTimerEvent(*gameEvent);
    }
}

void EventCenterManager::HandleCyclicEvents(const EventList& sorted) {
    for (const auto& gameEvent : sorted) {
        auto* cyclic = TimerOf<CyclicTimer>(*gameEvent);
        if (!cyclic) continue;
        // Checked for running cycles as well; only the recording of an end below is limited to
        // finished timers.
        if (gameEvent->ShouldResetEvent())
            gameEvent->StateHandler().RemoveState(GameEventState::Started);
        if (!cyclic->IsFinished()) continue;
        // The quantity of 0 does not matter here: this object serves to obtain the resource id
        // under which the event's last end date is kept.
        const LastEndEventDateResource last(gameEvent->ID(), 0);
        if (Inventory().GetQuantity(last.ResourceId()) < ServerNow()) {
            if (auto* analytics = AnalyticsCatalogue()) analytics->EndTimerEvent(*gameEvent);
            Inventory().SetQuantity(
                LastEndEventDateResource(gameEvent->ID(), int32_t(cyclic->EndDate())));
        }
    }
}

EventCenterManager::EventList EventCenterManager::DisplayedEvents(const EventList& sorted,
                                                                  int32_t max) {
    // Three passes set the precedence: permanent events, then loop events, then cyclic ones, each
    // group in sorted order. With permanent P, loops L1 and L2, cyclic C and a maximum of 2, the
    // slot shows P and L1.
    EventList shown;
    for (const auto& gameEvent : sorted) {
        if (!TimerOf<PermanentTimer>(*gameEvent) || !gameEvent->IsAvailable()) continue;
        auto& state = gameEvent->StateHandler();
        // An event completed in this session keeps its place even though it is completed or
        // expired, until the session or the day changes and the mark is removed.
        if ((!state.HasExpired() && !gameEvent->IsCompleted()) ||
            state.HasBeenCompletedThisSession())
            shown.push_back(gameEvent);
    }
    for (const auto& gameEvent : sorted) {
        // Completion is not tested for loop events, only expiry, so a completed one can hold its
        // place while its run lasts.
        if (TimerOf<LoopTimer>(*gameEvent) && gameEvent->IsAvailable() &&
            !gameEvent->StateHandler().HasExpired())
            shown.push_back(gameEvent);
    }
    for (const auto& gameEvent : sorted) {
        if (TimerOf<CyclicTimer>(*gameEvent) && gameEvent->IsAvailable())
            shown.push_back(gameEvent);
    }
    // A negative maximum is taken as 0 and shows nothing; the clamp keeps it from turning into a
    // huge size in the cast.
    if (int32_t(shown.size()) > max) shown.resize(size_t(std::max(max, 0)));
    return shown;
}

EventCenterManager::EventList EventCenterManager::PreviewCandidates(
    const EventList& sorted, const EventList& shown, const std::string& nextUnlockedEventId) {
    // Collects previews in order of precedence: the permanent event unlocked next, loop events,
    // the daily event unlocked next, then cyclic events that are not running. `add` keeps out
    // whatever is already shown or collected, so an event that fits several passes stays at its
    // first position.
    EventList previews;
    const auto add = [&](const std::shared_ptr<AGameEvent>& gameEvent) {
        if (!Contains(shown, gameEvent) && !Contains(previews, gameEvent))
            previews.push_back(gameEvent);
    };
    for (const auto& gameEvent : sorted) {
        // Here the event must still be locked, unlike the loop events below, which must be
        // available: this preview announces what more trophies will open.
        if (TimerOf<PermanentTimer>(*gameEvent) && gameEvent->ID() == nextUnlockedEventId &&
            !gameEvent->IsAvailable() && !gameEvent->StateHandler().HasBeenCompletedThisSession())
            add(gameEvent);
    }
    for (const auto& gameEvent : sorted) {
        // Daily events are left to the next pass, which admits only the one the trophy road
        // unlocks next; here they would be previewed like any loop event.
        if (!TimerOf<LoopTimer>(*gameEvent) || dynamic_cast<DailyGameEvent*>(gameEvent.get()))
            continue;
        if (!gameEvent->IsAvailable() || gameEvent->StateHandler().HasBeenCompletedThisSession())
            continue;
        // A completed event is worth announcing only if it comes round again, so completion rules
        // out every category but the cyclic one.
        if (!gameEvent->IsCompleted() || gameEvent->Category() == GameEventCategory::Cyclic)
            add(gameEvent);
    }
    for (const auto& gameEvent : sorted) {
        if (dynamic_cast<DailyGameEvent*>(gameEvent.get()) &&
            gameEvent->ID() == nextUnlockedEventId)
            add(gameEvent);
    }
    for (const auto& gameEvent : sorted) {
        auto* cyclic = TimerOf<CyclicTimer>(*gameEvent);
        // Availability is asked of the state handler here, not of the event as in the passes
        // above. A cycle that is in progress is no preview.
        if (cyclic && gameEvent->StateHandler().IsAvailable() && !cyclic->IsInProgress())
            add(gameEvent);
    }
    return previews;
}

void EventCenterManager::StartLoopTimers(const EventList& shown) {
    for (const auto& gameEvent : shown) {
        auto* loop = TimerOf<LoopTimer>(*gameEvent);
        if (!loop || !gameEvent->IsAvailable()) continue;
        // A running timer is left alone, so opening a page again does not give the event a fresh
        // run. A finished one waits for HandleFinishedLoopTimers to stop it first.
        if (!loop->IsFinished() && !loop->IsInProgress()) loop->StartTimer(true);
    }
}

// Hands out the stored list itself, so changes by the caller stick until the next
// SetCurrentEvents. Slots are found by address: a copy of a slot with the same id throws as an
// unknown one does.
EventCenterManager::EventList& EventCenterManager::GetCurrentEventsInSlot(const EventSlot& slot) {
    const auto found = _currentEventsBySlot.find(&slot);
    if (found == _currentEventsBySlot.end())
        throw std::out_of_range("Couldn't find event slot : " + slot.Id());
    return found->second;
}

// Unlike GetCurrentEventsInSlot, returns a copy and answers an empty list for a slot it does not
// know.
EventCenterManager::EventList EventCenterManager::GetNextEventsInSlot(const EventSlot& slot) const {
    const auto found = _nextEventsBySlot.find(&slot);
    return found == _nextEventsBySlot.end() ? EventList{} : found->second;
}

// The stored list holds one preview at most, so its front is the whole answer; null when the
// live-ops slot is absent or previews nothing.
std::shared_ptr<AGameEvent> EventCenterManager::NextGameEventInPreview() const {
    const auto slot = _slotsById.find(LiveOpsEventsSlotId);
    if (slot == _slotsById.end() || !slot->second) return nullptr;
    const auto next = _nextEventsBySlot.find(slot->second.get());
    if (next == _nextEventsBySlot.end() || next->second.empty()) return nullptr;
    return next->second.front();
}

EventCenterManager::EventList EventCenterManager::GetCompletedInSessionEventsInSlot(
    const EventSlot& slot) const {
    // Reads the candidates, not the shown events, so a completed event that lost its place on
    // display is still reported.
    EventList completed;
    const auto found = _allEventsBySlot.find(&slot);
    if (found == _allEventsBySlot.end()) return completed;
    for (const auto& gameEvent : found->second) {
        if (gameEvent->StateHandler().HasBeenCompletedThisSession() &&
            !Contains(completed, gameEvent))
            completed.push_back(gameEvent);
    }
    return completed;
}

std::shared_ptr<EventSlot> EventCenterManager::TryGetEventSlotWhichContains(
    const AGameEvent& gameEvent) const {
    // Searches the slot's own items rather than the candidates, so an event that BuildCandidates
    // filtered out still finds its slot. The match is by object, not by id.
    for (const auto& slot : _slots) {
        if (!slot) continue;
        for (const auto& item : slot->RollingItems()) {
            if (item.get() == &gameEvent) return slot;
        }
    }
    return nullptr;
}

// Throws for an unknown slot, through GetCurrentEventsInSlot; null means that the slot is known
// but no loop timer in it runs.
std::shared_ptr<AGameEvent> EventCenterManager::GetActiveTimedEventInSlot(const EventSlot& slot) {
    for (const auto& gameEvent : GetCurrentEventsInSlot(slot)) {
        auto* loop = TimerOf<LoopTimer>(*gameEvent);
        if (loop && loop->IsInProgress()) return gameEvent;
    }
    return nullptr;
}

// ---- Look-ups -----------------------------------------------------------------------------------

EventCenterManager::EventList EventCenterManager::AllEvents() const {
    // Empty until the generator has been fetched, so loops over it do nothing before the start.
    // The list is returned by value, which lets callers change events while they walk it.
    return gameEventDataGenerator ? gameEventDataGenerator->Events() : EventList{};
}

// An unknown id is logged as an error. Callers for whom a missing event is normal ask EventIdExist
// first, as the test commands below do.
std::shared_ptr<AGameEvent> EventCenterManager::GetEventById(const std::string& id) const {
    if (gameEventDataGenerator) {
        const auto& events = gameEventDataGenerator->GameEventsDictionary();
        if (const auto found = events.find(id); found != events.end()) return found->second;
    }
    pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                     "[GetEventById] Couldn't find event with id: \"" + id + "\"");
    return nullptr;
}

bool EventCenterManager::EventIdExist(const std::string& id) const {
    return gameEventDataGenerator && gameEventDataGenerator->GameEventsDictionary().contains(id);
}

// Matches the exact threshold, not a count that passes it: an event that needs at least 300
// trophies is found for 300 but not for 301. Events with further requirements are left out, since
// trophies alone would not unlock them.
std::shared_ptr<AGameEvent> EventCenterManager::TryGetEventFromTrophies(int32_t trophies) const {
    if (!gameEventDataGenerator) return nullptr;
    for (const auto& [id, gameEvent] : gameEventDataGenerator->GameEventsDictionary()) {
        const auto& requirements = gameEvent->Requirements();
        if (requirements.size() != 1) continue;
        const auto* reached =
            dynamic_cast<const gamedata::TrophyReachedRequirement*>(requirements.front().get());
        if (reached &&
            reached->RequirementOperation() == gamedata::ComparisonOperation::SuperiorOrEqual &&
            reached->Value == trophies)
            return gameEvent;
    }
    return nullptr;
}

// Searches only the current events, so the reward of an event outside the flat list is not found.
// When several offer the same reward, the first in list order wins.
std::shared_ptr<AGameEvent> EventCenterManager::TryGetEventFromRewardId(
    const std::string& rewardId) {
    for (const auto& gameEvent : _currentEvents) {
        for (const auto& reward : gameEvent->GetAllRewards(false)) {
            if (reward && reward->ResourceId() == rewardId) return gameEvent;
        }
    }
    return nullptr;
}

std::shared_ptr<AGameEvent> EventCenterManager::GetFirstDaily() const {
    for (const auto& gameEvent : _currentEvents) {
        if (gameEvent->ProgressType() == GameEventProgressType::Daily) return gameEvent;
    }
    return nullptr;
}

std::vector<std::string> EventCenterManager::GetInProgressLiveOpsEventIds() const {
    // Uses the slot's candidates, so an event in progress counts even if the slot has no room to
    // show it.
    std::vector<std::string> ids;
    const auto slot = _slotsById.find(LiveOpsEventsSlotId);
    if (slot == _slotsById.end()) return ids;
    const auto candidates = _allEventsBySlot.find(slot->second.get());
    if (candidates == _allEventsBySlot.end()) return ids;
    for (const auto& gameEvent : candidates->second) {
        if (gameEvent->IsInProgress()) ids.push_back(gameEvent->ID());
    }
    return ids;
}

// ---- Races --------------------------------------------------------------------------------------

void EventCenterManager::OnLevelFinished(int32_t position) {
    if (!_currentGameEvent) throw std::logic_error("EventCenterManager: no current game event");
    const auto level = _currentGameEvent->CurrentEventLevel();
    if (!level) throw std::logic_error("EventCenterManager: the current event has no level");
    // -1 marks an event that has not been played yet. The time is set once and survives later
    // races.
    if (_currentGameEvent->FirstTimePlayed() == -1)
        _currentGameEvent->SetFirstTimePlayed(ServerNow());
    _currentGameEvent->OnLevelFinished(level->HasWon(position));
}

std::vector<ResourcePtr> EventCenterManager::GetRewardsOnLevelFinished(int32_t position) {
    std::vector<ResourcePtr> rewards;
    // Without a current event there is simply nothing to grant, whereas OnLevelFinished treats the
    // same state as an error. This method only gathers the rewards; adding them to the inventory
    // is left to the caller.
    if (!_currentGameEvent) return rewards;
    // The quantity depends on the finishing position. Only 0 is left out below, so a negative
    // quantity is passed on as a resource too.
    const int32_t quantity = _currentGameEvent->GetProgressionResourceQuantity(position);
    // An event without a progression resource has nothing of it to grant.
    if (quantity != 0 && !_currentGameEvent->ProgressionResourceId().empty())
        rewards.push_back(InventoryResourceFactory::ResourceFromResourceId(
            _currentGameEvent->ProgressionResourceId(), quantity));
    for (auto& reward : _currentGameEvent->GetRewardsOnLevelFinished(position)) {
        if (reward) rewards.push_back(std::move(reward));
    }
    return rewards;
}

bool EventCenterManager::HasNewEvents() {
    for (const auto& gameEvent : _currentEvents) {
        // Being new is not enough: an unseen event whose time has not come or is over does not
        // count.
        if (gameEvent->StateHandler().IsNewEvent() && gameEvent->IsInProgress()) return true;
    }
    return false;
}

std::shared_ptr<AGameEvent> EventCenterManager::TryGetDisplayableEvent(
    DisplayTypeGameEvent displayType) {
    for (const auto& gameEvent : _currentEvents) {
        if (gameEvent->DisplayInfo().PopupDisplayType == displayType &&
            GameEventUtility::ShouldDisplayPopup(*gameEvent))
            return gameEvent;
    }
    return nullptr;
}

// ---- Entering an event --------------------------------------------------------------------------

namespace {

// Holds one function pointer, so that the event code can open a lobby without depending on the
// code that builds it.
EventCenterManager::LobbyOpener& InstalledLobbyOpener() {
    static EventCenterManager::LobbyOpener opener = nullptr;
    return opener;
}

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

pellwick::backend::connectivity::OnlineCheckerService* OnlineChecker() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
}

}  // namespace

void EventCenterManager::InstallLobbyOpener(LobbyOpener opener) {
    // A second opener is refused rather than silently replacing the first. To change it, install
    // null and then the new one.
    if (InstalledLobbyOpener() && opener)
        throw std::logic_error("[EventCenterManager] the events' lobby opener is installed twice");
    InstalledLobbyOpener() = opener;
}

void EventCenterManager::OnEventUIButtonClicked(std::shared_ptr<AGameEvent> gameEvent) {
    // The click returns before the download is through; handing the task over gives its exceptions
    // a place to go, since nobody awaits it.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        DownloadRaceAsync(std::move(gameEvent)));
}

// The event is taken by value: the coroutine suspends during the online check, and its own copy of
// the pointer keeps the event alive until it resumes. An unavailable or completed event ends the
// call without any message.
engine::Task<void> EventCenterManager::DownloadRaceAsync(std::shared_ptr<AGameEvent> gameEvent) {
    if (!gameEvent || !gameEvent->IsAvailable() || gameEvent->IsCompleted()) co_return;
    // Only events on a live timer insist on a connection; all others go straight on to the
    // download request.
    if (dynamic_cast<LiveTimer*>(gameEvent->Timer())) {
        pellwick::backend::connectivity::OnlineCheckerService* checker = OnlineChecker();
        bool online = checker && co_await checker->IsOnline();
        if (!online) {
            co_await RetryGetOnlineTime();
            // The service is looked up again after the wait instead of reusing a pointer from
            // before the suspension. A missing service counts as offline, and after this one retry
            // the player gets the message.
            checker = OnlineChecker();
            online = checker && co_await checker->IsOnline();
        }
        if (!online) {
            if (_eventBusScriptable)
                _eventBusScriptable->GetEventBus().DispatchEvent(
                    FlyingTextEvent(LocalizedInternetConnectionNeeded(), {}), false);
            co_return;
        }
    }
    if (!_eventBusScriptable) {
        // Nobody to fetch the races: the event opens on what the device holds.
        DisplayEvent(gameEvent);
        co_return;
    }
    // The answer comes back over the same bus as RacesDownloadedEvent, and OnRacesDownloaded opens
    // the event then. Nothing is opened here.
    DownloadEventRaceEvent request;
    request.gameEventItem = gameEvent;
    _eventBusScriptable->GetEventBus().DispatchEvent(request, false);
}

engine::Task<void> EventCenterManager::RetryGetOnlineTime() {
    // The connection overlay holds the screen while the check runs; its end is told however the
    // check ends, so the overlay never stays up.
    pellwick::backend::connectivity::OnlineCheckerService* checker = OnlineChecker();
    if (!checker) co_return;
    events::EventBus* bus = _eventBusScriptable ? &_eventBusScriptable->GetEventBus() : nullptr;
    if (bus) bus->DispatchEvent(DisplayConnectionUIEvent{});
    bool canceled = false;
    try {
        co_await checker->AsyncOnlineCheck();
    } catch (const engine::OperationCanceled&) {
        // Cancellation is noted and thrown again after the overlay has been told to hide. Other
        // errors end in the log, so the caller carries on and asks a second time whether it is
        // online.
        canceled = true;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("[RetryGetOnlineTime] ") + error.what(), LOG_EMITTER);
    }
    // `bus` dates from before the wait, so the object that owns it is tested again before the
    // pointer is used.
    if (bus && _eventBusScriptable) bus->DispatchEvent(HideConnectionUIEvent{});
    if (canceled) throw engine::OperationCanceled();
}

void EventCenterManager::OnRacesDownloaded(RacesDownloadedEvent event) {
    if (event.GameEventItem) DisplayEvent(event.GameEventItem);
}

void EventCenterManager::DisplayEvent(const std::shared_ptr<AGameEvent>& gameEvent) {
    if (!gameEvent) return;
    // Marked as seen before the bar is refreshed, so that the badges are worked out from the new
    // state.
    gameEvent->OnEventSeen();
    RedDotBadges::RefreshBar();
    // An event that still has to be entered, by its fee for instance, opens the entry popup. The
    // current game event stays as it was until the player gets in.
    if (!gameEvent->CanAccessEventLobby()) {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupEntryEvent,
                                           uiflow::Payload::Share(gameEvent));
        return;
    }
    // Set before the opener runs, because the lobby reads the current game event through the
    // finder registered above.
    _currentGameEvent = gameEvent;
    if (LobbyOpener opener = InstalledLobbyOpener())
        opener(*gameEvent);
    else
        engine::Log::Error("[DisplayEvent] no lobby to open for " + gameEvent->ID(), LOG_EMITTER);
}

const std::string& EventCenterManager::LocalizedInternetConnectionNeeded() {
    // Translated on first use and then kept, so a later change of language does not reach this
    // text. An empty translation is tried again at the next call.
    if (_localizedInternetConnectionNeeded.empty())
        _localizedInternetConnectionNeeded = uiflow::Localize::Translate(InternetConnectionNeededKey);
    return _localizedInternetConnectionNeeded;
}

void EventCenterManager::CloseSubEventPage() {
    uiflow::UIConfig* last = nullptr;
    // Returns to the page the player came from. If no page has been closed yet, or it was any
    // other than the main page, the events page opens.
    const bool fromHome = uiflow::UIFlowManager::TryGetLastClosedConfig(uiflow::UILayerIds::PageLayer, last) &&
                          last && last->Id() == uiflow::UIIds::MainPage;
    uiflow::UIFlowManager::OpenElement(fromHome ? uiflow::UIIds::MainPage : uiflow::UIIds::EventsPage);
}

void EventCenterManager::OnConfirmPurchase(ConfirmPurchaseEvent event) {
    ConfirmEventPurchase(event.GameEventItem, event.confirm);
}

void EventCenterManager::ConfirmEventPurchase(const std::shared_ptr<AGameEvent>& gameEvent,
                                              bool confirm) {
    // Declining and a missing event are handled alike: the popup closes and nothing is charged.
    if (!confirm || !gameEvent) {
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupEntryEvent);
        return;
    }
    GameEventEntryFee& fee = gameEvent->EntryFee();
    Currency* currency = fee.CurrencyFee();
    if (!currency) {
        engine::Log::Error("[ConfirmEventPurchase] no fee currency for " + gameEvent->ID(),
                           LOG_EMITTER);
        return;
    }
    // The fee is paid by adding a negative amount: a fee of 50 becomes a resource of -50. The
    // check on `held` must come first, as the payment itself does not ask whether the balance
    // covers it.
    const ResourcePtr price =
        InventoryResourceFactory::ResourceFromResourceId(currency->additionalId, -fee.FeeAmount());
    const int32_t held = Inventory().GetQuantity(currency->additionalId);
    if (!price || held < fee.FeeAmount()) {
        // The entry popup is not closed on this path; the notice opens while it is still there.
        if (auto* sounds = Sounds()) sounds->PlayUIFailSound();
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNotEnoughGemEventVariant);
        return;
    }
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupEntryEvent);
    if (auto* sounds = Sounds()) sounds->PlayUIValidSound();
    ConfirmEventPurchase(gameEvent, price);
}

void EventCenterManager::ConfirmEventPurchase(const std::shared_ptr<AGameEvent>& gameEvent,
                                              const ResourcePtr& entryFee) {
    // Carries out the payment that the other overload has checked, and performs no check of its
    // own: calling it directly charges whatever `entryFee` holds. The page on display is named as
    // the place of purchase, or this manager when no page is found.
    uiflow::UIConfig* shown = nullptr;
    const std::string location =
        uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer, shown) && shown
            ? uiflow::NameOf(shown->Id())
            : std::string(LOG_EMITTER);
    InventoryAnalyticsParams analytics;
    analytics.location = location;
    analytics.source = gameEvent->ID();
    analytics.costType = "Gems";
    analytics.costValue = static_cast<float>(gameEvent->EntryFee().FeeAmount());
    // The fee and the paid flag are written in the same frame, before the next save.
    Inventory().AddResourceToInventory(entryFee, RewardsVisibilityParams{}, std::move(analytics));
    gameEvent->OnEventPurchased();
    // Follows the payment, so the lobby opens on an event that already counts as purchased.
    // Without an installed opener the purchase stands and no lobby opens.
    _currentGameEvent = gameEvent;
    if (LobbyOpener opener = InstalledLobbyOpener()) opener(*gameEvent);
}

bool EventCenterManager::IsPowerGrindEvent() const {
    // The current event alone does not settle it: the game must be in an event lobby as well.
    const GameManager* game = GameManager::Instance();
    return game && game->CurrentLobbyType() == LobbyType::Event && _currentGameEvent &&
           _currentGameEvent->ProgressType() == GameEventProgressType::PowerGrind;
}

bool EventCenterManager::TryOpenEventPopUp(DisplayTypeGameEvent displayType) {
    // True means that a popup was opened, so a caller can stop trying other display types.
    const std::shared_ptr<AGameEvent> gameEvent = TryGetDisplayableEvent(displayType);
    if (!gameEvent) return false;
    DisplayCurrentEvents(gameEvent);
    return true;
}

void EventCenterManager::DisplayCurrentEvents(const std::shared_ptr<AGameEvent>& gameEvent) {
    if (!gameEvent) return;
    if (gameEvent->DisplayInfo().PopupDisplayType == DisplayTypeGameEvent::Special) {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNewLiveEvent,
                                           uiflow::Payload::Share(gameEvent));
        // Remembered so that TryForceOpenLiveEventPopUpAfterGift can bring the same popup back.
        _lastOpenSpecialGameEventPopup = gameEvent;
    } else {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNewEvent,
                                           uiflow::Payload::Share(gameEvent));
    }
    // OnNewDayHandler takes this mark away again for special popups, which lets them return the
    // next day.
    gameEvent->DisplayInfo().SetHasPopupBeenDisplayed(true);
}

bool EventCenterManager::TryForceOpenLiveEventPopUpAfterGift() {
    // A copy of the pointer, since the member is reset before the method ends. While the answer is
    // false the member stays set, so a later call can still succeed; after one reopening it is
    // cleared, and the popup returns only once per showing.
    const std::shared_ptr<AGameEvent> gameEvent = _lastOpenSpecialGameEventPopup;
    if (!gameEvent || !dynamic_cast<GameEventSpecialDisplayInfo*>(&gameEvent->DisplayInfo()))
        return false;
    auto* gifts = RunningManager<DailyGiftManager>();
    if (!gifts || !gifts->TryGetTodaysDailyGift(gameEvent->ID())) return false;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNewLiveEvent,
                                       uiflow::Payload::Share(gameEvent));
    _lastOpenSpecialGameEventPopup.reset();
    return true;
}

// ---- Live events made of sub-events -------------------------------------------------------------

namespace {

// Uses the highest count ever reached, so losing trophies does not hide an event that was visible
// before. Without the currency the count is 0.
int32_t BestTrophies() {
    auto* currencies = CurrencyManager::Instance();
    Currency* trophies = nullptr;
    if (!currencies || !currencies->TryGetCurrencyFromName(CurrencyManager::TROPHIES, trophies) ||
        !trophies)
        return 0;
    return trophies->MaxCurrencyReached();
}

}  // namespace

bool EventCenterManager::HasTrophiesToDisplayEvent() const {
    return BestTrophies() >= _trophyRequiredToDisplayLiveEvent;
}

int32_t EventCenterManager::GetMinimumRequiredTrophies(const EventList& subEvents) {
    // -1 stands for "no trophy requirement found". Otherwise the lowest threshold wins: sub-events
    // that need 300 and 120 give 120, whatever comparison each requirement uses.
    int32_t minimum = -1;
    for (const auto& gameEvent : subEvents) {
        if (!gameEvent) continue;
        for (const auto& requirement : gameEvent->Requirements()) {
            const auto* reached =
                dynamic_cast<const gamedata::TrophyReachedRequirement*>(requirement.get());
            if (reached && (minimum == -1 || reached->Value < minimum)) minimum = reached->Value;
        }
    }
    return minimum;
}

bool EventCenterManager::HasMinimumRequiredTrophies(const EventList& subEvents) const {
    // With no trophy requirement the minimum is -1, which a player with 0 trophies meets too.
    return BestTrophies() >= GetMinimumRequiredTrophies(subEvents);
}

std::pair<int64_t, int64_t> EventCenterManager::GetStartAndEndDateFromSubEvents(
    const EventList& subEvents) {
    // The result spans all sub-events: the earliest start and the latest end. Sub-events running
    // from 100 to 200 and from 150 to 300 give {100, 300}. 0 stands for a date not found, and
    // strict and inclusive comparisons are treated alike.
    int64_t start = 0;
    int64_t end = 0;
    for (const auto& gameEvent : subEvents) {
        if (!gameEvent || !gameEvent->RequirementsFactory()) continue;
        for (const auto& requirement : gameEvent->Requirements()) {
            const auto* dated =
                dynamic_cast<const gamedata::OnlineDateRequirement*>(requirement.get());
            if (!dated) continue;
            const int64_t date = dated->Value(*gameEvent->RequirementsFactory());
            const auto operation = dated->RequirementOperation();
            if (operation == gamedata::ComparisonOperation::Superior ||
                operation == gamedata::ComparisonOperation::SuperiorOrEqual) {
                if (start == 0 || date < start) start = date;
            } else if (operation == gamedata::ComparisonOperation::Inferior ||
                       operation == gamedata::ComparisonOperation::InferiorOrEqual) {
                if (end == 0 || date > end) end = date;
            }
        }
    }
    return {start, end};
}

bool EventCenterManager::IsLiveEventRunning(const EventList& subEvents) {
    const auto [start, end] = GetStartAndEndDateFromSubEvents(subEvents);
    const int64_t now = ServerNow();
    // The end is exclusive. Without an end date `end` is 0 and the event does not run; without a
    // start date it runs until its end.
    return start <= now && now < end;
}

// ---- Developer commands -------------------------------------------------------------------------

void EventCenterManager::ShowAllEvents() {
    std::string text = "All Events: \n";
    for (const auto& slot : _slots) {
        if (!slot) continue;
        text += std::string(33, '=') + "\nEVENT: " + slot->Id() + " (" + slot->UICategory() + ")\n";
        // Lists the candidates of each slot, so events without a place on display appear too.
        const auto candidates = _allEventsBySlot.find(slot.get());
        if (candidates == _allEventsBySlot.end()) continue;
        for (const auto& gameEvent : candidates->second) {
            text += gameEvent->ToString() + "\n";
            for (const auto& level : gameEvent->EventLevels())
                text += " -[" + level->EventId() + " #" + std::to_string(level->Index()) + "]\n";
        }
    }
    engine::Log::Warning(text);
}

void EventCenterManager::ResetAllEvents() {
    // Covers every event of the game data, in a slot or not. The loop timers are only stopped
    // here; the recomputation starts those of the shown events afresh.
    for (const auto& gameEvent : AllEvents()) {
        gameEvent->ResetEvent();
        if (auto* loop = TimerOf<LoopTimer>(*gameEvent)) loop->StopTimer();
    }
    ForceSetCurrentEvents();
}

void EventCenterManager::ResetAllEventTimers() {
    // Stops the timers but leaves the events' progress alone, unlike ResetAllEvents.
    for (const auto& gameEvent : AllEvents()) {
        if (auto* loop = TimerOf<LoopTimer>(*gameEvent)) loop->StopTimer();
    }
    ForceSetCurrentEvents();
}

void EventCenterManager::CompleteAllUniqueEvents() {
    for (const auto& gameEvent : AllEvents()) {
        // Unique events on other timers are passed over.
        if (gameEvent->Category() == GameEventCategory::Unique && TimerOf<LoopTimer>(*gameEvent))
            gameEvent->ForceCompleteLooseEvent();
    }
    ForceSetCurrentEvents();
}

void EventCenterManager::ResetTestEvent() {
    const auto gameEvent = EventIdExist(_eventTestId) ? GetEventById(_eventTestId) : nullptr;
    if (!gameEvent) return;
    if (auto* loop = TimerOf<LoopTimer>(*gameEvent)) {
        // Stopped first, so that the timer starts a new run instead of continuing the present one.
        loop->StopTimer();
        loop->StartTimer(true);
    }
    gameEvent->StateHandler().RemoveState(GameEventState::Seen);
    ForceSetCurrentEvents();
}

void EventCenterManager::FinishTestEvent() {
    const auto gameEvent = EventIdExist(_eventTestId) ? GetEventById(_eventTestId) : nullptr;
    if (!gameEvent) return;
    // Replaces the timer object itself, so it works for an event with any kind of timer, where the
    // commands above reach only loop timers.
    gameEvent->SetTimer(engine::Owned<RollingTimer>(engine::New<FinishedTimer>()));
    ForceSetCurrentEvents();
}

void EventCenterManager::CompleteTestEvent() {
    const auto gameEvent = EventIdExist(_eventTestId) ? GetEventById(_eventTestId) : nullptr;
    if (!gameEvent) return;
    // The index is set to the number of levels: with 5 levels it becomes 5. The method then
    // returns at the gauge test, since the rest concerns gauge events only.
    if (gameEvent->ProgressType() == GameEventProgressType::Levels)
        gameEvent->SetCurrentLevelIndex(gameEvent->EventLevelsCount());
    if (gameEvent->ProgressType() != GameEventProgressType::Gauge) return;
    // The unchecked cast relies on the test above: an event whose progress type is Gauge must be a
    // GaugeGameEvent.
    const auto road = static_cast<GaugeGameEvent&>(*gameEvent).Road();
    Currency* currency = road ? road->LinkedCurrency() : nullptr;
    if (!currency) return;
    // Worked out before the quantity is overwritten, as it depends on the old value: a road of 100
    // with 30 collected reports 70 added.
    const int32_t added = int32_t(road->MaxValue()) - currency->CurrentValue();
    detail::Inventory().SetQuantity(currency->UserInventoryKey(), int32_t(road->MaxValue()));
    currency->OnAddCurrency(added);
}

void EventCenterManager::ResetRewards() {
    for (const auto& gameEvent : _currentEvents) gameEvent->ResetLocalData();
    ForceSetCurrentEvents();
}

void EventCenterManager::ResetDailyRace() {
    if (const auto daily = GetFirstDaily()) daily->StateHandler().Reset();
}

void EventCenterManager::FailDailyRace() {
    const auto daily = GetFirstDaily();
    if (!daily) return;
    // Cleared first, so that the loss is recorded on a fresh daily race and not on top of an
    // earlier result.
    daily->StateHandler().Reset();
    daily->OnLevelFinished(false);
}

REGISTER_TYPE(EventCenterManager, AMonoManager) {
    type.FullName("Game.Events.EventCenterManager");
    // The strings are the names by which reflection knows the members, so renaming a member in the
    // class does not change the name under which it is looked up.
    type.Field("_trophyRequiredToDisplayLiveEvent",
               &EventCenterManager::_trophyRequiredToDisplayLiveEvent, engine::Optional);
    type.Field("_eventTestId", &EventCenterManager::_eventTestId, engine::Optional);
    type.Field("_eventBusScriptable", &EventCenterManager::_eventBusScriptable, engine::Optional);
    type.Field("_forcedPerkEventModifierId", &EventCenterManager::_forcedPerkEventModifierId,
               engine::Optional);
    type.Field("_forcedAiPerkEventModifierId", &EventCenterManager::_forcedAiPerkEventModifierId,
               engine::Optional);
    type.Method("ShowAllEvents", &EventCenterManager::ShowAllEvents);
    type.Method("ResetAllEvents", &EventCenterManager::ResetAllEvents);
    type.Method("ResetAllEventTimers", &EventCenterManager::ResetAllEventTimers);
    type.Method("CompleteAllUniqueEvents", &EventCenterManager::CompleteAllUniqueEvents);
    type.Method("ResetTestEvent", &EventCenterManager::ResetTestEvent);
    type.Method("FinishTestEvent", &EventCenterManager::FinishTestEvent);
    type.Method("CompleteTestEvent", &EventCenterManager::CompleteTestEvent);
    type.Method("ResetRewards", &EventCenterManager::ResetRewards);
}

}  // namespace game::events
