/*
 * Sorts what an inventory grant contains into mission events and sends them at once or holds them
 * in queues until a UI screen opens or closes. The inventory's before-add and after-add events
 * fill the queues, the two Enqueue methods add race and daily-deal events, and the screen
 * callbacks drain them onto the bus from MissionContext. Crowns, trophies, training packs and
 * power updates wait for their own screens, while other gains and losses share one queue that the
 * reward page, the end-of-race view and the lobby flush. Registration happens in the constructor
 * and is undone by DoDestroy.
 */
#include "missions/mission_event_handler.h"

#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = UIFlowManager::State;

struct ScreenListener {
    State state;
    UIIds id;
    void (MissionEventHandler::*method)(const uiflow::Payload&);
};

}  // namespace

// One list serves both the constructor and DoDestroy, so a listener added here is also removed
// with the same state, id and method. It is a macro expanded inside those members because the
// callbacks are private and could not be named from a table at namespace scope.
#define QV_SCREEN_LISTENERS                                                                     \
    {State::Close, UIIds::RewardPage, &MissionEventHandler::OnRewardPageClosed},                \
        {State::Open, UIIds::EndGameView, &MissionEventHandler::OnEndGameViewOpened},          \
        {State::Close, UIIds::LevelUpPopup, &MissionEventHandler::OnLevelUpPopupClosed},       \
        {State::Open, UIIds::TrophyRoadPopUp, &MissionEventHandler::OnTrophyRoadPopupOpened},  \
        {State::Open, UIIds::MainPage, &MissionEventHandler::OnMainPageOpened},                \
        {State::Open, UIIds::LobbyPageEvents, &MissionEventHandler::OnLobbyPageEventsOpened}

namespace {

// What a grant's events have room for: a race's finish grants a handful.
constexpr size_t kGrantEventsKept = 16;
constexpr size_t kIdLength = 47;

}  // namespace

MissionEventHandler::MissionEventHandler() {
    SetOutlivesScenes();
    KeepRoomForGrantEvents();
    if (events::EventBus* bus = MissionContext::Bus()) {
        bus->AddListener(this, &MissionEventHandler::OnBeforeInventoryAdd);
        bus->AddListener(this, &MissionEventHandler::OnAfterInventoryAdd);
        bus->AddListener(this, &MissionEventHandler::OnCheatedTimeSpan);
    }
    const ScreenListener listeners[] = {QV_SCREEN_LISTENERS};
    for (const ScreenListener& listener : listeners)
        UIFlowManager::AddListener(listener.state, listener.id,
                                   uiflow::CallbackDelegate(this, listener.method));
    // DoDestroy tests this flag and clears it first, so a second call, for instance through
    // OnDestroyed after a direct one, removes nothing twice.
    _listening = true;
}

void MissionEventHandler::DoDestroy() {
    if (!_listening) return;
    _listening = false;
    if (events::EventBus* bus = MissionContext::Bus()) {
        bus->RemoveListener(this, &MissionEventHandler::OnBeforeInventoryAdd);
        bus->RemoveListener(this, &MissionEventHandler::OnAfterInventoryAdd);
        bus->RemoveListener(this, &MissionEventHandler::OnCheatedTimeSpan);
    }
    const ScreenListener listeners[] = {QV_SCREEN_LISTENERS};
    for (const ScreenListener& listener : listeners)
        UIFlowManager::RemoveListener(listener.state, listener.id,
                                      uiflow::CallbackDelegate(this, listener.method));
}

#undef QV_SCREEN_LISTENERS

// Splits the grant by sign first and by id second. A crown entry of -5 therefore becomes a
// SpendEvent of 5 in the general list, while +5 goes to the crown queue; a quantity of 0 counts as
// a collect.
void MissionEventHandler::OnBeforeInventoryAdd(BeforeInventoryAddEvent event) {
    if (!event.RewardModel) return;
    // A grant made by a listener of these events puts its own together in a list of its own.
    std::vector<events::EventData> local = std::move(_grantEvents);
    local.clear();
    for (const ResourcePtr& resource : event.RewardModel->ServerResources) {
        if (!resource) continue;
        const int32_t quantity = resource->Quantity();
        const std::string& id = resource->ResourceId();
        if (quantity < 0) {
            local.emplace_back(SpendEvent(_spareIds.Make(id), -quantity));
        } else if (id == CROWN_REWARD_ID) {
            // Crowns and trophies bypass the show and enqueue flags below: they wait for the main
            // page and the trophy road popup even when the rest of the grant is dispatched at
            // once.
            _crownCollectEvents.emplace_back(_spareIds.Make(id), quantity);
        } else if (id == TROPHY_REWARD_ID) {
            _trophyCollectEvents.emplace_back(_spareIds.Make(id), quantity);
        } else {
            local.emplace_back(CollectEvent(_spareIds.Make(id), quantity));
        }
    }
    for (const ChestResult& chest : event.RewardModel->Chests) {
        const ResourcePtr& resource = chest.chestResource;
        if (!resource) continue;
        const bool pack = dynamic_cast<const TrainingPackInventoryResource*>(resource.get());
        // A plain chest counts as a training pack when its id contains "pack" or "training" in
        // lower case, so "training_chest" matches and "Training_chest" does not.
        const bool named = dynamic_cast<const ChestInventoryResource*>(resource.get()) &&
                           (resource->ResourceId().find("pack") != std::string::npos ||
                            resource->ResourceId().find("training") != std::string::npos);
        if (pack || named) _openTrainingEvent.push_back(OpenTrainingEvent{{}, resource});
    }
    // One of the three flags is enough to hold the events back. With none set, listeners hear of
    // the grant before this method returns.
    if (event.RewardsVisibilityParams.showRewards || event.RewardsVisibilityParams.enqueueRewards ||
        _enqueueRewards) {
        for (auto& item : local) _queuedMissionEvents.push_back(std::move(item));
    } else {
        for (const auto& item : local) Dispatch(item);
    }
    local.clear();
    // Hands the buffer back for the next grant, unless a nested grant left one at least as large.
    // With 16 slots here and 4 left by the nested grant, the 16 are kept.
    if (local.capacity() > _grantEvents.capacity()) _grantEvents = std::move(local);
}

void MissionEventHandler::OnAfterInventoryAdd(AfterInventoryAddEvent event) {
    if (!event.rewardModel) return;
    std::vector<PowerUpdateEvent::TrainingPoints> points;
    for (const ResourcePtr& resource : event.rewardModel->ServerResources) {
        ResourcePtr training = resource;
        // Cards are turned into the training resource they stand for before being read. A null
        // entry, or a null result, fails the casts and is skipped.
        if (dynamic_cast<const TrainingCardInventoryResource*>(resource.get()))
            training = training::TrainingManager::GenerateTrainingInventoryResource(*resource);
        const auto* kind = dynamic_cast<const TrainingInventoryResource*>(training.get());
        if (!kind) continue;
        points.push_back({kind->TerrainId(), kind->ResourceId(), kind->Quantity()});
    }
    if (points.empty()) return;
    // Grants made before the popup closes add to one pending event. Two grants of 2 and 3 entries
    // give one event with 5, with no merging of equal terrains.
    if (!_powerUpdateEvent) _powerUpdateEvent = PowerUpdateEvent{};
    for (auto& point : points) _powerUpdateEvent->trainingInventoryResources.push_back(point);
}

void MissionEventHandler::OnCheatedTimeSpan(SetCheatedTimeSpanEvent) {
    if (MissionManager* missions = MissionContext::Missions())
        for (const auto& layout : missions->CurrentLayout) layout->RefreshTimers();
}

void MissionEventHandler::EnqueueEndRaceMissionEvent(RaceEndMissionEvent event) {
    // Worked out before the event is moved into its queue, and with the trophy count held at this
    // moment, not the one at dispatch time.
    const bool champion = [&] {
        if (!event.hasWon || event.raceType != MissionRaceType::TrophyRoad) return false;
        TrophyRoadManager* road = MissionContext::TrophyRoad();
        InventoryManager* inventory = MissionContext::Inventory();
        return road && inventory && road->IsAtLastLeague(inventory->GetQuantity(_trophyRewardId));
    }();
    _raceEndMissionEvents.push_back(std::move(event));
    if (champion) _championRaceWinEvents.push_back({});
}

void MissionEventHandler::EnqueueDailyDealsReward(DailyDealBoughtEvent event) {
    _dailyDealBoughtEvent.push_back(event);
}

void MissionEventHandler::Dispatch(const events::EventData& event) {
    if (events::EventBus* bus = MissionContext::Bus()) bus->DispatchEvent(event, false);
}

template <class T>
void MissionEventHandler::DispatchAllEvents(std::deque<T>& queue) {
    while (!queue.empty()) {
        // The event leaves the queue before it is sent, so a listener that drains or extends the
        // same queue neither sends it twice nor leaves a dangling reference. Events added
        // meanwhile go out in this same loop.
        T event = std::move(queue.front());
        queue.pop_front();
        if constexpr (std::is_same_v<T, events::EventData>) {
            Dispatch(event);
        } else if (events::EventBus* bus = MissionContext::Bus()) {
            bus->DispatchEvent(event, false);
        }
        // The crown and trophy queues return their id strings for reuse; the event is local and
        // finished with, so its text can be moved out.
        if constexpr (std::is_same_v<T, CollectEvent>)
            _spareIds.GiveBack(std::move(event.rewardId));
    }
}

void MissionEventHandler::KeepRoomForGrantEvents() {
    _grantEvents.reserve(kGrantEventsKept);
    _spareIds.KeepRoomFor(kGrantEventsKept, kIdLength);
}

void MissionEventHandler::DispatchQueuedEvents() {
    DispatchAllEvents(_queuedMissionEvents);
    KeepRoomForGrantEvents();
}

void MissionEventHandler::OnRewardPageClosed(const uiflow::Payload&) {
    DispatchQueuedEvents();
    DispatchAllEvents(_dailyDealBoughtEvent);
}

void MissionEventHandler::OnEndGameViewOpened(const uiflow::Payload&) {
    DispatchQueuedEvents();
    DispatchAllEvents(_raceEndMissionEvents);
}

// Drains the same race queue as the end-of-race view: whichever opens first sends the events, and
// the other finds the queue empty.
void MissionEventHandler::OnLobbyPageEventsOpened(const uiflow::Payload&) {
    DispatchQueuedEvents();
    DispatchAllEvents(_raceEndMissionEvents);
}

void MissionEventHandler::OnLevelUpPopupClosed(const uiflow::Payload&) {
    if (!_powerUpdateEvent) return;
    PowerUpdateEvent event = std::move(*_powerUpdateEvent);
    // Cleared before dispatch, so that points granted by a listener start a new pending event
    // instead of being wiped with this one.
    _powerUpdateEvent.reset();
    if (events::EventBus* bus = MissionContext::Bus()) bus->DispatchEvent(event, false);
    DispatchAllEvents(_openTrainingEvent);
}

void MissionEventHandler::OnTrophyRoadPopupOpened(const uiflow::Payload&) {
    DispatchAllEvents(_trophyCollectEvents);
    DispatchAllEvents(_championRaceWinEvents);
}

void MissionEventHandler::OnMainPageOpened(const uiflow::Payload&) {
    DispatchAllEvents(_crownCollectEvents);
}

}  // namespace game::missions
