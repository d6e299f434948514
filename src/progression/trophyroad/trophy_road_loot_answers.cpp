// The trophy road's answers to the loot and availability pools: the league factors of a draw
// and the leagues of the unlocks.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_leagues.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/trophy_road_requirements.h"

namespace game {
namespace {

using gamedata::LeagueFactors;

TrophyRoadManager* Road() { return RunningManager<TrophyRoadManager>(); }

// The road's current sub-league when the leagues show sub-league icons, else its current
// league; none before the road has started.
std::optional<LeagueFactors> CurrentFactors() {
    TrophyRoadManager* road = Road();
    if (!road || !road->IsStarted()) return std::nullopt;
    const auto data = gamedata::GameDataLoader::GetGameData();
    const bool subLeagues = data && data->GeneralConfig().SubLeagueIcons();
    const LeaguePtr league = subLeagues ? road->GetCurrentSubLeague() : road->GetCurrentLeague();
    if (!league) return std::nullopt;
    return LeagueFactors{league->GadgetMultiplier(), league->TrainingMultiplier(),
                         league->CurrencyMultiplier()};
}

std::optional<int32_t> LeagueTrophiesOf(const gamedata::IRequirement& requirement) {
    const auto* league = dynamic_cast<const gamedata::LeagueRequirement*>(&requirement);
    const LeaguePtr found = league ? league->GetLeague() : nullptr;
    if (!found) return std::nullopt;
    return found->Trophies();
}

std::shared_ptr<League> LeagueOfTrophies(int32_t trophies) {
    TrophyRoadManager* road = Road();
    return road ? road->GetLeagueFromTrophies(trophies) : nullptr;
}

}  // namespace

[[maybe_unused]] static const bool qvLootLeagues =
    gamedata::LootLeagues::Install({&CurrentFactors, &LeagueTrophiesOf, &LeagueOfTrophies});

}  // namespace game
