/*
 * Ties a currency to one game event through its table row and reports it as displayable only while
 * that event runs.
 */
#include "inventory/currencies/temporary_currency.h"

#include "core/gameevents/current_game_event.h"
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
    const auto gameEvent = events::CurrentGameEvent::Find(eventId);
    // An event that cannot be found counts as not in progress.
    return gameEvent && gameEvent->IsInProgress();
}

bool TemporaryCurrency::CouldBeDisplayed() const {
    // Before InitData the answer is false without any event lookup.
    return _hasBeenInit && IsEventInProgress(_eventId);
}

REGISTER_TYPE(TemporaryCurrency, Currency) { type.FullName("Game.TemporaryCurrency"); }

}  // namespace game
