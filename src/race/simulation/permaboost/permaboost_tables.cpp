/*
 * Builds the perma-boost tables from the game configuration, answers lookups on them and draws
 * levels for computer opponents. Initialize makes one item per config row, with its chance curves
 * over trophies, and then groups the items into pools by id. The list, the id index and the pools
 * share the same item objects. Those items carry no level: GetAtLevel makes a separate object from
 * a config row, whose distance and speed ratio are worked out for that level.
 */
#include "race/simulation/permaboost/permaboost_tables.h"

#include <algorithm>

#include "core/resources/resource_asset_center.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "engine/time/random.h"
#include "gamedata/game_data_loader.h"
#include "race/simulation/gadgets/gadgets_data.h"

namespace game::deterministic {
namespace {

// The match is exact and case-sensitive: "SWIM" is found, while "swim" or an empty name gives
// NONE. The loop bound must grow with the name list in EnumName.
TrackTerrain TerrainNamed(const std::string& name) {
    for (int i = 0; i <= 4; ++i) {
        if (EnumName(static_cast<TrackTerrain>(i)) == name) return static_cast<TrackTerrain>(i);
    }
    return TrackTerrain::NONE;
}

}  // namespace

REGISTER_TYPE(PermaBoostTypes) {
    type.Value("start", PermaBoostTypes::start);
    type.Value("end", PermaBoostTypes::end);
    type.Value("ongoing", PermaBoostTypes::ongoing);
    type.Value("transition", PermaBoostTypes::transition);
}

// A value outside the list becomes its number, so the result is never null. The order of the names
// must follow the enum's values, because the item constructor also uses them to read TYPE from the
// config.
std::string EnumName(PermaBoostTypes type) {
    static constexpr const char* kNames[] = {"start", "end", "ongoing", "transition"};
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index < 4 ? kNames[index] : std::to_string(index);
}

std::string EnumName(TrackTerrain terrain) {
    static constexpr const char* kNames[] = {"NONE", "RUN", "SWIM", "CLIMB", "FLY"};
    const auto index = static_cast<int32_t>(terrain);
    return index >= 0 && index < 5 ? kNames[index] : std::to_string(index);
}

PermaBoostItemData::PermaBoostItemData(const SerializedPermaBoostItem& row,
                                       const std::vector<SerializedPermaBoostAiScaling>& scaling)
    : _row(row), _picture{row.ADDRESSABLE} {
    GenerateCurves(scaling);
    // A TYPE that matches no name leaves _type at its initial value.
    for (int i = 0; i < 4; ++i) {
        if (EnumName(static_cast<PermaBoostTypes>(i)) == row.TYPE)
            _type = static_cast<PermaBoostTypes>(i);
    }
    _terrain = TerrainNamed(row.CURRENT_TERRAIN);
    // Only a transition has a previous terrain; for other types the config column is ignored.
    if (_type == PermaBoostTypes::transition) _previousTerrain = TerrainNamed(row.PREVIOUS_TERRAIN);
    _locaName = row.LOC_NAME.empty() ? "" : ValuesListGetter::Translate(row.LOC_NAME);
    _locaDesc = row.LOC_DESCRIPTION.empty() ? "" : ValuesListGetter::Translate(row.LOC_DESCRIPTION);
}

// Turns the scaling rows, one per trophy count with a chance for each level, into one curve per
// level over trophies. The first row sets the number of levels: a shorter row adds no point to the
// levels it lacks, and extra values in a longer row are ignored.
void PermaBoostItemData::GenerateCurves(const std::vector<SerializedPermaBoostAiScaling>& scaling) {
    if (scaling.empty()) return;
    const size_t levels = scaling.front().Levels.size();
    for (size_t k = 0; k < levels; ++k) {
        gamedata::CurvePoints curve;
        for (const auto& row : scaling) {
            if (k < row.Levels.size()) {
                curve.push_back({"", 0, static_cast<float>(row.TROPHIES), row.Levels[k]});
            }
        }
        if (curve.empty()) continue;
        // The code below takes the front as the lowest trophy count, so the points must be sorted
        // first. Points with equal trophies keep their config order.
        engine::StableSort(curve, [](const auto& a, const auto& b) { return a.X_AXIS < b.X_AXIS; });
        // Holds the chance at 0 below the first configured point. Points (100, 0.2) and (300, 0.6)
        // become (0, 0), (99, 0), (100, 0.2), (300, 0.6). If the first chance is already 0, the
        // point at 0 trophies is enough.
        if (curve.front().X_AXIS > 0) {
            if (curve.front().Y_AXIS > 0) {
                curve.insert(curve.begin(), {"", 0, curve.front().X_AXIS - 1, 0});
            }
            curve.insert(curve.begin(), {"", 0, 0, 0});
        }
        // Levels are counted from 1, so index 0 of a row is level 1. Level 0 means locked and has
        // no curve.
        _curves[static_cast<int32_t>(k) + 1] = std::move(curve);
    }
}

std::shared_ptr<PermaBoostLeveledItemData> PermaBoostItemData::GetAtLevel(
    const SerializedPermaBoostItem& row, int32_t level) {
    return std::make_shared<PermaBoostLeveledItemData>(row, level);
}

// The chance of passing one level, not of ending on it; TryGetAILevel combines them. The clamp
// keeps it between 0 and 1 whatever the config holds.
float PermaBoostItemData::GetProbaFromCurve(int32_t level, float trophies) const {
    const auto found = _curves.find(level);
    if (found == _curves.end()) {
        engine::Log::Error("Level " + std::to_string(level) +
                           " not found in permaboost ai scalings");
        return std::clamp(gamedata::GameCurvesGetter::GetValueFromCurve(trophies, {}), 0.0f, 1.0f);
    }
    return std::clamp(gamedata::GameCurvesGetter::GetValueFromCurve(trophies, found->second), 0.0f,
                      1.0f);
}

// Climbs from level 1 and stops at the first failed draw, so a level needs every level below it to
// succeed too. With chances of 0.8 and 0.5 for the first two levels, level 2 or higher comes up
// with a probability of 0.4. Returns false with level 0 when the first draw fails or the item has
// no curves.
bool PermaBoostItemData::TryGetAILevel(float trophies, int32_t& level) const {
    level = 0;
    if (_curves.empty()) return false;
    for (int32_t candidate = 1; candidate <= PermaBoostLeveledItemData::PERMA_BOOST_MAX_LEVEL;
         ++candidate) {
        const float chance = GetProbaFromCurve(candidate, trophies);
        if (engine::Random::Value() > chance) break;
        level = candidate;
    }
    return level >= 1;
}

// Passes no scaling rows to the base, so a leveled item has no chance curves and TryGetAILevel
// returns false on it.
PermaBoostLeveledItemData::PermaBoostLeveledItemData(const SerializedPermaBoostItem& row,
                                                     int32_t level)
    : PermaBoostItemData(row, {}) {
    SetCurrentLevel(std::clamp(level, 0, PERMA_BOOST_MAX_LEVEL));
}

// Sets level, distance and ratio together so that they stay in step. The level is used as given;
// the constructor clamps it beforehand. A stat without a curve name in the config keeps its
// default at every level.
void PermaBoostLeveledItemData::SetCurrentLevel(int32_t level) {
    _currentLevel = level;
    _distance = PERMA_BOOST_DEFAULT_DISTANCE;
    if (!Row().DISTANCE_CURVE.empty()) _distance = GetStatAt(StatType::DISTANCE, level);
    _speedBoostRatio = PERMA_BOOST_DEFAULT_SPEED_BOOST_RATIO;
    if (!Row().SPEED_BOOST_RATIO_CURVE.empty()) {
        _speedBoostRatio = GetStatAt(StatType::SPEED_BOOST, level);
    }
}

float PermaBoostLeveledItemData::GetStatAt(StatType stat, int32_t level) const {
    const std::string& curve = stat == StatType::DISTANCE      ? Row().DISTANCE_CURVE
                               : stat == StatType::SPEED_BOOST ? Row().SPEED_BOOST_RATIO_CURVE
                                                               : std::string();
    // Covers both a config row without the curve and a stat other than the two handled above.
    if (curve.empty()) return 0;
    return gamedata::GameCurvesGetter::Evaluate(curve, static_cast<float>(level));
}

std::string PermaBoostLeveledItemData::ToString() const {
    return "Permaboost " + ItemID() + ":" + "\n - Current Level: " + std::to_string(_currentLevel) +
           "\n - Distance: " + engine::ShortestText(_distance) +
           "\n - Speed Boost Ratio:" + engine::ShortestText(_speedBoostRatio) +
           "\n - Type:" + EnumName(PermaBoostType()) + "\n - Terrain:" + EnumName(Terrain());
}

// Without game data an empty config is used, which leaves the tables empty. The items must be
// added before the pools, which look them up by id.
void PermaBoostDataGenerator::Initialize() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    const PermaBoostConfig config = data ? data->GetPermaBoostConfig() : PermaBoostConfig{};
    AddPermaBoostItems(config);
    AddPermaBoostAiHandMadeItems(config);
}

// Starts from empty tables, so a second call replaces the items; objects still held elsewhere live
// on with their old values.
void PermaBoostDataGenerator::AddPermaBoostItems(const PermaBoostConfig& config) {
    _items.clear();
    _byId.clear();
    for (const auto& row : config.PermaBoostItems) {
        std::vector<SerializedPermaBoostAiScaling> scaling;
        for (const auto& point : config.PermaBoostAiItems) {
            if (point.PERMA_BOOST_ID == row.ITEM_ID) scaling.push_back(point);
        }
        auto item = std::make_shared<PermaBoostItemData>(row, scaling);
        if (item->PrefabAssetRef().RuntimeKeyIsValid())
            ResourceAssetCenter::AddAddressableItem(item);
        _items.push_back(item);
        // If an id occurs twice, the list keeps both items and the index the later one.
        _byId[row.ITEM_ID] = item;
    }
}

void PermaBoostDataGenerator::AddPermaBoostAiHandMadeItems(const PermaBoostConfig& config) {
    _pools.clear();
    for (const auto& row : config.PermaBoostAiHandMadeItems) {
        // Creates the pool before the id is checked, so a pool whose ids are all unknown still
        // exists, but empty. An id listed twice in a pool is added twice.
        auto& pool = _pools[row.POOL_ID];
        std::shared_ptr<PermaBoostItemData> item;
        if (TryGetPermaBoostById(row.PERMA_BOOST_ID, item)) pool.push_back(item);
    }
}

bool PermaBoostDataGenerator::TryGetPermaBoostById(
    const std::string& id, std::shared_ptr<PermaBoostItemData>& item) const {
    const auto found = _byId.find(id);
    item = found == _byId.end() ? nullptr : found->second;
    return item != nullptr;
}

// Returns the first match in config order. All three values must agree; for types other than
// transition, an item's previous terrain is the field's initial value.
bool PermaBoostDataGenerator::TryGetPermaBoostByTypeAndTerrain(
    PermaBoostTypes type, TrackTerrain terrain, TrackTerrain previous,
    std::shared_ptr<PermaBoostItemData>& item) const {
    for (const auto& candidate : _items) {
        if (candidate->PermaBoostType() == type && candidate->Terrain() == terrain &&
            candidate->PreviousTerrain() == previous) {
            item = candidate;
            return true;
        }
    }
    item = nullptr;
    return false;
}

// True means that the pool exists, not that it has items. The caller gets its own list, but the
// items in it are shared with the tables.
bool PermaBoostDataGenerator::TryGetPermaBoostsByPoolId(
    const std::string& poolId, std::vector<std::shared_ptr<PermaBoostItemData>>& items) const {
    const auto found = _pools.find(poolId);
    if (found == _pools.end()) {
        items.clear();
        return false;
    }
    items = found->second;
    return true;
}

}  // namespace game::deterministic
