/*
 * Runs the endless cycles of islands at the champion end of the trophy road: it finds the cycle
 * (its prestige) and island that a trophy count falls in, builds that island and the one after it,
 * and pays for finished cycles. ComputeCurrentCycleLevelItem walks the cycles from the champion
 * threshold and leaves the chosen cycle's rows in _levelList; GenerateIsland then turns them into
 * levels, so the two must run in that order. A trophy change that leaves the built island starts a
 * new load. Island progress and the last prestige paid are kept in the data cache.
 */
#include "progression/trophyroad/endless/endless_cycle_manager.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "engine/time/random.h"
#include "extensions/random/weighted_randomizer.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/trophyroad/road_races.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/logging/zem_log.h"

namespace game {

namespace {

using pellwick::extensions::WeightedRandomizer;
using pellwick::logging::ZemLog;

// Zero-padded UTC time down to the minute, so that stamps compared as text sort in time order.
std::string UtcStamp() {
    const engine::DateTime now(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}", now.Year(), now.Month(), now.Day(),
                       now.Hour(), now.Minute());
}

/// Clears a flag on every way out of a scope, a failure included.
struct FlagGuard {
    // A reference to the owner's flag, which must outlive the guard. In a routine the guard lives
    // in the routine's frame, so the flag stays set across its awaits.
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

}  // namespace

IslandProgressionItem IslandProgressionItem::Default() {
    IslandProgressionItem item;
    // One call fills both dates, so they cannot differ by a minute that turns between two calls.
    item.cycleStartDate = item.islandStartDate = UtcStamp();
    return item;
}

REGISTER_TYPE(IslandProgressionItem) {
    type.FullName("Game.IslandProgressionItem");
    // The names are given as text, so renaming a member leaves its registered name as it was.
    type.Field("cycleStartDate", &IslandProgressionItem::cycleStartDate);
    type.Field("islandStartDate", &IslandProgressionItem::islandStartDate);
    type.Field("islandID", &IslandProgressionItem::islandID);
    type.Field("savedPrestige", &IslandProgressionItem::savedPrestige);
    type.Field("savedIsland", &IslandProgressionItem::savedIsland);
}

REGISTER_TYPE(EndlessCycleInventoryItem) {
    type.FullName("Game.EndlessCycleInventoryItem");
    type.Field("LastPrestigeRewardGiven", &EndlessCycleInventoryItem::LastPrestigeRewardGiven);
}

// ---- Start and state ----

TrophyRoadManager* EndlessCycleManager::Road() const { return RunningManager<TrophyRoadManager>(); }

// Null when there is no game data; GetPrestige and LoadCycle both test for it.
const gamedata::TrophyRoadIslandCycleConfig* EndlessCycleManager::Config() const {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? &data->TrophyRoadIslandCycleConfig() : nullptr;
}

// A currency set before OnStart is kept, as OnStart asks the road for one only when none is set.
void EndlessCycleManager::SetTrophies(Currency* currency) { trophies = currency; }

int32_t EndlessCycleManager::CurrentTrophies() const {
    const Currency* currency = trophies.Get();
    return currency ? currency->CurrentValue() : 0;
}

// The highest count ever reached. Rewards are reckoned from it and not from the current count, so
// losing trophies neither takes back a finished cycle nor makes it payable twice.
int32_t EndlessCycleManager::BestTrophies() const {
    const Currency* currency = trophies.Get();
    return currency ? currency->MaxCurrencyReached() : 0;
}

void EndlessCycleManager::OnStart() {
    if (!trophies) {
        if (TrophyRoadManager* road = Road()) trophies = road->Trophies();
    }
    if (Currency* currency = trophies.Get()) {
        // Removing first keeps a second OnStart from listening twice, which would handle each
        // trophy change two times.
        currency->OnCurrencyVisualValueChanged().Remove(
            this, &EndlessCycleManager::OnTrophyVisuallyChange);
        currency->OnCurrencyVisualValueChanged().Add(this,
                                                     &EndlessCycleManager::OnTrophyVisuallyChange);
        _listening = true;
    }
    // The reward check waits for the game's start events; TryGiveMissingReward takes itself off
    // the list once it has run.
    if (GameManager* gameManager = GameManager::Instance())
        gameManager->onStartEvents.Add(this, &EndlessCycleManager::TryGiveMissingReward);
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) {
        // Must be read before the load below starts, because GenerateIsland compares the island it
        // computed with this saved one.
        const auto stored = cache->GetObject<IslandProgressionItem>(
            ENDLESS_CYCLE_ISLAND_PROGRESSION,
            std::make_shared<IslandProgressionItem>(IslandProgressionItem::Default()), true);
        _islandProgressionItem = stored ? *stored : IslandProgressionItem::Default();
    } else {
        _islandProgressionItem = IslandProgressionItem::Default();
    }
    // Far below the champion threshold no island is built and the manager counts as started at
    // once. Otherwise LoadCycle reports the start when it ends.
    if (MustLoadCycle()) {
        StartLoadCycle();
    } else {
        SetIsStarted(true);
    }
}

void EndlessCycleManager::OnDestroy() {
    if (_listening) {
        if (Currency* currency = trophies.Get())
            currency->OnCurrencyVisualValueChanged().Remove(
                this, &EndlessCycleManager::OnTrophyVisuallyChange);
        _listening = false;
    }
    AMonoManager::OnDestroy();
}

std::vector<IslandSO*> EndlessCycleManager::IslandDatas() const {
    std::vector<IslandSO*> islands;
    for (const auto& [id, island] : islandsSO) {
        // An id whose asset could not be loaded stays in the map with a null island and is left
        // out here.
        if (island) islands.push_back(island.Get());
    }
    return islands;
}

// Position of the current island in the cycle's flow, which is also the number of islands before
// it: with a flow of A, B, C and B current the answer is 1. It is -1 when there is no cycle, no
// island or no match.
int32_t EndlessCycleManager::IslandDoneInCurrentCycle() const {
    if (!_currentGeneratedCycle || !_currentIslandSO) return -1;
    const auto& flow = _currentGeneratedCycle->IslandDatasFlow();
    for (size_t i = 0; i < flow.size(); ++i) {
        if (flow[i].Get() == _currentIslandSO.Get()) return static_cast<int32_t>(i);
    }
    return -1;
}

// Loading begins a buffer of trophies before the champion threshold, so the first island is ready
// when the player gets there. Without a road nothing is loaded.
bool EndlessCycleManager::MustLoadCycle() const {
    const TrophyRoadManager* road = Road();
    return road &&
           CurrentTrophies() >= road->ChampionTrophiesValue() - ISLAND_PRELOAD_TROPHY_BUFFER;
}

// Takes the higher of two records: the one in the data cache, and the paid mark that
// TryGiveRemainingCycleRewards puts in the inventory along with the rewards.
int32_t EndlessCycleManager::LastPrestigeRewardGiven() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return NEVER_REACHED_PLAYED_ENDLESS;
    const auto item = cache->GetObject<EndlessCycleInventoryItem>(
        ENDLESS_CYCLE_INVENTORY, std::make_shared<EndlessCycleInventoryItem>(), true);
    const int32_t recorded = item ? item->LastPrestigeRewardGiven : NEVER_REACHED_PLAYED_ENDLESS;
    // A grant whose device record was never written still tells what it paid.
    InventoryManager* inventory = InventoryManager::Instance();
    const int32_t paid = inventory ? inventory->GetQuantity(PRESTIGE_REWARD_PAID_ID) : 0;
    // The mark holds the prestige plus 2, so that 0 can mean no mark: 5 reads back as prestige 3,
    // and 1 as -1.
    return paid > 0 ? std::max(recorded, paid - 2) : recorded;
}

void EndlessCycleManager::SetLastPrestigeRewardGiven(int32_t prestige) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return;
    auto item = std::make_shared<EndlessCycleInventoryItem>();
    item->LastPrestigeRewardGiven = prestige;
    // Kept on the device only, as the cycle reward state always was.
    cache->SetObject<EndlessCycleInventoryItem>(ENDLESS_CYCLE_INVENTORY, item, false, true, false);
    InventoryManager* inventory = InventoryManager::Instance();
    // The mark is cleared after the record above is set. The other way round, a stop in between
    // could leave neither, and the same cycles would be paid again. The test for 0 spares a
    // needless inventory change.
    if (inventory && inventory->GetQuantity(PRESTIGE_REWARD_PAID_ID) != 0)
        inventory->SetQuantity(PRESTIGE_REWARD_PAID_ID, 0);
}

TrophyRoadIslandLevelPtr EndlessCycleManager::CurrentTrophyRoadIslandLevel() const {
    const int32_t current = CurrentTrophies();
    // The next island is searched too, since the trophy count may already have passed the end of
    // the current one before a reload has replaced it.
    for (const auto* island : {&_currentGeneratedIsland, &_nextGeneratedIsland}) {
        if (!*island) continue;
        for (const auto& level : (*island)->Levels()) {
            // A level includes its first trophy value and excludes its last, so a count on the
            // border belongs to the later level.
            if (level->FromTrophies() <= current && current < level->ToTrophies()) return level;
        }
    }
    ZemLog::Error(LOG_EMITTER, "Can't find current level : will log first of island");
    const auto& levels = _currentGeneratedIsland->Levels();
    return levels.empty() ? nullptr : levels.front();
}

// ---- Look-ups ----

TrophyRoadIslandLevelPtr EndlessCycleManager::FindTrophyRoadLevelFromListDichotomy(
    const std::vector<TrophyRoadIslandLevelPtr>& levels, int32_t trophies) {
    // Binary search over levels that must be in rising trophy order without overlap. With levels
    // 0-50, 50-100 and 100-150 and 100 trophies, the middle level is tried first; 100 is not below
    // its end, so the search moves right and finds the third.
    if (levels.empty()) return nullptr;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(levels.size()) - 1;
    while (true) {
        const int32_t mid = (lo + hi) / 2;
        const auto& level = levels[static_cast<size_t>(mid)];
        if (trophies < level->FromTrophies()) {
            // Nothing is left on this side, so the count lies outside the levels. Answering here
            // also keeps hi from dropping below lo.
            if (lo >= mid) return nullptr;
            hi = mid - 1;
        } else if (trophies < level->ToTrophies()) {
            return level;
        } else {
            if (mid >= hi) return nullptr;
            lo = mid + 1;
        }
    }
}

TrophyRoadIslandLevelPtr EndlessCycleManager::FindTrophyRoadLevelFromTrophiesDichotomy(
    int32_t trophyCount, bool allowIslandOverrun) {
    if (auto level =
            FindTrophyRoadLevelFromListDichotomy(_currentGeneratedIsland->Levels(), trophyCount))
        return level;
    // Overrun lets a count past the current island's end be looked up in the next island, if one
    // is built.
    if (!allowIslandOverrun || !_nextGeneratedIsland) return nullptr;
    return FindTrophyRoadLevelFromListDichotomy(_nextGeneratedIsland->Levels(), trophyCount);
}

// The index counts from the current island's first level and is clamped to the levels at hand.
// With 5 levels here and 3 in the next island, index 6 with overrun gives the next island's second
// level and index 9 its last; without overrun both give the fifth level here.
TrophyRoadIslandLevelPtr EndlessCycleManager::GetTrophyRoadLevelFromIndex(int32_t index,
                                                                          bool allowIslandOverrun) {
    const auto& current = _currentGeneratedIsland->Levels();
    const auto count = static_cast<int32_t>(current.size());
    if (index >= count && allowIslandOverrun && _nextGeneratedIsland &&
        !_nextGeneratedIsland->Levels().empty()) {
        const auto& next = _nextGeneratedIsland->Levels();
        const int32_t at = std::clamp(index - count, 0, static_cast<int32_t>(next.size()) - 1);
        return next[static_cast<size_t>(at)];
    }
    // Tested before the clamp, whose upper bound would be -1 on an empty list, and a clamp with
    // its bounds crossed is undefined.
    if (current.empty()) return nullptr;
    return current[static_cast<size_t>(std::clamp(index, 0, count - 1))];
}

// The last level's ToTrophies is where the next island begins; LoadCycle and NextCup build on
// that. With no levels the out value is null and the answer false.
bool EndlessCycleManager::TryGetLastLevel(TrophyRoadIslandLevelPtr& level) const {
    const auto& levels = _currentGeneratedIsland->Levels();
    level = levels.empty() ? nullptr : levels.back();
    return level != nullptr;
}

// Reverse look-up by asset pointer among the loaded islands; an island that is not among them
// gives an empty id.
std::string EndlessCycleManager::GetAdressableID(const IslandSO* island) const {
    for (const auto& [id, held] : islandsSO) {
        if (held.Get() == island) return id;
    }
    return std::string();
}

// ---- Generation ----

gamedata::SerializedEndlessCycleReward EndlessCycleManager::GetSerializedRewardFromPrestige(
    int32_t prestige) const {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return {};
    // -1 stands for the prestige of the current cycle.
    if (prestige == -1 && _currentGeneratedCycle) prestige = _currentGeneratedCycle->Prestige();
    const auto& rewards = *data->EndlessCycleRewardConfig().SerializedEndlessCycleRewards;
    if (const auto found = rewards.find(prestige); found != rewards.end()) return found->second;
    // A prestige without a row of its own takes the row with the highest iteration, so cycles past
    // the table's end keep repeating it: with rows 0 to 4, prestige 9 gets row 4.
    const gamedata::SerializedEndlessCycleReward* highest = nullptr;
    for (const auto& [key, row] : rewards) {
        if (!highest || key > highest->Iteraion()) highest = &row;
    }
    return highest ? *highest : gamedata::SerializedEndlessCycleReward{};
}

// TryGiveRemainingCycleRewards skips a null result, so a row that yields no resource does not stop
// the payout of the others.
ResourcePtr EndlessCycleManager::GetRewardFromPrestige(int32_t prestige) const {
    const auto row = GetSerializedRewardFromPrestige(prestige);
    return InventoryResourceFactory::ResourceFromResourceId(row.RewardID(), row.ReardQuantity());
}

// Adds up the trophies of one cycle after another, starting at the champion threshold, until the
// sum passes the count. With a threshold of 1000 and cycles of 300 and 200, 1299 gives prestige 0,
// 1300 gives 1 and 1499 still 1. A count below the threshold also gives 0.
int32_t EndlessCycleManager::GetPrestige(int32_t trophyCount) const {
    const gamedata::TrophyRoadIslandCycleConfig* config = Config();
    const TrophyRoadManager* road = Road();
    if (!config || !road) return 0;
    int32_t acc = road->ChampionTrophiesValue();
    // The fixed seed makes each call draw the same islands, so the same count and tables give the
    // same prestige.
    engine::SubtractiveRandom random(0);
    for (int32_t prestige = 0; prestige < 100; ++prestige) {
        const auto reward = GetSerializedRewardFromPrestige(prestige);
        std::vector<std::string> candidates;
        for (const auto& [id, rows] : config->SortedTrophyRoadIslandCycleLevels())
            candidates.push_back(id);
        const int32_t n =
            std::min(reward.IslandPerCycle(), static_cast<int32_t>(candidates.size()));
        const auto& available =
            config->GetSortedTrophyRoadCycleLevels(prestige, reward.IslandPerCycle());
        for (int32_t draw = 0; draw < n; ++draw) {
            const int32_t i = random.Next(static_cast<int32_t>(candidates.size()));
            const std::string island = candidates[static_cast<size_t>(i)];
            // Drawn without putting back, so an island counts once per cycle. n is capped at the
            // number of candidates, so the draw never meets an empty list.
            candidates.erase(candidates.begin() + i);
            for (const auto& row : available) {
                if (row.Island() == island) acc += row.Trophies();
            }
        }
        if (trophyCount < acc) return prestige;
    }
    // The walk stops after 100 cycles, so a table whose cycles add no trophies cannot loop
    // forever.
    return 100;
}

// Draws up to pickCount different islands and fills levelList with their rows, grouped by island
// in the order drawn and, within an island, in the order of fullLevelItems. GenerateIsland relies
// on this grouping to see where an island begins and ends.
void EndlessCycleManager::PickIslands(int32_t pickCount, engine::SubtractiveRandom& random,
                                      const gamedata::TextMap<gamedata::IslandLevels>& islandLevels,
                                      const gamedata::IslandLevels& fullLevelItems,
                                      int32_t prestige, gamedata::IslandLevels& levelList) {
    levelList.clear();
    std::vector<std::string> candidates;
    for (const auto& [id, rows] : islandLevels) candidates.push_back(id);
    // A cycle never opens with the island that closed the previous one, unless no other is left.
    if (const auto last = _lastIslandCycleByPrestige.find(prestige - 1);
        last != _lastIslandCycleByPrestige.end() && candidates.size() > 1) {
        candidates.erase(std::remove(candidates.begin(), candidates.end(), last->second),
                         candidates.end());
    }
    const int32_t n = std::min(pickCount, static_cast<int32_t>(candidates.size()));
    std::vector<std::string> picked;
    for (int32_t draw = 0; draw < n; ++draw) {
        const int32_t i = random.Next(static_cast<int32_t>(candidates.size()));
        picked.push_back(candidates[static_cast<size_t>(i)]);
        candidates.erase(candidates.begin() + i);
    }
    // The first draw for a prestige is the one remembered. ComputeCurrentCycleLevelItem walks
    // again from prestige 0 on each call, and a stable entry keeps the exclusion above, and so the
    // later draws, the same from one walk to the next.
    if (!picked.empty() && !_lastIslandCycleByPrestige.contains(prestige))
        _lastIslandCycleByPrestige[prestige] = picked.back();
    for (const auto& island : picked) {
        for (const auto& row : fullLevelItems) {
            if (row.Island() == island) levelList.push_back(row);
        }
    }
}

// Turns a trophy count into an offset within the cycle that starts at startPoint: 1350 trophies, a
// cycle of 200 and a start of 1300 give 50. An empty cycle returns the plain offset, as a
// remainder by 0 is undefined.
int32_t EndlessCycleManager::GetRemapIslandTrophies(int32_t trophiesCount, int32_t totalCycle,
                                                    int32_t startPoint) {
    const int32_t offset = trophiesCount - startPoint;
    return totalCycle == 0 ? offset : offset % totalCycle;
}

// Walks the cycles from the champion threshold to the one that holds trophiesCount, then finds the
// row inside it. The answer's levelTrophy and startStageIndex belong to the start of the cycle,
// not of the row. On return _levelList holds that cycle's rows for GenerateIsland.
EndlessCycleManager::CycleLevel EndlessCycleManager::ComputeCurrentCycleLevelItem(
    const gamedata::TrophyRoadIslandCycleConfig& config, int32_t trophiesCount) {
    CycleLevel answer;
    TrophyRoadManager* road = Road();
    const int32_t champion = road ? road->ChampionTrophiesValue() : 0;
    answer.levelTrophy = champion;
    answer.startStageIndex = road ? road->FirstChampionStageIndex() : 0;
    // A fixed seed and a start at prestige 0 on each call make the islands of a cycle repeatable,
    // so the current and the next island are taken from the same sequence.
    engine::SubtractiveRandom random(1);
    _levelList.reserve(150);
    for (int32_t attempts = 0; attempts < MAX_ATTEMPTS;) {
        _currentEndlessCycleReward = GetSerializedRewardFromPrestige(answer.prestige);
        const int32_t perCycle = _currentEndlessCycleReward.IslandPerCycle();
        const auto& full = config.GetSortedTrophyRoadCycleLevels(answer.prestige, perCycle);
        PickIslands(perCycle, random, config.SortedTrophyRoadIslandCycleLevels(), full,
                    answer.prestige, _levelList);
        int32_t sum = 0;
        for (const auto& row : _levelList) sum += row.Trophies();
        // A cycle without a level would never end: it counts as a failed attempt.
        if (sum == 0) {
            ++attempts;
            ++answer.prestige;
            continue;
        }
        // The count lies past this cycle: its trophies and stages are added and the next one is
        // tried. With a start of 1000, a sum of 300 and 1350 trophies, the next cycle starts at
        // 1300. This step does not use up an attempt, since a positive sum brings the walk closer
        // to the count.
        if (trophiesCount >= answer.levelTrophy + sum) {
            answer.levelTrophy += sum;
            answer.startStageIndex += static_cast<int32_t>(_levelList.size());
            ++answer.prestige;
            continue;
        }
        // During the preload below the threshold the offset is negative, for example -30, which is
        // below the first running sum and so picks the first row.
        const int32_t remap = GetRemapIslandTrophies(trophiesCount, sum, answer.levelTrophy);
        int32_t running = 0;
        std::vector<std::string> islandsMet{_levelList.front().Island()};
        for (const auto& row : _levelList) {
            if (std::find(islandsMet.begin(), islandsMet.end(), row.Island()) == islandsMet.end())
                islandsMet.push_back(row.Island());
            running += row.Trophies();
            // With an offset of 50 and rows of 40 and 40 trophies, the running sum is 40, then 80,
            // so the second row is chosen.
            if (remap < running) {
                answer.row = row;
                // Rank of the island among the cycle's different islands, from 0. It is compared
                // with savedIsland when a saved island may replace the computed one.
                answer.islandIndex = static_cast<int32_t>(islandsMet.size()) - 1;
                return answer;
            }
        }
        ++attempts;
    }
    ZemLog::Error(LOG_EMITTER, "couldn't find a level ");
    // Fallback after too many failed attempts: the first row at hand, or an empty row, placed at
    // the champion threshold.
    answer.row =
        _levelList.empty() ? gamedata::SerializedIslandCycleLevelItem{} : _levelList.front();
    answer.levelTrophy = champion;
    answer.islandIndex = 0;
    return answer;
}

// Replaces the loaded islands with those of one prestige. The tables are passed by value because a
// routine can outlive its caller's arguments, while its own copies last as long as its frame.
engine::Routine EndlessCycleManager::LoadIslands(gamedata::TrophyRoadIslandCycleConfig config,
                                                 int32_t prestige) {
    islandsSO.clear();
    const auto reward = GetSerializedRewardFromPrestige(prestige);
    const auto& rows = config.GetSortedTrophyRoadCycleLevels(prestige, reward.IslandPerCycle());
    std::vector<std::string> ids;
    std::string previous;
    for (const auto& row : rows) {
        if (row.Island() != previous && !islandsSO.count(row.Island())) ids.push_back(row.Island());
        previous = row.Island();
    }
    for (const auto& id : ids) {
        IslandSO* island = engine::Resources::Load<IslandSO>("Islands/" + id);
        if (!island) ZemLog::Error(LOG_EMITTER, "[LoadIslands] no island asset for " + id);
        // A failed load is stored as null, so the id stays known; GenerateIsland tests the asset
        // before adding it to the flow.
        islandsSO[id] = island;
        if (island) island->OnLoad(id);
    }
    // Hands back a frame, so that the islands and the regions are not all loaded within one.
    co_await engine::NextFrame{};
}

// Loads the regions of one island, each once even when several rows name it. With clearRegions the
// regions of the island loaded before are dropped first.
engine::Routine EndlessCycleManager::LoadRegions(gamedata::TrophyRoadIslandCycleConfig config,
                                                 std::string islandID, int32_t prestige,
                                                 bool clearRegions) {
    if (clearRegions) regionsSO.clear();
    const auto reward = GetSerializedRewardFromPrestige(prestige);
    const auto& rows = config.GetSortedTrophyRoadCycleLevels(prestige, reward.IslandPerCycle());
    for (const auto& row : rows) {
        if (row.Island() != islandID || regionsSO.count(row.Region())) continue;
        RegionSO* region = engine::Resources::Load<RegionSO>("Regions/" + row.Region());
        regionsSO[row.Region()] = region;
    }
    co_await engine::NextFrame{};
}

// Draws a race by weight from the row's pool, leaving out races already used on this island. Once
// these are used up the whole pool is open again, so a short pool repeats races rather than
// failing.
std::string EndlessCycleManager::PickRace(const gamedata::SerializedIslandCycleLevelItem& row,
                                          engine::SubtractiveRandom& random) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data || !data->RacesPoolConfig().RacesPool().count(row.RacePool())) {
        ZemLog::Error(LOG_EMITTER, "Can't find Race Pool : " + row.RacePool());
        return FALLBACK_RACE_ID;
    }
    const auto found = data->RacesPoolConfig().RacesPool().find(row.RacePool());
    WeightedRandomizer<gamedata::SerializedRacesPoolItem> pool;
    for (const auto& entry : found->second) {
        const bool used = std::any_of(usedRaces.begin(), usedRaces.end(),
                                      [&](const auto& u) { return u.RaceID() == entry.RaceID(); });
        if (!used) pool.Add(entry.Weight(), entry);
    }
    // The weights are added up rather than the entries counted, because a pool holding nothing but
    // zero weights has nothing to draw either.
    double sum = 0;
    for (const auto& entry : pool) sum += entry->Weight;
    if (sum <= 0) {
        ZemLog::Error(LOG_EMITTER, "Race Pool is not long enough empty : " + row.RacePool());
        pool.Clear();
        sum = 0;
        for (const auto& entry : found->second) {
            pool.Add(entry.Weight(), entry);
            sum += entry.Weight();
        }
    }
    // A pool without any race leaves nothing to draw: the level races the fallback race.
    if (sum <= 0) {
        ZemLog::Error(LOG_EMITTER, "Race Pool is empty : " + row.RacePool());
        return FALLBACK_RACE_ID;
    }
    const auto drawn = pool.RandomElement(&random);
    // Remembered so that the island's later levels avoid this race. The fallback race is not
    // recorded here.
    usedRaces.push_back(drawn);
    return drawn.RaceID();
}

// Turns the rows in _levelList into the levels of the island named by level.row, and hands the
// results to the two callbacks. The list must still be the one ComputeCurrentCycleLevelItem left
// for this same level. Rows of the cycle's other islands are walked as well, since they move the
// trophy count and stage index and fill the flow.
engine::Routine EndlessCycleManager::GenerateIsland(gamedata::TrophyRoadIslandCycleConfig config,
                                                    CycleLevel level, IslandCallback setIslandCycle,
                                                    CycleCallback setCycleData,
                                                    bool canBeOverrideBySave) {
    FlagGuard generating(_isGeneratingIsland);
    const int32_t prestige = level.prestige;
    std::string islandId = level.row.Island();
    bool forceSavedIsland = false;
    co_await LoadRegions(config, islandId, prestige, true);

    const IslandProgressionItem& saved = _islandProgressionItem;
    // A saved island with another id may take the place of the computed one, but only at the same
    // prestige and rank and when its asset is among the loaded islands. This keeps the island a
    // player is on when the draw now gives a different one. LoadCycle allows it for the current
    // island and not for the next.
    if (_currentGeneratedCycle && _currentGeneratedIsland && canBeOverrideBySave &&
        !saved.islandID.empty() && saved.islandID != islandId && saved.savedPrestige == prestige &&
        saved.savedIsland == level.islandIndex && islandsSO.count(saved.islandID)) {
        forceSavedIsland = true;
        islandId = saved.islandID;
        // The rows still name the computed island's regions, while the reload below brings in the
        // saved island's. The old names are kept so they can be pointed at the new regions.
        std::vector<std::string> previousKeys;
        for (const auto& [key, region] : regionsSO) previousKeys.push_back(key);
        co_await LoadRegions(config, islandId, prestige, true);
        std::vector<engine::Ref<RegionSO>> newRegions;
        for (const auto& [key, region] : regionsSO) newRegions.push_back(region);
        if (!newRegions.empty()) {
            // The new regions are dealt out in turn: three old names and two new regions give
            // first, second, first.
            for (size_t i = 0; i < previousKeys.size(); ++i)
                regionsSO[previousKeys[i]] = newRegions[i % newRegions.size()];
        }
    }
    engine::Ref<IslandSO> islandData;
    if (const auto found = islandsSO.find(islandId); found != islandsSO.end())
        islandData = found->second;
    const std::string islandDataID = islandId;

    // Seeded with the prestige, so building the same island again draws the same races as long as
    // the tables stay the same.
    engine::SubtractiveRandom random(prestige);
    usedRaces.clear();
    usedRaces.reserve(30);
    std::vector<engine::Ref<IslandSO>> flow;
    std::vector<TrophyRoadIslandLevelPtr> levels;
    int32_t levelTrophy = level.levelTrophy;
    int32_t stageIndex = level.startStageIndex;
    std::string previousIsland;
    std::string previousRegion;
    int32_t islandsMet = 0;
    int32_t islandNumber = 0;
    for (size_t i = 0; i < _levelList.size(); ++i) {
        const auto& row = _levelList[i];
        // The level runs from the sum before its row to the sum after it, so each level starts
        // exactly where the one before it ends.
        const int32_t from = levelTrophy;
        levelTrophy += row.Trophies();
        if (row.Island() != previousIsland) {
            if (const auto found = islandsSO.find(row.Island());
                found != islandsSO.end() && found->second)
                flow.push_back(found->second);
            ++islandsMet;
        }
        if (row.Island() == level.row.Island()) {
            const bool last = i + 1 == _levelList.size();
            const auto* next = last ? nullptr : &_levelList[i + 1];
            // The first matching case wins: ends of islands, then their beginnings, then ends of
            // regions, then their beginnings. An island with levels in regions r1, r1, r2, r2 gets
            // BeginIsland, EndRegion, BeginRegion, EndIsland. An island of a single level is
            // marked EndIsland.
            EndlesCyclesLevelUIStatus status = EndlesCyclesLevelUIStatus::Default;
            if (last || next->Island() != row.Island()) {
                status = EndlesCyclesLevelUIStatus::EndIsland;
            } else if (previousIsland != row.Island()) {
                status = EndlesCyclesLevelUIStatus::BeginIsland;
            } else if (next->Region() != row.Region()) {
                status = EndlesCyclesLevelUIStatus::EndRegion;
            } else if (previousRegion != row.Region()) {
                status = EndlesCyclesLevelUIStatus::BeginRegion;
            }
            std::string raceId = PickRace(row, random);
            engine::Ref<RegionSO> region;
            if (const auto found = regionsSO.find(row.Region());
                found != regionsSO.end() && found->second) {
                region = found->second;
            } else {
                ZemLog::Error(LOG_EMITTER, "Can't find Region" + row.Region());
                // The first region that did load stands in, so the level has a region to show
                // whenever there is one.
                for (const auto& [key, held] : regionsSO) {
                    if (held) {
                        region = held;
                        break;
                    }
                }
            }
            // Also serves as the test for whether the catalogue knows the race.
            std::optional<RoadRaces::ForcedModifiers> forced = RoadRaces::ForcedModifiersOf(raceId);
            if (!forced) {
                // A race the catalogue lacks cannot be played: the fallback race stands in, and
                // without it too the level has no modifier.
                ZemLog::Error(LOG_EMITTER, "[GenerateIsland] the race catalogue lacks " + raceId +
                                               ", racing " + FALLBACK_RACE_ID);
                raceId = FALLBACK_RACE_ID;
                forced = RoadRaces::ForcedModifiersOf(raceId);
            }
            const std::string modifier = forced ? (*forced)[0] : std::string();
            levels.push_back(std::make_shared<TrophyRoadIslandLevel>(
                from, levelTrophy, raceId, row.AIProfile(), row.RewardId(), row.RewardQuantity(),
                modifier, row.RewardDisplayType(), row.Biome(), row.NbPlayers(), islandData, region,
                stageIndex, row.Region(), status, row.RacePool()));
            // Rank of the built island within the cycle, from 0, counted in the same way as the
            // islandIndex of the computed level.
            islandNumber = islandsMet - 1;
        }
        previousIsland = row.Island();
        previousRegion = row.Region();
        ++stageIndex;
    }
    // The flow was filled with the computed island; putting the saved one in its place lets
    // IslandDoneInCurrentCycle find the current island there.
    if (forceSavedIsland) {
        if (const auto found = islandsSO.find(level.row.Island()); found != islandsSO.end()) {
            for (auto& held : flow) {
                if (held.Get() == found->second.Get()) held = islandData;
            }
        }
    }
    // The cycle is handed over before the island, with no await in between, so no other routine
    // sees a new island beside an old cycle.
    if (setCycleData)
        setCycleData(
            std::make_shared<GeneratedCycle>(std::move(flow), prestige, level.levelTrophy));
    if (setIslandCycle) {
        setIslandCycle(std::make_shared<GeneratedIsland>(islandDataID, std::move(levels),
                                                         islandData, islandNumber, prestige));
    }
}

// A request made during a load is only noted; LoadCycle looks at it at the end of its pass and
// decides then whether another pass is needed.
void EndlessCycleManager::StartLoadCycle() {
    if (_loadingCycle) {
        // One load at a time: they share the level list and the loaded assets.
        _reloadWanted = true;
        return;
    }
    _loadRoutine = LoadCycle();
}

// Builds the current island, saves the progress, then builds the next island. It repeats while a
// reload was asked for in the meantime and the count really lies outside the island just built.
engine::Routine EndlessCycleManager::LoadCycle() {
    FlagGuard loading(_loadingCycle);
    const gamedata::TrophyRoadIslandCycleConfig* held = Config();
    do {
        _reloadWanted = false;
        if (!held) {
            ZemLog::Error(LOG_EMITTER, "[LoadCycle] no island tables are loaded");
            // Leaves the loop and not the routine, so the manager is still reported as started and
            // whoever waits for that is not held up.
            break;
        }
        const gamedata::TrophyRoadIslandCycleConfig config = *held;
        const CycleLevel current = ComputeCurrentCycleLevelItem(config, CurrentTrophies());
        co_await LoadIslands(config, current.prestige);
        co_await GenerateIsland(
            config, current,
            [this](std::shared_ptr<GeneratedIsland> island) {
                // The old island moves to the previous slot only if there was one, so the first
                // load leaves the previous island unset.
                if (_currentIslandSO || !_currentIslandSOID.empty()) {
                    _previousIslandSO = _currentIslandSO;
                    _previousIslandSOID = _currentIslandSOID;
                }
                _currentGeneratedIsland = std::move(island);
                _currentIslandSO = _currentGeneratedIsland->islandSo();
                _currentIslandSOID = _currentGeneratedIsland->IslandID();
            },
            [this](std::shared_ptr<GeneratedCycle> cycle) {
                _currentGeneratedCycle = std::move(cycle);
            },
            true);
        _currentEndlessCycleReward = GetSerializedRewardFromPrestige(current.prestige);
        _currentCycleReward = GetRewardFromPrestige(current.prestige);
        // Done before the next island is built, so the current one is saved even if the player
        // leaves during the second half of the load.
        SaveCurrentIslandProgression();
        TrophyRoadIslandLevelPtr last;
        if (TryGetLastLevel(last)) {
            // ToTrophies lies outside the last level, so it is the first count of the following
            // island, which may belong to the next prestige. This call refills _levelList, so the
            // current island has to be finished by now.
            const CycleLevel next = ComputeCurrentCycleLevelItem(config, last->ToTrophies());
            co_await GenerateIsland(
                config, next,
                [this](std::shared_ptr<GeneratedIsland> island) {
                    _nextGeneratedIsland = std::move(island);
                },
                [this](std::shared_ptr<GeneratedCycle> cycle) {
                    _nextGeneratedCycle = std::move(cycle);
                },
                false);
        }
        if (TrophyRoadManager* road = Road()) road->ClearSavedTrophyRoadLevel();
    } while (_reloadWanted && NeedsReload());
    SetIsStarted(true);
}

// ---- Progress and rewards ----

bool EndlessCycleManager::NeedsReload() const {
    // Below the preload zone an island already built is left as it is.
    if (!MustLoadCycle()) return false;
    const auto& levels = _currentGeneratedIsland->Levels();
    if (levels.empty()) return true;
    const int32_t current = CurrentTrophies();
    const TrophyRoadManager* road = Road();
    const int32_t champion = road ? road->ChampionTrophiesValue() : 0;
    // Reload at the end of the island or below its start, except when it is the one starting at
    // the threshold, as there is none before it. With a threshold of 1000, an island of 1000-1400
    // is kept at 980 and replaced at 1400; one of 1400-1800 is replaced at 1390.
    return current >= levels.back()->ToTrophies() ||
           (current < levels.front()->FromTrophies() && levels.front()->FromTrophies() > champion);
}

void EndlessCycleManager::OnTrophyVisuallyChange(int32_t) {
    if (!MustLoadCycle()) return;
    const auto& levels = _currentGeneratedIsland->Levels();
    // While the best count is still short of the first built level, as in the preload zone, the
    // record is set to one below that count's prestige. GetPrestige gives 0 there, so -1 is stored
    // and the first payout starts with prestige 0.
    if (!levels.empty() && BestTrophies() < levels.front()->FromTrophies())
        SetLastPrestigeRewardGiven(GetPrestige(BestTrophies()) - 1);
    if (NeedsReload()) StartLoadCycle();
}

// Runs once: it takes itself off the start events after the check, whether or not something was
// paid.
void EndlessCycleManager::TryGiveMissingReward() {
    TryGiveRemainingCycleRewards(RewardsVisibilityParams{});
    if (GameManager* gameManager = GameManager::Instance())
        gameManager->onStartEvents.Remove(this, &EndlessCycleManager::TryGiveMissingReward);
}

bool EndlessCycleManager::TryGiveRemainingCycleRewards(const RewardsVisibilityParams& visibility) {
    // The prestige of the best count is still being played, so the last finished cycle is the one
    // before it; -1 means none is finished.
    const int32_t last = GetPrestige(BestTrophies()) - 1;
    const int32_t given = LastPrestigeRewardGiven();
    // With no record yet, the cycles finished so far become the starting point and nothing is
    // paid: a best count in prestige 3 records 2, and the next payout begins with prestige 3.
    if (given == NEVER_REACHED_PLAYED_ENDLESS) {
        SetLastPrestigeRewardGiven(last);
        return false;
    }
    std::vector<ResourcePtr> rewards;
    // Pays each cycle after the recorded one up to the last finished: with 1 recorded and a best
    // count in prestige 4, the rewards of 2 and 3 are given together.
    for (int32_t prestige = given + 1; prestige <= last; ++prestige) {
        if (auto reward = GetRewardFromPrestige(prestige)) rewards.push_back(std::move(reward));
    }
    if (rewards.empty()) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return false;
    InventoryAnalyticsParams params;
    params.location = "end_cycle";
    params.source = "main_league";
    // The mark is set before the rewards are added and the device record comes last, so a stop in
    // between leaves a mark for LastPrestigeRewardGiven to read. The 2 added keeps the mark above
    // 0 even for -1.
    inventory->SetQuantityWithNextWrite(PRESTIGE_REWARD_PAID_ID, last + 2);
    inventory->AddResourcesToInventory(rewards, visibility, params);
    SetLastPrestigeRewardGiven(last);
    return true;
}

void EndlessCycleManager::SaveCurrentIslandProgression() {
    if (_currentGeneratedIsland) SaveCurrentIslandProgression(*_currentGeneratedIsland);
}

void EndlessCycleManager::SaveCurrentIslandProgression(const GeneratedIsland& island) {
    const TrophyRoadManager* road = Road();
    // An island preloaded below the threshold has not been started yet, so it is neither saved nor
    // reported.
    if (!road || CurrentTrophies() < road->ChampionTrophiesValue()) return;
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return;
    const auto stored = cache->GetObject<IslandProgressionItem>(
        ENDLESS_CYCLE_ISLAND_PROGRESSION,
        std::make_shared<IslandProgressionItem>(IslandProgressionItem::Default()), true);
    const IslandProgressionItem saved = stored ? *stored : IslandProgressionItem::Default();
    IslandProgressionItem item = IslandProgressionItem::Default();
    item.islandID = island.IslandID();
    item.savedPrestige = island.Prestige();
    item.savedIsland = island.IslandNumber();
    const bool samePrestige = saved.savedPrestige == item.savedPrestige;
    // The rank alone is not enough, as each cycle counts its islands from 0 again. Going from
    // prestige 2, island 1 to prestige 2, island 2 renews the island's date and keeps the cycle's;
    // going to prestige 3 renews both.
    const bool sameIsland = samePrestige && saved.savedIsland == item.savedIsland;
    if (sameIsland) item.islandStartDate = saved.islandStartDate;
    if (samePrestige) item.cycleStartDate = saved.cycleStartDate;
    // Set before the analytics call, which passes this member on by pointer.
    _islandProgressionItem = item;
    SendIslandAnalytics(!samePrestige, !sameIsland);
    cache->SetObject<IslandProgressionItem>(ENDLESS_CYCLE_ISLAND_PROGRESSION,
                                            std::make_shared<IslandProgressionItem>(item), true,
                                            true, false);
}

void EndlessCycleManager::AddEndlessCycleParameters(
    pellwick::analytics::AnalyticsParameters& parameters) const {
    TrophyRoadManager* road = Road();
    // Below the champion threshold the event gets none of the endless keys.
    if (!road || !road->IsAboveChampion()) return;
    const std::string island = _currentGeneratedIsland ? _currentGeneratedIsland->IslandID() : "";
    parameters["current_island"] = island;
    const TrophyRoadIslandLevelPtr level = CurrentTrophyRoadIslandLevel();
    parameters["current_island_region"] = level ? level->RegionDataID() : std::string();
    const int32_t prestige = _currentGeneratedCycle ? _currentGeneratedCycle->Prestige() : 0;
    parameters["cycle_unique_id"] = prestige;
    // The same island can return in a later cycle, so its id is joined with the prestige, as in
    // "Spooky_3".
    parameters["island_unique_id"] = island + "_" + std::to_string(prestige);
}

// A reload that stays on the same island sends nothing; a new cycle also means a new island, and
// then the cycle's event goes first.
void EndlessCycleManager::SendIslandAnalytics(bool cycleStarted, bool islandStarted) {
    if (!cycleStarted && !islandStarted) return;
    auto* analytics = RunningManager<CustomAnalyticsManager>();
    if (!analytics) return;
    // The catalogue gathers the cycle's islands, the league and the endless keys itself.
    if (cycleStarted) analytics->SendStartCycleEventAnalytics();
    if (islandStarted) analytics->SendStartIslandEventAnalytics(&_islandProgressionItem);
}

// Deletes the stored entry; the copy in _islandProgressionItem is left as it is.
void EndlessCycleManager::ClearIslandProgression() {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->DeleteKey(ENDLESS_CYCLE_ISLAND_PROGRESSION, false, true);
}

// ---- Developer operations ----

void EndlessCycleManager::NextCup() {
    TrophyRoadIslandLevelPtr last;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!TryGetLastLevel(last) || !inventory) return;
    // Adds exactly what is missing to the end of the current island: with 1650 trophies and an end
    // of 1800 it grants 150. As the end belongs to the following island, the load started next
    // builds that one.
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId("currency_trophies",
                                                         last->ToTrophies() - CurrentTrophies()),
        RewardsVisibilityParams{}, {});
    StartLoadCycle();
}

void EndlessCycleManager::SkipLevels() {
    int32_t t = CurrentTrophies();
    for (int32_t i = 0; i < levelCount; ++i) {
        // Each step jumps to the end of the level that holds t, so levels of 1000-1040 and
        // 1040-1100 take 1010 to 1100 in two steps. The search covers the current and the next
        // island; past them t stays where it is.
        if (const auto level = FindTrophyRoadLevelFromTrophiesDichotomy(t, true))
            t = level->ToTrophies();
    }
    TrophyRoadIslandLevelPtr last;
    if (!TryGetLastLevel(last)) {
        ZemLog::Error(LOG_EMITTER, "[SkipLevels] Failed to find last level");
    } else if (t >= last->ToTrophies()) {
        StartLoadCycle();
    }
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        inventory->AddResourceToInventory(InventoryResourceFactory::ResourceFromResourceId(
                                              "currency_trophies", t - CurrentTrophies()),
                                          RewardsVisibilityParams{}, {});
    }
}

// Saves a random island id but keeps the prestige and rank, so that GenerateIsland can find a
// saved island that differs from the computed one at the same place.
void EndlessCycleManager::ForceRandomSave() {
    static const char* const islands[] = {"Human", "Legendaring", "Spooky", "Technomek"};
    IslandProgressionItem item = _islandProgressionItem;
    // The upper bound goes with the size of the array above; a name added there needs the bound
    // changed too.
    item.islandID = islands[engine::Random::Range(0, 4)];
    item.cycleStartDate = item.islandStartDate = UtcStamp();
    ZemLog::Info(LOG_EMITTER, "Saved Island = " + item.islandID);
    ZemLog::Info(LOG_EMITTER, "Saved Island rank : " + std::to_string(item.savedIsland));
    ZemLog::Info(LOG_EMITTER, "Saved Island prestige = " + std::to_string(item.savedPrestige));
    _islandProgressionItem = item;
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) {
        cache->SetObject<IslandProgressionItem>(ENDLESS_CYCLE_ISLAND_PROGRESSION,
                                                std::make_shared<IslandProgressionItem>(item), true,
                                                true, false);
    }
}

REGISTER_TYPE(EndlessCycleManager, AMonoManager) {
    type.FullName("Game.EndlessCycleManager");
    // May be left unset, in which case OnStart takes the currency from the trophy road.
    type.Field("trophies", &EndlessCycleManager::trophies, engine::Optional);
    type.Field("levelCount", &EndlessCycleManager::levelCount, engine::Optional);
}

}  // namespace game
