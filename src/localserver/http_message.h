#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace localserver {

using Fields = std::vector<std::pair<std::string, std::string>>;

/// One HTTP request as the routes see it.
struct Request {
    std::string method;  // upper case: "GET", "POST", ...
    std::string target;  // as received, query included
    /// The path's segments, percent-decoded. A segment that decodes to ".", "..", or holds "/",
    /// "\" or NUL makes the path unsafe: no route reads a file for it.
    std::vector<std::string> segments;
    bool safePath = true;
    Fields query;    // decoded, in order
    Fields headers;  // names in lower case, in order
    std::string body;
    std::string peer;  // the client's address

    std::optional<std::string> Header(std::string_view lowerName) const;
    std::optional<std::string> QueryValue(std::string_view name) const;
    /// "/" and the segments joined by "/".
    std::string Path() const;
};

/// One HTTP answer; the server adds "Date", "Content-Length" and the keep-alive headers.
struct Response {
    int status = 200;
    std::string contentType;
    std::string body;
    Fields headers;

    static Response Json(int status, std::string body);
    static Response Text(int status, std::string body);
};

/// Completes a request; call it exactly once, from any thread.
using Respond = std::function<void(Response)>;

/// Percent-decoding ("+" stays "+"); none for a malformed escape.
std::optional<std::string> PercentDecode(std::string_view text);
/// Decodes "a=1&b=2" as sent in a URL query or an application/x-www-form-urlencoded body, where
/// "+" stands for a space. None when an escape is malformed.
std::optional<Fields> DecodeForm(std::string_view text);
/// Fills the path, segments and query of a request from its target.
void SplitTarget(Request& request);

}  // namespace localserver
