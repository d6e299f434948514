/*
 * Answers questions about the trophy road: which level, league or sub-league a trophy count falls
 * in, what comes before and after it, and which rewards and unlocks go with it. Lookups read the
 * fixed levels and leagues from the data generator, which is found or built on first need; weekly
 * levels stand in for the fixed master ones, and counts past the road's end go to the endless
 * cycle's islands. Levels share one index line: fixed levels first, then the current island, then
 * the next. Levels, leagues, indices and feature unlocks found earlier are cached, so replacing
 * the generator must also clear them.
 */
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/popups/popup_chain.h"

#include <algorithm>
#include <stdexcept>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "services/logging/zem_log.h"

namespace game {

namespace {

using pellwick::logging::ZemLog;

// Fills "{0}", "{1}" and so on with the values by position. Only the first occurrence of each tag
// is replaced, and a value whose tag is missing from the text is dropped silently.
std::string Format(std::string text, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string tag = "{" + std::to_string(i) + "}";
        if (const auto at = text.find(tag); at != std::string::npos)
            text.replace(at, tag.size(), values[i]);
    }
    return text;
}

}  // namespace

// ---- Start ----

void TrophyRoadManager::OnStart() {
    // The generator has to be ready first, because the retroactive rewards below are read from its
    // level list.
    EnsureGenerator();
    lastSelectedValue = -1;
    auto rewards = GetRetroactiveRewardsFromTrophies(GetCurrentTrophiesValue());
    if (!rewards.empty()) {
        if (InventoryManager* inventory = Inventory()) {
            InventoryAnalyticsParams analytics;
            analytics.location = "start-retroactiveRewards";
            analytics.source = "Free";
            // The rewards are granted before the road counts as started. Until SetIsStarted runs,
            // the loot pools' CurrentFactors gets no league factors from this road.
            inventory->AddResourcesToInventory(rewards, RewardsVisibilityParams{}, analytics);
        } else {
            ZemLog::Error(LOG_EMITTER, "[OnStart] no inventory to hand the passed road rewards to");
        }
    }
    SetIsStarted(true);
}

// Tries three sources in order: the generator already held, the one registered globally, and a new
// one built here. After it returns, the member is non-null, which Data() relies on when it
// dereferences it.
std::shared_ptr<TrophyRoadDataGenerator> TrophyRoadManager::EnsureGenerator() {
    if (_trophyRoadDataGenerator && _trophyRoadDataGenerator->IsInitialized())
        return _trophyRoadDataGenerator;
    if (auto registered = gamedata::DataClassGenerator::GetDataGenerator<TrophyRoadDataGenerator>();
        registered && registered->IsInitialized()) {
        _trophyRoadDataGenerator = registered;
        return registered;
    }
    // The game-data loader of the main scene runs this generator with the others; a scene
    // without it (a test's) has the road built here from the loaded balancing.
    auto generator = std::make_shared<TrophyRoadDataGenerator>();
    if (!gamedata::GameDataLoader::GetGameData()) {
        // The loader is static so that it outlives this call. A later build replaces it, which
        // destroys the earlier loader.
        static std::unique_ptr<gamedata::BalancingLoader> loader;
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{generator});
        loader->Start();
    } else {
        generator->Initialize();
    }
    // Registered so that the lookup at the top can find this generator again instead of building
    // another.
    generator->Register();
    _trophyRoadDataGenerator = generator;
    return generator;
}

void TrophyRoadManager::ResolveEventUnlocks() { Data().ResolveEventUnlocks(); }

// Lets const queries build the generator lazily, hence the const_cast: from the caller's side the
// road's data does not change, it is only brought in. The first query may therefore do the whole
// build.
TrophyRoadDataGenerator& TrophyRoadManager::Data() const {
    if (!_trophyRoadDataGenerator || !_trophyRoadDataGenerator->IsInitialized()) {
        const_cast<TrophyRoadManager*>(this)->EnsureGenerator();
    }
    return *_trophyRoadDataGenerator;
}

const TrophyRoadDataGenerator* TrophyRoadManager::Generator() const { return &Data(); }

// Everything cached here was derived from the old generator, so it is dropped together with it.
// The current league must go even when the trophy count stays the same, because its cache is keyed
// on the count alone. A null or uninitialised generator is accepted: the next Data() call looks
// for another.
void TrophyRoadManager::SetTrophyRoadDataGenerator(
    std::shared_ptr<TrophyRoadDataGenerator> generator) {
    _trophyRoadDataGenerator = std::move(generator);
    ClearSavedTrophyRoadLevel();
    _cachedCurrentLeague = nullptr;
    _masterLeague = _championLeague = nullptr;
    _firstMasterLevelIndex = _firstChampionStageIndex = NOT_COMPUTED;
    _trophiesToUnlockFeaturesCache.clear();
}

void TrophyRoadManager::SetTrophies(Currency* trophyCurrency) { _trophies = trophyCurrency; }

void TrophyRoadManager::SetInventoryManager(InventoryManager* inventory) {
    _inventoryManager = inventory;
}

// An inventory set through SetInventoryManager or the reflected field wins over the global
// instance. The result can be null, and callers here check for that.
InventoryManager* TrophyRoadManager::Inventory() const {
    if (InventoryManager* inventory = _inventoryManager.Get()) return inventory;
    return InventoryManager::Instance();
}

// ---- The trophies and the road's shape ----

Currency* TrophyRoadManager::Trophies() const { return _trophies.Get(); }

// Without a trophy currency the count reads as 0, so the queries treat the player as standing at
// the start of the road.
int32_t TrophyRoadManager::GetCurrentTrophiesValue() const {
    const Currency* currency = _trophies.Get();
    return currency ? currency->CurrentValue() : 0;
}

int32_t TrophyRoadManager::GetMaxTrophiesValueReached() const {
    const Currency* currency = _trophies.Get();
    return currency ? currency->MaxCurrencyReached() : 0;
}

// The trophy count at which the fixed road ends. The bound is exclusive for fixed levels: a count
// equal to it is already looked up in the endless cycle.
int32_t TrophyRoadManager::ChampionTrophiesValue() const { return Data().MaxTrophiesValue(); }

// Reaching the end of the fixed road is not enough; the endless cycle must also have generated its
// next island. Until then the last league keeps its own look and no island levels are added to the
// displayable count.
bool TrophyRoadManager::IsAboveChampion() const {
    const EndlessCycleManager* endless = GetEndlessCycleManager();
    return GetCurrentTrophiesValue() >= ChampionTrophiesValue() && endless &&
           endless->NextGeneratedIsland() != nullptr;
}

const std::vector<TrophyRoadLevelPtr>& TrophyRoadManager::Levels() const {
    return Data().TrophyRoadLevelsList();
}

int32_t TrophyRoadManager::GetClassicTRLevelCount() const {
    return static_cast<int32_t>(Levels().size());
}

TrophyRoadLevelPtr TrophyRoadManager::GetLastTrophyRoadLevel() const {
    const auto& levels = Levels();
    return levels.empty() ? nullptr : levels.back();
}

// Computed once and kept until the generator is replaced. If the search throws, the member stays
// NOT_COMPUTED and the next call searches again.
int32_t TrophyRoadManager::FirstMasterLevelIndex() {
    if (_firstMasterLevelIndex == NOT_COMPUTED)
        _firstMasterLevelIndex = GetFirstLevelOfMasterLeague();
    return _firstMasterLevelIndex;
}

int32_t TrophyRoadManager::FirstChampionStageIndex() {
    if (_firstChampionStageIndex == NOT_COMPUTED)
        _firstChampionStageIndex = GetFirstLevelOfChampionLeague();
    return _firstChampionStageIndex;
}

// Takes the first level starting at or after the master league's own start, so a level that began
// earlier and merely runs into the league is not counted. Throws when the league or such a level
// is missing.
int32_t TrophyRoadManager::GetFirstLevelOfMasterLeague() {
    const int32_t start = MasterLeague()->Trophies();
    const auto& levels = Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i]->FromTrophies() >= start) return static_cast<int32_t>(i);
    }
    throw std::runtime_error(std::string("Could not find first level of league: ") +
                             MASTER_LEAGUE_ID);
}

// Champion stages are indexed straight after the fixed levels, so their first index equals the
// fixed level count. With 40 fixed levels (0 to 39), the first stage is index 40.
int32_t TrophyRoadManager::GetFirstLevelOfChampionLeague() const {
    return GetClassicTRLevelCount();
}

// The last generated island level sets the limit when there is one; otherwise the fixed road's
// last level does. GetTrophyRoadLevelsFinishedFromTrophiesRange uses this to tell whether a count
// has reached the end of what exists.
int32_t TrophyRoadManager::MaxTrophiesGeneratedLevel() const {
    if (const EndlessCycleManager* endless = GetEndlessCycleManager()) {
        TrophyRoadIslandLevelPtr island;
        if (endless->TryGetLastLevel(island)) return island->ToTrophies();
    }
    const auto last = GetLastTrophyRoadLevel();
    return last ? last->ToTrophies() : 0;
}

// The width of the last fixed level serves as the spacing of champion rewards;
// GetNextChampionRewardValue steps by it. It is 0 when the road has no levels, which that method
// guards against.
int32_t TrophyRoadManager::NumberOfTrophiesBetweenChampionRewards() const {
    const auto last = GetLastTrophyRoadLevel();
    return last ? last->ToTrophies() - last->FromTrophies() : 0;
}

WeeklyThemeManager* TrophyRoadManager::GetWeeklyThemeManager() const {
    return RunningManager<WeeklyThemeManager>();
}

EndlessCycleManager* TrophyRoadManager::GetEndlessCycleManager() const {
    return RunningManager<EndlessCycleManager>();
}

LeaguePtr TrophyRoadManager::RequireLeague(const std::string& id) {
    LeaguePtr league;
    if (!TryGetLeagueFromId(id, league))
        throw std::runtime_error("Could not find league with id: " + id);
    return league;
}

// Throws through RequireLeague when the data has no such league, unlike IsInMaster, which answers
// false in that case.
LeaguePtr TrophyRoadManager::MasterLeague() {
    if (!_masterLeague) _masterLeague = RequireLeague(MASTER_LEAGUE_ID);
    return _masterLeague;
}

LeaguePtr TrophyRoadManager::ChampionLeague() {
    if (!_championLeague) _championLeague = RequireLeague(CHAMPION_LEAGUE_ID);
    return _championLeague;
}

void TrophyRoadManager::ClearSavedTrophyRoadLevel() {
    lastSelectedTrophyRoadLevel = nullptr;
    lastSelectedValue = -1;
    lastAllowIslandOverrunValue = false;
}

// ---- Levels ----

TrophyRoadLevelPtr TrophyRoadManager::GetTrophyRoadLevelFromTrophies(int32_t amountOfTrophies,
                                                                     bool allowIslandOverrun) {
    // One-entry cache keyed on both arguments, since the overrun flag can change which island
    // level is returned for the same count. The pointer is tested too, because a cleared cache
    // holds -1, which is also a possible argument.
    if (amountOfTrophies == lastSelectedValue &&
        allowIslandOverrun == lastAllowIslandOverrunValue && lastSelectedTrophyRoadLevel) {
        return lastSelectedTrophyRoadLevel;
    }
    lastSelectedValue = amountOfTrophies;
    lastAllowIslandOverrunValue = allowIslandOverrun;
    TrophyRoadLevelPtr level;
    // Three ranges: negative counts give the first level, counts below the road's end are searched
    // among the fixed levels, and the rest go to the endless cycle. Without an endless manager the
    // last range finds nothing.
    if (amountOfTrophies < 0) {
        level = GetTrophyRoadLevelFromIndex(0, false);
    } else if (amountOfTrophies < ChampionTrophiesValue()) {
        level = FindTrophyRoadLevelFromTrophiesDichotomy(amountOfTrophies);
    } else if (EndlessCycleManager* endless = GetEndlessCycleManager()) {
        level =
            endless->FindTrophyRoadLevelFromTrophiesDichotomy(amountOfTrophies, allowIslandOverrun);
    }
    lastSelectedTrophyRoadLevel = level;
    // When nothing was found, the first level is returned as a fallback but not kept in the cache,
    // so the next call searches again, for example once an island has been generated.
    if (!level) {
        ClearSavedTrophyRoadLevel();
        return GetTrophyRoadLevelFromIndex(0, false);
    }
    return level;
}

TrophyRoadLevelPtr TrophyRoadManager::GetCurrentTrophyRoadLevel(bool allowIslandOverrun) {
    return GetTrophyRoadLevelFromTrophies(GetCurrentTrophiesValue(), allowIslandOverrun);
}

TrophyRoadLevelPtr TrophyRoadManager::GetCurrentMaxTrophyRoadLevel() {
    return GetTrophyRoadLevelFromTrophies(GetMaxTrophiesValueReached(), false);
}

// Starts at the middle and halves the step on each miss, never below 1. With 8 levels and a count
// in level 1 it visits index 4, then 2 (step 2), then 1 (step 1). Levels must be sorted by
// trophies. The bool parameter is ignored.
TrophyRoadLevelPtr TrophyRoadManager::FindTrophyRoadLevelFromTrophiesDichotomy(int32_t t, bool) {
    const auto& levels = Levels();
    const auto n = static_cast<int32_t>(levels.size());
    if (n == 0) return nullptr;
    int32_t index = n / 2;
    int32_t step = index;
    // The halved steps round down, so the end of the search may walk one level at a time; n tries
    // leave room for that. They also end the loop when the count lies in no level, where the index
    // would otherwise move back and forth forever.
    for (int32_t tries = std::max(n, 1); tries > 0; --tries) {
        const TrophyRoadLevel& level = *levels[static_cast<size_t>(index)];
        // The range is half-open: a count equal to ToTrophies belongs to the next level. The
        // result goes through GetTrophyRoadLevelFromIndex so that a master level comes back as the
        // week's version, not the fixed one.
        if (level.FromTrophies() <= t && t < level.ToTrophies())
            return GetTrophyRoadLevelFromIndex(index, false);
        step = std::max(1, step / 2);
        if (t < level.FromTrophies()) {
            index -= step;
        } else {
            index += step;
        }
        // Keeps a step past either end inside the vector, since the index is used unchecked at the
        // top of the loop.
        index = std::clamp(index, 0, n - 1);
    }
    return nullptr;
}

void TrophyRoadManager::DebugDichotomy() {
    (void)FindTrophyRoadLevelFromTrophiesDichotomy(GetCurrentTrophiesValue(), true);
}

// Logs the level for the reflected "trophies" field, a number set by hand, and not for the
// player's current count.
void TrophyRoadManager::LogLevel() {
    if (const auto level = GetTrophyRoadLevelFromTrophies(trophies))
        ZemLog::Info(LOG_EMITTER, level->ToString());
}

// Turns a position on the shared index line into a level. With 40 fixed levels and the master
// league starting at index 30, index 12 is a fixed level, 33 is weekly level 3, and 42 is island
// level 2. Negative indices give the first level; null comes back only when neither an island nor
// a fixed level exists.
TrophyRoadLevelPtr TrophyRoadManager::GetTrophyRoadLevelFromIndex(int32_t index,
                                                                  bool allowIslandOverrun) {
    const int32_t n = GetClassicTRLevelCount();
    if (index >= n) {
        EndlessCycleManager* endless = GetEndlessCycleManager();
        if (auto island = endless
                              ? endless->GetTrophyRoadLevelFromIndex(index - n, allowIslandOverrun)
                              : nullptr)
            return island;
        // Nothing generated past the road's end: its last level.
        return n > 0 ? Levels().back() : nullptr;
    }
    const auto& levels = Levels();
    if (index < 0 || levels.empty()) return levels.empty() ? nullptr : levels.front();
    const int32_t first = FirstMasterLevelIndex();
    if (index < first) return levels[static_cast<size_t>(index)];
    // The week's level in place of the fixed one; the fixed one while the week has none.
    if (const WeeklyThemeManager* weekly = GetWeeklyThemeManager()) {
        const auto& master = weekly->MasterTrophyRoadLevels();
        if (static_cast<size_t>(index - first) < master.size())
            return master[static_cast<size_t>(index - first)];
    }
    return levels[static_cast<size_t>(index)];
}

// Position of an island level counted through the current island and then the next. With 10 levels
// in the current island, the fourth level of the next one is 13. Levels are matched by pointer, so
// one from an island that has since been replaced is not found.
int32_t TrophyRoadManager::IslandIndex(const TrophyRoadIslandLevelPtr& level) const {
    const EndlessCycleManager* endless = GetEndlessCycleManager();
    const auto& current = endless ? endless->CurrentGeneratedIsland() : nullptr;
    const auto& next = endless ? endless->NextGeneratedIsland() : nullptr;
    if (current) {
        const auto& levels = current->Levels();
        if (const auto at = std::find(levels.begin(), levels.end(), level); at != levels.end())
            return static_cast<int32_t>(at - levels.begin());
    }
    if (next) {
        const auto& levels = next->Levels();
        if (const auto at = std::find(levels.begin(), levels.end(), level); at != levels.end()) {
            return static_cast<int32_t>(at - levels.begin()) +
                   (current ? static_cast<int32_t>(current->Levels().size()) : 0);
        }
    }
    ZemLog::Error(LOG_EMITTER, Format("[{0}] Level index not found for level ({1} - {2})",
                                      {"GetLevelIndex", std::to_string(level->FromTrophies()),
                                       std::to_string(level->ToTrophies())}));
    return -1;
}

int32_t TrophyRoadManager::GetLevelIndex(const TrophyRoadLevelPtr& level, bool absolute) {
    if (!level) return -1;
    if (const auto island = std::dynamic_pointer_cast<TrophyRoadIslandLevel>(level)) {
        // The absolute index is the stage number the island level carries itself; it does not
        // depend on which islands are generated now. The flag has no effect on fixed or weekly
        // levels.
        if (absolute) return island->stageIndex();
        return IslandIndex(island) + GetClassicTRLevelCount();
    }
    const auto& levels = Levels();
    if (level->FromTrophies() < MasterLeague()->Trophies()) {
        const auto found = std::find(levels.begin(), levels.end(), level);
        return found == levels.end() ? -1 : static_cast<int32_t>(found - levels.begin());
    }
    if (level->FromTrophies() >= ChampionTrophiesValue()) {
        ZemLog::Error(LOG_EMITTER, Format("[{0}] no index found for level {1}",
                                          {"GetLevelIndex", level->ToString()}));
        return 0;
    }
    // With weekly levels loaded, the position is searched among them and shifted by the first
    // master index: weekly position 3 with the master league at 30 gives 33.
    if (const WeeklyThemeManager* weekly = GetWeeklyThemeManager();
        weekly && !weekly->MasterTrophyRoadLevels().empty()) {
        const int32_t position = weekly->GetIndexInMasterLevels(*level);
        return position < 0 ? -1 : position + FirstMasterLevelIndex();
    }
    // Without weekly levels, the fixed master level is matched by its starting trophies, not by
    // pointer, so an equal level held as another object still gets its index.
    for (size_t i = static_cast<size_t>(FirstMasterLevelIndex()); i < levels.size(); ++i) {
        if (levels[i]->FromTrophies() == level->FromTrophies()) return static_cast<int32_t>(i);
    }
    return -1;
}

TrophyRoadLevelPtr TrophyRoadManager::GetNextTrophyRoadLevelFromTrophies(int32_t t,
                                                                         bool allowIslandOverrun) {
    const auto level = GetTrophyRoadLevelFromTrophies(t, allowIslandOverrun);
    const LeaguePtr current = GetCurrentLeague();
    // Whether the road may continue past its last fixed level is decided by the player's current
    // league, not by t. Outside the champion league the last level is its own successor, so
    // callers never step into the islands early.
    const bool inEndless = current && current->LeagueId() == CHAMPION_LEAGUE_ID;
    if (!inEndless && level == GetTrophyRoadLevelFromIndex(Data().NumberOfLevels() - 1, false))
        return level;
    return GetTrophyRoadLevelFromIndex(GetLevelIndex(level) + 1, allowIslandOverrun);
}

TrophyRoadLevelPtr TrophyRoadManager::GetPreviousTrophyRoadLevelFromTrophies(
    int32_t t, bool allowIslandOverrun) {
    const auto level = GetTrophyRoadLevelFromTrophies(t, allowIslandOverrun);
    // The first level is its own predecessor, which keeps the index from going negative.
    if (level == GetTrophyRoadLevelFromIndex(0, false)) return level;
    const int32_t index = GetLevelIndex(level);
    // The first island level is its own predecessor as well, so stepping back never leaves the
    // islands for the fixed road.
    if (index == GetClassicTRLevelCount()) return level;
    return GetTrophyRoadLevelFromIndex(index - 1, allowIslandOverrun);
}

TrophyRoadLevelPtr TrophyRoadManager::GetNextTrophyRoadLevel(bool allowIslandOverrun) {
    return GetNextTrophyRoadLevelFromTrophies(GetCurrentTrophiesValue(), allowIslandOverrun);
}

TrophyRoadLevelPtr TrophyRoadManager::GetPreviousTrophyRoadLevel(bool allowIslandOverrun) {
    return GetPreviousTrophyRoadLevelFromTrophies(GetCurrentTrophiesValue(), allowIslandOverrun);
}

// Levels whose reward is a league can be left out, for callers that only look for rewards of other
// kinds.
bool TrophyRoadManager::IsRewarding(const TrophyRoadLevel& level,
                                    bool considerLeaguesAsRewards) const {
    if (!level.HasReward()) return false;
    return !level.HasLeagueReward() || considerLeaguesAsRewards;
}

// The level containing t counts as next if it has a reward, since its end has not been reached
// yet. Otherwise the scan goes forward through the fixed levels and both generated islands.
TrophyRoadLevelPtr TrophyRoadManager::GetNextRewardTrophyRoadLevel(int32_t t,
                                                                   bool considerLeaguesAsRewards) {
    const auto level = GetTrophyRoadLevelFromTrophies(t, true);
    if (level && IsRewarding(*level, considerLeaguesAsRewards)) return level;
    int32_t end = GetClassicTRLevelCount();
    if (const EndlessCycleManager* endless = GetEndlessCycleManager()) {
        if (endless->CurrentGeneratedIsland())
            end += static_cast<int32_t>(endless->CurrentGeneratedIsland()->Levels().size());
        if (endless->NextGeneratedIsland())
            end += static_cast<int32_t>(endless->NextGeneratedIsland()->Levels().size());
    }
    for (int32_t i = GetLevelIndex(level); i >= 0 && i < end; ++i) {
        const auto candidate = GetTrophyRoadLevelFromIndex(i, true);
        if (candidate && IsRewarding(*candidate, considerLeaguesAsRewards)) return candidate;
    }
    // Nothing ahead gives a reward, or the level has no index: the last level of the road is
    // returned, whether or not it has a reward. Callers that need a reward must check for one.
    return GetTrophyRoadLevelFromIndex(Data().NumberOfLevels() - 1, false);
}

TrophyRoadLevelPtr TrophyRoadManager::GetPreviousRewardTrophyRoadLevel(
    int32_t t, bool considerLeaguesAsRewards) {
    // Starts one level before the one holding t, as the current level is not finished yet.
    const auto level = GetPreviousTrophyRoadLevelFromTrophies(t, true);
    if (level && IsRewarding(*level, considerLeaguesAsRewards)) return level;
    const int32_t n = GetClassicTRLevelCount();
    const int32_t index = GetLevelIndex(level);
    // The search stays on its own side of the road: from an island it stops at the first island
    // level, from a fixed level at index 0. If no reward is found, the level at that floor is
    // returned even without one.
    const int32_t floor = index < n ? 0 : n;
    for (int32_t i = index; i >= floor; --i) {
        const auto candidate = GetTrophyRoadLevelFromIndex(i, false);
        if (candidate && IsRewarding(*candidate, considerLeaguesAsRewards)) return candidate;
    }
    return GetTrophyRoadLevelFromIndex(floor, false);
}

// ---- Rewards ----

std::vector<TrophyRoadLevelPtr> TrophyRoadManager::GetTrophyRoadLevelsFinishedFromTrophiesRange(
    int32_t fromTrophies, int32_t toTrophies) {
    // A falling count finishes nothing, so a loss of trophies gives an empty list.
    if (toTrophies < fromTrophies) return {};
    const auto from = GetTrophyRoadLevelFromTrophies(fromTrophies, false);
    const auto to = GetTrophyRoadLevelFromTrophies(toTrophies, true);
    std::vector<TrophyRoadLevelPtr> finished;
    if (from != to) {
        const int32_t last = GetLevelIndex(to);
        // The level holding the upper count is excluded because it is still in progress. Going
        // from level 3 to level 6 finishes 3, 4 and 5.
        for (int32_t i = GetLevelIndex(from); i < last; ++i)
            finished.push_back(GetTrophyRoadLevelFromIndex(i, false));
        return finished;
    }
    // Within one fixed level nothing is finished; only the island's last level can be, by a
    // count that reaches the island's end.
    if (!std::dynamic_pointer_cast<TrophyRoadIslandLevel>(from)) return finished;
    TrophyRoadIslandLevelPtr last;
    const EndlessCycleManager* endless = GetEndlessCycleManager();
    if (!endless || !endless->TryGetLastLevel(last)) {
        ZemLog::Error(LOG_EMITTER,
                      "[GetTrophyRoadLevelsFinishedFromTrophiesRange] Failed to find last level");
        return finished;
    }
    if (from == last && toTrophies >= MaxTrophiesGeneratedLevel()) finished.push_back(from);
    return finished;
}

// Lists the full reward of a level without looking at what the player owns;
// GetNonOwnedRewardsFromList is the one that checks. A reward id that names a league unfolds into
// the availability of each gadget in its pool plus the coach icon, if it has one. Other ids become
// a single resource.
std::vector<ResourcePtr> TrophyRoadManager::GetRewardListFromTrophyRoadLevel(
    const TrophyRoadLevel& level) {
    if (!level.HasReward()) return {};
    LeaguePtr league;
    if (!TryGetLeagueFromId(level.RewardId(), league)) {
        auto reward = InventoryResourceFactory::ResourceFromResourceId(level.RewardId(),
                                                                       level.RewardQuantity());
        // An id the factory cannot resolve gives an empty list, so callers never meet a null
        // entry.
        if (!reward) return {};
        return {reward};
    }
    std::vector<ResourcePtr> rewards;
    for (const std::string& gadgetId : TrophyRoadHelper::GadgetIdsOfPool(league->GadgetPoolId()))
        rewards.push_back(std::make_shared<EquipmentAvailabilityInventoryResource>(gadgetId, 1));
    if (league->HasCoachIcon())
        rewards.push_back(std::make_shared<CoachIconInventoryResource>(league->CoachIconId(), 1));
    return rewards;
}

std::vector<ResourcePtr> TrophyRoadManager::GetRewardListFromTrophyRoadLevels(
    const std::vector<TrophyRoadLevelPtr>& levels) {
    std::vector<ResourcePtr> rewards;
    for (const auto& level : levels) {
        if (!level) continue;
        auto part = GetRewardListFromTrophyRoadLevel(*level);
        rewards.insert(rewards.end(), part.begin(), part.end());
    }
    return rewards;
}

std::vector<TrophyRoadLevelPtr> TrophyRoadManager::GetRetroactiveTrophyRoadLevelsFromTrophies(
    int32_t amountOfTrophies) {
    std::vector<TrophyRoadLevelPtr> levels;
    for (const auto& level : Data().RetroactiveTrophyRoadLevels()) {
        // Strictly below: a level ending at 200 is included from 201 trophies on, not at exactly
        // 200.
        if (level->ToTrophies() < amountOfTrophies) levels.push_back(level);
    }
    return levels;
}

// Builds what OnStart hands out for levels already passed. Here only the coach icon is checked
// against the inventory; league availabilities and other rewards are taken as TrophyRoadHelper
// returns them.
std::vector<ResourcePtr> TrophyRoadManager::GetNonOwnedRewardsFromList(
    const std::vector<TrophyRoadLevelPtr>& levels) {
    std::vector<ResourcePtr> rewards;
    InventoryManager* inventory = Inventory();
    for (const auto& level : levels) {
        if (!level || !level->HasReward()) continue;
        LeaguePtr league;
        if (TryGetLeagueFromId(level->RewardId(), league)) {
            auto availabilities = TrophyRoadHelper::GetItemAvailabilitiesFromLeague(*league);
            rewards.insert(rewards.end(), availabilities.begin(), availabilities.end());
            // Without an inventory, ownership cannot be checked, so the icon is left out instead
            // of being granted a second time.
            if (league->HasCoachIcon() && inventory &&
                inventory->GetQuantity(league->CoachIconId()) == 0) {
                rewards.push_back(
                    std::make_shared<CoachIconInventoryResource>(league->CoachIconId(), 1));
            }
            continue;
        }
        auto own = TrophyRoadHelper::GetRewardFromTrophyRoadLevel(*level);
        rewards.insert(rewards.end(), own.begin(), own.end());
    }
    return rewards;
}

std::vector<ResourcePtr> TrophyRoadManager::GetRetroactiveRewardsFromTrophies(
    int32_t amountOfTrophies) {
    return GetNonOwnedRewardsFromList(GetRetroactiveTrophyRoadLevelsFromTrophies(amountOfTrophies));
}

// ---- Leagues ----

bool TrophyRoadManager::TryGetLeagueFromId(const std::string& id, LeaguePtr& league) const {
    const auto& map = Data().LeaguesDictionary();
    const auto found = map.find(id);
    // The out parameter is overwritten even on failure, so a caller never keeps a league from an
    // earlier lookup. A null entry in the map counts as not found.
    league = found == map.end() ? nullptr : found->second;
    return league != nullptr;
}

// Changes the shared League object in place, so whoever already holds that pointer sees the
// island's icons and name too. Nothing is touched when there is no current island or it has no
// asset.
void TrophyRoadManager::ApplyIslandLook(League& league) const {
    const EndlessCycleManager* endless = GetEndlessCycleManager();
    const auto& island = endless ? endless->CurrentGeneratedIsland() : nullptr;
    const IslandSO* asset = island ? island->islandSo() : nullptr;
    if (!asset) return;
    league.SetSprite(asset->centeredTrophyIcon);
    league.SetSprite2D(asset->trophyIcon2D);
    league.SetLocalizedDisplayName(asset->LocalizedCupName());
}

// Finds the last league whose starting trophies are at or below the count, so the leagues must be
// sorted by their start. Counts of 0 or less give the first league, and null is returned only when
// there are no leagues.
LeaguePtr TrophyRoadManager::GetLeagueFromTrophies(int32_t amountOfTrophies) {
    const auto& leagues = Data().Leagues();
    if (leagues.empty()) return nullptr;
    const auto n = static_cast<int32_t>(leagues.size());
    if (amountOfTrophies <= 0) return leagues.front();
    if (amountOfTrophies >= leagues.back()->Trophies()) {
        // The look depends on the player's current count, not on the argument: asking about a
        // champion count from a lower league leaves the look alone.
        if (IsAboveChampion()) ApplyIslandLook(*leagues.back());
        return leagues.back();
    }
    int32_t lo = 0;
    int32_t hi = n - 1;
    while (true) {
        // With leagues starting at 0, 100, 300 and 600 and a count of 350: mid 1 (100) fits, so lo
        // becomes 2; mid 2 (300) fits, so lo becomes 3; mid 3 (600) is too high and lo has reached
        // mid, so index 2 is returned.
        const int32_t mid = (lo + hi) / 2;
        if (amountOfTrophies < leagues[static_cast<size_t>(mid)]->Trophies()) {
            hi = mid - 1;
            // Everything below lo is known to fit, so once lo reaches mid the league just before
            // it is the answer. hi is -1 only when even the first league starts above the count.
            if (lo >= mid) return hi < 0 ? leagues.front() : leagues[static_cast<size_t>(hi)];
        } else {
            if (mid >= hi) return leagues[static_cast<size_t>(mid)];
            lo = mid + 1;
        }
    }
}

LeaguePtr TrophyRoadManager::GetCurrentLeague() {
    const int32_t current = GetCurrentTrophiesValue();
    // The search is repeated only when the count has changed. The pointer is tested as well,
    // because it is what SetTrophyRoadDataGenerator clears.
    if (!_cachedCurrentLeague || current != _cachedCurrentTrophies) {
        _cachedCurrentLeague = GetLeagueFromTrophies(current);
        _cachedCurrentTrophies = current;
    }
    return _cachedCurrentLeague;
}

LeaguePtr TrophyRoadManager::GetSubLeagueFromTrophies(int32_t amountOfTrophies) {
    const LeaguePtr league = GetLeagueFromTrophies(amountOfTrophies);
    if (!league) return nullptr;
    // Only the champion league takes the island's look: the lower leagues keep their own.
    if (IsAboveChampion() && league->LeagueId() == CHAMPION_LEAGUE_ID) {
        for (const auto& subLeague : league->SubLeagues()) ApplyIslandLook(*subLeague);
    }
    // A league without sub-leagues stands for itself, so callers get a usable league either way.
    LeaguePtr answer = league->SubLeagues().empty() ? league : league->SubLeagues().front();
    if (amountOfTrophies <= 0) return answer;
    for (const auto& subLeague : league->SubLeagues()) {
        // Relies on sub-leagues being sorted by start. With starts at 300, 400 and 500, a count of
        // 450 stops at 500 and keeps the one at 400.
        if (subLeague->Trophies() > amountOfTrophies) break;
        answer = subLeague;
    }
    return answer;
}

LeaguePtr TrophyRoadManager::GetCurrentSubLeague() {
    return GetSubLeagueFromTrophies(GetCurrentTrophiesValue());
}

int32_t TrophyRoadManager::GetLeagueIndexFromTrophies(int32_t amountOfTrophies) {
    const LeaguePtr league = GetLeagueFromTrophies(amountOfTrophies);
    const auto& leagues = Data().Leagues();
    // Matched by pointer, which works because GetLeagueFromTrophies returns elements of this same
    // list. The index is -1 when there are no leagues.
    const auto found = std::find(leagues.begin(), leagues.end(), league);
    return found == leagues.end() ? -1 : static_cast<int32_t>(found - leagues.begin());
}

int32_t TrophyRoadManager::GetCurrentLeagueIndex() {
    return GetLeagueIndexFromTrophies(GetCurrentTrophiesValue());
}

// Indices outside the list are clamped to the first or last league; null is returned only for an
// empty list.
LeaguePtr TrophyRoadManager::GetLeagueFromIndex(int32_t index) const {
    const auto& leagues = Data().Leagues();
    if (leagues.empty()) return nullptr;
    if (index < 0) return leagues.front();
    return leagues[std::min(static_cast<size_t>(index), leagues.size() - 1)];
}

bool TrophyRoadManager::IsAtLastLeague(int32_t amountOfTrophies) {
    return GetLeagueIndexFromTrophies(amountOfTrophies) >= Data().NumberOfLeagues() - 1;
}

// Skips following entries that share the same league id, so the result really is a different
// league. In the last league, or when none differs, the current league itself is returned; callers
// can compare the two to detect the end.
LeaguePtr TrophyRoadManager::GetNextLeagueFromTrophies(int32_t amountOfTrophies) {
    const LeaguePtr league = GetLeagueFromTrophies(amountOfTrophies);
    const auto& leagues = Data().Leagues();
    const int32_t index = GetLeagueIndexFromTrophies(amountOfTrophies);
    if (index < 0 || index >= static_cast<int32_t>(leagues.size()) - 1) return league;
    for (size_t i = static_cast<size_t>(index) + 1; i < leagues.size(); ++i) {
        if (leagues[i]->LeagueId() != league->LeagueId()) return leagues[i];
    }
    return league;
}

bool TrophyRoadManager::IsInMaster() {
    const LeaguePtr current = GetCurrentLeague();
    LeaguePtr master;
    // Compared by id, not by pointer. A road without a master league answers false instead of
    // throwing.
    return current && TryGetLeagueFromId(MASTER_LEAGUE_ID, master) &&
           current->LeagueId() == master->LeagueId();
}

bool TrophyRoadManager::IsInChampion() {
    const LeaguePtr current = GetCurrentLeague();
    LeaguePtr champion;
    return current && TryGetLeagueFromId(CHAMPION_LEAGUE_ID, champion) &&
           current->LeagueId() == champion->LeagueId();
}

bool TrophyRoadManager::IsInEndlessCycle() {
    const LeaguePtr current = GetCurrentLeague();
    // Tests only the id, so unlike IsInChampion it does not need the league to be in the
    // dictionary.
    return current && current->LeagueId() == CHAMPION_LEAGUE_ID;
}

LeaguePtr TrophyRoadManager::GetLeagueFromGadget(const std::string& gadgetId) const {
    for (const auto& league : Data().Leagues()) {
        if (!league->HasGadgetPool()) continue;
        // Pools are scanned in league order, so a gadget listed in several pools belongs to the
        // earliest league. Gadgets in no pool give null.
        for (const std::string& held : TrophyRoadHelper::GadgetIdsOfPool(league->GadgetPoolId())) {
            if (held == gadgetId) return league;
        }
    }
    return nullptr;
}

float TrophyRoadManager::GetMultiplierByType(const std::string& type) {
    const LeaguePtr current = GetCurrentLeague();
    // Without a league the factor is 1, which leaves a multiplied amount unchanged.
    return current ? TrophyRoadHelper::GetMultiplierByType(*current, type) : 1.0f;
}

// ---- How a level is drawn ----

namespace {

std::string UnknownLeagueText(const TrophyRoadLevel& level) {
    return "League id \"" + level.LeagueId() +
           "\" of a level doesn't correspond with any league id. level = " + level.ToString();
}

}  // namespace

bool TrophyRoadManager::IsLeagueLevel(const TrophyRoadLevel& level) const {
    LeaguePtr league;
    if (!TryGetLeagueFromId(level.LeagueId(), league)) {
        ZemLog::Error(LOG_EMITTER, UnknownLeagueText(level));
        return false;
    }
    // True only for the level that opens the league, not for the others inside it.
    return level.FromTrophies() == league->Trophies();
}

bool TrophyRoadManager::IsSubLeagueLevel(const TrophyRoadLevel& level) const {
    LeaguePtr league;
    if (!TryGetLeagueFromId(level.LeagueId(), league)) {
        ZemLog::Error(LOG_EMITTER, UnknownLeagueText(level));
        return false;
    }
    const auto& subLeagues = league->SubLeagues();
    return std::any_of(subLeagues.begin(), subLeagues.end(), [&](const LeaguePtr& sub) {
        return sub->Trophies() == level.FromTrophies();
    });
}

bool TrophyRoadManager::TryGetSubLeagueFromLevel(const TrophyRoadLevel& level,
                                                 LeaguePtr& subLeague) const {
    LeaguePtr league;
    subLeague = nullptr;
    if (!TryGetLeagueFromId(level.LeagueId(), league)) return false;
    const auto& subs = league->SubLeagues();
    // As in GetSubLeagueFromTrophies, a league without sub-leagues answers for itself and counts
    // as success.
    if (subs.empty()) {
        subLeague = league;
        return true;
    }
    for (size_t i = 0; i + 1 < subs.size(); ++i) {
        if (subs[i]->Trophies() <= level.FromTrophies() &&
            subs[i + 1]->Trophies() > level.ToTrophies()) {
            subLeague = subs[i];
            return true;
        }
    }
    subLeague = subs.back();
    return true;
}

// Numbers levels from 1, starting over at the level that holds the second league's start. If that
// level has index 5, index 3 gives 4, index 5 gives 1 and index 7 gives 3, so a number can occur
// on both sides of the start. A null level gives 0.
int32_t TrophyRoadManager::GetLevelIndexFromSecondLeague(const TrophyRoadLevelPtr& level) {
    if (!level) return 0;
    const LeaguePtr second = GetLeagueFromIndex(1);
    const auto start = GetTrophyRoadLevelFromTrophies(second ? second->Trophies() : 0, false);
    if (level->ToTrophies() < start->ToTrophies()) return GetLevelIndex(level) + 1;
    return GetLevelIndex(level) - GetLevelIndex(start) + 1;
}

bool TrophyRoadManager::IsCurrentLevel(const TrophyRoadLevel& level) const {
    const int32_t current = GetCurrentTrophiesValue();
    return level.FromTrophies() <= current && current < level.ToTrophies();
}

// Takes a pointer so that null and fixed levels both fail the cast and answer false.
bool TrophyRoadManager::IsIslandStartLevel(const TrophyRoadLevel* level) const {
    const auto* island = dynamic_cast<const TrophyRoadIslandLevel*>(level);
    return island && island->LevelUIStatus() == EndlesCyclesLevelUIStatus::BeginIsland;
}

// The first level of an island also opens its first region, so both statuses count.
bool TrophyRoadManager::IsRegionStartLevel(const TrophyRoadLevel* level) const {
    const auto* island = dynamic_cast<const TrophyRoadIslandLevel*>(level);
    return island && (island->LevelUIStatus() == EndlesCyclesLevelUIStatus::BeginIsland ||
                      island->LevelUIStatus() == EndlesCyclesLevelUIStatus::BeginRegion);
}

// Adds only the current island, and only once the player is above champion; the next island stays
// out of the count even though it has been generated.
int32_t TrophyRoadManager::GetTotalDisplayableLevelCount() const {
    int32_t count = GetClassicTRLevelCount();
    const EndlessCycleManager* endless = GetEndlessCycleManager();
    if (IsAboveChampion() && endless && endless->CurrentGeneratedIsland())
        count += static_cast<int32_t>(endless->CurrentGeneratedIsland()->Levels().size());
    return count;
}

// ---- Unlocks ----

int32_t TrophyRoadManager::GetTrophiesForFeatureUnlock(const std::string& featureName) {
    if (const auto cached = _trophiesToUnlockFeaturesCache.find(featureName);
        cached != _trophiesToUnlockFeaturesCache.end()) {
        return cached->second;
    }
    for (const auto& level : Levels()) {
        if (!level->HasFeatureUnlock()) continue;
        const std::string& text = level->FeatureUnlock();
        bool matches = false;
        // One level may unlock several features, separated by slashes. Looking for "clans" in
        // "shop/clans/arena" compares "shop" first, then moves start to 5 and matches. Whole
        // entries are compared, so "clan" would not match.
        if (text.find('/') != std::string::npos) {
            size_t start = 0;
            while (!matches) {
                const size_t slash = text.find('/', start);
                // For the last entry slash is npos, so the count passed to compare is huge and
                // gets cut at the end of the text; the length test needs its own branch for that
                // case.
                matches = text.compare(start, slash - start, featureName) == 0 &&
                          (slash == std::string::npos ? text.size() - start : slash - start) ==
                              featureName.size();
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        } else {
            matches = text == featureName;
        }
        if (matches) {
            _trophiesToUnlockFeaturesCache[featureName] = level->ToTrophies();
            return level->ToTrophies();
        }
    }
    ZemLog::Error(LOG_EMITTER, "Couldn't find feature unlock trophies with name : " + featureName);
    // The miss is cached as well, so the levels are not searched and the error is not logged on
    // each call. Callers cannot tell this 0 from a feature that needs no trophies.
    _trophiesToUnlockFeaturesCache[featureName] = 0;
    return 0;
}

int32_t TrophyRoadManager::GetTrophiesFromSkin(const std::string& skinId) const {
    // Skin rewards carry a prefix on the road, so the skin "red" is looked up as "skin_red". A
    // skin that no level gives returns 0.
    const std::string rewardId = "skin_" + skinId;
    for (const auto& level : Levels()) {
        if (level->RewardId() == rewardId) return level->ToTrophies();
    }
    return 0;
}

int32_t TrophyRoadManager::GetTrophiesFromEventId(const std::string& eventId) const {
    for (const auto& level : Levels()) {
        if (level->HasEventUnlock() && level->EventUnlockId() == eventId)
            return level->ToTrophies();
    }
    return 0;
}

std::string TrophyRoadManager::GetNextUnlockedEventId() const {
    const int32_t current = GetCurrentTrophiesValue();
    // Past the last event unlock there is nothing to find, so the scan is skipped.
    if (current > Data().MaxTrophiesValueForEventUnlock()) return std::string();
    for (const auto& level : Levels()) {
        // A level whose end equals the current count is already finished, so its unlock is not the
        // next one.
        if (level->ToTrophies() <= current) continue;
        if (level->HasEventUnlock()) return level->EventUnlockId();
        // A feature unlock counts only when its whole text names a known game event. Within a
        // level, the event unlock takes precedence.
        if (level->HasFeatureUnlock() && events::CurrentGameEvent::Find(level->FeatureUnlock()))
            return level->FeatureUnlock();
    }
    return std::string();
}

int32_t TrophyRoadManager::GetNextChampionRewardValue() const {
    const int32_t end = ChampionTrophiesValue();
    const int32_t width = NumberOfTrophiesBetweenChampionRewards();
    // Uses the highest count ever reached, so losing trophies does not bring back a reward value
    // already passed.
    const int32_t best = GetMaxTrophiesValueReached();
    // k is the number of full steps past the road's end. With the end at 1000, a width of 50 and a
    // best of 1120, k is 2 and the next reward is at 1150; a best of exactly 1100 gives 1150 too.
    // A width of 0 would divide by zero, so k is 0 and the end itself is returned.
    const int32_t k = width == 0 ? 0 : (best - end) / width;
    if (k < 0) return end;
    return end + width * (k + 1);
}

REGISTER_TYPE(TrophyRoadManager, AMonoManager) {
    type.FullName("Game.TrophyRoadManager");
    type.Field("_trophies", &TrophyRoadManager::_trophies);
    // Optional because Inventory() falls back to the global instance when this is not set.
    type.Field("_inventoryManager", &TrophyRoadManager::_inventoryManager, engine::Optional);
    type.Field("trophies", &TrophyRoadManager::trophies, engine::Optional);
}

namespace {

/// The trophies at or below which the rest of the home popups wait.
constexpr int32_t MIN_TROPHIES_FOR_LATE_POPUPS = 210;

// A new player meets no more popups than the first ones until past the first trophies.
bool StopBelowTheLatePopupTrophies() {
    auto* road = RunningManager<TrophyRoadManager>();
    // The limit is inclusive: 210 trophies still answer true, 211 answer false. A missing road
    // also answers true, so the late popups wait while the count is unknown.
    return !road || road->GetCurrentTrophiesValue() <= MIN_TROPHIES_FOR_LATE_POPUPS;
}

}  // namespace

QUORVANE_HOME_POPUP(Middle, 800, "trophies before the late popups", &StopBelowTheLatePopupTrophies);

}  // namespace game
