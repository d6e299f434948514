#include "services/core/services_manager.h"

#include <stdexcept>

#include "engine/async/when.h"
#include "engine/base/log.h"

namespace pellwick::services {

ServicesManager& ServicesManager::Instance() {
    // Never destroyed: services live for the process, and the object table may go first.
    static ServicesManager* const instance = new ServicesManager();
    return *instance;
}

ServicesManager::ServicesManager() {
    SetOutlivesScenes();
    _services.reserve(32);
    _servicesByType.reserve(32);
}

void ServicesManager::RegisterService(ServiceClass serviceType, ServiceWrapper& serviceWrapper) {
    if (_servicesByType.contains(serviceType)) {
        throw std::logic_error("[ServicesManager] Service '" + serviceType->FullName() +
                               "' is already registered.");
    }
    const engine::Object* instance =
        serviceWrapper.Instance() ? serviceWrapper.Instance()->AsObject() : nullptr;
    if (!instance || &instance->GetType() != serviceType) {
        throw std::logic_error("[ServicesManager] The service registered as '" +
                               serviceType->FullName() + "' is not of that class.");
    }
    _services.emplace_back(serviceWrapper);
    _servicesByType.emplace(serviceType, engine::Ref<ServiceWrapper>(serviceWrapper));
}

void ServicesManager::ResetServicesRegistry() {
    for (const engine::Ref<ServiceWrapper>& wrapper : _services) {
        engine::Object::DestroyImmediate(wrapper.Get());
    }
    _services.clear();
    _servicesByType.clear();
    _status = ServicesLocatorStatus::INSTANTIATING;
    _initProgress = 0;
}

ServiceWrapper* ServicesManager::GetServiceWrapper(ServiceClass type) const {
    if (_servicesByType.empty()) {
        engine::Log::Error("[ServicesManager] Failed to get service '" + type->FullName() +
                           "' status, ServicesManager is not yet ready to provide services' "
                           "statuses.");
        return nullptr;
    }
    const auto found = _servicesByType.find(type);
    if (found != _servicesByType.end()) return found->second.Get();
    engine::Log::Error("[ServicesManager] Type '" + type->FullName() + "' is not a service.");
    std::string available = "[ServicesManager] Available services are : ";
    for (const auto& [registered, wrapper] : _servicesByType)
        available += "\n" + registered->FullName();
    engine::Log::Error(available);
    return nullptr;
}

ServiceStatus ServicesManager::GetServiceStatus(ServiceClass type) const {
    const ServiceWrapper* wrapper = GetServiceWrapper(type);
    return wrapper ? wrapper->status() : ServiceStatus::UNKNOWN;
}

void ServicesManager::LogNotInitialized(ServiceClass type) const {
    engine::Log::Error("[ServicesManager] Failed to get service '" + type->FullName() +
                       "', it's not initialized yet!");
}

engine::Task<ServiceStatus> ServicesManager::WaitForService(ServiceClass type) const {
    ServiceWrapper* wrapper = GetServiceWrapper(type);
    if (!wrapper) co_return ServiceStatus::UNKNOWN;
    const engine::Task<ServiceInitializationResponse> result =
        wrapper->GetInitTaskCompletionSource();
    const ServiceInitializationResponse response = co_await result;
    co_return response.Status();
}

engine::Task<ServiceStatus> ServicesManager::WaitForService(
    ServiceClass type, engine::CancellationToken cancellationToken) const {
    if (!_servicesByType.empty()) {
        const ServiceStatus status = GetServiceStatus(type);
        if (status == ServiceStatus::SUCCESS || status == ServiceStatus::FAILURE) co_return status;
    }
    const ServiceStatus status = co_await WaitForService(type);
    cancellationToken.ThrowIfCancellationRequested();
    co_return status;
}

engine::Task<std::vector<ServiceStatus>> ServicesManager::WaitForServices(
    std::vector<ServiceClass> types) const {
    std::vector<engine::Task<ServiceStatus>> waits;
    waits.reserve(types.size());
    for (ServiceClass type : types) waits.push_back(WaitForService(type));
    co_return co_await engine::WhenAllResults(std::move(waits));
}

}  // namespace pellwick::services
