/*
 * Lets a back-end module's settings asset replace its production address with one saved on the
 * device. Loading the asset starts a background task that waits for the local store and copies the
 * saved addresses into the asset; until then BaseUrl answers the production address.
 */
#include "backend/remote_settings/module_urls.h"

#include <chrono>

#include "data/data_cache_local.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::remote_settings {

// The reference points into this asset or to wherever the derived class keeps its override, so a
// later load of the overrides can change what it shows.
const std::string& OverridableRemoteScriptableObject::BaseUrl() const {
    const std::string* overridden = OverridableUrl();
    return overridden && !overridden->empty() ? *overridden : ProdUrl;
}

void OverridableRemoteScriptableObject::OnEnable() {
    extensions::TasksExtensions::HandleBackgroundException(EnableAsync());
}

engine::Task<void> OverridableRemoteScriptableObject::EnableAsync() {
    services::ServicesManager& services = services::ServicesManager::Instance();
    const services::ServiceClass storeType = &engine::TypeOf<data::DataCacheLocal>();
    // The asset may load before the store is registered, so its presence is polled every 25 ms
    // before its start is awaited. The loop has no time limit.
    while (!services.ServicesByType().contains(storeType)) {
        co_await engine::DelayRealtime(std::chrono::milliseconds(25));
    }
    co_await services.WaitForService(storeType);
    _dataCache = services.GetService<data::DataCacheLocal>();
    // Leaving here keeps the default record of empty addresses, which BaseUrl reads as no
    // override.
    if (!_dataCache || !_dataCache->HasDataKey(URL_CONFIG_DATA_KEY)) co_return;
    // A damaged copy is logged by the store and leaves the production addresses in use.
    if (const std::shared_ptr<ModuleUrls> saved =
            _dataCache->GetObject<ModuleUrls>(URL_CONFIG_DATA_KEY)) {
        moduleUrls = *saved;
    }
}

REGISTER_TYPE(ModuleUrls) {
    type.FullName("Pellwick.RemoteSettings.ModuleUrls")
        .Field("player_inventory", &ModuleUrls::player_inventory)
        .Field("zem_login", &ModuleUrls::zem_login)
        .Field("data_cache", &ModuleUrls::data_cache);
}
// Matches a document such as {"module_urls": {"zem_login": "..."}}.
REGISTER_TYPE(ModuleUrlsDto) {
    type.FullName("Pellwick.RemoteSettings.ModuleUrlsDto")
        .Field("module_urls", &ModuleUrlsDto::module_urls);
}
REGISTER_TYPE(OverridableRemoteScriptableObject, engine::Object) {
    type.FullName("Pellwick.RemoteSettings.OverridableRemoteScriptableObject")
        .Field("ProdUrl", &OverridableRemoteScriptableObject::ProdUrl)
        .Field("DevUrl", &OverridableRemoteScriptableObject::DevUrl);
}

}  // namespace pellwick::backend::remote_settings
