#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/core/game_event_state.h"
#include "rewards/widgets/ui_widget.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game {
class RedDotUI;
class RemainingTime;
}  // namespace game
namespace game::liveevents {
class ALiveEvent;
}

namespace game::events {

class AGameEvent;
class EventBusScriptable;
class RollingTimer;

/// A home-page widget of one running game event or live event: its theme, the time it has left
/// and a red mark while it is new (for the perk-choice event, while its daily gift waits; for a
/// live event, while a reward waits). A tap opens it.
class EventUiWidget : public UiWidget {
public:
    static constexpr const char* LOCATION = "event_widget";
    using GameEventClick = std::function<void(const std::shared_ptr<AGameEvent>&)>;
    using LiveEventClick = std::function<void(const std::shared_ptr<liveevents::ALiveEvent>&)>;

    void Init(const std::shared_ptr<liveevents::ALiveEvent>& liveEvent, LiveEventClick onClick);
    void Init(const std::shared_ptr<AGameEvent>& gameEvent, GameEventClick onClick);
    /// Writes the time left; false when the event's timer does not count down or has ended.
    bool UpdateTimer();
    bool UpdateTimer(RollingTimer* timer);
    void SetWidgetSize(DisplayTypeGameEvent displayType);
    void SetEventDot();
    /// Shown while the live event is available and holds a reward not claimed yet.
    void SetCommunityEventDot();
    void SetDailyGiftDot(bool available);
    void UpdateRedDot(bool eventHasDailyGift, bool giftAvailable);
    void SetRemainingTimeText(const std::string& text);
    const std::shared_ptr<AGameEvent>& GameEvent() const { return _gameEvent; }
    const std::shared_ptr<liveevents::ALiveEvent>& LiveEvent() const { return _liveEvent; }

    engine::Ref<engine::SceneObject> _liveEventCaption;
    engine::Ref<RemainingTime> _remainingTime;
    engine::Ref<engine::ui::Text> _remainingTimeText;
    /// An "!" badge.
    engine::Ref<RedDotUI> _redDot;
    engine::Ref<engine::ui::Graphic> _classicBackground;
    engine::Ref<engine::ui::Graphic> _bigBackground;
    engine::Ref<engine::SceneObject> _dailyGiftImage;
    float classicHeight = 260;
    float bigHeight = 260;

protected:
    void Validate() override;
    void OnClick() override;

private:
    REFLECT(EventUiWidget);
    void SetGiftAndDot();

    engine::Ref<engine::ui::RectTransform> _ownRect;
    std::shared_ptr<AGameEvent> _gameEvent;
    GameEventClick _gameEventClickCallback;
    std::shared_ptr<liveevents::ALiveEvent> _liveEvent;
    LiveEventClick _liveEventClickCallback;
    std::string _timeText;  // the time left, as last written
};

/// The column of event widgets of the home page: the live events that ask for one, then game
/// events until the column holds two. Built at each opening of its screen and again when a shown
/// event ends; its refresh runs while the screen is open.
class EventsWidgetController : public uiflow::UIFlowComponent {
public:
    static constexpr int32_t MAX_EVENTS_COUNT = 2;

    void OnOpen() override;
    void OnUpdate() override;
    void DisplayEventWidgets();
    /// False once a shown widget's timer stopped counting, after the column was rebuilt.
    bool UpdateEventWidgetsTimer();
    static bool IsPermanentTimer(const AGameEvent& gameEvent);
    void OnClickWidget(const std::shared_ptr<AGameEvent>& gameEvent);
    /// Online, the live event opens itself; offline, the player is told to check the network.
    void OnClickCommunityWidget(const std::shared_ptr<liveevents::ALiveEvent>& liveEvent);
    void UpdateCommunityRedDots();
    const std::vector<engine::Ref<EventUiWidget>>& Widgets() const;

    engine::Ref<engine::Transform> _uiWidgetHolder;
    engine::Ref<engine::SceneObject> _widgetTemplate;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(EventsWidgetController);

    std::unique_ptr<pool::ComponentObjectPool<EventUiWidget>> _objectPooling;
    /// The widgets showing live events.
    std::vector<engine::Ref<EventUiWidget>> _communityWidgets;
};

}  // namespace game::events
