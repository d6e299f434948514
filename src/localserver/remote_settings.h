#pragma once

#include "localserver/http_message.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace localserver {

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
    /// The value at a dotted path of the document that a folder of the settings puts together
    /// ("pellwick.quorvane/baseline"), with the edits, as JSON text; none when the folder, a
    /// file of it or the path is missing.
    std::optional<std::string> ValueAt(const std::string& folder,
                                       const std::string& dottedPath) const;

private:
    std::filesystem::path _root;
    mutable std::mutex _lock;
    std::vector<std::pair<std::string, std::string>> _values;
};

}  // namespace localserver
