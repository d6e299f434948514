/*
 * Decides at start whether this is the first session, from the presence of keys in the device's
 * local store. Without custom keys a single stored flag decides: AsyncInit reads it, and
 * MarkFirstSessionPass writes it once the services manager announces that the services are
 * initialized. The answer held in memory is not changed by that write, so it stays the same for
 * the rest of the session.
 */
#include "analytics/tracking/is_first_session_service.h"

#include "data/data_cache_local.h"
#include "engine/reflect/reflect.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::analytics::tracking {

const IsFirstSessionConfig& IsFirstSessionConfig::Instance() {
    static engine::Ref<IsFirstSessionConfig> kept;
    // While no configuration is found, each call tries again and hands out the defaults meanwhile;
    // once found, it is kept for the life of the process.
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<IsFirstSessionConfig>(
            "PellwickServices/Core", "IsFirstSession");
    }
    if (kept) return *kept;
    static IsFirstSessionConfig* const defaults = &engine::New<IsFirstSessionConfig>();
    return *defaults;
}

// A virtual call in a destructor runs this class's own version, which is the one needed: the event
// must not keep a callback to a destroyed object.
IsFirstSessionService::~IsFirstSessionService() { ResetService(); }

std::vector<services::ServiceClass> IsFirstSessionService::GetDependencyClasses() {
    return {&engine::TypeOf<data::DataCacheLocal>()};
}

engine::Task<services::ServiceInitializationResponse> IsFirstSessionService::AsyncInit() {
    const IsFirstSessionConfig& config = IsFirstSessionConfig::Instance();
    _dataCache = services::ServicesManager::Instance().GetService<data::DataCacheLocal>();
    // Cleared before the store is checked, so a failed start answers "not first" instead of
    // keeping an earlier result.
    _detected = false;
    if (!_dataCache) {
        co_return services::ServiceInitializationResponse(services::ServiceStatus::FAILURE,
                                                          "the local store has not started");
    }
    if (!config.customDetectionKeys.empty()) {
        for (const std::string& key : config.customDetectionKeys) {
            if (!_dataCache->HasDataKey(key)) _detected = true;
        }
        co_return services::ServiceInitializationResponse::Success();
    }
    _detected = !_dataCache->HasDataKey(FLAG_KEY);
    // The flag is written after the start as a whole, not here, so a run that ends before that
    // point is detected as first again. With automatic marking off, someone has to call
    // MarkFirstSessionPass, or the next start finds no flag either.
    if (_detected && config.markFirstSessionPassAutomatically) {
        services::ServicesManagerEvents::AddOnServicesInitialized(
            {this, &IsFirstSessionService::OnServicesInitialized});
    }
    co_return services::ServiceInitializationResponse::Success();
}

void IsFirstSessionService::OnServicesInitialized() {
    const IsFirstSessionConfig& config = IsFirstSessionConfig::Instance();
    if (config.markFirstSessionPassAutomatically && config.customDetectionKeys.empty()) {
        MarkFirstSessionPass();
    }
}

void IsFirstSessionService::MarkFirstSessionPass() {
    if (_dataCache) _dataCache->SetBool(FLAG_KEY, true);
}

void IsFirstSessionService::ResetService() {
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &IsFirstSessionService::OnServicesInitialized});
}

REGISTER_TYPE(IsFirstSessionConfig, engine::Object) {
    type.FullName("Pellwick.IsFirstSession.IsFirstSessionConfig")
        .Field("markFirstSessionPassAutomatically",
               &IsFirstSessionConfig::markFirstSessionPassAutomatically)
        .Field("customDetectionKeys", &IsFirstSessionConfig::customDetectionKeys);
}

REGISTER_TYPE(IsFirstSessionService, services::Service) {
    type.FullName("Pellwick.IsFirstSession.IsFirstSessionService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::tracking
