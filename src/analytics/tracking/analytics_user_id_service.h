#pragma once

#include <string>
#include <vector>

#include "services/core/service.h"

namespace pellwick::analytics::tracking {

/// Fixes the analytics user id once per installation and puts it on every event and on the
/// user's properties. A service of the process. Main thread.
class AnalyticsUserIdService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* ANALYTICS_USER_ID_KEY = "AnalyticsUserId";
    static constexpr const char* LEGACY_USER_ID_KEY = "PellwickUserId";

    const std::string& UserId() const { return _userId; }

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

private:
    std::string _userId;
};

}  // namespace pellwick::analytics::tracking
