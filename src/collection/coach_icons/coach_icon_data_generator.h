#pragma once

#include <string>
#include <vector>

#include "gamedata/data_class_generator.h"
#include "gamedata/tables/collection_tables.h"

namespace game {

/// The coach icons of the COACH_ICON table (with the live rows that the loader adds) as models,
/// in table order, rebuilt at each load of the game data. Main thread only.
class CoachIconDataGenerator : public gamedata::DataClassGenerator {
public:
    void Initialize() override { InitCoachIcons(); }

    /// The first icon of exactly that id (case counts); false when none has it.
    bool TryGetCoachIconData(const std::string& itemId, gamedata::CoachIconData& icon) const;
    const std::vector<gamedata::CoachIconData>& CoachIconDatas() const { return _coachIconDatas; }

private:
    void InitCoachIcons();

    std::vector<gamedata::SerializedCoachIconItem> _coachIconItems;
    std::vector<gamedata::CoachIconData> _coachIconDatas;
};

}  // namespace game
