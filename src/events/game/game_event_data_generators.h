#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "events/game/game_events.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/tables/shop_tables.h"

namespace game::gamedata {

/// Turns the EVENTS rows into game events, keyed by id and grouped by slot; its second pass
/// gives each event its levels, timer, requirements and notification texts.
class GameEventDataGenerator : public DataClassGenerator {
public:
    static constexpr const char* EVENT_TYPE_LEVELS = "Levels";
    static constexpr const char* EVENT_TYPE_DAILY = "Daily";
    static constexpr const char* EVENT_TYPE_GAUGE = "Currency Gauge";
    static constexpr const char* EVENT_TYPE_BATTLE_ROYAL = "Battle Royale";
    static constexpr const char* POWER_GRIND = "PowerGrind";
    static constexpr const char* PERK_CHOICE = "Perk Choice";
    /// The random kind's name in the tables.
    static constexpr const char* EVENT_TYPE_WHEEL = "Wheel";

    void Initialize() override;
    /// Throws when an event's SLOT names no event slot.
    void SetDataClassReferences() override;

    /// Exact text; any other text (the tables write "Wheel") is a random (wheel) event.
    static events::GameEventProgressType GetEventProgressType(const std::string& eventType);
    std::shared_ptr<events::AGameEvent> InstantiateGameEvent(
        events::GameEventProgressType progressType, const SerializeGameEventItem& gameEventItem,
        bool resetProgressionOnEnded, const std::string& currency,
        const std::vector<SerializedGameEventPopupContainer>& popupContainers,
        const SerializeEventSpecialCostItem& eventSpecialCost);

    std::vector<std::shared_ptr<events::AGameEvent>> Events() const;
    const engine::OrderedMap<std::string, std::shared_ptr<events::AGameEvent>>&
    GameEventsDictionary() const {
        return _gameEventsDictionary;
    }
    const engine::OrderedMap<std::string, std::vector<std::shared_ptr<events::AGameEvent>>>&
    LinkedGameEvents() const {
        return _linkedGameEvents;
    }

private:
    engine::OrderedMap<std::string, std::shared_ptr<events::AGameEvent>> _gameEventsDictionary;
    engine::OrderedMap<std::string, std::vector<std::shared_ptr<events::AGameEvent>>>
        _linkedGameEvents;
};

/// Turns the event level rows into levels, numbered within their event in set order, with
/// their modifiers; its second pass tells what each level's reward id names.
class GameEventLevelDataGenerator : public DataClassGenerator {
public:
    void Initialize() override;
    void SetDataClassReferences() override;

    const std::vector<std::shared_ptr<events::GameEventLevel>>& EventLevels() const {
        return _eventLevels;
    }
    const engine::OrderedMap<std::string, std::vector<std::shared_ptr<events::GameEventLevel>>>&
    LinkedEventLevels() const {
        return _linkedEventLevels;
    }

private:
    std::vector<std::shared_ptr<events::GameEventLevel>> _eventLevels;
    engine::OrderedMap<std::string, std::vector<std::shared_ptr<events::GameEventLevel>>>
        _linkedEventLevels;
};

/// The live events of the live-operations section by id: community events, then squad events,
/// a later id replacing an earlier one in place.
class LiveEventDataGenerator : public DataClassGenerator {
public:
    void Initialize() override;

    const engine::OrderedMap<std::string, std::shared_ptr<events::ALiveEvent>>& LiveEvents() const {
        return _liveEvents;
    }
    bool TryGetLiveEvent(const std::string& eventId,
                         std::shared_ptr<events::ALiveEvent>& liveEvent) const;

private:
    engine::OrderedMap<std::string, std::shared_ptr<events::ALiveEvent>> _liveEvents;
};

/// The special offers as rolling offers, grouped by their slot; an offer without a slot is
/// left out.
class OffersDataGenerator : public DataClassGenerator {
public:
    void Initialize() override;

    const engine::OrderedMap<std::string, std::vector<std::shared_ptr<events::RollingOfferItem>>>&
    OfferItemsPerSlotId() const {
        return _offerItemsPerSlotId;
    }

private:
    engine::OrderedMap<std::string, std::vector<std::shared_ptr<events::RollingOfferItem>>>
        _offerItemsPerSlotId;
};

/// The slots of one slot table, in table order and by id (a repeated id is found as its last
/// row; both stay in the list).
class SlotsDescriptor {
public:
    SlotsDescriptor() = default;
    explicit SlotsDescriptor(const SlotConfig& config);

    const std::vector<std::shared_ptr<events::EventSlot>>& Slots() const { return _slots; }
    const engine::OrderedMap<std::string, std::shared_ptr<events::EventSlot>>& SlotDictionary()
        const {
        return _slotDictionary;
    }

private:
    std::vector<std::shared_ptr<events::EventSlot>> _slots;
    engine::OrderedMap<std::string, std::shared_ptr<events::EventSlot>> _slotDictionary;
};

/// The rotation slots of the game events and of the special offers; its second pass puts each
/// event and offer in the slots that carry its slot id.
class SlotDataGenerator : public DataClassGenerator {
public:
    static constexpr const char* LOG_EMITTER = "SlotDataGenerator";

    void Initialize() override;
    void SetDataClassReferences() override;

    const SlotsDescriptor& SlotsEventsDescriptor() const { return _slotsEventsDescriptor; }
    const SlotsDescriptor& SlotsSpecialEventsDescriptor() const {
        return _slotsSpecialEventsDescriptor;
    }

private:
    SlotsDescriptor _slotsEventsDescriptor;
    SlotsDescriptor _slotsSpecialEventsDescriptor;
};

}  // namespace game::gamedata
