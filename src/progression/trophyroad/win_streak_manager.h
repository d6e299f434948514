#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inventory/resources/inventory_resource.h"

namespace game::gamedata {
struct SerializedWinStreakConditionItem;
}

namespace game {

/// The win streak: a counter of races won in a row, kept in the inventory as
/// "game.winstreak.winsCount", that multiplies the trophies of a won race. Which streak list
/// applies is the first WIN_STREAK row whose requirement holds; the tables are read on every
/// call, so the class keeps no state. Main thread only.
///
/// At the end of a race: `IsInWinStreak` with the player's place, then `SetWinStreakAfterGame`
/// with it, then `GetMultipliedValueFromGame` on the trophies, which so reads the counter after
/// this race.
class WinStreakManager {
public:
    static int32_t StreakValue();
    /// The id of the first list whose requirement holds; false, and "", when none does.
    static bool TryGetListIdFromRequirements(std::string& listId);
    /// The condition row of that list; an all-empty row when none applies.
    static gamedata::SerializedWinStreakConditionItem GetCurrentWinStreakCondition();
    /// The factor for the current counter in the list: that of the last row whose wins the
    /// counter reaches, 1 at or below the first row's wins or for an unknown or empty list.
    static float GetMultiplierFromStreak(const std::string& listId);
    /// The highest streak the list counts (its last row's wins); 0 when the list is unknown.
    static int32_t GetMaxStreakValue(const std::string& listId);
    /// Whether the place (1 for the winner) keeps the streak going.
    static bool IsInWinStreak(int32_t position);
    /// A win adds one up to the cap; a loss takes the list's decrease, never below 0.
    static void SetWinStreakAfterGame(int32_t position);
    /// The reward times the factor, truncated towards zero; unchanged unless `isWin`.
    static int32_t GetMultipliedValueFromGame(int32_t baseValue, bool isWin);
    static ResourcePtr GetWinSteakItem(int32_t quantity);
    static ResourcePtr GetDefaultWinSteakItem() { return GetWinSteakItem(1); }
    /// Developer operation: sets the counter.
    static void ForceSetWinStreak(int32_t value);
};

}  // namespace game
