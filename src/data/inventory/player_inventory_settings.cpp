/*
 * Fetches the one kept settings asset, hands out its override address and registers the fields
 * that fill it, with OnAfterDeserialize run once they are read.
 */
#include "data/inventory/player_inventory_settings.h"

#include "data/inventory/inventory_comparers.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::data::inventory {

PlayerInventorySettings* PlayerInventorySettings::Instance() {
    return pellwick::services::ConfigGetter::Kept<PlayerInventorySettings>(
        "PellwickServices/AccountProgression", "PlayerInventory");
}

// Points into moduleUrls, so the string must not be used after that object is gone; without
// moduleUrls the answer is null.
const std::string* PlayerInventorySettings::OverridableUrl() const {
    if (!moduleUrls) return nullptr;
    return &moduleUrls->player_inventory;
}

void PlayerInventorySettings::OnAfterDeserialize() {
    while (!ProdUrl.empty() && ProdUrl.back() == '/') ProdUrl.pop_back();
    // Runs after the trimming, so OnEnable sees a ProdUrl without trailing slashes: base// has
    // become base by then.
    OnEnable();
}

REGISTER_TYPE(PlayerInventorySettings,
              backend::remote_settings::OverridableRemoteScriptableObject) {
    // The comparer alone is marked optional, because null is a valid choice there.
    type.FullName("Pellwick.PlayerInventory.PlayerInventorySettings")
        .Field("_saveDataOnline", &PlayerInventorySettings::_saveDataOnline)
        .Field("_debugApiCalls", &PlayerInventorySettings::_debugApiCalls)
        .Field("_debounceWindowMs", &PlayerInventorySettings::_debounceWindowMs)
        .Field("_debounceMaxDelayMs", &PlayerInventorySettings::_debounceMaxDelayMs)
        .Field("_useInventoryRoutes", &PlayerInventorySettings::_useInventoryRoutes)
        .Field("_inventoryComparer", &PlayerInventorySettings::_inventoryComparer,
               engine::FieldFlags::Optional)
        .AfterRead(&PlayerInventorySettings::OnAfterDeserialize);
}

}  // namespace pellwick::data::inventory
