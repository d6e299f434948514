/*
 * Runs a named call from its settings to its answer. CallRequest first fixes the request's
 * settings, then applies the throttle, lets the wrapper run DoCallRequest, and finally updates the
 * device cache and the remembered responses. DoCallRequest checks the network and the login's
 * connection, arms the time-out, sends the call and turns any exception of the send into a KO
 * response. Throttle and last answer live in the request object, so they work only for callers
 * that reuse it.
 */
#include "social/package/request_module.h"

#include "backend/connectivity/online_checker_service.h"
#include "engine/async/scheduler.h"
#include "social/package/auth_module.h"
#include "social/package/service_lookup.h"

namespace pellwick::social {

namespace gs = platform::gameserver;

REGISTER_TYPE(ARequestModule, AModule) {}

REGISTER_TYPE(GameServerRequestModule, ARequestModule) {
    type.Field("_gameServerAuthModule", &GameServerRequestModule::_gameServerAuthModule);
}

// Runs its body once per request object, so a configuration that changes later does not reach an
// object already used. The first entry with the name wins.
void ARequestBase::InitializeIfNeeded(const IRequestConfiguration* configuration) {
    if (_isInitialized) return;
    const RequestConfiguration* found = nullptr;
    if (configuration && configuration->requestConfigurations()) {
        for (const auto& entry : *configuration->requestConfigurations()) {
            if (entry.requestName == Name()) {
                found = &entry;
                break;
            }
        }
    }
    // The validity test matters for a request with an empty name: it could match an entry whose
    // name is empty, and then gets the defaults instead. A request on defaults has no Synchronizer
    // and so is never throttled, although the default interval is 1 second.
    if (found && found->IsValid()) {
        Config = *found;
        if (found->timeBetweenRequestsSeconds > 0)
            Synchronizer = std::make_unique<TimeSynchronizer>(
                static_cast<float>(found->timeBetweenRequestsSeconds));
    } else {
        Config = RequestConfiguration(Name());
    }
    _isInitialized = true;
}

std::string ARequestBase::PayloadText() const {
    return Payload ? Payload->ToJson().Write() : std::string("null");
}

engine::Task<ResponsePtr> ARequestModule::CallRequest(std::shared_ptr<ARequestBase> request) {
    request->InitializeIfNeeded(Config());
    if (request->Synchronizer && !request->Synchronizer->NeedSynchro()) {
        // Throttled: this request object's own last answer, or a failure when it has none.
        co_return request->LastResponse ? request->LastResponse : request->NewResponse();
    }
    const std::shared_ptr<IRequestWrapper> wrapper =
        RequestWrapper() ? RequestWrapper() : std::make_shared<DefaultRequestWrapper>();
    // The lambda holds the request by shared_ptr and lets the wrapper build a response of the
    // call's own type without knowing that type.
    ResponsePtr response = co_await wrapper->Wrap(DoCallRequest(request), request->Name(),
                                                  [request] { return request->NewResponse(); });
    if (request->Config.cacheResponse) {
        if (data::DataCacheLocal* store = ServiceLookup::Get<data::DataCacheLocal>()) {
            // The key is built from the name alone, so request objects of the same name share one
            // stored answer.
            const std::string key = ARequestBase::CacheKey(request->Name());
            if (response->status == ResponseStatus::OK) {
                request->StoreCached(*store, key, response);
            } else if (ResponsePtr stored = request->LoadCached(*store, key)) {
                // The stored answer replaces the failure entirely, status and code included, so
                // the caller sees OK. With nothing stored, the KO response goes through.
                response = stored;
            }
        }
    }
    _cachedResponse = response;
    // Set after the cache step, so a throttled call may repeat an answer that came from the
    // device.
    request->LastResponse = response;
    // Failed calls count for the throttle too, as the update does not look at the status.
    if (request->Synchronizer) request->Synchronizer->Update();
    co_return response;
}

engine::Task<void> GameServerRequestModule::HandleTimeout(
    int seconds, std::shared_ptr<engine::CancellationSource> source) {
    co_await HandleTimeoutMilliseconds(seconds * 1000, std::move(source));
}

engine::Task<void> GameServerRequestModule::HandleTimeoutMilliseconds(
    int milliseconds, std::shared_ptr<engine::CancellationSource> source) {
    co_await engine::DelayRealtime(std::chrono::milliseconds(milliseconds));
    // The delay is not cut short when the call ends early, so the source may already be disposed
    // here. The shared_ptr keeps it alive for this test.
    if (!source->IsDisposed() && !source->IsCancellationRequested()) source->Cancel();
}

// Parameters are taken by value because the coroutine suspends: its own copies keep connection and
// request alive until the answer comes.
engine::Task<gs::RpcResult> GameServerRequestModule::CallRpc(
    std::shared_ptr<GameServerConnection> connection, std::shared_ptr<ARequestBase> request,
    std::optional<gs::RetryConfiguration> retries, engine::CancellationToken token) {
    const std::shared_ptr<gs::Session> session = co_await connection->AsyncGetSession();
    co_return co_await connection->Client()->RpcAsync(session, request->Name(),
                                                      request->PayloadText(), retries, token);
}

engine::Task<ResponsePtr> GameServerRequestModule::DoCallRequest(
    std::shared_ptr<ARequestBase> request) {
    // Starts as KO, so the early returns below set only code and message.
    ResponsePtr response = request->NewResponse();
    auto* checker = ServiceLookup::Get<backend::connectivity::OnlineCheckerService>();
    if (!checker || !co_await checker->IsOnline()) {
        response->code = RequestResponseCode::NO_CONNECTION;
        response->message = "OnlineChecker: no connection";
        co_return response;
    }
    const std::shared_ptr<GameServerConnection> connection =
        _gameServerAuthModule ? _gameServerAuthModule->GameServerConnection() : nullptr;
    if (!connection) {
        response->code = RequestResponseCode::NO_CONNECTION;
        response->message = "Connection is null";
        co_return response;
    }
    std::shared_ptr<engine::CancellationSource> source;
    engine::CancellationToken token;
    if (request->Config.timeoutSeconds >= 1) {
        source = std::make_shared<engine::CancellationSource>();
        token = source->Token();
        // Not awaited, so the timer runs beside the call. Getting the session counts against the
        // limit, but the online check above does not.
        HandleTimeout(request->Config.timeoutSeconds, source);
    }
    std::optional<gs::RetryConfiguration> retries;
    // Needs at least 1 retry and a delay above 100 ms. The defaults, 3 and 500, pass; a delay of
    // exactly 100 sends no retry settings.
    if (request->Config.retryTimes >= 1 && request->Config.retryDelayMs > 100)
        retries = gs::RetryConfiguration{request->Config.retryDelayMs, request->Config.retryTimes};
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        const gs::RpcResult result = co_await CallRpc(connection, request, retries, token);
        // An empty payload leaves the initial KO response in place.
        if (!result.payload.empty()) response = request->ReadResponse(result.payload);
    } catch (const engine::OperationCanceled&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (cancelled) {
        response->code = RequestResponseCode::CANCELLED;
        response->message = "Request cancelled";
    } else if (failure) {
        RequestResponseExtension::FromException(*response, failure);
    }
    // Tells the pending timer that the call has ended, so it no longer cancels.
    if (source) source->Dispose();
    co_return response;
}

}  // namespace pellwick::social
