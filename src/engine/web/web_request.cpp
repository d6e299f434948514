#include "engine/web/web_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <fmt/format.h>

#include "engine/async/completion_source.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/text/unicode.h"
#include "engine/web/web_routing.h"

namespace engine {

struct WebRequest::Transfer {
    // Set on the game's thread before the transfer starts, read-only afterwards.
    WebMethod method = WebMethod::Get;
    std::string url;
    std::vector<WebHeader> headers;
    std::string body;
    std::string contentType;
    int timeout = 0;
    int effectiveTimeout = 0;  // `timeout` raised to the minimum as the transfer starts
    long maxRedirects = 32;
    bool image = false;
    WebRequest::BodySink sink;
    std::string connectTo;  // the local server's route, when the host is quorvane.localhost
    // What the route was made from, kept so that sending the request again makes it only when
    // the local server has moved: whether the address was parsed, its host when that host is
    // quorvane.localhost (empty for any other), and the server's address the route leads to.
    bool routeParsed = false;
    std::string routeHost;
    std::string routeAddress;

    // The game's thread only.
    CompletionSource<WebResponse> source;
    bool sent = false;
    bool done = false;

    std::atomic<bool> aborted{false};
    std::atomic<int64_t> received{0};
    // Written by the transfer thread at each answer, read by the game's.
    mutable std::mutex currentUrlMutex;
    std::string currentUrl;

    // The transfer thread only.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_slist* connectList = nullptr;
    WebResponse response;
    std::string statusLine;
    long liveStatus = 0;  // the status of the answer whose body is arriving
    std::string refusedAddress;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

using Transfer = WebRequest::Transfer;

std::atomic<int>& MinimumTimeout() {
    static std::atomic<int> seconds{0};
    return seconds;
}

// ---- Callbacks (on the transfer thread) ---------------------------------------------------

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view bytes(data, size * count);
    // A refused piece makes curl end the transfer with a write error.
    if (transfer.sink && !transfer.sink(transfer.liveStatus, bytes)) return 0;
    if (!transfer.sink) transfer.response.body.append(bytes);
    transfer.received.fetch_add(int64_t(bytes.size()), std::memory_order_relaxed);
    return bytes.size();
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or a 100 Continue): only the last one's headers count.
        transfer.statusLine = std::string(Trim(line));
        if (char* effective = nullptr;
            curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
            effective) {
            const std::lock_guard lock(transfer.currentUrlMutex);
            transfer.currentUrl = effective;
        }
        transfer.response.headers.clear();
        const size_t space = transfer.statusLine.find(' ');
        transfer.liveStatus =
            space == std::string::npos ? 0 : std::atol(transfer.statusLine.c_str() + space + 1);
        return line.size();
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        transfer.response.headers.push_back(
            {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    }
    return line.size();
}

bool IsLoopback(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    return text;
}

/// Every connection passes here: the game contacts nothing but loopback.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    if (!IsLoopback(&address->addr)) {
        static_cast<Transfer*>(user)->refusedAddress = AddressText(&address->addr);
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// ---- Outcome ----------------------------------------------------------------------------

WebResponse Classify(Transfer& transfer, CURLcode code) {
    WebResponse response = std::move(transfer.response);
    response.url = transfer.url;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    const std::string detail =
        transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
    const auto fail = [&](WebResult result, std::string error) {
        response.result = result;
        response.error = std::move(error);
    };
    if (!transfer.refusedAddress.empty()) {
        fail(WebResult::ConnectionError,
             fmt::format("{} was not contacted: {} is not a loopback address", transfer.url,
                         transfer.refusedAddress));
        return response;
    }
    switch (code) {
        case CURLE_OK:
            if (response.status >= 400) {
                fail(WebResult::ProtocolError, transfer.statusLine.empty()
                                                   ? fmt::format("HTTP {}", response.status)
                                                   : transfer.statusLine);
            } else {
                response.result = WebResult::Success;
            }
            break;
        case CURLE_OPERATION_TIMEDOUT:
            fail(WebResult::ConnectionError,
                 fmt::format("request timeout: {} gave no complete answer within {} s",
                             transfer.url, transfer.effectiveTimeout));
            break;
        case CURLE_BAD_CONTENT_ENCODING:
            fail(WebResult::DataProcessingError,
                 fmt::format("the answer from {} cannot be unpacked: {}", transfer.url, detail));
            break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
            fail(WebResult::ConnectionError,
                 fmt::format("malformed answer from {}: {}", transfer.url, detail));
            break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
            fail(WebResult::ConnectionError,
                 fmt::format("cannot reach {}: {}", transfer.url, detail));
            break;
        default:
            fail(WebResult::ConnectionError,
                 fmt::format("the request to {} failed: {}", transfer.url, detail));
            break;
    }
    return response;
}

/// Hands a finished transfer's response to the game's thread.
void Deliver(const std::shared_ptr<Transfer>& transfer, WebResponse response) {
    MainThread::Post([transfer, response = std::move(response)]() mutable {
        if (transfer->image && response.IsSuccess()) {
            try {
                const std::vector<uint8_t> bytes(response.body.begin(), response.body.end());
                response.image =
                    std::make_shared<const render::Image>(render::DecodeImage(bytes, response.url));
            } catch (const std::exception& error) {
                response.result = WebResult::DataProcessingError;
                response.error = fmt::format("the picture from {} cannot be read: {}", response.url,
                                             error.what());
            }
        }
        transfer->done = true;
        transfer->source.TrySetResult(std::move(response));
        Workers::EndExternal();
    });
}

WebResponse Failure(const Transfer& transfer, std::string error) {
    WebResponse response;
    response.url = transfer.url;
    response.result = WebResult::ConnectionError;
    response.error = std::move(error);
    return response;
}

// ---- The transfer thread ----------------------------------------------------------------

/// One thread that runs every transfer side by side through a curl multi handle, so that a slow
/// server holds up no other request.
class TransferThread {
public:
    static TransferThread& Get() {
        static TransferThread* thread = new TransferThread;  // lives to the end of the process
        return *thread;
    }

    void Start(std::shared_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(_mutex);
            _incoming.push_back(std::move(transfer));
        }
        curl_multi_wakeup(_multi);
    }

    void Wake() { curl_multi_wakeup(_multi); }

private:
    TransferThread() {
        // Both lists start with room for a burst of requests: they trade places, so a list
        // that has never held one may be the next to take a request on the game's thread.
        _incoming.reserve(kQueuedAhead);
        _taking.reserve(kQueuedAhead);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        _multi = curl_multi_init();
        _thread = std::thread([this] { Loop(); });
        _thread.detach();
    }

    void Loop() {
        for (;;) {
            TakeIncoming();
            DropAborted();
            int running = 0;
            curl_multi_perform(_multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
                if (message->msg == CURLMSG_DONE)
                    Finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
    }

    void TakeIncoming() {
        // The two lists trade places, each keeping its room, so that queueing a request
        // allocates nothing once they have grown.
        std::vector<std::shared_ptr<Transfer>>& incoming = _taking;
        {
            std::lock_guard lock(_mutex);
            incoming.swap(_incoming);
        }
        for (std::shared_ptr<Transfer>& transfer : incoming) {
            if (transfer->aborted) {
                Deliver(transfer, Failure(*transfer, fmt::format("the request to {} was aborted",
                                                                 transfer->url)));
                continue;
            }
            Configure(*transfer);
            curl_multi_add_handle(_multi, transfer->easy);
            _active.push_back(std::move(transfer));
        }
        incoming.clear();
    }

    void DropAborted() {
        for (size_t i = 0; i < _active.size();) {
            if (_active[i]->aborted) {
                std::shared_ptr<Transfer> transfer = _active[i];
                Release(*transfer);
                Deliver(transfer, Failure(*transfer, fmt::format("the request to {} was aborted",
                                                                 transfer->url)));
            } else {
                ++i;
            }
        }
    }

    void Finish(CURL* easy, CURLcode code) {
        for (const std::shared_ptr<Transfer>& active : _active) {
            if (active->easy != easy) continue;
            std::shared_ptr<Transfer> transfer = active;
            WebResponse response = Classify(*transfer, code);
            Release(*transfer);
            Deliver(transfer, std::move(response));
            return;
        }
    }

    /// Takes a transfer off the multi handle and frees its curl state.
    void Release(Transfer& transfer) {
        curl_multi_remove_handle(_multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        curl_slist_free_all(transfer.headerList);
        curl_slist_free_all(transfer.connectList);
        transfer.easy = nullptr;
        transfer.headerList = nullptr;
        transfer.connectList = nullptr;
        std::erase_if(_active, [&](const std::shared_ptr<Transfer>& each) {
            return each.get() == &transfer;
        });
    }

    static void Configure(Transfer& transfer) {
        CURL* easy = curl_easy_init();
        transfer.easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, transfer.maxRedirects);
        // No proxy from the environment: requests go straight to loopback.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quorvane/" QUORVANE_VERSION);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        if (transfer.effectiveTimeout > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT, long(transfer.effectiveTimeout));
        if (!transfer.connectTo.empty()) {
            transfer.connectList = curl_slist_append(nullptr, transfer.connectTo.c_str());
            curl_easy_setopt(easy, CURLOPT_CONNECT_TO, transfer.connectList);
        }
        ConfigureMethod(transfer);
        ConfigureHeaders(transfer);
    }

    static void ConfigureMethod(Transfer& transfer) {
        CURL* easy = transfer.easy;
        const WebMethod method = transfer.method;
        if (method == WebMethod::Head) {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            return;
        }
        const bool carriesBody = method == WebMethod::Post || method == WebMethod::Put ||
                                 method == WebMethod::Patch || !transfer.body.empty();
        if (carriesBody) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
        }
        if (method != WebMethod::Get && method != WebMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, WebRequest::MethodName(method).data());
        }
    }

    static void ConfigureHeaders(Transfer& transfer) {
        curl_slist* list = nullptr;
        // curl would otherwise add a form content type to every body and wait for a
        // "100 Continue" before large ones.
        list = curl_slist_append(
            list, transfer.contentType.empty()
                      ? "Content-Type:"
                      : fmt::format("Content-Type: {}", transfer.contentType).c_str());
        list = curl_slist_append(list, "Expect:");
        for (const WebHeader& header : transfer.headers) {
            // "Name;" is curl's way of sending a header with an empty value.
            const std::string line =
                header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            list = curl_slist_append(list, line.c_str());
        }
        transfer.headerList = list;
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPHEADER, list);
    }

    static constexpr size_t kQueuedAhead = 32;

    std::mutex _mutex;
    std::vector<std::shared_ptr<Transfer>> _incoming;
    std::vector<std::shared_ptr<Transfer>> _taking;  // the transfer thread only
    std::vector<std::shared_ptr<Transfer>> _active;  // the transfer thread only
    CURLM* _multi = nullptr;
    std::thread _thread;
};

/// The host of an address on quorvane.localhost over http, as written there; "" for any other
/// address.
std::string LocalHostOf(const std::string& url) {
    CURLU* parsed = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    std::string local;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        std::string_view(scheme) == "http" && EqualsIgnoreCase(host, WebRouting::LocalHost)) {
        local = host;
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return local;
}

/// Makes the transfer's route to the local server for an address on quorvane.localhost, none for
/// any other address, when the server's address is known; answers that address. The route is
/// made again only when the server has moved since.
std::optional<std::string> PrepareRoute(Transfer& transfer) {
    if (!transfer.routeParsed) {
        transfer.routeHost = LocalHostOf(transfer.url);
        transfer.routeParsed = true;
        transfer.routeAddress.clear();
        transfer.connectTo.clear();
    }
    if (transfer.routeHost.empty()) return std::nullopt;
    std::optional<std::string> address = WebRouting::LocalServerAddress();
    if (!address) {
        transfer.connectTo.clear();
        transfer.routeAddress.clear();
        return std::nullopt;
    }
    if (!transfer.connectTo.empty() && *address == transfer.routeAddress) return address;
    transfer.routeAddress = *address;
    transfer.connectTo = fmt::format("{}::{}", transfer.routeHost, *address);
    return address;
}

/// Sets the transfer's route as `PrepareRoute` does; throws std::runtime_error when the address
/// needs a server that is not known.
void Route(Transfer& transfer) {
    if (PrepareRoute(transfer) || transfer.routeHost.empty()) return;
    throw std::runtime_error(
        fmt::format("cannot reach {}: the local server is not running", transfer.url));
}

}  // namespace

// ---- WebResponse ------------------------------------------------------------------------

std::optional<std::string_view> WebResponse::Header(std::string_view name) const {
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        if (EqualsIgnoreCase(it->name, name)) return std::string_view(it->value);
    }
    return std::nullopt;
}

// ---- WebRequest -------------------------------------------------------------------------

WebRequest::WebRequest(WebMethod method, std::string url)
    : _transfer(std::make_shared<Transfer>()) {
    _transfer->method = method;
    _transfer->url = std::move(url);
    // Made with the request rather than at its first send: a request kept to be sent later, an
    // upload's, then sends without allocating.
    PrepareRoute(*_transfer);
}

WebRequest::WebRequest(WebRequest&& other) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        Abort();
        _transfer = std::move(other._transfer);
    }
    return *this;
}

WebRequest::~WebRequest() { Abort(); }

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest request(WebMethod::Post, std::move(url));
    request.SetBody(std::move(body), std::move(contentType));
    return request;
}

WebRequest WebRequest::Put(std::string url, std::string body, std::string contentType) {
    WebRequest request(WebMethod::Put, std::move(url));
    request.SetBody(std::move(body), std::move(contentType));
    return request;
}

WebRequest WebRequest::Patch(std::string url, std::string body, std::string contentType) {
    WebRequest request(WebMethod::Patch, std::move(url));
    request.SetBody(std::move(body), std::move(contentType));
    return request;
}

WebRequest WebRequest::PostForm(std::string url, std::string encodedForm) {
    return Post(std::move(url), std::move(encodedForm), "application/x-www-form-urlencoded");
}

WebRequest WebRequest::GetImage(std::string url) {
    WebRequest request(WebMethod::Get, std::move(url));
    request._transfer->image = true;
    return request;
}

WebMethod WebRequest::Method() const { return _transfer->method; }

const std::string& WebRequest::Url() const { return _transfer->url; }

namespace {

void ThrowWhileRunning(const Transfer& transfer, const char* what) {
    if (transfer.sent && !transfer.done)
        throw std::logic_error(
            fmt::format("{} set while the request to {} runs", what, transfer.url));
}

}  // namespace

void WebRequest::SetHeader(std::string name, std::string value) {
    ThrowWhileRunning(*_transfer, "a header");
    std::erase_if(_transfer->headers,
                  [&](const WebHeader& header) { return EqualsIgnoreCase(header.name, name); });
    _transfer->headers.push_back({std::move(name), std::move(value)});
}

void WebRequest::SetBody(std::string bytes, std::string contentType) {
    ThrowWhileRunning(*_transfer, "a body");
    _transfer->body = std::move(bytes);
    _transfer->contentType = std::move(contentType);
}

void WebRequest::SetBody(std::string bytes) {
    ThrowWhileRunning(*_transfer, "a body");
    _transfer->body = std::move(bytes);
}

void WebRequest::CopyBody(std::string_view bytes, std::string_view contentType) {
    ThrowWhileRunning(*_transfer, "a body");
    _transfer->body.assign(bytes);
    _transfer->contentType.assign(contentType);
}

const std::string& WebRequest::Body() const { return _transfer->body; }

void WebRequest::SetTimeout(int seconds) { _transfer->timeout = std::max(seconds, 0); }

void WebRequest::SetMinimumTimeout(int seconds) { MinimumTimeout() = std::max(seconds, 0); }

int WebRequest::Timeout() const { return _transfer->timeout; }

void WebRequest::SetRedirectLimit(int redirects) {
    _transfer->maxRedirects = std::max(redirects, 0);
}

std::string WebRequest::CurrentUrl() const {
    const std::lock_guard lock(_transfer->currentUrlMutex);
    return _transfer->currentUrl.empty() ? _transfer->url : _transfer->currentUrl;
}

void WebRequest::SetBodySink(BodySink sink) {
    ThrowWhileRunning(*_transfer, "a body sink");
    _transfer->sink = std::move(sink);
}

int64_t WebRequest::BytesReceived() const {
    return _transfer->received.load(std::memory_order_relaxed);
}

Task<WebResponse> WebRequest::Send() {
    Transfer& transfer = *_transfer;
    if (transfer.sent)
        throw std::logic_error(fmt::format("the request to {} was sent twice", transfer.url));
    transfer.sent = true;
    transfer.effectiveTimeout =
        transfer.timeout > 0 ? std::max(transfer.timeout, MinimumTimeout().load()) : 0;
    Workers::BeginExternal();
    try {
        Route(transfer);
    } catch (const std::exception& error) {
        Deliver(_transfer, Failure(transfer, error.what()));
        return transfer.source.Task();
    }
    TransferThread::Get().Start(_transfer);
    return transfer.source.Task();
}

Task<WebResponse> WebRequest::Resend() {
    Transfer& transfer = *_transfer;
    if (!transfer.sent) return Send();
    if (!transfer.done) {
        throw std::logic_error(
            fmt::format("the request to {} was sent again before its answer came", transfer.url));
    }
    // The transfer thread let go of the transfer before its answer was handed over: from here
    // on only this thread touches it.
    transfer.source = CompletionSource<WebResponse>();
    transfer.sent = false;
    transfer.done = false;
    transfer.aborted = false;
    transfer.received = 0;
    {
        const std::lock_guard lock(transfer.currentUrlMutex);
        transfer.currentUrl.clear();
    }
    transfer.response = WebResponse();
    transfer.statusLine.clear();
    transfer.liveStatus = 0;
    transfer.refusedAddress.clear();
    transfer.errorBuffer[0] = 0;
    return Send();
}

void WebRequest::Abort() {
    if (!_transfer || !_transfer->sent || _transfer->done || _transfer->aborted.exchange(true))
        return;
    TransferThread::Get().Wake();
}

bool WebRequest::IsSent() const { return _transfer->sent; }

bool WebRequest::IsDone() const { return _transfer->done; }

std::string_view WebRequest::MethodName(WebMethod method) {
    switch (method) {
        case WebMethod::Get:
            return "GET";
        case WebMethod::Head:
            return "HEAD";
        case WebMethod::Post:
            return "POST";
        case WebMethod::Put:
            return "PUT";
        case WebMethod::Patch:
            return "PATCH";
        case WebMethod::Delete:
            return "DELETE";
    }
    return "GET";
}

}  // namespace engine
