#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/gameevents/current_game_event.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "shell/endgame/end_game_manager.h"
#include "shell/home/home_champ_view.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game::training {
class TrainingRaceCountUI;
}
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::uiflow {
class GraphicUITheme;
class GraphicUIThemeApplier;
class RankDisplayHandler;
}  // namespace game::uiflow
namespace game::gamedata {
class MinRankWinCondition;
}

namespace game {

class Equipment;
class ResourceAssetCenter;
class TrophyRoadWidget;

/// The translation of "POSITION_n" for a finishing position: "1st", "2nd"...
std::string PositionToString(int32_t position);

/// The result backdrop (`EndGameView`): it takes over from the race leaderboard and opens the
/// result popup of the race over itself.
class EndGameUI : public uiflow::AUIFlowBehaviour {
public:
    using OpenParam = EndGameOpenParam;
    using CloseParam = EndGameCloseParam;
    using RedirectParam = EndGameRedirectParam;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::EndGameView; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// The backdrop's theme for the events of one progress type.
    struct EventTypeTheme {
        events::GameEventProgressType gameEventType = events::GameEventProgressType::Levels;
        engine::Ref<uiflow::GraphicUITheme> theme;
    };

    /// The theme `eventTypeToUIThemes` gives the progress type, else `defaultTheme`.
    void ApplyThemeFromEventType(events::GameEventProgressType type);

    engine::Ref<uiflow::GraphicUIThemeApplier> themeApplier;
    engine::Ref<uiflow::GraphicUITheme> defaultTheme;
    std::vector<EventTypeTheme> eventTypeToUIThemes;

private:
    REFLECT(EndGameUI);
};

/// Shows the player's champ of the result screens (the end of race's `playerEndGame`, drawn by
/// its own camera) in a picture of the result backdrop, while the end of race shows it.
class EndGameChampView : public HomeChampView {
protected:
    DynamicCharacterRenderer* FindChamp() override;

private:
    REFLECT(EndGameChampView);
};

/// The champ of the result screens: each time it shows it stands in its idle pose, from which
/// the end of race strikes the win or the lose pose of the race being settled.
class EndgameCharacter : public engine::Behaviour {
public:
    engine::Ref<CharacterAnimator> characterAnimator;

protected:
    void OnEnable() override;

private:
    REFLECT(EndgameCharacter);
};

/// One row of the race leaderboard: the racer's rank, coach icon, name, power, trophies and
/// gadget, and what its place wins.
class LeaderBoardCharacter : public engine::Behaviour {
public:
    enum class ZeroTrophyOption : int32_t { positive = 0, negative = 1, neutral = 2 };

    /// Fills the row once between two resets: the racer, its rank and the signed gain beside
    /// `rewardSprite`.
    void SetLeaderboardCharacter(Character& character, int32_t value,
                                 const std::string& rewardSprite);
    /// The racer and its rank with one picture in place of the gain (a cross, a wheel...); no
    /// picture for an empty sprite. Fills the row whether or not it was set.
    void SetSingleSpriteReward(Character& character, const std::string& sprite);
    /// A check mark for a racer whose place wins, a cross otherwise.
    void SetCheckMarkCharacter(Character& character, bool won);
    /// "+n" in the positive colour, "-n" in the negative one, and for 0 the option's sign.
    void SetTrophiesValue(int32_t value, ZeroTrophyOption option);
    /// The racer's race modifier, shown in perk-choice event races only.
    void SetModifierUI();
    /// Makes the views of the row's coach icon and gadget ahead, so that filling the row makes
    /// none.
    void PrepareViews();
    /// Fills the racer's part of the row ahead (coach icon, name, power, trophies and gadget,
    /// `playerPower` for the player's champ) and lays its texts out, so that a later fill for the
    /// same racer only sets its place and gain.
    void PrepareIdentity(Character& character, int32_t playerPower);
    /// Hides the row and lets the next fill set it again.
    void Reset();
    void SetActive(bool active);
    bool IsSet() const { return _isSet; }
    /// The racer shown is the player's champ.
    bool IsPlayer() const;
    Character* ShownCharacter() const { return _character.Get(); }

    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<rewards::ResourceDisplayer> profileImage;
    /// Shown in place of the coach icon for a racer who has none.
    engine::Ref<engine::SceneObject> defaultProfileImage;
    engine::Ref<engine::ui::Text> characterPower;
    engine::Ref<engine::ui::Text> characterTrophies;
    engine::Ref<uiflow::RankDisplayHandler> rankDisplayer;
    engine::Ref<engine::ui::Text> trophiesToWin;
    engine::Ref<engine::ui::Text> itemLevelText;
    std::string itemLevelPrefix = "LVL";
    engine::Ref<engine::SceneObject> isPlayerSceneObject;
    engine::Ref<engine::SceneObject> trophiesSceneObject;
    engine::render::Color positiveTrophies{1, 1, 1, 1};
    engine::render::Color negativeTrophies{1, 0.3f, 0.37f, 1};
    engine::render::Color neutralTrophies{1, 1, 1, 1};
    engine::Ref<engine::ui::Image> currencyImage;
    engine::Ref<rewards::ResourceDisplayer> equipmentDisplayer;
    engine::Ref<engine::SceneObject> equipmentParent;
    engine::Ref<engine::ui::Image> singleSpriteImage;
    std::string crossSprite;
    std::string checkmarkSprite;
    engine::Ref<engine::SceneObject> modifierUI;

protected:
    void Awake() override;

private:
    REFLECT(LeaderBoardCharacter);
    /// Coach icon, player marker, gadget and level, name, power (`playerPower` for the player's
    /// champ) and trophies; nothing when the row shows them already. The gadget level of an
    /// opponent rises to its gadget's starting level when `raiseToStartingLevel`.
    void FillIdentity(Character& character, bool raiseToStartingLevel, int32_t playerPower);
    void SetRank(const Character& character);
    void MakeTrophyOptionTables();

    bool _tablesMade = false;
    std::string _signByTrophyOption[3];
    engine::render::Color _colorByTrophyOption[3];
    bool _isSet = false;
    engine::Ref<Character> _character;
    /// The characters a place or a gain ("+30", "-15", "12") may take.
    static constexpr size_t kGainRoom = 8;
    /// What the row shows of `_character`, to tell whether a fill would change it.
    struct Shown {
        bool filled = false;
        std::string coachIcon;
        const Equipment* gadget = nullptr;
        int32_t level = 0;
        std::string name;
        int32_t power = 0;
        std::string powerStyle;
        int32_t trophies = 0;
    };
    Shown _shown;
};

/// The race leaderboard (`InGameLeaderboard`): one row per finisher with what each place wins,
/// growing as the other racers cross the line; the list is shortened around the player when
/// there are more finishers than rows.
class LeaderBoardUI : public uiflow::AUIFlowBehaviour {
public:
    using OpenParam = LeaderboardOpenParam;

    /// The power every row shows for the player.
    static int32_t OverridePlayerPowerValue;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::InGameLeaderboard; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// The positions shown, row by row: all of them when they fit, else the first rows, the
    /// divider and the three racers around the player (the last three when the player is last).
    /// A 0 stands for the divider.
    static std::vector<int32_t> RowPositions(int32_t finishers, int32_t rows, int32_t player);
    /// The same into `positions`, which keeps its room.
    static void RowPositions(int32_t finishers, int32_t rows, int32_t player,
                             std::vector<int32_t>& positions);

    /// Fills the rows with what each finisher's place pays in the ranking, beside `icon` (or,
    /// without one, the picture of the paid resource).
    void UpdateEndGameLeaderboard(const std::vector<engine::Ref<Character>>& characters,
                                  const std::string& icon);
    /// Fills the rows with a check mark for each finisher whose place the condition accepts and
    /// a cross for the others.
    void UpdateEndGameCheckmark(const std::vector<engine::Ref<Character>>& characters,
                                const gamedata::MinRankWinCondition& winCondition);

    /// Makes every row's views ahead, while the race runs, and fills a row with each of
    /// `racers` (the player's power shown as `playerPower`): the finish then orders the rows and
    /// sets each one's place and gain.
    void PrepareRows(const std::vector<engine::Ref<Character>>& racers = {},
                     int32_t playerPower = 0);

    /// The player continues: the result screens follow.
    void OnContinue();

    std::vector<engine::Ref<LeaderBoardCharacter>> leaderBoardCharacters;
    engine::Ref<engine::SceneObject> separator;
    /// Pictures of paid resources, for rankings that name no icon.
    engine::Ref<ResourceAssetCenter> resourceAssetCenter;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LeaderBoardUI);

    /// The finishers in their order, renumbered from 1.
    void MakeOrderedList(const std::vector<engine::Ref<Character>>& characters);
    void ResetRows();
    /// The finishers each row shows, with the divider's place (-1 when not shortened); valid
    /// until the next call.
    const std::vector<Character*>& ShownCharacters(int32_t& separatorIndex);
    /// Moves a row already filled for each shown finisher, where one is free, to that
    /// finisher's place among the rows, in the list and on screen.
    void ArrangeRows(const std::vector<Character*>& shown);
    void PrepareDrawing();
    void SwapRows(size_t first, size_t second);
    void PlaceSeparator(int32_t separatorIndex);
    void OnLeaderboardReset();
    void OnLeaderboardUpdated();
    RaceManager* Races();

    /// An event race's rows: the rewards of the level's ranking (with the gauge currency's icon
    /// for a gauge event, none when the ranking starts with a wheel), or check marks for the
    /// places the level's win condition accepts.
    void FillEventRows(const std::vector<engine::Ref<Character>>& characters);

    engine::Ref<Currency> _trophies;
    std::shared_ptr<TrophyRoadLevel> _currentLevel;
    std::shared_ptr<events::AGameEvent> _currentGameEvent;
    std::shared_ptr<events::GameEventLevel> _currentGameEventLevel;
    std::string _leaderboardId;
    std::vector<engine::Ref<Character>> _orderedCharacters;
    std::vector<int32_t> _rowPositions;
    std::vector<Character*> _shownCharacters;
    engine::Ref<RaceManager> _raceManager;
    bool _canUpdate = false;
};

/// A trophy counter that counts up (or down) to a new value over a time.
class TropheesUI : public engine::Behaviour {
public:
    /// Counts from the number shown to `endValue` in `duration` seconds of fixed steps; at once
    /// when the counter is inactive or the duration is 0.
    void UpdateTrophees(float duration, int32_t endValue);
    void UpdateTrophees(int32_t endValue) { UpdateTrophees(defaultUpdateTime, endValue); }
    void UpdateTrophiesInstant() {}

    engine::Ref<engine::ui::Text> tropheesText;
    float defaultUpdateTime = 1;

private:
    REFLECT(TropheesUI);
    engine::Routine CountRoutine(float duration, int32_t endValue);

    engine::Routine _count;
};

/// What the trophy-road and event result popups share: the position's text, badge and laurel.
class ProgressionPopupBase : public uiflow::AUIFlowBehaviour {
public:
    /// The position as text, the laurel for a win of first place and the badge of the position
    /// (`spritesPerPosition` at min(position, count - 1), so the first entry is unused).
    void SetProgressionGlobal(const EndGameOpenParam& param) {
        SetProgressionGlobal(param.playerPosition);
    }
    void SetProgressionGlobal(int32_t playerPosition);

    engine::Ref<engine::ui::Text> rewardPositionText;
    engine::Ref<engine::SceneObject> laurel;
    engine::Ref<engine::ui::Image> positionBadge;
    std::vector<std::string> spritesPerPosition;

private:
    REFLECT(ProgressionPopupBase);
};

/// The result of a trophy-road race (`ProgressionPopUp`): position, trophy change and crowns.
class ProgressionPopup : public ProgressionPopupBase {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::ProgressionPopUp; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void OnContinue();
    /// The bag area after a win, or after a loss when the cycle gives bags anyway: the race
    /// counter of the bag in force, or "full" when no slot is free and no bag came.
    void ShowTrainingBag(const EndGameOpenParam& param);

    engine::Ref<engine::SceneObject> crownsSceneObject;
    engine::Ref<engine::ui::Text> crownsNumberText;
    engine::Ref<engine::SceneObject> confettisFx;
    engine::Ref<engine::SceneObject> leagueProgressSceneObject;
    engine::Ref<engine::SceneObject> trainingCardSceneObject;
    engine::Ref<training::TrainingRaceCountUI> trainingRaceCountUI;
    engine::Ref<engine::ui::Text> progressionTrophiesToAdd;
    engine::render::Color positiveTrophiesColor{1, 1, 1, 1};
    engine::render::Color negativeTrophiesColor{1, 0, 0, 1};

private:
    REFLECT(ProgressionPopup);
};

/// The small trophy-road count that replaces the trophy-road page after a race once the mini
/// trophy road is unlocked (`TrophyRoadWidget`): the place, and the road's widget counting the
/// trophies from their old value to the new one.
class TrophyRoadPopup : public ProgressionPopupBase {
public:
    struct OpenParam {
        int32_t playerPosition = 0;
        int32_t baseTrophies = 0;
        int32_t trophiesToAdd = 0;
        /// Called when the popup closes.
        std::function<void()> onCloseCallback;
    };
    static constexpr float TIME_PER_TROPHY = 0.02f;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::TrophyRoadWidget; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnContinue();

    engine::Ref<TrophyRoadWidget> _trophyRoadWidget;

private:
    REFLECT(TrophyRoadPopup);

    OpenParam _openParam;
};

}  // namespace game
