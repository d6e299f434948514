/*
 * Holds the ready-made answers to a service start and registers the service interfaces and status
 * enums with the type registry. Each answer is a function-local static, built on the first call
 * and shared from then on, so the returned references stay valid and other static objects may ask
 * for them during start-up.
 */
#include "services/core/service.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::services {

std::string ServiceInitializationResponse::GetLogFriendlyDetails() const {
    // Missing details and empty details read the same in a log.
    if (!_details || _details->empty()) return "(none)";
    return *_details;
}

const ServiceInitializationResponse& ServiceInitializationResponse::NotStarted() {
    static const ServiceInitializationResponse response(ServiceStatus::NOT_STARTED);
    return response;
}

const ServiceInitializationResponse& ServiceInitializationResponse::Success() {
    static const ServiceInitializationResponse response(ServiceStatus::SUCCESS);
    return response;
}

const ServiceInitializationResponse& ServiceInitializationResponse::Failure() {
    static const ServiceInitializationResponse response(ServiceStatus::FAILURE);
    return response;
}

// The status equals that of Failure(), so only the details tell a time-out apart. Comparison
// covers both fields, which makes the two answers unequal.
const ServiceInitializationResponse& ServiceInitializationResponse::Timeout() {
    static const ServiceInitializationResponse response(ServiceStatus::FAILURE, "Timeout");
    return response;
}

const ServiceInitializationResponse& ServiceInitializationResponse::SuccessTimeout() {
    // Code that checks only the status takes this for a plain success.
    static const ServiceInitializationResponse response(ServiceStatus::SUCCESS, "Timeout");
    return response;
}

REGISTER_TYPE(IService) {}
REGISTER_TYPE(Service, engine::Object) { type.Interface<IService>(); }
REGISTER_TYPE(IServiceWithDependencies) {}
REGISTER_TYPE(IServiceTimeoutOverride) {}
REGISTER_TYPE(IUserInteractiveService) {}
REGISTER_TYPE(IInitSensitiveService) {}

REGISTER_TYPE(ServiceStatus) {
    type.Value("SUCCESS", ServiceStatus::SUCCESS)
        .Value("FAILURE", ServiceStatus::FAILURE)
        .Value("IN_PROGRESS", ServiceStatus::IN_PROGRESS)
        .Value("NOT_STARTED", ServiceStatus::NOT_STARTED)
        .Value("UNKNOWN", ServiceStatus::UNKNOWN);
}

REGISTER_TYPE(ServicesLocatorStatus) {
    using S = ServicesLocatorStatus;
    type.Value("NOT_STARTED", S::NOT_STARTED)
        .Value("INSTANTIATING", S::INSTANTIATING)
        .Value("INSTANTIATED", S::INSTANTIATED)
        .Value("INITIALIZING", S::INITIALIZING)
        .Value("INITIALIZED", S::INITIALIZED)
        .Value("FAILED", S::FAILED);
}

}  // namespace pellwick::services
