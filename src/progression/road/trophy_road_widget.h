#pragma once

#include <cstdint>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "progression/road/road_types.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
namespace animation {
class ClipPlayer;
}
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class WeeklyThemeReminder;

namespace ui {
class BumpBehaviour;
}
class Currency;
class GameManager;
class IslandTrophyTitle;
class RoadRewardView;
namespace gamedata {
class UnlockCondition;
}

/// A league's name (long, plain and short texts) and badge, on any screen: the current or the
/// next league of the player's trophies, refreshed as its screen opens, or a league it is given.
class LeagueUI : public uiflow::UIFlowComponent {
public:
    /// Which league the component shows by itself; `Slider` leaves it to its owner (the road's
    /// widget), `None` shows `linkedLeague`.
    enum class LeagueType : int32_t { CurrentLeague = 0, NextLeague = 1, None = 2, Slider = 3 };

    void OnOpen() override;
    /// Shows the league its type names.
    void UpdateLeague();
    /// Shows `league`; nothing for none.
    void UpdateLeague(const LeaguePtr& league);

    LeagueType leagueType = LeagueType::CurrentLeague;
    engine::Ref<engine::ui::Text> leagueLongText;
    engine::Ref<engine::ui::Text> leagueText;
    engine::Ref<engine::ui::Text> leagueShortText;
    engine::Ref<engine::ui::Text> leagueLevel;
    engine::Ref<engine::ui::Image> leagueImage;
    /// The id of the league shown with the type `None`.
    std::string linkedLeague;

private:
    REFLECT(LeagueUI);
};

/// The small trophy panel seen on the home page and after a race: trophy count, present
/// league, a bar running from the reward level passed to the coming one (its reward shown), and a
/// backdrop for the fixed road, the weekly master league or the champion league. It can also tick
/// the count towards a new figure, trophy by trophy, halting at each reward level and league. It
/// refreshes when `linkedScreen` opens.
class TrophyRoadWidget : public engine::Behaviour {
public:
    void UpdateTrophiesInstant(bool updateReward);
    void UpdateTrophiesInstant(int32_t value, int32_t maxReached, bool updateReward);
    /// Counts on the game manager, so that the count goes on while the screen changes.
    void UpdateTrophiesTimed(float timePerTrophy, int32_t startValue, int32_t endValue);
    void SetNextTrophiesUpdate(float timePerTrophy, int32_t startValue, int32_t endValue);
    /// Runs the stored count once.
    void UpdateTrophiesTimed();
    void UpdateLockState();
    void UpdateLeague(const LeaguePtr& league);
    void UpdateButtonState();
    void SetWidgetForChampionLeague(const LeaguePtr& league);
    void OnOpen(const uiflow::Payload& payload);

    bool IsProcessing() const { return isProcessing; }
    bool IsLocked() const { return _isLocked; }
    const TrophyRoadLevelPtr& NextRewardLevel() const { return _nextRewardLevel; }
    const TrophyRoadLevelPtr& PreviousRewardLevel() const { return _previousRewardLevel; }

    engine::Ref<engine::ui::Text> trophiesText;
    engine::Ref<engine::ui::Text> nextTrophiesText;
    engine::Ref<IslandTrophyTitle> championTrophyText;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<Currency> trophies;
    engine::Ref<RoadRewardView> rewardUI;
    engine::Ref<LeagueUI> leagueUI;
    bool autoUpdate = true;
    float waitBefore = 0;
    float waitAfter = 0;
    float onRewardReachAnimationDelay = 0.5f;
    float onRewardReachAnimationDelayLeague = 0.5f;
    engine::Ref<ui::BumpBehaviour> _bumpBehaviour;
    engine::Ref<engine::SceneObject> trophyRoadChampionBackground;
    engine::Ref<engine::SceneObject> _tophyRoadClassicBackground;
    engine::Ref<engine::SceneObject> _tophyRoadGreyedBackground;
    engine::Ref<WeeklyThemeReminder> weeklyThemeReminder;
    bool useLockState = false;
    engine::Ref<gamedata::UnlockCondition> unlockCondition;
    engine::BoundEvent onStartFill;
    engine::BoundEvent onEndFill;
    /// The screen whose opening refreshes the widget.
    uiflow::UIIds linkedScreen = uiflow::UIIds::None;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TrophyRoadWidget);
    TrophyRoadManager* Manager() const;
    void ShowGauge(float minimum, float maximum, float value);
    void FillGauge();
    static engine::Routine CountRoutine(GameManager* host, engine::Ref<TrophyRoadWidget> widget,
                                        float timePerTrophy, int32_t startValue, int32_t endValue);
    engine::Routine ShowChampionIslandRoutine();

    engine::Routine _championTitle;
    bool isProcessing = false;
    TrophyRoadLevelPtr _previousRewardLevel;
    TrophyRoadLevelPtr _nextRewardLevel;
    LeaguePtr _nextLeague;
    LeaguePtr _currentLeague;
    bool _isLocked = false;
    float timePerTrophyUpdate = 0;
    int32_t trophyStartValue = 0;
    int32_t trophyEndValue = 0;
    bool shouldUpdate = false;
};

/// The button beside the widget: opens the trophy road, or says at how many trophies it will.
class TrophyRoadWidgetButton : public engine::Behaviour {
public:
    static constexpr const char* UNLOCK_AT_KEY = "EVENT_UI_UNLOCKED";

    void OnButtonClick();
    /// The flying text a locked button sends.
    std::string LockedMessage();

    engine::Ref<gamedata::UnlockCondition> unlockCondition;
    engine::Ref<engine::ui::Button> linkedButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TrophyRoadWidgetButton);
    std::string _localizedUnlockAt;
};

/// A league's details: icon, name, share of players, the coin and gadget multipliers, and the
/// weekly theme or cup rules of the master and champion leagues.
class LeagueInfoPopup : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        LeaguePtr league;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::LeagueInfoPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void OnClickTrophyCupInfo();
    void OnClickWeeklyThemeInfo();

    engine::Ref<engine::animation::ClipPlayer> _animation;
    std::string _openAnimationClip;
    engine::Ref<engine::ui::Image> _leagueIcon;
    engine::Ref<engine::ui::Text> _leagueNameText;
    engine::Ref<engine::ui::Text> _topPlayerText;
    engine::Ref<engine::ui::Text> _coinMultiplierText;
    engine::Ref<engine::ui::Text> _gadgetMultiplierText;
    engine::Ref<engine::SceneObject> _weeklyThemeSection;
    engine::Ref<engine::ui::Button> _weeklyThemeButton;
    engine::Ref<engine::SceneObject> _trophyCupSection;
    engine::Ref<engine::ui::Button> _trophyCupButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LeagueInfoPopup);
    LeaguePtr _league;
};

}  // namespace game
