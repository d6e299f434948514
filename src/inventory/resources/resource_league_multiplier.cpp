/*
 * Finds the league multiplier of a resource by matching its exact kind and then reading the factor
 * from the loaded live operations. The id overload makes a temporary resource and passes it to the
 * pointer overload.
 */
#include "inventory/resources/resource_league_multiplier.h"

#include <optional>
#include <typeinfo>

#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"

namespace game {

float GetMultiplierFromInventoryResource(const IInventoryResource* resource) {
    if (!resource) return 1;
    std::optional<gamedata::AdditionalMultiplierType> type;
    // Exact kinds: a kind derived from these asks for nothing.
    if (typeid(*resource) == typeid(GoldInventoryResource))
        type = gamedata::AdditionalMultiplierType::SoftCurrency;
    else if (typeid(*resource) == typeid(EquipmentTokenInventoryResource))
        type = gamedata::AdditionalMultiplierType::Gadget;
    else if (typeid(*resource) == typeid(TrainingInventoryResource))
        type = gamedata::AdditionalMultiplierType::Training;
    const auto liveOps = gamedata::GameDataLoader::GetLiveOps();
    // A factor of 1 leaves the amount unchanged, both for other kinds and while no live operations
    // are loaded.
    if (!type || !liveOps) return 1;
    return liveOps->AdditionalLeagueMultipliersConfig().GetLeagueMultiplier(*type);
}

float GetMultiplierFromInventoryResource(const std::string& resourceId) {
    // The quantity is irrelevant, as only the kind is read; a null resource gives 1.
    const auto resource = InventoryResourceFactory::ResourceFromResourceId(resourceId, 1);
    return GetMultiplierFromInventoryResource(resource.get());
}

}  // namespace game
