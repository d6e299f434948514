/*
 * Brings saved event data up to date in four independent ways: raising event powers, turning old
 * inventory items into event states, clearing cached rewards, and completing events far below the
 * player's trophies. The first works on the inventory alone, while the others walk the event
 * center's list and skip its null entries. A manager that is not started ends the work with an
 * exception, so a false result means only that there was nothing to change.
 */
#include "content/migrations/event_migrators.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/migrations/migration_lookups.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/core/game_event_state.h"
#include "events/levels/game_event_level.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game {

using events::AGameEvent;
using events::EventCenterManager;

namespace {

InventoryManager& Inventory() {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) throw std::runtime_error("the inventory manager is not started");
    return *inventory;
}

// Looks the manager up on first use and leaves it in the caller's Lazy for later calls. A set Lazy
// can still yield null, so the pointer is tested separately.
EventCenterManager& EventCenter(engine::Lazy<EventCenterManager>& lookup) {
    if (!lookup) lookup = ManagerLookup<EventCenterManager>();
    EventCenterManager* events = lookup.Get();
    if (!events) throw std::runtime_error("the event center manager is not started");
    return *events;
}

}  // namespace

bool EventPowerPatch::DoMigration() {
    bool result = false;
    for (const EventPowerInitialQuantities& power : _eventPowers) {
        const ResourcePtr resource =
            InventoryResourceFactory::ResourceFromResourceId(power.eventPowerId, 1);
        // An id that gives no resource is passed over, and the remaining powers are still handled.
        if (!resource) continue;
        // With an initial quantity of 3, an owned 1 becomes 3 while an owned 5 stays 5.
        if (Inventory().GetQuantity(*resource) < power.initialQuantity) {
            Inventory().SetQuantity(*resource, power.initialQuantity);
            result = true;
        }
    }
    return result;
}

engine::DateTime EventDataMigrator4_5_10::TodayDateTime() const {
    auto& services = pellwick::services::ServicesManager::Instance();
    if (auto* online = services.GetService<pellwick::data::date::OnlineDateService>(true);
        online && online->HasOnlineTime())
        return online->Now();
    // Reached when the online service is absent or has no time yet. The engine clock below is the
    // last resort, so a date comes back even with neither service.
    if (auto* local = services.GetService<pellwick::data::date::LocalDateService>(true))
        return local->Now();
    return engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
}

bool EventDataMigrator4_5_10::DoMigration() {
    EventCenterManager& center = EventCenter(_eventCenter);
    for (const auto& event : center.AllEvents()) {
        if (!event) continue;
        // Stays empty for events that are not daily. A daily event with index 37 in 2024 gets
        // "2024_37", joined directly to its id, and the year is today's rather than one stored
        // with the event.
        std::string suffix;
        if (const auto* daily = dynamic_cast<const events::DailyGameEvent*>(event.get()))
            suffix = fmt::format("{0}_{1}", TodayDateTime().Year(), daily->DailyIndex());
        if (Inventory().GetQuantity("game.event.banner_is_started." + event->ID() + suffix) != 0)
            event->StateHandler().AddState(events::GameEventState::Started);
        // Tested apart from the started item, so one event can receive both states.
        if (Inventory().GetQuantity("event_lost_" + event->ID() + suffix) != 0)
            event->StateHandler().AddState(events::GameEventState::WasLost);
    }
    return true;
}

void EventPatch5_2_0::ClearReward(const std::string& suffix) {
    const std::string idKey = prefixId + suffix;
    const std::string quantityKey = prefixQuantity + suffix;
    const std::string rewardId = pellwick::data::DataCacheLocal::GetStringStatic(idKey);
    // The stored id decides for both keys: when it is empty or names no 6.0 item, the quantity
    // stays too.
    if (rewardId.empty() || !UserDataSequenceMigrator5_2_0::IsResourceFrom6_0_0(rewardId)) return;
    pellwick::data::DataCacheLocal::DeleteKeyStatic(idKey);
    pellwick::data::DataCacheLocal::DeleteKeyStatic(quantityKey);
}

bool EventPatch5_2_0::DoMigration() {
    engine::Lazy<EventCenterManager> lookup;
    for (const auto& event : EventCenter(lookup).AllEvents()) {
        if (!event) continue;
        // Comes before the gauge branch so that gauge events, which leave the loop early, are
        // reset as well.
        event->SetEventPowerBase(0);
        if (const auto* gauge = dynamic_cast<const events::GaugeGameEvent*>(event.get())) {
            // Gauge rewards are cached per step, not per level. Road id 7 gives the suffixes
            // "gauge_reward_7_0" to "gauge_reward_7_19", to which ClearReward adds its two
            // prefixes.
            for (int32_t i = 0; i < GAUGE_STEPS; ++i)
                ClearReward(fmt::format("{0}_{1}_{2}", gaugePrefix, gauge->GaugeRewardRoadId(), i));
            continue;
        }
        for (const auto& level : event->EventLevels()) {
            if (level && level->RewardType == events::RewardType::LootPool)
                ClearReward(level->EventRewardRandomIdKey());
        }
    }
    return true;
}

bool EventPatcher::PatchEvent(int32_t trophiesThreshold, int32_t maxTrophies,
                              const std::vector<std::string>& forceAllowEventIds) {
    // Found again when the main scene that held them has been reloaded.
    static engine::Lazy<EventCenterManager> eventCenter = ManagerLookup<EventCenterManager>();
    static engine::Lazy<TrophyRoadManager> road = ManagerLookup<TrophyRoadManager>();
    EventCenterManager* center = eventCenter.Get();
    if (!center) throw std::runtime_error("the event center manager is not started");
    TrophyRoadManager* roadManager = road.Get();
    const Currency* trophiesCurrency = roadManager ? roadManager->Trophies() : nullptr;
    if (!trophiesCurrency) throw std::runtime_error("the trophy road has no trophies currency");
    const int32_t trophies = trophiesCurrency->CurrentValue();
    bool result = false;
    for (const auto& event : center->AllEvents()) {
        // Skipping completed events keeps the result true only for events completed by this call.
        if (!event || event->IsCompleted()) continue;
        const std::optional<int32_t> unlock = events::GameEventUtility::TryGetTrophiesUnlockValue(*event);
        if (!unlock) continue;
        const int32_t u = *unlock;
        const bool listed = std::find(forceAllowEventIds.begin(), forceAllowEventIds.end(),
                                      event->ID()) != forceAllowEventIds.end();
        // Both limits are strict, and a listed id keeps its event from being completed. With 1000
        // trophies, a threshold of 200 and a maximum of 900, an unlock at 799 is completed but one
        // at 800 is not.
        if (u >= trophies - trophiesThreshold || u >= maxTrophies || listed) continue;
        if (event->Category() == events::GameEventCategory::Unique) {
            event->ForceCompleteLooseEvent();
        } else {
            event->ForceCompleteWinEvent();
        }
        result = true;
    }
    // Called once after the loop, even when no event was completed.
    center->ForceSetCurrentEvents();
    return result;
}

REGISTER_TYPE(EventPowerInitialQuantities) {
    type.FullName("Game.Migrators.EventPowerInitialQuantities")
        .Field("eventPowerId", &EventPowerInitialQuantities::eventPowerId)
        .Field("initialQuantity", &EventPowerInitialQuantities::initialQuantity);
}

// An empty _eventPowers list makes DoMigration change nothing and return false.
REGISTER_TYPE(EventPowerPatch, AUserDataMigrator) {
    type.FullName("Game.Migrators.EventPowerPatch");
    type.Field("_eventPowers", &EventPowerPatch::_eventPowers, engine::Optional);
}

REGISTER_TYPE(EventDataMigrator4_5_10, AUserDataMigrator) {
    type.FullName("Game.Migrators.EventDataMigrator4_5_10");
}

REGISTER_TYPE(EventPatch5_2_0, AUserDataSubMigrator) {
    type.FullName("Game.Migrators.EventPatch5_2_0");
}

}  // namespace game
