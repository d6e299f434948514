#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gameevents/current_game_event.h"
#include "events/rolling/rolling_item.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/event_tables.h"
#include "gamedata/tables/live_event_tables.h"
#include "gamedata/tables/offer_tables.h"
#include "gamedata/tables/race_tables.h"

namespace game {
class InventoryManager;
}
namespace game::gamedata {
class EventNotification;
class RequirementsFactory;
}  // namespace game::gamedata

namespace game::events {

class Modifier;
class EventSlot;

/// What a level's reward id names.
enum class RewardType : int32_t { Resource = 0, Leaderboard = 1, Wheel = 2, LootPool = 3 };

/// How an event shows in its popup and on its widget.
enum class DisplayTypeGameEvent : int32_t { None = 0, Classic = 1, Special = 2 };
DisplayTypeGameEvent DisplayTypeFromName(const std::string& name);

/// One level of a game event: its race, entry fee, reward and rules.
class GameEventLevel {
public:
    struct Params {
        int32_t index = 0;
        std::string eventId;
        int32_t entryFee = 0;
        std::string feeCurrency;
        std::string raceId;
        std::string rewardId;
        int32_t rewardQuantity = 0;
        std::string aiProfileId;
        int32_t priority = 0;
        int32_t minRankWinCondition = 0;
        std::string forcedSkin;
        std::string bannedListId;
        std::string restrictionId;
        std::string modifierId;
        bool hasModifiersPool = false;
        std::string biomeId;
        int32_t numberOfPlayers = 0;
    };

    explicit GameEventLevel(Params params) : _params(std::move(params)) {}

    const Params& Data() const { return _params; }
    int32_t Index() const { return _params.index; }
    const std::string& EventId() const { return _params.eventId; }
    const std::string& RewardId() const { return _params.rewardId; }
    /// The name of the currency that pays the entry fee, as the table gives it.
    const std::string& FeeCurrency() const { return _params.feeCurrency; }

    std::vector<std::shared_ptr<Modifier>> Modifiers;
    bool HasModifiersPool = false;
    std::vector<gamedata::SerializedModifiersPoolItem> ModifiersPool;
    events::RewardType RewardType = events::RewardType::Resource;

private:
    Params _params;
};

/// A game event as the balancing describes it: its kind, rows, levels, timer, requirements,
/// slot and notification texts. Its progress (plays, completion) belongs to the game events
/// feature.
class AGameEvent : public RollingItem {
public:
    AGameEvent(const gamedata::SerializeGameEventItem& row, GameEventProgressType progressType,
               bool resetProgressionOnEnded, std::string feeCurrency,
               std::vector<gamedata::SerializedGameEventPopupContainer> popupContainers,
               gamedata::SerializeEventSpecialCostItem specialCost);

    const std::string& Id() const { return ID(); }
    const gamedata::SerializeGameEventItem& Row() const { return _row; }
    GameEventProgressType ProgressType() const { return _progressType; }
    bool ResetProgressionOnEnded() const { return _resetProgressionOnEnded; }
    const std::string& FeeCurrency() const { return _feeCurrency; }
    const std::vector<gamedata::SerializedGameEventPopupContainer>& PopupContainers() const {
        return _popupContainers;
    }
    const gamedata::SerializeEventSpecialCostItem& SpecialCost() const { return _specialCost; }
    DisplayTypeGameEvent PopupDisplayType() const { return _popupDisplay; }
    DisplayTypeGameEvent WidgetDisplayType() const { return _widgetDisplay; }
    bool HasSpecialDisplay() const { return !_popupContainers.empty(); }
    const std::string& ProgressionResourceId() const { return _row.PROGRESSION_RESOURCE_ID; }

    /// Adds the level unless it is there already; true when it was added.
    bool AddLevel(std::shared_ptr<GameEventLevel> level);
    const std::vector<std::shared_ptr<GameEventLevel>>& Levels() const { return _levels; }
    void SetSlot(const std::shared_ptr<EventSlot>& slot) override;
    bool CompletedThisSession() const { return _completedThisSession; }
    void SetCompletedThisSession(bool completed) { _completedThisSession = completed; }

    std::shared_ptr<gamedata::EventNotification> EventNotification;

private:
    gamedata::SerializeGameEventItem _row;
    GameEventProgressType _progressType;
    bool _resetProgressionOnEnded;
    std::string _feeCurrency;
    std::vector<gamedata::SerializedGameEventPopupContainer> _popupContainers;
    gamedata::SerializeEventSpecialCostItem _specialCost;
    DisplayTypeGameEvent _popupDisplay = DisplayTypeGameEvent::None;
    DisplayTypeGameEvent _widgetDisplay = DisplayTypeGameEvent::None;
    std::vector<std::shared_ptr<GameEventLevel>> _levels;
    bool _completedThisSession = false;
};

/// Makes the game event of a row.
class AGameEventFactory {
public:
    static std::shared_ptr<AGameEvent> GenerateEvent(
        const gamedata::SerializeGameEventItem& row, GameEventProgressType progressType,
        bool resetProgressionOnEnded, const std::string& feeCurrency,
        const std::vector<gamedata::SerializedGameEventPopupContainer>& popupContainers,
        const gamedata::SerializeEventSpecialCostItem& specialCost);
};

/// A special offer that rotates in a slot.
class RollingOfferItem : public RollingItem {
public:
    static std::shared_ptr<RollingOfferItem> CreateRollingOfferItem(
        const gamedata::SpecialOfferData& offer,
        std::shared_ptr<gamedata::RequirementsFactory> factory);

    const gamedata::SpecialOfferData& Offer() const { return _offer; }
    const std::string& Id() const { return ID(); }

private:
    RollingOfferItem(gamedata::SpecialOfferData offer,
                     std::shared_ptr<gamedata::RequirementsFactory> factory);
    gamedata::SpecialOfferData _offer;
};

/// A slot of the rotation: its id, category, start hour and the items it rotates.
class EventSlot {
public:
    EventSlot(std::string id, std::string uiCategory, int32_t startHour, int32_t simultaneousItems)
        : _id(std::move(id)),
          _uiCategory(std::move(uiCategory)),
          _startHour(startHour),
          _simultaneousItems(simultaneousItems) {}

    const std::string& Id() const { return _id; }
    const std::string& UICategory() const { return _uiCategory; }
    int32_t StartHour() const { return _startHour; }
    int32_t SimultaneousItems() const { return _simultaneousItems; }
    void AddRollingItem(std::shared_ptr<RollingItem> item) { _items.push_back(std::move(item)); }
    const std::vector<std::shared_ptr<RollingItem>>& RollingItems() const { return _items; }

private:
    std::string _id;
    std::string _uiCategory;
    int32_t _startHour;
    int32_t _simultaneousItems;
    std::vector<std::shared_ptr<RollingItem>> _items;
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
    /// The start of its window: the lower date of its start requirement's online-date interval
    /// plus the offset days; 0 without such a date.
    int64_t StartDate(gamedata::RequirementsFactory& factory) const;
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
