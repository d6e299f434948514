/*
 * Answers questions about one level of an event: which race it runs, which modifiers apply and
 * what it pays. Race and modifier picks from a pool are not stored themselves: a seed is saved in
 * the data cache, and each question repeats the same weighted draw from that seed. Loot is handled
 * differently, as the drawn resource itself is cached until it is cleared. Catalogue lookups treat
 * a manager or generator that is absent like an unknown id, while anything that needs a seed
 * requires the data cache to be running.
 */
#include "events/levels/game_event_level.h"

#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/time/random.h"
#include "extensions/random/weighted_randomizer.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "inventory/rewards/wheel_rewards.h"
#include "events/core/game_event_services.h"
#include "events/modifiers/restrictions.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "services/logging/zem_log.h"

namespace game::events {
namespace {

// Throws instead of returning null, so drawing, forcing or resetting a pick needs a started data
// cache. Questions answered from the catalogue alone do not come through here.
pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[GameEventLevel] the data cache has not started");
}

/// The race of the catalogue of that id, or none.
std::shared_ptr<ARace> KnownRace(const std::string& raceId) {
    // A manager that is not running, an empty id and an unknown id all give the same null, so
    // callers cannot tell them apart.
    auto* races = RunningManager<RaceManager>();
    std::shared_ptr<ARace> race;
    if (!races || raceId.empty() || !races->TryGetRaceFromId(raceId, race)) return nullptr;
    return race;
}

/// Whether the race catalogue holds a race of that id.
bool IsKnownRace(const std::string& raceId) { return KnownRace(raceId) != nullptr; }

// A pool without rows counts as no pool, which lets callers draw from a non-null result without
// checking for emptiness. The result points at the pool's own rows, not at a copy.
const std::vector<gamedata::SerializedRacesPoolItem>* PoolRows(const std::string& poolId) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return nullptr;
    const auto& pools = data->RacesPoolConfig().RacesPool();
    const auto found = pools.find(poolId);
    return found == pools.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace

// The initialisers read `_params`, since `params` has been moved from by then. This works because
// `_params` is declared first in the class and members are initialised in declaration order;
// `LevelKey` relies on it too. The public fields, such as `RewardType` and `HasModifiersPool`,
// keep their defaults here.
GameEventLevel::GameEventLevel(Params params)
    : _params(std::move(params)),
      _associatedRaceId(_params.raceId),
      _winCondition(_params.minRankWinCondition),
      _eventRacePoolRandomizerSeedDataCacheKey(LevelKey("game.event.race_pool_randomizer_")),
      _eventForcedRaceFromPoolDataCacheKey(LevelKey("game.event.forced_race_from_pool_")),
      _eventModifierPoolRandomizerSeedDataCacheKey(
          LevelKey("game.event.modifier_pool_randomizer_")),
      _eventRewardRandomIdKey(LevelKey("game.event.reward_")) {}

// For event "cup" and index 2, the reward prefix gives "game.event.reward_cup_2". Levels with the
// same event id and index therefore share their saved picks.
std::string GameEventLevel::LevelKey(const char* prefix) const {
    return prefix + _params.eventId + "_" + std::to_string(_params.index);
}

int32_t GameEventLevel::Seed(const std::string& key) {
    pellwick::data::DataCache& store = Progress();
    int32_t seed = store.GetInt(key, 0);
    // 0 stands for "no seed yet", which is why the resets write 0 and why the range below starts
    // at 1.
    if (seed < 1) {
        // Lives until the end of the block, so the seed is taken from the events' stream and the
        // game's other draws do not move.
        const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
        seed = engine::Random::Range(1, 2147483647);
        store.SetInt(key, seed, true);
    }
    return seed;
}

bool GameEventLevel::IsAssociatedWithRacePoolId() {
    // The first answer is kept for the life of the level, so the race catalogue and the game data
    // should be loaded before the first question. A catalogue race wins over a pool with the same
    // id.
    if (!_isPool)
        _isPool = !IsKnownRace(_associatedRaceId) && PoolRows(_associatedRaceId) != nullptr;
    return *_isPool;
}

std::optional<std::vector<std::string>> GameEventLevel::GetRaceIdsInPool() {
    if (!IsAssociatedWithRacePoolId()) return std::nullopt;
    std::vector<std::string> ids;
    // A race listed in two rows appears twice here, unlike in `AssociatedPoolRacesLocalData`.
    for (const auto& row : *PoolRows(_associatedRaceId)) ids.push_back(row.RACE_ID);
    return ids;
}

std::string GameEventLevel::AssociatedRaceId() {
    // The sources are tried in a fixed order: the level's own race, the forced race, the seeded
    // draw, then the fallback. A fixed race therefore ignores any forced one.
    if (IsKnownRace(_associatedRaceId)) return _associatedRaceId;
    const auto forced = Progress().GetStringFromFile(_eventForcedRaceFromPoolDataCacheKey);
    // The forced id only has to be in the catalogue, not in this pool. If it is unknown, the draw
    // below decides.
    if (forced && !forced->empty() && IsKnownRace(*forced)) return *forced;
    const auto* rows = PoolRows(_associatedRaceId);
    if (!rows) {
        // A race id that is neither a race of the catalogue nor a pool.
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, "Could not find any RacePool with id " + _associatedRaceId);
        return FALLBACK_RACE_ID;
    }
    pellwick::extensions::WeightedRandomizer<std::string> pool;
    for (const auto& row : *rows) pool.Add(row.WEIGHT, row.RACE_ID);
    // A new generator is built from the saved seed on each call, so its first draw repeats. The
    // same seed gives the same race only while the rows keep their order and weights.
    engine::SubtractiveRandom random(Seed(_eventRacePoolRandomizerSeedDataCacheKey));
    return pool.RandomElement(&random);
}

// The id is stored unchecked; `AssociatedRaceId` tests it when reading it back.
void GameEventLevel::ForceRaceFromPool(const std::string& raceId) {
    Progress().SetStringInFile(_eventForcedRaceFromPoolDataCacheKey, raceId, true);
}

void GameEventLevel::ResetRandomRaceFromPool() {
    // `Seed` takes any value below 1 as missing, so the next pool draw makes and saves a new one.
    Progress().SetInt(_eventRacePoolRandomizerSeedDataCacheKey, 0, true);
    Progress().SetStringInFile(_eventForcedRaceFromPoolDataCacheKey, "", false);
}

// The weights are the raw ones of the rows, not percentages, and rows that repeat an id stay
// separate.
std::vector<std::pair<std::string, int32_t>> GameEventLevel::ModifierPoolWeights() const {
    std::vector<std::pair<std::string, int32_t>> weights;
    if (!HasModifiersPool) return weights;
    for (const auto& row : ModifiersPool) weights.emplace_back(row.MODIFIER_ID, row.WEIGHT);
    return weights;
}

// Both modifier getters draw through here with the same saved seed, so the displayed modifiers and
// the simulation's modifier come from the same id until `ResetRandomModifierFromPool`.
std::string GameEventLevel::DrawModifierIdFromPool() {
    if (!HasModifiersPool || ModifiersPool.empty()) return std::string();
    pellwick::extensions::WeightedRandomizer<std::string> pool;
    for (const auto& row : ModifiersPool) pool.Add(row.WEIGHT, row.MODIFIER_ID);
    engine::SubtractiveRandom random(Seed(_eventModifierPoolRandomizerSeedDataCacheKey));
    return pool.RandomElement(&random);
}

std::optional<std::vector<std::shared_ptr<Modifier>>> GameEventLevel::GetRandomModifierFromPool() {
    if (!HasModifiersPool || ModifiersPool.empty()) return std::nullopt;
    // The draw comes before the generator check, so the seed is settled and saved even when no
    // modifiers can be returned.
    const std::string drawn = DrawModifierIdFromPool();
    std::vector<std::shared_ptr<Modifier>> modifiers;
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    // An empty list means that the pool exists but gave nothing to apply; `nullopt` is kept for a
    // level without a pool.
    if (!generator) return modifiers;
    const auto& listed = generator->ModifiersDictionary();
    if (const auto found = listed.find(drawn); found != listed.end())
        modifiers.assign(found->second.begin(), found->second.end());
    return modifiers;
}

void GameEventLevel::ResetRandomModifierFromPool() {
    Progress().SetInt(_eventModifierPoolRandomizerSeedDataCacheKey, 0, true);
}

bool GameEventLevel::TryGetRandomDeterministicModifierFromPool(
    std::shared_ptr<deterministic::AGenericDeterministicGadgetModifier>& modifier) {
    // Cleared first, so that a false result does not leave the caller holding an earlier modifier.
    modifier = nullptr;
    if (!HasModifiersPool || ModifiersPool.empty()) return false;
    const std::string drawn = DrawModifierIdFromPool();
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    if (!generator) return false;
    const auto& byId = generator->DeterministicModifiersById();
    const auto found = byId.find(drawn);
    if (found == byId.end() || !found->second) return false;
    modifier = found->second;
    return true;
}

RaceLocalData* GameEventLevel::AssociatedRaceLocalData() {
    if (_raceLocalData) return *_raceLocalData;
    RaceLocalData* data = nullptr;
    if (!IsAssociatedWithRacePoolId()) {
        const auto race = KnownRace(_associatedRaceId);
        // `dynamic_cast` of a null pointer gives null, so an unknown race passes through both
        // branches without an error.
        if (auto* custom = dynamic_cast<CustomRace*>(race.get())) {
            data = custom->GetRaceLocalData();
        } else if (race && !dynamic_cast<RuntimeRace*>(race.get())) {
            pellwick::logging::ZemLog::Error(
                LOG_EMITTER, "Could not find any CustomRace with id: " + _associatedRaceId);
        }
    }
    // Only a found answer is kept: the race catalogue may not have started yet.
    if (data) _raceLocalData = data;
    return data;
}

const engine::OrderedMap<std::string, RaceLocalData*>&
GameEventLevel::AssociatedPoolRacesLocalData() {
    if (_poolRacesLocalData) return *_poolRacesLocalData;
    engine::OrderedMap<std::string, RaceLocalData*> map;
    if (const auto ids = GetRaceIdsInPool()) {
        for (const auto& id : *ids) {
            // The first row of a repeated race settles its place in the order.
            if (map.contains(id)) continue;
            const auto race = KnownRace(id);
            auto* custom = dynamic_cast<CustomRace*>(race.get());
            // Races that are not custom, or that have no data, are left out, so the map can be
            // shorter than the pool's list of ids.
            if (RaceLocalData* data = custom ? custom->GetRaceLocalData() : nullptr)
                map[id] = data;
        }
    }
    // An empty result is not kept, so a later call tries again. The static empty map gives the
    // returned reference something lasting to refer to meanwhile.
    if (!map.empty()) _poolRacesLocalData = std::move(map);
    static const engine::OrderedMap<std::string, RaceLocalData*> none;
    return _poolRacesLocalData ? *_poolRacesLocalData : none;
}

std::vector<std::shared_ptr<Restriction>> GameEventLevel::Restrictions() const {
    if (_params.restrictionId.empty()) return {};
    const auto generator = gamedata::DataClassGenerator::GetDataGenerator<RestrictionDataGenerator>();
    if (!generator) return {};
    const auto& all = generator->Restrictions();
    const auto found = all.find(_params.restrictionId);
    return found == all.end() ? std::vector<std::shared_ptr<Restriction>>{} : found->second;
}

// Shows the id as authored, so a pool level prints its pool's id and no draw is made.
std::string GameEventLevel::ToString() const {
    return "Level: " + _associatedRaceId + ". Price: " + std::to_string(_params.entryFee) + " (" +
           _params.feeCurrency + ")";
}

// Although const, this can change saved state: the first loot question a winner asks stores its
// result in the resource factory's cache.
ResourcePtr GameEventLevel::TryGetReward(int32_t position,
                                         const std::vector<ResourcePtr>& excluded) const {
    if (_params.rewardId.empty()) return nullptr;
    // The events' own draws: asking a loot or wheel level for its reward, as the screens and the
    // rotation do, moves none of the game's other draws.
    const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
    switch (RewardType) {
        case events::RewardType::Resource:
            if (!HasWon(position)) return nullptr;
            return InventoryResourceFactory::ResourceFromResourceId(_params.rewardId,
                                                                    _params.rewardQuantity);
        case events::RewardType::Leaderboard: {
            const LeaderboardReward* board = nullptr;
            if (!LeaderboardRewardManager::TryGetLeaderboardById(_params.rewardId, board) ||
                !board)
                return nullptr;
            // `HasWon` is not asked here: the board itself decides which positions pay.
            const LeaderboardRewardElement* element = board->GetRewardFromPosition(position, true);
            return element ? element->GetInventoryResource() : nullptr;
        }
        case events::RewardType::LootPool: {
            if (!HasWon(position)) return nullptr;
            // A cached reward is returned whatever `excluded` holds, so exclusions matter only for
            // the call that makes the draw. An entry with an empty resource id counts as no draw.
            if (ResourcePtr cached =
                    InventoryResourceFactory::GetCachedResource(_eventRewardRandomIdKey);
                cached && !cached->ResourceId().empty())
                return cached;
            std::vector<std::string> banned;
            for (const auto& reward : excluded) {
                if (reward) banned.push_back(reward->ResourceId());
            }
            gamedata::LootPoolItemSelector selector;
            gamedata::SerializedLootPoolItem row;
            // A failed pick or a row without a reward id caches nothing, so the next question
            // draws again.
            if (!selector.TryPickLootFromPoolBanningResources(
                    banned, _params.rewardId, row, gamedata::AvailabilitySource::Event, true) ||
                !row.REWARD_ID)
                return nullptr;
            ResourcePtr reward =
                InventoryResourceFactory::ResourceFromResourceId(*row.REWARD_ID, row.Quantity());
            if (reward)
                InventoryResourceFactory::SetCachedResource(_eventRewardRandomIdKey, reward);
            return reward;
        }
        case events::RewardType::Wheel:
            // Nothing is kept, so two questions in a row may give different rewards.
            return WheelRewards::Draw(_params.rewardId);
    }
    return nullptr;
}

// Asking for the id of a loot level can make the draw, and does so without exclusions. A caller
// that needs some must call `TryGetReward` with them first. With a minimum rank of 0 the first
// place does not win, so the pool's own id is returned.
std::string GameEventLevel::RewardId() const {
    if (RewardType == events::RewardType::LootPool) {
        if (const ResourcePtr drawn = TryGetBestReward()) return drawn->ResourceId();
    }
    return _params.rewardId;
}

// Reads the same cached draw as `RewardId`, so the two describe one reward.
int32_t GameEventLevel::RewardQuantity() const {
    if (RewardType == events::RewardType::LootPool) {
        if (const ResourcePtr drawn = TryGetBestReward()) return drawn->Quantity();
    }
    return _params.rewardQuantity;
}

// Can be const because the drawn loot lives in the resource factory's cache under this level's
// key, not in the object.
void GameEventLevel::ClearReward() const {
    InventoryResourceFactory::DeleteCachedResource(_eventRewardRandomIdKey);
}

}  // namespace game::events
