/*
 * Shows the rules of a live event and, after a first showing, leads on to the event's own screen.
 * OnOpen takes the event from the payload, settles whether this is the first showing and fills the
 * texts and rule rows, while the time left is rewritten on each update. OnClose uses the same
 * stored event and flag to choose between opening the screen, reporting a missing connection and
 * doing nothing. The picture sequence and the layout routine are started afresh by each fill and
 * stopped on closing.
 */
#include "events_screens/live_event_rules_popup.h"
#include "events_screens/screen_lookups.h"

#include "backend/connectivity/online_checker_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/game_event_state.h"
#include "events/rolling/rolling_timer.h"
#include "events_screens/event_popup_displayer.h"
#include "liveevents/core/live_event.h"
#include "services/core/services_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

void LiveEventRulesPopUpDisplayer::Awake() {
    UIFlowComponent::Awake();
    _noConnection = uiflow::Localize::Translate(NO_CONNECTION);
}

void LiveEventRulesPopUpDisplayer::OnOpen(const uiflow::Payload& payload) {
    UIFlowComponent::OnOpen(payload);
    const auto event = payload.TryShare<liveevents::ALiveEvent>();
    if (!event) return;
    // An event without DisplayInfo counts as not shown yet. The answer is stored because OnClose
    // needs it again.
    _isFirstOpening = !(event->DisplayInfo && event->DisplayInfo->HasPopupBeenDisplayed());
    _liveEvent = event;
    Fill();
    // Exactly one of the two buttons is meant to show: go on a first opening, close on later ones.
    if (goButton) goButton->SetActive(_isFirstOpening);
    if (closeButton) closeButton->SetActive(!_isFirstOpening);
}

void LiveEventRulesPopUpDisplayer::Fill() {
    // Without DisplayInfo the theme and description stay as they are, but the time and the rows
    // are still refreshed.
    if (_liveEvent->DisplayInfo) {
        uiflow::GraphicUITheme* theme = nullptr;
        if (themeApplier && uiflow::GraphicUIThemeManager::TryGetThemeFromName(
                                _liveEvent->DisplayInfo->ThemeId, theme))
            themeApplier->ApplyTheme(theme);
        if (eventDescriptionText)
            eventDescriptionText->SetText(_liveEvent->DisplayInfo->LocalizedDescription());
    }
    WriteTimeLeft();
    FillRules();
    _layoutRoutine.Stop();
    _layoutRoutine = RebuildLayoutRoutine();
}

void LiveEventRulesPopUpDisplayer::FillRules() {
    // The pool is made on the first fill that has a prefab and is kept for later openings. With
    // neither pool nor prefab no rows are shown.
    if (!_subDescriptionUIPooling && subDescriptionUIPrefab)
        _subDescriptionUIPooling = std::make_unique<pool::ComponentObjectPool<SubDescriptionUI>>(
            subDescriptionUIPrefab->GetSceneObject(), subDescriptionHolder.Get());
    if (!_subDescriptionUIPooling) return;
    // Old rows and pops are cleared before DisplayInfo is tested, so an event without it does not
    // show the rules of the one before.
    _subDescriptionUIPooling->ReleaseAll();
    _popSequence.Kill();
    _popSequence = engine::animation::Sequence::Create(*this);
    _popSequence.AppendInterval(kFirstPopDelay);
    if (!_liveEvent->DisplayInfo) return;
    const auto& rules = _liveEvent->DisplayInfo->PopupRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        SubDescriptionUI& row = _subDescriptionUIPooling->Get(subDescriptionHolder.Get());
        // A pooled row may sit anywhere among its siblings; moving each one to the end puts the
        // rows in rule order.
        row.GetTransform().SetAsLastSibling();
        row.GetSceneObject().SetName("Rule" + std::to_string(i + 1));
        row.Init(rules[i], int32_t(i));
        if (!row.Illustration()) continue;
        // The picture starts at no size, so it stays unseen until its pop begins.
        row.Illustration()->GetTransform().SetLocalScale({0, 0, 0});
        engine::animation::Tweener pop = row.PopIcons(float(i) * kPopGap);
        // The first pop follows the opening pause and the others are joined to it, each with its
        // own delay. The third rule has i = 2 and a delay of 0.2, so it pops 0.7 seconds after the
        // start.
        if (i == 0)
            _popSequence.Append(std::move(pop));
        else
            _popSequence.Join(std::move(pop));
    }
}

engine::Routine LiveEventRulesPopUpDisplayer::RebuildLayoutRoutine() {
    // Waits one frame, so the layout pass runs after the fill has set all its texts and rows.
    co_await engine::NextFrame{};
    if (ownRectTransform) engine::ui::LayoutPass::Run(*ownRectTransform);
}

// Runs on every update, also before an event has been given; without an event or a timer the label
// is emptied.
void LiveEventRulesPopUpDisplayer::WriteTimeLeft() {
    if (!eventTimerText) return;
    LiveTimer* timer = _liveEvent ? _liveEvent->Timer.Get() : nullptr;
    eventTimerText->SetText(timer ? TimeManager::FormatTimeShort(timer->GetRemainingSeconds())
                                  : "");
}

void LiveEventRulesPopUpDisplayer::OnClose(const uiflow::Payload& payload) {
    UIFlowComponent::OnClose(payload);
    // Stopped before anything else, so neither goes on working on a closed popup.
    _popSequence.Kill();
    _layoutRoutine.Stop();
    uiflow::UIConfig* config = nullptr;
    // Later openings end here, as does an event that has no screen to open.
    if (!_liveEvent || !_isFirstOpening || !_liveEvent->TryGetUIElement(config) || !config) return;
    // The connection is tested at closing time, not when the popup opened; offline, the player
    // gets a message in place of the screen.
    if (IsOnlineNow()) {
        uiflow::UIFlowManager::OpenElement(
            *config, uiflow::Payload::Share<liveevents::ALiveEvent>(_liveEvent),
            uiflow::OpenType::DEFAULT);
        return;
    }
    if (auto* bus = RunningManager<EventBusScriptable>())
        bus->GetEventBus().DispatchEvent(FlyingTextEvent{_noConnection, {}});
}

REGISTER_TYPE(LiveEventRulesPopUpDisplayer, uiflow::UIFlowComponent) {
    type.FullName("GameEvents.UI.LiveEventRulesPopUpDisplayer");
    type.Field("subDescriptionUIPrefab", &LiveEventRulesPopUpDisplayer::subDescriptionUIPrefab);
    type.Field("goButton", &LiveEventRulesPopUpDisplayer::goButton);
    type.Field("closeButton", &LiveEventRulesPopUpDisplayer::closeButton);
    type.Field("eventDescriptionText", &LiveEventRulesPopUpDisplayer::eventDescriptionText);
    type.Field("eventTimerText", &LiveEventRulesPopUpDisplayer::eventTimerText);
    type.Field("themeApplier", &LiveEventRulesPopUpDisplayer::themeApplier, engine::Optional);
    type.Field("subDescriptionHolder", &LiveEventRulesPopUpDisplayer::subDescriptionHolder);
    type.Field("ownRectTransform", &LiveEventRulesPopUpDisplayer::ownRectTransform);
}

}  // namespace game::events
