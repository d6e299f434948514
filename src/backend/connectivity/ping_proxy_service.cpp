#include "backend/connectivity/ping_proxy_service.h"

#include <chrono>

#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::backend::connectivity {

namespace {
// On the desktop every address the game uses is served over loopback, which is always
// reachable; a failed connection is what tells the game it is offline.
bool InternetReachable() { return true; }
}  // namespace

std::optional<std::string> PingResponse::Header(std::string_view name) const {
    if (!Headers) return std::nullopt;
    std::optional<std::string> found;
    for (const engine::WebHeader& header : *Headers) {
        if (engine::CaseBlindEqual()(header.name, name)) found = header.value;
    }
    return found;
}

const PingResponse& PingResponse::OfflineModeResponse() {
    static const PingResponse response{PingResult::OfflineMode, "Offline mode is set in config.",
                                       nullptr};
    return response;
}

PingProxySettings* PingProxySettings::Instance() {
    static engine::Ref<PingProxySettings> kept;
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<PingProxySettings>(
            "PellwickServices/Core", "PingProxy");
    }
    return kept.Get();
}

std::string PingProxyService::UriToPing() {
    const PingProxySettings* settings = PingProxySettings::Instance();
    return settings ? settings->UriToPing : PingProxySettings().UriToPing;
}

PingProxyService::PingProxyService() { TryEarlyPing(); }

engine::Task<void> PingProxyService::TryEarlyPing() {
    try {
        co_await engine::Yield();
        co_await PingAsync(true);
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "PingProxyService");
    }
}

engine::Task<services::ServiceInitializationResponse> PingProxyService::AsyncInit() {
    co_await PingAsync(true);
    co_return services::ServiceInitializationResponse::Success();
}

void PingProxyService::ResetService() {
    if (_cancellationTokenSource && !_cancellationTokenSource->IsDisposed()) {
        if (!_cancellationTokenSource->IsCancellationRequested())
            _cancellationTokenSource->Cancel();
        _cancellationTokenSource->Dispose();
    }
    _lastResponse.reset();
}

bool PingProxyService::TryGetLastResponse(PingResponse& response) const {
    if (!_lastResponse) return false;
    response = *_lastResponse;
    return true;
}

engine::Task<PingResponse> PingProxyService::PingAsync(bool allowCache) {
    if (allowCache && _lastResponse) co_return *_lastResponse;
    if (!_currentPingTask || _currentPingTask->IsCompleted()) {
        const int32_t timeout = _lastResponse && _lastResponse->Result == PingResult::Success
                                    ? ShortTimeout
                                    : ColdTimeout;
        _currentPingTask = PingAsyncInternal(timeout);
    }
    const engine::Task<PingResponse> running = *_currentPingTask;
    PingResponse response = co_await running;
    _lastResponse = response;
    co_return response;
}

engine::Task<void> PingProxyService::CheckForDelayNeeded() {
    if (!_firstPingDelay) co_return;
    _firstPingDelay = false;
    co_await engine::DelayRealtime(std::chrono::milliseconds(200));
}

engine::Task<PingResponse> PingProxyService::PingAsyncInternal(int32_t timeoutToUse) {
    if (!InternetReachable())
        co_return PingResponse{PingResult::Error, "Network not reachable.", nullptr};
    co_await CheckForDelayNeeded();
    if (_cancellationTokenSource && !_cancellationTokenSource->IsDisposed()) {
        if (!_cancellationTokenSource->IsCancellationRequested())
            _cancellationTokenSource->Cancel();
        _cancellationTokenSource->Dispose();
    }
    _cancellationTokenSource.emplace();
    const engine::CancellationToken token = _cancellationTokenSource->Token();

    engine::WebRequest request = engine::WebRequest::Head(UriToPing());
    const engine::Task<engine::WebResponse> sent = request.Send();
    // One wait for the whole ping, which ends with the answer as soon as it lands, at the
    // time-out or on cancellation: a frame spent waiting for the answer costs nothing.
    engine::CancellationSource limit;
    const engine::CancellationRegistration link = token.Register([&limit] { limit.Cancel(); });
    const engine::Task<void> timeout =
        engine::DelayRealtime(std::chrono::seconds(timeoutToUse), limit.Token());
    if (!sent.IsCompleted() && !token.IsCancellationRequested())
        co_await engine::WhenAny({sent, timeout});
    limit.Cancel();
    if (token.IsCancellationRequested())
        co_return PingResponse{PingResult::Cancelled, std::nullopt, nullptr};
    if (!sent.IsCompleted()) {
        co_return PingResponse{PingResult::Timeout,
                               "Request timed out after " + std::to_string(timeoutToUse) + "s.",
                               nullptr};
    }
    const engine::WebResponse& response = sent.Result();
    if (response.IsSuccess()) {
        co_return PingResponse{
            PingResult::Success, "",
            std::make_shared<const std::vector<engine::WebHeader>>(response.headers)};
    }
    co_return PingResponse{PingResult::Error, response.error, nullptr};
}

REGISTER_TYPE(PingProxySettings, engine::Object) {
    type.FullName("Pellwick.PingProxy.PingProxySettings")
        .Field("UriToPing", &PingProxySettings::UriToPing);
}
REGISTER_TYPE(PingProxyService, services::Service) {
    type.FullName("Pellwick.PingProxy.PingProxyService")
        .Interface<services::IServiceTimeoutOverride>();
}

}  // namespace pellwick::backend::connectivity
