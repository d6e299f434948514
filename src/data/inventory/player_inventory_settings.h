#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/remote_settings/module_urls.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data::inventory {

class AInventoryComparer;

/// The player inventory's settings ("PellwickServices/AccountProgression/PlayerInventory"):
/// whether and how the inventory is kept in step with the back end.
class PlayerInventorySettings : public backend::remote_settings::OverridableRemoteScriptableObject {
public:
    /// The asset, loaded once and kept; null (logged) while it is missing.
    static PlayerInventorySettings* Instance();

    /// When false the inventory stays on the device: no download at start, no uploads.
    bool SaveDataOnline() const { return _saveDataOnline; }
    bool DebugApiCalls() const { return _debugApiCalls; }
    int32_t DebounceWindowMs() const { return _debounceWindowMs; }
    int32_t DebounceMaxDelayMs() const { return _debounceMaxDelayMs; }
    /// On: the inventory has its own back-end route; off: it travels as one key of the data cache.
    bool UseInventoryRoutes() const { return _useInventoryRoutes; }
    /// The comparer asset; null selects the default comparer.
    const AInventoryComparer* InventoryComparer() const { return _inventoryComparer.Get(); }
    const std::string* OverridableUrl() const override;

    void OnAfterDeserialize();

    bool _saveDataOnline = false;
    bool _debugApiCalls = false;
    int32_t _debounceWindowMs = 300000;
    int32_t _debounceMaxDelayMs = 600000;
    bool _useInventoryRoutes = false;
    engine::Ref<AInventoryComparer> _inventoryComparer;
};

}  // namespace pellwick::data::inventory
