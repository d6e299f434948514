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

const std::string& PingProxyService::UriToPing() {
    if (const PingProxySettings* settings = PingProxySettings::Instance())
        return settings->UriToPing;
    static const PingProxySettings defaults;
    return defaults.UriToPing;
}

engine::Task<engine::WebResponse> PingProxyService::SendPing() {
    const std::string& uri = UriToPing();
    // The same request goes again while the address stands, its room and route kept; one
    // still running (a late answer after a time-out) is let go, which aborts it.
    if (!_request || _request->Url() != uri || (_request->IsSent() && !_request->IsDone()))
        _request.emplace(engine::WebRequest::Head(uri));
    return _request->Resend();
}

std::shared_ptr<const std::vector<engine::WebHeader>> PingProxyService::KeepHeaders(
    const std::vector<engine::WebHeader>& headers) {
    // The list of the last answer is written over when nobody but the kept answer holds it,
    // reusing the room of its texts; else the callers keep theirs and a new list is made.
    const long holders = 1 + long(_lastResponse && _lastResponse->Headers == _headers);
    if (!_headers || _headers.use_count() > holders)
        _headers = std::make_shared<std::vector<engine::WebHeader>>();
    _headers->resize(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) {
        (*_headers)[i].name.assign(headers[i].name);
        (*_headers)[i].value.assign(headers[i].value);
    }
    return _headers;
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

    const engine::Task<engine::WebResponse> sent = SendPing();
    // One wait for the whole ping, which ends with the answer as soon as it lands, at the
    // time-out or on cancellation: a frame spent waiting for the answer costs nothing.
    engine::CancellationSource limit;
    const engine::CancellationRegistration link = token.Register([&limit] { limit.Cancel(); });
    const engine::Task<void> timeout =
        engine::DelayRealtime(std::chrono::seconds(timeoutToUse), limit.Token());
    if (!sent.IsCompleted() && !token.IsCancellationRequested())
        co_await engine::WhenAny({sent, timeout});
    limit.Cancel();
    if (!sent.IsCompleted()) _request.reset();
    if (token.IsCancellationRequested())
        co_return PingResponse{PingResult::Cancelled, std::nullopt, nullptr};
    if (!sent.IsCompleted()) {
        co_return PingResponse{PingResult::Timeout,
                               "Request timed out after " + std::to_string(timeoutToUse) + "s.",
                               nullptr};
    }
    const engine::WebResponse& response = sent.Result();
    if (response.IsSuccess()) {
        co_return PingResponse{PingResult::Success, "", KeepHeaders(response.headers)};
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
