#pragma once

#include "localserver/http_message.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

/// The file that a request's path names under a root folder: none when the path is unsafe, or
/// leaves the root through a link, or names nothing.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   const Request& request, size_t firstSegment);

/// Serves a static file under /content/ with its size, an ETag (304 on If-None-Match) and a
/// single byte range (206, or 416 when it lies outside the file).
Response ServeContent(const std::filesystem::path& root, const Request& request);

/// The remote-settings documents under /remote/, with ETags and 304. See Server in server.h for
/// how a document is put together from a folder. The edits of the control interface apply to
/// every document put together this way. Thread-safe.
class RemoteSettings {
public:
    explicit RemoteSettings(std::filesystem::path root) : _root(std::move(root)) {}

    Response Serve(const Request& request) const;
    /// Throws std::invalid_argument for an empty path or a value that is not JSON.
    void SetValue(const std::string& dottedPath, const std::string& json);
    void Clear();

private:
    std::filesystem::path _root;
    mutable std::mutex _lock;
    std::vector<std::pair<std::string, std::string>> _values;
};

/// The quoted entity tag of a text: the start of its SHA-256, in hexadecimal.
std::string EntityTag(std::string_view bytes);

}  // namespace localserver
