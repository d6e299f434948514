/*
 * Starts a module with a request wrapper and defines what the two wrappers do around an awaited
 * call: one only awaits it, the other times it and reports the outcome. A report goes out after
 * the call has ended and before its response or failure reaches the caller.
 */
#include "social/package/module.h"

#include "analytics/analytics_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "social/package/service_lookup.h"

namespace pellwick::social {

REGISTER_TYPE(AModule) {}

void AModule::Initialize(std::shared_ptr<IRequestWrapper> wrapper) {
    // A null wrapper is replaced before DoInitialize runs, so a module's own set-up can already
    // use RequestWrapper().
    _requestWrapper = wrapper ? std::move(wrapper) : std::make_shared<DefaultRequestWrapper>();
    DoInitialize();
}

engine::Task<ResponsePtr> DefaultRequestWrapper::Wrap(
    engine::Task<ResponsePtr> call, std::string /*name*/,
    std::function<ResponsePtr()> /*newResponse*/) {
    // Held in the coroutine frame so the wrapper outlives the suspension; shared_from_this throws
    // if no shared_ptr owns the wrapper.
    const std::shared_ptr<IRequestWrapper> self = shared_from_this();
    co_return co_await call;
}

SocialAnalyticsManager::SocialAnalyticsManager(bool isEnabled)
    : _analyticsService(ServiceLookup::Get<analytics::AnalyticsService>()), _isEnabled(isEnabled) {}

bool SocialAnalyticsManager::TrySendAnalytics(const std::string& name, float durationSeconds,
                                              const std::string& status, const std::string& code) {
    if (!_isEnabled || !_analyticsService) return false;
    analytics::AnalyticsParameters parameters;
    parameters[NAME] = name;
    parameters[DURATION] = durationSeconds;
    parameters[STATUS] = status;
    parameters[CODE] = code;
    _analyticsService->SendEvent(RPC_CALL_EVENT, 1.0f, &parameters);
    return true;
}

engine::Task<ResponsePtr> SocialAnalyticsManager::Wrap(engine::Task<ResponsePtr> call,
                                                       std::string name,
                                                       std::function<ResponsePtr()> newResponse) {
    const std::shared_ptr<IRequestWrapper> self = shared_from_this();
    const double start = engine::Clock::UnscaledTime();
    ResponsePtr response;
    std::exception_ptr error;
    try {
        response = co_await call;
    } catch (...) {
        error = std::current_exception();
        // The fresh response stands in for the one that never arrived, so the report below can
        // read a status and code on both paths. Cancellations land here too and are reported as
        // KO.
        response = newResponse();
        response->status = ResponseStatus::KO;
    }
    TrySendAnalytics(name, static_cast<float>(engine::Clock::UnscaledTime() - start),
                     StatusName(response->status), CodeName(response->code));
    if (error) std::rethrow_exception(error);
    co_return response;
}

}  // namespace pellwick::social
