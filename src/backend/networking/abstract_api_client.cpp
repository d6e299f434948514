/*
 * Sends web requests for REST clients and tracks those not yet released. The Send methods build a
 * record and end in `SendRequest`, which lists it in `_requests`, starts it, waits and moves the
 * answer in. `DisposeRequest`, `ReturnRequest` and `CancelPendingRequests` take entries off that
 * list, and absence from it is what counts as disposed. Records from `TakeRequest` circulate
 * through `_idleRequests`, and body and header maps through two `DictionaryProvider` pools.
 */
#include "backend/networking/abstract_api_client.h"

#include <algorithm>

#include "engine/async/task_end.h"
#include "engine/reflect/type_registry.h"
#include "engine/web/url_encoding.h"

namespace pellwick::backend::networking {

// The map returned last is handed out first. An empty pool yields a fresh map with room for
// `_defaultCapacity` entries, which the pool learns of only when it is given back.
RequestMap DictionaryProvider::GetDictionary() {
    std::lock_guard guard(_lock);
    if (_dictionaryCache.empty()) {
        RequestMap made;
        made.reserve(_defaultCapacity);
        return made;
    }
    RequestMap idle = std::move(_dictionaryCache.back());
    _dictionaryCache.pop_back();
    return idle;
}

void DictionaryProvider::ReturnDictionary(RequestMap map) {
    map.clear();
    std::lock_guard guard(_lock);
    _dictionaryCache.push_back(std::move(map));
}

bool DictionaryProvider::IsCapacityOnOverflow() const {
    std::lock_guard guard(_lock);
    return _dictionaryCache.size() > _defaultCapacity;
}

size_t DictionaryProvider::IdleCount() const {
    std::lock_guard guard(_lock);
    return _dictionaryCache.size();
}

AbstractApiClient::AbstractApiClient() {
    _requests.reserve(DEFAULT_CAPACITY);
    _idleRequests.reserve(IDLE_CAPACITY);
}

engine::Task<ApiRequestPtr> AbstractApiClient::SendGetRequest(std::string uri) {
    return SendRequest(std::make_shared<ApiRequest>(engine::WebRequest::Get(std::move(uri))));
}

engine::Task<ApiRequestPtr> AbstractApiClient::SendPostRequest(std::string uri,
                                                               std::optional<RequestMap> body,
                                                               std::optional<RequestMap> headers) {
    std::string bytes;
    if (body) {
        std::vector<std::pair<std::string, std::string>> fields;
        for (const auto& [key, value] : *body) {
            if (!value.empty()) fields.emplace_back(key, value);
        }
        bytes = engine::EncodeForm(fields);
        // `fields` holds copies and is already encoded, so the map can go back to the pool before
        // the request is sent.
        ReturnRequestBody(std::move(*body));
    }
    return SendRawPostRequest(std::move(uri), std::move(bytes), std::move(headers));
}

engine::Task<ApiRequestPtr> AbstractApiClient::SendJsonPostRequest(std::string uri, std::string json,
                                                                   std::optional<RequestMap> headers) {
    return SendRawPostRequest(std::move(uri), std::move(json), std::move(headers),
                              "application/json");
}

engine::Task<ApiRequestPtr> AbstractApiClient::SendRawPostRequest(std::string uri, std::string bytes,
                                                                  std::optional<RequestMap> headers,
                                                                  std::string contentType) {
    engine::WebRequest web(engine::WebMethod::Post, std::move(uri));
    // Without bytes a given content type is dropped too, since it is set only together with a
    // body.
    if (!bytes.empty()) {
        web.SetBody(std::move(bytes),
                    contentType.empty() ? "application/x-www-form-urlencoded" : contentType);
    }
    if (headers) {
        for (const auto& [name, value] : *headers) web.SetHeader(name, value);
        ReturnRequestHeader(std::move(*headers));
    }
    return SendRequest(std::make_shared<ApiRequest>(std::move(web)));
}

engine::Task<ApiRequestPtr> AbstractApiClient::SendGetTextureRequest(std::string uri) {
    return SendRequest(std::make_shared<ApiRequest>(engine::WebRequest::GetImage(std::move(uri))));
}

engine::Task<ApiRequestPtr> AbstractApiClient::SendRequest(ApiRequestPtr request) {
    const engine::Task<engine::WebResponse> sent = StartRequest(request);
    co_await engine::Ended(sent);
    TakeAnswer(*request, sent);
    co_return request;
}

engine::Task<engine::WebResponse> AbstractApiClient::StartRequest(const ApiRequestPtr& request) {
    // The web layer keeps no cookies, so nothing travels from one request to the next.
    request->request.SetTimeout(Timeout);
    {
        // Listed before it is sent, so `CancelPendingRequests` can find it from the start. Each
        // send adds an entry, even for a record already listed.
        std::lock_guard guard(_requestsLock);
        _requests.push_back(request);
    }
    return request->request.Resend();
}

// Call it only once `sent` has ended: the stored value is dereferenced unchecked, and it is left
// moved-from, so the answer can be taken just once.
void AbstractApiClient::TakeAnswer(ApiRequest& request,
                                   const engine::Task<engine::WebResponse>& sent) {
    // The answer moves into the record: awaiting the task would copy it, body and headers. The
    // task is this record's alone.
    request.response = std::move(*sent.State()->value);
}

ApiRequestPtr AbstractApiClient::TakeRequest(engine::WebMethod method, std::string_view url) {
    for (size_t i = _idleRequests.size(); i-- > 0;) {
        const engine::WebRequest& idle = _idleRequests[i]->request;
        if (idle.Method() != method || idle.Url() != url) continue;
        ApiRequestPtr taken = std::move(_idleRequests[i]);
        // Erasing in place keeps the rest oldest first, the order `ReturnRequest` relies on when
        // it evicts.
        _idleRequests.erase(_idleRequests.begin() + std::ptrdiff_t(i));
        return taken;
    }
    auto made = std::make_shared<ApiRequest>(engine::WebRequest(method, std::string(url)));
    made->reusable = true;
    return made;
}

void AbstractApiClient::ReturnRequest(ApiRequestPtr request) {
    if (!request || !request->reusable) return;
    // A request still in flight must not become idle, or `TakeRequest` could hand it out before
    // its answer is in. One never sent passes and is kept.
    if (request->request.IsSent() && !request->request.IsDone()) return;
    {
        std::lock_guard guard(_requestsLock);
        // Removes every entry of the record, which has several if it was sent more than once
        // before being given back.
        std::erase(_requests, request);
    }
    // With 8 idle already, the one returned longest ago goes first, so the list never grows past
    // 8.
    if (_idleRequests.size() >= IDLE_CAPACITY) _idleRequests.erase(_idleRequests.begin());
    _idleRequests.push_back(std::move(request));
}

void AbstractApiClient::CancelPendingRequests() {
    std::vector<ApiRequestPtr> cancelled;
    {
        std::lock_guard guard(_requestsLock);
        // Swapping the list out keeps the aborts below outside the lock. The mutex is not
        // recursive, so code run by an abort that came back to this client would otherwise block.
        // The requests already count as disposed when they are aborted.
        cancelled.swap(_requests);
    }
    for (const ApiRequestPtr& request : cancelled) request->request.Abort();
}

size_t AbstractApiClient::PendingCount() const {
    std::lock_guard guard(_requestsLock);
    return _requests.size();
}

void AbstractApiClient::DisposeRequest(const ApiRequestPtr& request) {
    if (!request) return;
    {
        std::lock_guard guard(_requestsLock);
        std::erase(_requests, request);
    }
    request->request.Abort();
}

// Tests only for absence from the list, so a request never sent counts as disposed, while one that
// has ended but was not released does not.
bool AbstractApiClient::IsDisposed(const ApiRequestPtr& request) const {
    std::lock_guard guard(_requestsLock);
    return std::find(_requests.begin(), _requests.end(), request) == _requests.end();
}

// These names are spelled out and do not follow the C++ namespace, so moving or renaming a class
// leaves them unchanged.
REGISTER_TYPE(AbstractApiClient, engine::Object) { type.FullName("Pellwick.Networking.AbstractApiClient"); }
REGISTER_TYPE(BasicApiClient, AbstractApiClient) { type.FullName("Pellwick.Networking.BasicApiClient"); }

}  // namespace pellwick::backend::networking
