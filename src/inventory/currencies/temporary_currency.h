#pragma once

#include <string>

#include "engine/reflect/reflect.h"
#include "inventory/currencies/currency.h"

namespace game {

/// A currency of one game event: earned and spent while the event runs, converted into another
/// resource at a fixed rate once it has ended. Uninitialised (rate -1) until the currency
/// manager applies its table row.
class TemporaryCurrency : public Currency {
public:
    void InitData(const std::string& eventId, float conversionRate,
                  const std::string& conversionItemId);
    /// Whether the game events manager's event of that id is in progress.
    static bool IsEventInProgress(const std::string& eventId);
    /// Initialised and its event in progress.
    bool CouldBeDisplayed() const override;

    float ConversionRate() const { return _conversionRate; }
    const std::string& ConversionItemId() const { return _conversionItemId; }
    const std::string& EventId() const { return _eventId; }
    bool HasBeenInit() const { return _hasBeenInit; }

private:
    REFLECT(TemporaryCurrency);

    float _conversionRate = -1;
    std::string _conversionItemId;
    std::string _eventId;
    bool _hasBeenInit = false;
};

/// One row of the temporary-currency table: which currency belongs to which event, and what it
/// converts into.
struct TemporaryCurrencyEntry {
    std::string ID;
    std::string EVENT_ID;
    float CONVERSION_RATE = 0;
    std::string CONVERSION_ITEM_ID;
};

}  // namespace game
