/*
 * Settles one user id at start and hands it to the analytics hub, as a user property and through a
 * setter that adds it to event records. The id is the first non-empty one among the stored id, the
 * one under the legacy key, the login's and the device's. The hub and the store are required,
 * while a missing login or device service is just passed over.
 */
#include "analytics/tracking/analytics_user_id_service.h"

#include "analytics/analytics_service.h"
#include "analytics/tracking/device_id_service.h"
#include "backend/login/zem_login.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/reflect.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics::tracking {

std::vector<services::ServiceClass> AnalyticsUserIdService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<data::DataCache>(),
            &engine::TypeOf<DeviceIdService>(), &engine::TypeOf<backend::login::ZemLogin>()};
}

engine::Task<services::ServiceInitializationResponse> AnalyticsUserIdService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    auto* analytics = locator.GetService<AnalyticsService>();
    auto* store = locator.GetService<data::DataCache>();
    if (!analytics || !store) {
        co_return services::ServiceInitializationResponse(
            services::ServiceStatus::FAILURE, "the analytics hub or the store has not started");
    }
    _userId = store->GetStringFromFile(ANALYTICS_USER_ID_KEY).value_or("");
    // An empty stored id counts as none, so the search runs again at the next start if every
    // source came back empty.
    if (_userId.empty()) {
        _userId = store->GetStringFromFile(LEGACY_USER_ID_KEY).value_or("");
        if (_userId.empty()) {
            if (auto* login = locator.GetService<backend::login::ZemLogin>(true)) {
                _userId = login->GetAuthID();
            }
        }
        if (_userId.empty()) {
            if (auto* devices = locator.GetService<DeviceIdService>(true)) {
                _userId = devices->DeviceIdentifier().value_or("");
            }
        }
        // Reached only when the current key held nothing. An id found under the legacy key is
        // copied to the current one here, so later starts stop at the first read.
        store->SetStringInFile(ANALYTICS_USER_ID_KEY, _userId, true, false);
    }
    analytics->SetUserProperty("user_id", _userId);
    // The setter reads the id through this service when a record arrives, so the service must live
    // as long as the hub can call it.
    analytics->AddEventContextSetter("AnalyticsUserIdService", [this](AnalyticsObject& record) {
        ParametersListExtensions::AddParameter(record.Parameters, "user_id", _userId,
                                               MODE::KEEP_NEW);
    });
    co_return services::ServiceInitializationResponse::Success();
}

REGISTER_TYPE(AnalyticsUserIdService, services::Service) {
    type.FullName("Pellwick.AnalyticsUserId.AnalyticsUserIdService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::tracking
