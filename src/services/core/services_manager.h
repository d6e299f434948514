#pragma once

#include <vector>

#include <tsl/ordered_map.h>
#include "engine/async/cancellation.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/service.h"
#include "services/core/service_wrapper.h"

namespace pellwick::services {

/// The process-wide registry of services: one wrapper per service class in registration order,
/// typed look-ups, statuses, waits for a start to end, and the locator's status and progress.
/// It never creates or starts services itself; the initializer fills it and drives the
/// statuses. Made on first use and never destroyed, so its waits, as its tasks, last as long as
/// the process. Main thread only.
class ServicesManager : public engine::Object {
public:
    static ServicesManager& Instance();

    const std::vector<engine::Ref<ServiceWrapper>>& Services() const { return _services; }
    const tsl::ordered_map<ServiceClass, engine::Ref<ServiceWrapper>>& ServicesByType() const {
        return _servicesByType;
    }

    ServicesLocatorStatus Status() const { return _status; }
    void SetStatus(ServicesLocatorStatus status) { _status = status; }
    /// How far the current run is, 0 to 1: the part of the ordered services done starting.
    float InitProgress() const { return _initProgress; }
    void SetInitProgress(float progress) { _initProgress = progress; }
    bool IsInitialized() const { return _status == ServicesLocatorStatus::INITIALIZED; }

    /// Adds a wrapper under its class; throws std::logic_error for a class already registered or
    /// a service that is not of that class.
    void RegisterService(ServiceClass serviceType, ServiceWrapper& serviceWrapper);
    /// Destroys every wrapper and its service, and goes back to `INSTANTIATING`.
    void ResetServicesRegistry();

    /// The wrapper of a class; logs why and answers null when there is none.
    ServiceWrapper* GetServiceWrapper(ServiceClass type) const;
    ServiceStatus GetServiceStatus(ServiceClass type) const;
    template <class T>
    ServiceStatus GetServiceStatus() const {
        return GetServiceStatus(&engine::TypeOf<T>());
    }

    /// The service registered under exactly `T`, or null (logged) when it has not started well,
    /// unless the check is skipped.
    template <class T>
    T* GetService(bool skipInitializedCheck = false) const;

    /// Ends with the service's status when its start ends; `UNKNOWN` at once for a class that is
    /// not registered. A service that is never started keeps its waiters until a later run.
    engine::Task<ServiceStatus> WaitForService(ServiceClass type) const;
    /// As above, but ends at once for a service that has ended, and ends cancelled when the
    /// token was cancelled by the time the wait ends (the token does not cut the wait short).
    engine::Task<ServiceStatus> WaitForService(ServiceClass type,
                                               engine::CancellationToken cancellationToken) const;
    engine::Task<std::vector<ServiceStatus>> WaitForServices(std::vector<ServiceClass> types) const;

    template <class T>
    engine::Task<ServiceStatus> WaitForService() const {
        return WaitForService(&engine::TypeOf<T>());
    }
    template <class T>
    engine::Task<ServiceStatus> WaitForService(engine::CancellationToken cancellationToken) const {
        return WaitForService(&engine::TypeOf<T>(), std::move(cancellationToken));
    }

private:
    ServicesManager();
    void LogNotInitialized(ServiceClass type) const;

    std::vector<engine::Ref<ServiceWrapper>> _services;
    tsl::ordered_map<ServiceClass, engine::Ref<ServiceWrapper>> _servicesByType;
    ServicesLocatorStatus _status = ServicesLocatorStatus::NOT_STARTED;
    float _initProgress = 0;
};

template <class T>
T* ServicesManager::GetService(bool skipInitializedCheck) const {
    const ServiceClass type = &engine::TypeOf<T>();
    const auto found = _servicesByType.find(type);
    if (found == _servicesByType.end()) {
        if (!skipInitializedCheck) {
            GetServiceStatus(type);  // says why there is none
            LogNotInitialized(type);
        }
        return nullptr;
    }
    ServiceWrapper* wrapper = found->second.Get();
    if (!wrapper) return nullptr;
    if (!skipInitializedCheck && wrapper->status() != ServiceStatus::SUCCESS) {
        LogNotInitialized(type);
        return nullptr;
    }
    // RegisterService admits only an instance of the registered class itself.
    if constexpr (std::is_base_of_v<IService, T>) {
        return static_cast<T*>(wrapper->Instance());
    } else {
        return dynamic_cast<T*>(wrapper->Instance());
    }
}

}  // namespace pellwick::services
