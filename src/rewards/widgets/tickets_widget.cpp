/*
 * Shows the ticket count and the countdown to the next ticket. Update keeps trying to find the
 * currency until Resolve succeeds; from then on the currency's update events drive the texts, and
 * Update does nothing more. Each refresh rebuilds both lines from the currency's current state.
 */
#include "rewards/widgets/tickets_widget.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "engine/ui/text.h"
#include "inventory/currencies/refreshable_currency.h"

namespace game {

void TicketsWidget::Start() { Resolve(); }

void TicketsWidget::Update() {
    if (!_currency) Resolve();
}

void TicketsWidget::Resolve() {
    // The managers of the main scene may start after the screen does.
    auto* manager = RunningManager<RefreshableCurrencyManager>();
    // Leaves _currency empty, so Update tries again on the next frame. Once it is set, Resolve
    // isn't called again, which keeps the listener from being added twice.
    if (!manager || !manager->IsStarted()) return;
    _currency = engine::Ref<RefreshableCurrency>(manager->MainTicketCurrency());
    if (!_currency) return;
    _currency->AddUpdateListener({this, &TicketsWidget::UpdateTimerText});
    // Fills the texts at once, without waiting for the currency's first event.
    UpdateTimerText();
}

void TicketsWidget::OnEnable() {
    if (_currency) UpdateTimerText();
}

void TicketsWidget::OnDestroy() {
    if (_currency) _currency->RemoveUpdateListener({this, &TicketsWidget::UpdateTimerText});
}

void TicketsWidget::UpdateTimerText() {
    if (!_currency) return;
    const int32_t value = _currency->CurrentValue();
    const int32_t max = _currency->MaxValue();
    if (_timerText) {
        Timer* timer = _currency->CurrencyTimer();
        // "+1 in 4m 05s", minutes and seconds never below zero, written over the buffers kept
        // from the last second.
        _timerLine.clear();
        if (value < max && timer) {
            TimeManager::FormatTimeShortTo(std::max<int64_t>(0, timer->TimeLeft()), _timeLeft);
            _timerLine.push_back('+');
            _timerLine.append(engine::Terms::Get("ONE_IN"));
            _timerLine.push_back(' ');
            _timerLine.append(_timeLeft);
        }
        // Assigned even when empty, so that reaching the maximum wipes the last countdown.
        _timerText->AssignText(_timerLine);
    }
    if (_valueText) {
        char buffer[32];
        // A 32-bit number takes at most 11 characters, sign included, so two of them and the slash
        // need 23 of the 32. No terminator is written; the view below carries the length.
        char* end = std::to_chars(buffer, buffer + 12, value).ptr;
        *end++ = '/';
        end = std::to_chars(end, buffer + sizeof buffer, max).ptr;
        _valueText->AssignText(std::string_view(buffer, size_t(end - buffer)));
    }
}

REGISTER_TYPE(TicketsWidget, engine::Behaviour) {
    type.FullName("Game.TicketsWidget");
    type.Field("_timerText", &TicketsWidget::_timerText);
    type.Field("_valueText", &TicketsWidget::_valueText);
}

}  // namespace game
