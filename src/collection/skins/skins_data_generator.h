#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/tables/shop_tables.h"

namespace game {

/// The balancing document's SKIN rows by skin id, rebuilt at each load of the game data. The
/// skins players see and wear come from the skin service's catalogue; these rows only say how
/// the balancing weighs and gates them. Main thread only.
class SkinsDataGenerator : public gamedata::DataClassGenerator {
public:
    void Initialize() override;

    /// Puts the row in place of the row of its id (the map's and the list's first), or adds it.
    void InjectSkin(const gamedata::SerializedSkinItem& row);

    const std::vector<gamedata::SerializedSkinItem>& Skins() const { return skins; }
    /// The later row of an id that two rows share.
    engine::OrderedMap<std::string, gamedata::SerializedSkinItem> SkinsDictionary;

private:
    std::vector<gamedata::SerializedSkinItem> skins;
};

}  // namespace game
