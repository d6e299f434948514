#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "race/runtime/end_game_params.h"
#include "race/runtime/end_of_race_steps.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
}

namespace game {

class Character;
class CharacterAnimator;
class RaceBehavior;
class RaceManager;
class Currency;
class EndlessCycleManager;
class InventoryManager;
class TrophyRoadLevel;
class LeaderboardReward;
struct LeaderboardRewardElement;
namespace gamedata {
class UnlockCondition;
}  // namespace gamedata
using gamedata::UnlockCondition;

namespace events {
class AGameEvent;
class EventBusScriptable;
class GameEventLevel;
}  // namespace events
namespace training {
class TrainingPackData;
}
namespace uiflow {
class UIConfig;
class UIFlowPool;
}  // namespace uiflow

/// Dispatched on the game-wide bus when the result screen closes.
struct OnCloseEndGameView : events::IEvent {
    OnCloseEndGameView() = default;
    explicit OnCloseEndGameView(bool won) : hasWon(won) {}
    bool hasWon = false;
};

/// What the race leaderboard opens with: the finishers in finishing order and what the player's
/// row shows.
struct LeaderboardOpenParam {
    std::vector<engine::Ref<Character>> charactersInOrder;
    /// The trophy-road level the race was played from; none in an event race.
    std::shared_ptr<TrophyRoadLevel> trophyRoadLevel;
    /// The ranking that pays this race's places (the coming level's); empty when none is known.
    std::string leaderboardId;
    /// The event raced and the level played; none in a trophy-road race.
    std::shared_ptr<events::AGameEvent> gameEvent;
    std::shared_ptr<events::GameEventLevel> gameEventLevel;
    engine::Ref<Currency> trophies;
    int32_t overridePlayerTrophies = 0;
    int32_t overrideUIPlayerPower = 0;
};

/// Settles a race when the player's champ crosses the finish line, while the others may still
/// run: the position, the win, the trophy change, the crowns, one grant of every reward of the
/// race, and the chain of result screens that leads back to the menus.
///
/// The whole settlement, grant included, runs inside `SetEndGame` and the first step of its
/// frame routine; the screens that follow only present what was granted. A ranking that the
/// balancing lacks is logged and pays nothing, and the chain still runs. Main thread only.
class EndGameManager : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "EndGameManager";
    static constexpr const char* END_GAME_LOCATION = "endgame";
    static constexpr const char* END_GAME_MAIN_LEAGUE_LOCATION = "endgame_mainleague";
    static constexpr const char* END_GAME_EVENT_LOCATION = "endgame_event";
    static constexpr const char* MAIN_LEAGUE_SOURCE = "main_league";
    static constexpr const char* EVENT_SOURCE = "event";
    static constexpr const char* TOURNAMENT_ON_NEW_LEVEL_CROWNS_EXTRA_REWARD_ID =
        "trophy_road_newlevel_crowns";
    static constexpr const char* CROWNS_PER_POSITION_LEADERBOARD_ID =
        "leaderboard_tournament_endgame_crowns";

    /// Settles the race of the racers through the line so far, in finishing order, the player
    /// last: each gets its `currentPosition`, and the player's is their number. The race
    /// manager calls it when the player's champ finishes.
    void SetEndGame(const std::vector<engine::Ref<Character>>& charactersInOrder);

    /// True when the list holds a resource of at least 1 that the reward page shows: gold,
    /// gems, tickets, gadget tokens, chests, training cards, skins, emojis, squad currency,
    /// power-grind tickets, temporary currencies and coach icons.
    static bool IsGettingRealReward(const std::vector<ResourcePtr>& rewards);
    /// The element of the ranking `leaderboardId` for `position`, the last one past the table's
    /// end. A ranking the balancing lacks, or one without rows, is logged as an error and pays
    /// nothing (null), so the settlement and its screens go on; an empty id names no ranking.
    static const LeaderboardRewardElement* RewardFromTable(const std::string& leaderboardId,
                                                           int32_t position);

    /// Puts the player's champ on the result screens, posed for a win or a loss.
    void UpdatePlayer();
    void SetIsOpeningWheel(bool value) { _isOpeningWheel = value; }
    bool IsOpeningWheel() const { return _isOpeningWheel; }
    /// An event race of a gauge event whose level's ranking gives a reward wheel for the
    /// player's place: the wheel decides the gauge's gain, and its flow the way back.
    bool IsOnGaugeWheelEvent() const;
    void OnBuyEventButton();
    void OnLowMemory() { _lowMemoryWarningReceived = true; }
    bool LowMemoryWarningReceived() const { return _lowMemoryWarningReceived; }

    // The chain of result screens.
    void OpenLeaderboardPopup();
    void SetEndGameUI();
    void GoBackToMenus();
    void OpenRewardMenu();

    // The race being settled, for the result screens and tests.
    int32_t PlayerPosition() const { return _playerPosition; }
    bool HasWon() const { return _hasWon; }
    bool IsMainLeague() const { return _isMainLeague; }
    int32_t TrophiesToAdd() const { return _trophiesToAdd; }
    int32_t CrownsToAdd() const { return _crownsToAdd; }
    bool IsGettingReward() const { return _isGettingReward; }
    const std::vector<ResourcePtr>& GrantedRewards() const { return _grantedRewards; }
    const InventoryAnalyticsParams& GrantParams() const { return _grantParams; }
    const EndGameOpenParam& LastOpenParam() const { return _openParam; }
    const std::shared_ptr<events::AGameEvent>& CurrentGameEvent() const {
        return _currentGameEvent;
    }
    int32_t PreviousEventGaugeValue() const { return _previousEventGaugeValue; }
    int32_t NextEventGaugeValue() const { return _nextEventGaugeValue; }

    // Scene data.
    engine::Ref<Currency> trophies;
    engine::Ref<Currency> crowns;
    engine::Ref<engine::SceneObject> playerCamera;
    engine::Ref<engine::SceneObject> playerEndGame;
    engine::Ref<CharacterAnimator> playerEndGameAnimator;
    engine::Ref<InventoryManager> _inventoryManager;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
    engine::Ref<UnlockCondition> miniTrophyRoadCondition;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnStart() override;

private:
    REFLECT(EndGameManager);

    engine::Routine SetEndGameAsync();
    /// Once the shown champ's animator has its controller, the win or the lose pose.
    engine::Routine AnimateCharacter();
    /// Pays the trophy-road race by its ranking and the win streak; answers the streak flag.
    bool SettleTrophyRoadRace();
    /// Takes the event and level raced from the event center and, for a gauge event, the
    /// gauge's value before the race and after it (unless a wheel decides the gain).
    void SettleEventRace();
    /// A lost race of a wheel or gauge event that its level's ranking pays nothing for goes
    /// straight back, its level's random race and modifier drawn again.
    bool SkipsEventResult();
    /// Where the reward page leads back to after an event race.
    void AddEventScreenToReopen();
    /// The passed skin and league rewards the player lacks, granted silently.
    /// Past the road's end: whether the race finishes the current island and its cycle.
    void SettleIsland(int32_t reached);
    void GrantRetroactiveRewards();
    void SettleCrowns();
    void AddTrainingBag(std::vector<ResourcePtr>& rewards);
    void PrepareGrant();
    void Grant(std::vector<ResourcePtr>& rewards);
    void SetPlayerActive(bool active);
    /// What every result popup does as it opens: a light haptic tap, and the sounds of the race
    /// forgotten.
    void OnPopupOpen();

    /// The race manager's notice that the player's champ is through the line.
    void OnPlayerFinished(Character& player);
    /// Makes the race's leaderboard, hidden, as the race is set up: the frame of the player's
    /// finish then only fills and shows it.
    void PrepareLeaderboard(RaceBehavior& race);
    /// Makes ready, as the race is set up, the room that the grant of its finish records into.
    void KeepRoomForGrant(RaceBehavior& race);
    engine::Task<void> PrepareLeaderboardRows(engine::Ref<uiflow::UIFlowPool> pool,
                                              engine::Ref<uiflow::UIConfig> config);
    RaceManager* Races() const;
    /// The player's power as the leaderboard shows it.
    static int32_t PlayerPower();

    void OnOpenInGameLeaderboard(const uiflow::Payload& payload);
    void OnCloseInGameLeaderboard(const uiflow::Payload& payload);
    void OnOpenProgressionPopUp(const uiflow::Payload& payload);
    void OnOpenEventProgressionPopUp(const uiflow::Payload& payload);
    void OnCloseEventProgressionPopUp(const uiflow::Payload& payload);
    void OnCloseProgressionPopUp(const uiflow::Payload& payload);
    void OnCloseNewLeaguePopup(const uiflow::Payload& payload);
    void OnOpenRewardPage(const uiflow::Payload& payload);
    void OnCloseEndGameViewScreen(const uiflow::Payload& payload);
    void OnCloseTrophyRoadPopup();
    engine::Routine WaitForIslandThenCloseResult();
    void OnCloseTrophyCupInfoPopup(const uiflow::Payload& payload);
    void OnCloseChampionLeagueCupsPage(const uiflow::Payload& payload);
    void OnOpenChampionLeagueCupsPage(const uiflow::Payload& payload);
    /// The cups page after a race past the road's end, with the reward page first when asked.
    void OpenChampionLeagueCupsPage(bool rewardPageFirst);
    EndlessCycleManager* Endless() const;
    void CloseEndGameView(const uiflow::Payload& payload);
    void CleanResources(const uiflow::Payload& payload);
    void NextAfterResult();
    /// Counts the race as won or lost in the interstitial rules, when ads run.
    static void CountRaceInAdRules(bool won);

    int32_t _baseTrophies = 0;
    int32_t _maxTrophiesReached = 0;
    int32_t _trophiesToAdd = 0;
    int32_t _leaderboardTrophiesToDisplay = 0;
    int32_t _playerPosition = 0;
    std::vector<engine::Ref<Character>> _charactersInOrder;
    /// The leaderboard's opening record for the race under way, made as it loads.
    std::shared_ptr<LeaderboardOpenParam> _leaderboardParam;
    bool _isGettingBronzeLeague = false;
    bool _isMainLeague = true;
    bool _hasWon = false;
    int32_t _previousEventGaugeValue = 0;
    int32_t _nextEventGaugeValue = 0;
    int32_t _playerCurrentPowerLevel = 0;
    bool _isGettingReward = false;
    bool _reachIslandCycle = false;
    bool _isFinishingIsland = false;
    bool _isFinishingCycle = false;
    engine::Routine _waitForIsland;
    engine::Routine _animateCharacter;
    bool _isOpeningWheel = false;
    bool _receivedATrainingCard = false;
    std::shared_ptr<const training::TrainingPackData> _trainingPackData;
    int32_t _crownsToAdd = 0;
    int32_t _delayedCrownsToAdd = 0;
    std::string _trophyRoadLeaderboardId;
    std::shared_ptr<TrophyRoadLevel> _currentTrophyRoadLevel;
    std::shared_ptr<events::AGameEvent> _currentGameEvent;
    std::shared_ptr<events::GameEventLevel> _currentGameEventLevel;
    ResourcePtr _leaderboardReward;
    bool _lowMemoryWarningReceived = false;
    /// The registration of `OnLowMemory` with the platform's notice, from `Awake` to `OnDestroy`.
    uint64_t _lowMemoryToken = 0;
    engine::Task<void> _preparingLeaderboard;
    std::vector<ResourcePtr> _grantedRewards;
    InventoryAnalyticsParams _grantParams;
    RewardsVisibilityParams _grantVisibility;
    /// What the race settled, as the steps of other features see it.
    EndOfRace _endOfRace;
    EndGameOpenParam _openParam;
    mutable engine::Ref<RaceManager> _raceManager;
};

}  // namespace game
