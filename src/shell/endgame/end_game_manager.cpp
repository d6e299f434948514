/*
 * Settles a finished race and leads the player from the leaderboard back to the menus. The
 * player's finish runs SetEndGame, which works out position, win and gains from the state before
 * the race, opens the leaderboard and starts the grant of the rewards. From there UI listeners
 * drive the flow: closing one screen opens the next, and the flags left by the settlement choose
 * the branch. At fixed points EndOfRaceSteps gets the shared _endOfRace record and may take a step
 * over. SetEndGame has to reset this state first, since the later handlers read the fields and not
 * the race.
 */
#include "shell/endgame/end_game_manager.h"
#include "shell/endgame/end_game_screens.h"

#include "progression/road/trophy_road_menu.h"

#include <fmt/format.h>

#include <optional>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/levels/game_event_level.h"
#include "gadgets/screens/lobby_open_type.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "platform/low_memory.h"
#include "progression/road/champion_league_cups_page.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "progression/trophyroad/win_streak_manager.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/online_matchmaking.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_manager.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/camera_manager.h"
#include "rewards/page/reward_manager.h"
#include "rewards/wheel/wheel_end_of_race.h"
#include "services/core/services_manager.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/ads/rules/ad_rules.h"
#include "shop/ads/service/ads_service.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"
#include "ui/service/haptics/haptic_feedback_service.h"

namespace game {

using uiflow::CallbackDelegate;
using uiflow::OpenType;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = uiflow::UIFlowManager::State;

namespace {

// Asks just whether the flow has a config for the screen and drops the config itself. The chain of
// screens uses this to step over those a flow does not have.
bool HasScreen(UIIds id) {
    uiflow::UIConfig* config = nullptr;
    return UIFlowManager::TryGetConfig(id, config);
}

// Without a game manager the race counts as a main-league one.
bool IsMainLeagueLobby() {
    GameManager* gameManager = GameManager::Instance();
    return !gameManager || gameManager->CurrentLobbyType() == LobbyType::League;
}

TrophyRoadManager* TrophyRoad() { return RunningManager<TrophyRoadManager>(); }

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

EndGameManager* RunningEndGame() { return RunningManager<EndGameManager>(); }

// The wheel, below the end of race, reaches it through these when it spins from a result.
[[maybe_unused]] const bool registeredWheelCalls =
    (rewards::WheelEndOfRace::Register({
         .refreshChamp =
             [] {
                 // The manager is looked up at the call and not captured, because this
                 // registration runs during static initialisation, ahead of the managers. With
                 // none running, the call does nothing.
                 if (EndGameManager* endGame = RunningEndGame()) endGame->UpdatePlayer();
             },
         .wheelEnds =
             [] {
                 if (EndGameManager* endGame = RunningEndGame()) endGame->SetIsOpeningWheel(true);
             },
     }),
     true);

}  // namespace

void EndGameManager::Awake() {
    AMonoManager::Awake();
    // Each state, screen and method added here needs its match in OnDestroy, which builds the same
    // delegate again to remove it. A listener added without that match would stay registered after
    // this object is gone.
    const auto add = [this](State state, UIIds id, void (EndGameManager::*method)(const Payload&)) {
        UIFlowManager::AddListener(state, id, CallbackDelegate(this, method));
    };
    add(State::Open, UIIds::InGameLeaderboard, &EndGameManager::OnOpenInGameLeaderboard);
    add(State::Open, UIIds::ProgressionPopUp, &EndGameManager::OnOpenProgressionPopUp);
    add(State::Open, UIIds::EventProgressionPopup, &EndGameManager::OnOpenEventProgressionPopUp);
    add(State::Close, UIIds::EventProgressionPopup, &EndGameManager::OnCloseEventProgressionPopUp);
    add(State::Open, UIIds::RewardPage, &EndGameManager::OnOpenRewardPage);
    add(State::Close, UIIds::InGameLeaderboard, &EndGameManager::OnCloseInGameLeaderboard);
    // The power grind popup closes into the same handler as the leaderboard, so either one leads
    // on to SetEndGameUI.
    add(State::Close, UIIds::InGamePowerGrindEndPopup, &EndGameManager::OnCloseInGameLeaderboard);
    add(State::Close, UIIds::ProgressionPopUp, &EndGameManager::OnCloseProgressionPopUp);
    add(State::Close, UIIds::BronzeLeaguePopUp, &EndGameManager::OnCloseNewLeaguePopup);
    add(State::Close, UIIds::EndGameView, &EndGameManager::OnCloseEndGameViewScreen);
    // The lambda holds a bare this, so it must not outlive the manager. The token is what
    // OnDestroy hands back to drop it.
    _lowMemoryToken = platform::LowMemory::AddListener([this] { OnLowMemory(); });
}

void EndGameManager::OnDestroy() {
    platform::LowMemory::RemoveListener(_lowMemoryToken);
    _lowMemoryToken = 0;
    // The cached reference is read directly and not through Races(), so that tearing down does not
    // look up a race manager this object never subscribed to.
    if (RaceManager* races = _raceManager.Get()) {
        races->OnCharacterRaceFinished.Remove(this, &EndGameManager::OnPlayerFinished);
        races->OnRaceLoaded.Remove(this, &EndGameManager::PrepareLeaderboard);
        races->OnRaceLoaded.Remove(this, &EndGameManager::KeepRoomForGrant);
    }
    if (UIFlowManager::ConfigsSet()) {
        const auto remove = [this](State state, UIIds id,
                                   void (EndGameManager::*method)(const Payload&)) {
            UIFlowManager::RemoveListener(state, id, CallbackDelegate(this, method));
        };
        remove(State::Open, UIIds::InGameLeaderboard, &EndGameManager::OnOpenInGameLeaderboard);
        remove(State::Open, UIIds::ProgressionPopUp, &EndGameManager::OnOpenProgressionPopUp);
        remove(State::Open, UIIds::EventProgressionPopup,
               &EndGameManager::OnOpenEventProgressionPopUp);
        remove(State::Close, UIIds::EventProgressionPopup,
               &EndGameManager::OnCloseEventProgressionPopUp);
        remove(State::Open, UIIds::RewardPage, &EndGameManager::OnOpenRewardPage);
        // This listener and the three for the cup screens below are not added in Awake but in the
        // middle of the flow. They are removed here in case the manager goes while one of them is
        // still waiting.
        remove(State::Open, UIIds::MainPage, &EndGameManager::CleanResources);
        remove(State::Close, UIIds::InGameLeaderboard, &EndGameManager::OnCloseInGameLeaderboard);
        remove(State::Close, UIIds::InGamePowerGrindEndPopup,
               &EndGameManager::OnCloseInGameLeaderboard);
        remove(State::Close, UIIds::ProgressionPopUp, &EndGameManager::OnCloseProgressionPopUp);
        remove(State::Close, UIIds::BronzeLeaguePopUp, &EndGameManager::OnCloseNewLeaguePopup);
        remove(State::Close, UIIds::EndGameView, &EndGameManager::OnCloseEndGameViewScreen);
        remove(State::Close, UIIds::TrophyCupInfoPopup, &EndGameManager::OnCloseTrophyCupInfoPopup);
        remove(State::Close, UIIds::ChampionLeagueCupsPage,
               &EndGameManager::OnCloseChampionLeagueCupsPage);
        remove(State::Open, UIIds::ChampionLeagueCupsPage,
               &EndGameManager::OnOpenChampionLeagueCupsPage);
    }
    AMonoManager::OnDestroy();
}

void EndGameManager::OnStart() {
    // The race manager tells of the player's finish; it starts before the end of race.
    if (RaceManager* races = Races()) {
        // The finish starts the settlement. The two load listeners work ahead of it, so that the
        // frame of the finish has less left to do.
        races->OnCharacterRaceFinished.Add(this, &EndGameManager::OnPlayerFinished);
        races->OnRaceLoaded.Add(this, &EndGameManager::PrepareLeaderboard);
        races->OnRaceLoaded.Add(this, &EndGameManager::KeepRoomForGrant);
    }
    SetIsStarted(true);
}

int32_t EndGameManager::PlayerPower() {
    auto* trainings = training::TrainingManager::Instance();
    return trainings ? trainings->GetTotalPower(&trainings->GetPowerTrainingContainer()) : 0;
}

// The reference is filled on first use and looked up again whenever it is empty. The result can
// still be null, so callers have to test it.
RaceManager* EndGameManager::Races() const {
    if (!_raceManager) {
        GameManager* gameManager = GameManager::Instance();
        if (gameManager) _raceManager = gameManager->GetManager<RaceManager>();
    }
    return _raceManager.Get();
}

// The character passed in is not used: the settlement takes the whole finishing order from the
// race manager, and without one nothing is settled.
void EndGameManager::OnPlayerFinished(Character&) {
    if (RaceManager* races = Races()) SetEndGame(races->charactersInOrder);
}

void EndGameManager::PrepareLeaderboard(RaceBehavior&) {
    // The finish fills this race's record of the leaderboard's opening in room made now.
    _leaderboardParam = std::make_shared<LeaderboardOpenParam>();
    // The record is made before the checks below, so it is there even when the rows cannot be
    // prepared. A new one is needed for each race because OpenLeaderboardPopup moves the last one
    // out.
    _leaderboardParam->charactersInOrder.reserve(RaceManager::MAX_NUMBER_OF_CHARACTERS);
    auto* pool = engine::Resources::Load<uiflow::UIFlowPool>("UIFlow/UIFlowPool");
    uiflow::UIConfig* config = nullptr;
    if (!pool || !UIFlowManager::ConfigsSet() ||
        !UIFlowManager::TryGetConfig(UIIds::InGameLeaderboard, config))
        return;
    _preparingLeaderboard = PrepareLeaderboardRows(pool, config);
}

void EndGameManager::KeepRoomForGrant(RaceBehavior&) {
    // The assigned inventory comes first and the global instance stands in when none is assigned.
    // The grants further down choose in the same way.
    InventoryManager* inventory =
        _inventoryManager ? _inventoryManager.Get() : InventoryManager::Instance();
    if (inventory) inventory->KeepRoomForGrant();
    // What the finish saves over: the slot a won training bag goes into, and the week's levels
    // around the trophies the race moves.
    if (auto* trainings = training::TrainingManager::Instance()) trainings->MakeRoomForNewPack();
    TrophyRoadManager* road = TrophyRoad();
    if (WeeklyThemeManager* weekly = road ? road->GetWeeklyThemeManager() : nullptr)
        weekly->MakeRoomForSaves();
}

engine::Task<void> EndGameManager::PrepareLeaderboardRows(engine::Ref<uiflow::UIFlowPool> pool,
                                                          engine::Ref<uiflow::UIConfig> config) {
    // Both references are parameters taken by value, which a coroutine keeps in its own frame, so
    // they still hold after this wait. The element can come back empty or without a leaderboard,
    // and then no rows are prepared.
    uiflow::UIFlowElement* element = co_await pool->AsyncGetUIFlowElement(config);
    // The rows' coach icons and gadgets are made now too, and each racer's row filled: the
    // finish only orders them and sets each place's gain.
    RaceManager* races = Races();
    if (LeaderBoardUI* board = element ? element->GetComponent<LeaderBoardUI>() : nullptr)
        board->PrepareRows(races ? races->charactersOnRace : std::vector<engine::Ref<Character>>{},
                           PlayerPower());
}

// ---- Settlement ----

void EndGameManager::SetEndGame(const std::vector<engine::Ref<Character>>& charactersInOrder) {
    // A copy is kept, since the leaderboard and the steps read the order after this call, while
    // the race manager's list is its own to change.
    _charactersInOrder = charactersInOrder;
    const auto finishers = static_cast<int32_t>(charactersInOrder.size());
    // The player finishes last of those through the line so far.
    _playerPosition = finishers;
    // Positions follow the index, so an empty entry still takes up its place. With the player at
    // index 2 of a list of five, _playerPosition becomes 3; if no entry is the player, it stays at
    // 5.
    for (int32_t i = 0; i < finishers; ++i) {
        Character* character = charactersInOrder[static_cast<size_t>(i)].Get();
        if (!character) continue;
        character->currentPosition = i + 1;
        if (character->isPlayer) _playerPosition = i + 1;
    }
    // Both counts are read before anything is granted. The later screens start from them and add
    // the gain, so reading the currency again after Grant would count the race twice.
    _baseTrophies = trophies ? trophies->CurrentValue() : 0;
    _maxTrophiesReached = trophies ? trophies->MaxCurrencyReached() : 0;
    // The settling methods return early when a table, reward or event is lacking. These resets
    // make such a race one without gain instead of one with the last race's values.
    _trophiesToAdd = 0;
    _leaderboardTrophiesToDisplay = 0;
    _leaderboardReward = nullptr;
    TrophyRoadManager* road = TrophyRoad();
    _currentTrophyRoadLevel = road ? road->GetTrophyRoadLevelFromTrophies(_baseTrophies) : nullptr;
    _playerCurrentPowerLevel = PlayerPower();

    bool inWinStreak = false;
    if (IsMainLeagueLobby()) {
        _isMainLeague = true;
        // Positions 1 to 3 win whatever the size of the field.
        _hasWon = _playerPosition < 4;
        inWinStreak = SettleTrophyRoadRace();
    } else {
        _isMainLeague = false;
        _hasWon = false;
        SettleEventRace();
    }

    // The last race's flags are cleared here, before SetEndGameAsync and the wheel can set them
    // for this one.
    _isGettingBronzeLeague = false;
    _isGettingReward = false;
    _isOpeningWheel = false;
    _receivedATrainingCard = false;
    _isFinishingIsland = false;

    const int32_t reached = _baseTrophies + _trophiesToAdd;
    const int32_t levelEnd = _currentTrophyRoadLevel ? _currentTrophyRoadLevel->ToTrophies() : 0;
    _endOfRace = {};
    _endOfRace.playerPosition = _playerPosition;
    _endOfRace.isMainLeague = _isMainLeague;
    _endOfRace.hasWon = _hasWon;
    _endOfRace.inWinStreak = inWinStreak;
    // True when this race takes the player past the end of the current level for the first time.
    // With a level ending at 100, a best of 95 and a race from 90 to 102, all three tests hold.
    // With a best of 110 the first test fails, as the level was finished before.
    _endOfRace.reachesNewLevel =
        reached > _maxTrophiesReached && _maxTrophiesReached < levelEnd && reached >= levelEnd;
    // The record points at the member and not at the caller's list, so the pointer stays valid for
    // the steps that run on later screens.
    _endOfRace.charactersInOrder = &_charactersInOrder;
    // An event's race is settled by its feature, which decides the win by its level's condition.
    EndOfRaceSteps::Run(EndOfRaceSteps::Phase::Settle, _endOfRace);
    // A step may have changed the win, so it is read back before the ad rules, the champ's pose
    // and the result screen use it.
    _hasWon = _endOfRace.hasWon;
    CountRaceInAdRules(_hasWon);
    SettleCrowns();

    // The racers still running get their last places.
    if (RaceManager* races = Races(); races && races->IsRacing()) races->UpdatePosition(true);
    // The leaderboard opens before the rewards are granted. It needs just the settled values,
    // which from here on do not depend on the grant.
    OpenLeaderboardPopup();
    if (uiflow::SoundManager* sounds = Sounds()) {
        sounds->UnloadRaceSoundAssets();
        sounds->LoadClipsForCategory("UI");
    }
    SetEndGameAsync();
}

const LeaderboardRewardElement* EndGameManager::RewardFromTable(const std::string& leaderboardId,
                                                                int32_t position) {
    // An empty id, as when no level was found, gives null without a log entry. A set id whose
    // table or row is missing is logged. In both cases the caller pays nothing from the ranking.
    if (leaderboardId.empty()) return nullptr;
    const LeaderboardReward* table = nullptr;
    if (!LeaderboardRewardManager::TryGetLeaderboardById(leaderboardId, table) || !table) {
        engine::Log::Error("[SetEndGame] Couldn't find leaderboard with id : " + leaderboardId,
                           LOG_EMITTER);
        return nullptr;
    }
    const LeaderboardRewardElement* element = table->GetRewardFromPosition(position, true);
    if (!element) {
        engine::Log::Error("[SetEndGame] The leaderboard " + leaderboardId + " has no rows",
                           LOG_EMITTER);
    }
    return element;
}

bool EndGameManager::SettleTrophyRoadRace() {
    TrophyRoadManager* road = TrophyRoad();
    // The race pays by the ranking of the level it leads to; at the road's end, of its own.
    TrophyRoadLevelPtr next =
        road ? road->GetNextTrophyRoadLevelFromTrophies(_baseTrophies) : nullptr;
    if (!next && road) next = road->GetTrophyRoadLevelFromTrophies(_baseTrophies);
    _trophyRoadLeaderboardId = next ? next->LeaderBoardId() : std::string();
    // The streak is read before the next line records this race, so the multiplier below goes by
    // the answer from before that change.
    const bool inWinStreak = WinStreakManager::IsInWinStreak(_playerPosition);
    WinStreakManager::SetWinStreakAfterGame(_playerPosition);
    const LeaderboardRewardElement* element =
        RewardFromTable(_trophyRoadLeaderboardId, _playerPosition);
    if (!element) return inWinStreak;
    int32_t quantity = element->resourceQuantity;
    // In the endless cycle a loss never drops below the current island's first level.
    if (road && road->IsInEndlessCycle()) {
        const EndlessCycleManager* endless = road->GetEndlessCycleManager();
        const auto& island = endless ? endless->CurrentGeneratedIsland() : nullptr;
        if (island && !island->Levels().empty()) {
            // With a base of 1010, a loss of 15 and an island starting at 1000, the race would end
            // at 995, so the loss is cut to 1000 - 1010 = -10. The cut comes before the win-streak
            // multiplier, which works on the cut value.
            const int32_t floor = island->Levels().front()->FromTrophies();
            if (_baseTrophies + quantity < floor) quantity = floor - _baseTrophies;
        }
    }
    _leaderboardReward =
        InventoryResourceFactory::ResourceFromResourceId(element->resourceId, quantity);
    if (!_leaderboardReward) return inWinStreak;
    _leaderboardReward->SetQuantity(
        WinStreakManager::GetMultipliedValueFromGame(_leaderboardReward->Quantity(), inWinStreak));
    // Both amounts are taken from the resource after the multiplier. That same resource goes into
    // the rewards, so the screens and the grant agree.
    _trophiesToAdd = _leaderboardTrophiesToDisplay = _leaderboardReward->Quantity();
    return inWinStreak;
}

void EndGameManager::SettleEventRace() {
    auto* center = events::EventCenterManager::Instance();
    _currentGameEvent = center ? center->CurrentGameEvent() : nullptr;
    _currentGameEventLevel = _currentGameEvent ? _currentGameEvent->CurrentEventLevel() : nullptr;
    // The two values start equal and each early return below leaves them equal, which means no
    // gain. With a currency at 40 and a row that pays 15, they end as 40 and 55.
    _previousEventGaugeValue = _nextEventGaugeValue = 0;
    const auto gauge = std::dynamic_pointer_cast<events::GaugeGameEvent>(_currentGameEvent);
    const auto road = gauge ? gauge->Road() : nullptr;
    Currency* currency = road ? road->LinkedCurrency() : nullptr;
    if (!currency) return;
    _previousEventGaugeValue = _nextEventGaugeValue = currency->CurrentValue();
    if (!_currentGameEventLevel) return;
    const std::string& tableId = _currentGameEventLevel->RawRewardId();
    // A wheel at the head of the ranking decides the gain once it has turned.
    std::string wheelId;
    if (LeaderboardRewardManager::TryGetLeaderboardWheel(tableId, wheelId, -1)) return;
    const LeaderboardReward* table = nullptr;
    if (!LeaderboardRewardManager::TryGetLeaderboardById(tableId, table) || !table) return;
    if (const LeaderboardRewardElement* element =
            table->GetRewardFromPosition(_playerPosition, true))
        _nextEventGaugeValue += element->resourceQuantity;
}

// Here the player's own position is passed, where SettleEventRace passes -1, so the answer depends
// on where the player finished.
bool EndGameManager::IsOnGaugeWheelEvent() const {
    if (IsMainLeagueLobby() || !_currentGameEventLevel) return false;
    if (!std::dynamic_pointer_cast<events::GaugeGameEvent>(_currentGameEvent)) return false;
    std::string wheelId;
    return LeaderboardRewardManager::TryGetLeaderboardWheel(_currentGameEventLevel->RawRewardId(),
                                                            wheelId, _playerPosition);
}

// Tells whether a lost event race goes straight to the menus, and is more than a query: when it
// returns true it has also reset the level's random race and modifier. Call it just where the
// result is really about to be skipped.
bool EndGameManager::SkipsEventResult() {
    if (_isMainLeague || _hasWon || !_currentGameEvent || !_currentGameEventLevel) return false;
    const LeaderboardReward* table = nullptr;
    // A row for the player's place means there is something to show, so the result screen stays.
    if (LeaderboardRewardManager::TryGetLeaderboardById(_currentGameEventLevel->RawRewardId(),
                                                        table) &&
        table && table->GetRewardFromPosition(_playerPosition, false))
        return false;
    const auto type = _currentGameEvent->ProgressType();
    // Events with another kind of progress keep their result screen, even after a loss without a
    // row.
    if (type != events::GameEventProgressType::Random &&
        type != events::GameEventProgressType::Gauge)
        return false;
    _currentGameEventLevel->ResetRandomRaceFromPool();
    _currentGameEventLevel->ResetRandomModifierFromPool();
    return true;
}

// The crowns a settling step added are counted at once; the rewards pay them with the race.
void EndGameManager::SettleCrowns() {
    // The count is taken from the record after the Settle phase. With no event bus no event goes
    // out, yet _crownsToAdd is set all the same, and the rewards and the result screen read it
    // from there.
    _crownsToAdd = _endOfRace.crownsToAdd;
    _delayedCrownsToAdd = 0;
    if (_crownsToAdd == 0 || !_eventBusScriptable) return;
    auto increase = std::make_shared<CurrencyIncreaseEvent>();
    increase->currency = crowns;
    increase->quantity = _crownsToAdd + _delayedCrownsToAdd;
    _eventBusScriptable->GetEventBus().DispatchEvent(increase);
}

engine::Routine EndGameManager::SetEndGameAsync() {
    std::vector<ResourcePtr> rewards;
    if (_isMainLeague) {
        TrophyRoadManager* road = TrophyRoad();
        const int32_t reached = _baseTrophies + _trophiesToAdd;
        const int32_t champion = road ? road->ChampionTrophiesValue() : 0;
        // True just for the race that crosses the champion mark. With the mark at 3000, going from
        // 2990 to 3005 sets it, while starting from 3000 does not.
        _reachIslandCycle = road && _baseTrophies < champion && champion <= reached;
        // A loss goes in as a negative quantity and is granted in the same way as a gain. Just a
        // zero is left out.
        if (_leaderboardReward && _leaderboardReward->Quantity() != 0)
            rewards.push_back(_leaderboardReward);
        _isGettingBronzeLeague = false;
        // Levels pay from the best count ever reached and not from the current one, so a player
        // who fell back is not paid twice for a level. With a best of 120, reaching 95 asks for
        // nothing, and reaching 130 asks for the levels between 120 and 130.
        if (road && reached > _maxTrophiesReached) {
            const auto finished =
                road->GetTrophyRoadLevelsFinishedFromTrophiesRange(_maxTrophiesReached, reached);
            if (!finished.empty()) {
                if (RaceManager* races = Races())
                    races->SetNbTrophyRoadRacesPlayedSinceLastNewRace(0);
            }
            const auto levelRewards = road->GetRewardListFromTrophyRoadLevels(finished);
            rewards.insert(rewards.end(), levelRewards.begin(), levelRewards.end());
            _isGettingBronzeLeague =
                TrophyRoadHelper::ContainsLeague(finished, TrophyRoadHelper::BRONZE_LEAGUE_ID);
        }
        AddTrainingBag(rewards);
        // This has to run before the flags are copied into _endOfRace and before PrepareGrant,
        // which picks the grant's location by _isFinishingIsland.
        SettleIsland(reached);
        if (_crownsToAdd + _delayedCrownsToAdd != 0)
            rewards.push_back(
                std::make_shared<CrownsInventoryResource>(_crownsToAdd + _delayedCrownsToAdd));
    }
    _endOfRace.finishesIsland = _isFinishingIsland;
    _endOfRace.finishesCycle = _isFinishingCycle;
    // The steps get the address of the list itself and not a copy, so what it holds after this
    // phase is what gets tested and granted below.
    _endOfRace.rewards = &rewards;
    EndOfRaceSteps::Run(EndOfRaceSteps::Phase::Rewards, _endOfRace);
    // The test follows the Rewards phase so that it sees the full list, and it precedes
    // PrepareGrant, which passes the answer on as the visibility of the grant.
    _isGettingReward = IsGettingRealReward(rewards);
    // These rewards are granted before the hold below begins, so they do not fall under it.
    if (_isMainLeague) GrantRetroactiveRewards();
    PrepareGrant();
    // Grant reads these two members after the BeforeGrant phase, so a change made through the
    // pointers in that phase reaches the grant.
    _endOfRace.grantParams = &_grantParams;
    _endOfRace.visibility = &_grantVisibility;
    {
        // Whatever the settlement grants from here on moves the missions when the end-of-race
        // view opens, not while the rewards are shown.
        InventoryManager* inventory =
            _inventoryManager ? _inventoryManager.Get() : InventoryManager::Instance();
        // It is optional because there may be no inventory. The object is destroyed at the end of
        // this block, so the hold also covers the AfterGrant phase.
        std::optional<RewardEventsHold> hold;
        if (inventory) hold.emplace(inventory->HoldRewardEvents());
        EndOfRaceSteps::Run(EndOfRaceSteps::Phase::BeforeGrant, _endOfRace);
        Grant(rewards);
        EndOfRaceSteps::Run(EndOfRaceSteps::Phase::AfterGrant, _endOfRace);
    }
    // The list lives only in this routine.
    _endOfRace.rewards = nullptr;
    co_await engine::NextFrame{};
}

void EndGameManager::SettleIsland(int32_t reached) {
    TrophyRoadManager* road = TrophyRoad();
    // Below the champion mark no island is finished, and the flag stays as SetEndGame cleared it.
    if (!road || !road->IsAboveChampion()) return;
    _isFinishingIsland = reached >= road->MaxTrophiesGeneratedLevel();
    _isFinishingCycle = false;
    if (!_isFinishingIsland) return;
    const EndlessCycleManager* endless = road->GetEndlessCycleManager();
    const auto& island = endless ? endless->CurrentGeneratedIsland() : nullptr;
    const auto& cycle = endless ? endless->CurrentGeneratedCycle() : nullptr;
    if (!island) return;
    // The test takes island numbers as starting at 0: in a cycle of 5 islands, number 4 gives 4 +
    // 1 == 5 and is the last. That one ends the cycle, and the count per island below is then left
    // alone.
    _isFinishingCycle = cycle && island->IslandNumber() + 1 == cycle->TotalIslandCount();
    if (_isFinishingCycle) return;
    InventoryManager* inventory =
        _inventoryManager ? _inventoryManager.Get() : InventoryManager::Instance();
    if (!inventory) return;
    // Finished islands are counted in the inventory under a resource named after the island, so an
    // id of 7 raises island_7 by one.
    const std::string islandResource = "island_" + island->IslandID();
    inventory->SetQuantity(islandResource, inventory->GetQuantity(islandResource) + 1);
}

void EndGameManager::GrantRetroactiveRewards() {
    TrophyRoadManager* road = TrophyRoad();
    if (!road) return;
    // The trophies from before the race are used, as this race's own gain is paid by Grant. The
    // separate location keeps the two grants apart in the analytics.
    auto retroactive = road->GetRetroactiveRewardsFromTrophies(_baseTrophies);
    if (retroactive.empty()) return;
    InventoryManager* inventory =
        _inventoryManager ? _inventoryManager.Get() : InventoryManager::Instance();
    if (!inventory) return;
    InventoryAnalyticsParams params;
    params.location = "endgame-retroactiveRewards";
    params.source = "Free";
    inventory->AddResourcesToInventory(retroactive, RewardsVisibilityParams{}, params);
}

void EndGameManager::PrepareGrant() {
    _grantParams = {};
    if (_isMainLeague) {
        _grantParams.source = MAIN_LEAGUE_SOURCE;
        _grantParams.location = _isFinishingIsland ? "end_island" : END_GAME_MAIN_LEAGUE_LOCATION;
    } else {
        _grantParams.source = EVENT_SOURCE;
        _grantParams.location = END_GAME_EVENT_LOCATION;
    }
    _grantVisibility = {};
    _grantVisibility.addRewards = _isGettingReward;
}

void EndGameManager::Grant(std::vector<ResourcePtr>& rewards) {
    // The copy is made before the empty check, so a race without rewards also clears what the last
    // one left here.
    _grantedRewards = rewards;
    if (rewards.empty()) return;
    InventoryManager* inventory =
        _inventoryManager ? _inventoryManager.Get() : InventoryManager::Instance();
    if (!inventory) {
        engine::Log::Error("[SetEndGameAsync] No inventory manager to grant the race's rewards",
                           LOG_EMITTER);
        return;
    }
    inventory->AddResourcesToInventory(rewards, _grantVisibility, _grantParams);
}

// The answer decides whether the reward page opens. The crowns and training bag classes this file
// creates are not named in the list, and a loss is passed over because its quantity is below 1.
bool EndGameManager::IsGettingRealReward(const std::vector<ResourcePtr>& rewards) {
    for (const ResourcePtr& reward : rewards) {
        if (!reward || reward->Quantity() < 1) continue;
        // A dynamic_cast also accepts classes derived from those named, so a new kind of reward
        // needs a line of its own unless it derives from one of them.
        const IInventoryResource* r = reward.get();
        if (dynamic_cast<const GoldInventoryResource*>(r) ||
            dynamic_cast<const GemsInventoryResource*>(r) ||
            dynamic_cast<const TicketsInventoryResource*>(r) ||
            dynamic_cast<const EquipmentTokenInventoryResource*>(r) ||
            dynamic_cast<const ChestInventoryResource*>(r) ||
            dynamic_cast<const TrainingCardInventoryResource*>(r) ||
            dynamic_cast<const SkinInventoryResource*>(r) ||
            dynamic_cast<const EmojiInventoryResource*>(r) ||
            dynamic_cast<const SquadCurrencyInventoryResource*>(r) ||
            dynamic_cast<const PowerGrindTicketResource*>(r) ||
            dynamic_cast<const TemporaryCurrencyInventoryResource*>(r) ||
            dynamic_cast<const CoachIconInventoryResource*>(r))
            return true;
    }
    return false;
}

// ---- Champ display ----

void EndGameManager::SetPlayerActive(bool active) {
    // The camera and the champ are switched together so that neither is left on alone. Either may
    // be unset.
    if (playerCamera) playerCamera->SetActive(active);
    if (playerEndGame) playerEndGame->SetActive(active);
}

void EndGameManager::UpdatePlayer() {
    // A wheel event's result is the wheel, which the champ would hide.
    const bool wheelEvent =
        !_isMainLeague && _currentGameEvent &&
        _currentGameEvent->ProgressType() == events::GameEventProgressType::Random;
    if (wheelEvent || EndOfRaceSteps::TryRoute(EndOfRaceSteps::Point::HidesChamp, _endOfRace)) {
        SetPlayerActive(false);
        return;
    }
    // The champ has to be active before the routine starts, because AnimateCharacter gives up at
    // once when the object is not active in the hierarchy.
    SetPlayerActive(true);
    _animateCharacter = AnimateCharacter();
}

engine::Routine EndGameManager::AnimateCharacter() {
    if (!playerEndGame || !playerEndGame->ActiveInHierarchy() || !playerEndGameAnimator) co_return;
    // The animator is tested again in every round, since it can go away during the wait. The step
    // is asked only after a controller exists, because the first test cuts the second short.
    while (playerEndGameAnimator &&
           (!playerEndGameAnimator->CharacterAnimatorController() ||
            EndOfRaceSteps::TryRoute(EndOfRaceSteps::Point::ChampNotReady, _endOfRace)))
        co_await engine::NextFrame{};
    if (!playerEndGameAnimator) co_return;
    playerEndGameAnimator->SetIdleState(_hasWon ? IdleType::WIN : IdleType::LOSE);
}

void EndGameManager::OnBuyEventButton() {
    SetPlayerActive(false);
    // The answer is not used. If no step takes this point, hiding the champ is all the button
    // does.
    EndOfRaceSteps::TryRoute(EndOfRaceSteps::Point::BuyEvent, _endOfRace);
}

// ---- The chain of result screens ----

void EndGameManager::OpenLeaderboardPopup() {
    // Each race opens the leaderboard with a record of its own, made as it loaded.
    std::shared_ptr<LeaderboardOpenParam> param = std::exchange(_leaderboardParam, nullptr);
    // When no record was made at load, one is made now, so the popup still opens and just pays for
    // the allocation at the finish.
    if (!param) param = std::make_shared<LeaderboardOpenParam>();
    // The assignment reuses the room reserved while the race loaded, so it does not allocate as
    // long as the racers fit into it.
    param->charactersInOrder.assign(_charactersInOrder.begin(), _charactersInOrder.end());
    param->trophies = trophies;
    param->overrideUIPlayerPower = _playerCurrentPowerLevel;
    if (_isMainLeague) {
        param->trophyRoadLevel = _currentTrophyRoadLevel;
        // The rows show what the places of this race pay: the ranking the settlement read.
        param->leaderboardId = _trophyRoadLeaderboardId;
        param->overridePlayerTrophies = _leaderboardTrophiesToDisplay;
    } else {
        param->gameEvent = _currentGameEvent;
        param->gameEventLevel = _currentGameEventLevel;
    }
    // A true answer means that a step takes this point over, so the usual screen is not opened and
    // the record is dropped. TryRoute is read in the same way at the result, after it and on the
    // way to the menus.
    if (EndOfRaceSteps::TryRoute(EndOfRaceSteps::Point::Leaderboard, _endOfRace)) return;
    UIFlowManager::OpenElement(UIIds::InGameLeaderboard, Payload::Share(std::move(param)));
}

void EndGameManager::OnOpenInGameLeaderboard(const Payload&) { SetPlayerActive(false); }

void EndGameManager::OnCloseInGameLeaderboard(const Payload&) {
    // The race's pictures and the countdown's glyphs, at every size it grew through, leave the
    // atlas's room to the result screens. Not at the finish: the leaderboard draws beside them,
    // its pictures made while the race loaded, so that the frame of the finish rasterises
    // nothing again.
    engine::ui::CanvasSystem::CompactAtlas();
    SetEndGameUI();
}

void EndGameManager::SetEndGameUI() {
    if (playerCamera) playerCamera->SetActive(false);
    RaceManager* races = Races();
    // The race is finished first and closed once the parameters are built, and the camera is reset
    // after that. Each part is passed over when its manager is absent.
    if (races) races->FinishRace();
    // Starting from an empty record keeps an earlier event's level and theme out of a main-league
    // result, since those fields are filled below for events alone.
    _openParam = {};
    _openParam.isMainLeague = _isMainLeague;
    _openParam.hasWon = _hasWon;
    _openParam.playerPosition = _playerPosition;
    _openParam.leaderboardTrophiesToDisplay = _trophiesToAdd;
    _openParam.crownsToAdd = _crownsToAdd;
    _openParam.receivedTrainingCard = _receivedATrainingCard;
    _openParam.trainingPackData = _trainingPackData;
    _openParam.previousEventGaugeValue = _previousEventGaugeValue;
    _openParam.nextEventGaugeValue = _nextEventGaugeValue;
    if (!_isMainLeague) {
        _openParam.currentGameEvent = _currentGameEvent;
        _openParam.currentGameEventLevel = _currentGameEventLevel;
        if (_currentGameEvent) _openParam.uiTheme = _currentGameEvent->DisplayInfo().ThemeId;
    }
    if (races) races->CloseAllRaces();
    if (GameManager* gameManager = GameManager::Instance()) {
        if (auto* cameras = gameManager->GetManager<CameraManager>()) cameras->ResetCamera();
    }
    if (EndOfRaceSteps::TryRoute(EndOfRaceSteps::Point::ResultScreen, _endOfRace)) return;
    // Going to the menus from here never opens the result view, so the handlers that hang on its
    // closing are not part of this path.
    if (SkipsEventResult()) {
        GoBackToMenus();
        return;
    }
    UIFlowManager::OpenElement(UIIds::EndGameView, Payload::Of(_openParam));
}

void EndGameManager::OnPopupOpen() {
    pellwick::haptic_feedback::HapticFeedbackHandler::Trigger(
        pellwick::haptic_feedback::HapticFeedbackType::ImpactLight);
    if (uiflow::SoundManager* sounds = Sounds()) sounds->FlushHandlers();
}

void EndGameManager::OnOpenProgressionPopUp(const Payload&) {
    OnPopupOpen();
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIAppearSound();
    UpdatePlayer();
}

void EndGameManager::OnOpenEventProgressionPopUp(const Payload& payload) {
    // Opened without a race's result, the popup is the fortune wheel alone.
    const auto* param = payload.TryAs<EndGameOpenParam>();
    if (!param || !param->currentGameEvent) return;
    // The result view has to be open under the popup, because OnCloseEventProgressionPopUp moves
    // the flow on by closing that view.
    if (!UIFlowManager::IsOpened(UIIds::EndGameView))
        UIFlowManager::OpenElement(UIIds::EndGameView);
    OnPopupOpen();
    UpdatePlayer();
}

void EndGameManager::OnCloseEventProgressionPopUp(const Payload& payload) {
    if (_isMainLeague || !_currentGameEvent) return;
    if (const auto* redirect = payload.TryAs<EndGameRedirectParam>();
        redirect && redirect->setPlayerActive) {
        SetPlayerActive(false);
        return;
    }
    // While the wheel is opening, the result view stays. Otherwise the popup's payload is passed
    // on with the close, so that an EndGameCloseParam in it can reach OnCloseEndGameViewScreen.
    if (_isOpeningWheel) return;
    UIFlowManager::CloseElement(UIIds::EndGameView, payload);
}

void EndGameManager::OnCloseProgressionPopUp(const Payload&) {
    // Just an unchanged count passes over the trophy road. A loss of 8 is not 0, so it goes
    // through the road as a gain does.
    if (_trophiesToAdd == 0) {
        UIFlowManager::CloseElement(UIIds::EndGameView);
        return;
    }
    // The callback belongs to the opened screen and may fire when this manager is gone, so it
    // holds a reference it can test and not a bare this.
    engine::Ref<EndGameManager> self = this;
    const auto onClose = [self] {
        if (self) self->OnCloseTrophyRoadPopup();
    };
    // With the mini road the trophies are not handed to the currency here.
    // OnCloseEndGameViewScreen tests the same condition and does it when the result view closes.
    if (miniTrophyRoadCondition && miniTrophyRoadCondition->IsUnlocked()) {
        TrophyRoadPopup::OpenParam param;
        param.playerPosition = _playerPosition;
        param.baseTrophies = _baseTrophies;
        param.trophiesToAdd = _trophiesToAdd;
        param.onCloseCallback = onClose;
        UIFlowManager::OpenElement(UIIds::TrophyRoadWidget, Payload::Of(std::move(param)));
        return;
    }
    // Without the road's screen nothing would ever call its close callback, so the handler is
    // called directly to keep the flow going.
    if (!HasScreen(UIIds::TrophyRoadPopUp)) {
        OnCloseTrophyRoadPopup();
        return;
    }
    TrophyRoadMenu::EndGameOpenParam param;
    param.trophyCount = _baseTrophies;
    param.maxTrophyCountReached = _maxTrophiesReached;
    param.trophiesToAdd = _trophiesToAdd;
    // The crowns of the position came with the result; the page adds those of a new level.
    param.crownsToAdd = _delayedCrownsToAdd;
    param.onCloseCallback = onClose;
    UIFlowManager::OpenElement(UIIds::TrophyRoadPopUp, Payload::Of(std::move(param)));
    EndlessCycleManager* endless = Endless();
    const bool islandMissing = endless && endless->MustLoadCycle() &&
                               endless->CurrentGeneratedIsland() &&
                               endless->CurrentGeneratedIsland()->Levels().empty();
    if ((_isFinishingIsland || islandMissing) && trophies)
        trophies->UpdateCurrencyVisually(trophies->CurrentValue());
    if (_reachIslandCycle && endless) endless->SaveCurrentIslandProgression();
}

EndlessCycleManager* EndGameManager::Endless() const {
    TrophyRoadManager* road = TrophyRoad();
    return road ? road->GetEndlessCycleManager() : nullptr;
}

void EndGameManager::OnCloseTrophyRoadPopup() {
    SetPlayerActive(false);
    // The first case that fits wins: a finished island, then the first entry into the island
    // cycle, then the bronze league, then a plain close. A race that fits two of them takes the
    // earlier one.
    if (_isFinishingIsland) {
        _waitForIsland = WaitForIslandThenCloseResult();
        return;
    }
    if (_reachIslandCycle && HasScreen(UIIds::TrophyCupInfoPopup) &&
        HasScreen(UIIds::ChampionLeagueCupsPage)) {
        // The cup rules and the cups page come between the result and the menus.
        UIFlowManager::RemoveListener(
            State::Close, UIIds::EndGameView,
            CallbackDelegate(this, &EndGameManager::OnCloseEndGameViewScreen));
        // The listener had to come off before this point. Opening the reward page closes the
        // result view through OnOpenRewardPage, and OnCloseEndGameViewScreen would then run ahead
        // of the cup screens. OnCloseChampionLeagueCupsPage calls that handler by hand later and
        // adds the listener back.
        if (_isGettingReward && HasScreen(UIIds::RewardPage)) {
            // The reward page is shown now, so the flag is cleared. Left set, it would make
            // NextAfterResult open the page a second time after the cups.
            _isGettingReward = false;
            // The reward page opens the cup rules when it closes, so both branches arrive at the
            // same popup and at the listeners added below.
            RewardManager::AddUIConfigToReopen(UIIds::TrophyCupInfoPopup);
            UIFlowManager::OpenElement(UIIds::RewardPage);
        } else {
            UIFlowManager::OpenElement(UIIds::TrophyCupInfoPopup);
        }
        UIFlowManager::AddListener(
            State::Close, UIIds::TrophyCupInfoPopup,
            CallbackDelegate(this, &EndGameManager::OnCloseTrophyCupInfoPopup));
        UIFlowManager::AddListener(
            State::Close, UIIds::ChampionLeagueCupsPage,
            CallbackDelegate(this, &EndGameManager::OnCloseChampionLeagueCupsPage));
        return;
    }
    if (_isGettingBronzeLeague && HasScreen(UIIds::BronzeLeaguePopUp)) {
        if (uiflow::SoundManager* sounds = Sounds())
            sounds->PlayLeagueLevelUpSound(uiflow::SfxTag::UI);
        UIFlowManager::OpenElement(UIIds::BronzeLeaguePopUp);
        return;
    }
    UIFlowManager::CloseElement(UIIds::EndGameView);
}

engine::Routine EndGameManager::WaitForIslandThenCloseResult() {
    // The next island is generated as the trophies reach it; the cups page shows it.
    while (EndlessCycleManager* endless = Endless()) {
        // The cycle manager is fetched anew in each round, so the wait also ends when it
        // disappears. The result view is closed in either case.
        if (!endless->IsGeneratingIsland()) break;
        co_await engine::NextFrame{};
    }
    UIFlowManager::CloseElement(UIIds::EndGameView);
}

void EndGameManager::OnCloseTrophyCupInfoPopup(const Payload&) {
    // The listener serves one closing and takes itself off, so that the same popup opened at
    // another time does not lead to the cups page.
    UIFlowManager::RemoveListener(
        State::Close, UIIds::TrophyCupInfoPopup,
        CallbackDelegate(this, &EndGameManager::OnCloseTrophyCupInfoPopup));
    ChampionLeagueCupsPage::OpenParam param;
    param.animState = ChampionLeagueCupsPage::CupsPageAnimState::OpenFirstCup;
    param.showCurrentCup = false;
    UIFlowManager::OpenElement(UIIds::ChampionLeagueCupsPage, Payload::Of(param));
}

void EndGameManager::OnCloseChampionLeagueCupsPage(const Payload&) {
    UIFlowManager::RemoveListener(
        State::Close, UIIds::ChampionLeagueCupsPage,
        CallbackDelegate(this, &EndGameManager::OnCloseChampionLeagueCupsPage));
    // The result view's handler was detached when the cup screens took over, so its work is done
    // here by hand. The empty payload asks for no skipped interstitial. The listener goes back on
    // after the call, ready for the next race.
    OnCloseEndGameViewScreen({});
    UIFlowManager::AddListener(State::Close, UIIds::EndGameView,
                               CallbackDelegate(this, &EndGameManager::OnCloseEndGameViewScreen));
}

void EndGameManager::OpenChampionLeagueCupsPage(bool rewardPageFirst) {
    using S = ChampionLeagueCupsPage::CupsPageAnimState;
    ChampionLeagueCupsPage::OpenParam param;
    // Entering the island cycle wins over finishing one, and a finished island is what remains.
    // Just the first case hides the current cup.
    param.animState = _reachIslandCycle   ? S::OpenFirstCup
                      : _isFinishingCycle ? S::OpenValidCycle
                                          : S::OpenValidIsland;
    param.showCurrentCup = !_reachIslandCycle;
    const Payload cups = Payload::Of(param);
    // The listener is added before either path below opens a page. When the reward page comes
    // first, it keeps waiting until the cups are reopened from there.
    if (_isFinishingCycle)
        UIFlowManager::AddListener(
            State::Open, UIIds::ChampionLeagueCupsPage,
            CallbackDelegate(this, &EndGameManager::OnOpenChampionLeagueCupsPage));
    if (rewardPageFirst && HasScreen(UIIds::RewardPage)) {
        RewardManager::AddUIConfigToReopen(UIIds::ChampionLeagueCupsPage, cups);
        UIFlowManager::RemoveElement(UIIds::EndGameView);
        UIFlowManager::OpenElement(UIIds::RewardPage);
        return;
    }
    UIFlowManager::OpenElement(UIIds::ChampionLeagueCupsPage, cups);
}

void EndGameManager::OnOpenChampionLeagueCupsPage(const Payload& payload) {
    UIFlowManager::RemoveListener(
        State::Open, UIIds::ChampionLeagueCupsPage,
        CallbackDelegate(this, &EndGameManager::OnOpenChampionLeagueCupsPage));
    // An opening for anything but the end of a cycle stops here, so the remaining cycle rewards
    // are not given on it.
    const auto* param = payload.TryAs<ChampionLeagueCupsPage::OpenParam>();
    if (!param || param->animState != ChampionLeagueCupsPage::CupsPageAnimState::OpenValidCycle)
        return;
    EndlessCycleManager* endless = Endless();
    if (!endless) return;
    if (endless->LastPrestigeRewardGiven() == EndlessCycleManager::NEVER_REACHED_PLAYED_ENDLESS)
        endless->SetLastPrestigeRewardGiven(-1);
    RewardsVisibilityParams shown;
    shown.addRewards = true;
    endless->TryGiveRemainingCycleRewards(shown);
}

void EndGameManager::OnCloseNewLeaguePopup(const Payload&) {
    UIFlowManager::OpenElement(UIIds::MainPage);
}

void EndGameManager::OnOpenRewardPage(const Payload& payload) { CloseEndGameView(payload); }

void EndGameManager::CloseEndGameView(const Payload&) {
    UIFlowManager::CloseElement(UIIds::EndGameView);
}

void EndGameManager::CountRaceInAdRules(bool won) {
    auto* ads =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::ads::AdsService>(true);
    pellwick::ads::RuleSetController* rules = ads ? ads->GetRuleSetController() : nullptr;
    if (!rules) return;
    // A race counts toward one of the two rules. A missing service, rule set or rule is passed
    // over without a log entry.
    if (won) {
        if (auto* rule = rules->FindRule<pellwick::ads::WonGamesRule>())
            rule->IncreaseWonGamesCount();
    } else if (auto* rule = rules->FindRule<pellwick::ads::LostGamesRule>()) {
        rule->IncreaseLostGamesCount();
    }
}

void EndGameManager::OnCloseEndGameViewScreen(const Payload& payload) {
    SetPlayerActive(false);
    // This return comes before the trophies, the interstitial and NextAfterResult, so for such a
    // result the event below is the signal to go on.
    if (IsOnGaugeWheelEvent()) {
        // The wheel's own flow leads on from here.
        if (_eventBusScriptable)
            _eventBusScriptable->GetEventBus().DispatchEvent(OnCloseEndGameView{_hasWon});
        return;
    }
    // This is noted before _trophiesToAdd is cleared below. Read later, a race that did move
    // trophies would look like one without and could lose its interstitial.
    const bool noTrophies = _trophiesToAdd == 0;
    if (_trophiesToAdd != 0 && miniTrophyRoadCondition && miniTrophyRoadCondition->IsUnlocked()) {
        if (trophies) trophies->OnAddCurrency(_trophiesToAdd);
        // Clearing the amount after the hand-over keeps a second run of this handler from adding
        // the same trophies again.
        _trophiesToAdd = 0;
    }
    const auto* close = payload.TryAs<EndGameCloseParam>();
    const bool skip =
        (close && close->skipInterstitial) || (noTrophies && !_isGettingReward && _isOpeningWheel);
    CustomAdsManager* ads = CustomAdsManager::Instance();
    // The next step runs at once when no interstitial can show.
    if (skip || !ads || !ads->CanShowInterstitialNow()) {
        NextAfterResult();
    } else {
        engine::Ref<EndGameManager> self = this;
        // Both arguments are ignored, so the flow goes on whatever the ad reports. The reference
        // is tested because the manager may be gone by the time the callback comes.
        ads->LaunchInterstitial(END_GAME_LOCATION, [self](bool, const std::string&) {
            if (EndGameManager* manager = self.Get()) manager->NextAfterResult();
        });
    }
    // The event does not wait for the interstitial, so its listeners may hear of the close before
    // NextAfterResult has run.
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(OnCloseEndGameView{_hasWon});
}

void EndGameManager::NextAfterResult() {
    // A step has the first say, then come a finished island, the reward page and the menus.
    // Rewards won along with an island are not lost to that order, as the flag passed on puts the
    // reward page before the cups.
    if (EndOfRaceSteps::TryRoute(EndOfRaceSteps::Point::AfterResult, _endOfRace)) return;
    if (_isMainLeague && _isFinishingIsland) {
        OpenChampionLeagueCupsPage(_isGettingReward);
        return;
    }
    if (_isGettingReward) {
        OpenRewardMenu();
        return;
    }
    GoBackToMenus();
}

void EndGameManager::OpenRewardMenu() {
    SetPlayerActive(false);
    if (!_isGettingReward) return;
    // For an event this page is used when the flow has no reward page. Otherwise
    // AddEventScreenToReopen chooses between the event's lobby and the events page.
    const UIIds reopen = _isMainLeague ? UIIds::MainPage : UIIds::EventsPage;
    if (!HasScreen(UIIds::RewardPage)) {
        // A flow without the reward page: the rewards, already granted, show on the counters.
        UIFlowManager::RemoveElement(UIIds::EndGameView);
        UIFlowManager::OpenElement(reopen);
        return;
    }
    // The reward page reopens the menus when it closes.
    if (_isMainLeague)
        RewardManager::AddUIConfigToReopen(reopen);
    else
        AddEventScreenToReopen();
    // The result view is taken out before the reward page opens, since OnOpenRewardPage closes
    // that view as its own first act.
    UIFlowManager::RemoveElement(UIIds::EndGameView);
    UIFlowManager::OpenElement(UIIds::RewardPage);
}

void EndGameManager::AddEventScreenToReopen() {
    // The lobby is reopened while the event is still going and can be entered. A missing or
    // completed event leads to the events page.
    if (_currentGameEvent && !_currentGameEvent->IsCompleted() &&
        _currentGameEvent->CanAccessEventLobby()) {
        RewardManager::AddUIConfigToReopen(UIIds::LobbyPageEvents,
                                           Payload::Of(LobbyOpenType::EVENT));
        return;
    }
    RewardManager::AddUIConfigToReopen(UIIds::EventsPage);
}

void EndGameManager::GoBackToMenus() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->FlushHandlers();
    SetPlayerActive(false);
    if (GameManager* game = GameManager::Instance()) {
        if (auto* characters = game->GetManager<CharacterManager>())
            characters->ReleaseSkinsAndDisposeCharacters();
    }
    // The listener is added before any page opens, so the main page opened below already sets it
    // off. After an event race the events page opens instead, and the cleaning waits until the
    // main page is next opened.
    UIFlowManager::AddListener(State::Open, UIIds::MainPage,
                               CallbackDelegate(this, &EndGameManager::CleanResources));
    if (_isMainLeague) {
        // The next trophy-road races' online opponents download while the player is at home.
        if (AiManager* ai = AiManager::Instance()) {
            if (OnlineMatchmaking* matchmaking = ai->GetOnlineMatchmaking())
                matchmaking->DownloadTrophyRoadData();
        }
        // The reward page leads on to the menus by itself, so no page is opened here while a
        // reward is due.
        if (_isGettingReward) return;
        if (_isFinishingIsland) {
            OpenChampionLeagueCupsPage(false);
            return;
        }
        UIFlowManager::OpenElement(UIIds::MainPage);
        return;
    }
    if (_isGettingReward || _isOpeningWheel) return;
    if (EndOfRaceSteps::TryRoute(EndOfRaceSteps::Point::BackToMenus, _endOfRace)) return;
    UIFlowManager::OpenElement(UIIds::EventsPage);
}

void EndGameManager::CleanResources(const Payload&) {
    // It takes itself off, so further visits to the main page do nothing until GoBackToMenus adds
    // it again.
    UIFlowManager::RemoveListener(State::Open, UIIds::MainPage,
                                  CallbackDelegate(this, &EndGameManager::CleanResources));
    // Prefabs and sprites are freed by their last hold; a low-memory notice only waits for this
    // point, where the race's holds are gone, to be forgotten.
    _lowMemoryWarningReceived = false;
}

REGISTER_TYPE(EndGameManager, AMonoManager) {
    type.FullName("Game.EndGameManager");
    // The trophies are the one field not marked Optional, though the code above still tests the
    // reference before using it.
    type.Field("trophies", &EndGameManager::trophies);
    type.Field("crowns", &EndGameManager::crowns, engine::Optional);
    type.Field("playerCamera", &EndGameManager::playerCamera, engine::Optional);
    type.Field("playerEndGame", &EndGameManager::playerEndGame, engine::Optional);
    type.Field("playerEndGameAnimator", &EndGameManager::playerEndGameAnimator, engine::Optional);
    type.Field("_inventoryManager", &EndGameManager::_inventoryManager, engine::Optional);
    type.Field("_eventBusScriptable", &EndGameManager::_eventBusScriptable, engine::Optional);
    type.Field("miniTrophyRoadCondition", &EndGameManager::miniTrophyRoadCondition,
               engine::Optional);
    type.Method("OnBuyEventButton", &EndGameManager::OnBuyEventButton);
}

// A main-league race counts toward the training bag in force; the race that completes it adds
// the bag to the race's rewards and puts it into the first empty slot.
void EndGameManager::AddTrainingBag(std::vector<ResourcePtr>& rewards) {
    // Cleared first, so that a return without a training manager does not leave the last race's
    // bag for the result screen.
    _trainingPackData = nullptr;
    training::TrainingManager* trainings = training::TrainingManager::Instance();
    if (!trainings) return;
    std::shared_ptr<const training::TrainingPackData> pack;
    const bool counts = trainings->TryGetTrainingBagAfterEndGame(_hasWon, pack);
    // The bag is kept even when this race does not count toward it, because SetEndGameUI hands
    // this field to the result screen either way.
    _trainingPackData = pack;
    if (!counts || !pack) return;
    // With a bag that takes 3 races and the counter at 2, races becomes 3 and the bag is given.
    // With the counter at 1 it becomes 2, which is stored, and the method stops. After a bag the
    // counter starts again from 0.
    const int32_t races = trainings->NumberOfRacesCounter() + 1;
    trainings->SetNumberOfRacesCounter(races);
    if (races < pack->NumberOfRacesToGet()) return;
    rewards.push_back(std::make_shared<TrainingPackInventoryResource>(pack->PackId(), 1));
    trainings->AddNewPack(*pack);
    trainings->IncrementCurrentTrainingCycle();
    trainings->SetNumberOfRacesCounter(0);
    _receivedATrainingCard = true;
}

}  // namespace game
