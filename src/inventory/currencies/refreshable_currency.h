#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "inventory/currencies/currency.h"

namespace game {

class Timer;

/// The listeners told of every tick of the refill timer and every change of the value.
using OnUpdateCurrencyDelegate = engine::Signal<>;

/// A currency whose units come back by themselves: one per period of its timer, up to
/// `maxValue`, the periods that passed while the game was closed or in the background counted
/// at start and on every gain of focus. The amount is the inventory quantity; the period's start
/// is the timer's, saved with the player's data. Time is the device clock in UTC seconds.
class RefreshableCurrency : public Currency {
public:
    void Initialize();
    /// Leaves exactly one of each of its listeners on the timer and on the currency.
    void SetupListeners();
    /// Restarts the timer and grants the periods elapsed since the stored start.
    void StartTimer();
    /// Grants the units due at the end of a period and starts the next one.
    void OnTimerEnd();
    /// Starts a fresh period once a unit has been spent while the timer stood still.
    void DoUpdate();
    void OnFocus();
    /// Grants `quantity` units through the typed inventory.
    void AddTickets(int32_t quantity);
    /// When the currency fills up, in UTC seconds.
    int64_t GetTicketsFullTime();
    /// How long the current period still runs, at least zero.
    std::string CooldownText();

    void AddUpdateListener(engine::Callback<void()> callback);
    void RemoveUpdateListener(const engine::Callback<void()>& callback);
    void TriggerUpdateCurrencyEvent();

    Timer* CurrencyTimer() const { return currencyTimer.Get(); }
    int32_t MaxValue() const { return maxValue; }
    bool AllowUpdate() const { return _allowUpdate; }

    engine::Ref<Timer> currencyTimer;
    int32_t maxValue = 5;
    std::string analyticsLocation = "ticket_behaviour";
    std::string analyticsSource = "ticket_timer";

private:
    REFLECT(RefreshableCurrency);

    int64_t Now() const;

    OnUpdateCurrencyDelegate onUpdateCurrency;
    bool _allowUpdate = false;
    int32_t _valueToAdd = 0;
};

/// Knows the refillable currencies, names the main tickets, runs their per-frame rule and
/// catches them up on every gain of focus. A manager of the main scene.
class RefreshableCurrencyManager : public AMonoManager {
public:
    RefreshableCurrency* MainTicketCurrency() const { return mainTicketCurrency.Get(); }

    std::vector<engine::Ref<RefreshableCurrency>> refreshableCurrencies;
    engine::Ref<RefreshableCurrency> mainTicketCurrency;

protected:
    void OnStart() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    REFLECT(RefreshableCurrencyManager);
};

}  // namespace game
