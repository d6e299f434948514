#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/web/web_request.h"

namespace engine {
class JsonValue;
}

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}

namespace pellwick::backend::remote_settings {

/// Where a copy of a remote document came from.
enum class REMOTE_FILE_SOURCE : int32_t {
    NONE = 0,
    DATA_CACHE_LOCAL_FALLBACK = 1,
    DATA_CACHE_UNCHANGED = 2,
    DATA_CACHE_REFRESH_TIMED_OUT = 3,
    DATA_CACHE_REFRESH_FAILED = 4,
    INTERNET = 5,
    SCRIPTABLE_OBJECT = 6,
    FAILED = 7,
};

/// One downloaded or cached remote document.
class CachedRemoteFile {
public:
    CachedRemoteFile() = default;
    CachedRemoteFile(std::string data, std::optional<std::string> etag, REMOTE_FILE_SOURCE source);

    const std::string& Data() const { return data; }
    const std::optional<std::string>& Etag() const { return etag; }
    int64_t DownloadedAt() const { return downloadedAt; }
    REMOTE_FILE_SOURCE Source() const { return _source; }
    void SetSource(REMOTE_FILE_SOURCE source) { _source = source; }
    /// "N/A" before the epoch, else the UTC moment.
    std::string DownloadedAtDate() const;
    /// The tree a downloaded text was checked with, kept for its reader; null for a stored copy.
    const std::shared_ptr<const engine::JsonValue>& Parsed() const { return _parsed; }
    void SetParsed(std::shared_ptr<const engine::JsonValue> parsed) { _parsed = std::move(parsed); }

    std::string data;
    std::optional<std::string> etag;
    int64_t downloadedAt = -1;

private:
    REMOTE_FILE_SOURCE _source = REMOTE_FILE_SOURCE::NONE;
    std::shared_ptr<const engine::JsonValue> _parsed;
};

/// The issue codes of one refresh, shared with downloads that end after it answered.
using IssueList = std::shared_ptr<std::vector<std::string>>;

/// Fetches one remote document with its entity tag, keeps it in the device-local store, and
/// answers the best copy it has: never an exception for a failure of the network.
class CachedRemoteFileGetter : public engine::Object {
public:
    CachedRemoteFileGetter(std::string url, std::string fallbackUrl, std::string cacheKey,
                           int32_t downloadTimeoutSeconds, connectivity::OnlineCheckerService* onlineChecker);

    engine::Task<std::optional<CachedRemoteFile>> GetData(std::string fileId, IssueList issues);
    void ClearLocalData();
    void CancelOnlineRemoteGetterHandler();

    /// The stored copy of a key, or none.
    static std::optional<CachedRemoteFile> ReadCached(const std::string& cacheKey);
    static engine::WebRequest GetWebRequest(std::string url, const std::optional<std::string>& etag);

private:
    engine::Task<std::optional<CachedRemoteFile>> TryGetRemoteData(std::optional<CachedRemoteFile> cached,
                                                                   std::string fileId, IssueList issues);
    engine::Task<std::optional<CachedRemoteFile>> GetRemoteData(std::optional<CachedRemoteFile> cached,
                                                                std::string fileId, IssueList issues);
    engine::Task<std::optional<CachedRemoteFile>> DownloadRemoteFile(std::string url,
                                                                     std::optional<CachedRemoteFile> cached,
                                                                     std::string fileId, IssueList issues);
    void RefreshWhenOnline();
    void Store(const CachedRemoteFile& file) const;

    std::string _cacheKey;
    std::string _url;
    int32_t _downloadTimeoutSeconds;
    std::string _fallbackUrl;
    connectivity::OnlineCheckerService* _onlineChecker;
    bool _offlineRemoteGetterQueued = false;
    std::optional<CachedRemoteFile> _pendingCached;
    std::string _pendingFileId;
    IssueList _pendingIssues;
};

}  // namespace pellwick::backend::remote_settings
