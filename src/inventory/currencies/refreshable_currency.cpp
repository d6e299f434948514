/*
 * Refills a currency over time and keeps its timer, the inventory and the listeners in step.
 * StartTimer catches up on the periods since the stored start, OnTimerEnd pays for a period that
 * ends while the game runs, and DoUpdate starts the clock again after a spend from full. Units go
 * into the inventory through AddTickets, and the balance is read back with CurrentValue. While
 * OnTimerEnd or StartTimer grants units, _allowUpdate keeps DoUpdate out.
 */
#include "inventory/currencies/refreshable_currency.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/time/timer.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "services/core/services_manager.h"

namespace game {

int64_t RefreshableCurrency::Now() const {
    auto* date = pellwick::services::ServicesManager::Instance()
                     .GetService<pellwick::data::date::LocalDateService>(true);
    // Without the date service the time is 0, which as a stored start still counts as never
    // started in StartTimer.
    return date ? date->TimestampSecondsUtc() : 0;
}

void RefreshableCurrency::Initialize() {
    if (!currencyTimer) return;
    currencyTimer->AddFinishListener({this, &RefreshableCurrency::OnTimerEnd});
    SetupListeners();
    StartTimer();
}

void RefreshableCurrency::SetupListeners() {
    if (currencyTimer) {
        const engine::Callback<void()> end(this, &RefreshableCurrency::OnTimerEnd);
        const engine::Callback<void()> tick(this, &RefreshableCurrency::TriggerUpdateCurrencyEvent);
        // Removing before adding keeps repeated calls from stacking a callback. A second
        // OnTimerEnd for the same end would find the new period running, still compute one unit
        // due and grant it early.
        currencyTimer->RemoveFinishListener(end);
        currencyTimer->AddFinishListener(end);
        currencyTimer->RemoveUpdateListener(tick);
        currencyTimer->AddUpdateListener(tick);
    }
    OnValueChanged().Remove(this, &RefreshableCurrency::TriggerUpdateCurrencyEvent);
    OnValueChanged().Add(this, &RefreshableCurrency::TriggerUpdateCurrencyEvent);
}

void RefreshableCurrency::StartTimer() {
    if (!currencyTimer) return;
    Timer& timer = *currencyTimer;
    const int64_t now = Now();
    const int64_t start = timer.StartTime();
    if (start < 1) {
        timer.SetTimer(now);
        timer.StartTimer(true);
        return;
    }
    const int64_t period = std::max<int64_t>(1, timer.Duration());
    const int64_t elapsed = now - start;
    // Only whole periods are paid and the start moves by just those, so the running part is kept.
    // With start 1000, period 600 and now 2500, two periods are paid, the start becomes 2200 and
    // 300 seconds already count toward the next unit.
    const int64_t periods = elapsed / period;
    timer.SetTimer(start + periods * period);
    timer.StartTimer(true);
    if (elapsed < period) return;
    // The room left caps the grant; it is zero or negative when the balance is at or above
    // maxValue, and then nothing is added.
    _valueToAdd = int32_t(std::min<int64_t>(periods, int64_t(maxValue) - CurrentValue()));
    if (_valueToAdd >= 1) {
        _allowUpdate = false;
        AddTickets(_valueToAdd);
        _allowUpdate = true;
    }
}

void RefreshableCurrency::OnTimerEnd() {
    if (!currencyTimer) return;
    Timer& timer = *currencyTimer;
    _allowUpdate = false;
    timer.StopTimer();
    const int32_t value = CurrentValue();
    // Full: the timer stands still until a unit is spent, when the per-frame rule starts a fresh
    // period; so the rule must be allowed again here.
    if (value >= maxValue) {
        _allowUpdate = true;
        return;
    }
    const int64_t period = std::max<int64_t>(1, timer.Duration());
    const int32_t overdue = -timer.TimeLeft();
    // The period that just ended is the + 1. With a period of 600 and TimeLeft at -1300, two more
    // have passed and three units are due.
    const int32_t due = int32_t(overdue / period) + 1;
    _valueToAdd = due < 0 ? 0 : std::min(due, maxValue - value);
    AddTickets(_valueToAdd);
    if (value + _valueToAdd >= maxValue) {
        _allowUpdate = true;
        return;
    }
    _allowUpdate = true;
    // The start advances by the units paid, not to the present, so overdue seconds carry over:
    // start 1000, duration 600 and three units give 2800.
    timer.SetTimer(timer.StartTime() + int64_t(_valueToAdd) * timer.Duration());
    timer.StartTimer(true);
    SetupListeners();
}

void RefreshableCurrency::DoUpdate() {
    if (!currencyTimer || !_allowUpdate || CurrentValue() >= maxValue ||
        currencyTimer->IsInProgress())
        return;
    currencyTimer->StopTimer();
    // The new period counts from now, so the time spent standing full earns nothing.
    currencyTimer->SetTimer(Now());
    currencyTimer->StartTimer(true);
    SetupListeners();
}

void RefreshableCurrency::OnFocus() {
    if (!currencyTimer) return;
    currencyTimer->StopTimer();
    SetupListeners();
    StartTimer();
}

void RefreshableCurrency::AddTickets(int32_t quantity) {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    InventoryAnalyticsParams analytics;
    analytics.location = analyticsLocation;
    analytics.source = analyticsSource;
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(additionalId, quantity), {}, analytics);
}

int64_t RefreshableCurrency::GetTicketsFullTime() {
    const int64_t now = Now();
    const int32_t value = CurrentValue();
    if (value >= maxValue || !currencyTimer) return now;
    // The running period brings the next unit and the others need a full period each: with 2 of 5,
    // 100 seconds left and a duration of 600, the answer is now + 1300.
    return now + currencyTimer->TimeLeft() +
           int64_t(maxValue - value - 1) * currencyTimer->Duration();
}

std::string RefreshableCurrency::CooldownText() {
    return currencyTimer ? currencyTimer->GetDurationLeftFormat(false) : std::string();
}

void RefreshableCurrency::AddUpdateListener(engine::Callback<void()> callback) {
    onUpdateCurrency.Add(std::move(callback));
}

void RefreshableCurrency::RemoveUpdateListener(const engine::Callback<void()>& callback) {
    onUpdateCurrency.Remove(callback);
}

void RefreshableCurrency::TriggerUpdateCurrencyEvent() { onUpdateCurrency.Invoke(); }

void RefreshableCurrencyManager::OnStart() {
    ClearStartedWithoutNotice();
    for (const auto& currency : refreshableCurrencies) {
        if (currency) currency->Initialize();
    }
    // Set last, because Update and OnApplicationFocus do nothing until then, so they reach no
    // currency before its listeners are in place.
    SetIsStarted(true);
}

void RefreshableCurrencyManager::Update() {
    if (!IsStarted()) return;
    for (const auto& currency : refreshableCurrencies) {
        if (currency) currency->DoUpdate();
    }
}

void RefreshableCurrencyManager::OnApplicationFocus(bool focused) {
    if (!focused || !IsStarted()) return;
    for (const auto& currency : refreshableCurrencies) {
        if (currency) currency->OnFocus();
    }
}

REGISTER_TYPE(RefreshableCurrency, Currency) {
    type.FullName("Game.RefreshableCurrency");
    type.Field("currencyTimer", &RefreshableCurrency::currencyTimer);
    type.Field("maxValue", &RefreshableCurrency::maxValue);
    type.Field("analyticsLocation", &RefreshableCurrency::analyticsLocation);
    type.Field("analyticsSource", &RefreshableCurrency::analyticsSource);
}

REGISTER_TYPE(RefreshableCurrencyManager, AMonoManager) {
    type.FullName("Game.RefreshableCurrencyManager");
    type.Field("refreshableCurrencies", &RefreshableCurrencyManager::refreshableCurrencies);
    type.Field("mainTicketCurrency", &RefreshableCurrencyManager::mainTicketCurrency);
}

}  // namespace game
