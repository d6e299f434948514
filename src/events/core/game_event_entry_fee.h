#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"

namespace game {
class Currency;
class InventoryManager;
}  // namespace game

namespace game::events {

/// The price of entering a game event: an amount in a currency, free tries, and a second price
/// some screens read. The free tries used and the paid flag are inventory quantities of the
/// player, keyed by the event's id (the daily kind swaps in keys per day). Main thread only.
class GameEventEntryFee {
public:
    GameEventEntryFee(int32_t amount, engine::Ref<Currency> currency, int32_t freeTries,
                      int32_t additionalFee, const std::string& eventId,
                      engine::Ref<InventoryManager> inventoryManager);

    int32_t FeeAmount() const { return _feeAmount; }
    /// The fee's currency; one given by name is found once the currencies have started.
    Currency* CurrencyFee() const;
    void SetCurrencyName(std::string name) { _currencyName = std::move(name); }
    int32_t MaxFreeTries() const { return _maxFreeTries; }
    int32_t AdditionalFee() const { return _additionalFee; }

    int32_t EventFreeTriesUsed() const;
    void SetEventFreeTriesUsed(int32_t used);
    /// Paid once, or free (an amount below 1).
    bool HasBeenPaid() const;
    void SetHasBeenPaid(bool paid);
    bool FreeTriesAvailable() const { return EventFreeTriesUsed() < _maxFreeTries; }
    bool IsAvailable() const { return FreeTriesAvailable() || HasBeenPaid(); }

    /// Counts a free try and marks the entry paid; false, changing nothing, without one left.
    bool UseFreeTry();
    void ResetFreeTries() { SetEventFreeTriesUsed(0); }
    void Reset();
    /// Gives back one used try; false when none was used.
    bool GiveOneMoreFreeTry();

    std::string dataCacheEventFreeTriesUsedKey;
    std::string dataCacheHasBeenPaidKey;

private:
    InventoryManager& Inventory() const;

    int32_t _feeAmount;
    mutable engine::Ref<Currency> _currencyFee;
    std::string _currencyName;
    int32_t _maxFreeTries;
    int32_t _additionalFee;
    engine::Ref<InventoryManager> _inventoryManager;
};

}  // namespace game::events
