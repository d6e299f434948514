#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events_screens/event_banners.h"
#include "gamedata/tables/event_tables.h"
#include "ui/flow/ui_ids.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class GaugeRewardRoad;
}
namespace game::ui {
class UIStateMachine;
}

namespace game::events {

class LiveTimer;
class MountainQuestGaugeReward;
class PerkChoiceGameEvent;

/// The events page's banner for a live event that gathers sub-events. It stays locked until the
/// player holds the trophies those sub-events need, shows how long the whole event has left and
/// how far the player has come, as a figure and a bar, and opens the event's own screen on a tap.
class LiveEventBannerUI : public EventBannerUI {
public:
    static constexpr const char* UNLOCK_AT_KEY = "event_ui_unlocked";
    static constexpr const char* TIMER_CLOCK_KEY = "TimerClock";
    static constexpr const char* UNLOCKED_STATE_KEY = "UnlockedState";
    static constexpr const char* LOCKED_STATE_KEY = "LockedState";
    static constexpr const char* LOG_EMITTER = "LiveEventBannerUI";
    static constexpr const char* WINTER_TITLE_KEY = "SNOW_TRIP1_NAME";
    static constexpr const char* WINTER_DESCRIPTION_KEY = "SNOW_TRIP_BANNER_DESC";
    static constexpr const char* OPEN_EVENT_ONLINE_KEY = "OPEN_LIVE_EVENT_ONLINE";

    /// Keeps the live event's sub-events, its special banner row and whether the player has the
    /// trophies for it, then fills the banner from the first sub-event.
    void Initialize(std::vector<std::shared_ptr<AGameEvent>> subEvents,
                    gamedata::SerializedEventSpecialBannerItem specialBanner, bool unlocked);
    /// Without the sub-events (called before the call above) it logs and fills nothing.
    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;
    void OnEventBannerClicked() override;
    void OnUpdateTimer(RollingTimer& timer) override;
    virtual void SetupProgressUI();
    /// Over the wheel sub-events: the levels run over the levels they hold; 0 without any.
    virtual float GetTotalProgress();

    bool IsUnlocked() const { return _isUnlocked; }
    int32_t MinTrophies() const { return _minTrophies; }
    LiveTimer* Timer() const { return _liveTimer.Get(); }

    engine::Ref<engine::ui::Text> _progressText;
    engine::Ref<engine::ui::Image> _progressBar;
    /// The screen a tap opens.
    uiflow::UIIds associatedId = uiflow::UIIds::EventsPage;
    engine::Ref<engine::ui::Button> _goButton;
    engine::Ref<ui::UIStateMachine> _lockedStateMachine;
    engine::Ref<engine::ui::Text> _lockedTimerText;
    engine::Ref<engine::ui::Text> _lockedInfosText;

protected:
    static void WriteProgress(engine::ui::Text* text, engine::ui::Image* bar, float ratio);
    const std::vector<std::shared_ptr<AGameEvent>>& SubEvents() const { return *_subEvents; }

private:
    REFLECT(LiveEventBannerUI);

    void FillLiveBanner(const std::shared_ptr<AGameEvent>& gameEvent);
    void MakeLiveTimer();
    const std::string& Translated(std::string& cache, const char* key);

    std::string _localizedWinterTitle;
    std::string _localizedWinterDesc;
    std::string _localizedUnlockAt;
    std::string _localizedOpenEventOnline;
    engine::Owned<LiveTimer> _liveTimer;
    std::optional<std::vector<std::shared_ptr<AGameEvent>>> _subEvents;
    bool _isUnlocked = false;
    int32_t _minTrophies = 0;
    gamedata::SerializedEventSpecialBannerItem _specialBanner;
};

/// The live banner of a perk-choice event on a split gauge road: the progress across the
/// road's current section, which section it is, and a full-gauge mark once the last is full.
class ChristmasLiveEventBannerUI : public LiveEventBannerUI {
public:
    using LiveEventBannerUI::Initialize;
    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;
    void SetupProgressUI() override;

    engine::Ref<engine::ui::Text> gaugeState;
    engine::Ref<engine::ui::Image> fullGauge;

private:
    REFLECT(ChristmasLiveEventBannerUI);

    std::shared_ptr<PerkChoiceGameEvent> _perkChoiceGameEvent;
    std::shared_ptr<GaugeRewardRoad> _gaugeElements;
};

/// The live banner of the mountain quest: the milestones before and after the climb the
/// player has seen, the final one, a bar to the next and one to the last, and the tickets.
class GadgetAscentLiveEventBannerUI : public LiveEventBannerUI {
public:
    static constexpr const char* TICKET_CURRENCY = "gadgetascentticket";

    using LiveEventBannerUI::Initialize;

    void Initialize(const std::shared_ptr<AGameEvent>& gameEvent) override;
    void SetupProgressUI() override;

    engine::Ref<MountainQuestGaugeReward> previousReward;
    engine::Ref<MountainQuestGaugeReward> nextReward;
    engine::Ref<MountainQuestGaugeReward> finalReward;
    engine::Ref<engine::ui::Image> logoImage;
    engine::Ref<engine::ui::Image> _finalProgressBar;
    engine::Ref<engine::SceneObject> _finalProgressBarHolder;
    engine::Ref<engine::ui::Text> _ticketsCountText;

private:
    REFLECT(GadgetAscentLiveEventBannerUI);

    std::shared_ptr<PerkChoiceGameEvent> _perkChoiceGameEvent;
    std::shared_ptr<GaugeRewardRoad> _gaugeElements;
};

}  // namespace game::events
