/*
 * Turns the state of the Firebase initializer into a yes or no: a missing initializer or a missing
 * status task is answered at once as not started, and otherwise the coroutine waits for the task's
 * response.
 */
#include "analytics/partners/firebase_readiness.h"

#include <fmt/format.h>

#include "analytics/partners/bridges/firebase_provider.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::analytics {

engine::Task<bool> AwaitFirebase(std::string emitter) {
    auto* initializer = services::ServicesManager::Instance()
                            .GetService<pellwick::firebase::FirebaseInitializerService>(true);
    auto status = initializer ? initializer->StatusTask() : std::nullopt;
    services::ServiceInitializationResponse response =
        services::ServiceInitializationResponse::NotStarted();
    if (status) response = co_await *status;
    if (response == services::ServiceInitializationResponse::Success()) co_return true;
    // The status cast to a number picks its name by position, so this list must keep the enum's
    // order.
    const char* names[] = {"SUCCESS", "FAILURE", "IN_PROGRESS", "NOT_STARTED", "UNKNOWN"};
    const auto index = static_cast<size_t>(response.Status());
    logging::ZemLog::Error(
        emitter,
        fmt::format("Failed to initialize Firebase because the status is '{0} ({1})'",
                    index < 5 ? names[index] : "UNKNOWN", response.GetLogFriendlyDetails()));
    co_return false;
}

}  // namespace pellwick::analytics
