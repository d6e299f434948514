#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/signal.h"

namespace engine {
class TypeInfo;
}

namespace pellwick::services {

/// The status of one service's start.
enum class ServiceStatus : int32_t {
    SUCCESS = 0,
    FAILURE = 1,
    IN_PROGRESS = 2,
    NOT_STARTED = 3,
    UNKNOWN = 4,  // the class is not a registered service
};

/// The status of the locator as a whole. There is no 5, and comparisons are made on the numbers,
/// so `FAILED` counts as later than `INITIALIZED`.
enum class ServicesLocatorStatus : int32_t {
    NOT_STARTED = 0,
    INSTANTIATING = 1,
    INSTANTIATED = 2,
    INITIALIZING = 3,
    INITIALIZED = 4,
    FAILED = 6,
};

/// What a service's start answered: a status and an optional explanation.
class ServiceInitializationResponse {
public:
    ServiceInitializationResponse(ServiceStatus status, std::optional<std::string> details = {})
        : _status(status), _details(std::move(details)) {}

    ServiceStatus Status() const { return _status; }
    const std::optional<std::string>& Details() const { return _details; }
    /// The details, or "(none)" when there are none.
    std::string GetLogFriendlyDetails() const;

    static const ServiceInitializationResponse& NotStarted();
    static const ServiceInitializationResponse& Success();
    static const ServiceInitializationResponse& Failure();
    /// A failure by time-out.
    static const ServiceInitializationResponse& Timeout();
    static const ServiceInitializationResponse& SuccessTimeout();

    bool operator==(const ServiceInitializationResponse&) const = default;

private:
    ServiceStatus _status;
    std::optional<std::string> _details;
};

using ServiceClass = const engine::TypeInfo*;

/// A long-lived object of the process that must be started before the game runs. Every service
/// is also an `engine::Object`: a plain service derives from `Service`, a service that lives on
/// a scene object derives from its component class and from this. Services live for the
/// process, owned by the locator, and are reset in place. Main thread only.
class IService {
public:
    virtual ~IService() = default;
    /// Starts the service; the task belongs to the service.
    virtual engine::Task<ServiceInitializationResponse> AsyncInit() = 0;
    /// Returns the service to how it was before its start, ready to be started once more.
    virtual void ResetService() = 0;

    /// The object this service is.
    engine::Object* AsObject() { return dynamic_cast<engine::Object*>(this); }
};

/// The base of a service that is a plain object, not a component.
class Service : public engine::Object, public IService {
protected:
    Service() { SetOutlivesScenes(); }
};

/// A service that needs others to have started first. The order of the list matters: the
/// initializer places dependencies in it.
class IServiceWithDependencies {
public:
    virtual ~IServiceWithDependencies() = default;
    virtual std::vector<ServiceClass> GetDependencyClasses() = 0;
};

/// A service with its own start time-out, in seconds; negative waits without limit.
class IServiceTimeoutOverride {
public:
    virtual ~IServiceTimeoutOverride() = default;
    virtual int32_t InitTimeoutDelay() = 0;
};

/// A service that may show a prompt to the player during its start. It raises the two signals
/// around the prompt; the time-out does not count while the prompt is open.
class IUserInteractiveService {
public:
    virtual ~IUserInteractiveService() = default;
    engine::Signal<>& OnUserInteractionStart() { return _onUserInteractionStart; }
    engine::Signal<>& OnUserInteractionEnd() { return _onUserInteractionEnd; }

private:
    engine::Signal<> _onUserInteractionStart;
    engine::Signal<> _onUserInteractionEnd;
};

/// Marks a service whose start is always reported to analytics.
class IInitSensitiveService {
public:
    virtual ~IInitSensitiveService() = default;
};

}  // namespace pellwick::services
