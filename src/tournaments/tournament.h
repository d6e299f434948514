#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tournaments/tournament_model.h"
#include "tournaments/tournament_players.h"

namespace game::tournaments {

/// One weekly tournament of a slot: its divisions, schedule and the player's progression
/// through its steps. The step that the server clock says runs is `CurrentStep`; the step the
/// player is in is `PlayerStep` until the end of the previous one is validated. Shared by
/// `shared_ptr`, since queued events keep a tournament that the manager has dropped. Main
/// thread only.
class Tournament : public std::enable_shared_from_this<Tournament> {
public:
    static constexpr const char* LOG_EMITTER = "Tournament";
    static constexpr const char* PROGRESSION_KEY_PREFIX = "tournament_progression_";
    static constexpr const char* SEED_KEY_PREFIX = "TOURNAMENT_SEED_";
    static constexpr const char* START_TROPHIES_KEY = "_start_trophies";

    Tournament(TournamentData data, const gamedata::TournamentConfig& configuration,
               TournamentSchedule schedule);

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
    /// since the progression was saved: none, a new step, or a new week.
    enum class ClockChange : uint8_t { None, Step, Week };
    ClockChange InitializeTimers();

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

private:
    TournamentData _data;
    std::vector<Division> _divisions;
    TournamentSchedule _schedule;
    std::shared_ptr<TournamentProgression> _progression;
    std::vector<TournamentPlayerPtr> _players;
    std::optional<int64_t> _timerStart;
    int32_t _currentStep = 0;
};

using TournamentPtr = std::shared_ptr<Tournament>;

}  // namespace game::tournaments
