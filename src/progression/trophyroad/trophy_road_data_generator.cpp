/*
 * Turns the level and league tables into shared objects: levels are chained by their trophy
 * bounds, leagues are grouped by id, then the retroactive levels are picked and the road and
 * league lists are sorted. Event unlocks are looked up as the levels are built and can be asked
 * for again later on the same objects. The helper functions turn levels and leagues into rewards,
 * checking the inventory to leave out what the player already holds.
 */
#include "progression/trophyroad/trophy_road_data_generator.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "data/inventory/player_inventory_service.h"
#include "engine/base/stable_sort.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/road_gadgets.h"
#include "services/core/services_manager.h"

namespace game {

namespace {

pellwick::data::inventory::PlayerInventoryService* PlayerInventory() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
}

// Without an inventory service the count is 0, so the helpers below treat the player as holding
// nothing.
int32_t HeldQuantity(const std::string& resourceId) {
    auto* inventory = PlayerInventory();
    return inventory ? inventory->GetQuantity(resourceId) : 0;
}

std::string TrimmedLower(const std::string& text) {
    // `std::isspace` is undefined for most negative values, hence the unsigned parameter.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    // `base()` gives the position just past the last non-blank. For text of blanks alone `first`
    // is the end and `last` the beginning, so the result is empty.
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    std::string out = first < last ? std::string(first, last) : std::string();
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The league map is asked by exact id, then the type of the resource made by the factory tells
// whether the reward is a skin; a null resource fails the cast and counts as no.
bool TrophyRoadDataGenerator::IsRetroactiveReward(const TrophyRoadLevel& level) const {
    if (!level.HasReward()) return false;
    if (_leaguesDictionary.count(level.RewardId()) > 0) return true;
    const auto reward = InventoryResourceFactory::ResourceFromResourceId(level.RewardId(), 1);
    return dynamic_cast<const SkinInventoryResource*>(reward.get()) != nullptr;
}

void TrophyRoadDataGenerator::Initialize() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) throw std::runtime_error("[TrophyRoadDataGenerator] no game data is loaded");
    Initialize(data->TrophyRoadConfig(), data->GeneralConfig().SubLeagueIcons());
}

// The maximum can only rise here, and a level that keeps an unlock found earlier still counts
// towards it.
void TrophyRoadDataGenerator::ResolveEventUnlocks() {
    for (const auto& level : _trophyRoadLevelsList) {
        if (level && level->ResolveEventUnlock())
            _maxTrophiesValueForEventUnlock =
                std::max(_maxTrophiesValueForEventUnlock, level->ToTrophies());
    }
}

void TrophyRoadDataGenerator::Initialize(const gamedata::TrophyRoadConfig& config,
                                         bool subLeagueIcons) {
    _trophyRoadLevelsList.clear();
    _leagues.clear();
    _leaguesDictionary.clear();
    _retroactiveTrophyRoadLevels.clear();
    // Stays false if the build throws further down.
    _initialized = false;

    // Rows ending at 50 and 120 give the ranges 0 to 50 and 50 to 120.
    int32_t from = 0;
    for (const auto& row : *config.TrophyRoadLevels) {
        auto level = std::make_shared<TrophyRoadLevel>(
            row.LeagueId(), from, row.Trophies(), row.RaceId(), row.AiProfileId(), row.RewardId(),
            row.RewardQuantity(), row.LeaderBoardId(), row.ModifierId(), row.OverrideRaceName(),
            row.RewardDisplayType(), row.FeatureUnlock(), row.Biome(), row.NbPlayers());
        from = row.Trophies();
        _trophyRoadLevelsList.push_back(level);
        if (level->HasEventUnlock()) {
            _maxTrophiesValueForEventUnlock =
                std::max(_maxTrophiesValueForEventUnlock, level->ToTrophies());
        }
    }

    for (const auto& row : *config.LeagueItems) {
        // The first row of a league id makes the parent, so the parent's start trophies and gadget
        // pool come from that row; the same row also makes the first sub-league.
        auto found = _leaguesDictionary.find(row.LeagueId());
        if (found == _leaguesDictionary.end()) {
            found = _leaguesDictionary
                        .emplace(row.LeagueId(), std::make_shared<League>(row, subLeagueIcons))
                        .first;
        }
        const LeaguePtr& parent = found->second;
        auto subLeague = std::make_shared<League>(row, subLeagueIcons);
        // Each construction draws its own random share, so the parent's is copied over to give one
        // figure across the league.
        subLeague->SetPercentDisplay(parent->PercentDisplay());
        parent->AddSubLeague(std::move(subLeague));
        _leagues.push_back(parent);
    }

    // Only a skin, or a league of the table, is held under its own reward id; a chest or mystery
    // reward whose id merely mentions either would be handed again at every start.
    for (const auto& level : _trophyRoadLevelsList) {
        // Needs the league map filled above. Running before the sort, it keeps the table order.
        if (IsRetroactiveReward(*level)) _retroactiveTrophyRoadLevels.push_back(level);
    }

    _numberOfLevels = static_cast<int32_t>(_trophyRoadLevelsList.size());
    _numberOfLeagues = static_cast<int32_t>(_leagues.size());
    // Stable, so levels with the same upper bound keep their table order.
    engine::StableSort(_trophyRoadLevelsList, [](const TrophyRoadLevelPtr& a, const TrophyRoadLevelPtr& b) {
        return a->ToTrophies() < b->ToTrophies();
    });
    engine::StableSort(_leagues, [](const LeaguePtr& a, const LeaguePtr& b) {
        return a->Trophies() < b->Trophies();
    });
    if (_trophyRoadLevelsList.empty()) {
        throw std::runtime_error(
            "[TrophyRoadDataGenerator] the TROPHY_ROAD_LEVELS table has no level, so the road "
            "has no end");
    }
    // After sorting, the last level has the highest upper bound; `back()` relies on the emptiness
    // check before it.
    _maxTrophiesValue = _trophyRoadLevelsList.back()->ToTrophies();
    _initialized = true;
}

// ---- TrophyRoadHelper ----

std::vector<ResourcePtr> TrophyRoadHelper::GetRewardFromTrophyRoadLevel(
    const TrophyRoadLevel& level) {
    auto reward =
        InventoryResourceFactory::ResourceFromResourceId(level.RewardId(), level.RewardQuantity());
    // Any holding blocks the whole reward: with a reward of 5 and 1 held, nothing is returned
    // rather than the missing 4.
    if (!reward || HeldQuantity(reward->ResourceId()) != 0) return {};
    return {reward};
}

std::vector<std::string> TrophyRoadHelper::GadgetIdsOfPool(const std::string& poolId) {
    return RoadGadgets::PoolGadgetIds(poolId);
}

std::vector<ResourcePtr> TrophyRoadHelper::GetItemAvailabilitiesFromLeague(const League& league) {
    std::vector<ResourcePtr> availabilities;
    for (const std::string& gadgetId : GadgetIdsOfPool(league.GadgetPoolId())) {
        auto availability = std::make_shared<EquipmentAvailabilityInventoryResource>(gadgetId, 1);
        // Counted under the availability's own resource id, not the gadget id.
        if (HeldQuantity(availability->ResourceId()) != 0) continue;
        availabilities.push_back(std::move(availability));
    }
    return availabilities;
}

float TrophyRoadHelper::GetMultiplierByType(const League& league, const std::string& type) {
    // " New Gadget " becomes "new gadget" and takes the gadget multiplier.
    const std::string kind = TrimmedLower(type);
    if (kind == "softcurrency") return league.CurrencyMultiplier();
    if (kind == "new gadget" || kind == "gadget") return league.GadgetMultiplier();
    if (kind == "training") return league.TrainingMultiplier();
    return 1;
}

bool TrophyRoadHelper::ContainsLeague(const std::vector<TrophyRoadLevelPtr>& levels,
                                      const std::string& leagueId) {
    // A match inside a longer id counts too: "league_gold" is found in "league_gold_2".
    return std::any_of(levels.begin(), levels.end(), [&](const TrophyRoadLevelPtr& level) {
        return level && level->HasSpecificReward(leagueId);
    });
}

REGISTER_DATA_GENERATOR(TrophyRoadDataGenerator, "TrophyRoadDataGenerator");

}  // namespace game
