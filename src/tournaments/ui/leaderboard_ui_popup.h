#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "tournaments/tournament.h"
#include "tournaments/ui/tournament_player_ui.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::tournaments {

class StepsContainer;

/// The floating copy of the player's row that travels from the old rank to the new one.
class TournamentPlayerRankUpUI : public engine::Behaviour {
public:
    void Initialize(const TournamentPtr& tournament, const RankedTournamentPlayer& entry);
    /// Shows it at `worldPosition`, popping in.
    void PopUp(glm::vec3 worldPosition);
    /// Moves it onto `destination` and pops it out; answers the travel's seconds.
    float PopDown(engine::ui::RectTransform& destination);
    void Hide();

    engine::Ref<engine::ui::RectTransform> rectTransform;
    /// Plays the two clips below on the row.
    engine::Ref<engine::animation::ClipPlayer> animator;
    /// Clip addresses: the row popping in at the old place, and popping out at the new one.
    std::string popUpAnimation;
    std::string popDownAnimation;
    engine::Ref<TournamentPlayerUI> tournamentPlayerUI;
    float moveToDestinationDuration = 0.4f;

private:
    REFLECT(TournamentPlayerRankUpUI);
};

/// The leaderboard of the running step: the division's name and icon, the time left, the steps
/// strip, the ranked players with a separator after the last promoted place and sticky copies of
/// it, and, when the player's rank got better since the popup last showed it, the player's row
/// rising from the old place to the new one.
class LeaderboardUIPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr float QUALIFIED_DEFAULT_HEIGHT = 90.0f;
    static constexpr int32_t MAX_PLAYER_COUNT_SCROLL = 30;
    static constexpr int32_t MIN_PLAYER_COUNT_SCROLL = 8;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournamentInProgress_New; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    const TournamentPtr& CurrentTournament() const { return _currentTournament; }
    int32_t SavedPlayerRank() const { return _savedPlayerRank; }
    bool ScrollAnimationPlaying() const { return _scrollAnimationPlaying; }

    engine::Ref<engine::SceneObject> playerTemplate;
    engine::Ref<StepsContainer> stepsContainer;
    engine::Ref<LeaderboardVerticalPooledScroller> scroller;
    engine::Ref<engine::ui::Button> divisionButton;
    engine::Ref<engine::ui::Button> infoButton;
    engine::Ref<TournamentPlayerRankUpUI> rankUpUI;
    float moveToDestinationPostDelay = 0.5f;
    engine::Ref<engine::ui::Text> leaderboardName;
    /// The division's theme on the popup's header.
    engine::Ref<uiflow::GraphicUIThemeApplier> leaderboardIconApplier;
    engine::Ref<engine::ui::Text> leaderboardTimeLeft;
    engine::Ref<TournamentPlayerUI> staticQualifiedTopLabel;
    engine::Ref<TournamentPlayerUI> staticQualifiedBottomLabel;
    bool anchorBottomLabel = true;
    /// Scene data of the look only.
    bool showQualifiedBackground = false;
    std::vector<engine::Ref<engine::SceneObject>> toEnableWhenLoading;
    std::vector<engine::Ref<engine::SceneObject>> toDisableWhenLoading;

private:
    REFLECT(LeaderboardUIPopup);

    void Initialize(const TournamentPtr& tournament);
    void SetLoading(bool loading);
    engine::Task<void> SetUp(TournamentPtr tournament, float delay);
    void OnLeaderboardSorted(const TournamentLeaderboardPtr& leaderboard, float delay);
    void Populate(const TournamentLeaderboardPtr& leaderboard);
    void StartListAnimation();
    engine::Routine PopUpSequence();
    engine::Routine RankDownSequence();
    engine::Routine TimeLeftLoop();
    engine::Routine EnableScrollLater(float seconds);
    /// The list's animation after `delay` seconds.
    engine::Routine DelayedStart(float delay);
    void OnListScrolled();
    void SetVerticalScroll(bool enabled);
    /// Drops what a rank-up left on the list's completion action and ends the animation state.
    void StopRankUp();
    void OnDivisionButton();
    void OnInfoButton();

    engine::Ref<TournamentPlayerUI> _uiTemplate;
    TournamentPtr _currentTournament;
    engine::Routine _timeLeftRoutine;
    engine::Routine _rankRoutine;
    TournamentPlayerUIScrollerItem* _staticQualifiedInstance = nullptr;
    TournamentPlayerUIScrollerItem* _playerUIInstance = nullptr;
    TournamentPlayerUIScrollerItem* _oldPlayerPositionUIInstance = nullptr;
    bool _animateOpen = false;
    bool _rankChanged = false;
    bool _popUpAttached = false;
    glm::vec2 _initialSize{0, 0};
    int32_t _savedPlayerRank = -1;
    int32_t _savedPlayerCrowns = -1;
    int32_t _oldRank = -1;
    int32_t _oldScore = -1;
    RankedTournamentPlayer _oldPlayer;
    bool _scrollAnimationPlaying = false;
    bool _listening = false;
    engine::animation::Sequence _sequence;
};

/// A developer's button that opens a screen with the first tournament of the manager.
class TempOpenLeaderboard : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> button;
    uiflow::UIIds openElementId = uiflow::UIIds::PopupTournamentInProgress_New;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TempOpenLeaderboard);
    void OnClick();
};

/// What the developer's button sends: the tournament to show.
struct TempTournamentOpenParameter {
    TournamentPtr tournament;
};

}  // namespace game::tournaments
