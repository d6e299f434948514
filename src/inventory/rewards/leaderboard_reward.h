#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "inventory/resources/inventory_resource.h"

namespace game {

/// One rewarded final position of a ranking.
struct LeaderboardRewardElement {
    int32_t position = 0;
    std::string resourceId;
    int32_t resourceQuantity = 0;

    /// The resource of the reward id and quantity, or none.
    ResourcePtr GetInventoryResource() const;
};

/// What a ranking pays by final position: elements sorted by position descending, so that the
/// first has the highest position number and the last the best one.
class LeaderboardReward {
public:
    std::string leaderboardId;
    std::string displayName;
    std::vector<LeaderboardRewardElement> rewardElements;

    /// The element that rewards `position`: the first whose position is at most it; the
    /// highest one when it is below all; none for an empty table, or when the table has fewer
    /// rows than `position` and the last element is not to be the default.
    const LeaderboardRewardElement* GetRewardFromPosition(int32_t position,
                                                          bool returnLastElementAsDefault) const;
    /// The smallest position not below `position`, or none.
    const LeaderboardRewardElement* GetRewardFromPositionReverse(int32_t position) const;
    /// The best position's element; false on an empty table.
    bool TryGetBestReward(const LeaderboardRewardElement*& element) const;
    /// The first position, highest first, that pays nothing; `maxPosition` when all pay.
    int32_t GetMinimumWinPosition(int32_t maxPosition) const;
};

/// A LEADERBOARD row and a LEADERBOARD_CONTENT row.
struct LeaderboardEntry {
    std::string LB_ID;
    std::string DISPLAY_NAME;
};
struct LeaderboardContentEntry {
    std::string LB_ID;
    int32_t RANK = 0;
    std::string REWARD_ID;
    int32_t QUANTITY = 0;
};

/// Builds one reward table per leaderboard id.
class LeaderboardRewardDataGenerator : public gamedata::DataClassGenerator {
public:
    /// Builds the tables from the rows handed over, else from the loaded game data's.
    void Initialize() override;
    /// Rows that `Initialize` builds from instead of the game data's, whatever is loaded.
    void SetRows(std::vector<LeaderboardEntry> tables, std::vector<LeaderboardContentEntry> rows) {
        _tables = std::move(tables);
        _rows = std::move(rows);
        _rowsHandedOver = true;
    }
    const engine::OrderedMap<std::string, std::shared_ptr<LeaderboardReward>>& LeaderboardRewards()
        const {
        return _leaderboardRewards;
    }

private:
    std::vector<LeaderboardEntry> _tables;
    std::vector<LeaderboardContentEntry> _rows;
    bool _rowsHandedOver = false;
    engine::OrderedMap<std::string, std::shared_ptr<LeaderboardReward>> _leaderboardRewards;
};

/// Class-wide look-ups of the leaderboard rewards, once a generator is installed.
class LeaderboardRewardManager {
public:
    static void Install(std::shared_ptr<LeaderboardRewardDataGenerator> generator);
    /// Throws std::out_of_range ("Couldn't find leaderboard with id : " + id) for an unknown id.
    static const LeaderboardReward& GetLeaderboardById(const std::string& leaderboardId);
    static bool TryGetLeaderboardById(const std::string& leaderboardId,
                                      const LeaderboardReward*& leaderboardReward);
    /// The fortune wheel named by the highest element, or by the element of exactly `position`
    /// when it is 0 or more; false for an unknown or empty table, a missing position, or a
    /// reward id that names no wheel.
    static bool TryGetLeaderboardWheel(const std::string& rewardId, std::string& wheelId,
                                       int32_t position = -1);
};

}  // namespace game
