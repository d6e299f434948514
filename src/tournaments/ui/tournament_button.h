#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "inventory/currencies/currency_manager.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_event.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}  // namespace engine
namespace engine::render {
class ParticleSystem;
}  // namespace engine::render
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {
class RemainingTime;
}  // namespace game
namespace game::rewards {
class ResourceDisplayer;
}  // namespace game::rewards

namespace game::tournaments {

/// The home page's tournament button: the local player's rank in the running step of a slot's
/// tournament, coloured on a promotion place, the reward that rank earns and the step's time
/// left. A better rank punches the number and raises an arrow, reaching a promotion place bumps
/// the qualified label, and a better reward swaps its icon. A tap opens the leaderboard while
/// online. It holds the tournament's crowns for the currency increase popup, which refreshes it.
class TournamentButton : public uiflow::AUIFlowBehaviour, public ICurrencyHolder {
public:
    static constexpr const char* TOURNAMENT_ICON_ID = "icon_tournament";
    static constexpr const char* CONNECTION_REQUIRED_KEY = "TOURNAMENT_CONNECTION_REQUIRED";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MainPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    bool IsBeingUpdated() const override { return _isBeingUpdated; }
    void SetIsBeingUpdated(bool updating) override { _isBeingUpdated = updating; }
    void ForceUpdate() override { Activate(true); }
    /// Developer shortcut: more crowns for the shown tournament.
    void DebugAddCrowns();

    const TournamentPtr& ActiveTournament() const { return _activeTournament; }

    engine::Ref<engine::ui::Text> rankText;
    engine::Ref<engine::ui::Text> qualifiedText;
    engine::render::Color rankTextPromotedColor{1, 0.92156863f, 0.015686275f, 1};
    engine::render::Color rankTextNotPromotedColor{1, 1, 1, 1};
    engine::Ref<RemainingTime> remainingTime;
    std::string tournamentSlot = "classic_slot";
    engine::Ref<engine::SceneObject> holder;
    engine::Ref<rewards::ResourceDisplayer> currentResourceDisplayer;
    engine::Ref<engine::ui::Image> rankUpImage;
    engine::render::Color rankUpDisabledColor{1, 1, 1, 0};
    engine::render::Color rankUpEnabledColor{1, 1, 1, 1};
    float rankPunchScale = 2.5f;
    float rankPunchScaleDuration = 1;
    int32_t rankPunchScaleVibrato = 2;
    float rankColorFadeIn = 0.5f;
    float rankUpArrowDelay = 0.5f;
    float rankUpArrowColorFadeIn = 0.5f;
    float rankUpArrowMoveDuration = 0.8f;
    glm::vec3 rankUpArrowMoveVector{0, 30, 0};
    engine::animation::Ease rankUpArrowMoveEasing = engine::animation::Ease::Linear;
    int32_t rankUpArrowLoop = 3;
    float rankUpArrowColorFadeOut = 0.5f;
    float rewardAnimDelay = 0.5f;
    float rewardScaleDownDuration = 0.5f;
    engine::animation::Ease rewardScaleDownEasing = engine::animation::Ease::Linear;
    float rewardScaleUpDuration = 0.5f;
    engine::animation::Ease rewardScaleUpEasing = engine::animation::Ease::Linear;
    engine::Ref<engine::render::ParticleSystem> rewardParticleSystem;
    float bumpInDelay = 0.3f;
    engine::animation::Ease bumpInEasing = engine::animation::Ease::InOutBack;
    float bumpOutDelay = 1;
    engine::animation::Ease bumpOutEasing = engine::animation::Ease::InOutBack;
    float punchPositionDelay = 0.2f;
    int32_t positionDisplacement = 30;
    float globalAnimationDelay = 0.5f;
    int32_t debugCrownsToAdd = 10;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TournamentButton);

    /// Shows or hides the button's face; hidden, it takes no room in its row.
    void ShowHolder(bool shown);
    void OnClick();
    void OnEventClick(const TournamentEvent& event);
    void OnTournamentEvent(TournamentEvent event);
    /// Fetches the running step's leaderboard and restarts the refresh loop; skipped while the
    /// crowns popup animates unless forced.
    engine::Task<void> Activate(bool force);
    engine::Routine RefreshLoop();
    void UpdateReward(const RankedTournamentPlayer& entry, bool rewardUp, bool forced);
    void UpdateRank(int32_t rank, bool promoted, bool rankedUp, bool reachedPromotionZone);
    void PlayQualifiedBump();

    engine::Ref<engine::ui::Button> _button;
    TournamentPtr _activeTournament;
    TournamentLeaderboardPtr _activeTournamentLeaderboard;
    TournamentLeaderboardPtr _previousTournamentLeaderboard;
    engine::Routine _updateTimerRoutine;
    /// The time left as last written, whose room the refresh reuses.
    std::string _timeLeftText;
    glm::vec3 _rankUpOriginalPosition{0, 0, 0};
    engine::animation::Sequence _rewardSequence;
    glm::vec3 _rewardScaleTarget{1.3f, 1.3f, 1.3f};
    bool _isBeingUpdated = false;
    bool _listening = false;
};

}  // namespace game::tournaments
