#include "tournaments/tournament_manager.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game::tournaments {
namespace {

std::string CurrentLeagueId() {
    const GameManager* game = GameManager::Instance();
    auto* road = game ? game->GetManager<TrophyRoadManager>() : nullptr;
    const LeaguePtr league = road ? road->GetCurrentLeague() : nullptr;
    return league ? league->LeagueId() : std::string();
}

bool CurrencyExists(std::string_view resourceId) {
    const GameManager* game = GameManager::Instance();
    auto* currencies = game ? game->GetManager<CurrencyManager>() : nullptr;
    if (!currencies) return true;
    Currency* currency = nullptr;
    return currencies->TryGetCurrencyFromResourceId(std::string(resourceId), currency);
}

}  // namespace

TournamentManager::TournamentManager() : VIZORManager("TournamentManager") {
    AddManagerDependency<gamedata::GameDataLoader>();
    AddManagerDependency<CurrencyManager>();
}

void TournamentManager::OnStart() {
    InitializeTournaments();
    SetIsStarted(true);
}

bool TournamentManager::RequirementHolds(const std::string& requirementId) {
    if (requirementId.empty()) return true;
    const auto factory = gamedata::RequirementsFactory::Current();
    return factory && factory->IsValid(std::optional<std::string>(requirementId));
}

std::vector<TournamentData> TournamentManager::GetAvailableTournaments(
    const gamedata::TournamentConfig& configuration, const std::optional<std::string>& slot) const {
    std::vector<TournamentData> chosen;
    if (!configuration.Tournaments) return chosen;
    for (const auto& [slotName, rows] : *configuration.Tournaments) {
        if (slot && *slot != slotName) continue;
        const std::shared_ptr<TournamentProgression> saved =
            Tournament::TournamentSlotProgression(slotName);
        const gamedata::SerializedTournamentItem* pick = nullptr;
        if (saved) {
            const auto kept = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
                return row.TOURNAMENT_ID == saved->tournamentId;
            });
            if (kept != rows.end() && RequirementHolds(kept->REQUIREMENT_ID)) pick = &*kept;
        }
        std::vector<gamedata::SerializedTournamentItem> byPriority;
        if (!pick) {
            byPriority = rows;
            engine::StableSort(byPriority, [](const auto& a, const auto& b) {
                return a.PRIORITY < b.PRIORITY;
            });
            for (const auto& row : byPriority) {
                if (RequirementHolds(row.REQUIREMENT_ID)) {
                    pick = &row;
                    break;
                }
            }
        }
        if (pick) chosen.emplace_back(*pick, &CurrencyExists);
    }
    return chosen;
}

void TournamentManager::CreateTournaments(const gamedata::TournamentConfig& configuration,
                                          const std::optional<std::string>& slot) {
    for (TournamentData& data : GetAvailableTournaments(configuration, slot)) {
        if (GetTournamentForSlot(data.Slot)) continue;
        auto tournament =
            std::make_shared<Tournament>(std::move(data), configuration, Tournament::ConfiguredSchedule());
        if (!tournament->Divisions().empty() && tournament->NumberOfSteps() > 0)
            _tournaments.push_back(std::move(tournament));
    }
}

void TournamentManager::PopulateExtraRewards(const gamedata::TournamentConfig& configuration) {
    _extraRewards.clear();
    if (!configuration.ExtraRewards) return;
    for (const auto& row : *configuration.ExtraRewards) _extraRewards[row.EXTRA_REWARD_ID] = row;
}

void TournamentManager::InitializeTournaments(const std::optional<std::string>& slot) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return;
    CreateTournaments(data->TournamentConfig(), slot);
    PopulateExtraRewards(data->TournamentConfig());
    const std::string league = CurrentLeagueId();
    for (const TournamentPtr& tournament : _tournaments) {
        if (slot && tournament->Data().Slot != *slot) continue;
        tournament->FetchPlayerProgression(league);
        tournament->InitializeTimers();
    }
}

bool TournamentManager::TryInitializeTournaments() {
    if (!_tournaments.empty()) return false;
    InitializeTournaments();
    return true;
}

TournamentPtr TournamentManager::GetTournamentForSlot(const std::string& slot) const {
    for (const TournamentPtr& tournament : _tournaments) {
        if (tournament->Data().Slot == slot) return tournament;
    }
    return nullptr;
}

std::vector<TournamentPtr> TournamentManager::GetCurrentTournamentsInProgress() const {
    std::vector<TournamentPtr> running;
    for (const TournamentPtr& tournament : _tournaments) {
        if (tournament->IsInProgress()) running.push_back(tournament);
    }
    return running;
}

bool TournamentManager::TryGetCurrentTournament(TournamentPtr& tournament) const {
    const auto running = GetCurrentTournamentsInProgress();
    tournament = running.empty() ? nullptr : running.front();
    return tournament != nullptr;
}

bool TournamentManager::TryGetExtraRewardFromId(const std::string& id,
                                                ResourcePtr& resource) const {
    resource = nullptr;
    const auto found = _extraRewards.find(id);
    if (found == _extraRewards.end()) return false;
    resource = InventoryResourceFactory::ResourceFromResourceId(found->second.REWARD_ID,
                                                                 found->second.QUANTITY);
    return resource != nullptr;
}

int32_t TournamentManager::GetRealPlayersCount(const Division& division) {
    const float count = division.RealPlayerRatio * static_cast<float>(division.TotalPlayers);
    if (!(count > -2147483648.0f && count < 2147483648.0f)) return 0;
    return static_cast<int32_t>(count);
}

int32_t TournamentManager::RealPlayersToFetch(const Division& division) {
    return std::clamp(GetRealPlayersCount(division), 0, std::max(division.TotalPlayers - 1, 0));
}

bool TournamentManager::TryGetDivisionFromId(const std::string& divisionId, Division& division) {
    division = Division();
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data || !data->TournamentConfig().Divisions) return false;
    for (const auto& [tournamentId, rows] : *data->TournamentConfig().Divisions) {
        for (const auto& row : rows) {
            if (row.TOURNAMENT_DIVISION_ID == divisionId) {
                division = Division(row);
                return true;
            }
        }
    }
    return false;
}

REGISTER_TYPE(TournamentManager, VIZORManager) {
    type.FullName("Quorvane.Tournaments.TournamentManager");
}

}  // namespace game::tournaments
