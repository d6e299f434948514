#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>
#include "engine/async/completion_source.h"
#include "engine/async/semaphore.h"
#include "engine/reflect/json.h"
#include "engine/scene/behaviour.h"
#include "services/core/services_initializer_stats.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace pellwick::services {

/// The initializer's settings asset ("PellwickServices/Core/ServicesManager").
class ServicesInitializerSettings : public engine::Object {
public:
    /// The asset, loaded on first use and kept; null while it cannot be loaded (each try logs).
    static ServicesInitializerSettings* Instance();

    bool InstantiateServicesOnAwake() const { return instantiateServicesOnAwake; }
    bool InitializeServicesOnAwake() const { return initializeServicesOnAwake; }
    int32_t ServiceInitTimeout() const { return serviceInitTimeout; }
    bool FailIfOneServiceFails() const { return failIfOneServiceFails; }

    bool instantiateServicesOnAwake = true;
    bool initializeServicesOnAwake = true;
    int32_t serviceInitTimeout = 10;  // seconds, unless a service says otherwise
    bool failIfOneServiceFails = false;
    /// Full class names of the services to create, in order.
    std::optional<std::vector<std::string>> registeredServices;

private:
    REFLECT(ServicesInitializerSettings);
};

/// Which services `ResetServices` puts back.
enum class RESET_MODE : int32_t {
    ONLY_LIST = 0,    // the services the caller names
    ALSO_FAILED = 1,  // those, and every service that has not started well
    ALL = 2,
};

/// Parameters of an analytics event, in the order they are sent.
using AnalyticsParameters = tsl::ordered_map<std::string, engine::JsonValue>;

class ServicePrewaitContext;

/// The slots of one parallel run: at most `maxConcurrentInit` starts at once, and at most one
/// of a service that prompts the player. A service takes its slots once, after its dependencies
/// have ended, and gives them back when its result is recorded.
class PrewaitContext {
public:
    explicit PrewaitContext(int maxConcurrentInit);
    ~PrewaitContext();

    void EnsureServiceRegistered(const ServiceWrapper& serviceWrapper);
    /// Ends when the service holds its slots; the same wait for every later request.
    engine::Task<void> GetPrewaitTask(const ServiceWrapper& serviceWrapper);
    /// Records the service's result and frees its slots; false when it was never registered.
    bool TrySetInitResult(const ServiceWrapper& serviceWrapper, bool isSuccess);
    void Reset();

private:
    std::mutex _lock;
    tsl::ordered_map<std::string, std::shared_ptr<ServicePrewaitContext>> _contextDict;
    std::shared_ptr<engine::AsyncSemaphore> _interactiveSemaphore;
    std::shared_ptr<engine::AsyncSemaphore> _maxCapacitySemaphore;
};

/// Starts the process's services: creates the services its settings list,
/// orders them so that the analytics providers come first and each service follows its
/// dependencies, starts them (in parallel on strong machines), reports the run, and can reset
/// them in place for another start. One per process, on a scene object
/// kept across scene loads. Main thread only.
class ServicesInitializer : public engine::Behaviour {
public:
    static constexpr float SlowInitWarningThreshold = 0.1f;  // seconds
    static constexpr int MAX_CONCURRENT_INITS = 8;
    static constexpr int MIN_CORE_NUMBER_FOR_PARALLEL_ANDROID = 8;
    static constexpr int MIN_TOTAL_RAM_MB_FOR_PARALLEL_ANDROID = 4096;
    static constexpr const char* SERVICES_INITIALIZATION_COMPLETE =
        "all_services_initialization_complete";
    static constexpr const char* SERVICE_INITIALIZATION_COMPLETE =
        "single_service_initialization_complete";

    /// The one initializer, or null.
    static ServicesInitializer* Instance();

    /// Creates and registers the listed services, once per process.
    void InstantiateServices();
    /// Starts every service that has not started, or joins the run in progress; ends with the
    /// locator's status. After a run has ended, nothing runs until a reset.
    engine::Task<ServicesLocatorStatus> InitializeServices();
    /// Whether this machine is strong enough to start services side by side.
    static bool CanRunParallelInitialization();
    /// Puts services back to their state before start; starts nothing.
    void ResetServices(std::vector<ServiceClass> additionalServices = {},
                       RESET_MODE resetMode = RESET_MODE::ALSO_FAILED, bool forceNewSession = true);
    void ResetAllServices();

    /// Whether a service's start is worth reporting: failed, sensitive, slow or with details.
    static bool ShouldMonitorService(const ServiceWrapper& serviceWrapper);
    /// The per-service report's parameters.
    AnalyticsParameters ServiceCompletionParameters(const ServiceWrapper& service, int index) const;
    void SendServiceCompletion(const ServiceWrapper& service, int index);
    /// The run report's parameters.
    AnalyticsParameters GlobalCompletionParameters(ServicesLocatorStatus status,
                                                   const std::optional<std::string>& details) const;
    void SendGlobalCompletion(ServicesLocatorStatus status,
                              const std::optional<std::string>& details);
    /// Lists the failed, slow and pending services; empty when there are none.
    static std::string GetInitializationError();

    const ServicesInitializerStats& Stats() const { return _stats; }
    /// The details of the last run that ended ("Success: parallel"), for reports and tools.
    const std::optional<std::string>& LastRunDetails() const { return _lastRunDetails; }
    /// The early services, by full class name.
    const std::vector<std::string>& EarlyServiceTypes() const { return _earlyServiceTypes; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ServicesInitializer);

    struct RunOutcome {
        bool anyFailed = false;
        bool runFailed = false;
        std::optional<std::string> details;
    };

    std::vector<engine::Ref<ServiceWrapper>> OrderServices() const;
    void AddEarlyService(const std::string& fullName,
                         std::vector<engine::Ref<ServiceWrapper>>& ordered) const;
    void AppendServiceAfterItsDependencies(
        ServiceWrapper& serviceWrapper,
        std::vector<engine::Ref<ServiceWrapper>>& orderedServices) const;
    engine::Task<RunOutcome> InitializeServicesOrdered(
        std::vector<engine::Ref<ServiceWrapper>> orderedServices);
    engine::Task<RunOutcome> InitializeServicesInParallel(
        std::vector<engine::Ref<ServiceWrapper>> orderedServices);
    engine::Task<void> InitializeInParallelSlot(engine::Ref<ServiceWrapper> service, int index,
                                                int count, std::shared_ptr<RunOutcome> outcome);
    engine::Task<bool> InitializeService(engine::Ref<ServiceWrapper> serviceWrapper);
    engine::Task<bool> InitializeDependencies(engine::Ref<ServiceWrapper> serviceWrapper);
    IService* GetOrCreateServiceInstance(const engine::TypeInfo* serviceType);
    IService* GetOrCreateComponentInstance(const engine::TypeInfo& serviceType);
    void CountProgress(int count);
    void OnInitializationComplete(ServicesLocatorStatus status);

    std::vector<std::string> _earlyServiceTypes{"Pellwick.Zemalytics.ZemalyticsProvider",
                                                "Pellwick.Analytics.AdjustProvider"};
    std::optional<engine::CompletionSource<ServicesLocatorStatus>> _initTsc;
    std::shared_ptr<PrewaitContext> _prewaitContext;
    ServicesInitializerStats _stats;
    std::optional<std::string> _lastRunDetails;
};

/// The lower-case name of a status, as reports send it ("success", "in_progress").
std::string ServiceStatusName(ServiceStatus status);

}  // namespace pellwick::services
