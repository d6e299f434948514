#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "race/simulation/core/race_executor.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

namespace deterministic {
template <class T>
class ADeterministicModifier;
class GadgetStateMachineData;
class DeterministicCompetitorData;
class DeterministicRaceState;
class DeterministicStateMachineController;
}  // namespace deterministic
namespace events {
class EventBus;
class EventBusScriptable;
class IGameEvent;
class IGameEventLevel;
}  // namespace events
namespace uiflow {
class Payload;
}

class ARace;
class CharacterManager;
class RaceWidthOverrider;
class Equipment;

class Currency;
class Character;
class CharacterData;
class RaceBehavior;
class RaceDataGenerator;
class RaceLocalData;
class RaceWinCondition;
class TrophyRoadLevel;

/// The resolved race: per racer index, its timeline, the arrival last. The timelines point into
/// the race's track data, which the output keeps alive.
struct RaceOutput : deterministic::CompetitorOutputs {
    std::shared_ptr<const deterministic::DeterministicRaceData> raceData;
};

/// The win rank of the current race: a finish at this rank or better wins.
class CommonWinCondition {
public:
    explicit CommonWinCondition(int32_t minRank = 0) : _minRank(minRank) {}
    void SetMinRank(int32_t minRank) { _minRank = minRank; }
    int32_t MinRank() const { return _minRank; }
    /// True when `playerRank` (1 = first) is at most the minimum rank.
    bool HasWon(int32_t playerRank) const { return _minRank >= playerRank; }

private:
    int32_t _minRank;
};

/// Sent on the game-wide bus once every racer of a race has started loading its look.
struct CharactersSetupEvent : events::IEvent {
    std::vector<engine::Ref<Character>> characters;
    engine::Ref<Character> player;
};

/// The data asset of the main league: the win rank of trophy-road races.
class MainLeagueData : public engine::Object {
public:
    engine::Ref<RaceWinCondition> winCondition;

private:
    REFLECT(MainLeagueData);
};

/// Owns the single race in progress, from picking it to handing the result to the end of race: it
/// picks the race and its level for the lobby the player is in, creates the racers, has the track
/// built and the whole race resolved ahead of time, shows the intro and counts down, then runs the
/// replay, keeps the standings current, notes who crossed the line in which order and informs the
/// end of race when the player's champ is through (`OnCharacterRaceFinished`). It also keeps the
/// daily race counters and answers race look-ups for the rest of the game.
///
/// Main thread only. Set-up, intro, standings and the wait for the in-race screen each run
/// as a frame routine here; `FinishRace` and `CloseAllRaces` stop all of them. At most one
/// set-up runs at a time: `SetRace` is refused while one does, and every way out of a set-up
/// (a track that could not be built, a stop by `CloseAllRaces`) makes the next one possible.
class RaceManager : public AMonoManager, public INewDayListenerManager {
public:
    static constexpr const char* LOG_EMITTER = "RaceManager";
    /// The tutorial step whose end starts a new player's first race.
    static constexpr const char* AUTOMATIC_RACE_STEP_ID = "AutomaticRace";
    static constexpr size_t MAX_NUMBER_OF_CHARACTERS = 18;
    static constexpr size_t MAX_NUMBER_OF_RACE_COMPLETIONS = 6;
    static constexpr const char* NB_TROPHY_ROAD_RACES_TODAY_KEY =
        "game.raceManager.nbTrophyRoadRacesPlayedToday";
    static constexpr const char* NB_EVENT_RACES_TODAY_KEY =
        "game.raceManager.nbEventRacesPlayedToday";
    static constexpr const char* NB_TROPHY_ROAD_RACES_SINCE_NEW_RACE_KEY =
        "game.raceManager.nbTrophyRoadRacesPlayedSinceLastNewRace";

    /// Set while a brand-new player's first race is being got ready, which the loading screen
    /// waits out; it starts set when the process starts.
    static inline bool WaitForRaceInitialization = true;

    /// Triggers of the in-race page's animations, sent as the intro, countdown and finish come.
    enum class AnimatorTrigger : int32_t {
        Start = 0,
        StartTuto = 1,
        StartModifiers = 2,
        End = 3,
        LeagueName = 4,
    };

    /// The in-race page's animations whose lengths time the intro.
    enum class AnimationClip : int32_t {
        Intro = 0,
        IntroModifiers = 1,
        LeagueName = 2,
        IntroTutorial = 3,
        InRace = 4,
        EndRace = 5,
    };

    // ---- Events (raising one without listeners does nothing) ----
    engine::Signal<> OnCountdownStart;
    engine::Signal<ARace&> OnRaceEntered;
    engine::Signal<ARace&> OnRaceStarted;
    engine::Signal<ARace&> OnRaceFinished;
    /// Every racer now stands at its start lane.
    engine::Signal<RaceBehavior&> OnRaceLoaded;
    /// Fires when a new player's first race (zero trophies) has been set up.
    engine::Signal<> FirstRaceEvent;
    engine::Signal<> OnStartIntro;
    /// After each ranking, with racer 0 (the player).
    engine::Signal<Character&> OnPositionUpdated;
    engine::Signal<AnimatorTrigger> OnAnimatorTriggerred;
    /// The first racer has finished.
    engine::Signal<> OnLeaderboardReset;
    engine::Signal<> OnLeaderboardUpdated;
    /// Raised by the track at the end of its `SetRace`.
    engine::Signal<RaceBehavior&> OnRaceSet;
    /// The player's champ has passed the finish, ranked and with its win decided (`hasWon`):
    /// the end of race opens from here while the other racers still run to the line.
    engine::Signal<Character&> OnCharacterRaceFinished;
    /// Asked for the length in seconds of an intro animation; unanswered counts as 0.
    engine::Callback<float(AnimationClip)> GetAnimationDuration;

    // ---- Race choice and set-up ----
    /// The theme id a level's race is built in (its biome resolved by the theme manager, the
    /// weekly pool in the road's weekly stretch); the level's own biome without a theme manager
    /// or when no theme fits.
    static std::string BiomeIdOf(const TrophyRoadLevel& level);
    static std::string BiomeIdOf(events::IGameEventLevel& level);
    std::string GetCurrentRaceId() const;
    std::string GetCurrentTrophyRoadRaceId() const;
    /// The catalogue race of `GetCurrentRaceId`; an unknown or empty id gives the default race.
    /// Null only when the catalogue cannot give even the default race.
    std::shared_ptr<ARace> GetCurrentRace() const;
    void SetRace();
    /// Starts the set-up of `race`; does nothing while a set-up runs, or for no race. The set-up's
    /// first step (level, counters, racers) runs inside the call.
    void SetRace(std::shared_ptr<ARace> race);
    /// Makes the coming set-up skip the lobby and start on its own.
    void SetRaceInstant();
    void SetFirstRaceInstant();
    /// Shows the current track.
    void DisplayRace();
    /// Shows the current track and plays the intro, then starts the race.
    void StartRaceAfterIntro();
    void StartTutoRaceAfterIntro();
    /// The tutorial's "AutomaticRace" step is done: a new player's first race that waits for it
    /// plays its intro and starts; otherwise nothing happens.
    void OnAutomaticRaceStepDone();
    /// Starts the playback of the resolved race (or the real-time race).
    void StartRace();
    /// True while a set-up runs.
    bool IsSettingRace() const { return _setRaceCoroutine.IsRunning(); }
    /// The last set-up ended without a placed track (none could be built, or it was stopped).
    bool LastSetRaceFailed() const { return _lastSetRaceFailed; }

    // ---- During and after the race ----
    void UpdatePosition(bool isLastUpdateAfterFinishRace);
    /// The finish gate calls this once per racer crossing it, first arrival first.
    void OnCharacterFinishRace(Character& character);
    /// Ends the race; does nothing unless racing.
    void FinishRace();
    /// Removes the current track and stops every routine of the manager (and so a running set-up).
    void CloseAllRaces();
    /// Seconds since `StartRace`.
    float GetRaceTime() const;
    bool CurrentRaceHasModifier() const;
    bool CurrentRaceHasRestriction() const;
    /// The skins and the gadgets an event level's ban list bans, each in list order: the skin
    /// ids, then the gadget-token ids and the gadgets of the gadget pools it names. Other ids,
    /// and a list the game data lacks, ban nothing.
    static std::pair<std::vector<std::string>, std::vector<std::string>>
    GetBannedSkinAndGadgetPoolId(const std::string& bannedListId);

    // ---- Look-ups ----
    /// True with the race when `id` is known; false with the default race (or null when the
    /// catalogue lacks even that) otherwise.
    bool TryGetRaceFromId(const std::string& id, std::shared_ptr<ARace>& race) const;
    bool HasRemoteRaceData(const std::string& id) const;
    bool TryGetLocalRaceDataFromName(const std::string& raceName, RaceLocalData*& data) const;
    /// 20 per upper-case letter of the sequence, 10 per other character.
    static int64_t GetRaceLength(std::string_view sequence);
    /// The racers of a race resolved by the simulation, ahead of time.
    RaceOutput GetRaceOutput(ARace& race, const std::vector<engine::Ref<Character>>& characters);
    RaceOutput GetRaceOutput(const std::string& raceSequence,
                             const std::vector<std::shared_ptr<CharacterData>>& charactersData);
    /// The simulation of the racers on the sequence, racer order fixing the competitor indices.
    std::unique_ptr<deterministic::DeterministicRaceExecutor> SetupRaceOutput(
        const std::string& raceSequence,
        const std::vector<std::shared_ptr<CharacterData>>& charactersData);
    /// A racer's gadget modifiers, in the order they apply; racers of one race share the list.
    using GadgetModifierList = std::vector<std::shared_ptr<
        const deterministic::ADeterministicModifier<deterministic::GadgetStateMachineData>>>;
    using GadgetModifiers = std::shared_ptr<const GadgetModifierList>;
    using GadgetModifiersMap = std::map<const CharacterData*, GadgetModifiers>;
    /// A gadget and the time of its lone race.
    struct GadgetRaceResult {
        std::shared_ptr<Equipment> Gadget;
        float RaceTime = 0;
    };

    /// The gadget modifiers of the current lobby's race, per racer.
    GadgetModifiersMap BuildGadgetModifiers(
        const std::vector<std::shared_ptr<CharacterData>>& racers);
    /// In a perk-choice event, each racer's own perk: a developer's forced id, the racer's
    /// chosen perk, else a draw of the level's pool; nothing for a level without a pool.
    GadgetModifiersMap BuildIndividualGadgetModifier(
        const std::vector<std::shared_ptr<CharacterData>>& racers, events::IGameEvent& gameEvent,
        events::IGameEventLevel& level);
    /// Every racer resolved alone on the sequence.
    RaceOutput GetIndependentRaceOutput(const std::string& raceSequence,
                                        const std::vector<std::shared_ptr<CharacterData>>& racers);
    /// Each racer's gadget with the time of its lone race, fastest first; a racer without a
    /// timeline last, with the largest float.
    std::vector<GadgetRaceResult> GetRecommendedRaceOutput(
        const std::string& raceSequence, const std::vector<std::shared_ptr<CharacterData>>& racers);
    /// The same for each gadget on a default racer with the champ's terrain levels.
    std::vector<GadgetRaceResult> GetRecommendedRaceOutput(
        const std::string& raceSequence, const std::vector<std::shared_ptr<Equipment>>& equipments,
        const std::map<deterministic::DeterministicTerrain, float>& champStats,
        int32_t gadgetLevel);
    std::vector<std::shared_ptr<deterministic::DeterministicStateMachineController>>
    InitCharacterControllers(const CharacterData& racer, const GadgetModifiers& modifiers,
                             deterministic::DeterministicRaceState& state);
    void InitCharacterTerrainController(const CharacterData& racer,
                                        deterministic::DeterministicCompetitorData& data);
    void InitCharacterGadgetController(const CharacterData& racer, const GadgetModifiers& modifiers,
                                       deterministic::DeterministicCompetitorData& data);
    void InitCharacterPermaBoostController(const CharacterData& racer,
                                           deterministic::DeterministicCompetitorData& data);
    /// The executor's timelines with the track data they point into.
    static RaceOutput Resolved(deterministic::DeterministicRaceExecutor& executor);

    // ---- Properties ----
    engine::Transform* RaceParent() const;
    engine::Transform* RacePreviewParent() const;
    /// The race catalogue of the game data; null before the game data is loaded.
    std::shared_ptr<RaceDataGenerator> GetRaceDataGenerator() const;
    bool UseCustomSequence() const { return useCustomSequence; }
    const std::string& Sequence() const { return sequence; }
    /// The member name of `raceThemeId`.
    const std::string& CustomRaceThemeId() const { return raceThemeId; }
    RaceBehavior* CurrentRaceBehavior() const { return _currentRaceBehavior.Get(); }
    void SetCurrentRaceBehavior(RaceBehavior* track);
    Character* Player() const { return _player.Get(); }
    bool IsRacing() const { return _isRacing; }
    bool RaceIsFinished() const { return _raceIsFinished; }
    /// The win rank of the current race, set at each set-up.
    CommonWinCondition& WinCondition() { return _commonWinCondition; }

    int32_t NbTrophyRoadRacesPlayedToday() const;
    void SetNbTrophyRoadRacesPlayedToday(int32_t value);
    int32_t NbEventRacesPlayedToday() const;
    void SetNbEventRacesPlayedToday(int32_t value);
    int32_t NbTrophyRoadRacesPlayedSinceLastNewRace() const;
    void SetNbTrophyRoadRacesPlayedSinceLastNewRace(int32_t value);
    int32_t NbTotalRacesPlayedToday() const;

    void OnNewDay() override;

    // ---- Settings (scene data) ----
    engine::Ref<Currency> trophies;
    engine::Ref<MainLeagueData> mainLeagueData;
    std::vector<engine::Ref<RaceLocalData>> races;
    engine::Ref<engine::SceneObject> raceParent;
    engine::Ref<engine::SceneObject> racePreviewParent;
    float introCountdownTime = 3;
    float updatePositionEvery = 0.3f;
    float introCounterTimeTuto = 2.2f;
    std::string sequence;
    std::string raceThemeId;
    int32_t debugNumberOfChamps = 6;
    std::string confettiPrefab;
    bool useCustomSequence = false;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;
    /// Read by the track generator for the width of the gates.
    engine::Ref<RaceWidthOverrider> raceWidthOverrider;

    // ---- Run-time state ----
    /// The race last set up (read by the end of race and the cameras).
    std::shared_ptr<ARace> lastRace;
    bool hasWon = false;
    /// Finishing order of the current race.
    std::vector<engine::Ref<Character>> charactersInOrder;
    /// Racers of the current race, the player first.
    std::vector<engine::Ref<Character>> charactersOnRace;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(RaceManager);

    /// An event race's modifiers: one the whole race shares, or each racer's own perk.
    GadgetModifiersMap BuildEventGadgetModifiers(
        const std::vector<std::shared_ptr<CharacterData>>& racers, GadgetModifiersMap& map,
        GadgetModifierList& shared);
    engine::Routine SetRaceRoutine(std::shared_ptr<ARace> race);
    engine::Routine StartRaceRoutine(float introTravellingTime);
    engine::Routine StartTutoRaceRoutine();
    engine::Routine UpdatePositionRoutine();
    void OnMainPageOpen(const uiflow::Payload& payload);
    /// The first race waits for the tutorial's "AutomaticRace" step, unless the player taps
    /// it off first.
    void ListenAutomaticRace(bool listen);
    /// A brand-new player's first race is being set up to start without the lobby.
    bool IsSettingFirstRace() const { return IsSettingRace() && _skipLobbyForNextRace; }
    /// Reads the level of the lobby, counts the race and answers the number of racers.
    int32_t PrepareLevel();
    std::shared_ptr<ARace> PrepareRaceObject(std::shared_ptr<ARace> race, int32_t& numberOfRacers);
    /// The set-up's first step: the level, the race object, the racers and their looks. Returns
    /// the race that is set up (the custom sequence's in place of the one asked for).
    std::shared_ptr<ARace> PrepareRacers(std::shared_ptr<ARace> race);
    /// Logs why the set-up of `raceId` stopped and lets the next one be served.
    void FailSetRace(const std::string& raceId, const std::exception& error);
    /// Lets the AI manager make the opponents from the level's AI profile; the player ends first.
    void GenerateOpponents(const std::shared_ptr<ARace>& race);
    void FinishPlayer(Character& player, int32_t rank, RaceBehavior* track);
    float AnimationDuration(AnimationClip clip) const;
    void StopRaceRoutines();
    void EndSetRace(bool failed);
    void CheckMissingRaces() const;
    void EnsureCatalogue();
    CharacterManager* Characters() const;
    events::EventBus* GameBus() const;

    engine::Ref<RaceBehavior> _currentRaceBehavior;
    engine::Ref<Character> _player;
    bool _skipLobbyForNextRace = false;
    bool _listensAutomaticRace = false;
    bool _isRacing = false;
    bool _raceIsFinished = false;
    float _lastRaceGenerationTime = 0;
    engine::Routine _setRaceCoroutine;
    engine::Routine _introRoutine;
    engine::Routine _rankingRoutine;
    bool _lastSetRaceFailed = false;
    /// The AI profile of the level being set up; empty for the default one.
    std::string _aiProfileId;
    /// The theme id of the level being set up, or a biome id for the theme manager to resolve.
    std::string _biomeId;
    /// The skin an event level gives, and the skins and gadgets its ban list keeps out.
    std::string _forcedSkin;
    std::vector<std::string> _bannedSkins;
    std::vector<std::string> _bannedGadgets;
    std::vector<float> _completions;
    std::vector<float> _completionsCopy;
    CommonWinCondition _commonWinCondition;
    double raceTimer = 0;
};

}  // namespace game
