#include "tournaments/tournament_leaderboard.h"

#include <algorithm>

#include "engine/time/date_time.h"
#include "tournaments/tournament_helper.h"

namespace game::tournaments {
namespace {

std::string DayText(int64_t unixSeconds) {
    const engine::DateTime date = engine::DateTime::FromUnixTimeSeconds(unixSeconds);
    const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return two(date.Day()) + "/" + two(date.Month()) + "/" + std::to_string(date.Year());
}

}  // namespace

TournamentLeaderboard::TournamentLeaderboard(TournamentPtr tournament, std::optional<int32_t> step,
                                             std::optional<int64_t> start)
    : _tournament(std::move(tournament)) {
    _stepIdx = step.value_or(_tournament->CurrentStep());
    _tournamentStartTime = start.value_or(_tournament->TournamentStartTime());
    // Saved dates are 32-bit seconds.
    _stepStartTime = static_cast<int32_t>(_tournament->StepStartTime(_stepIdx, start));
    _stepEndTime = static_cast<int32_t>(_stepStartTime + _tournament->StepDuration());
    if (!_tournament->Divisions().empty()) {
        _division = _tournament->PlayerDivisionAtStep(_stepIdx);
        _nextDivision = _tournament->GetNextDivision(_division);
    }
}

void TournamentLeaderboard::RankPlayers(std::vector<TournamentPlayerPtr> field) {
    std::erase(field, nullptr);
    SortField(field);
    _ranked.clear();
    if (_tournament->Divisions().empty()) {
        _ranked = RankField(field, 0, true, nullptr);
        return;
    }
    const Division current = _tournament->PlayerDivision();
    _ranked = RankField(field, current.NumberOfPromotedPlayers,
                        TournamentHelper::IsLastDivision(*_tournament, current),
                        TournamentHelper::RewardTable(current));
}

std::string TournamentLeaderboard::ToString() const {
    std::string text = "Leaderboard for Step " + std::to_string(_stepIdx + 1) + " at division " +
                       _division.Id + "\n";
    text += "Next division: " + (_nextDivision ? _nextDivision->Id : std::string("NONE")) + " \n";
    text += "Date: " + DayText(_stepStartTime) + " - " + DayText(_stepEndTime) + " \n";
    text += std::to_string(_ranked.size()) + " players \n";
    for (const RankedTournamentPlayer& entry : _ranked) text += "\n " + entry.ToString();
    return text;
}

}  // namespace game::tournaments
