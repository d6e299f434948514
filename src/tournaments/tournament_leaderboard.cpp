/*
 * Builds the ranked view of one tournament step. The constructor fixes the step, its dates and its
 * divisions; SortPlayers then awaits the field of players from the manager and hands it to
 * RankPlayers, which replaces the previous ranking. The tournament is held weakly, so ranking also
 * has to work once it is gone.
 */
#include "tournaments/tournament_leaderboard.h"

#include <algorithm>

#include "engine/time/date_time.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_manager.h"

namespace game::tournaments {
namespace {

std::string DayText(int64_t unixSeconds) {
    const engine::DateTime date = engine::DateTime::FromUnixTimeSeconds(unixSeconds);
    // Pads to two digits, so 5 March 2024 reads "05/03/2024".
    const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return two(date.Day()) + "/" + two(date.Month()) + "/" + std::to_string(date.Year());
}

}  // namespace

TournamentLeaderboard::TournamentLeaderboard(TournamentPtr tournament, std::optional<int32_t> step,
                                             std::optional<int64_t> start)
    : _tournament(tournament) {
    // The tournament is dereferenced at once and must not be null. An absent step means the
    // current one.
    _stepIdx = step.value_or(tournament->CurrentStep());
    _tournamentStartTime = start.value_or(tournament->TournamentStartTime());
    // Saved dates are 32-bit seconds.
    _stepStartTime = static_cast<int32_t>(tournament->StepStartTime(_stepIdx, start));
    _stepEndTime = static_cast<int32_t>(_stepStartTime + tournament->StepDuration());
    if (!tournament->Divisions().empty()) {
        _division = tournament->PlayerDivisionAtStep(_stepIdx);
        _nextDivision = tournament->GetNextDivision(_division);
    }
}

engine::Task<TournamentLeaderboardPtr> TournamentLeaderboard::SortPlayers(bool finalScores) {
    std::vector<TournamentPlayerPtr> field = co_await TournamentManager::GetTournamentPlayers(
        _tournament.lock(), _stepIdx, finalScores, _tournamentStartTime);
    RankPlayers(std::move(field));
    // Requires the leaderboard to be owned by a shared_ptr already; otherwise shared_from_this
    // throws.
    co_return shared_from_this();
}

void TournamentLeaderboard::RankPlayers(std::vector<TournamentPlayerPtr> field) {
    // Null players are dropped first, so they take no rank.
    std::erase(field, nullptr);
    SortField(field);
    _ranked.clear();
    const TournamentPtr tournament = _tournament.lock();
    if (!tournament || tournament->Divisions().empty()) {
        // With no divisions to consult, players are still ranked, but with 0 promoted places and
        // no reward table.
        _ranked = RankField(field, 0, true, nullptr);
        return;
    }
    const Division current = tournament->PlayerDivision();
    _ranked = RankField(field, current.NumberOfPromotedPlayers,
                        TournamentHelper::IsLastDivision(*tournament, current),
                        TournamentHelper::RewardTable(current));
}

std::string TournamentLeaderboard::ToString() const {
    // Steps are counted from 0 inside and from 1 in the text: index 0 prints as "Step 1".
    std::string text = "Leaderboard for Step " + std::to_string(_stepIdx + 1) + " at division " +
                       _division.Id + "\n";
    text += "Next division: " + (_nextDivision ? _nextDivision->Id : std::string("NONE")) + " \n";
    text += "Date: " + DayText(_stepStartTime) + " - " + DayText(_stepEndTime) + " \n";
    text += std::to_string(_ranked.size()) + " players \n";
    for (const RankedTournamentPlayer& entry : _ranked) text += "\n " + entry.ToString();
    return text;
}

}  // namespace game::tournaments
