/*
 * Copies the serialized coach icon rows out of the loaded game data and turns each into a model,
 * which look-ups then scan in table order.
 */
#include "collection/coach_icons/coach_icon_data_generator.h"

#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"

namespace game {

void CoachIconDataGenerator::InitCoachIcons() {
    // Both lists are emptied before the data is checked, so a load without game data leaves them
    // empty, not stale.
    _coachIconItems.clear();
    _coachIconDatas.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return;
    _coachIconItems = *data->CoachIconConfig().SerializedCoachIconItems;
    for (const auto& row : _coachIconItems) {
        _coachIconDatas.push_back(gamedata::CoachIconData{row.ITEM_ID, row.WEIGHT, row.REQUIREMENTS,
                                                          row.SHOW_REQUIREMENTS, row.ADDRESSABLE});
    }
}

// On a miss `icon` is left as the caller passed it.
bool CoachIconDataGenerator::TryGetCoachIconData(const std::string& itemId,
                                                 gamedata::CoachIconData& icon) const {
    for (const auto& candidate : _coachIconDatas) {
        if (candidate.ItemID != itemId) continue;
        icon = candidate;
        return true;
    }
    return false;
}

REGISTER_DATA_GENERATOR(CoachIconDataGenerator, "CoachIconDataGenerator");

}  // namespace game
