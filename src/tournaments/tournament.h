#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/timer/timer.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "tournaments/tournament_model.h"
#include "tournaments/tournament_players.h"

namespace game::tournaments {

class TournamentLeaderboard;
using TournamentLeaderboardPtr = std::shared_ptr<TournamentLeaderboard>;

/// A countdown on the tournament's clock (the server's, the device's while no online date
/// service runs), checked every second while started.
class TournamentClockTimer : public pellwick::data::timer::ATimer {
public:
    int64_t Now() override;
    void Start() { Watch(nullptr, true); }
    void Stop() { StopWatching(); }

protected:
    double WatchInterval() const override { return 1.0; }
};

/// One weekly tournament of a slot: its divisions, schedule and the player's progression
/// through its steps. The step that the server clock says runs is `CurrentStep`; the step the
/// player is in is `PlayerStep` until the end of the previous one is validated. Shared by
/// `shared_ptr`, since queued events keep a tournament that the manager has dropped. Main
/// thread only.
class Tournament;
using TournamentPtr = std::shared_ptr<Tournament>;

class Tournament : public std::enable_shared_from_this<Tournament> {
public:
    static constexpr const char* LOG_EMITTER = "Tournament";
    static constexpr const char* PROGRESSION_KEY_PREFIX = "tournament_progression_";
    static constexpr const char* SEED_KEY_PREFIX = "TOURNAMENT_SEED_";
    static constexpr const char* START_TROPHIES_KEY = "_start_trophies";

    Tournament(TournamentData data, const gamedata::TournamentConfig& configuration,
               TournamentSchedule schedule);
    ~Tournament();
    Tournament(const Tournament&) = delete;
    Tournament& operator=(const Tournament&) = delete;

    /// The schedule of the social service's online configuration; the defaults without one.
    static TournamentSchedule ConfiguredSchedule();
    /// The server clock in Unix seconds (the device clock while no online date service runs).
    static int64_t Now();

    const TournamentData& Data() const { return _data; }
    const std::vector<Division>& Divisions() const { return _divisions; }
    const TournamentSchedule& Schedule() const { return _schedule; }
    int32_t NumberOfSteps() const { return _schedule.stepNumber; }
    int64_t StepDuration() const { return _schedule.StepDuration(); }

    /// This week's start by the clock.
    int64_t TournamentStartTime() const { return _schedule.WeeklyStart(Now()); }
    /// The start of the tournament's window, set when its timers are; this week's start before.
    int64_t TimerStartTime() const { return _timerStart.value_or(TournamentStartTime()); }
    /// Within the week's window: start < now <= start + steps * step length.
    bool IsInProgress() const;
    int64_t StepStartTime(int32_t step, std::optional<int64_t> start = std::nullopt) const {
        return start.value_or(TimerStartTime()) + StepDuration() * step;
    }

    int32_t CurrentStep() const { return _currentStep; }
    void SetCurrentStep(int32_t step) { _currentStep = step; }
    /// The progression's step, or `CurrentStep` without a progression.
    int32_t PlayerStep() const;

    int32_t CurrentDivisionIndex() const;
    /// The division at `CurrentDivisionIndex`; the first (logged) for an index out of range.
    /// Throws std::runtime_error "No division found for player" without divisions.
    Division PlayerDivision() const;
    Division PlayerDivisionAtStep(int32_t step) const;
    std::optional<Division> GetNextDivision(const Division& division) const {
        return NextDivision(_divisions, division);
    }

    /// Reads the slot's saved progression, or creates and saves one in `leagueId`; true when
    /// it created one.
    bool FetchPlayerProgression(const std::string& leagueId);
    /// Writes the progression; it stays on the device unless `saveOnline`.
    void SavePlayerProgression(bool saveOnline);
    void ClearProgression();
    const TournamentProgression* PlayerProgression() const { return _progression.get(); }
    static std::string DataProgressionKey(const std::string& slot) {
        return PROGRESSION_KEY_PREFIX + slot;
    }
    /// The saved progression of a slot, or none (also for a damaged record, which is logged).
    static std::shared_ptr<TournamentProgression> TournamentSlotProgression(const std::string& slot);

    /// Sets the window of the week and `CurrentStep` from the clock, and answers what changed
    /// since the progression was saved: none, a new step, or a new week. On a change it sends
    /// the end of the step or of the week (`SwitchToCurrentStep`) and runs no step timer;
    /// otherwise the step timer runs and re-initialises the tournament when the step ends.
    enum class ClockChange : uint8_t { None, Step, Week };
    ClockChange InitializeTimers();

    /// Reads or creates the progression, sets the timers, fills the running step's field, and
    /// tells a timer reset or a new tournament. Errors are logged.
    engine::Task<void> Initialize(bool timerReset);
    /// The week's timer and the running step's; null before the first initialisation.
    TournamentClockTimer* TournamentTimer() const { return _tournamentTimer.Get(); }
    TournamentClockTimer* CurrentStepTimer() const { return _stepTimer.Get(); }

    /// Computes the final leaderboard of `step` (the player's step when none) of the week that
    /// starts at `start`, then sends the event on the game-wide bus. Errors are logged.
    engine::Task<void> DispatchTournamentEvent(TournamentEventType type,
                                               std::optional<int32_t> step = std::nullopt,
                                               std::optional<int64_t> start = std::nullopt);
    /// The ended step's or week's end, for the progression's step: the week's when `start` is
    /// given.
    void SwitchToCurrentStep(std::optional<int64_t> start = std::nullopt);
    /// The field of `step` sorted and ranked; it becomes the tournament's `Leaderboard`.
    static engine::Task<TournamentLeaderboardPtr> GetLeaderboardAtStep(
        TournamentPtr tournament, std::optional<int32_t> step, bool finalScores,
        std::optional<int64_t> start);
    /// The leaderboard computed last, of whatever step; an empty one of the running step on
    /// the first read.
    TournamentLeaderboardPtr Leaderboard();
    /// Tells the local player's new rank when it differs from the previous leaderboard's.
    void OnLeaderboardSorted(const TournamentLeaderboardPtr& sorted);

    /// Closes the ended step: records rank and score, moves to the running step in the division
    /// it leads to, resets the crowns, re-initialises and tells the new step's start.
    void ValidateStep(const TournamentLeaderboardPtr& finalLeaderboard);
    /// `ProcessPlayerNextStep` from the final leaderboard's local entry and the current crowns.
    bool ProcessPlayerNextStep(const TournamentLeaderboardPtr& finalLeaderboard);
    /// Developer shortcuts: tell a start; compute the final leaderboard of every step.
    void OnTournamentStarted();
    engine::Task<void> DisplayLeaderboardForEveryStep();
    /// Stops both timers: the step's end no longer re-initialises the tournament.
    void Dispose();

    /// The local player's score: the current value of the tournament's currency (0 without it).
    int32_t CurrentScore() const;
    /// Grants `increment` of the tournament's currency (a negative one takes it away).
    void IncreaseTournamentScore(int32_t increment);
    /// Brings the score back to 0.
    void ResetTournamentScore();

    /// The field of the running step; at most one local player.
    const std::vector<TournamentPlayerPtr>& TournamentPlayers() const { return _players; }
    /// Replaces the field by `players`, in order.
    void AddPlayers(const std::vector<TournamentPlayerPtr>& players);
    /// Appends a player; a second local player is ignored.
    void AddPlayer(TournamentPlayerPtr player);
    /// The element of the division's reward table that pays `rank`, or none.
    std::optional<LeaderboardRewardElement> GetDivisionRewardAtRank(const Division& division,
                                                                    int32_t rank) const;
    /// The end of the week: the progression deleted, the score to 0, the step bookkeeping reset
    /// and the best reward forgotten, so that the next week starts in the first division.
    void ValidateTournament();

    /// Records the ended step from the final rank and score and moves the progression to
    /// `CurrentStep`; false (progression unchanged) without a progression or divisions.
    bool ProcessPlayerNextStep(int32_t localRank, int32_t localScore);
    bool HasNextStep(int32_t localRank, Division& next) const;

    /// The weekly instance's name, for `start` or the window's start.
    std::string ActiveTournamentId(std::optional<int64_t> start = std::nullopt) const {
        return tournaments::ActiveTournamentId(_data.Id, start.value_or(TimerStartTime()));
    }
    int32_t GetAISeed(const std::string& authId, std::optional<int64_t> start = std::nullopt) const {
        return AISeed(ActiveTournamentId(start), PlayerStep(), authId);
    }
    /// The stored seed of the weekly instance, computed and stored (uploaded) on first read.
    int32_t GetSeed(const std::string& authId, std::optional<int64_t> start = std::nullopt) const;

    /// The player's trophies when first asked in this weekly instance, kept under
    /// "_start_trophies" + its seed; the simulated opponents' skins follow them.
    int32_t GetTournamentStartTrophies(const std::string& authId) const;
    /// Developer shortcut: moves the running step's division one up or down, within the ladder.
    void ForceDivision(bool up);

    /// The player's login id, which the seeds mix in; empty before the login.
    static std::string LoginAuthId();
    int32_t GetAISeed(std::optional<int64_t> start = std::nullopt) const {
        return GetAISeed(LoginAuthId(), start);
    }
    int32_t GetTournamentStartTrophies() const { return GetTournamentStartTrophies(LoginAuthId()); }

private:
    void StartStepTimer();
    /// The divisions of the configuration's rows for this tournament; false (logged) for none.
    bool TrySetDivisions(const gamedata::TournamentConfig& configuration);

    TournamentData _data;
    std::vector<Division> _divisions;
    TournamentSchedule _schedule;
    std::shared_ptr<TournamentProgression> _progression;
    std::vector<TournamentPlayerPtr> _players;
    std::optional<int64_t> _timerStart;
    int32_t _currentStep = 0;
    engine::Owned<TournamentClockTimer> _tournamentTimer;
    engine::Owned<TournamentClockTimer> _stepTimer;
    TournamentLeaderboardPtr _leaderboard;
};

}  // namespace game::tournaments
