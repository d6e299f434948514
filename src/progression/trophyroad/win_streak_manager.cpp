/*
 * Turns the streak counter held in the inventory into a trophy factor and moves that counter after
 * a race. Both paths first pick a list id by walking the condition rows until a requirement holds;
 * the id then selects the condition row, with its place limit and decrease, and the multiplier
 * rows. The multiplier rows must be sorted by rising wins, because the first and last are read as
 * the bounds of the list.
 */
#include "progression/trophyroad/win_streak_manager.h"

#include <algorithm>

#include "engine/base/numeric.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/training_tables.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "services/logging/zem_log.h"

namespace game {

namespace {

constexpr const char* LOG_EMITTER = "WinStreakManager";
using pellwick::logging::ZemLog;

// Falls back to one shared empty config, so callers get a reference even when there is no game
// data.
const gamedata::WinStreakConfig& Config() {
    static const gamedata::WinStreakConfig empty;
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? data->WinStreakConfig() : empty;
}

}  // namespace

int32_t WinStreakManager::StreakValue() {
    InventoryManager* inventory = InventoryManager::Instance();
    return inventory ? inventory->GetQuantity(WinStreakInventoryResource::ID) : 0;
}

bool WinStreakManager::TryGetListIdFromRequirements(std::string& listId) {
    listId.clear();
    const auto& conditions = *Config().itemsConditionDictionary;
    if (conditions.empty()) {
        ZemLog::Error(LOG_EMITTER, "Win streak conditions are empty");
        return false;
    }
    const auto requirements = gamedata::RequirementsFactory::Current();
    // A row without a requirement matches at once and hides the rows after it, so the iteration
    // order decides which list applies.
    for (const auto& [id, condition] : conditions) {
        const bool valid = condition.RequirementId().empty() ||
                           (requirements && requirements->IsValid(condition.RequirementId()));
        if (valid) {
            listId = id;
            return true;
        }
    }
    return false;
}

gamedata::SerializedWinStreakConditionItem WinStreakManager::GetCurrentWinStreakCondition() {
    std::string listId;
    if (!TryGetListIdFromRequirements(listId)) return {};
    const auto& conditions = *Config().itemsConditionDictionary;
    const auto found = conditions.find(listId);
    return found == conditions.end() ? gamedata::SerializedWinStreakConditionItem{} : found->second;
}

float WinStreakManager::GetMultiplierFromStreak(const std::string& listId) {
    const auto& lists = *Config().itemsDictionary;
    const auto found = lists.find(listId);
    if (found == lists.end()) {
        ZemLog::Error(LOG_EMITTER, "Couldn't find win streak list from id " + listId);
        return 1;
    }
    const auto& rows = found->second;
    if (rows.empty()) {
        ZemLog::Error(LOG_EMITTER, "Win streak list is empty for list " + listId);
        return 1;
    }
    const int32_t streak = StreakValue();
    if (streak <= rows.front().Wins()) return 1;
    if (streak >= rows.back().Wins()) return rows.back().Multiplier();
    float multiplier = 1;
    // With rows of 2, 4 and 6 wins at factors 1.2, 1.5 and 2, a streak of 5 passes the rows for 2
    // and 4, stops at 6 and returns 1.5. A streak of 2 has already returned 1 above, and one of 6
    // or more the last factor, 2.
    for (const auto& row : rows) {
        if (row.Wins() > streak) return multiplier;
        multiplier = row.Multiplier();
    }
    return multiplier;
}

int32_t WinStreakManager::GetMaxStreakValue(const std::string& listId) {
    const auto& lists = *Config().itemsDictionary;
    const auto found = lists.find(listId);
    if (found == lists.end() || found->second.empty()) {
        ZemLog::Error(LOG_EMITTER, "Couldn't find win streak list from id " + listId);
        return 0;
    }
    return found->second.back().Wins();
}

bool WinStreakManager::IsInWinStreak(int32_t position) {
    return position <= GetCurrentWinStreakCondition().RacePositionToActivate();
}

void WinStreakManager::SetWinStreakAfterGame(int32_t position) {
    const auto condition = GetCurrentWinStreakCondition();
    const int32_t streak = StreakValue();
    int32_t change = 0;
    if (position > condition.RacePositionToActivate()) {
        // A negative decrease never turns a loss into a gain.
        const int32_t decrease = std::max(condition.CounterDecreasePerLoose(), 0);
        // The loss stops at what is left: with a decrease of 3, a streak of 2 changes by -2 and a
        // streak of 5 by -3.
        change = streak < decrease ? -streak : -decrease;
    } else if (streak < GetMaxStreakValue(condition.ListId())) {
        // At the cap, or when the list is unknown and the cap reads 0, a win leaves the counter
        // alone.
        change = 1;
    }
    if (change == 0) return;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) {
        ZemLog::Error(LOG_EMITTER, "[SetWinStreakAfterGame] no inventory to count the streak in");
        return;
    }
    inventory->AddResourceToInventory(GetWinSteakItem(change), RewardsVisibilityParams{}, {});
}

int32_t WinStreakManager::GetMultipliedValueFromGame(int32_t baseValue, bool isWin) {
    if (!isWin) return baseValue;
    std::string listId;
    if (!TryGetListIdFromRequirements(listId)) {
        ZemLog::Error(LOG_EMITTER, "Couldn't find any win streak list for current player!");
        return baseValue;
    }
    // A factor of 1.5 on a base of 25 gives 37.5, which becomes 37.
    const float product = GetMultiplierFromStreak(listId) * static_cast<float>(baseValue);
    return engine::TruncateToInt32(product);
}

// The quantity may be negative: SetWinStreakAfterGame passes a loss through here as a negative
// grant.
ResourcePtr WinStreakManager::GetWinSteakItem(int32_t quantity) {
    return std::make_shared<WinStreakInventoryResource>(quantity);
}

void WinStreakManager::ForceSetWinStreak(int32_t value) {
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->SetQuantity(WinStreakInventoryResource::ID, value);
}

}  // namespace game
