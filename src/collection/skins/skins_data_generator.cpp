/*
 * Copies the skin rows of the loaded game data into a list, in table order, and into a map by id,
 * and lets a single row be replaced or added in both together.
 */
#include "collection/skins/skins_data_generator.h"

#include <algorithm>

#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"

namespace game {

void SkinsDataGenerator::Initialize() {
    skins.clear();
    SkinsDictionary.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Both containers are emptied before this test, so a missing document leaves them empty
    // instead of holding the rows of an earlier load.
    if (!data) return;
    skins = data->SkinsConfig().Skins().Rows();
    for (const auto& row : skins) SkinsDictionary.insert_or_assign(row.Id(), row);
}

void SkinsDataGenerator::InjectSkin(const gamedata::SerializedSkinItem& row) {
    if (!SkinsDictionary.contains(row.Id())) {
        skins.push_back(row);
        SkinsDictionary.insert_or_assign(row.Id(), row);
        return;
    }
    SkinsDictionary.insert_or_assign(row.Id(), row);
    const auto first = std::ranges::find_if(
        skins, [&](const gamedata::SerializedSkinItem& held) { return held.Id() == row.Id(); });
    if (first != skins.end()) *first = row;
}

REGISTER_DATA_GENERATOR(SkinsDataGenerator, "SkinsDataGenerator");

}  // namespace game
