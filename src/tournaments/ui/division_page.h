#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "tournaments/tournament_event.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class Transform;
}
namespace engine::render {
class ParticleSystem;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::events {
class EventBusScriptable;
}
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::tournaments {

class DivisionContainer;
class DivisionUI;

/// Asks the champ of the division page to celebrate the outcome of `tournamentEvent`.
struct PlayAnimationRendererEvent : events::IEvent {
    TournamentEvent tournamentEvent;
};

/// The frame that singles out a division card and slides from one card to another.
class DivisionHighlightUI : public engine::Behaviour {
public:
    /// Grows on `card` from nothing.
    void PopUpOn(const engine::ui::RectTransform& card);
    /// From `start` to `target`, with a punch on the way; `onSlideComplete` fires at the end.
    void Slide(const engine::ui::RectTransform& start, const engine::ui::RectTransform& target);
    /// Brings a running slide to its end at once, its end actions included.
    void CompleteSlide();
    void Hide();

    engine::Ref<engine::ui::RectTransform> ownRectTransform;
    float initialWait = 1;
    float moveAnimationTime = 0.2f;
    float punchStrength = 1.1f;
    float punchAnimationTime = 0.2f;
    engine::Signal<> onSlideComplete;

private:
    REFLECT(DivisionHighlightUI);

    engine::animation::Sequence _slideSequence;
};

/// The parts of a screen that fade in one after the other.
class AppearingScreen : public engine::Behaviour {
public:
    void Hide();
    /// The main group at once, the first part at once, then each further part in turn.
    void Appear();
    engine::ui::RectTransform& DivisionSpriteRectTransform() { return *divisionSpriteRectTransform; }

    engine::Ref<uiflow::GraphicUIThemeApplier> divisionThemeApplier;
    engine::Ref<engine::ui::RectTransform> divisionSpriteRectTransform;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::CanvasGroup> promotedCanvasGroup;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> appearCanvasGroups;
    float fadeAnimationTime = 0.4f;
    float delayBetweenFade = 0.2f;

protected:
    void ApplyTheme(const Division& division);
    virtual void OnHidden() {}
    virtual void OnAppeared() {}

private:
    REFLECT(AppearingScreen);

    engine::animation::Sequence _appearSequence;
};

/// The promotion: the new division's emblem, name and best prize, and the number of players to
/// beat counting down to the new division's size, with particles once it has appeared.
class DivisionPromotedScreen : public AppearingScreen {
public:
    static constexpr const char* PROMOTED_TO_DIVISION_LOC_KEY = "PROMOTED_TO_DIVISION";
    static constexpr const char* DIVISION_BEST_PRIZE_LOC_KEY = "TOURNAMENT_DIVISION_BEST_PRIZE";
    static constexpr const char* DIVISION_REPLACE_KEY = "{[DIVISION_NAME]}";

    void Initialize(const Division& division, const std::string& rewardId, int32_t rewardQuantity);
    /// The number of players from `from` down to `to` in punches; it shows `to` at its end.
    void PlayerCountDrop(int32_t from, int32_t to);
    /// The count shown `elapsed` seconds into the drop from `from` to `to`.
    static int32_t CountAt(int32_t from, int32_t to, float elapsed);

    engine::Ref<engine::ui::Text> promotedToLabel;
    engine::Ref<engine::ui::Text> numberOfPlayersLabel;
    engine::Ref<engine::ui::Text> divisionBestPrizeLabel;
    engine::Ref<engine::SceneObject> competeAgainstGroup;
    std::vector<engine::Ref<engine::render::ParticleSystem>> particleSystems;

protected:
    void OnHidden() override;
    void OnAppeared() override;

private:
    REFLECT(DivisionPromotedScreen);

    std::optional<std::string> _promotedTo;
    std::optional<std::string> _bestPrize;
    float _countDownElapsed = 0;
    engine::animation::Sequence _countSequence;
};

/// The end of the tournament: the division reached and the reward it paid.
class EndOfTournamentScreen : public AppearingScreen {
public:
    void Initialize(const Division& division, const std::string& rewardId, int32_t rewardQuantity);

private:
    REFLECT(EndOfTournamentScreen);
};

/// The tournament's divisions as a column of cards, playing the outcome of a step or of the
/// tournament: a promotion flies the next division's card and emblem onto the promoted screen,
/// the end flies onto the end screen, and otherwise a tip tells what it takes to move up. The
/// step is validated once its outcome has played; closing goes back home.
class DivisionPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* TOURNAMENT_REACHED_DIVISION_KEY = "TOURNAMENT_REACHED_ELITE";
    static constexpr const char* TOURNAMENT_NOT_PROMOTED_LOC_KEY = "TOURNAMENT_NOT_PROMOTED";
    static constexpr const char* TOURNAMENT_NOT_PROMOTED_REPLACE_KEY = "{[DIVISION_PLAYER_COUNT]}";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::TournamentDivisionsPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// What the opening of `event` plays.
    enum class Outcome { Nothing, Tip, ReachedTip, RankUp };
    static Outcome OutcomeOf(const TournamentEvent& event);
    /// True once the outcome has played and the page may be left.
    bool Finished() const { return _finished; }

    std::vector<engine::Ref<engine::ui::Button>> closeButtons;
    engine::Ref<DivisionHighlightUI> divisionHighlightUI;
    engine::Ref<DivisionContainer> divisionContainer;
    engine::Ref<DivisionUI> dummyDivisionInstance;
    engine::Ref<DivisionPromotedScreen> promotedScreen;
    engine::Ref<EndOfTournamentScreen> endOfTournamentScreen;
    engine::Ref<engine::ui::Button> tapToContinue;
    float tapToContinueAnimationInteractableDelay = 1.3f;
    float tapToContinueDefaultInteractableDelay = 0.5f;
    engine::Ref<engine::Transform> tournamentTipParent;
    engine::Ref<engine::ui::Text> tournamentTipText;
    engine::Ref<engine::ui::RectTransform> dummyDivisionSprite;
    engine::Ref<uiflow::GraphicUIThemeApplier> dummyDivisionThemeApplier;
    float fadeAnimationTime = 0.3f;
    float slideAnimationTime = 0.4f;
    float waitBeforePromotedScreenTime = 0.3f;
    float promotedSlideTime = 0.5f;
    engine::Ref<events::EventBusScriptable> eventBus;

protected:
    void Update() override;

private:
    REFLECT(DivisionPage);

    void Initialize();
    void ShowTip(bool reached);
    engine::Routine TipRoutine();
    void RankUpSequence();
    engine::Routine StartSlide(DivisionUI* from, DivisionUI* to);
    void OnSlideComplete();
    void CardFlight();
    void EmblemFlight();
    void Arrival();
    void Finish(float delay);
    engine::Routine EnableTapToContinue(float delay);
    void HideScreens();
    void SetCloseButtonsInteractable(bool interactable);
    const std::string& NotPromotedText();
    const std::string& ReachedText();

    std::optional<std::string> _tournamentNotPromotedLoc;
    std::optional<std::string> _reachedDivisionLoc;
    TournamentPtr _currentTournament;
    engine::Ref<DivisionUI> _targetDivisionUI;
    TournamentEvent _tournamentEvent;
    engine::animation::Sequence _rankUpSequence;
    engine::Routine _routine;
    bool _slideListened = false;
    bool _finished = false;
};

}  // namespace game::tournaments
