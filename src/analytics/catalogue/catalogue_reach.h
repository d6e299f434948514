#pragma once

#include <memory>
#include <string>

#include "analytics/analytics_service.h"
#include "core/managers/running_manager.h"
#include "services/core/services_manager.h"

namespace pellwick::data {
class DataCache;
class DataCacheLocal;
}  // namespace pellwick::data

namespace game::analytics_catalogue {

/// A manager of the main scene once it has started; null before, so that a report made while
/// the game starts leaves out what it cannot read yet rather than read a half-made manager.
template <class T>
T* Started() {
    T* manager = RunningManager<T>();
    return manager && manager->IsStarted() ? manager : nullptr;
}

/// A service that has finished its start; null (without a complaint in the log) before.
template <class T>
T* StartedService() {
    auto& locator = pellwick::services::ServicesManager::Instance();
    T* service = locator.GetService<T>(true);
    if (!service || locator.GetServiceStatus<T>() != pellwick::services::ServiceStatus::SUCCESS)
        return nullptr;
    return service;
}

inline pellwick::analytics::AnalyticsService* Hub() {
    return StartedService<pellwick::analytics::AnalyticsService>();
}

/// Hands a conversion name to the conversion-events service, when it runs.
void TriggerConversion(const std::string& name);

/// A parameter set of the hub's pool for one report, given back as it goes: a report made
/// again finds the room of the keys that a report before it wrote.
class PooledParams {
public:
    PooledParams() : _set(Pool().GetOne()) {}
    ~PooledParams() { Pool().ReturnOne(std::move(_set)); }
    PooledParams(const PooledParams&) = delete;
    PooledParams& operator=(const PooledParams&) = delete;

    pellwick::analytics::AnalyticsParameters& operator*() { return *_set; }

private:
    static pellwick::pooling::GenericPool<pellwick::analytics::AnalyticsParameters>& Pool() {
        return pellwick::analytics::AnalyticsService::ParamDictPool();
    }

    std::unique_ptr<pellwick::analytics::AnalyticsParameters> _set;
};

}  // namespace game::analytics_catalogue
