#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"

namespace game {

class Currency;
class EndlessCycleManager;
class InventoryManager;
class TrophyRoadDataGenerator;
class TrophyRoadIslandLevel;
class WeeklyThemeManager;

/// The manager of the main progression: turns the player's trophies into a level of the road
/// and back into positions on one continuous road, and answers the road's league, reward and
/// unlock questions.
///
/// The road is three parts end to end, in one index space: the fixed levels below the master
/// league (0 to F-1), the week's master levels, regenerated weekly in place of the fixed
/// levels of that league (F to N-1), and past the road's end the endless cycle's island levels
/// (N and above). At start it silently grants the skin and league rewards of levels the player
/// passed without owning them. It saves nothing: the trophies and the best count reached live
/// in the trophy currency. Main thread only; a query before the start reads the generator as
/// it stands.
class TrophyRoadManager : public AMonoManager {
public:
    static constexpr const char* MASTER_LEAGUE_ID = "league_master";
    static constexpr const char* CHAMPION_LEAGUE_ID = "league_champion";
    static constexpr const char* LOG_EMITTER = "TrophyRoadManager";

    // ---- The trophies and the road's shape ----
    Currency* Trophies() const;
    int32_t GetCurrentTrophiesValue() const;
    int32_t GetMaxTrophiesValueReached() const;
    /// The road's end, where the champion league starts.
    int32_t ChampionTrophiesValue() const;
    /// At or past the road's end with a next island generated.
    bool IsAboveChampion() const;
    const std::vector<TrophyRoadLevelPtr>& Levels() const;
    int32_t GetClassicTRLevelCount() const;
    /// The last fixed level (never its weekly replacement).
    TrophyRoadLevelPtr GetLastTrophyRoadLevel() const;
    /// Throws when the league table has no master league or it holds no fixed level.
    int32_t FirstMasterLevelIndex();
    int32_t FirstChampionStageIndex();
    /// The upper bound of the current island's last level, else of the last fixed level.
    int32_t MaxTrophiesGeneratedLevel() const;
    /// The width of the last fixed level: the step between champion rewards.
    int32_t NumberOfTrophiesBetweenChampionRewards() const;
    WeeklyThemeManager* GetWeeklyThemeManager() const;
    EndlessCycleManager* GetEndlessCycleManager() const;
    LeaguePtr WeeklyThemeLeague() { return MasterLeague(); }
    /// Throws "Could not find league with id: league_master" when the table has none.
    LeaguePtr MasterLeague();
    /// Throws "Could not find league with id: league_champion" when the table has none.
    LeaguePtr ChampionLeague();
    /// Empties the one-entry level cache.
    void ClearSavedTrophyRoadLevel();
    /// Has the road's levels name the game events they unlock, once the events are known.
    void ResolveEventUnlocks();
    const TrophyRoadDataGenerator* Generator() const;

    // ---- Levels ----
    /// The level holding the count; the first level for a count no level covers.
    TrophyRoadLevelPtr GetTrophyRoadLevelFromTrophies(int32_t amountOfTrophies,
                                                      bool allowIslandOverrun = false);
    /// The level of the current trophies: the race the next league race plays.
    TrophyRoadLevelPtr GetCurrentTrophyRoadLevel(bool allowIslandOverrun = false);
    TrophyRoadLevelPtr GetCurrentMaxTrophyRoadLevel();
    TrophyRoadLevelPtr GetTrophyRoadLevelFromIndex(int32_t index, bool allowIslandOverrun = false);
    /// The road index of a level; `absolute` gives an island level's own stage index.
    int32_t GetLevelIndex(const TrophyRoadLevelPtr& level, bool absolute = false);
    TrophyRoadLevelPtr GetNextTrophyRoadLevelFromTrophies(int32_t amountOfTrophies,
                                                          bool allowIslandOverrun = false);
    TrophyRoadLevelPtr GetPreviousTrophyRoadLevelFromTrophies(int32_t amountOfTrophies,
                                                              bool allowIslandOverrun = false);
    TrophyRoadLevelPtr GetNextTrophyRoadLevel(bool allowIslandOverrun = false);
    TrophyRoadLevelPtr GetPreviousTrophyRoadLevel(bool allowIslandOverrun = false);
    TrophyRoadLevelPtr GetNextRewardTrophyRoadLevel(int32_t amountOfTrophies,
                                                    bool considerLeaguesAsRewards);
    TrophyRoadLevelPtr GetPreviousRewardTrophyRoadLevel(int32_t amountOfTrophies,
                                                        bool considerLeaguesAsRewards);
    /// The halving search over the fixed list; none when no level holds the count.
    TrophyRoadLevelPtr FindTrophyRoadLevelFromTrophiesDichotomy(int32_t trophies,
                                                                bool debugLog = false);
    void DebugDichotomy();
    void LogLevel();

    // ---- Rewards ----
    /// The levels finished when the trophies go from one count to another, in road order.
    std::vector<TrophyRoadLevelPtr> GetTrophyRoadLevelsFinishedFromTrophiesRange(
        int32_t fromTrophies, int32_t toTrophies);
    /// What finishing the level grants, owned or not.
    std::vector<ResourcePtr> GetRewardListFromTrophyRoadLevel(const TrophyRoadLevel& level);
    std::vector<ResourcePtr> GetRewardListFromTrophyRoadLevels(
        const std::vector<TrophyRoadLevelPtr>& levels);
    /// The retroactive levels ending strictly below the count, in table order.
    std::vector<TrophyRoadLevelPtr> GetRetroactiveTrophyRoadLevelsFromTrophies(
        int32_t amountOfTrophies);
    /// The rewards of those levels that the player does not hold.
    std::vector<ResourcePtr> GetNonOwnedRewardsFromList(
        const std::vector<TrophyRoadLevelPtr>& levels);
    std::vector<ResourcePtr> GetRetroactiveRewardsFromTrophies(int32_t amountOfTrophies);

    // ---- Leagues ----
    bool TryGetLeagueFromId(const std::string& id, LeaguePtr& league) const;
    LeaguePtr GetLeagueFromTrophies(int32_t amountOfTrophies);
    LeaguePtr GetCurrentLeague();
    LeaguePtr GetSubLeagueFromTrophies(int32_t amountOfTrophies);
    LeaguePtr GetCurrentSubLeague();
    /// The position of the league's first entry in the league list.
    int32_t GetLeagueIndexFromTrophies(int32_t amountOfTrophies);
    int32_t GetCurrentLeagueIndex();
    /// Beyond the end, the last entry answers.
    LeaguePtr GetLeagueFromIndex(int32_t index) const;
    bool IsAtLastLeague(int32_t amountOfTrophies);
    LeaguePtr GetNextLeagueFromTrophies(int32_t amountOfTrophies);
    bool IsInMaster();
    bool IsInChampion();
    bool IsInEndlessCycle();
    /// The first league whose gadget pool holds the gadget of that string id; none when no pool
    /// does.
    LeaguePtr GetLeagueFromGadget(const std::string& gadgetId) const;
    float GetMultiplierByType(const std::string& type);

    // ---- How a level is drawn ----
    bool IsLeagueLevel(const TrophyRoadLevel& level) const;
    bool IsSubLeagueLevel(const TrophyRoadLevel& level) const;
    bool TryGetSubLeagueFromLevel(const TrophyRoadLevel& level, LeaguePtr& subLeague) const;
    int32_t GetLevelIndexFromSecondLeague(const TrophyRoadLevelPtr& level);
    bool IsCurrentLevel(const TrophyRoadLevel& level) const;
    bool IsIslandStartLevel(const TrophyRoadLevel* level) const;
    bool IsRegionStartLevel(const TrophyRoadLevel* level) const;
    int32_t GetTotalDisplayableLevelCount() const;

    // ---- Unlocks ----
    /// The upper bound of the first fixed level that unlocks the feature; 0, logged once,
    /// when none does.
    int32_t GetTrophiesForFeatureUnlock(const std::string& featureName);
    int32_t GetTrophiesFromSkin(const std::string& skinId) const;
    int32_t GetTrophiesFromEventId(const std::string& eventId) const;
    std::string GetNextUnlockedEventId() const;
    int32_t GetNextChampionRewardValue() const;

    /// For tests and tools: the generator, trophies and inventory the scene would give.
    void SetTrophyRoadDataGenerator(std::shared_ptr<TrophyRoadDataGenerator> generator);
    void SetTrophies(Currency* trophies);
    void SetInventoryManager(InventoryManager* inventory);

    static constexpr int32_t NOT_COMPUTED = std::numeric_limits<int32_t>::min();

    /// The editor's debug count for `LogLevel`.
    int32_t trophies = 0;

protected:
    void OnStart() override;

private:
    REFLECT(TrophyRoadManager);

    TrophyRoadDataGenerator& Data() const;
    InventoryManager* Inventory() const;
    std::shared_ptr<TrophyRoadDataGenerator> EnsureGenerator();
    LeaguePtr RequireLeague(const std::string& id);
    void ApplyIslandLook(League& league) const;
    bool IsRewarding(const TrophyRoadLevel& level, bool considerLeaguesAsRewards) const;
    int32_t GetFirstLevelOfMasterLeague();
    int32_t GetFirstLevelOfChampionLeague() const;
    /// An island level's place in the current island, else in the next one after the current.
    int32_t IslandIndex(const std::shared_ptr<TrophyRoadIslandLevel>& level) const;

    mutable std::shared_ptr<TrophyRoadDataGenerator> _trophyRoadDataGenerator;
    engine::Ref<Currency> _trophies;
    engine::Ref<InventoryManager> _inventoryManager;
    LeaguePtr _masterLeague;
    LeaguePtr _championLeague;
    LeaguePtr _cachedCurrentLeague;
    int32_t _cachedCurrentTrophies = 0;
    std::unordered_map<std::string, int32_t> _trophiesToUnlockFeaturesCache;
    int32_t _firstMasterLevelIndex = NOT_COMPUTED;
    int32_t _firstChampionStageIndex = NOT_COMPUTED;
    TrophyRoadLevelPtr lastSelectedTrophyRoadLevel;
    int32_t lastSelectedValue = -1;
    bool lastAllowIslandOverrunValue = false;
    friend class WeeklyThemeManager;
};

}  // namespace game
