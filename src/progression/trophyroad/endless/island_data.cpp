/*
 * Turns an island id into the gadgets its cup features, and answers what the road asks of a
 * generated level: which element template to draw and which race modifiers apply. The gadget lists
 * start empty and are filled from the balancing tables by OnLoad, so they mean nothing before that
 * call. A level keeps references to its island and region and works out its template and modifiers
 * on each call instead of storing them. Missing table rows, regions or modifiers lead to empty
 * results, not failures.
 */
#include "progression/trophyroad/endless/island_data.h"

#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data_loader.h"
#include "progression/trophyroad/road_gadgets.h"
#include "progression/trophyroad/road_races.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"

namespace game {

// ---- IslandSO ----

void IslandSO::OnLoad(const std::string& islandId) {
    // All three lists are emptied first, so a repeated call rebuilds them instead of appending,
    // and an unknown island id or missing game data leaves them empty.
    _gadgetPoolItems.clear();
    _featuredGadgets.clear();
    _featuredGadgetsToDisplay.clear();
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        const auto& islands = *data->IslandConfig().Islands;
        const auto island = islands.find(islandId);
        if (island != islands.end()) {
            const auto& pools = *data->IslandGadgetPoolConfig().IslandGadgetPools;
            // Two steps: the island's row names a pool, and that pool holds the items. The items
            // are copied, so the asset does not depend on the table afterwards.
            const auto pool = pools.find(island->second.GadgetPoolID());
            if (pool != pools.end()) _gadgetPoolItems = pool->second;
        }
    }
    for (const auto& item : _gadgetPoolItems) {
        std::shared_ptr<Equipment> gadget = RoadGadgets::Find(item.GadgetId());
        if (!gadget) {
            pellwick::logging::ZemLog::Error(
                "IslandSO", "[OnLoad] equipment not found for gadget id " + item.GadgetId());
            // A skipped item makes the featured list shorter than the pool, and the sort below
            // reorders it, so the two lists must not be matched by index.
            continue;
        }
        _featuredGadgets.push_back(std::move(gadget));
    }
    // Ascending rarity order puts the highest values at the end, which is the part kept for
    // display. Being stable, the sort leaves gadgets of equal rarity in pool order.
    engine::StableSort(_featuredGadgets, [](const auto& a, const auto& b) {
        return RoadGadgets::RaritySortOrder(*a) < RoadGadgets::RaritySortOrder(*b);
    });
    // Drops the lowest-sorted gadgets beyond the limit: 15 gadgets give a skip of 3 and show the
    // last 12, while 12 or fewer give 0 and show all. Comparing first keeps the unsigned
    // subtraction from wrapping.
    const size_t skip = _featuredGadgets.size() > GADGET_TO_DISPLAY_MAX
                            ? _featuredGadgets.size() - GADGET_TO_DISPLAY_MAX
                            : 0;
    _featuredGadgetsToDisplay.assign(_featuredGadgets.begin() + static_cast<std::ptrdiff_t>(skip),
                                     _featuredGadgets.end());
}

std::string IslandSO::LocalizedCupName() const {
    return uiflow::Localize::Translate(_cupNameLocaKey);
}

// The gadget lists are not registered here, since OnLoad derives them from the tables.
REGISTER_TYPE(IslandSO, engine::Object) {
    type.FullName("Game.IslandSO");
    type.Field("_cupNameLocaKey", &IslandSO::_cupNameLocaKey);
    type.Field("trophyIcon", &IslandSO::trophyIcon);
    type.Field("centeredTrophyIcon", &IslandSO::centeredTrophyIcon);
    type.Field("trophyIcon2D", &IslandSO::trophyIcon2D);
    type.Field("trophyBackgroundIllustration", &IslandSO::trophyBackgroundIllustration,
               engine::Optional);
    type.Field("gradientPreset", &IslandSO::gradientPreset, engine::Optional);
}

// ---- RegionSO ----

const std::string& RegionSO::GetTrophyRoadUiTemplate(EndlesCyclesLevelUIStatus status) const {
    if (status == EndlesCyclesLevelUIStatus::EndIsland) return trophyRoadUiTemplateEnd;
    if (status == EndlesCyclesLevelUIStatus::BeginIsland) return trophyRoadUiTemplateBeginning;
    // BeginRegion and EndRegion also land here, so region borders look like ordinary levels.
    return trophyRoadUiTemplate;
}

REGISTER_TYPE(RegionSO, engine::Object) {
    type.FullName("Game.RegionSO");
    type.Field("trophyRoadBackgroundTemplate", &RegionSO::trophyRoadBackgroundTemplate);
    type.Field("trophyRoadUiTemplate", &RegionSO::trophyRoadUiTemplate);
    type.Field("trophyRoadUiTemplateBeginning", &RegionSO::trophyRoadUiTemplateBeginning);
    type.Field("trophyRoadUiTemplateEnd", &RegionSO::trophyRoadUiTemplateEnd);
}

REGISTER_TYPE(EndlesCyclesLevelUIStatus) {
    using S = EndlesCyclesLevelUIStatus;
    type.Value("Default", S::Default).Value("BeginIsland", S::BeginIsland);
    type.Value("EndIsland", S::EndIsland).Value("BeginRegion", S::BeginRegion);
    type.Value("EndRegion", S::EndRegion);
}

// ---- TrophyRoadIslandLevel ----

TrophyRoadIslandLevel::TrophyRoadIslandLevel(
    int32_t fromTrophies, int32_t toTrophies, std::string raceId, std::string aiId,
    std::string rewardId, int32_t rewardQuantity, std::string modifierId,
    const std::string& rewardDisplayType, std::string biomeId, int32_t numberOfChamps,
    engine::Ref<IslandSO> island, engine::Ref<RegionSO> region, int32_t stageIndex,
    std::string regionDataId, EndlesCyclesLevelUIStatus status, std::string racePoolId)
    : TrophyRoadLevel("league_champion", fromTrophies, toTrophies, std::move(raceId),
                      std::move(aiId), std::move(rewardId), rewardQuantity,
                      "leaderboard_trophy_road", std::move(modifierId), rewardDisplayType,
                      std::move(biomeId), numberOfChamps),
      _islandSo(std::move(island)),
      _regionSo(std::move(region)),
      _stageIndex(stageIndex),
      _regionDataID(std::move(regionDataId)),
      _endlesCyclesLevelUIStatus(status),
      _racePoolId(std::move(racePoolId)) {}

// Returns a copy, because without a region there is no member string to refer to.
std::string TrophyRoadIslandLevel::TrophyRoadUITemplate() const {
    const RegionSO* region = _regionSo.Get();
    return region ? region->GetTrophyRoadUiTemplate(_endlesCyclesLevelUIStatus) : std::string();
}

// Built from the race's forced modifier ids alone; the modifier id handed to the constructor plays
// no part here. Entries follow the order of the ids, and an id listed twice adds its entries
// twice.
TrophyRoadLevel::ModifierList TrophyRoadIslandLevel::Modifiers() const {
    const auto modifiers =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    ModifierList list;
    const auto forced = RoadRaces::ForcedModifiersOf(RaceId());
    if (!modifiers || !forced) return list;
    const auto& dictionary = modifiers->ModifiersDictionary();
    for (const std::string& id : *forced) {
        if (id.empty()) continue;
        // An id absent from the dictionary adds nothing and is not logged: with two entries under
        // the first id and none found for the second, the result has two.
        const auto found = dictionary.find(id);
        if (found != dictionary.end())
            list.insert(list.end(), found->second.begin(), found->second.end());
    }
    return list;
}

}  // namespace game
