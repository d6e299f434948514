#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/web/web_request.h"

namespace pellwick::backend::networking {

/// A request body or header map: insertion-ordered, keys ignoring case.
using RequestMap = engine::CaseBlindOrderedMap<std::string>;

/// One web request of a client and, once it has ended, its response.
struct ApiRequest {
    explicit ApiRequest(engine::WebRequest made) : request(std::move(made)) {}
    engine::WebRequest request;
    engine::WebResponse response;
    /// The bearer token the request's authorization header carries; none before one is set.
    std::optional<std::string> token;
    /// Whether the request goes back to its client's idle requests when given back, to be sent
    /// again to its address.
    bool reusable = false;
};
using ApiRequestPtr = std::shared_ptr<ApiRequest>;

/// A pool of request maps, so that a steady flow of requests allocates none.
class DictionaryProvider {
public:
    explicit DictionaryProvider(size_t defaultCapacity) : _defaultCapacity(defaultCapacity) {}

    /// An idle map, or a new one.
    RequestMap GetDictionary();
    /// Clears the map and keeps it for the next request.
    void ReturnDictionary(RequestMap map);
    /// Whether more maps are idle than the default capacity.
    bool IsCapacityOnOverflow() const;
    size_t IdleCount() const;

private:
    mutable std::mutex _lock;
    std::vector<RequestMap> _dictionaryCache;
    size_t _defaultCapacity;
};

/// The base of every REST client: sends web requests, keeps those in flight, applies the
/// client's time-out and lends pooled bodies and header maps. Its operations report nothing
/// themselves: a send ends with the finished request whatever happened, and the caller reads
/// the response and releases the request with `DisposeRequest`. Main thread.
class AbstractApiClient : public engine::Object {
public:
    static constexpr int DEFAULT_TIMEOUT = 5;
    static constexpr size_t DEFAULT_CAPACITY = 16;
    static constexpr size_t IDLE_CAPACITY = 8;

    /// The client's class name, for logs and analytics.
    virtual std::string Name() const = 0;

    /// Disposes every request in flight; their sends end, and they count as disposed.
    void CancelPendingRequests();
    size_t PendingCount() const;

    /// Seconds each request may take, applied when it is sent.
    int Timeout = DEFAULT_TIMEOUT;

protected:
    AbstractApiClient();

    engine::Task<ApiRequestPtr> SendGetRequest(std::string uri);
    /// A form POST: entries with empty values are left out, and no entries send no body.
    engine::Task<ApiRequestPtr> SendPostRequest(std::string uri, std::optional<RequestMap> body,
                                                std::optional<RequestMap> headers = {});
    engine::Task<ApiRequestPtr> SendJsonPostRequest(std::string uri, std::string json,
                                                    std::optional<RequestMap> headers = {});
    /// A raw POST; bytes without a content type go as a form.
    engine::Task<ApiRequestPtr> SendRawPostRequest(std::string uri, std::string bytes,
                                                   std::optional<RequestMap> headers = {},
                                                   std::string contentType = {});
    engine::Task<ApiRequestPtr> SendGetTextureRequest(std::string uri);
    /// Sends and waits; the request stays pending until it is disposed.
    engine::Task<ApiRequestPtr> SendRequest(ApiRequestPtr request);
    /// `SendRequest` without a coroutine of its own, for a caller that is one: it starts the
    /// send, the caller waits for its task to end (`engine::Ended`), then `TakeAnswer` moves the
    /// answer into the request's record.
    engine::Task<engine::WebResponse> StartRequest(const ApiRequestPtr& request);
    static void TakeAnswer(ApiRequest& request, const engine::Task<engine::WebResponse>& sent);

    void DisposeRequest(const ApiRequestPtr& request);
    bool IsDisposed(const ApiRequestPtr& request) const;

    /// An idle request of this client with this method and address, to be sent again in the
    /// room it kept (its route, headers, body and answer), or a new one that will be kept: a
    /// request sent again and again, as an upload, then allocates nothing. Give it back with
    /// `ReturnRequest` once its answer has been read; until then it is the caller's alone.
    ApiRequestPtr TakeRequest(engine::WebMethod method, std::string_view url);
    /// Keeps a reusable request that has ended for the next one to its address; any other is let
    /// go. The fewest recently used are let go beyond `IDLE_CAPACITY`.
    void ReturnRequest(ApiRequestPtr request);
    size_t IdleRequestCount() const { return _idleRequests.size(); }

    RequestMap GetRequestBody() { return _requestBodyCache.GetDictionary(); }
    RequestMap GetRequestHeader() { return _requestHeaderCache.GetDictionary(); }
    void ReturnRequestBody(RequestMap map) { _requestBodyCache.ReturnDictionary(std::move(map)); }
    void ReturnRequestHeader(RequestMap map) {
        _requestHeaderCache.ReturnDictionary(std::move(map));
    }

private:
    mutable std::mutex _requestsLock;
    std::vector<ApiRequestPtr> _requests;
    std::vector<ApiRequestPtr> _idleRequests;  // oldest first
    DictionaryProvider _requestBodyCache{DEFAULT_CAPACITY};
    DictionaryProvider _requestHeaderCache{DEFAULT_CAPACITY};
};

/// A client of plain absolute addresses.
class BasicApiClient : public AbstractApiClient {
public:
    std::string Name() const override { return "BasicApiClient"; }

    using AbstractApiClient::DisposeRequest;
    using AbstractApiClient::GetRequestBody;
    using AbstractApiClient::GetRequestHeader;
    using AbstractApiClient::SendGetRequest;
    using AbstractApiClient::SendJsonPostRequest;
    using AbstractApiClient::SendPostRequest;
};

}  // namespace pellwick::backend::networking
