/*
 * Draws a refillable currency's count and countdown into two optional labels. Awake subscribes
 * Refresh to the currency's updates, Start draws the first state without waiting for one, and
 * OnDestroy takes the listener off again. Refresh reads everything from the currency each time, so
 * no count is kept here.
 */
#include "shop/refreshable_currency_ui.h"

#include <algorithm>

#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "inventory/currencies/refreshable_currency.h"
#include "ui/flow/localization/localize.h"

namespace game {

void RefreshableCurrencyUI::Awake() {
    if (RefreshableCurrency* currency = refreshableCurrency.Get())
        currency->AddUpdateListener(
            engine::Callback<void()>(this, &RefreshableCurrencyUI::Refresh));
}

void RefreshableCurrencyUI::OnDestroy() {
    if (RefreshableCurrency* currency = refreshableCurrency.Get())
        currency->RemoveUpdateListener(
            engine::Callback<void()>(this, &RefreshableCurrencyUI::Refresh));
    engine::Behaviour::OnDestroy();
}

void RefreshableCurrencyUI::Start() { Refresh(); }

std::string RefreshableCurrencyUI::TimerText(int32_t current, int32_t max, int32_t secondsLeft) {
    // At 5 of 5 the empty string clears the label; at 3 of 5 the countdown shows.
    if (current >= max) return {};
    return "+" + uiflow::Localize::Translate("ONE_IN") + " " +
           TimeManager::FormatTimeFull(std::max(0, secondsLeft), true, false);
}

void RefreshableCurrencyUI::Refresh() {
    RefreshableCurrency* currency = refreshableCurrency.Get();
    if (!currency) return;
    const int32_t current = currency->CurrentValue();
    const int32_t max = currency->MaxValue();
    Timer* timer = currency->CurrencyTimer();
    // Without a timer the time left counts as 0.
    if (timerText) timerText->SetText(TimerText(current, max, timer ? timer->TimeLeft() : 0));
    if (valueText) valueText->SetText(std::to_string(current) + "/" + std::to_string(max));
}

REGISTER_TYPE(RefreshableCurrencyUI, engine::Behaviour) {
    type.FullName("Game.RefreshableCurrencyUI");
    type.Field("refreshableCurrency", &RefreshableCurrencyUI::refreshableCurrency);
    type.Field("timerText", &RefreshableCurrencyUI::timerText, engine::Optional);
    type.Field("valueText", &RefreshableCurrencyUI::valueText, engine::Optional);
}

}  // namespace game
