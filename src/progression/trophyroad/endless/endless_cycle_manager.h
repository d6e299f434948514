#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/time/random.h"
#include "gamedata/tables/island_tables.h"
#include "gamedata/tables/race_tables.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "progression/trophyroad/endless/island_data.h"

namespace game {

class Currency;
class TrophyRoadManager;

/// Which island the player is on, saved under "ENDLESS_CYCLE_ISLAND" with the UTC dates
/// ("yyyy-MM-ddTHH:mm") its cycle and the island began.
struct IslandProgressionItem {
    std::string cycleStartDate;
    std::string islandStartDate;
    std::string islandID;
    int32_t savedPrestige = -1;
    int32_t savedIsland = -1;

    /// Both dates now, no island.
    static IslandProgressionItem Default();
};

/// The last prestige whose cycle reward was granted, under "endlessCycle.inventory".
struct EndlessCycleInventoryItem {
    int32_t LastPrestigeRewardGiven = std::numeric_limits<int32_t>::min();
};

/// The champion league past the road's end: islands generated from the island tables and
/// seeded sources, never stored, so that equal tables and trophies give equal islands.
///
/// It keeps the island the player is on and the one after it, regenerating both when the
/// shown trophies leave the current island (one load at a time: a change during a load is
/// looked at again when it ends), answers the road's look-ups past the fixed levels, grants the
/// reward of each completed cycle once, and saves which island the player is on. Below 200
/// trophies before the road's end it holds nothing and starts at once. Main thread only.
class EndlessCycleManager : public AMonoManager {
public:
    static constexpr const char* X_MEGA_CUP_COMPLETED_KEY = "X_MEGA_CUP_COMPLETED";
    static constexpr const char* LEAGUE_ID = "league_champion";
    static constexpr const char* DEFAULT_LEADERBOARD_ID = "leaderboard_trophy_road";
    static constexpr const char* ENDLESS_CYCLE_ISLAND_PROGRESSION = "ENDLESS_CYCLE_ISLAND";
    static constexpr const char* ENDLESS_CYCLE_INVENTORY = "endlessCycle.inventory";
    static constexpr const char* FALLBACK_RACE_ID = "Race1";
    static constexpr const char* LOG_EMITTER = "EndlessCycleManager";
    static constexpr int32_t NEVER_REACHED_PLAYED_ENDLESS = std::numeric_limits<int32_t>::min();
    /// The inventory's copy of the last prestige paid (plus 2, 0 when none), written by the
    /// cycle rewards' own grant and cleared once the device record holds it: a kill between
    /// the two writes never pays the same cycle twice.
    static constexpr const char* PRESTIGE_REWARD_PAID_ID = "endless_cycle_reward_paid";
    static constexpr int32_t ISLAND_PRELOAD_TROPHY_BUFFER = 200;
    static constexpr int32_t MAX_ATTEMPTS = 1000;

    using IslandCallback = std::function<void(std::shared_ptr<GeneratedIsland>)>;
    using CycleCallback = std::function<void(std::shared_ptr<GeneratedCycle>)>;

    /// Where a trophy count lies in the endless road.
    struct CycleLevel {
        gamedata::SerializedIslandCycleLevelItem row;
        int32_t prestige = 0;
        /// The trophies at which the cycle starts.
        int32_t levelTrophy = 0;
        /// The island's position in its cycle.
        int32_t islandIndex = 0;
        /// Where on the road the cycle's first level sits.
        int32_t startStageIndex = 0;
    };

    // ---- State ----
    const std::shared_ptr<GeneratedIsland>& CurrentGeneratedIsland() const {
        return _currentGeneratedIsland;
    }
    const std::shared_ptr<GeneratedIsland>& NextGeneratedIsland() const {
        return _nextGeneratedIsland;
    }
    const std::shared_ptr<GeneratedCycle>& CurrentGeneratedCycle() const {
        return _currentGeneratedCycle;
    }
    IslandSO* PreviousIslandSO() const { return _previousIslandSO.Get(); }
    const std::string& PreviousIslandSOID() const { return _previousIslandSOID; }
    const ResourcePtr& CurrentCycleReward() const { return _currentCycleReward; }
    const gamedata::SerializedEndlessCycleReward& CurrentEndlessCycleReward() const {
        return _currentEndlessCycleReward;
    }
    const IslandProgressionItem& GetIslandProgressionItem() const { return _islandProgressionItem; }
    std::vector<IslandSO*> IslandDatas() const;
    /// The current island's place in its cycle's flow; -1 when it is not there.
    int32_t IslandDoneInCurrentCycle() const;
    /// The trophies are within 200 of the road's end or past it.
    bool MustLoadCycle() const;
    TrophyRoadIslandLevelPtr CurrentTrophyRoadIslandLevel() const;
    int32_t LastPrestigeRewardGiven() const;
    void SetLastPrestigeRewardGiven(int32_t prestige);
    bool IsGeneratingIsland() const { return _isGeneratingIsland; }
    bool IsLoadingCycle() const { return _loadingCycle; }

    // ---- Look-ups ----
    /// The current island's level holding the count; with overrun the next island's too.
    TrophyRoadIslandLevelPtr FindTrophyRoadLevelFromTrophiesDichotomy(int32_t trophies,
                                                                      bool allowIslandOverrun);
    static TrophyRoadIslandLevelPtr FindTrophyRoadLevelFromListDichotomy(
        const std::vector<TrophyRoadIslandLevelPtr>& levels, int32_t trophies);
    /// Counted from the current island's first level, clamped to the island (with overrun, to
    /// the next one past it).
    TrophyRoadIslandLevelPtr GetTrophyRoadLevelFromIndex(int32_t index, bool allowIslandOverrun);
    bool TryGetLastLevel(TrophyRoadIslandLevelPtr& level) const;
    std::string GetAdressableID(const IslandSO* island) const;

    // ---- Generation ----
    gamedata::SerializedEndlessCycleReward GetSerializedRewardFromPrestige(int32_t prestige) const;
    ResourcePtr GetRewardFromPrestige(int32_t prestige) const;
    /// The cycle holding the count by its own estimate (seed 0), 0 to 100.
    int32_t GetPrestige(int32_t trophyCount) const;
    CycleLevel ComputeCurrentCycleLevelItem(const gamedata::TrophyRoadIslandCycleConfig& config,
                                            int32_t trophiesCount);
    void PickIslands(int32_t pickCount, engine::SubtractiveRandom& random,
                     const gamedata::TextMap<gamedata::IslandLevels>& islandLevels,
                     const gamedata::IslandLevels& fullLevelItems, int32_t prestige,
                     gamedata::IslandLevels& levelList);
    static int32_t GetRemapIslandTrophies(int32_t trophiesCount, int32_t totalCycle,
                                          int32_t startPoint);
    engine::Routine LoadIslands(gamedata::TrophyRoadIslandCycleConfig config, int32_t prestige);
    engine::Routine LoadRegions(gamedata::TrophyRoadIslandCycleConfig config, std::string islandID,
                                int32_t prestige, bool clearRegions);
    engine::Routine GenerateIsland(gamedata::TrophyRoadIslandCycleConfig config, CycleLevel level,
                                   IslandCallback setIslandCycle, CycleCallback setCycleData,
                                   bool canBeOverrideBySave);
    /// Regenerates the current and the next island for the current trophies.
    engine::Routine LoadCycle();

    /// Adds the current island, its region, the cycle and the island-in-cycle ids to an
    /// analytics event; nothing below the champion value.
    void AddEndlessCycleParameters(pellwick::analytics::AnalyticsParameters& parameters) const;

    // ---- Progress and rewards ----
    void OnTrophyVisuallyChange(int32_t trophies);
    void TryGiveMissingReward();
    /// Grants the rewards of the cycles completed since the last one paid, in one grant.
    bool TryGiveRemainingCycleRewards(const RewardsVisibilityParams& visibility);
    void SaveCurrentIslandProgression();
    void SaveCurrentIslandProgression(const GeneratedIsland& island);
    void ClearIslandProgression();

    // ---- Developer operations ----
    void NextCup();
    void SkipLevels();
    void ForceRandomSave();

    /// For tests and tools: the scene's trophy currency.
    void SetTrophies(Currency* trophies);
    int32_t levelCount = 1;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(EndlessCycleManager);

    TrophyRoadManager* Road() const;
    const gamedata::TrophyRoadIslandCycleConfig* Config() const;
    int32_t CurrentTrophies() const;
    int32_t BestTrophies() const;
    bool NeedsReload() const;
    void StartLoadCycle();
    std::string PickRace(const gamedata::SerializedIslandCycleLevelItem& row,
                         engine::SubtractiveRandom& random);
    void SendIslandAnalytics(bool cycleStarted, bool islandStarted);

    engine::Ref<Currency> trophies;
    std::shared_ptr<GeneratedIsland> _currentGeneratedIsland = std::make_shared<GeneratedIsland>();
    std::shared_ptr<GeneratedIsland> _nextGeneratedIsland;
    std::shared_ptr<GeneratedCycle> _currentGeneratedCycle;
    std::shared_ptr<GeneratedCycle> _nextGeneratedCycle;
    engine::Ref<IslandSO> _currentIslandSO;
    std::string _currentIslandSOID;
    engine::Ref<IslandSO> _previousIslandSO;
    std::string _previousIslandSOID;
    std::map<int32_t, std::string> _lastIslandCycleByPrestige;
    engine::OrderedMap<std::string, engine::Ref<RegionSO>> regionsSO;
    engine::OrderedMap<std::string, engine::Ref<IslandSO>> islandsSO;
    std::vector<gamedata::SerializedRacesPoolItem> usedRaces;
    gamedata::IslandLevels _levelList;
    gamedata::SerializedEndlessCycleReward _currentEndlessCycleReward;
    ResourcePtr _currentCycleReward;
    bool _isGeneratingIsland = false;
    IslandProgressionItem _islandProgressionItem;
    bool _loadingCycle = false;
    bool _reloadWanted = false;
    bool _listening = false;
    engine::Routine _loadRoutine;
};

}  // namespace game
