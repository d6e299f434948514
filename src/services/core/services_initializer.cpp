/*
 * Brings up the process's services and reports how that went. Awake claims the single instance,
 * then may run InstantiateServices, which fills the ServicesManager registry from the settings,
 * and InitializeServices, which orders that registry and starts its entries one by one or side by
 * side. Both ways go through InitializeService, which starts dependencies first and, in a parallel
 * run, waits for slots from PrewaitContext. The locator's status is the shared state that decides
 * which call may act: NOT_STARTED, INSTANTIATED, INITIALIZING, then INITIALIZED or FAILED, with
 * ResetServices leading back to INSTANTIATED.
 */
#include "services/core/services_initializer.h"

#include <fmt/format.h>
#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/performance/system_performance.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/async/when.h"
#include "engine/base/device.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/number_format.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager_events.h"
#include "services/logging/zem_log.h"

namespace pellwick::services {

using logging::ZemLog;

namespace {

constexpr std::string_view kEmitter = "ServicesInitializer";

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are set up. Awake fills it and OnDestroy empties it.
engine::Ref<ServicesInitializer>& TheInstance() {
    static engine::Ref<ServicesInitializer> instance;
    return instance;
}

engine::JsonValue Number(float value) {
    return engine::JsonValue::NumberFromText(fmt::format("{}", value));
}

// The pointer must not be null, since rethrowing a null exception_ptr is undefined. Throwing again
// is the only standard way to get at the stored exception, and types outside std::exception carry
// no message to read.
std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Declaring dependencies is optional: a service without that interface, or a wrapper with no
// instance, makes the cast null and gives an empty list.
std::vector<ServiceClass> DependenciesOf(const ServiceWrapper& wrapper) {
    auto* declares = dynamic_cast<IServiceWithDependencies*>(wrapper.Instance());
    return declares ? declares->GetDependencyClasses() : std::vector<ServiceClass>();
}

// Only logs. The caller decides what a missing dependency means: ordering carries on without it,
// while InitializeDependencies fails the service that asked for it.
void WarnMissingDependency(ServiceClass missing, const ServiceWrapper& of) {
    ZemLog::Error(
        kEmitter,
        fmt::format("Service warning: Could not find the type {} in the services map and it's a "
                    "dependency of {}...",
                    missing->FullName(), of.Type()->FullName()));
}

}  // namespace

// ---- Settings ----------------------------------------------------------------------------

ServicesInitializerSettings* ServicesInitializerSettings::Instance() {
    return ConfigGetter::Kept<ServicesInitializerSettings>("PellwickServices/Core",
                                                           "ServicesManager");
}

// ---- Slots of the parallel run -----------------------------------------------------------

class ServicePrewaitContext {
public:
    std::string _serviceName;
    // Copied from the wrapper at registration, so that taking and releasing agree on whether the
    // interactive slot is involved.
    bool _isInteractive = false;
    // Takes one result only. The first TrySetResult wins, which is what keeps the slots from being
    // released twice.
    engine::CompletionSource<bool> _serviceTcs;
    // Both semaphores are shared with the PrewaitContext and its other entries, so an entry that
    // is still waiting keeps them alive.
    std::shared_ptr<engine::AsyncSemaphore> _maxConcurrencySemaphore;
    std::shared_ptr<engine::AsyncSemaphore> _interactiveSemaphore;
    // Set by the first request and handed to later ones. A service can be asked for by its own
    // slot and by several dependents, yet must take its slots once.
    std::optional<engine::Task<void>> _prewaitTask;
    // True between taking the slots and releasing them. It stays false for a service that ended
    // without waiting, for example because a dependency failed, and such a service must release
    // nothing.
    bool _holdsSlots = false;
};

namespace {
// The interactive slot first, so that a prompting service never sits on a capacity slot while
// another prompt is open.
engine::Task<void> TakeSlots(std::shared_ptr<ServicePrewaitContext> entry) {
    if (entry->_isInteractive) co_await entry->_interactiveSemaphore->Wait();
    co_await entry->_maxConcurrencySemaphore->Wait();
    // Set only after both waits have ended, so a release can never give back a slot that was not
    // taken.
    entry->_holdsSlots = true;
}
}  // namespace

PrewaitContext::PrewaitContext(int maxConcurrentInit)
    : _interactiveSemaphore(std::make_shared<engine::AsyncSemaphore>(1)),
      _maxCapacitySemaphore(std::make_shared<engine::AsyncSemaphore>(maxConcurrentInit)) {}

PrewaitContext::~PrewaitContext() = default;

// Safe to repeat: the first call creates the entry and later ones leave it alone, along with any
// wait already stored in it. Entries are keyed by name(), so that name must be distinct for each
// service.
void PrewaitContext::EnsureServiceRegistered(const ServiceWrapper& serviceWrapper) {
    std::lock_guard lock(_lock);
    const std::string name = serviceWrapper.name();
    if (_contextDict.contains(name)) return;
    auto entry = std::make_shared<ServicePrewaitContext>();
    entry->_serviceName = name;
    entry->_isInteractive = serviceWrapper.IsUserInteractive();
    entry->_maxConcurrencySemaphore = _maxCapacitySemaphore;
    entry->_interactiveSemaphore = _interactiveSemaphore;
    _contextDict.emplace(name, std::move(entry));
}

engine::Task<void> PrewaitContext::GetPrewaitTask(const ServiceWrapper& serviceWrapper) {
    std::shared_ptr<ServicePrewaitContext> entry;
    {
        std::lock_guard lock(_lock);
        const auto found = _contextDict.find(serviceWrapper.name());
        // A service that was not registered has nothing to wait for, so it gets a task that has
        // already ended and holds no slots.
        if (found == _contextDict.end()) return engine::Task<void>::FromResult();
        entry = found->second;
    }
    // The entry is shared by value with the coroutine, so it outlives a Reset that empties the map
    // while the wait is still open.
    if (!entry->_prewaitTask) entry->_prewaitTask = TakeSlots(entry);
    return *entry->_prewaitTask;
}

bool PrewaitContext::TrySetInitResult(const ServiceWrapper& serviceWrapper, bool isSuccess) {
    std::shared_ptr<ServicePrewaitContext> entry;
    {
        std::lock_guard lock(_lock);
        const auto found = _contextDict.find(serviceWrapper.name());
        if (found == _contextDict.end()) return false;
        entry = found->second;
    }
    // The order of the two tests matters: the result is recorded even when no slots are held, and
    // a second result stops at the first test. Releasing happens outside _lock, because std::mutex
    // is not recursive and code resumed by a release could not lock it again.
    if (entry->_serviceTcs.TrySetResult(isSuccess) && entry->_holdsSlots) {
        entry->_holdsSlots = false;
        if (entry->_isInteractive) entry->_interactiveSemaphore->Release();
        entry->_maxConcurrencySemaphore->Release();
    }
    // Also true for a repeated result; false is kept for a service that has no entry.
    return true;
}

// Slots of a parallel run that end after this find no entry, so TrySetInitResult answers false and
// InitializeInParallelSlot marks that run as failed.
void PrewaitContext::Reset() {
    std::lock_guard lock(_lock);
    _contextDict.clear();
}

// ---- Creation ----------------------------------------------------------------------------

ServicesInitializer* ServicesInitializer::Instance() { return TheInstance().Get(); }

// The steps build on each other: the instance is claimed before anything can look it up, and
// services are created before they are started. The start runs in the background, so Awake returns
// without waiting for it.
void ServicesInitializer::Awake() {
    // A second initializer removes its whole scene object and leaves the first one in charge. Its
    // OnDestroy does not clear the instance, because it compares against this.
    if (TheInstance() && TheInstance().Get() != this) {
        engine::Object::Destroy(&GetSceneObject());
        return;
    }
    TheInstance() = this;
    // Looks the instance up on each call instead of capturing this, so the handler stays valid
    // after the initializer is destroyed. It returns whether there was an initializer to do the
    // reset.
    ServicesManagerEvents::SetResetAllServices([] {
        ServicesInitializer* initializer = Instance();
        if (initializer) initializer->ResetAllServices();
        return initializer != nullptr;
    });
    engine::SceneObject::DontDestroyOnLoad(GetSceneObject());
    // Settled before any service exists, before the local store first writes.
    analytics::ProcessValues::IsFreshInstall();
    _stats = ServicesInitializerStats();
    if (ingame::editor::InGameEditor::IsAvailable()) {
        engine::SceneObject& debug = engine::SceneObject::Create("ServicesInitializerDebug");
        debug.AddComponent<ServicesInitializerDebug>();
        engine::SceneObject::DontDestroyOnLoad(debug);
        // The overlay comes up with the services, so that it captures their start.
        ingame::editor::InGameEditor::OnGameStartStatic();
    }
    const ServicesInitializerSettings* settings = ServicesInitializerSettings::Instance();
    // Starting depends on instantiating: with instantiateServicesOnAwake off,
    // initializeServicesOnAwake has no effect here and both steps are left to other callers.
    if (!settings || !settings->instantiateServicesOnAwake) return;
    InstantiateServices();
    if (settings->initializeServicesOnAwake)
        extensions::TasksExtensions::HandleBackgroundException(InitializeServices());
}

void ServicesInitializer::OnDestroy() {
    if (TheInstance().Get() == this) TheInstance().Reset();
}

void ServicesInitializer::InstantiateServices() {
    ServicesManager& locator = ServicesManager::Instance();
    // Any later status means the registry is already filled. ResetServices goes back to
    // INSTANTIATED, not NOT_STARTED, so a reset does not create the services again.
    if (locator.Status() != ServicesLocatorStatus::NOT_STARTED) return;
    locator.ResetServicesRegistry();
    const ServicesInitializerSettings* settings = ServicesInitializerSettings::Instance();
    if (!settings) return;
    // An absent list is an error and leaves the status at NOT_STARTED, so a later call can try
    // again. A list that is present but empty passes and ends as INSTANTIATED with no services
    // from it.
    if (!settings->registeredServices) {
        ZemLog::Error(kEmitter,
                      "There are no services in the list of registered services. Make sure that "
                      "you have created the "
                      "ServicesInitializerSettings properly.");
        return;
    }
    for (const std::string& name : *settings->registeredServices) {
        const engine::TypeInfo* type = engine::TypeRegistry::FindByFullName(name);
        IService* instance = GetOrCreateServiceInstance(type);
        // A name that is unknown, abstract or not a service is skipped without a log entry, and
        // the rest of the list is still created.
        if (!instance) continue;
        locator.RegisterService(type, ServiceWrapper::Create(type, *instance));
    }
    // Status and progress are set before the event, so listeners already see INSTANTIATED and may
    // call InitializeServices.
    locator.SetStatus(ServicesLocatorStatus::INSTANTIATED);
    locator.SetInitProgress(0);
    ServicesManagerEvents::InvokeOnServicesInstantiated();
}

// Components need a scene object to live on and take their own path. Other types are created first
// and then checked for IService, and an object that turns out not to be a service is destroyed
// again.
IService* ServicesInitializer::GetOrCreateServiceInstance(const engine::TypeInfo* serviceType) {
    if (!serviceType || !serviceType->IsObject() || serviceType->IsAbstract()) return nullptr;
    if (serviceType->IsA(engine::TypeOf<engine::Component>()))
        return GetOrCreateComponentInstance(*serviceType);
    auto* object = static_cast<engine::Object*>(serviceType->Create());
    if (auto* service = dynamic_cast<IService*>(object)) return service;
    engine::Object::DestroyImmediate(object);
    return nullptr;
}

IService* ServicesInitializer::GetOrCreateComponentInstance(const engine::TypeInfo& serviceType) {
    // Checked before anything is created, so a component that is not a service leaves no empty
    // holder object behind.
    if (!serviceType.IsA(engine::TypeOf<IService>())) return nullptr;
    for (engine::Object* object : engine::ObjectTable::All()) {
        auto* component = dynamic_cast<engine::Component*>(object);
        // Compares the exact type, so a live component of a derived class is not taken in place of
        // the listed one.
        if (component && component->IsAlive() && &component->GetType() == &serviceType) {
            return dynamic_cast<IService*>(component);
        }
    }
    // The holder is made a child of this object, which is kept across scene loads, so the new
    // service is kept with it.
    engine::SceneObject& holder = engine::SceneObject::Create(serviceType.Name(), &GetTransform());
    return dynamic_cast<IService*>(&holder.AddComponent(serviceType));
}

// ---- Ordering ----------------------------------------------------------------------------

std::vector<engine::Ref<ServiceWrapper>> ServicesInitializer::OrderServices() const {
    std::vector<engine::Ref<ServiceWrapper>> ordered;
    // Early names go first and the registry order fills in the rest; services already placed are
    // skipped. With a registry of A, Z, B, where Z is early and depends on B, the first loop
    // places B and Z, and the second adds only A, giving B, Z, A.
    for (const std::string& name : _earlyServiceTypes) AddEarlyService(name, ordered);
    for (const engine::Ref<ServiceWrapper>& wrapper : ServicesManager::Instance().Services()) {
        if (wrapper) AppendServiceAfterItsDependencies(*wrapper, ordered);
    }
    return ordered;
}

// A name that matches no registered service is ignored, so the early list may name services that
// the settings leave out.
void ServicesInitializer::AddEarlyService(const std::string& fullName,
                                          std::vector<engine::Ref<ServiceWrapper>>& ordered) const {
    for (const engine::Ref<ServiceWrapper>& wrapper : ServicesManager::Instance().Services()) {
        if (wrapper && wrapper->Type()->FullName() == fullName) {
            AppendServiceAfterItsDependencies(*wrapper, ordered);
            return;
        }
    }
}

// Walks the dependencies depth first and adds the service last. A service counts as placed only
// once it is in the list, so the declared dependencies must not form a cycle or the recursion
// would not end.
void ServicesInitializer::AppendServiceAfterItsDependencies(
    ServiceWrapper& serviceWrapper,
    std::vector<engine::Ref<ServiceWrapper>>& orderedServices) const {
    for (const engine::Ref<ServiceWrapper>& placed : orderedServices) {
        if (placed.Get() == &serviceWrapper) return;
    }
    const auto& byType = ServicesManager::Instance().ServicesByType();
    for (ServiceClass dependency : DependenciesOf(serviceWrapper)) {
        const auto found = byType.find(dependency);
        if (found != byType.end() && found->second) {
            AppendServiceAfterItsDependencies(*found->second, orderedServices);
        } else {
            // Ordering goes on without the missing dependency, so the service keeps its place. Its
            // start is refused later by InitializeDependencies.
            WarnMissingDependency(dependency, serviceWrapper);
        }
    }
    orderedServices.emplace_back(serviceWrapper);
}

// ---- Running -----------------------------------------------------------------------------

bool ServicesInitializer::CanRunParallelInitialization() {
    auto& figures = analytics::performance::SystemPerformance::Controller();
    // Both limits are inclusive and both must hold: 8 cores with 4096 MB runs in parallel, while 8
    // cores with 3000 MB falls back to one at a time.
    return figures.CoreNumber() >= MIN_CORE_NUMBER_FOR_PARALLEL_ANDROID &&
           figures.TotalRam() >= MIN_TOTAL_RAM_MB_FOR_PARALLEL_ANDROID;
}

engine::Task<ServicesLocatorStatus> ServicesInitializer::InitializeServices() {
    ServicesManager& locator = ServicesManager::Instance();
    // Relies on the declared order of ServicesLocatorStatus, in which the states before
    // INSTANTIATED compare lower.
    if (locator.Status() < ServicesLocatorStatus::INSTANTIATED) {
        ZemLog::Error(
            kEmitter,
            "Services are not yet instantiated, please call InstantiateServices method first!");
        co_return ServicesLocatorStatus::FAILED;
    }
    // An ended run answers its own outcome; a new run needs a reset first.
    if (locator.Status() == ServicesLocatorStatus::INITIALIZED ||
        locator.Status() == ServicesLocatorStatus::FAILED) {
        co_return locator.Status();
    }
    if (_initTsc) {
        // The task is copied out before the wait, because OnInitializationComplete empties
        // _initTsc before it publishes the result.
        const engine::Task<ServicesLocatorStatus> running = _initTsc->Task();
        co_return co_await running;
    }
    const ServicesInitializerSettings* settings = ServicesInitializerSettings::Instance();
    // Returns before _initTsc and the status change, so a call without settings leaves the locator
    // at INSTANTIATED and a later call can still run.
    if (!settings) co_return ServicesLocatorStatus::FAILED;

    // From here until OnInitializationComplete, further calls join this run. Each path below must
    // therefore reach that call, or those callers would wait for good.
    _initTsc.emplace();
    locator.SetStatus(ServicesLocatorStatus::INITIALIZING);
    bool parallel = false;
    RunOutcome outcome;
    std::exception_ptr failure;
    // Ordering is inside the try as well, so an exception from a service's dependency declaration
    // ends the run as FAILED like one from the start itself.
    try {
        std::vector<engine::Ref<ServiceWrapper>> ordered = OrderServices();
        parallel = CanRunParallelInitialization();
        _stats.InvokeOnTimelineStart();
        outcome = parallel ? co_await InitializeServicesInParallel(std::move(ordered))
                           : co_await InitializeServicesOrdered(std::move(ordered));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A run that throws would otherwise stay INITIALIZING and hold the loading screen.
        outcome = RunOutcome{true, true, "Exception caught: " + MessageOf(failure)};
    }
    // Sets the exact end value: the sum of float steps can miss 1 slightly, and a run that threw
    // may have counted only some services.
    locator.SetInitProgress(1);

    ServicesLocatorStatus status = ServicesLocatorStatus::INITIALIZED;
    std::optional<std::string> details;
    // A failed run is always FAILED. Failed services alone matter only with failIfOneServiceFails;
    // without it, a run in which one of ten services fails still ends as INITIALIZED, with a
    // "Success" text as its details.
    if (outcome.runFailed) {
        ZemLog::Error(kEmitter, "Global failure! " + outcome.details.value_or(""));
        status = ServicesLocatorStatus::FAILED;
        details = outcome.details;
    } else if (outcome.anyFailed && settings->failIfOneServiceFails) {
        status = ServicesLocatorStatus::FAILED;
    } else {
        details = parallel ? "Success: parallel" : "Success: fallback to ordered";
    }
    _lastRunDetails = details;
    // The timeline is closed before the report, which reads the run's duration from _stats. The
    // report in turn goes out before waiting callers and listeners learn the result.
    _stats.InvokeOnTimelineCompleted();
    SendGlobalCompletion(status, details);
    OnInitializationComplete(status);
    co_return status;
}

// Publishes the end in a fixed order: status first, then the waiting callers, then the event.
// Whoever is woken here therefore reads the final status.
void ServicesInitializer::OnInitializationComplete(ServicesLocatorStatus status) {
    ServicesManager::Instance().SetStatus(status);
    if (_initTsc) {
        // The source is copied and _initTsc emptied before the result is set, so code that resumes
        // inside TrySetResult does not find a run that seems to be in progress.
        engine::CompletionSource<ServicesLocatorStatus> source = *_initTsc;
        _initTsc.reset();
        source.TrySetResult(status);
    }
    if (status == ServicesLocatorStatus::INITIALIZED) {
        ServicesManagerEvents::InvokeOnServicesInitialized();
    } else {
        ServicesManagerEvents::InvokeOnServicesInitializationFailed();
    }
}

// Adds an equal share per ended service, whether it succeeded or not: with 8 services each adds
// 0.125. count is the size of the list being looped over, so it is at least 1 here.
void ServicesInitializer::CountProgress(int count) {
    ServicesManager& locator = ServicesManager::Instance();
    locator.SetInitProgress(locator.InitProgress() + 1.0f / float(count));
    ServicesManagerEvents::InvokeOnServicesInitProgress();
}

engine::Task<ServicesInitializer::RunOutcome> ServicesInitializer::InitializeServicesOrdered(
    std::vector<engine::Ref<ServiceWrapper>> orderedServices) {
    // InitializeService takes slots whenever a context is present. Dropping the one left by an
    // earlier parallel run keeps its recorded waits out of this run.
    _prewaitContext.reset();
    bool allSucceeded = true;
    const int count = int(orderedServices.size());
    for (int i = 0; i < count; ++i) {
        const engine::Ref<ServiceWrapper> service = orderedServices[size_t(i)];
        // A failure is remembered but does not stop the loop, so services that do not depend on
        // the failed one still start.
        if (!co_await InitializeService(service)) allSucceeded = false;
        if (service && ShouldMonitorService(*service)) SendServiceCompletion(*service, i);
        CountProgress(count);
    }
    co_return RunOutcome{!allSucceeded, false, std::nullopt};
}

engine::Task<ServicesInitializer::RunOutcome> ServicesInitializer::InitializeServicesInParallel(
    std::vector<engine::Ref<ServiceWrapper>> orderedServices) {
    // Must be in place before the first slot is created below, because each slot and
    // InitializeService read this member.
    _prewaitContext = std::make_shared<PrewaitContext>(MAX_CONCURRENT_INITS);
    // Shared by the slots, which write their failures into it. It is read as a whole only after
    // WhenAll has ended.
    auto outcome = std::make_shared<RunOutcome>();
    const int count = int(orderedServices.size());
    std::vector<engine::AnyTask> tasks;
    tasks.reserve(orderedServices.size());
    for (int i = 0; i < count; ++i) {
        // One slot per service, more than may start at once. The limit of MAX_CONCURRENT_INITS is
        // applied later, inside InitializeService.
        tasks.emplace_back(InitializeInParallelSlot(orderedServices[size_t(i)], i, count, outcome));
    }
    try {
        // An exception from a slot fails the whole run, unlike a service that merely answers with
        // a failure. Exceptions not derived from std::exception pass on to the catch in
        // InitializeServices.
        co_await engine::WhenAll(std::move(tasks));
    } catch (const std::exception& error) {
        outcome->runFailed = true;
        outcome->details = std::string("Exception caught: ") + error.what();
    }
    co_return *outcome;
}

engine::Task<void> ServicesInitializer::InitializeInParallelSlot(
    engine::Ref<ServiceWrapper> service, int index, int count,
    std::shared_ptr<RunOutcome> outcome) {
    // Held for the length of the slot, so the result goes to the context this slot started with
    // even if the member is replaced meanwhile.
    const std::shared_ptr<PrewaitContext> context = _prewaitContext;
    const bool succeeded = co_await InitializeService(service);
    // InitializeService registers the service, so this fails only when it returned before that for
    // want of settings, or when a reset emptied the context during the run.
    if (!context || !context->TrySetInitResult(*service, succeeded)) {
        outcome->runFailed = true;
        outcome->details = "Inconsistent state of the parallel init.";
    }
    if (!succeeded) outcome->anyFailed = true;
    if (ShouldMonitorService(*service)) SendServiceCompletion(*service, index);
    CountProgress(count);
}

// Starts one service and its dependencies, and may be called several times for the same service:
// by the run itself and by each dependent. A service that has already ended answers from its
// status and is not started again.
engine::Task<bool> ServicesInitializer::InitializeService(
    engine::Ref<ServiceWrapper> serviceWrapper) {
    const ServicesInitializerSettings* settings = ServicesInitializerSettings::Instance();
    if (!settings || !serviceWrapper) co_return false;
    const std::shared_ptr<PrewaitContext> context = _prewaitContext;
    // Registered before the early returns below, so that TrySetInitResult finds an entry even for
    // a service that never gets as far as waiting for slots.
    if (context) context->EnsureServiceRegistered(*serviceWrapper);
    const ServiceStatus before =
        ServicesManager::Instance().GetServiceStatus(serviceWrapper->Type());
    if (before == ServiceStatus::SUCCESS) co_return true;
    if (before == ServiceStatus::FAILURE) co_return false;
    if (!co_await InitializeDependencies(serviceWrapper)) co_return false;
    // Slots are taken only after the dependencies have ended. Otherwise eight services waiting on
    // a ninth could hold all eight slots while the ninth waits for one, and the run would stand
    // still.
    if (context) co_await context->GetPrewaitTask(*serviceWrapper);

    const ServiceInitializationResponse response =
        co_await serviceWrapper->InitializeService(settings->serviceInitTimeout);
    _stats.InvokeOnServiceInitComplete(serviceWrapper->Stats());
    const std::string& fullName = serviceWrapper->Type()->FullName();
    if (response.Status() == ServiceStatus::FAILURE) {
        ZemLog::Error(kEmitter, fmt::format("Service error: Failed to Init service of type {}. {}",
                                            fullName, response.Details().value_or("")));
    } else if (response.Status() != ServiceStatus::SUCCESS) {
        ZemLog::Error(
            kEmitter,
            fmt::format(
                "Service error: Service of type {} should not return {} after initializing.",
                fullName, engine::TypeOf<ServiceStatus>().EnumNameOf(int64_t(response.Status()))));
    }
    // Anything but SUCCESS counts as a failed start, including the statuses logged above as
    // unexpected.
    co_return response.Status() == ServiceStatus::SUCCESS;
}

// Goes through the dependencies one after another and stops at the first that is missing or fails,
// so those behind it are not started from here.
engine::Task<bool> ServicesInitializer::InitializeDependencies(
    engine::Ref<ServiceWrapper> serviceWrapper) {
    const auto& byType = ServicesManager::Instance().ServicesByType();
    for (ServiceClass dependency : DependenciesOf(*serviceWrapper)) {
        const auto found = byType.find(dependency);
        if (found == byType.end() || !found->second) {
            WarnMissingDependency(dependency, *serviceWrapper);
            co_return false;
        }
        // Copied out of the map entry, so nothing after the wait depends on the iterator still
        // being valid.
        const engine::Ref<ServiceWrapper> wrapper = found->second;
        if (!co_await InitializeService(wrapper)) {
            ZemLog::Error(
                kEmitter,
                fmt::format("{} failed initializing so we are failing the initialization of {} too "
                            "because it depends on it...",
                            dependency->FullName(), serviceWrapper->Type()->FullName()));
            co_return false;
        }
    }
    co_return true;
}

// ---- Resetting ---------------------------------------------------------------------------

void ServicesInitializer::ResetServices(std::vector<ServiceClass> additionalServices,
                                        RESET_MODE resetMode, bool forceNewSession) {
    // Sent before anything is reset, because the hub is itself one of the services this call may
    // put back.
    if (auto* hub = ServicesManager::Instance().GetService<analytics::AnalyticsService>()) {
        hub->SendEvent("services manager reset", 1);
    } else {
        logging::ZemLog::Error("We cannot access the Analytics Service during services reset...");
    }
    if (_prewaitContext) _prewaitContext->Reset();
    ServicesManager& locator = ServicesManager::Instance();
    for (const engine::Ref<ServiceWrapper>& wrapper : locator.Services()) {
        if (!wrapper || !wrapper->Instance()) continue;
        const bool listed = std::find(additionalServices.begin(), additionalServices.end(),
                                      wrapper->Type()) != additionalServices.end();
        // With ALSO_FAILED, services still pending or in progress are reset too, since the test is
        // for anything but SUCCESS. A service that succeeded is reset in that mode only when
        // listed, and with ONLY_LIST the list alone decides.
        const bool reset =
            resetMode == RESET_MODE::ALL || listed ||
            (resetMode == RESET_MODE::ALSO_FAILED && wrapper->status() != ServiceStatus::SUCCESS);
        if (reset) wrapper->ResetService();
    }
    // Allows InitializeServices to run again after an ended run. Services that were not reset keep
    // their status, so the next run passes over those that had succeeded.
    locator.SetStatus(ServicesLocatorStatus::INSTANTIATED);
    locator.SetInitProgress(0);
    ServicesManagerEvents::InvokeOnServicesReset(forceNewSession);
    _stats.InvokeOnServicesReset();
}

void ServicesInitializer::ResetAllServices() { ResetServices({}, RESET_MODE::ALL, true); }

// ---- Reports -----------------------------------------------------------------------------

bool ServicesInitializer::ShouldMonitorService(const ServiceWrapper& serviceWrapper) {
    const auto& details = serviceWrapper.initResponse().Details();
    // The slowness test is strict and uses the duration without interaction, while
    // GetInitializationError uses the full one. A service can thus be listed as slow there without
    // being reported here for that reason.
    return serviceWrapper.status() == ServiceStatus::FAILURE ||
           dynamic_cast<const IInitSensitiveService*>(serviceWrapper.Instance()) != nullptr ||
           serviceWrapper.nonInteractedInitDuration() > SlowInitWarningThreshold ||
           (details && !details->empty());
}

AnalyticsParameters ServicesInitializer::ServiceCompletionParameters(const ServiceWrapper& service,
                                                                     int index) const {
    const auto& details = service.initResponse().Details();
    AnalyticsParameters parameters;
    parameters.emplace("item_id", service.Type()->FullName());
    parameters.emplace("status", ServiceStatusName(service.status()));
    parameters.emplace("duration", Number(_stats.DurationNow()));
    parameters.emplace("service_duration", Number(service.initDuration()));
    parameters.emplace(
        "user_int_duration",
        service.IsUserInteractive() ? engine::FloatToText7(service.userInteractionDuration()) : "");
    parameters.emplace("is_sensitive_service",
                       dynamic_cast<const IInitSensitiveService*>(service.Instance()) != nullptr);
    // Absent details are sent as a JSON null, so the key is present in each report.
    parameters.emplace("details", details ? engine::JsonValue(*details) : engine::JsonValue());
    parameters.emplace("index", index);
    parameters.emplace("retry_count", _stats.RetryCount());
    return parameters;
}

namespace {

analytics::AnalyticsParameters ToAnalytics(const AnalyticsParameters& parameters) {
    analytics::AnalyticsParameters converted;
    for (const auto& [key, value] : parameters) converted[key] = analytics::FromJson(value);
    return converted;
}

// A report of a service that ended before the hub waits for the hub's own start.
engine::Task<void> SendWhenHubStarted(ServicesInitializer* owner,
                                      analytics::AnalyticsParameters parameters) {
    co_await ServicesManager::Instance().WaitForService<analytics::AnalyticsService>();
    // Looked up again and checked, because the end of the wait alone does not show that a hub can
    // be had. Without one the report is dropped.
    if (auto* hub = ServicesManager::Instance().GetService<analytics::AnalyticsService>()) {
        hub->SendEvent(ServicesInitializer::SERVICE_INITIALIZATION_COMPLETE, 1, &parameters);
    }
}

}  // namespace

// The parameters are built right away and moved into the coroutine by value. The durations
// therefore describe the moment the service ended, however long the hub takes to start, and they
// outlive this call.
void ServicesInitializer::SendServiceCompletion(const ServiceWrapper& service, int index) {
    extensions::TasksExtensions::HandleBackgroundException(
        SendWhenHubStarted(this, ToAnalytics(ServiceCompletionParameters(service, index))));
}

AnalyticsParameters ServicesInitializer::GlobalCompletionParameters(
    ServicesLocatorStatus status, const std::optional<std::string>& details) const {
    float prompts = 0;
    for (const engine::Ref<ServiceWrapper>& wrapper : ServicesManager::Instance().Services()) {
        if (wrapper && wrapper->IsUserInteractive()) prompts += wrapper->userInteractionDuration();
    }
    AnalyticsParameters parameters;
    parameters.emplace("duration", Number(_stats.Duration()));
    // The run's time without the time spent in prompts: a run of 12.5 s with prompts of 3 s and
    // 1.5 s gives 8 s. Services that do not prompt add nothing to the sum.
    parameters.emplace("duration_net", Number(_stats.Duration() - prompts));
    parameters.emplace("status",
                       status == ServicesLocatorStatus::INITIALIZED ? "success" : "failure");
    parameters.emplace("details", details ? engine::JsonValue(*details) : engine::JsonValue());
    parameters.emplace("retry_count", _stats.RetryCount());
    return parameters;
}

// Uses the hub only if it is there now and does not wait for it, since the run is over. Without
// one the outcome is only logged, with a text that depends on the status.
void ServicesInitializer::SendGlobalCompletion(ServicesLocatorStatus status,
                                               const std::optional<std::string>& details) {
    auto* hub = ServicesManager::Instance().GetService<analytics::AnalyticsService>();
    if (!hub) {
        logging::ZemLog::Error(
            status == ServicesLocatorStatus::INITIALIZED
                ? "Initialization succeeded but we cannot access the Analytics Center... That's "
                  "weird."
                : "Initialization failed before the analytics center could initialize. No "
                  "analytics will be sent.");
        return;
    }
    const analytics::AnalyticsParameters parameters =
        ToAnalytics(GlobalCompletionParameters(status, details));
    hub->SendEvent(SERVICES_INITIALIZATION_COMPLETE, 1, &parameters);
}

std::string ServicesInitializer::GetInitializationError() {
    std::vector<std::string> failed, slow, pending;
    for (const engine::Ref<ServiceWrapper>& wrapper : ServicesManager::Instance().Services()) {
        if (!wrapper) continue;
        const std::string& name = wrapper->Type()->FullName();
        const ServiceStatus status = wrapper->status();
        if (status == ServiceStatus::FAILURE) {
            failed.push_back(
                fmt::format("{} : {}", name, wrapper->initResponse().Details().value_or("")));
        }
        // Only ended services can be slow, and the others are listed as pending. A service that
        // failed after 0.3 s appears under both the failed and the slow heading.
        if (status == ServiceStatus::SUCCESS || status == ServiceStatus::FAILURE) {
            if (wrapper->initDuration() > SlowInitWarningThreshold) {
                slow.push_back(fmt::format("{} : {}", name, wrapper->initDuration()));
            }
        } else {
            pending.push_back(name);
        }
    }
    std::string text;
    const auto section = [&text](const char* title, const std::vector<std::string>& lines) {
        // An empty list leaves out its heading as well, which is why the whole text is empty when
        // there is nothing to tell.
        if (lines.empty()) return;
        text += fmt::format("{}{}\n", title, fmt::join(lines, "\n"));
    };
    section("\nFailed services : \n", failed);
    section("\nSlow services : \n", slow);
    section("\nPending services : \n", pending);
    return text;
}

std::string ServiceStatusName(ServiceStatus status) {
    switch (status) {
        case ServiceStatus::SUCCESS:
            return "success";
        case ServiceStatus::FAILURE:
            return "failure";
        case ServiceStatus::IN_PROGRESS:
            return "in_progress";
        case ServiceStatus::NOT_STARTED:
            return "not_started";
        case ServiceStatus::UNKNOWN:
            return "unknown";
    }
    // Reached only by a value outside the enumerators above. With no default in the switch,
    // compilers can warn when a new status is left out.
    return "unknown";
}

// ---- Registration ------------------------------------------------------------------------

REGISTER_TYPE(ServicesInitializerSettings, engine::Object) {
    type.Field("instantiateServicesOnAwake",
               &ServicesInitializerSettings::instantiateServicesOnAwake)
        .Field("initializeServicesOnAwake", &ServicesInitializerSettings::initializeServicesOnAwake)
        .Field("serviceInitTimeout", &ServicesInitializerSettings::serviceInitTimeout)
        .Field("failIfOneServiceFails", &ServicesInitializerSettings::failIfOneServiceFails)
        .Field("registeredServices", &ServicesInitializerSettings::registeredServices);
}

REGISTER_TYPE(RESET_MODE) {
    type.Value("ONLY_LIST", RESET_MODE::ONLY_LIST)
        .Value("ALSO_FAILED", RESET_MODE::ALSO_FAILED)
        .Value("ALL", RESET_MODE::ALL);
}

REGISTER_TYPE(ServicesInitializer, engine::Behaviour) { type.ExecutionOrder(-10); }

}  // namespace pellwick::services
