#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/resources/addressable_item.h"
#include "core/terrain/terrain.h"
#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_curves.h"
#include "gamedata/tables/permaboost_tables.h"

namespace game::deterministic {

/// When a perma-boost acts; member names match the table text.
enum class PermaBoostTypes : int32_t { start = 0, end = 1, ongoing = 2, transition = 3 };
enum class StatType : int32_t { SPEED_BOOST = 0, DISTANCE = 1 };

std::string EnumName(PermaBoostTypes type);
std::string EnumName(TrackTerrain terrain);

/// A perma-boost as read from its row. Its picture is loaded by the address of its ADDRESSABLE
/// column when a screen first shows it, through the resource asset center.
class PermaBoostItemData : public IAddressableItem {
public:
    using LevelCurves = std::map<int32_t, gamedata::CurvePoints>;

    PermaBoostItemData(const SerializedPermaBoostItem& row,
                       const std::vector<SerializedPermaBoostAiScaling>& scaling);
    virtual ~PermaBoostItemData() = default;

    static std::shared_ptr<class PermaBoostLeveledItemData> GetAtLevel(
        const SerializedPermaBoostItem& row, int32_t level);
    /// The chance of reaching a level at a trophy count, 0 to 1.
    float GetProbaFromCurve(int32_t level, float trophies) const;
    /// A random opponent level from the trophy curves; true for level 1 or more.
    bool TryGetAILevel(float trophies, int32_t& level) const;

    const SerializedPermaBoostItem& Row() const { return _row; }
    const std::string& ItemID() const override { return _row.ITEM_ID; }
    float CastTime() const { return _row.CAST_TIME; }
    PermaBoostTypes PermaBoostType() const { return _type; }
    TrackTerrain Terrain() const { return _terrain; }
    TrackTerrain PreviousTerrain() const { return _previousTerrain; }
    const LevelCurves& Curves() const { return _curves; }
    const std::string& LocaName() const { return _locaName; }
    const std::string& LocaDesc() const { return _locaDesc; }
    virtual float Distance() const { return 0; }
    virtual float SpeedBoostRatio() const { return 0; }

    // The picture, as the resource asset center loads it.
    const engine::AssetReference& PrefabAssetRef() const override { return _picture; }
    bool HasCustomSpriteLoader() const override { return false; }
    engine::Ref<engine::SpriteAsset> Sprite() const override { return _sprite; }
    void SetSprite(engine::Ref<engine::SpriteAsset> sprite) override { _sprite = sprite; }
    const engine::render::Sprite* CustomLoadSprite() override { return nullptr; }

private:
    void GenerateCurves(const std::vector<SerializedPermaBoostAiScaling>& scaling);

    SerializedPermaBoostItem _row;
    PermaBoostTypes _type = PermaBoostTypes::start;
    TrackTerrain _terrain = TrackTerrain::NONE;
    TrackTerrain _previousTerrain = TrackTerrain::NONE;
    LevelCurves _curves;
    std::string _locaName;
    std::string _locaDesc;
    engine::AssetReference _picture;
    engine::Ref<engine::SpriteAsset> _sprite;
};

/// A perma-boost at a level, 0 (locked) to 5.
class PermaBoostLeveledItemData : public PermaBoostItemData {
public:
    static constexpr int32_t PERMA_BOOST_MAX_LEVEL = 5;
    static constexpr float PERMA_BOOST_DEFAULT_DISTANCE = 20.0f;
    static constexpr float PERMA_BOOST_DEFAULT_SPEED_BOOST_RATIO = 0.25f;

    PermaBoostLeveledItemData(const SerializedPermaBoostItem& row, int32_t level);

    int32_t CurrentLevel() const { return _currentLevel; }
    void SetCurrentLevel(int32_t level);
    bool IsLocked() const { return _currentLevel < 1; }
    float Distance() const override { return _distance; }
    float SpeedBoostRatio() const override { return _speedBoostRatio; }
    /// A stat at any level, also beyond 5; 0 without a curve.
    float GetStatAt(StatType stat, int32_t level) const;
    std::string ToString() const;

private:
    int32_t _currentLevel = 0;
    float _distance = 0;
    float _speedBoostRatio = 0;
};

/// Builds the perma-boost models from the game data's tables.
class PermaBoostDataGenerator : public gamedata::DataClassGenerator {
public:
    void Initialize() override;
    void AddPermaBoostItems(const PermaBoostConfig& config);
    void AddPermaBoostAiHandMadeItems(const PermaBoostConfig& config);

    bool TryGetPermaBoostById(const std::string& id,
                              std::shared_ptr<PermaBoostItemData>& item) const;
    bool TryGetPermaBoostByTypeAndTerrain(PermaBoostTypes type, TrackTerrain terrain,
                                          TrackTerrain previous,
                                          std::shared_ptr<PermaBoostItemData>& item) const;
    bool TryGetPermaBoostsByPoolId(const std::string& poolId,
                                   std::vector<std::shared_ptr<PermaBoostItemData>>& items) const;
    const std::vector<std::shared_ptr<PermaBoostItemData>>& permaBoostItems() const {
        return _items;
    }
    const engine::OrderedMap<std::string, std::shared_ptr<PermaBoostItemData>>&
    PermaBoostIdToItemData() const {
        return _byId;
    }

private:
    std::vector<std::shared_ptr<PermaBoostItemData>> _items;
    engine::OrderedMap<std::string, std::shared_ptr<PermaBoostItemData>> _byId;
    engine::OrderedMap<std::string, std::vector<std::shared_ptr<PermaBoostItemData>>> _pools;
};

}  // namespace game::deterministic
