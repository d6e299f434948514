#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/object/object.h"
#include "engine/text/spare_texts.h"
#include "inventory/inventory_events.h"
#include "missions/mission_events.h"
#include "ui/flow/payload.h"

namespace game::missions {

/// Turns the player's inventory grants into mission events and holds mission events back until
/// the screen moments that show them: the end-of-race view, the reward page's close, the trophy
/// road popup, the home page, the level-up popup's close and the events lobby.
class MissionEventHandler : public engine::Object {
public:
    static constexpr const char* TROPHY_REWARD_ID = "currency_trophies";
    static constexpr const char* CROWN_REWARD_ID = "currency_crowns";

    MissionEventHandler();
    void DoDestroy();

    void EnqueueEndRaceMissionEvent(RaceEndMissionEvent event);
    void EnqueueDailyDealsReward(DailyDealBoughtEvent event);
    void EnqueueFollowingRewards(bool enqueue) { _enqueueRewards = enqueue; }
    /// Sends the grants' events held back, then makes again the room the next grant's take.
    void DispatchQueuedEvents();

    size_t QueuedCount() const { return _queuedMissionEvents.size(); }
    bool HasPendingPowerUpdate() const { return _powerUpdateEvent.has_value(); }

private:
    template <class T>
    void DispatchAllEvents(std::deque<T>& queue);
    void Dispatch(const events::EventData& event);

    void OnBeforeInventoryAdd(BeforeInventoryAddEvent event);
    void OnAfterInventoryAdd(AfterInventoryAddEvent event);
    void OnCheatedTimeSpan(SetCheatedTimeSpanEvent event);
    void OnRewardPageClosed(const uiflow::Payload&);
    void OnEndGameViewOpened(const uiflow::Payload&);
    void OnLevelUpPopupClosed(const uiflow::Payload&);
    void OnTrophyRoadPopupOpened(const uiflow::Payload&);
    void OnMainPageOpened(const uiflow::Payload&);
    void OnLobbyPageEventsOpened(const uiflow::Payload&);
    void OnDestroyed() override { DoDestroy(); }
    /// Makes again the room a grant's events take (their list and the texts of their ids),
    /// once the events of the grants before have gone out.
    void KeepRoomForGrantEvents();

    std::deque<events::EventData> _queuedMissionEvents;
    std::deque<RaceEndMissionEvent> _raceEndMissionEvents;
    std::deque<CollectEvent> _trophyCollectEvents;
    std::deque<CollectEvent> _crownCollectEvents;
    std::deque<DailyDealBoughtEvent> _dailyDealBoughtEvent;
    std::deque<OpenTrainingEvent> _openTrainingEvent;
    std::deque<ChampionRaceWinEvent> _championRaceWinEvents;
    std::optional<PowerUpdateEvent> _powerUpdateEvent;
    /// The room of a grant's own events while they are put together.
    std::vector<events::EventData> _grantEvents;
    /// Room for the ids the events of grants carry.
    engine::SpareTexts _spareIds;
    const std::string _trophyRewardId = TROPHY_REWARD_ID;
    bool _enqueueRewards = false;
    bool _listening = false;
};

}  // namespace game::missions
