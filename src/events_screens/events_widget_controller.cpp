/*
 * Fills a column with pooled widgets, live events first and sorted game events after them, and
 * keeps their timers and marks current. Opening the screen rebuilds the column; each update writes
 * the times and rebuilds it once a widget's timer no longer counts. A tap goes from the widget
 * through the callback given at `Init` back to the controller, which opens the event. The pool
 * owns the widgets in use, and `_communityWidgets` refers to those among them that show live
 * events, so both are emptied together before a refill.
 */
#include "events_screens/events_widget_controller.h"

#include "backend/connectivity/online_checker_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/rolling/rolling_timer.h"
#include "liveevents/core/live_event.h"
#include "liveevents/live_event_manager.h"
#include "rewards/widgets/reward_display_helpers.h"
#include "services/core/services_manager.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"

namespace game::events {
namespace {

constexpr const char* NO_CONNECTION_TERM = "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";

DailyGiftManager* DailyGifts() { return RunningManager<DailyGiftManager>(); }

// Changes the height alone and keeps the width; a null rect is ignored.
void SetHeight(engine::ui::RectTransform* rect, float height) {
    if (!rect) return;
    glm::vec2 size = rect->SizeDelta();
    size.y = height;
    rect->SetSizeDelta(size);
}

}  // namespace

// ---- Widget -------------------------------------------------------------------------------------

void EventUiWidget::Validate() {
    UiWidget::Validate();
    // The cast gives null when the transform is not a `RectTransform`; `SetHeight` then leaves the
    // size alone.
    if (!_ownRect)
        _ownRect = dynamic_cast<engine::ui::RectTransform*>(&GetSceneObject().GetTransform());
}

// Binds the widget to a live event and drops any game event from its last use. That matters
// because `OnClick` and `UpdateTimer` look at `_gameEvent` first, and a stale one would win over
// the live event.
void EventUiWidget::Init(const std::shared_ptr<liveevents::ALiveEvent>& liveEvent,
                         LiveEventClick onClick) {
    Validate();
    _liveEvent = liveEvent;
    _liveEventClickCallback = std::move(onClick);
    _gameEvent = nullptr;
    _gameEventClickCallback = nullptr;
    // The binding is already replaced here, but the look stays as it was.
    if (!liveEvent || !liveEvent->DisplayInfo) return;
    ApplyTheme(liveEvent->DisplayInfo->ThemeId);
    UpdateTimer();
    SetWidgetSize(liveEvent->DisplayInfo->WidgetDisplayType);
    // A pooled widget may still show the gift from an earlier perk-choice event.
    if (_dailyGiftImage) _dailyGiftImage->SetActive(false);
    SetCommunityEventDot();
}

// Binds the widget to a game event and drops any live event. Unlike the live overload it does not
// write the time left, so the caller follows it with `UpdateTimer`.
void EventUiWidget::Init(const std::shared_ptr<AGameEvent>& gameEvent, GameEventClick onClick) {
    // A widget fresh from the pool may not have woken yet: find its parts before dressing it.
    Validate();
    _gameEvent = gameEvent;
    _gameEventClickCallback = std::move(onClick);
    _liveEvent = nullptr;
    _liveEventClickCallback = nullptr;
    if (!gameEvent) return;
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    ApplyTheme(display.ThemeId);
    SetWidgetSize(display.WidgetDisplayType);
    SetGiftAndDot();
    if (dynamic_cast<PerkChoiceGameEvent*>(gameEvent.get())) gameEvent->OnEventSeen();
}

// Needs `_gameEvent` set. With a gift waiting, a perk-choice event shows the image and lights the
// dot by the gift; any other event hides the image, and its dot follows its new state instead.
void EventUiWidget::SetGiftAndDot() {
    DailyGiftManager* gifts = DailyGifts();
    const bool giftWaiting = gifts && gifts->TryGetTodaysDailyGift(_gameEvent->ID()) != nullptr;
    const bool perkChoice = dynamic_cast<PerkChoiceGameEvent*>(_gameEvent.get()) != nullptr;
    if (_dailyGiftImage) _dailyGiftImage->SetActive(giftWaiting && perkChoice);
    if (perkChoice)
        UpdateRedDot(true, giftWaiting);
    else
        SetEventDot();
}

// The game event's timer comes first; with neither event bound the timer is null and the result is
// false.
bool EventUiWidget::UpdateTimer() {
    if (_gameEvent) return UpdateTimer(_gameEvent->Timer());
    return UpdateTimer(_liveEvent ? _liveEvent->Timer.Get() : nullptr);
}

bool EventUiWidget::UpdateTimer(RollingTimer* timer) {
    // A cast of a null pointer yields null, so a missing timer ends as `counts` false and the test
    // below never dereferences it. Other timer kinds give false as well, which the controller
    // takes as the sign to rebuild the column.
    const bool counts = dynamic_cast<LoopTimer*>(timer) || dynamic_cast<LiveTimer*>(timer) ||
                        dynamic_cast<CyclicTimer*>(timer);
    if (!counts || !timer->IsInProgress()) return false;
    // Written into kept room: the count changes every second on the home page.
    TimeManager::FormatTimeShortTo(timer->GetRemainingSeconds(), _timeText);
    SetRemainingTimeText(_timeText);
    return true;
}

// Either label may be absent; when both are set, both receive the text.
void EventUiWidget::SetRemainingTimeText(const std::string& text) {
    if (_remainingTime) _remainingTime->SetText(text);
    if (_remainingTimeText) _remainingTimeText->AssignText(text);
}

// `Special` gives the big look, every other type the classic one. Both backgrounds stay in place
// and only their alpha is switched, 1 for the chosen one and 0 for the other. With the default
// heights, both 260, the looks differ only in background and caption.
void EventUiWidget::SetWidgetSize(DisplayTypeGameEvent displayType) {
    const bool big = displayType == DisplayTypeGameEvent::Special;
    if (_classicBackground)
        _classicBackground->SetColor(big ? engine::render::Color(1, 1, 1, 0)
                                         : engine::render::Color(1, 1, 1, 1));
    if (_bigBackground)
        _bigBackground->SetColor(big ? engine::render::Color(1, 1, 1, 1)
                                     : engine::render::Color(1, 1, 1, 0));
    SetHeight(_ownRect.Get(), big ? bigHeight : classicHeight);
    if (_liveEventCaption) _liveEventCaption->SetActive(big);
}

// The mark needs both conditions: an event that is new but not in progress shows none.
void EventUiWidget::SetEventDot() {
    if (!_redDot || !_gameEvent) return;
    RedDotManagerSetup::SetNewEventExclamationMark(
        _gameEvent->StateHandler().IsNewEvent() && _gameEvent->IsInProgress(), *_redDot,
        RedDotBadges::Red());
}

void EventUiWidget::SetCommunityEventDot() {
    if (!_redDot || !_liveEvent) return;
    RedDotManagerSetup::SetNewEventExclamationMark(
        _liveEvent->IsAvailable() && _liveEvent->HasUnclaimedReward(), *_redDot,
        RedDotBadges::Red());
}

void EventUiWidget::SetDailyGiftDot(bool available) {
    if (_redDot)
        RedDotManagerSetup::SetNewDailyGiftExclamationMark(available, *_redDot,
                                                           RedDotBadges::Red());
}

// Chooses which rule drives the one dot: the gift's when `eventHasDailyGift` is true, the event's
// own state otherwise. So (true, false) clears the gift mark without looking at whether the event
// is new.
void EventUiWidget::UpdateRedDot(bool eventHasDailyGift, bool giftAvailable) {
    if (eventHasDailyGift)
        SetDailyGiftDot(giftAvailable);
    else
        SetEventDot();
}

void EventUiWidget::OnClick() {
    // Copied before the callback runs, so the analytics call names the tapped event even if the
    // callback binds this widget to another.
    std::string id;
    if (_gameEvent) {
        id = _gameEvent->ID();
        if (_gameEventClickCallback) _gameEventClickCallback(_gameEvent);
        // The marks are refreshed after the callback, so they show the state the tap left behind.
        // Live events need no such step here, as the controller refreshes their dots on update.
        RedDotBadges::RefreshBar();
        SetGiftAndDot();
    } else if (_liveEvent) {
        id = _liveEvent->EventID;
        if (_liveEventClickCallback) _liveEventClickCallback(_liveEvent);
    } else {
        // A widget bound to nothing reports no click.
        return;
    }
    if (auto* analytics = RunningManager<CustomAnalyticsManager>())
        analytics->OnWidgetClickEvent(LOCATION, id);
}

// ---- Column -------------------------------------------------------------------------------------

void EventsWidgetController::Awake() {
    // Without a template there is no pool, and the methods that use it test for that. It is made
    // before the base `Awake`, so it exists for whatever that call starts.
    if (_widgetTemplate)
        _objectPooling = std::make_unique<pool::ComponentObjectPool<EventUiWidget>>(
            *_widgetTemplate, nullptr, true, 10, 100);
    _communityWidgets.clear();
    uiflow::UIFlowComponent::Awake();
}

void EventsWidgetController::OnDestroy() {
    uiflow::UIFlowComponent::OnDestroy();
    _objectPooling.reset();
}

void EventsWidgetController::OnOpen() {
    uiflow::UIFlowComponent::OnOpen();
    DisplayEventWidgets();
}

void EventsWidgetController::OnUpdate() {
    // After a rebuild the dots were just set by `Init`, so their refresh is skipped for this
    // update.
    if (!UpdateEventWidgetsTimer()) return;
    UpdateCommunityRedDots();
}

void EventsWidgetController::UpdateCommunityRedDots() {
    for (const auto& widget : _communityWidgets) {
        if (widget) widget->SetCommunityEventDot();
    }
}

// The static empty list lets a reference be returned before the pool exists and after it is
// destroyed.
const std::vector<engine::Ref<EventUiWidget>>& EventsWidgetController::Widgets() const {
    static const std::vector<engine::Ref<EventUiWidget>> none;
    return _objectPooling ? _objectPooling->ActiveObjects() : none;
}

// False for an event without a timer; `DisplayEventWidgets` turns those away with its own timer
// test.
bool EventsWidgetController::IsPermanentTimer(const AGameEvent& gameEvent) {
    return dynamic_cast<PermanentTimer*>(gameEvent.Timer()) != nullptr;
}

void EventsWidgetController::DisplayEventWidgets() {
    if (!_objectPooling || !_uiWidgetHolder) return;
    // Everything goes back to the pool first. The live list is cleared with it, since a released
    // widget may be handed out next for a game event.
    _objectPooling->ReleaseAll();
    _communityWidgets.clear();
    int32_t count = 0;
    if (liveevents::LiveEventManager* live = liveevents::LiveEventManager::Instance()) {
        for (const auto& [id, liveEvent] : live->LiveEvents()) {
            if (!liveEvent || !liveEvent->DisplayInfo || !liveEvent->Timer) continue;
            if (liveEvent->DisplayInfo->WidgetDisplayType == DisplayTypeGameEvent::None ||
                !liveEvent->Timer->IsInProgress() || !liveEvent->IsAvailable())
                continue;
            EventUiWidget& widget = _objectPooling->Get(_uiWidgetHolder.Get());
            widget.GetSceneObject().SetName("EventWidget_" + id);
            // A reused widget keeps its old place among its siblings; moving each to the end makes
            // the column follow the order of filling.
            widget.GetSceneObject().GetTransform().SetAsLastSibling();
            widget.GetSceneObject().GetTransform().SetLocalPosition(glm::vec3(0));
            // The callback holds a bare `this`, so the controller has to outlive the widgets' use
            // of it.
            widget.Init(liveEvent, [this](const std::shared_ptr<liveevents::ALiveEvent>& tapped) {
                OnClickCommunityWidget(tapped);
            });
            _communityWidgets.emplace_back(&widget);
            ++count;
        }
    }
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) return;
    // A reference, so the sort below reorders the list the center hands out, not a copy.
    EventCenterManager::EventList& events = center->CurrentEvents();
    // The events' own order, which may write their state flags: a stable sort that tolerates it.
    engine::StableSort(events.begin(), events.end(),
                       [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
    for (const auto& gameEvent : events) {
        if (!gameEvent || IsPermanentTimer(*gameEvent)) continue;
        // A completed event loses its widget, except the perk-choice event, which keeps it while
        // the other conditions hold.
        const bool kept = !gameEvent->IsCompleted() ||
                          dynamic_cast<PerkChoiceGameEvent*>(gameEvent.get()) != nullptr;
        RollingTimer* timer = gameEvent->Timer();
        if (kept && gameEvent->IsAvailable() && gameEvent->DisplayInfo().DisplayWidget && timer &&
            timer->IsInProgress()) {
            EventUiWidget& widget = _objectPooling->Get(_uiWidgetHolder.Get());
            widget.GetSceneObject().SetName("EventWidget_" + gameEvent->ID());
            widget.GetSceneObject().GetTransform().SetAsLastSibling();
            widget.Init(gameEvent, [this](const std::shared_ptr<AGameEvent>& tapped) {
                OnClickWidget(tapped);
            });
            widget.UpdateTimer();
            ++count;
        }
        // `count` includes the live widgets: with one of them shown, the first game event kept
        // brings it to 2 and ends the loop.
        if (count >= MAX_EVENTS_COUNT) break;
    }
}

// Stops at the first widget whose timer no longer counts and rebuilds the whole column. True means
// that no rebuild took place, which includes having no pool.
bool EventsWidgetController::UpdateEventWidgetsTimer() {
    if (!_objectPooling) return true;
    // The list is read where it stands: the column is rebuilt only on the way out.
    for (const auto& widget : _objectPooling->ActiveObjects()) {
        if (widget && !widget->UpdateTimer()) {
            DisplayEventWidgets();
            // The rebuild has changed the list this loop walks, so the loop must be left at once.
            return false;
        }
    }
    return true;
}

void EventsWidgetController::OnClickWidget(const std::shared_ptr<AGameEvent>& gameEvent) {
    if (EventCenterManager* center = EventCenterManager::Instance())
        center->DisplayCurrentEvents(gameEvent);
}

void EventsWidgetController::OnClickCommunityWidget(
    const std::shared_ptr<liveevents::ALiveEvent>& liveEvent) {
    if (!liveEvent) return;
    const auto* checker = pellwick::services::ServicesManager::Instance()
                              .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    // A missing checker counts as offline, so the message is shown instead of the event.
    if (checker && checker->TryIsOnline()) {
        liveEvent->OnClickWidget();
        return;
    }
    auto* bus = RunningManager<EventBusScriptable>();
    if (bus)
        bus->GetEventBus().DispatchEvent(
            FlyingTextEvent(uiflow::Localize::Translate(NO_CONNECTION_TERM), {}), false);
}

// The parts registered as optional may be absent from a prefab, which is why the methods above
// test each one before using it. The two heights are registered without that flag.
REGISTER_TYPE(EventUiWidget, UiWidget) {
    type.FullName("Game.Ui.Widgets.EventUiWidget");
    type.Field("_liveEventCaption", &EventUiWidget::_liveEventCaption, engine::Optional);
    type.Field("_remainingTime", &EventUiWidget::_remainingTime, engine::Optional);
    type.Field("_remainingTimeText", &EventUiWidget::_remainingTimeText, engine::Optional);
    type.Field("_redDot", &EventUiWidget::_redDot, engine::Optional);
    type.Field("_classicBackground", &EventUiWidget::_classicBackground, engine::Optional);
    type.Field("_bigBackground", &EventUiWidget::_bigBackground, engine::Optional);
    type.Field("_dailyGiftImage", &EventUiWidget::_dailyGiftImage, engine::Optional);
    type.Field("classicHeight", &EventUiWidget::classicHeight);
    type.Field("bigHeight", &EventUiWidget::bigHeight);
}

REGISTER_TYPE(EventsWidgetController, uiflow::UIFlowComponent) {
    type.FullName("Game.Ui.Widgets.EventsWidgetController");
    type.Field("_uiWidgetHolder", &EventsWidgetController::_uiWidgetHolder);
    type.Field("_widgetTemplate", &EventsWidgetController::_widgetTemplate);
}

}  // namespace game::events
