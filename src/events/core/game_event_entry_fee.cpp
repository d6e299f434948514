/*
 * Keeps the price of entering an event and tracks its payment through two inventory quantities,
 * one counting used tries and one serving as a paid flag. Spending a free try writes both, so a
 * free entry afterwards reads like a paid one. The key strings are read anew at each access, so
 * changing them moves the fee to another pair of counters.
 */
#include "events/core/game_event_entry_fee.h"

#include <stdexcept>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"

namespace game::events {

GameEventEntryFee::GameEventEntryFee(int32_t amount, engine::Ref<Currency> currency,
                                     int32_t freeTries, int32_t additionalFee,
                                     const std::string& eventId,
                                     engine::Ref<InventoryManager> inventoryManager)
    : dataCacheEventFreeTriesUsedKey("event_free_tries_used_" + eventId),
      dataCacheHasBeenPaidKey("event_paid_" + eventId),
      _feeAmount(amount),
      _currencyFee(std::move(currency)),
      _maxFreeTries(freeTries),
      _additionalFee(additionalFee),
      _inventoryManager(std::move(inventoryManager)) {}

// The manager given at construction wins over the global one. With neither, this throws, so the
// counters cannot be read or written before the inventory has started.
InventoryManager& GameEventEntryFee::Inventory() const {
    if (_inventoryManager) return *_inventoryManager;
    if (auto* found = InventoryManager::Instance()) return *found;
    throw std::runtime_error("[GameEventEntryFee] the inventory manager has not started");
}

// A currency known by name is looked up on demand and cached in the mutable member. A failed
// lookup caches nothing, so the next call tries again.
Currency* GameEventEntryFee::CurrencyFee() const {
    if (!_currencyFee && !_currencyName.empty()) {
        auto* currencies = RunningManager<CurrencyManager>();
        Currency* found = nullptr;
        if (currencies && currencies->TryGetCurrencyFromName(_currencyName, found))
            _currencyFee = engine::Ref<Currency>(found);
    }
    return _currencyFee.Get();
}

int32_t GameEventEntryFee::EventFreeTriesUsed() const {
    return Inventory().GetQuantity(dataCacheEventFreeTriesUsedKey);
}

void GameEventEntryFee::SetEventFreeTriesUsed(int32_t used) {
    Inventory().SetDefaultItemQuantity(dataCacheEventFreeTriesUsedKey, used);
}

// With an amount below 1 the flag is not even read, so clearing it cannot close a free event.
bool GameEventEntryFee::HasBeenPaid() const {
    return _feeAmount < 1 || Inventory().GetQuantity(dataCacheHasBeenPaidKey) >= 1;
}

void GameEventEntryFee::SetHasBeenPaid(bool paid) {
    Inventory().SetDefaultItemQuantity(dataCacheHasBeenPaidKey, paid ? 1 : 0);
}

// With a maximum of 2 and 1 used, this stores 2 and marks the entry paid; the next call returns
// false.
bool GameEventEntryFee::UseFreeTry() {
    if (!FreeTriesAvailable()) return false;
    SetEventFreeTriesUsed(EventFreeTriesUsed() + 1);
    SetHasBeenPaid(true);
    return true;
}

void GameEventEntryFee::Reset() {
    SetEventFreeTriesUsed(0);
    SetHasBeenPaid(false);
}

// The count never goes below 0 here, and the paid flag is left as it was.
bool GameEventEntryFee::GiveOneMoreFreeTry() {
    const int32_t used = EventFreeTriesUsed();
    if (used <= 0) return false;
    SetEventFreeTriesUsed(used - 1);
    return true;
}

}  // namespace game::events
