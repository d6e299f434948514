#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gameevents/current_game_event.h"
#include "events/core/game_event.h"
#include "events/levels/game_event_level.h"
#include "events/offers/rolling_offers.h"
#include "events/rolling/event_slot.h"
#include "events/rolling/rolling_item.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/event_tables.h"
#include "gamedata/tables/live_event_tables.h"
#include "gamedata/tables/offer_tables.h"
#include "gamedata/tables/race_tables.h"
#include "progression/training/power_training_container.h"

namespace game {
class Currency;
class IInventoryManager;
class InventoryManager;
}  // namespace game
namespace game::gamedata {
class EventNotification;
class RequirementsFactory;
}  // namespace game::gamedata

namespace game::events {

/// Makes the game event of a balancing row, of the kind its progress type names, with its
/// display info, entry fee, rotation info and power container.
class AGameEventFactory {
public:
    static std::shared_ptr<AGameEvent> GenerateEvent(
        const gamedata::SerializeGameEventItem& row, GameEventProgressType progressType,
        bool resetProgressionOnEnded, engine::Ref<Currency> feeCurrency,
        std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory,
        const std::vector<gamedata::SerializedGameEventPopupContainer>& popupContainers,
        const gamedata::SerializeEventSpecialCostItem& eventSpecialCost,
        engine::Ref<InventoryManager> inventoryManager);
    static GameEventDisplayInfo::GameEventDisplayInfoParameters GetDisplayInfoParameters(
        const gamedata::SerializeGameEventItem& row, GameEventProgressType progressType,
        const std::vector<gamedata::SerializedGameEventPopupContainer>& popupContainers);
    static AGameEvent::AGameEventParameters GetGameEventParameters(
        const gamedata::SerializeGameEventItem& row,
        std::shared_ptr<GameEventDisplayInfo> displayInfo, bool resetProgressionOnEnded,
        std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory);
    /// A copy of the training's default container when either id is empty.
    static std::shared_ptr<upgrader::PowerTrainingContainer> InitializePowerTrainingContainer(
        const std::string& specialTrainingId, const std::string& powerIconId,
        upgrader::PowerTrainingType trainingType, IInventoryManager* inventoryManager);
};

/// The base of the live events: a community gauge or a squad event, timed from its start
/// requirement, its offset and its duration.
class ALiveEvent {
public:
    virtual ~ALiveEvent() = default;
    explicit ALiveEvent(const gamedata::SerializedLiveEvent& row) : _row(row) {}

    const std::string& EventID() const { return _row.EVENT_ID; }
    const gamedata::SerializedLiveEvent& Row() const { return _row; }
    /// Whether its start requirement holds.
    bool IsAvailable(gamedata::RequirementsFactory& factory) const;
    /// The start of its first run: the earliest lower bound of its start requirement's online
    /// dates, else the lower date of its dated window, plus the offset days; 0 without a date.
    int64_t StartDate(gamedata::RequirementsFactory& factory) const;
    /// Whether `now` (server seconds) lies within a run: the first from the start date for its
    /// duration, the next ones each INTERVAL_DAYS after the end of the one before.
    bool IsInProgress(gamedata::RequirementsFactory& factory, int64_t now) const;

private:
    gamedata::SerializedLiveEvent _row;
};

/// A community live event whose shared gauge follows the distance every player travels.
class TraveledDistanceCommunityEvent : public ALiveEvent {
public:
    explicit TraveledDistanceCommunityEvent(const gamedata::SerializedCommunityEvent& row)
        : ALiveEvent(row), _community(row) {}
    const gamedata::SerializedCommunityEvent& CommunityRow() const { return _community; }

private:
    gamedata::SerializedCommunityEvent _community;
};

/// A squad live event, trained together by the members of a squad.
class SquadTrainingEvent : public ALiveEvent {
public:
    using ALiveEvent::ALiveEvent;
};

}  // namespace game::events
