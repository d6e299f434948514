/*
 * Decides whether this device or account belongs to the staff by comparing its identifiers with a
 * shipped text list. AsyncInit loads the list, gathers identifiers from the tracking and login
 * services, passes both to IsOnStaffList and stores the answer through IsPellwickUserStatic. Only
 * then does it give the answer to analytics, so the context setter registered there finds the flag
 * already set.
 */
#include "backend/staff/pellwicker_checker_service.h"

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/tracking/device_id_service.h"
#include "analytics/tracking/idfa_manager.h"
#include "backend/login/zem_login.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "platform/device_identity.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::staff {

bool IsOnStaffList(std::string_view list,
                   const std::vector<std::optional<std::string>>& candidates) {
    size_t start = 0;
    // The bound includes list.size(), where substr is still legal and gives an empty entry. For
    // "a;b" start goes 0, 2, 4 and the loop ends; an empty list makes one pass and matches
    // nothing.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        // An empty entry (a trailing ";") would match every identifier the platform lacks.
        if (!entry.empty()) {
            for (const auto& candidate : candidates) {
                if (candidate && !candidate->empty() && *candidate == entry) return true;
            }
        }
        start = end + 1;
    }
    return false;
}

std::vector<services::ServiceClass> PellwickerCheckerService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(),
            &engine::TypeOf<analytics::tracking::DeviceIdService>(),
            &engine::TypeOf<analytics::tracking::IdfaManager>(),
            &engine::TypeOf<login::ZemLogin>()};
}

engine::Task<services::ServiceInitializationResponse> PellwickerCheckerService::AsyncInit() {
    // A login given through UseZemLogin wins; the registered one is looked up only while the
    // pointer is null.
    if (!_zemLogin)
        _zemLogin = services::ServicesManager::Instance().GetService<login::ZemLogin>(true);
    std::optional<std::string> list = engine::Resources::LoadText("PellwickerGameAccounts");
    if (!list) list = engine::Resources::LoadText("PellwickerGameAccounts.txt");
    auto& locator = services::ServicesManager::Instance();
    std::vector<std::optional<std::string>> candidates;
    if (auto* idfa = locator.GetService<analytics::tracking::IdfaManager>(true)) {
        candidates.emplace_back(idfa->GetIdfa());
    }
    const auto* devices = locator.GetService<analytics::tracking::DeviceIdService>(true);
    // Falls back to the platform's own id when the service is absent or has no identifier.
    candidates.push_back(devices && devices->DeviceIdentifier()
                             ? devices->DeviceIdentifier()
                             : platform::DeviceIdentity::DeviceId());
    if (_zemLogin) {
        candidates.emplace_back(_zemLogin->GetAuthID());
        candidates.push_back(_zemLogin->GetSocialIdThirdParty("GooglePlay"));
    }
    // Without a list the verdict is false, and it is stored all the same, so a true kept from an
    // earlier run does not survive.
    const bool verdict = list && IsOnStaffList(*list, candidates);
    IsPellwickUserStatic::SetIsPellwickUser(verdict);
    engine::Preferences::SaveSoon();
    if (auto* analytics =
            services::ServicesManager::Instance().GetService<analytics::AnalyticsService>(true)) {
        analytics->SetUserProperty("is_pellwicker", verdict);
        // The lambda captures nothing and reads the flag whenever it runs, so it follows later
        // changes of the verdict and holds no pointer to this service.
        analytics->AddEventContextSetter(
            "PellwickerCheckerService", [](analytics::AnalyticsObject& event) {
                analytics::ParametersListExtensions::AddParameter(
                    event.Parameters, "is_pellwicker", IsPellwickUserStatic::IsPellwickUser(),
                    analytics::MODE::KEEP_NEW);
            });
    }
    co_return services::ServiceInitializationResponse::Success();
}

REGISTER_TYPE(PellwickerCheckerService, services::Service) {
    type.FullName("Pellwick.IsPellwicker.PellwickerCheckerService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::backend::staff
