/*
 * Keeps analytics parameters by key and builds funnel ids from the user, a time and a random GUID.
 * GenerateFunnelId relies on WriteFunnelId, which finds the user through a login reference shared
 * between calls.
 */
#include "core/analytics/analytics_capsule.h"

#include <charconv>

#include "backend/login/zem_login.h"
#include "engine/object/ref.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using pellwick::backend::login::ZemLogin;

/// The login service, looked up until it is found and then kept while it lives.
ZemLogin* Login() {
    static engine::Ref<ZemLogin> login;
    // Tested on every call, so a service that was not found or no longer lives is looked up again.
    // Callers must expect null.
    if (!login) {
        if (auto* found = pellwick::services::ServicesManager::Instance().GetService<ZemLogin>())
            login = engine::Ref<ZemLogin>(found);
    }
    return login ? login.Get() : nullptr;
}

int64_t UtcNowMilliseconds() {
    // Ten thousand ticks make one millisecond; the division drops the rest.
    return (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) / 10'000;
}

}  // namespace

std::optional<pellwick::analytics::ParamValue> AnalyticsCapsule::GetValue(
    std::string_view key) const {
    const auto found = analyticsParameters.find(std::string(key));
    if (found == analyticsParameters.end()) return std::nullopt;
    return found->second;
}

void AnalyticsCapsule::Add(std::string_view key, pellwick::analytics::ParamValue value) {
    if (analyticsParameters.count(std::string(key)) > 0) return;
    analyticsParameters[std::string(key)] = std::move(value);
}

void AnalyticsCapsule::AddOrReplace(std::string_view key, pellwick::analytics::ParamValue value) {
    analyticsParameters[std::string(key)] = std::move(value);
}

std::string FunnelIdUtils::GenerateFunnelId(int64_t customTimestamp) {
    std::string id;
    WriteFunnelId(id, customTimestamp);
    return id;
}

void FunnelIdUtils::WriteFunnelId(std::string& into, int64_t customTimestamp) {
    const ZemLogin* login = Login();
    const std::string_view user = login ? std::string_view(login->GetAuthID()) : std::string_view();
    // A login service with an empty id is treated like no service at all.
    into.assign(user.empty() ? std::string_view(NO_USER_ID) : user);
    into += '_';
    const int64_t time = customTimestamp >= 1 ? customTimestamp : UtcNowMilliseconds();
    // A 64-bit integer needs at most 20 characters, so to_chars cannot run out of room. It writes
    // no terminator, hence the append by range.
    char digits[24];
    into.append(digits, std::to_chars(digits, digits + sizeof(digits), time).ptr);
    into += '_';
    engine::Guid::NewGuid().AppendTo(into);
}

}  // namespace game
