#include "events_screens/events_widget_controller.h"

#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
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
#include "rewards/widgets/reward_display_helpers.h"
#include "ui/flow/badges/red_dot_badges.h"

namespace game::events {
namespace {

DailyGiftManager* DailyGifts() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<DailyGiftManager>() : nullptr;
}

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
    if (!_ownRect) _ownRect = dynamic_cast<engine::ui::RectTransform*>(&GetSceneObject().GetTransform());
}

void EventUiWidget::Init(const std::shared_ptr<AGameEvent>& gameEvent, GameEventClick onClick) {
    // A widget fresh from the pool may not have woken yet: find its parts before dressing it.
    Validate();
    _gameEvent = gameEvent;
    _gameEventClickCallback = std::move(onClick);
    if (!gameEvent) return;
    GameEventDisplayInfo& display = gameEvent->DisplayInfo();
    ApplyTheme(display.ThemeId);
    SetWidgetSize(display.WidgetDisplayType);
    SetGiftAndDot();
    if (dynamic_cast<PerkChoiceGameEvent*>(gameEvent.get())) gameEvent->OnEventSeen();
}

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

bool EventUiWidget::UpdateTimer() { return UpdateTimer(_gameEvent ? _gameEvent->Timer() : nullptr); }

bool EventUiWidget::UpdateTimer(RollingTimer* timer) {
    const bool counts = dynamic_cast<LoopTimer*>(timer) || dynamic_cast<LiveTimer*>(timer) ||
                        dynamic_cast<CyclicTimer*>(timer);
    if (!counts || !timer->IsInProgress()) return false;
    SetRemainingTimeText(TimeManager::FormatTimeShort(timer->GetRemainingSeconds()));
    return true;
}

void EventUiWidget::SetRemainingTimeText(const std::string& text) {
    if (_remainingTime) _remainingTime->SetText(text);
    if (_remainingTimeText) _remainingTimeText->SetText(text);
}

void EventUiWidget::SetWidgetSize(DisplayTypeGameEvent displayType) {
    const bool big = displayType == DisplayTypeGameEvent::Special;
    if (_classicBackground) _classicBackground->SetColor(big ? engine::render::Color(1, 1, 1, 0)
                                                             : engine::render::Color(1, 1, 1, 1));
    if (_bigBackground) _bigBackground->SetColor(big ? engine::render::Color(1, 1, 1, 1)
                                                     : engine::render::Color(1, 1, 1, 0));
    SetHeight(_ownRect.Get(), big ? bigHeight : classicHeight);
    if (_liveEventCaption) _liveEventCaption->SetActive(big);
}

void EventUiWidget::SetEventDot() {
    if (!_redDot || !_gameEvent) return;
    _redDot->SetActive(_gameEvent->StateHandler().IsNewEvent() && _gameEvent->IsInProgress());
}

void EventUiWidget::SetDailyGiftDot(bool available) {
    if (_redDot) _redDot->SetActive(available);
}

void EventUiWidget::UpdateRedDot(bool eventHasDailyGift, bool giftAvailable) {
    if (eventHasDailyGift)
        SetDailyGiftDot(giftAvailable);
    else
        SetEventDot();
}

void EventUiWidget::OnClick() {
    if (!_gameEvent) return;
    if (_gameEventClickCallback) _gameEventClickCallback(_gameEvent);
    RedDotBadges::RefreshBar();
    SetGiftAndDot();
    GameManager* game = GameManager::Instance();
    if (auto* analytics = game ? game->GetManager<CustomAnalyticsManager>() : nullptr)
        analytics->OnWidgetClickEvent(LOCATION, _gameEvent->ID());
}

// ---- Column -------------------------------------------------------------------------------------

void EventsWidgetController::Awake() {
    if (_widgetTemplate)
        _objectPooling = std::make_unique<pool::ComponentObjectPool<EventUiWidget>>(
            *_widgetTemplate, nullptr, true, 10, 100);
    // TODO(liveevents): the live events that ask for a widget, before the game events.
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

void EventsWidgetController::OnUpdate() { UpdateEventWidgetsTimer(); }

const std::vector<engine::Ref<EventUiWidget>>& EventsWidgetController::Widgets() const {
    static const std::vector<engine::Ref<EventUiWidget>> none;
    return _objectPooling ? _objectPooling->ActiveObjects() : none;
}

bool EventsWidgetController::IsPermanentTimer(const AGameEvent& gameEvent) {
    return dynamic_cast<PermanentTimer*>(gameEvent.Timer()) != nullptr;
}

void EventsWidgetController::DisplayEventWidgets() {
    if (!_objectPooling || !_uiWidgetHolder) return;
    _objectPooling->ReleaseAll();
    int32_t count = 0;
    // TODO(liveevents): a widget for each live event of the live event manager whose display
    // info asks for one, whose timer runs and which is available; they do not count against the
    // game events' limit below.
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) return;
    EventCenterManager::EventList& events = center->CurrentEvents();
    // The events' own order, which may write their state flags: a stable sort that tolerates it.
    engine::StableSort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return a->CompareTo(*b) < 0;
    });
    for (const auto& gameEvent : events) {
        if (!gameEvent || IsPermanentTimer(*gameEvent)) continue;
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
        if (count >= MAX_EVENTS_COUNT) break;
    }
}

bool EventsWidgetController::UpdateEventWidgetsTimer() {
    if (!_objectPooling) return true;
    const auto widgets = _objectPooling->ActiveObjects();
    for (const auto& widget : widgets) {
        if (widget && !widget->UpdateTimer()) {
            DisplayEventWidgets();
            return false;
        }
    }
    return true;
}

void EventsWidgetController::OnClickWidget(const std::shared_ptr<AGameEvent>& gameEvent) {
    if (EventCenterManager* center = EventCenterManager::Instance())
        center->DisplayCurrentEvents(gameEvent);
}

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
