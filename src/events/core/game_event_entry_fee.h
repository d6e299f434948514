#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"

namespace game {
class Currency;
class InventoryManager;
}  // namespace game

namespace game::events {

/// What it costs to enter a game event: a currency and an amount, a number of free tries, and a
/// second price that a few screens show. How many free tries are spent and whether the fee is
/// paid are kept in the player's inventory under keys made from the event's id (a daily event
/// uses keys of its day instead). Main thread only.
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
