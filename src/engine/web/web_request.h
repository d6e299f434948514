#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"

namespace engine {

namespace render {
class Image;
}

enum class WebMethod : uint8_t { Get, Head, Post, Put, Patch, Delete };

/// How a request ended.
enum class WebResult : uint8_t {
    InProgress,
    /// An answer came with a status below 400 (a 304 included).
    Success,
    /// No complete answer: the server could not be reached, the time-out passed (the error then
    /// contains "request timeout"), the answer was malformed, or the request was aborted.
    ConnectionError,
    /// The server answered with an error status (400 or above); the body is kept.
    ProtocolError,
    /// The answer came but its content could not be processed (a picture that does not decode,
    /// a body in an encoding that does not unpack).
    DataProcessingError,
};

struct WebHeader {
    std::string name;
    std::string value;
};

/// What one request brought back.
struct WebResponse {
    WebResult result = WebResult::InProgress;
    /// The HTTP status of the last answer, or 0 when none came.
    long status = 0;
    /// Empty on success; otherwise says what went wrong and names the address.
    std::string error;
    /// The address the request was made to, as given.
    std::string url;
    /// The headers of the last answer, in the order they came.
    std::vector<WebHeader> headers;
    /// The body's bytes.
    std::string body;
    /// The decoded picture of an image request that succeeded.
    std::shared_ptr<const render::Image> image;

    bool IsSuccess() const { return result == WebResult::Success; }
    /// The value of a response header, whatever the case of its name ("etag", "ETag"); the last
    /// one when the answer repeats it.
    std::optional<std::string_view> Header(std::string_view name) const;
};

/// One HTTP request, sent asynchronously over libcurl and completed on the game's thread.
///
/// Build it, then `Send`: the task ends at the start of a frame, whatever the outcome (it does
/// not fail for a failed request; look at the response's `result`). A transfer counts in
/// `Workers::InFlight` from `Send` until its task has ended. Disposing of the request, or
/// `Abort`, aborts the transfer; its task then ends with a connection error.
///
/// Requests keep no cookies, follow redirects, and reach only loopback addresses: the host
/// quorvane.localhost is routed to the local server (WebRouting), and any other address that
/// does not resolve to loopback fails with a connection error without being contacted.
/// Main thread.
class WebRequest {
public:
    WebRequest(WebMethod method, std::string url);
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    /// Aborts a transfer that has not ended.
    ~WebRequest();

    static WebRequest Get(std::string url) { return WebRequest(WebMethod::Get, std::move(url)); }
    static WebRequest Head(std::string url) { return WebRequest(WebMethod::Head, std::move(url)); }
    static WebRequest Delete(std::string url) {
        return WebRequest(WebMethod::Delete, std::move(url));
    }
    /// A request whose body is `body`; without a content type the body goes without one.
    static WebRequest Post(std::string url, std::string body = {}, std::string contentType = {});
    static WebRequest Put(std::string url, std::string body = {}, std::string contentType = {});
    static WebRequest Patch(std::string url, std::string body = {}, std::string contentType = {});
    /// A POST of a form body (see EncodeForm), as application/x-www-form-urlencoded.
    static WebRequest PostForm(std::string url, std::string encodedForm);
    /// A GET whose answer is decoded as a PNG or JPEG picture into `WebResponse::image`.
    static WebRequest GetImage(std::string url);

    WebMethod Method() const;
    const std::string& Url() const;

    // The setters below work before the first transfer and between transfers, for a request
    // that is sent again (`Resend`); they throw std::logic_error while a transfer runs.

    /// Sets a request header; a later one of the same name replaces it.
    void SetHeader(std::string name, std::string value);
    /// The body and its content type (empty: none).
    void SetBody(std::string bytes, std::string contentType);
    /// The body, keeping the content type set before: a body moved in allocates nothing.
    void SetBody(std::string bytes);
    /// The body and its content type copied into the room the request keeps: a request sent
    /// again with a body no larger than the largest it carried allocates nothing.
    void CopyBody(std::string_view bytes, std::string_view contentType);
    const std::string& Body() const;
    /// Whole seconds of real time that the transfer may take; 0 (the default) waits for ever.
    void SetTimeout(int seconds);
    int Timeout() const;
    /// The fewest whole seconds a request's time-out lets its transfer take, for every request
    /// sent from now on (0, the default: each keeps its own). For a harness whose machine may be
    /// loaded: a request then times out only against a server that holds its answer on purpose
    /// for longer, not because the machine ran it late. Any thread.
    static void SetMinimumTimeout(int seconds);
    /// How many redirects the request follows (32 unless set); one more fails the transfer.
    void SetRedirectLimit(int redirects);
    /// The address of the answer now arriving, which moves on as redirects are followed; the
    /// request's own address until the first answer.
    std::string CurrentUrl() const;

    /// Takes the body piece by piece on the transfer thread, with the status of the answer it
    /// belongs to, instead of keeping it in the response. Answering false ends the transfer with
    /// a connection error. For downloads too large to hold, or written to disk as they come.
    using BodySink = std::function<bool(long status, std::string_view bytes)>;
    void SetBodySink(BodySink sink);
    /// The body bytes that have arrived so far; any thread.
    int64_t BytesReceived() const;

    /// Starts the transfer. Throws std::logic_error when the request was sent already.
    Task<WebResponse> Send();
    /// Sends the request once more as it stands (method, address, headers, body), once its last
    /// transfer has ended, or for the first time; the room the request and its route took is
    /// kept, so that a request sent again and again, as a ping or a publish with a new body,
    /// allocates nothing more on this thread (await it with `Ended` and read the answer with
    /// `Result`: awaiting the task copies the answer). Throws std::logic_error while a transfer
    /// runs.
    Task<WebResponse> Resend();
    /// Ends the transfer now; nothing once it has ended.
    void Abort();
    bool IsSent() const;
    bool IsDone() const;

    /// The method as it is sent: "GET", "PATCH".
    static std::string_view MethodName(WebMethod method);

    struct Transfer;

private:
    std::shared_ptr<Transfer> _transfer;
};

}  // namespace engine
