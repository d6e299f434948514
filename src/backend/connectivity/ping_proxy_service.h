#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/web/web_request.h"
#include "services/core/service.h"

namespace pellwick::backend::connectivity {

enum class PingResult : int32_t {
    Success = 0,
    Timeout = 1,
    Cancelled = 2,
    Error = 3,
    OfflineMode = 4
};

/// The outcome of one ping.
struct PingResponse {
    PingResult Result = PingResult::Error;
    /// "" on success; why it failed otherwise; none when cancelled.
    std::optional<std::string> Details;
    /// The answer's headers on success; none otherwise. Shared by the copies of the answer
    /// that every caller of one ping gets, so that handing it out copies no header.
    std::shared_ptr<const std::vector<engine::WebHeader>> Headers;

    /// Offline mode as a response; nothing hands it out.
    static const PingResponse& OfflineModeResponse();

    /// The value of a header of a successful ping, whatever the case of its name.
    std::optional<std::string> Header(std::string_view name) const;
};

/// The address pinged ("PellwickServices/Core/PingProxy"): a server that answers HEAD quickly
/// and sends "Date".
class PingProxySettings : public engine::Object {
public:
    static PingProxySettings* Instance();
    std::string UriToPing = "http://quorvane.localhost/";
};

/// Whether the device can reach the internet now: one HEAD ping at a time, shared by every
/// caller who asks while it runs, with the last answer kept. The first ping starts as soon as
/// the service is made.
class PingProxyService : public services::Service, public services::IServiceTimeoutOverride {
public:
    static constexpr int32_t ColdTimeout = 5;
    static constexpr int32_t ShortTimeout = 2;

    PingProxyService();

    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// The stored answer when allowed and present; else joins the running ping or starts one.
    engine::Task<PingResponse> PingAsync(bool allowCache);
    bool TryGetLastResponse(PingResponse& response) const;

private:
    engine::Task<void> TryEarlyPing();
    engine::Task<PingResponse> PingAsyncInternal(int32_t timeoutToUse);
    engine::Task<void> CheckForDelayNeeded();
    static const std::string& UriToPing();
    /// Sends the ping's request, the same one each time while the address stands.
    engine::Task<engine::WebResponse> SendPing();
    /// The answer's headers in the list handed out with the answer.
    std::shared_ptr<const std::vector<engine::WebHeader>> KeepHeaders(
        const std::vector<engine::WebHeader>& headers);

    bool _firstPingDelay = true;
    std::optional<engine::Task<PingResponse>> _currentPingTask;
    std::optional<engine::CancellationSource> _cancellationTokenSource;
    std::optional<PingResponse> _lastResponse;
    std::optional<engine::WebRequest> _request;
    std::shared_ptr<std::vector<engine::WebHeader>> _headers;
};

}  // namespace pellwick::backend::connectivity
