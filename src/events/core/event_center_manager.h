#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/scene/behaviour.h"
#include "content/remote/race_download_events.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/core/game_event.h"
#include "events/rolling/event_slot.h"
#include "events/rolling/rolling_item.h"
#include "inventory/resources/inventory_resource.h"

namespace game::gamedata {
class GameEventDataGenerator;
class SlotDataGenerator;
}  // namespace game::gamedata
namespace game::uiflow {
class Payload;
}


namespace game::events {

class EventBusScriptable;

/// The entry-fee popup's answer for its event.
struct ConfirmPurchaseEvent : IEvent {
    std::shared_ptr<AGameEvent> GameEventItem;
    bool confirm = false;
};

/// Runs the game events from the main scene, as one of the parsers the rolling-items controller
/// drives. Each time the home page or the events page opens it decides, from the slots and
/// events of the game data, what every slot shows and what it announces next; it starts, stops
/// and brings back the events' timers, and remembers the event the player went into last so
/// that its race results reach it. Which events are shown, previewed or candidates is worked
/// out again after a restart; the events' states, their timers' starts and the slots' picks
/// and previews are what is saved. Main thread only.
class EventCenterManager : public AMonoManager,
                           public IRollingItemsParser,
                           public INewDayListenerManager {
public:
    using EventList = std::vector<std::shared_ptr<AGameEvent>>;
    using SlotMap = std::map<const EventSlot*, EventList>;

    static constexpr const char* LiveOpsEventsSlotId = "liveops_events";
    static constexpr const char* InternetConnectionNeededKey = "internet_connection_needed";
    static constexpr const char* LOG_EMITTER = "EventCenterManager";

    /// The started event center of the main scene, or none.
    static EventCenterManager* Instance();

    // Rolling-items parser.
    void InitParser(RollingItemsManager& rollingItemsManager) override;
    /// Waits one frame.
    engine::Routine OnParserUpdate(bool loop) override;
    void OnParserDestroy() override {}

    /// Clears the special popups' markers and every event's completed-this-session flag.
    void OnNewDay() override { OnNewDayHandler(); }
    void OnNewDayHandler();

    // Current events.
    /// Recomputes the shown and previewed events of every slot; the home and events pages'
    /// openings run it first.
    void SetCurrentEvents(const uiflow::Payload& payload);
    void ForceSetCurrentEvents();
    /// Throws `std::out_of_range` "Couldn't find event slot : " + id for a slot without entry.
    EventList& GetCurrentEventsInSlot(const EventSlot& slot);
    EventList GetNextEventsInSlot(const EventSlot& slot) const;
    EventList GetCompletedInSessionEventsInSlot(const EventSlot& slot) const;
    /// The event the live-operations slot announces next, as its last computation left it; none
    /// when that slot announces nothing or does not exist.
    std::shared_ptr<AGameEvent> NextGameEventInPreview() const;
    std::shared_ptr<EventSlot> TryGetEventSlotWhichContains(const AGameEvent& gameEvent) const;
    /// The first shown event of the slot on a running loop timer.
    std::shared_ptr<AGameEvent> GetActiveTimedEventInSlot(const EventSlot& slot);
    /// Every event current anywhere: the live-timer events, then the shown ones. Editable: the
    /// home widgets sort it in place.
    EventList& CurrentEvents() { return _currentEvents; }
    const std::vector<std::shared_ptr<EventSlot>>& Slots() const { return _slots; }
    const SlotMap& AllEventsBySlot() const { return _allEventsBySlot; }
    const SlotMap& AvailableEventsBySlot() const { return _availableEventsBySlot; }

    // Look-ups.
    EventList AllEvents() const;
    /// Logs an error and answers none for an unknown id.
    std::shared_ptr<AGameEvent> GetEventById(const std::string& id) const;
    bool EventIdExist(const std::string& id) const;
    /// The event whose one requirement asks for at least that many trophies reached.
    std::shared_ptr<AGameEvent> TryGetEventFromTrophies(int32_t trophies) const;
    std::shared_ptr<AGameEvent> TryGetEventFromRewardId(const std::string& rewardId);
    std::shared_ptr<AGameEvent> GetFirstDaily() const;
    std::vector<std::string> GetInProgressLiveOpsEventIds() const;

    // Entering an event.
    /// Enters the event from its banner or page: the online check of a server-dated event, the
    /// download of its races, then the entry-fee popup or its lobby. Failures are only logged.
    void OnEventUIButtonClicked(std::shared_ptr<AGameEvent> gameEvent);
    engine::Task<void> DownloadRaceAsync(std::shared_ptr<AGameEvent> gameEvent);
    /// One more online check behind the waiting overlay.
    engine::Task<void> RetryGetOnlineTime();
    void OnRacesDownloaded(RacesDownloadedEvent event);
    /// Marks it seen, then opens the entry-fee popup while the fee is due, else its lobby.
    void DisplayEvent(const std::shared_ptr<AGameEvent>& gameEvent);
    const std::string& LocalizedInternetConnectionNeeded();
    /// Back from an event's own page to the page the player came from.
    void CloseSubEventPage();
    /// The answer of the entry-fee popup.
    void OnConfirmPurchase(ConfirmPurchaseEvent event);
    /// Closes the popup when declined; with too few gems tells so and spends nothing; else pays
    /// and opens the event's lobby.
    void ConfirmEventPurchase(const std::shared_ptr<AGameEvent>& gameEvent, bool confirm);
    void ConfirmEventPurchase(const std::shared_ptr<AGameEvent>& gameEvent, const ResourcePtr& entryFee);
    /// The current lobby is an event's and that event is a power grind.
    bool IsPowerGrindEvent() const;
    /// Opens the popup of the first current event of that popup type that should show one.
    bool TryOpenEventPopUp(DisplayTypeGameEvent displayType);
    void DisplayCurrentEvents(const std::shared_ptr<AGameEvent>& gameEvent);
    /// Opens again the special event's popup that showed last, once, while that event's daily
    /// gift waits for today.
    bool TryForceOpenLiveEventPopUpAfterGift();

    /// How the screens open the lobby of an event; the events' screens install it as the program
    /// starts. Until then an event has no lobby to open.
    using LobbyOpener = void (*)(AGameEvent& gameEvent);
    static void InstallLobbyOpener(LobbyOpener opener);

    /// The reveal handler of the open events page; the banners' covers give their gold through it.
    engine::Ref<engine::Behaviour> gameEventRevealHandler;
    engine::Ref<EventBusScriptable> _eventBusScriptable;

    // The event entered last, and its races.
    const std::shared_ptr<AGameEvent>& CurrentGameEvent() const { return _currentGameEvent; }
    void SetCurrentGameEvent(std::shared_ptr<AGameEvent> gameEvent) {
        _currentGameEvent = std::move(gameEvent);
    }
    /// Stamps the first play, then reports a win or a loss by the level's win condition.
    void OnLevelFinished(int32_t position);
    /// The progression resource for the position (when the event has one and gives some), then
    /// the level's own rewards.
    std::vector<ResourcePtr> GetRewardsOnLevelFinished(int32_t position);
    /// Some current event is new and in progress.
    bool HasNewEvents();
    /// The first current event of that popup type whose popup should show.
    std::shared_ptr<AGameEvent> TryGetDisplayableEvent(DisplayTypeGameEvent displayType);

    // Live events made of sub-events.
    /// The player's best trophies reached the live banners' threshold.
    bool HasTrophiesToDisplayEvent() const;
    /// The smallest trophy-reached requirement of the sub-events, -1 without any.
    static int32_t GetMinimumRequiredTrophies(const EventList& subEvents);
    bool HasMinimumRequiredTrophies(const EventList& subEvents) const;
    /// The earliest lower and the latest upper online date of the sub-events' requirements (0
    /// when none); unlike the utility of the same name it does not read cyclic timers.
    static std::pair<int64_t, int64_t> GetStartAndEndDateFromSubEvents(const EventList& subEvents);
    static bool IsLiveEventRunning(const EventList& subEvents);

    const std::string& ForcedPerkEventModifierId() const { return _forcedPerkEventModifierId; }
    const std::string& ForceAiPerkEventModifierId() const { return _forcedAiPerkEventModifierId; }

    // Developer commands.
    void ShowAllEvents();
    void ResetAllEvents();
    void ResetAllEventTimers();
    void CompleteAllUniqueEvents();
    void ResetTestEvent();
    void FinishTestEvent();
    void CompleteTestEvent();
    void ResetRewards();
    void ResetDailyRace();
    void FailDailyRace();

    /// Set by the scene; tests fill them in code.
    std::shared_ptr<gamedata::SlotDataGenerator> _slotDataGenerator;
    std::shared_ptr<gamedata::GameEventDataGenerator> gameEventDataGenerator;
    int32_t _trophyRequiredToDisplayLiveEvent = 1000;
    std::string _eventTestId;
    std::string _forcedPerkEventModifierId;
    std::string _forcedAiPerkEventModifierId;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDestroyed() override;
    /// Has each trophy road level name the event it unlocks.
    void ResolveTrophyRoadUnlocks();

private:
    REFLECT(EventCenterManager);

    void BuildCandidates(const std::shared_ptr<EventSlot>& slot);
    void HandleFinishedLoopTimers(const EventList& sorted);
    void HandleCyclicEvents(const EventList& sorted);
    EventList DisplayedEvents(const EventList& sorted, int32_t max);
    EventList PreviewCandidates(const EventList& sorted, const EventList& shown,
                                const std::string& nextUnlockedEventId);
    void StartLoopTimers(const EventList& shown);
    static bool Contains(const EventList& list, const std::shared_ptr<AGameEvent>& gameEvent);
    std::string NextUnlockedEventId() const;

    std::vector<std::shared_ptr<EventSlot>> _slots;
    std::map<std::string, std::shared_ptr<EventSlot>> _slotsById;
    SlotMap _allEventsBySlot;
    SlotMap _currentEventsBySlot;
    SlotMap _nextEventsBySlot;
    SlotMap _availableEventsBySlot;
    SlotMap _forceDebugEventsBySlot;
    EventList _currentEvents;
    std::shared_ptr<AGameEvent> _currentGameEvent;
    std::shared_ptr<AGameEvent> _lastOpenSpecialGameEventPopup;
    std::string _localizedInternetConnectionNeeded;
    bool _listening = false;
};

}  // namespace game::events
