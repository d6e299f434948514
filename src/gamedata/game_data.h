#pragma once

#include <string>
#include <vector>

#include "race/simulation/permaboost/permaboost_tables.h"

namespace game::gamedata {

/// A RECOMMENDED_GADGET_POOL row: one gadget of a named pool.
struct SerializedRecommendedGadgetPoolItem {
    std::optional<std::string> POOL_ID;
    std::optional<std::string> GADGET_ID;
};

/// The "game_data" section. Only the tables the race simulation reads are declared so far.
// TODO(gamedata): the other game-data tables and their look-up configurations.
class GameData {
public:
    void SetDataConfigs();

    std::vector<SerializedRecommendedGadgetPoolItem> RECOMMENDED_GADGET_POOL;
    std::vector<deterministic::SerializedPermaBoostItem> PERMA_BOOSTS;
    std::vector<deterministic::SerializedPermaBoostAiScaling> PERMA_BOOSTS_AI_SCALING;
    std::vector<deterministic::SerializedPermaBoostAiHandMade> PERMA_BOOSTS_AI_HANDMADE;

    const std::vector<SerializedRecommendedGadgetPoolItem>& RecommendedGadgetPoolConfig() const {
        return RECOMMENDED_GADGET_POOL;
    }
    const deterministic::PermaBoostConfig& GetPermaBoostConfig() const { return _permaBoostConfig; }

private:
    deterministic::PermaBoostConfig _permaBoostConfig;
};

}  // namespace game::gamedata
