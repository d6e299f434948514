/*
 * Fills the popup from the event in its payload, keeps the time-left label fresh with a real-time
 * loop and sends out the player's answer. OnOpen stores the event that OnConfirm and OnClose later
 * put into their messages, so both speak of the event last opened. The flag and the routine handle
 * of the countdown are ended together wherever the count must stop. An answer does not close the
 * popup from here.
 */
#include "events_screens/popup_entry_event.h"

#include "core/events/event_bus_scriptable.h"
#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/rolling/rolling_timer.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game::events {
namespace {

void ReplaceFirst(std::string& text, std::string_view what, const std::string& with) {
    // Text without the marker stays as it is, and a second marker would be left in place.
    if (const size_t at = text.find(what); at != std::string::npos)
        text.replace(at, what.size(), with);
}

}  // namespace

void PopupEntryEvent::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (_buyButton) _buyButton->onClick.Add(this, &PopupEntryEvent::OnConfirmBuy);
    if (_declineButton) _declineButton->onClick.Add(this, &PopupEntryEvent::OnDecline);
}

void PopupEntryEvent::OnDestroy() {
    // The loop reaches this object and a raw timer pointer, so it is ended before the base class
    // tears down.
    _isUpdatingTimer = false;
    _timerUpdateRoutine.Stop();
    uiflow::AUIFlowBehaviour::OnDestroy();
}

float PopupEntryEvent::UpdateDelayFor(int64_t remainingSeconds) {
    // The limits are inclusive: exactly one day left gives 60 s, one second less gives 10 s, and
    // 3599 s or anything lower, zero included, gives 0.5 s.
    if (remainingSeconds >= TimeManager::ONE_DAY_IN_SECONDS) return DayUpdateDelay;
    if (remainingSeconds >= TimeManager::ONE_HOUR_IN_SECONDS) return HourUpdateDelay;
    return OtherUpdateDelay;
}

void PopupEntryEvent::OnOpen(const uiflow::Payload& payload) {
    auto gameEvent = payload.TryShare<AGameEvent>();
    // Without an event nothing changes: the texts, the stored event and a running count stay as
    // they were.
    if (!gameEvent) return;
    _currentGameEventItem = gameEvent;
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    if (_eventNameLabel) _eventNameLabel->SetText(display.LocalizedEventName());
    if (_eventDescription) _eventDescription->SetText(display.LocalizedDescription());
    uiflow::GraphicUITheme* theme = nullptr;
    if (_graphicUiThemeApplier &&
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(display.ThemeId, theme))
        _graphicUiThemeApplier->ApplyTheme(theme);
    // The earlier count ends and its label is cleared even when no new one follows, since an event
    // without a LoopTimer would otherwise keep showing the previous event's time.
    _isUpdatingTimer = false;
    _timerUpdateRoutine.Stop();
    if (_endsInLabel) _endsInLabel->SetText("");
    if (auto* loop = dynamic_cast<LoopTimer*>(gameEvent->Timer())) {
        if (_endsInLabel) _endsInLabel->SetText(EndsInText(*loop));
        // Raised before the routine is made, because its loop ends as soon as it reads false.
        _isUpdatingTimer = true;
        _timerUpdateRoutine = UpdateTimer(loop);
    }
    if (_priceLabel) _priceLabel->SetText(std::to_string(gameEvent->EntryFee().FeeAmount()));
    // Translated at the first opening and kept for the later ones.
    if (_buyEntry.empty()) _buyEntry = uiflow::Localize::Translate(BuyEntryKey);
    if (_buyEntryLabel) _buyEntryLabel->SetText(_buyEntry);
}

std::string PopupEntryEvent::EndsInText(LoopTimer& timer) {
    if (_localizedEndsIn.empty()) _localizedEndsIn = uiflow::Localize::Translate(EndsInKey);
    std::string text = EndsInTemplate;
    // For a term T and a formatted time of S the result is "T <color=#FECB15>S</color>".
    ReplaceFirst(text, ":X:", _localizedEndsIn);
    ReplaceFirst(text, ":Y:", TimeManager::FormatTimeShort(timer.GetRemainingSeconds()));
    return text;
}

engine::Routine PopupEntryEvent::UpdateTimer(LoopTimer* timer) {
    // The delay is taken once, before the loop: a popup opened with 3605 s left goes on refreshing
    // every 10 s after the last hour has begun.
    const float delay = UpdateDelayFor(timer->GetRemainingSeconds());
    while (_isUpdatingTimer) {
        OnUpdateTimer(*timer);
        // Real time: the count goes on while the popup holds the game clock.
        co_await engine::WaitRealtime(std::chrono::duration<double>(delay));
    }
}

void PopupEntryEvent::OnUpdateTimer(LoopTimer& timer) {
    if (_endsInLabel) _endsInLabel->SetText(EndsInText(timer));
}

void PopupEntryEvent::OnConfirm(bool confirm) {
    _isUpdatingTimer = false;
    _timerUpdateRoutine.Stop();
    ConfirmPurchaseEvent answer;
    answer.GameEventItem = _currentGameEventItem;
    answer.confirm = confirm;
    // The answer takes one route or the other, never both: the center is called directly only when
    // no bus is set.
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(answer, false);
    else if (EventCenterManager* center = EventCenterManager::Instance())
        center->OnConfirmPurchase(answer);
}

void PopupEntryEvent::OnClose(const uiflow::Payload&) {
    _isUpdatingTimer = false;
    _timerUpdateRoutine.Stop();
    // Unlike the answer, the closing notice has no second route and is dropped without a bus.
    if (!_eventBusScriptable) return;
    PopupEntryCloseParameter closed;
    closed.gameEvent = _currentGameEventItem;
    _eventBusScriptable->GetEventBus().DispatchEvent(closed, false);
}

REGISTER_TYPE(PopupEntryEvent, uiflow::AUIFlowBehaviour) {
    type.Field("_eventNameLabel", &PopupEntryEvent::_eventNameLabel);
    type.Field("_endsInLabel", &PopupEntryEvent::_endsInLabel);
    type.Field("_eventDescription", &PopupEntryEvent::_eventDescription);
    type.Field("_priceLabel", &PopupEntryEvent::_priceLabel);
    type.Field("_buyEntryLabel", &PopupEntryEvent::_buyEntryLabel, engine::Optional);
    type.Field("_graphicUiThemeApplier", &PopupEntryEvent::_graphicUiThemeApplier, engine::Optional);
    type.Field("_eventBusScriptable", &PopupEntryEvent::_eventBusScriptable);
    type.Field("_buyButton", &PopupEntryEvent::_buyButton);
    type.Field("_declineButton", &PopupEntryEvent::_declineButton, engine::Optional);
    type.Method("OnConfirmBuy", &PopupEntryEvent::OnConfirmBuy);
    type.Method("OnDecline", &PopupEntryEvent::OnDecline);
}

}  // namespace game::events
