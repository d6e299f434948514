#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "gamedata/tables/island_tables.h"
#include "progression/trophyroad/trophy_road_level.h"

namespace game {

class Equipment;

/// Where a level stands within its island, for the road's element templates.
enum class EndlesCyclesLevelUIStatus : int32_t {
    Default = 0,
    BeginIsland = 1,
    EndIsland = 2,
    BeginRegion = 3,
    EndRegion = 4
};

/// An island of the endless cycle as a data asset, loaded by its island id from
/// "Islands/<id>": its cup's name and pictures, and the gadgets its ISLANDS row features.
/// Assets live for the run; `OnLoad` fills the gadgets once the balancing is read.
class IslandSO : public engine::Object {
public:
    static constexpr int32_t GADGET_TO_DISPLAY_MAX = 12;

    /// Finds the island's gadget pool by the asset's island id and the featured gadgets, the
    /// most precious last.
    void OnLoad(const std::string& islandId);
    std::string LocalizedCupName() const;
    const std::string& CupNameLocaKey() const { return _cupNameLocaKey; }
    const std::vector<gamedata::SerializedIslandGadgetPoolItem>& GadgetPoolItems() const {
        return _gadgetPoolItems;
    }
    const std::vector<std::shared_ptr<Equipment>>& FeaturedGadgets() const {
        return _featuredGadgets;
    }
    /// The last twelve featured gadgets.
    const std::vector<std::shared_ptr<Equipment>>& FeaturedGadgetsToDisplay() const {
        return _featuredGadgetsToDisplay;
    }

    // Sprite ids of the cup and the island's illustration.
    std::string trophyIcon;
    std::string centeredTrophyIcon;
    std::string trophyIcon2D;
    std::string trophyBackgroundIllustration;
    /// The cup name's colours from top to bottom; fewer than two leave the name plain.
    std::vector<engine::render::Color> gradientPreset;

private:
    REFLECT(IslandSO);

    std::string _cupNameLocaKey;
    std::vector<gamedata::SerializedIslandGadgetPoolItem> _gadgetPoolItems;
    std::vector<std::shared_ptr<Equipment>> _featuredGadgets;
    std::vector<std::shared_ptr<Equipment>> _featuredGadgetsToDisplay;
};

/// A region of an island, loaded by its region id from "Regions/<id>": the prefab addresses of
/// the road's background and level elements drawn for its levels.
class RegionSO : public engine::Object {
public:
    /// The end template for an island's last level, the beginning one for its first, the plain
    /// one otherwise.
    const std::string& GetTrophyRoadUiTemplate(EndlesCyclesLevelUIStatus status) const;

    std::string trophyRoadBackgroundTemplate;
    std::string trophyRoadUiTemplate;
    std::string trophyRoadUiTemplateBeginning;
    std::string trophyRoadUiTemplateEnd;

private:
    REFLECT(RegionSO);
};

/// A level of a generated island: a road level with its island, region, place on the whole road
/// and place within the island.
class TrophyRoadIslandLevel : public TrophyRoadLevel {
public:
    TrophyRoadIslandLevel(int32_t fromTrophies, int32_t toTrophies, std::string raceId,
                          std::string aiId, std::string rewardId, int32_t rewardQuantity,
                          std::string modifierId, const std::string& rewardDisplayType,
                          std::string biomeId, int32_t numberOfChamps, engine::Ref<IslandSO> island,
                          engine::Ref<RegionSO> region, int32_t stageIndex,
                          std::string regionDataId, EndlesCyclesLevelUIStatus status,
                          std::string racePoolId);

    IslandSO* islandSo() const { return _islandSo.Get(); }
    RegionSO* regionSo() const { return _regionSo.Get(); }
    int32_t stageIndex() const { return _stageIndex; }
    EndlesCyclesLevelUIStatus LevelUIStatus() const { return _endlesCyclesLevelUIStatus; }
    const std::string& RacePoolID() const { return _racePoolId; }
    const std::string& RegionDataID() const { return _regionDataID; }
    /// The region's element template for this level's status; empty without a region.
    std::string TrophyRoadUITemplate() const;
    /// The lists named by the race's forced modifiers.
    ModifierList Modifiers() const override;

private:
    engine::Ref<IslandSO> _islandSo;
    engine::Ref<RegionSO> _regionSo;
    int32_t _stageIndex = 0;
    std::string _regionDataID;
    EndlesCyclesLevelUIStatus _endlesCyclesLevelUIStatus = EndlesCyclesLevelUIStatus::Default;
    std::string _racePoolId;
};

using TrophyRoadIslandLevelPtr = std::shared_ptr<TrophyRoadIslandLevel>;

/// One cycle of the endless road: its islands in play order, its prestige and where it starts.
class GeneratedCycle {
public:
    GeneratedCycle(std::vector<engine::Ref<IslandSO>> flow, int32_t prestige, int32_t startTrophies)
        : _islandDatasFlow(std::move(flow)), _prestige(prestige), _startTrophies(startTrophies) {}
    const std::vector<engine::Ref<IslandSO>>& IslandDatasFlow() const { return _islandDatasFlow; }
    int32_t Prestige() const { return _prestige; }
    int32_t StartTrophies() const { return _startTrophies; }
    int32_t TotalIslandCount() const { return static_cast<int32_t>(_islandDatasFlow.size()); }

private:
    std::vector<engine::Ref<IslandSO>> _islandDatasFlow;
    int32_t _prestige = 0;
    int32_t _startTrophies = 0;
};

/// One generated island: its levels in ascending trophies and its place in its cycle.
class GeneratedIsland {
public:
    GeneratedIsland() = default;
    GeneratedIsland(std::string islandId, std::vector<TrophyRoadIslandLevelPtr> levels,
                    engine::Ref<IslandSO> island, int32_t islandNumber, int32_t prestige)
        : _levels(std::move(levels)),
          _islandNumber(islandNumber),
          _islandSo(std::move(island)),
          _islandID(std::move(islandId)),
          _prestige(prestige) {}
    const std::vector<TrophyRoadIslandLevelPtr>& Levels() const { return _levels; }
    IslandSO* islandSo() const { return _islandSo.Get(); }
    int32_t IslandNumber() const { return _islandNumber; }
    const std::string& IslandID() const { return _islandID; }
    int32_t Prestige() const { return _prestige; }

private:
    std::vector<TrophyRoadIslandLevelPtr> _levels;
    int32_t _islandNumber = 0;
    engine::Ref<IslandSO> _islandSo;
    std::string _islandID;
    int32_t _prestige = 0;
};

}  // namespace game
