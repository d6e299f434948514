#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/staff/staff_flag.h"
#include "services/core/service.h"

namespace pellwick::backend::login {
class ZemLogin;
}

namespace pellwick::backend::staff {

/// Whether one of the identifiers is on the staff list: a text of identifiers separated by ";",
/// compared exactly. Empty entries and empty identifiers never match.
bool IsOnStaffList(std::string_view list, const std::vector<std::optional<std::string>>& candidates);

/// Marks the devices and accounts of the maker's staff, from the list shipped as the text
/// resource "PellwickerGameAccounts".
class PellwickerCheckerService : public services::Service, public services::IServiceWithDependencies {
public:
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

    /// Uses this login instead of the registered one (tests).
    void UseZemLogin(login::ZemLogin* login) { _zemLogin = login; }

private:
    login::ZemLogin* _zemLogin = nullptr;
};

}  // namespace pellwick::backend::staff
