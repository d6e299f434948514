/*
 * Rebuilds the list of what one opened chest gives from its drawn rows, with gems placed before
 * each skin or emoji the player already owns and the choosable rewards at the end. Though const,
 * it has an effect outside the result: it records those duplicates in the inventory, so each call
 * counts.
 */
#include "inventory/rewards/reward_model.h"

#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/resources/resource_league_multiplier.h"
#include "inventory/rewards/resource_center.h"

namespace game {

std::vector<ResourcePtr> ChestResult::GetAllItemModels() const {
    std::vector<ResourcePtr> models;
    InventoryManager* inventory = InventoryManager::Instance();
    const auto data = gamedata::GameDataLoader::GetGameData();
    // The ratio is used as a discount on the item's price: 0.75 turns an item worth 100 gems into
    // 25. Without game data it is 0, which compensates the full price.
    const float discount = data ? data->GeneralConfig().DuplicateConversionValueRatio() : 0.0f;
    for (const gamedata::SerializedLootPoolItem& row : MainContent) {
        ResourcePtr resource;
        try {
            resource =
                InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
        } catch (const std::exception&) {
            // The grant has already logged a row that names no resource.
        }
        if (!resource) continue;
        const bool collectible =
            As<SkinInventoryResource>(resource) || As<EmojiInventoryResource>(resource);
        if (collectible && inventory && inventory->GetQuantity(*resource) >= 1) {
            inventory->AddDuplicatedResource(resource);
            auto gems = std::make_shared<GemsInventoryResource>(
                ResourceCenter::GetResourcePriceWithDiscount(resource->ResourceId(), 1, discount));
            inventory->AddFromDuplicatedResourceId(gems, resource->ResourceId());
            models.push_back(std::move(gems));
        }
        // Cut toward zero, where the grant rounds halves to even: the origins follow this list.
        const float multiplier = GetMultiplierFromInventoryResource(resource.get());
        // With a multiplier of 1.5, 5 units make 7.5: 7 here, 8 in ProcessChestReward.
        resource->SetQuantity(int32_t(multiplier * float(resource->Quantity())));
        models.push_back(std::move(resource));
    }
    // Choosable rewards go in as the same shared objects, with no multiplier applied here.
    models.insert(models.end(), ChoosableAdditionalResource.begin(),
                  ChoosableAdditionalResource.end());
    return models;
}

}  // namespace game
