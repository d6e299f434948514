#include "backend/remote_settings/module_urls.h"

#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"

namespace pellwick::backend::remote_settings {

namespace {
/// A record stored wrapped: {"value": {...}}.
struct WrappedModuleUrls {
    ModuleUrls value;
};
}  // namespace

std::string OverridableRemoteScriptableObject::BaseUrl() const {
    const std::optional<std::string> overridden = OverridableUrl();
    return overridden && !overridden->empty() ? *overridden : ProdUrl;
}

void OverridableRemoteScriptableObject::OnEnable() {
    const std::string saved = engine::Preferences::GetString(URL_CONFIG_DATA_KEY);
    if (saved.empty()) return;
    try {
        moduleUrls = engine::FromJson<WrappedModuleUrls>(saved, URL_CONFIG_DATA_KEY).value;
    } catch (const std::exception& error) {
        // A damaged copy is ignored: the production addresses stay in use.
        engine::Log::Error(std::string("The saved module addresses cannot be read: ") + error.what(),
                           "OverridableRemoteScriptableObject");
    }
}

REGISTER_TYPE(ModuleUrls) {
    type.FullName("Pellwick.RemoteSettings.ModuleUrls")
        .Field("player_inventory", &ModuleUrls::player_inventory)
        .Field("zem_login", &ModuleUrls::zem_login)
        .Field("data_cache", &ModuleUrls::data_cache);
}
REGISTER_TYPE(ModuleUrlsDto) {
    type.FullName("Pellwick.RemoteSettings.ModuleUrlsDto").Field("module_urls", &ModuleUrlsDto::module_urls);
}
REGISTER_TYPE(WrappedModuleUrls) { type.Field("value", &WrappedModuleUrls::value); }
REGISTER_TYPE(OverridableRemoteScriptableObject, engine::Object) {
    type.FullName("Pellwick.RemoteSettings.OverridableRemoteScriptableObject")
        .Field("ProdUrl", &OverridableRemoteScriptableObject::ProdUrl)
        .Field("DevUrl", &OverridableRemoteScriptableObject::DevUrl);
}

}  // namespace pellwick::backend::remote_settings
