#include "events/levels/game_event_level.h"

#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/time/random.h"
#include "extensions/random/weighted_randomizer.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "services/logging/zem_log.h"

namespace game::events {
namespace {

pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[GameEventLevel] the data cache has not started");
}

/// Whether the race catalogue holds a race of that id.
bool IsKnownRace(const std::string& raceId) {
    GameManager* manager = GameManager::Instance();
    auto* races = manager ? manager->GetManager<RaceManager>() : nullptr;
    std::shared_ptr<ARace> race;
    return races && !raceId.empty() && races->TryGetRaceFromId(raceId, race) && race;
}

const std::vector<gamedata::SerializedRacesPoolItem>* PoolRows(const std::string& poolId) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return nullptr;
    const auto& pools = data->RacesPoolConfig().RacesPool();
    const auto found = pools.find(poolId);
    return found == pools.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace

GameEventLevel::GameEventLevel(Params params)
    : _params(std::move(params)),
      _raceSeedKey("game.event.race_pool_randomizer_" + _params.eventId + "_" +
                   std::to_string(_params.index)),
      _forcedRaceKey("game.event.forced_race_from_pool_" + _params.eventId + "_" +
                     std::to_string(_params.index)),
      _modifierSeedKey("game.event.modifier_pool_randomizer_" + _params.eventId + "_" +
                       std::to_string(_params.index)),
      _rewardKey("game.event.reward_" + _params.eventId + "_" + std::to_string(_params.index)) {}

int32_t GameEventLevel::Seed(const std::string& key) {
    pellwick::data::DataCache& store = Progress();
    int32_t seed = store.GetInt(key, 0);
    if (seed < 1) {
        seed = engine::Random::Range(1, 2147483647);
        store.SetInt(key, seed, true);
    }
    return seed;
}

bool GameEventLevel::IsAssociatedWithRacePoolId() {
    if (!_isPool) _isPool = !IsKnownRace(_params.raceId) && PoolRows(_params.raceId) != nullptr;
    return *_isPool;
}

std::optional<std::vector<std::string>> GameEventLevel::GetRaceIdsInPool() {
    if (!IsAssociatedWithRacePoolId()) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& row : *PoolRows(_params.raceId)) ids.push_back(row.RACE_ID);
    return ids;
}

std::string GameEventLevel::AssociatedRaceId() {
    if (IsKnownRace(_params.raceId)) return _params.raceId;
    const auto forced = Progress().GetStringFromFile(_forcedRaceKey);
    if (forced && !forced->empty() && IsKnownRace(*forced)) return *forced;
    const auto* rows = PoolRows(_params.raceId);
    if (!rows) {
        // A race id that is neither a race of the catalogue nor a pool.
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "Could not find any RacePool with id " + _params.raceId);
        return FALLBACK_RACE_ID;
    }
    pellwick::extensions::WeightedRandomizer<std::string> pool;
    for (const auto& row : *rows) pool.Add(row.WEIGHT, row.RACE_ID);
    engine::SubtractiveRandom random(Seed(_raceSeedKey));
    return pool.RandomElement(&random);
}

void GameEventLevel::ForceRaceFromPool(const std::string& raceId) {
    Progress().SetStringInFile(_forcedRaceKey, raceId, true);
}

void GameEventLevel::ResetRandomRaceFromPool() {
    Progress().SetInt(_raceSeedKey, 0, true);
    Progress().SetStringInFile(_forcedRaceKey, "", false);
}

std::optional<std::vector<std::shared_ptr<Modifier>>> GameEventLevel::GetRandomModifierFromPool() {
    if (!HasModifiersPool || ModifiersPool.empty()) return std::nullopt;
    pellwick::extensions::WeightedRandomizer<std::string> pool;
    for (const auto& row : ModifiersPool) pool.Add(row.WEIGHT, row.MODIFIER_ID);
    engine::SubtractiveRandom random(Seed(_modifierSeedKey));
    const std::string drawn = pool.RandomElement(&random);
    std::vector<std::shared_ptr<Modifier>> modifiers;
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    if (!generator) return modifiers;
    const auto& listed = generator->ModifiersDictionary();
    if (const auto found = listed.find(drawn); found != listed.end())
        modifiers.assign(found->second.begin(), found->second.end());
    return modifiers;
}

void GameEventLevel::ResetRandomModifierFromPool() { Progress().SetInt(_modifierSeedKey, 0, true); }

ResourcePtr GameEventLevel::TryGetReward(int32_t position) const {
    if (RewardType != events::RewardType::Resource || !HasWon(position)) return nullptr;
    if (_params.rewardId.empty()) return nullptr;
    return InventoryResourceFactory::ResourceFromResourceId(_params.rewardId,
                                                            _params.rewardQuantity);
}

}  // namespace game::events
