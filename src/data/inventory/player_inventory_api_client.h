#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/networking/zem_api_v2_client.h"
#include "data/inventory/player_inventory.h"

namespace pellwick::data::inventory {

/// The body of the inventory's PATCH: the entries to store and the resources to delete.
struct PatchUserInventoryParams {
    PatchUserInventoryParams() = default;
    /// The entity id is the application's.
    PatchUserInventoryParams(std::vector<ResourceItem> inventory,
                             std::vector<std::string> resourcesToDelete);

    const std::string& EntityId() const { return entityId; }
    const std::vector<ResourceItem>& Inventory() const { return inventory; }
    const std::vector<std::string>& ResourcesToDelete() const { return resourcesToDelete; }

    std::string entityId;
    std::vector<ResourceItem> inventory;
    std::vector<std::string> resourcesToDelete;
};

/// What the PATCH answers: nothing the client reads.
struct EmptyResponse {};

/// The client of the back end's inventory route, with the player's bearer token.
class PlayerInventoryApiClient : public backend::apiv2::ZemApiV2Client {
public:
    /// `timeoutSeconds` for each request.
    explicit PlayerInventoryApiClient(int timeoutSeconds);
    std::string Name() const override { return "PlayerInventoryApiClient"; }

    /// The settings' base address, overridden by the saved module addresses.
    static std::string BaseUrl();

    /// The player's inventory as the back end holds it; none when the answer holds no item
    /// list. A failed request or a malformed answer ends the task with its exception.
    engine::Task<std::optional<PlayerInventory>> GetPlayerInventory();
    /// Sends the body as it stands now; true once the back end has accepted it, false when
    /// anything failed (the client has logged a refusal).
    engine::Task<bool> PatchPlayerInventory(PatchUserInventoryParams parameters);

    static constexpr const char* INVENTORY_ROUTE = "/players-data/inventory";
};

}  // namespace pellwick::data::inventory
