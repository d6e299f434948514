/*
 * Fills the new-event popup from an event and keeps its time left current, then sends the player
 * on to the events page. Opening with a payload goes through OpenEventPopup, which has
 * SetEventPopUpUi store the event in CurrentGameEvent and write the labels, then sets up the
 * countdown. The periodic update and the go button both read the stored event again.
 * SubDescriptionUI fills one rule row: texts at once, the illustration when the theme's sprite has
 * been fetched.
 */
#include "events_screens/event_popup_displayer.h"

#include <stdexcept>

#include "core/events/event_bus_scriptable.h"
#include "core/time/time_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/rolling/rolling_timer.h"
#include "extensions/tasks/tasks_extensions.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
namespace {

// A null timer gives false, since dynamic_cast of a null pointer yields null. OpenEventPopup
// relies on this to read the remaining seconds without a null test of its own.
bool CountsDown(RollingTimer* timer) {
    return dynamic_cast<LoopTimer*>(timer) || dynamic_cast<LiveTimer*>(timer);
}

const char* DisplayTypeName(DisplayTypeGameEvent type) {
    switch (type) {
        case DisplayTypeGameEvent::None: return "None";
        case DisplayTypeGameEvent::Classic: return "Classic";
        case DisplayTypeGameEvent::Special: return "Special";
    }
    // Reached for a value outside the enumerators, so the exception text built from this name is
    // still complete.
    return "Unknown";
}

}  // namespace

// The event's content is in place before the base class handles the opening. A payload that yields
// no event ends in the error log of OpenEventPopup, and the base still opens; an exception from
// SetEventPopUpUi skips the base call.
void EventPopUpDisplayer::OnOpen(const uiflow::Payload& payload) {
    OpenEventPopup(payload.TryShare<AGameEvent>());
    uiflow::UIFlowComponent::OnOpen(payload);
}

void EventPopUpDisplayer::OnOpen() {
    uiflow::UIFlowComponent::OnOpen();
    if (!endsInText) return;
    std::string text = uiflow::Localize::Translate(ENDS_IN);
    // The time has its own label, so the placeholder is cut out of the sentence: "Ends in
    // {[ENDS_IN]}" becomes "Ends in " with its trailing space kept. Each pass removes one
    // occurrence and searches again from the start until none is left.
    for (size_t at; (at = text.find("{[ENDS_IN]}")) != std::string::npos;)
        text.erase(at, std::string_view("{[ENDS_IN]}").size());
    endsInText->SetText(text);
}

void EventPopUpDisplayer::OpenEventPopup(const std::shared_ptr<AGameEvent>& gameEvent) {
    if (!gameEvent) {
        engine::Log::Error("[OpenEventPopup] the new-event popup needs an event", "EventPopUpDisplayer");
        return;
    }
    // Comes first because it stores the event and may throw; the badges and the countdown are then
    // left as they were.
    SetEventPopUpUi(gameEvent);
    RedDotBadges::RefreshBar();
    RollingTimer* timer = gameEvent->Timer();
    if (CountsDown(timer)) {
        if (timerHolderCanvasGroup) timerHolderCanvasGroup->SetAlpha(1);
        // Updates are asked for when the timer is a loop or live one. In the other branch the
        // holder is made transparent rather than deactivated, so its objects stay active.
        hasUpdate = true;
        if (_clockAnimation) _clockAnimation->Play();
        // Worked out once per opening, from the time left at that moment; SetEventTimerText does
        // not change it.
        _updateDelay = TimeManager::GetUpdateDelay(
            engine::TimeSpan::FromSeconds(static_cast<double>(timer->GetRemainingSeconds())));
    } else {
        if (timerHolderCanvasGroup) timerHolderCanvasGroup->SetAlpha(0);
        hasUpdate = false;
    }
}

void EventPopUpDisplayer::SetEventPopUpUi(const std::shared_ptr<AGameEvent>& gameEvent) {
    CurrentGameEvent = gameEvent;
    // Must follow the assignment above, because it takes the timer from CurrentGameEvent and not
    // from the parameter.
    SetEventTimerText();
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    const DisplayTypeGameEvent type = display.PopupDisplayType;
    // None and Classic share this layout. Special, or a value outside the enumerators, throws
    // before the name, description, theme and reward are touched.
    if (type != DisplayTypeGameEvent::None && type != DisplayTypeGameEvent::Classic)
        throw std::invalid_argument(
            std::string("Exception at EventPopupDisplayer.SetEventPopupUi(Event evnt) | Invalid "
                        "argument type, evnt.DisplayPopUp != DisplayTypeEvent.None && "
                        "evnt.DisplayPopUp != DisplayTypeEvent.Classic | evnt.DisplayPopup : ") +
            DisplayTypeName(type));
    if (eventNameText) eventNameText->SetText(display.LocalizedEventName());
    if (eventDescriptionText) eventDescriptionText->SetText(display.LocalizedDescription());
    if (graphicUiThemeApplier) graphicUiThemeApplier->ApplyThemeNamed(display.ThemeId);
    if (resourceDisplayer) {
        // An event that pays nothing shows no reward.
        const ResourcePtr best = gameEvent->GetBestReward();
        resourceDisplayer->GetSceneObject().SetActive(best != nullptr);
        if (best) resourceDisplayer->Set(best->ResourceId(), best->Quantity());
    }
}

// Runs at opening and again from OnUpdate. No event, no timer or a permanent timer clears the
// label, so a time from an event shown earlier cannot remain.
void EventPopUpDisplayer::SetEventTimerText() {
    if (!eventTimerText) return;
    RollingTimer* timer = CurrentGameEvent ? CurrentGameEvent->Timer() : nullptr;
    if (!timer || dynamic_cast<PermanentTimer*>(timer)) {
        eventTimerText->SetText("");
        return;
    }
    eventTimerText->SetText(TimeManager::FormatTimeShort(timer->GetRemainingSeconds()));
}

// The events page opens in each case; what differs is the payload. An event in progress is shared
// with the page, otherwise the payload stays empty, and an ended loop event also announces that it
// is no longer available.
void EventPopUpDisplayer::OnClickGoButton() {
    uiflow::UIFlowManager::CloseElement(OpenId());
    RollingTimer* timer = CurrentGameEvent ? CurrentGameEvent->Timer() : nullptr;
    uiflow::Payload payload;
    if (timer && timer->IsInProgress()) {
        payload = uiflow::Payload::Share(CurrentGameEvent);
    } else if (dynamic_cast<LoopTimer*>(timer) && _eventBusScriptable) {
        _eventBusScriptable->GetEventBus().DispatchEvent(
            FlyingTextEvent(uiflow::Localize::Translate(EVENT_NO_LONGER_AVAILABLE), {}), false);
    }
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::EventsPage, std::move(payload));
}

// The texts are set before this returns, while the illustration may come later: SetTheme is not
// awaited, and its task goes to the background exception handler.
void SubDescriptionUI::Init(const PopupContainerEntry& entry, int32_t index) {
    SetTitle(entry.LocalizedTitle());
    SetDescription(entry.LocalizedDescription());
    pellwick::extensions::TasksExtensions::HandleBackgroundException(SetTheme(entry.Theme(), index));
}

// The theme name is taken by value so that the coroutine owns its copy: a reference could outlive
// the caller's string once the coroutine is suspended. An unknown theme ends it without a log and
// leaves the illustration unchanged.
engine::Task<void> SubDescriptionUI::SetTheme(std::string themeId, int32_t iconIndex) {
    uiflow::GraphicUITheme* theme = uiflow::GraphicUIThemeManager::TryGetThemeFromName(themeId, theme)
                                        ? theme
                                        : nullptr;
    if (!theme) co_return;
    std::string sprite;
    try {
        sprite = co_await theme->GetAddressableSprite(iconIndex);
    } catch (const engine::OperationCanceled&) {
        // Cancellation is passed on to the task's holder, so it is not logged as a sprite missing
        // from the theme.
        throw;
    } catch (const std::exception& error) {
        engine::Log::Error("The Theme " + themeId + " must have at least " +
                               std::to_string(iconIndex) + " sprite to fit with his SubDescription",
                           "SubDescriptionUI");
        engine::Log::Error(error.what(), "SubDescriptionUI");
        co_return;
    }
    if (_illustration) _illustration->SetSprite(sprite);
}

engine::ui::Text* EventPopUpDisplayer::EventNameText() const { return eventNameText.Get(); }

engine::ui::Text* EventPopUpDisplayer::EventDescriptionText() const {
    return eventDescriptionText.Get();
}

uiflow::GraphicUIThemeApplier* EventPopUpDisplayer::OwnGraphicUiThemeApplier() const {
    return graphicUiThemeApplier.Get();
}

engine::animation::Tweener SubDescriptionUI::PopIcons(float delay) const {
    constexpr float kPopSeconds = 0.2f;
    // Without an illustration an empty tween of the same length is returned, so a sequence built
    // from several rows keeps its timing.
    if (!_illustration) return engine::animation::Tweener{.duration = delay + kPopSeconds};
    engine::animation::Tweener pop =
        engine::animation::Tweens::LocalScale(_illustration->GetTransform(), {1, 1, 1},
                                              delay + kPopSeconds);
    // The delay is the first part of the tween's own time, during which it holds still.
    const float start = delay / (delay + kPopSeconds);
    pop.SetEase([start](float t) {
        if (t <= start) return 0.0f;
        return engine::animation::Evaluate(engine::animation::Ease::OutBack,
                                           (t - start) / (1 - start));
    });
    return pop;
}

void SubDescriptionUI::SetTitle(const std::string& text) {
    if (_titleText) _titleText->SetText(text);
}

void SubDescriptionUI::SetDescription(const std::string& text) {
    if (_descriptionText) _descriptionText->SetText(text);
}

// A row without a description label reads as an empty string.
std::string SubDescriptionUI::DescriptionText() const {
    return _descriptionText ? _descriptionText->GetText() : std::string();
}

REGISTER_TYPE(EventPopUpDisplayer, uiflow::UIFlowComponent) {
    type.Field("timerHolderCanvasGroup", &EventPopUpDisplayer::timerHolderCanvasGroup);
    type.Field("eventNameText", &EventPopUpDisplayer::eventNameText);
    type.Field("eventDescriptionText", &EventPopUpDisplayer::eventDescriptionText, engine::Optional);
    type.Field("endsInText", &EventPopUpDisplayer::endsInText);
    type.Field("eventTimerText", &EventPopUpDisplayer::eventTimerText);
    type.Field("resourceDisplayer", &EventPopUpDisplayer::resourceDisplayer, engine::Optional);
    type.Field("graphicUiThemeApplier", &EventPopUpDisplayer::graphicUiThemeApplier, engine::Optional);
    type.Field("_clockAnimation", &EventPopUpDisplayer::_clockAnimation, engine::Optional);
    type.Field("_eventBusScriptable", &EventPopUpDisplayer::_eventBusScriptable);
    type.Method("OnClickGoButton", &EventPopUpDisplayer::OnClickGoButton);
    type.Method("TestRefresh", &EventPopUpDisplayer::TestRefresh);
}

REGISTER_TYPE(NewEventUi, engine::Behaviour) {}

REGISTER_TYPE(SubDescriptionUI, engine::Behaviour) {
    type.Field("_titleText", &SubDescriptionUI::_titleText);
    type.Field("_descriptionText", &SubDescriptionUI::_descriptionText);
    type.Field("_illustration", &SubDescriptionUI::_illustration, engine::Optional);
}

}  // namespace game::events
