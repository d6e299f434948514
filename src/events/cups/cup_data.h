#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {
class RaceLocalData;
class RaceWinCondition;
class TerrainType;
class Timer;
}  // namespace game
namespace game::gamedata {
class UnlockCondition;
}

// Apart from the bus's own `EventData`, which names an event sent on the game's bus.
namespace game::events::cups {

/// A named, numbered cup: what the screens show of it.
class CupData : public engine::Object {
public:
    const std::string& DisplayName() const { return displayName; }
    /// The translation of "CUP_NAME_" + its id.
    std::string LocalizedDisplayName() const;
    const std::string& Icon() const { return icon; }

    int32_t uniqueId = 0;
    std::string displayName;
    /// A sprite name.
    std::string icon;

private:
    REFLECT(CupData);
};

/// One race of a cup, and whether the player has won it (saved under "cup_level_" + the
/// asset's name).
class CupLevelData : public engine::Object {
public:
    const std::string& AiBalancingProfileId() const { return aiBalancingProfileId; }
    RaceWinCondition* WinCondition() const { return winCondition.Get(); }
    RaceLocalData* RaceLocal() const { return raceLocalData.Get(); }
    int32_t Runners() const { return numberOfRunners; }
    int32_t TicketCost() const { return ticketCost; }
    bool IsDone() const;
    void SetIsDone(bool done);
    void SetDone() { SetIsDone(true); }
    void SetNotDone() { SetIsDone(false); }

    engine::Ref<RaceLocalData> raceLocalData;
    int32_t numberOfRunners = 0;
    int32_t ticketCost = 1;
    engine::Ref<RaceWinCondition> winCondition;
    std::string aiBalancingProfileId;

private:
    REFLECT(CupLevelData);
};

/// An event described as a cup: an ordered list of levels, unlock conditions, a loading timer
/// and the player's progress, saved under keys made from its id. Main thread only.
class EventData : public CupData {
public:
    // Saved values.
    int32_t TimesLoaded();
    void SetTimesLoaded(int32_t value);
    bool IsNew();
    void SetIsNew(bool value);
    int32_t PlayerTrophiesOnStart();
    void SetPlayerTrophiesOnStart(int32_t value);
    bool EventTrophiesSet();
    void SetEventTrophiesSet(bool value);
    bool EventRewardCompleted();
    void SetEventRewardCompleted(bool value);

    /// Never with random rewards; otherwise whether the last level is won.
    bool IsDone();
    /// The number (from 1) of the level after the last one won.
    int32_t Level() { return GetCurrentLevel(); }
    /// The levels before number `level` won, the others not.
    void SetLevel(int32_t level);
    int32_t GetCurrentLevel();
    void ResetCup();
    CupLevelData* GetLastLevel() const;
    /// The level of that number, the last one past the end; none without levels.
    CupLevelData* GetLevelData(int32_t level) const;
    std::string GetCurrentLevelName();
    std::string GetPreviousLevelName();
    /// The trophies of its first trophy condition; 0 without one.
    int32_t GetTrophiesUnlock() const;
    int32_t GetTrophiesUnlockCondition() const { return GetTrophiesUnlock(); }
    bool RandomRewards() const { return randomRewards; }
    const std::string& Image() const { return eventImage; }
    /// Every unlock condition holds; true without any.
    bool IsUnlocked() const;
    bool IsAvailable();
    bool IsLoading() const;
    /// Saves the player's trophies now as those at its start.
    void ForceSetEventTrophies();
    void ForceSetEventTrophies(int32_t trophies);
    /// By times loaded, fewest first.
    int32_t CompareTo(EventData& other) { return TimesLoaded() - other.TimesLoaded(); }
    void SetLevelRewards() {}
    void DEBUGIsAvailable();

    // The keys of its saved values, made from its id when the asset does not name them.
    const std::string& TimesLoadedKey();
    const std::string& IsNewKey();
    const std::string& PlayerTrophiesOnStartKey();
    const std::string& EventRewardCompletedKey();
    const std::string& EventTrophiesSetKey();
    int32_t MaxLevel() const { return maxLevel > 0 ? maxLevel : int32_t(levels.size()); }

    std::string eventImage;
    bool isUnlocked = false;
    std::vector<engine::Ref<gamedata::UnlockCondition>> unlockConditions;
    engine::Ref<TerrainType> mainTerrain;
    bool resetLevelsOnComeBack = true;
    std::vector<engine::Ref<CupLevelData>> levels;
    int32_t maxLevel = 0;
    bool availableMultipleTimes = false;
    bool randomRewards = false;
    engine::Ref<Timer> timer;
    std::string timesLoadedKey;
    std::string isNewKey;
    std::string playerTrophiesOnStartKey;
    std::string eventRewardCompletedKey;
    std::string eventTrophiesSetKey;
    std::array<int32_t, 3> loadingTimeVector{};
    int32_t startIndex = 0;

private:
    REFLECT(EventData);

    const std::string& KeyOf(std::string& key, const char* prefix);
};

/// The developer panel of the cups' screens; it holds nothing of its own.
class Cheats : public engine::Behaviour {
private:
    REFLECT(Cheats);
};

/// The end of race's league progression panel; it holds nothing of its own.
class EndGameMainLeagueProgression : public engine::Behaviour {
private:
    REFLECT(EndGameMainLeagueProgression);
};

}  // namespace game::events::cups
