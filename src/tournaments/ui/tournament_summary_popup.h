#pragma once

#include <cstdint>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "tournaments/tournament_event.h"
#include "tournaments/ui/tournament_player_ui.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::tournaments {

class StepsContainer;

/// Sums up a finished step or tournament: its final leaderboard with the player's place, the
/// division reached and whether it promoted. Next pays the player's place (and the week's best
/// reward at the end of a tournament), notes the step's end as seen and goes on to the division
/// page; at the end of a tournament it ends it.
class TournamentSummaryPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr float QUALIFIED_DEFAULT_HEIGHT = 90.0f;

    bool ListenOpen() const override { return true; }
    /// It is not told of its closing.
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournamentEnd_New; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// What Next grants for `local` at the end `event`: the place's reward, and the week's best
    /// reward when it is due, unless it is a skin the player already has.
    static std::vector<ResourcePtr> RewardsOf(const TournamentEvent& event, const RankedTournamentPlayer& local);

    const TournamentEvent& ShownEvent() const { return _tournamentEvent; }
    const RankedTournamentPlayer& LocalEntry() const { return _localTournamentPlayer; }
    /// Next, as the button does.
    void OnNext();

    engine::Ref<engine::SceneObject> playerTemplate;
    engine::Ref<LeaderboardVerticalPooledScroller> scroller;
    std::vector<engine::Ref<engine::SceneObject>> endOfStepObjects;
    std::vector<engine::Ref<engine::SceneObject>> endOfTournamentObjects;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<StepsContainer> stepsContainer;
    engine::Ref<uiflow::GraphicUIThemeApplier> divisionThemeApplier;
    engine::Ref<engine::ui::Text> divisionLabel;
    engine::Ref<engine::ui::Text> finalDivisionLabel;
    engine::Ref<engine::ui::Text> promotedText;
    engine::Ref<engine::ui::Text> notPromotedText;
    engine::Ref<TournamentPlayerUI> staticQualifiedTopLabel;
    engine::Ref<TournamentPlayerUI> staticQualifiedBottomLabel;
    engine::Ref<engine::ui::Button> nextButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TournamentSummaryPopup);

    engine::Task<void> SetUp(TournamentEvent event, std::optional<int64_t> start);
    void TakeEntry(const TournamentLeaderboardPtr& leaderboard);
    void OnLeaderboardSorted(const TournamentLeaderboardPtr& leaderboard);
    int32_t Populate(const TournamentLeaderboardPtr& leaderboard);
    engine::Routine EnableScrollLater();
    /// The reward page took the place of the home page: the division page comes after it.
    void OnRewardPageOpened(const uiflow::Payload&);
    void OnListScrolled();

    TournamentPlayerUIScrollerItem* _staticQualifiedInstance = nullptr;
    TournamentEvent _tournamentEvent;
    TournamentPtr _finishedTournament;
    RankedTournamentPlayer _localTournamentPlayer;
    Division _reachedDivision;
    engine::Routine _scrollRoutine;
    bool _listening = false;
    bool _divisionPageAfterRewards = false;
};

}  // namespace game::tournaments
