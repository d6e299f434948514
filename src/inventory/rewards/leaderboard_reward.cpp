/*
 * Turns leaderboard rows into reward tables by id and answers what a final position pays.
 * `Initialize` fills the tables and sorts them by position descending, an order the position
 * look-ups rely on instead of sorting themselves. The manager's look-ups go through one generator,
 * the installed one or else the loader's, and hand out raw pointers into its tables, so these must
 * not be kept across a rebuild or a new `Install`.
 */
#include "inventory/rewards/leaderboard_reward.h"

#include <stdexcept>

#include "engine/base/stable_sort.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/wheel_rewards.h"

namespace game {

REGISTER_DATA_GENERATOR(LeaderboardRewardDataGenerator, "LeaderboardRewardDataGenerator");
namespace {

std::shared_ptr<LeaderboardRewardDataGenerator>& Installed() {
    // Created on first use and returned by reference, so `Install` can assign through it; null
    // until then.
    static std::shared_ptr<LeaderboardRewardDataGenerator> generator;
    return generator;
}

/// The installed tables, else those the game-data loader built.
std::shared_ptr<LeaderboardRewardDataGenerator> Tables() {
    if (Installed()) return Installed();
    return gamedata::DataClassGenerator::GetDataGenerator<LeaderboardRewardDataGenerator>();
}

}  // namespace

ResourcePtr LeaderboardRewardElement::GetInventoryResource() const {
    // A reward that cannot be built becomes null instead of an exception, so callers must check
    // the result.
    try {
        return InventoryResourceFactory::ResourceFromResourceId(resourceId, resourceQuantity);
    } catch (const std::exception&) {
        return nullptr;
    }
}

const LeaderboardRewardElement* LeaderboardReward::GetRewardFromPosition(
    int32_t position, bool returnLastElementAsDefault) const {
    if (rewardElements.empty()) return nullptr;
    // This compares the position with the number of rows, not with the highest position: with rows
    // 10, 3, 1, position 5 gives none unless the default is asked for.
    if (int64_t(rewardElements.size()) < position && !returnLastElementAsDefault) return nullptr;
    // Descending order makes the first match the nearest position at or below the one asked: with
    // rows 10, 3, 1, position 2 gives row 1 and position 12 gives row 10.
    for (const LeaderboardRewardElement& element : rewardElements) {
        if (element.position <= position) return &element;
    }
    return &rewardElements.front();
}

const LeaderboardRewardElement* LeaderboardReward::GetRewardFromPositionReverse(
    int32_t position) const {
    if (rewardElements.empty() || rewardElements.front().position < position) return nullptr;
    // Walks upwards from the best position, so the first match is the nearest one at or above:
    // with rows 10, 3, 1, position 4 passes 1 and 3 and gives row 10.
    for (auto it = rewardElements.rbegin(); it != rewardElements.rend(); ++it) {
        if (it->position >= position) return &*it;
    }
    return nullptr;
}

bool LeaderboardReward::TryGetBestReward(const LeaderboardRewardElement*& element) const {
    element = rewardElements.empty() ? nullptr : &rewardElements.back();
    return element != nullptr;
}

int32_t LeaderboardReward::GetMinimumWinPosition(int32_t maxPosition) const {
    for (const LeaderboardRewardElement& element : rewardElements) {
        // A negative quantity counts as paying nothing, like zero.
        if (element.resourceQuantity <= 0) return element.position;
    }
    return maxPosition;
}

void LeaderboardRewardDataGenerator::Initialize() {
    // Null data, whether from handed-over rows or a loader without any, leaves `_tables` and
    // `_rows` as they are to build from.
    const auto data = _rowsHandedOver ? nullptr : gamedata::GameDataLoader::GetGameData();
    if (data) {
        // Cleared before copying, or a second run would double every reward row.
        _tables.clear();
        _rows.clear();
        for (const auto& row : data->LeaderboardConfig().Leaderboards())
            _tables.push_back({row.LB_ID, row.DISPLAY_NAME});
        for (const auto& row : data->LeaderboardConfig().LeaderboardContents())
            _rows.push_back({row.LB_ID, row.RANK, row.REWARD_ID, row.QUANTITY});
    }
    _leaderboardRewards.clear();
    for (const LeaderboardEntry& row : _tables) {
        auto reward = std::make_shared<LeaderboardReward>();
        reward->leaderboardId = row.LB_ID;
        reward->displayName = row.DISPLAY_NAME;
        // A repeated id keeps only its last row's name; content rows are attached afterwards, so
        // none are lost.
        _leaderboardRewards.insert_or_assign(row.LB_ID, reward);
    }
    for (const LeaderboardContentEntry& row : _rows) {
        const auto found = _leaderboardRewards.find(row.LB_ID);
        // Content rows whose id has no leaderboard row are dropped.
        if (found == _leaderboardRewards.end()) continue;
        found->second->rewardElements.push_back({row.RANK, row.REWARD_ID, row.QUANTITY});
    }
    for (auto& [id, reward] : _leaderboardRewards) {
        // Stable, so rows sharing a position keep their table order.
        engine::StableSort(reward->rewardElements, [](const LeaderboardRewardElement& a,
                                                      const LeaderboardRewardElement& b) {
            return a.position > b.position;
        });
    }
}

void LeaderboardRewardManager::Install(std::shared_ptr<LeaderboardRewardDataGenerator> generator) {
    Installed() = std::move(generator);
}

bool LeaderboardRewardManager::TryGetLeaderboardById(const std::string& leaderboardId,
                                                     const LeaderboardReward*& leaderboardReward) {
    leaderboardReward = nullptr;
    const auto tables = Tables();
    if (!tables) return false;
    const auto found = tables->LeaderboardRewards().find(leaderboardId);
    if (found == tables->LeaderboardRewards().end()) return false;
    leaderboardReward = found->second.get();
    return true;
}

const LeaderboardReward& LeaderboardRewardManager::GetLeaderboardById(
    const std::string& leaderboardId) {
    const LeaderboardReward* reward = nullptr;
    if (!TryGetLeaderboardById(leaderboardId, reward))
        throw std::out_of_range("Couldn't find leaderboard with id : " + leaderboardId);
    return *reward;
}

bool LeaderboardRewardManager::TryGetLeaderboardWheel(const std::string& rewardId,
                                                      std::string& wheelId, int32_t position) {
    // Cleared first, so each false return leaves the id empty.
    wheelId.clear();
    const LeaderboardReward* reward = nullptr;
    // A table without rows has no first element to read.
    if (!TryGetLeaderboardById(rewardId, reward) || reward->rewardElements.empty()) return false;
    const LeaderboardRewardElement* element = &reward->rewardElements.front();
    if (position >= 0) {
        element = nullptr;
        for (const auto& candidate : reward->rewardElements) {
            if (candidate.position == position) element = &candidate;
            // Stops at the first exact match, which decides between rows of equal position.
            if (element) break;
        }
    }
    if (!element) return false;
    if (!WheelRewards::Exists(element->resourceId)) return false;
    wheelId = element->resourceId;
    return true;
}

}  // namespace game
