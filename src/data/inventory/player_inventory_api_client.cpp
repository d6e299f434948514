/*
 * Reads and writes the player's inventory through one route, as a GET and a PATCH that both go out
 * with player authentication and the application's entity id. The two calls fail differently: the
 * GET lets exceptions reach its caller and keeps an absent item list apart from an empty one,
 * while the PATCH turns exceptions into a plain false. The address and the debug flag are read
 * from the settings at each call, and the registrations at the end describe the body and reply
 * types to the engine.
 */
#include "data/inventory/player_inventory_api_client.h"

#include "data/inventory/player_inventory_settings.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "services/app_id/application_id.h"

namespace pellwick::data::inventory {

namespace {

using backend::apiv2::AuthenticationType;

/// The GET's answer as sent, so that a missing list is told from an empty one.
struct InventoryReply {
    std::optional<std::vector<ResourceItem>> items;
};

// The settings instance wins when there is one; without it the id comes from the static fallback.
std::string ApplicationEntityId() {
    const app_id::ApplicationIdSettings* settings = app_id::ApplicationIdSettings::Instance();
    return settings ? settings->EntityId() : app_id::ApplicationIdStatic::EntityId();
}

bool DebugCalls() {
    const PlayerInventorySettings* settings = PlayerInventorySettings::Instance();
    return settings && settings->DebugApiCalls();
}

}  // namespace

// In the initialisers `inventory` and `resourcesToDelete` name the parameters, not the members, so
// both lists are moved in without copying their entries.
PatchUserInventoryParams::PatchUserInventoryParams(std::vector<ResourceItem> inventory,
                                                   std::vector<std::string> resourcesToDelete)
    : entityId(ApplicationEntityId()),
      inventory(std::move(inventory)),
      resourcesToDelete(std::move(resourcesToDelete)) {}

PlayerInventoryApiClient::PlayerInventoryApiClient(int timeoutSeconds) { Timeout = timeoutSeconds; }

std::string PlayerInventoryApiClient::BaseUrl() {
    const PlayerInventorySettings* settings = PlayerInventorySettings::Instance();
    return settings ? settings->BaseUrl() : std::string();
}

engine::Task<std::optional<PlayerInventory>> PlayerInventoryApiClient::GetPlayerInventory() {
    backend::networking::RequestMap body = GetRequestBody();
    body["entityId"] = ApplicationEntityId();
    const InventoryReply reply = co_await SendGetRequest<InventoryReply>(
        AuthenticationType::Player, BaseUrl() + INVENTORY_ROUTE, std::move(body), {}, DebugCalls());
    // A reply without the list must not pass for a player who owns nothing: the controller treats
    // nullopt as a failed fetch, but compares an empty list as a real inventory.
    if (!reply.items) co_return std::nullopt;
    co_return PlayerInventory(*reply.items);
}

engine::Task<bool> PlayerInventoryApiClient::PatchPlayerInventory(
    PatchUserInventoryParams parameters) {
    // Building the JSON sits inside the try as well, so a body that cannot be serialised also
    // answers false and the caller keeps its ids marked.
    try {
        std::string json = engine::ToJson(parameters);
        co_await SendJsonPatchRequest<EmptyResponse>(AuthenticationType::Player,
                                                     BaseUrl() + INVENTORY_ROUTE, std::move(json),
                                                     {}, DebugCalls());
    } catch (const std::exception&) {
        co_return false;
    }
    co_return true;
}

REGISTER_TYPE(InventoryReply) {
    type.FullName("Pellwick.PlayerInventory.InventoryReply").Field("items", &InventoryReply::items);
}

// C++ does not find members by itself: a member added to the body needs its own `Field` line here.
REGISTER_TYPE(PatchUserInventoryParams) {
    type.FullName("Pellwick.PlayerInventory.PatchUserInventoryParams")
        .Field("entityId", &PatchUserInventoryParams::entityId)
        .Field("inventory", &PatchUserInventoryParams::inventory)
        .Field("resourcesToDelete", &PatchUserInventoryParams::resourcesToDelete);
}

REGISTER_TYPE(EmptyResponse) { type.FullName("Pellwick.PlayerInventory.EmptyResponse"); }

REGISTER_TYPE(PlayerInventoryApiClient, backend::apiv2::ZemApiV2Client) {
    type.FullName("Pellwick.PlayerInventory.PlayerInventoryApiClient");
}

}  // namespace pellwick::data::inventory
