/*
 * Keeps one remote JSON document available by joining a web download with a copy in the
 * device-local store. A call reads the stored copy, asks the connectivity checker, then runs the
 * download against a timer; the stored copy is the answer when the download is late, fails or
 * comes back empty. When offline, the same inputs are parked in members and the download runs once
 * the connection returns. A new body must parse as a JSON object before it may replace the stored
 * copy. What happened is reported as codes in a list shared with the caller, which a late download
 * can still extend.
 */
#include "backend/remote_settings/cached_remote_file.h"

#include <chrono>
#include <ctime>

#include "backend/connectivity/online_checker_service.h"
#include "data/data_cache_local.h"
#include "data/file_storage.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"

namespace pellwick::backend::remote_settings {

namespace {
// The stored text holds the record one level down, under "value". Reading and writing both go
// through this type, so copies already on devices depend on that shape.
struct WrappedFile {
    CachedRemoteFile value;
};

// Wall-clock time rather than a steady clock, because the moment is stored and must mean the same
// after a restart.
int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// The largest answer read on the game's thread: a few hundred microseconds at most.
constexpr size_t kParsedOnTheGameThread = 16 * 1024;

/// A downloaded text's tree when it is a JSON object, the only form a settings document has;
/// else null. Any thread.
std::shared_ptr<const engine::JsonValue> ParseJsonObject(const std::string& text) {
    // Null stands both for text that does not parse and for valid JSON of another kind: "[1]"
    // parses, but is an array and gives null. Catching the error here also means a worker running
    // this has no parse failure to carry back.
    try {
        auto parsed = std::make_shared<const engine::JsonValue>(
            engine::JsonValue::Parse(text, "remote document"));
        return parsed->IsObject() ? parsed : nullptr;
    } catch (const engine::JsonError&) {
        return nullptr;
    }
}
}  // namespace

// The moment is taken at construction, so a copy rebuilt after a 304 counts as downloaded now,
// although its text is the old one.
CachedRemoteFile::CachedRemoteFile(std::string text, std::optional<std::string> tag,
                                   REMOTE_FILE_SOURCE source)
    : data(std::move(text)),
      etag(std::move(tag)),
      downloadedAt(NowMilliseconds()),
      _source(source) {}

std::string CachedRemoteFile::DownloadedAtDate() const {
    // The default of -1 means no download was made. Zero is a real moment and prints "01/01/1970
    // 00:00:00".
    if (downloadedAt < 0) return "N/A";
    // The division drops the milliseconds: 86401999 becomes 86401 seconds, printed as "01/02/1970
    // 00:00:01".
    const std::time_t seconds = std::time_t(downloadedAt / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &utc);
    return text;
}

// The timeout serves twice, as the web request's own limit and as the timer in GetRemoteData. The
// checker is a plain pointer that is not owned here; null means that the device is taken to be
// online.
CachedRemoteFileGetter::CachedRemoteFileGetter(std::string url, std::string fallbackUrl,
                                               std::string cacheKey, int32_t downloadTimeoutSeconds,
                                               connectivity::OnlineCheckerService* onlineChecker)
    : _cacheKey(std::move(cacheKey)),
      _url(std::move(url)),
      _downloadTimeoutSeconds(downloadTimeoutSeconds),
      _fallbackUrl(std::move(fallbackUrl)),
      _onlineChecker(onlineChecker) {}

std::optional<CachedRemoteFile> CachedRemoteFileGetter::ReadCached(const std::string& cacheKey) {
    std::string stored = data::DataCacheLocal::GetStringFromFileStatic(cacheKey).value_or("");
    // The file comes first and the preferences are consulted only when it gives nothing. The old
    // copy is deleted only after the file write reports success, so a failed write leaves it there
    // for the next read to move.
    if (stored.empty()) {
        // Earlier builds kept the copy among the preferences, which are rewritten whole at every
        // save: move it to its own file.
        stored = data::DataCacheLocal::GetStringStatic(cacheKey);
        // Written at once: the preferences, which may be saved before a delayed write, then
        // lose their copy.
        if (!stored.empty() && data::FileStorage::SetStringStatic(cacheKey, stored))
            engine::Preferences::DeleteKey(cacheKey);
    }
    std::string error;
    // Text that gives no record and no error message passes silently as no copy. With a message,
    // the failure is logged and the damaged text is kept aside under the key, and the caller goes
    // on as if nothing had been stored.
    auto read = engine::TryFromJson<WrappedFile>(stored, &error, cacheKey);
    if (!read) {
        if (!error.empty()) {
            engine::Log::Error("The cached copy " + cacheKey + " cannot be read: " + error,
                               "CachedRemoteFileGetter");
            data::DataCacheLocal::KeepAsideStatic(cacheKey, error);
        }
        return std::nullopt;
    }
    return read->value;
}

void CachedRemoteFileGetter::Store(const CachedRemoteFile& file) const {
    // One key holds one document, whichever address it came from: a download from the fallback
    // address replaces the main one's copy.
    data::DataCacheLocal::SetStringInFileStatic(_cacheKey, engine::ToJson(WrappedFile{file}));
}

void CachedRemoteFileGetter::ClearLocalData() { data::DataCacheLocal::DeleteKeyStatic(_cacheKey); }

// The action is built from the same object and method as in TryGetRemoteData, so that it names the
// same registration. Clearing the flag as well makes RefreshWhenOnline do nothing should it still
// be called.
void CachedRemoteFileGetter::CancelOnlineRemoteGetterHandler() {
    if (_onlineChecker) {
        _onlineChecker->CancelDoWhenOnline(connectivity::OnlineCheckerService::Action(
            this, &CachedRemoteFileGetter::RefreshWhenOnline));
    }
    _offlineRemoteGetterQueued = false;
}

engine::Task<std::optional<CachedRemoteFile>> CachedRemoteFileGetter::GetData(std::string fileId,
                                                                              IssueList issues) {
    // The stored copy is read before the connectivity check, so it is at hand on both the online
    // and the offline path.
    co_return co_await TryGetRemoteData(ReadCached(_cacheKey), std::move(fileId),
                                        std::move(issues));
}

engine::Task<std::optional<CachedRemoteFile>> CachedRemoteFileGetter::TryGetRemoteData(
    std::optional<CachedRemoteFile> cached, std::string fileId, IssueList issues) {
    // Without a checker the download is tried at once, and a missing connection then shows as a
    // failed request.
    if (!_onlineChecker || co_await _onlineChecker->IsOnline()) {
        co_return co_await GetRemoteData(std::move(cached), std::move(fileId), std::move(issues));
    }
    // The action carries no arguments, so the inputs wait in members. A second offline call
    // overwrites them, and the refresh then uses the latest ones.
    _pendingCached = cached;
    _pendingFileId = fileId;
    _pendingIssues = issues;
    _offlineRemoteGetterQueued = true;
    _onlineChecker->DoWhenOnline(connectivity::OnlineCheckerService::Action(
        this, &CachedRemoteFileGetter::RefreshWhenOnline));
    // The list is shared and must not be null: the deferred refresh adds its own codes to the same
    // vector later.
    issues->push_back(cached ? "NO_CONNECTION" : "NO_CONNECTION_AND_NO_CACHE");
    co_return cached;
}

void CachedRemoteFileGetter::RefreshWhenOnline() {
    // The flag is lowered before the download starts, so a repeated call without a new offline
    // request does nothing.
    if (!_offlineRemoteGetterQueued) return;
    _offlineRemoteGetterQueued = false;
    // The refresh only updates the store; its answer is dropped.
    GetRemoteData(_pendingCached, _pendingFileId, _pendingIssues);
}

engine::Task<std::optional<CachedRemoteFile>> CachedRemoteFileGetter::GetRemoteData(
    std::optional<CachedRemoteFile> cached, std::string fileId, IssueList issues) {
    // Both tasks are started before either is awaited, so the timer covers the download from its
    // beginning. The copy and the list are passed by value, because the download may outlive this
    // call.
    const engine::Task<std::optional<CachedRemoteFile>> download =
        DownloadRemoteFile(_url, cached, fileId, issues);
    const engine::Task<void> delay =
        engine::DelayRealtime(std::chrono::seconds(_downloadTimeoutSeconds));
    co_await engine::WhenAny({download, delay});
    // A late download still stores its copy and notes its issues when it ends.
    if (!download.IsCompleted() || !download.IsSucceeded()) co_return cached;
    // A failed download has already left above, so reading the result does not throw. No file and
    // a file with empty text are treated alike: the caller gets the earlier copy, which may itself
    // be none.
    const std::optional<CachedRemoteFile>& downloaded = download.Result();
    if (!downloaded || downloaded->Data().empty()) co_return cached;
    co_return downloaded;
}

engine::WebRequest CachedRemoteFileGetter::GetWebRequest(std::string url,
                                                         const std::optional<std::string>& etag) {
    // The web layer keeps no cookies, so none need clearing.
    engine::WebRequest request = engine::WebRequest::Get(std::move(url));
    // With the tag the server can answer 304 without a body when the document is unchanged;
    // without it, the whole document is asked for.
    if (etag && !etag->empty()) request.SetHeader("If-None-Match", *etag);
    request.SetHeader("Accept", "application/json");
    return request;
}

engine::Task<std::optional<CachedRemoteFile>> CachedRemoteFileGetter::DownloadRemoteFile(
    std::string url, std::optional<CachedRemoteFile> cached, std::string fileId, IssueList issues) {
    engine::WebRequest request = GetWebRequest(url, cached ? cached->Etag() : std::nullopt);
    request.SetTimeout(_downloadTimeoutSeconds);
    const engine::WebResponse response = co_await request.Send();
    if (response.IsSuccess()) {
        std::string text;
        std::optional<std::string> etag;
        REMOTE_FILE_SOURCE source;
        // A 304 has no body, so text and tag come from the copy whose tag was sent. Without such a
        // copy the text stays empty and the call ends below under "_IS_EMPTY".
        if (response.status == 304) {
            if (cached) {
                text = cached->Data();
                etag = cached->Etag();
            }
            issues->push_back(fileId + "_NOT_MODIFIED");
            source = REMOTE_FILE_SOURCE::DATA_CACHE_UNCHANGED;
        } else {
            text = response.body;
            if (const auto header = response.Header("etag")) etag = std::string(*header);
            issues->push_back(fileId + "_MODIFIED");
            source = REMOTE_FILE_SOURCE::INTERNET;
        }
        CachedRemoteFile file(std::move(text), std::move(etag), source);
        // Returned before Store, so an empty answer never overwrites the stored copy.
        if (file.Data().empty()) {
            issues->push_back(fileId + "_IS_EMPTY");
            co_return file;
        }
        if (source == REMOTE_FILE_SOURCE::INTERNET) {
            // Checked away from the game's thread, unless it is so small that reading it here
            // costs less than the frame a worker's hand-over takes; the tree goes with the copy
            // to its reader.
            if (file.Data().size() <= kParsedOnTheGameThread) {
                file.SetParsed(ParseJsonObject(file.Data()));
            } else {
                // The limit is inclusive: 16384 bytes are still parsed above, 16385 go to a
                // worker. The lambda owns its copy of the text, so the worker does not touch this
                // coroutine's file.
                file.SetParsed(
                    co_await engine::Workers::Run<std::shared_ptr<const engine::JsonValue>>(
                        engine::WorkerPool::Compute,
                        [text = file.Data()] { return ParseJsonObject(text); }));
            }
            if (!file.Parsed()) {
                // A malformed answer must not replace the good copy.
                issues->push_back("FAILED_DOWNLOADING_" + fileId +
                                  "_the answer is not a JSON object");
                co_return std::nullopt;
            }
        }
        // Also reached after a 304, where the same text is written again with a new download
        // moment.
        Store(file);
        co_return file;
    }
    // Only a 403 from the main address leads to the fallback. A fallback address that differs from
    // it fails the comparison, so a second 403 is reported as a failure. A getter made with an
    // empty fallback goes straight to that failure.
    if (response.status == 403 && url == _url && !_fallbackUrl.empty()) {
        issues->push_back("FALLBACK_TO_DEV_URL");
        co_return co_await DownloadRemoteFile(_fallbackUrl, std::move(cached), std::move(fileId),
                                              std::move(issues));
    }
    issues->push_back("FAILED_DOWNLOADING_" + fileId + "_" + response.error);
    co_return std::nullopt;
}

// The source and the parsed tree are not registered, so they are not stored: a copy read back has
// source NONE and no tree, and its reader must parse the text again.
REGISTER_TYPE(CachedRemoteFile) {
    type.FullName("Pellwick.RemoteSettings.CachedRemoteFile")
        .Field("data", &CachedRemoteFile::data)
        .Field("etag", &CachedRemoteFile::etag)
        .Field("downloadedAt", &CachedRemoteFile::downloadedAt);
}
REGISTER_TYPE(WrappedFile) { type.Field("value", &WrappedFile::value); }
REGISTER_TYPE(CachedRemoteFileGetter, engine::Object) {
    type.FullName("Pellwick.RemoteSettings.CachedRemoteFileGetter");
}

}  // namespace pellwick::backend::remote_settings
