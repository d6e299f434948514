#pragma once

#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::backend::remote_settings {

/// One base address per back-end module; empty means no override.
struct ModuleUrls {
    std::string player_inventory;
    std::string zem_login;
    std::string data_cache;
};

/// The section "module_urls" of the configuration document.
struct ModuleUrlsDto {
    ModuleUrls module_urls;
};

/// The base of a back-end module's settings asset: its production address, which the remote
/// settings may override with an address saved under "remote_urls" at a clean start. The
/// override is read when the asset is loaded, so it applies from the next load.
class OverridableRemoteScriptableObject : public engine::Object {
public:
    static constexpr const char* URL_CONFIG_DATA_KEY = "remote_urls";

    /// The override when there is one, else `ProdUrl`.
    const std::string& BaseUrl() const;
    /// The overriding address where the asset keeps it, or null when there is none.
    virtual const std::string* OverridableUrl() const = 0;

    /// Loads the saved overrides once the device-local store has started; run when the asset is
    /// loaded. Until then, and when the store fails, `ProdUrl` is answered.
    void OnEnable();
    engine::Task<void> EnableAsync();

    std::optional<ModuleUrls> moduleUrls = ModuleUrls{};
    std::string ProdUrl;
    std::string DevUrl;

protected:
    OverridableRemoteScriptableObject() = default;

private:
    engine::Ref<data::DataCacheLocal> _dataCache;
};

}  // namespace pellwick::backend::remote_settings
