#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/gameevents/current_game_event.h"
#include "core/events/event_bus.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "events_screens/popup_entry_event.h"
#include "inventory/resources/inventory_resource.h"

namespace engine {
class Object;
class SceneObject;
}  // namespace engine
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class Text;
class Image;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}
namespace game {
class GaugeRewardRoadElement;
using RoadElementPtr = std::shared_ptr<GaugeRewardRoadElement>;
}  // namespace game
namespace game::ui {
class GenericRewardGauge;
class SplitRewardGaugeView;
class UIStateMachine;
}
namespace game::uiflow {
class GraphicUIThemeApplier;
class GraphicUITheme;
class Payload;
}  // namespace game::uiflow
namespace game::gamedata {
class EventCompletedRequirement;
class TrophyReachedRequirement;
}  // namespace game::gamedata

namespace game::events {

class EventBusScriptable;

class AGameEvent;
class RollingTimer;
class NewEventBannerLayer;
class PowerGrindGameEvent;
class AEventUIProgression;

/// Sent on the game-wide bus as the events page closes: the banners stop their timers.
struct EventPageCloseEvent : IEvent {};

/// The banner template of each kind of event and of the two previews, by address. A data asset.
class EventBannerPicker : public engine::Object {
public:
    struct TypeBanner {
        GameEventProgressType gameEventType = GameEventProgressType::Levels;
        std::string bannerPrefab;
    };

    /// The first entry of that type; throws `std::out_of_range` "No prefab found for event
    /// type: " + the type's name when none is listed.
    const std::string& GetEventBannerUIPrefabFromType(GameEventProgressType type) const;
    /// Throws `std::out_of_range` when unset.
    const std::string& PreviewBannerPrefab() const;
    const std::string& SubEventPreviewBannerPrefab() const;

    std::vector<TypeBanner> _typeBanners;
    std::string _previewBannerPrefab;
    std::string _subEventPreviewBannerPrefab;

private:
    REFLECT(EventBannerPicker);
};

/// The best reward of an event on its banner: the displayer shows it, and the state machine
/// takes the look of its kind.
class EventBannerBestReward : public engine::Behaviour {
public:
    static constexpr const char* SKIN_STATE = "Skin";
    static constexpr const char* EMOJI_STATE = "Emoji";
    static constexpr const char* GADGET_STATE = "Gadget";
    static constexpr const char* NEW_GADGET_STATE = "NewGadget";
    static constexpr const char* CURRENCY_STATE = "Currency";
    static constexpr const char* CHEST_STATE = "Chest";
    static constexpr const char* EMPTY_STATE = "Empty";

    void SetBestReward(AGameEvent& gameEvent);
    void SetBestReward(ResourcePtr resource);
    void DisplayBestReward(const ResourcePtr& resource);
    /// Shows the reward that `DEBUG_itemModelId` and `DEBUG_itemModelQuantity` make: a look
    /// check from the developer overlay.
    void DEBUG_DisplayBestReward();
    /// The state that a resource's exact kind takes.
    static std::string StateFor(const IInventoryResource* resource);

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;
    std::string DEBUG_itemModelId;
    int32_t DEBUG_itemModelQuantity = 0;

private:
    REFLECT(EventBannerBestReward);
    ResourcePtr _bestReward;
};

/// The card of a running event on the events page: its name, description, theme, timer, best
/// reward and progression. A tap enters the event once it has been revealed, else reveals it.
/// Banners are pooled by the page and filled again at each opening; nothing of them is saved.
class EventBannerUI : public engine::Behaviour {
public:
    static constexpr const char* PermanentStateKey = "Permanent";
    static constexpr const char* TimerStateKey = "Timer";
    static constexpr const char* TimerClockAnimKey = "TimerClock";

    virtual void Initialize(const std::shared_ptr<AGameEvent>& gameEvent);
    virtual void MarkEventBannerDisplayed();
    virtual void OnEventBannerClicked();
    virtual void OnUpdateTimer(RollingTimer& timer);
    void OnClose(EventPageCloseEvent event);
    void OnEventsPageClose(const uiflow::Payload& payload);
    void OnEventsPageOpen(const uiflow::Payload& payload);
    /// The entry popup of this banner's event closed: the banner may be tapped again.
    void OnEventPopupEntryClose(PopupEntryEvent::PopupEntryCloseParameter closed);
    void OnClickEventBannerRewardInfo();

    const std::shared_ptr<AGameEvent>& LinkedGameEvent() const { return _linkedGameEvent; }
    bool IsRequested() const { return _isRequested; }
    /// The banner's own rectangle, which the page scrolls to.
    engine::Transform& OwnTransform() { return GetSceneObject().GetTransform(); }

    engine::Ref<EventBannerBestReward> _bestReward;
    engine::Ref<engine::ui::Text> _eventBannerTitle;
    engine::Ref<engine::ui::Text> _eventDescription;
    engine::Ref<NewEventBannerLayer> newEventBannerLayer;
    /// The row of rewards of the event's kind; none on a banner that shows no progression.
    engine::Ref<AEventUIProgression> aEventUIProgression;
    std::string _timerPrefixLocalizationKey = "NEW_RACE_IN";
    engine::Ref<engine::ui::Text> _timerPrefix;
    engine::Ref<engine::ui::Text> _timerText;
    engine::Ref<engine::ui::Button> _bannerButton;
    engine::Ref<ui::UIStateMachine> _timerStateMachine;
    std::vector<engine::Ref<engine::animation::ClipPlayer>> _animations;
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUIThemeApplier;
    engine::Ref<uiflow::GraphicUITheme> fallbackTheme;
    engine::Ref<EventBusScriptable> _eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;

    /// Refreshes through `OnUpdateTimer` at the delay the time left gives at the start.
    engine::Routine UpdateTimer(RollingTimer* timer, int64_t secondsForDelay);
    void StartTimerRoutine(RollingTimer& timer, int64_t secondsForDelay);
    void PlayTimerClock();
    void SubscribeClose();
    void SetTitle(const std::string& text);

    std::shared_ptr<AGameEvent> _linkedGameEvent;
    engine::Routine _timerUpdateRoutine;
    bool _isUpdatingTimer = false;
    bool _isRequested = false;

private:
    REFLECT(EventBannerUI);
};

/// A battle royale's banner: free, paid, lost or completed.
class EventBannerBattleRoyale : public EventBannerUI {
public:
    static constexpr const char* BattleRoyaleStateDefault = "BRDefault";
    static constexpr const char* BattleRoyaleStateFreeEntry = "BRFree";
    static constexpr const char* BattleRoyaleStateLose = "BRLoose";
    static constexpr const char* BattleRoyaleStateCompleted = "BRCompleted";

    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;
    static std::string StateFor(AGameEvent& gameEvent);

    engine::Ref<ui::UIStateMachine> _battleRoyaleStateMachine;
    engine::Ref<engine::ui::Text> _priceText;

private:
    REFLECT(EventBannerBattleRoyale);
};

/// The daily race's banner: to play, lost, or done for the day.
class EventBannerDaily : public EventBannerUI {
public:
    static constexpr const char* DailyStateDefault = "DailyDefault";
    static constexpr const char* DailyStateLose = "DailyLoose";
    static constexpr const char* DailyStateCompleted = "DailyCompleted";

    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;
    static std::string StateFor(AGameEvent& gameEvent);

    engine::Ref<ui::UIStateMachine> _dailyStateMachine;
    engine::Ref<engine::ui::Text> _priceText;

private:
    REFLECT(EventBannerDaily);
};

/// The power grind's banner: its objects for a training locked for the day or not, and an
/// info button.
class EventBannerPowerGrind : public EventBannerUI {
public:
    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;
    void OnClickInfoButton();

    /// The run road's milestones with a generic training reward for each, until the day's
    /// training is chosen.
    static std::vector<RoadElementPtr> GenericRunRewards(const PowerGrindGameEvent& powerGrind);

    engine::Ref<ui::GenericRewardGauge> rewardGauge;
    engine::Ref<ui::SplitRewardGaugeView> splitRewardGauge;
    std::vector<engine::Ref<engine::SceneObject>> trainingLockedForTheDayObjects;
    std::vector<engine::Ref<engine::SceneObject>> trainingNotLockedForTheDayObjects;
    engine::Ref<engine::ui::Button> infoButton;

private:
    REFLECT(EventBannerPowerGrind);

    std::shared_ptr<PowerGrindGameEvent> _powerGrindGameEvent;
};

/// The banner of an event announced next: locked by a timer, by another event to complete or
/// by trophies. A tap tells the lock in the event info popup.
class EventBannerPreview : public EventBannerUI {
public:
    static constexpr const char* EVENT_STARTS_IN_KEY = "STARTS_IN";
    static constexpr const char* UNLOCK_AT_KEY = "event_ui_unlocked";
    static constexpr const char* UNLOCK_AFTER_KEY = "event_ui_unlock_after_event";

    enum class LockType : int32_t { Unknown = 0, Timer = 1, CompleteOtherEvent = 2, Trophies = 3 };

    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;
    /// A preview on screen leaves the event's own banner unseen.
    void MarkEventBannerDisplayed() override {}
    void OnEventBannerClicked() override;
    void OnUpdateTimer(RollingTimer& timer) override;

    LockType CurrentLockType() const { return _lockType; }
    int32_t TrophiesRequired() const { return _trophiesRequired; }
    /// The text the info popup shows for the lock.
    std::string PreviewText();

    engine::Ref<engine::SceneObject> _lockIcon;
    engine::Ref<engine::SceneObject> _timerIcon;
    engine::Ref<engine::SceneObject> _lockedTimer;
    engine::Ref<engine::SceneObject> _lockedTrophies;
    engine::Ref<engine::SceneObject> _lockedEvent;
    engine::Ref<engine::ui::Text> _lockedEventText;

private:
    REFLECT(EventBannerPreview);

    bool ApplyTimerLock(const std::shared_ptr<AGameEvent>& timed);
    void ApplyOtherEventLock(const gamedata::EventCompletedRequirement& requirement);
    void ApplyTrophiesLock(const gamedata::TrophyReachedRequirement* requirement);
    void ShowLock(engine::SceneObject* shown, bool timerIcon);
    /// Seconds for the lock's countdown: what a loop timer has left, or how long a cyclic one
    /// waits to begin; other timers give nothing.
    static std::optional<int64_t> LockSeconds(RollingTimer* timer);
    const std::string& LocalizedStartsIn();
    const std::string& LocalizedUnlockAt();
    const std::string& LocalizedUnlockAfter();

    std::shared_ptr<AGameEvent> _currentGameEvent;
    std::shared_ptr<AGameEvent> _gameEventToComplete;
    /// The timer of the event whose start the lock counts down to; it keeps that event alive.
    std::shared_ptr<RollingTimer> _activeTimer;
    LockType _lockType = LockType::Unknown;
    int32_t _trophiesRequired = -1;
    // Translated on first use and kept for the banner's life.
    std::string _localizedStartsIn;
    std::string _localizedUnlockAt;
    std::string _localizedUnlockAfter;
};

/// The preview of the mountain quest: a preview that also shows the event's own logo.
class GadgetAscentEventBannerPreview : public EventBannerPreview {
public:
    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;

    engine::Ref<engine::ui::Image> logoImage;

private:
    REFLECT(GadgetAscentEventBannerPreview);
};

}  // namespace game::events
