#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {
class RandomString;
}

namespace game::tournaments {

class LeaderboardTimer;
class LeaderboardLogic;

/// One entry of a local leaderboard: the player (entry 0) or a computer entry.
class LeaderboardPlayer {
public:
    LeaderboardPlayer(std::string name, std::string spriteAddress, std::string sprite, std::string id,
                      bool isPlayer);
    LeaderboardPlayer(std::string name, std::string spriteAddress, std::string sprite, int32_t value,
                      std::string id, bool isPlayer);

    /// Higher scores first; on equal scores the player comes first. Equal computer entries have
    /// no fixed order between them.
    int CompareTo(const LeaderboardPlayer* other) const;

    const std::string& Id() const { return _id; }
    const std::string& PlayerName() const { return _playerName; }
    int32_t PlayerValue() const { return _playerValue; }
    void SetPlayerValue(int32_t value) { _playerValue = value; }
    /// The portrait's sprite name.
    const std::string& PlayerSprite() const { return _playerSprite; }
    const std::string& SpriteAddress() const { return _spriteAddress; }
    int32_t PlayerPosition() const { return _playerPosition; }
    void SetPlayerPosition(int32_t position) { _playerPosition = position; }
    bool IsPlayer() const { return _isPlayer; }

private:
    std::string _id;
    std::string _playerName;
    int32_t _playerValue = 0;
    std::string _playerSprite;
    bool _isPlayer = false;
    int32_t _playerPosition = 0;
    std::string _spriteAddress;
};
using LeaderboardPlayerPtr = std::shared_ptr<LeaderboardPlayer>;

/// One local leaderboard: its look, its size and the reward table of its final ranks; while a
/// period runs, its entries. Entries are kept by index (0 is the player) and, after each sort,
/// by rank. The names and portraits of a running period are saved; scores are not, they come
/// from the crowns and the computer curves. A data asset; main thread only.
class LeaderboardData : public engine::Object {
public:
    /// Restores the entries of a running period; ends once their portraits are loaded.
    engine::Task<void> Init();
    /// Starts a period and fills its entries; refused (logged) while one runs. The task ends
    /// when the entries are in place.
    engine::Task<void> StartLeaderboard();
    void FinishLeaderboard();
    void SortLeaderboardPlayers();
    /// Sorts, then answers the entry at the 1-based position; none beyond the list.
    LeaderboardPlayerPtr GetPlayerByPosition(int32_t position);
    /// The player's rank as of the last sort; 0 without entries.
    int32_t GetPlayerPosition() const;
    /// Fewer finished periods first.
    int CompareTo(const LeaderboardData* other);

    int32_t TimesDone();
    void SetTimesDone(int32_t value);
    bool IsInProgress();
    void SetIsInProgress(bool value);
    /// Whether the entries of a running period are in place (filled or restored).
    bool EntriesReady() const { return _entriesReady; }

    const std::string& DisplayName() const { return displayName; }
    const std::string& LeaderboardDescription() const { return leaderboardDescription; }
    int32_t NumberOfPlayers() const { return numberOfPlayers; }
    const std::string& LeaderboardIcon() const { return leaderboardIcon; }
    const std::string& LeaderboardRewardId() const { return leaderboardRewardId; }
    std::vector<LeaderboardPlayerPtr>& LeaderboardPlayers() { return _leaderboardPlayers; }
    const std::vector<LeaderboardPlayerPtr>& LeaderboardSortedPlayers() const { return _leaderboardSortedPlayers; }

    std::string displayName;
    std::string leaderboardDescription;
    int32_t numberOfPlayers = 0;
    std::string leaderboardIcon;
    std::string leaderboardRewardId;

private:
    REFLECT(LeaderboardData);
    friend class LeaderboardLogic;
    std::vector<LeaderboardPlayerPtr> _leaderboardPlayers;
    std::vector<LeaderboardPlayerPtr> _leaderboardSortedPlayers;
    bool _entriesReady = false;
};

/// Local leaderboards that take turns, one period at a time on the group's timer. A data
/// asset; main thread only.
class LeaderboardGroup : public engine::Object {
public:
    /// The leaderboard of the running or next period; initialises the group first when there is
    /// none (it can still be none).
    LeaderboardData* CurrentLeaderboard();
    void Init();
    /// The leaderboard with the fewest finished periods (the list is sorted so); none, logged,
    /// for an empty group.
    LeaderboardData* GetLessUsedLeaderboard();
    /// Starts the current leaderboard's period; throws without a current leaderboard.
    engine::Task<void> StartLeaderboard();
    /// Counts the current period, picks the next leaderboard and schedules the next period.
    void FinishLeaderboard();
    LeaderboardData* GetRandomLeaderboard() const;
    bool IsInProgress();
    bool IsFinished();
    /// Whether the timer has never been scheduled.
    bool CanStart();
    void ResetAllSaves();

    const std::string& DisplayName() const { return displayName; }
    LeaderboardTimer* Timer() const { return _leaderboardTimer.Get(); }
    std::vector<engine::Ref<LeaderboardData>>& LeaderboardDatas() { return _leaderboardDatas; }
    void SetLeaderboardDatas(std::vector<engine::Ref<LeaderboardData>> datas) { _leaderboardDatas = std::move(datas); }

    std::string displayName;
    std::vector<engine::Ref<LeaderboardData>> _leaderboardDatas;
    engine::Ref<LeaderboardTimer> _leaderboardTimer;

private:
    REFLECT(LeaderboardGroup);
    engine::Ref<LeaderboardData> _currentLeaderboard;
};

/// Fills, saves and restores the entries of the local leaderboards. The sources of the
/// player's name and portrait and the name list are shared by every instance and replaced by
/// each new one.
class LeaderboardLogic {
public:
    static constexpr const char* NameKey = "NAME";
    static constexpr const char* SpriteKey = "SPRITE";

    using GetPlayerNameDelegate = std::function<std::string()>;
    /// The portrait's sprite and its address.
    using GetPlayerSpriteDelegate = std::function<engine::Task<std::pair<std::string, std::string>>()>;

    LeaderboardLogic(GetPlayerNameDelegate name, GetPlayerSpriteDelegate sprite, std::vector<LeaderboardGroup*> groups,
                     RandomString* names);
    LeaderboardLogic(GetPlayerNameDelegate name, GetPlayerSpriteDelegate sprite, LeaderboardGroup* group,
                     RandomString* names);

    void Init();
    LeaderboardGroup* GetLeaderboardGroupByName(const std::string& name) const;
    static std::string GetPlayerName();
    static engine::Task<std::pair<std::string, std::string>> GetPlayerSprite();
    static engine::Task<void> PopulateLeaderboard(engine::Ref<LeaderboardData> leaderboard);
    static engine::Task<LeaderboardPlayerPtr> GenerateAIPlayer(std::string id);
    static engine::Task<std::vector<LeaderboardPlayerPtr>> GetLeaderboardPlayers(engine::Ref<LeaderboardData> leaderboard);
    void SaveAllCurrentLeaderboards();
    static void SaveLeaderboardPlayers(LeaderboardData& leaderboard);
    static void DestroyLeaderboardPlayers(LeaderboardData& leaderboard);
    static LeaderboardPlayerPtr GetPlayer(LeaderboardGroup& group);
    static LeaderboardPlayerPtr GetPlayer(LeaderboardData& leaderboard);
    static LeaderboardPlayerPtr GetPlayerById(LeaderboardGroup& group, int32_t index);
    static LeaderboardPlayerPtr GetPlayerByPosition(LeaderboardGroup& group, int32_t position);
    /// The save key of entry `index`'s name or portrait.
    static std::string EntryKey(const LeaderboardData& leaderboard, int32_t index, const char* suffix);

    const std::vector<LeaderboardGroup*>& LeaderboardGroups() const { return _leaderboardGroups; }

private:
    std::vector<LeaderboardGroup*> _leaderboardGroups;
};

}  // namespace game::tournaments
