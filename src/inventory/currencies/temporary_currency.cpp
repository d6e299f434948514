#include "inventory/currencies/temporary_currency.h"

#include "engine/reflect/type_registry.h"

namespace game {

void TemporaryCurrency::InitData(const std::string& eventId, float conversionRate,
                                 const std::string& conversionItemId) {
    _eventId = eventId;
    _conversionRate = conversionRate;
    _conversionItemId = conversionItemId;
    _hasBeenInit = true;
}

bool TemporaryCurrency::IsEventInProgress(const std::string& eventId) {
    (void)eventId;
    // TODO(events): the game events manager's event of that id and whether it is in progress;
    // until game events exist no event is.
    return false;
}

bool TemporaryCurrency::CouldBeDisplayed() const {
    return _hasBeenInit && IsEventInProgress(_eventId);
}

REGISTER_TYPE(TemporaryCurrency, Currency) { type.FullName("Game.TemporaryCurrency"); }

}  // namespace game
