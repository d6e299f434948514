/*
 * Decides whether a running event has a gift to claim today and when the next one opens. Both
 * answers cut server time into day windows that begin at the event's own time of day, and compare
 * window numbers rather than elapsed hours. The claim itself is one inventory quantity holding a
 * time stamp: marking writes the current server time, resetting writes 0, and the look-up reads it
 * back.
 */
#include "events/core/daily_gift_manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/managers/plain_managers.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "events/core/event_center_manager.h"
#include "events/rolling/rolling_timer.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::events {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

engine::Ref<DailyGiftManager>& Started() {
    static engine::Ref<DailyGiftManager> started;
    return started;
}

int64_t ServerNow() {
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::data::date::OnlineDateService>();
    if (!online) throw std::runtime_error("[DailyGiftManager] the online date service is missing");
    return online->TimestampSecondsUtc();
}

// Null when the game data is not loaded, the id is empty or the event has no gift row; a missing
// row thus reads as "no gift", not as an error.
const gamedata::SerializedDailyGiftItem* GiftRow(const std::string& eventId) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data || eventId.empty()) return nullptr;
    const auto& gifts = data->DailyGiftsConfig().DailyGifts();
    const auto found = gifts.find(eventId);
    return found == gifts.end() ? nullptr : &found->second;
}

/// The running event of that id.
std::shared_ptr<AGameEvent> RunningEvent(const std::string& eventId) {
    auto* center = EventCenterManager::Instance();
    if (!center || !center->EventIdExist(eventId)) return nullptr;
    auto gameEvent = center->GetEventById(eventId);
    return gameEvent && gameEvent->IsInProgress() ? gameEvent : nullptr;
}

/// Where the event's days begin, in seconds after UTC midnight.
int64_t DayOffset(AGameEvent& gameEvent) {
    auto* cyclic = dynamic_cast<CyclicTimer*>(gameEvent.Timer());
    if (!cyclic) return 0;
    // The second modulo keeps the offset within 0 to 86399 for a negative start date too: -3600
    // gives 82800.
    return ((cyclic->StartDate() % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
}

// With an offset of 36000 (10:00), second 467999 is still in day 4 and second 468000 opens day 5.
int64_t DayNumber(int64_t seconds, int64_t offset) { return (seconds - offset) / kSecondsPerDay; }

InventoryManager& Inventory() {
    if (auto* found = InventoryManager::Instance()) return *found;
    throw std::runtime_error("[DailyGiftManager] the inventory manager has not started");
}

}  // namespace

DailyGiftManager* DailyGiftManager::Instance() { return Started().Get(); }

void DailyGiftManager::OnStart() {
    // The text is translated once; a later start keeps it.
    if (!_loaded) {
        _loaded = true;
        _notificationText = uiflow::Localize::Translate(NOTIFICATION_TERM);
    }
    Started() = engine::Ref<DailyGiftManager>(this);
    SetIsStarted(true);
}

ResourcePtr DailyGiftManager::TryGetTodaysDailyGift(const std::string& eventId) {
    const auto* row = GiftRow(eventId);
    if (!row) return nullptr;
    const auto gameEvent = RunningEvent(eventId);
    if (!gameEvent) return nullptr;
    const int64_t offset = DayOffset(*gameEvent);
    // The highest claim time ever set; the inventory keeps no maximum for an id it does not
    // track, so the claim itself counts too.
    InventoryManager& inventory = Inventory();
    const int64_t claimed =
        std::max(inventory.GetQuantity(LiveDailyGiftDateInventoryResource::ID),
                 inventory.GetMaxQuantity(LiveDailyGiftDateInventoryResource::ID));
    // Equal day numbers mean that the gift of this window is taken. A claim time ahead of the
    // server's clock also blocks the gift until that day has passed.
    if (DayNumber(claimed, offset) >= DayNumber(ServerNow(), offset)) return nullptr;
    if (row->RewardId().empty()) return nullptr;
    return InventoryResourceFactory::ResourceFromResourceId(row->RewardId(), row->RewardQuantity());
}

engine::Owned<RollingTimer> DailyGiftManager::GetNextDailyGiftTimer(const std::string& eventId) {
    const auto gameEvent = GiftRow(eventId) ? RunningEvent(eventId) : nullptr;
    RollingTimer* eventTimer = gameEvent ? gameEvent->Timer() : nullptr;
    if (eventTimer && eventTimer->IsInProgress()) {
        const int64_t offset = DayOffset(*gameEvent);
        // The window that holds the present moment: offset 36000 and day 4 give 381600 to 468000,
        // so the timer runs out as day 5 opens.
        const int64_t start = offset + DayNumber(ServerNow(), offset) * kSecondsPerDay;
        auto& next = engine::New<LiveTimer>(start, start + kSecondsPerDay);
        engine::Owned<RollingTimer> timer(next);
        // Strictly less: a window that would open just as the event ends is not announced, and the
        // finished timer is returned.
        if (next.GetRemainingSeconds() < eventTimer->GetRemainingSeconds()) return timer;
    }
    return engine::Owned<RollingTimer>(engine::New<FinishedTimer>());
}

void DailyGiftManager::MarkTodayClaimed() {
    // Does not check that a gift was due; the caller marks the claim after granting it.
    Inventory().SetQuantity(LiveDailyGiftDateInventoryResource(int32_t(ServerNow())));
}

void DailyGiftManager::ResetDailyGiftClaimableProgression() {
    Inventory().SetQuantity(LiveDailyGiftDateInventoryResource(0));
    // Clearing the quantity alone would not reopen the gift while a higher maximum is kept, since
    // the look-up takes the larger of the two.
    Inventory().SetMaxQuantity(LiveDailyGiftDateInventoryResource::ID, 0, true);
}

REGISTER_TYPE(DailyGiftManager, VIZORManager) { type.FullName("Game.Events.DailyGiftManager"); }

QUORVANE_PLAIN_MANAGER(DailyGiftManager);

}  // namespace game::events
