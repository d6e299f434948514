/*
 * Finds, downloads and verifies content bundles, and turns the addresses in them into loaded
 * objects. One shared State holds the settings, the catalogue, the opened archives, the file
 * checks of this run and the loaded assets; Configure fills it before the other operations can do
 * their work. DownloadDependencies hands the missing bundles to a ContentDownload, whose Run
 * starts one Fetch for each: it fills a part file, checks it and moves it into the cache.
 * LoadAsset goes through Load and OpenChecked to the archive, and MakeAsset builds the object,
 * which stays cached by address until it is unloaded.
 */
#include "engine/assets/content_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/storage/files.h"
#include "engine/text/digest.h"
#include "engine/web/web_request.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalogFile = "catalog.json";
constexpr const char* kLogEmitter = "Content";
constexpr size_t kSinkBuffer = 1u << 20;

struct Opened {
    std::unique_ptr<ContentBundle> bundle;
    // The hash the archive was opened under; OpenChecked opens the bundle anew when the catalogue
    // lists another.
    std::string hash;
};

struct State {
    bool configured = false;
    ContentSettings settings;
    ContentCatalog catalog;
    // Digest of the exact text that `catalog` was parsed from. The two change together, since
    // CheckForCatalogUpdates compares this with the server's digest.
    std::string catalogHash;
    // Files checked against a hash this run, by path, with the size and time they had.
    std::map<std::string, std::pair<std::string, std::pair<int64_t, int64_t>>> checked;
    std::map<std::string, Opened> opened;                    // by bundle name
    // The transparent comparison lets a string_view be looked up without a copy. An entry can
    // outlast its object, so readers test the Ref as well.
    std::map<std::string, Ref<Object>, std::less<>> assets;  // by address
};

State& Shared() {
    static State state;
    return state;
}

State& Configured() {
    State& state = Shared();
    // Operations that cannot work without settings go through here and throw; those that can
    // answer "nothing" read Shared() directly.
    if (!state.configured) throw ContentError("the content store is not configured");
    return state;
}

std::string HexSha256(std::string_view bytes) { return ToHex(Sha256(bytes)); }

std::optional<std::pair<int64_t, int64_t>> SizeAndTime(const fs::path& file) {
    struct stat info{};
    // A folder or other special file counts as absent, just like a missing one.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The time is in nanoseconds, so 2 s and 5 ns become 2000000005; a rewrite within the same
    // second can still be told apart.
    return std::pair{int64_t(info.st_size),
                     int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

/// SHA-256 of a file, read in pieces so that a large bundle is never held whole.
std::optional<std::string> FileSha256(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256Stream stream;
    std::string buffer(1u << 20, '\0');
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        // The last read usually comes up short and fails the stream, yet gcount still tells how
        // many bytes arrived, so they are added before the loop tests the stream.
        stream.Add(std::string_view(buffer.data(), size_t(in.gcount())));
    }
    return ToHex(stream.Finish());
}

/// A stream that has taken the first `size` bytes of a file.
std::shared_ptr<Sha256Stream> PrefixHash(const fs::path& file, int64_t size) {
    auto stream = std::make_shared<Sha256Stream>();
    std::ifstream in(file, std::ios::binary);
    std::string buffer(1u << 20, '\0');
    while (size > 0 && in) {
        // The minimum stops the last read at the prefix: for 2,500,000 bytes the reads ask for
        // 1,048,576, 1,048,576 and 402,848.
        in.read(buffer.data(), std::streamsize(std::min<int64_t>(size, int64_t(buffer.size()))));
        stream->Add(std::string_view(buffer.data(), size_t(in.gcount())));
        size -= in.gcount();
    }
    return stream;
}

// The bundle name has passed ContentCatalog::IsSafeName, so the paths built here and below stay
// directly inside their folder.
fs::path CachedFile(const CatalogBundle& bundle) {
    return Shared().settings.cacheFolder / bundle.FileName();
}
fs::path ShippedFile(const CatalogBundle& bundle) {
    return Shared().settings.shippedFolder / bundle.FileName();
}
// Unfinished bytes have a name of their own, so IsOnDevice and OpenChecked do not take them for
// the bundle.
fs::path PartFile(const CatalogBundle& bundle) {
    return Shared().settings.cacheFolder / (bundle.FileName() + ".part");
}
fs::path PartMetaFile(const CatalogBundle& bundle) {
    return Shared().settings.cacheFolder / (bundle.FileName() + ".part.meta");
}
fs::path HashFile(const CatalogBundle& bundle) {
    return Shared().settings.cacheFolder / (bundle.FileName() + ".sha256");
}

// A FileError is logged and goes no further, so a failed clean-up does not replace the error its
// caller is about to report.
void DeleteQuietly(const fs::path& file) {
    try {
        Files::Delete(file);
    } catch (const FileError& error) {
        Log::Warning(error.what(), kLogEmitter);
    }
}

/// Whether a file holds the bundle: its size matches and its hash was checked this run, or is
/// recorded beside it (cached files, written only after a check).
bool FileHolds(const fs::path& file, const CatalogBundle& bundle, bool recorded) {
    const auto stamp = SizeAndTime(file);
    if (!stamp || stamp->first != bundle.size) return false;
    State& state = Shared();
    const auto found = state.checked.find(file.string());
    // A remembered answer counts only while size and time are unchanged. It holds the file's real
    // digest, so it can also answer no without reading the file.
    if (found != state.checked.end() && found->second.second == *stamp)
        return found->second.first == bundle.hash;
    if (!recorded) return false;
    // The record must equal the hash exactly, without a newline, which is how Fetch writes it.
    const auto mark =
        Files::Exists(HashFile(bundle)) ? Files::Read(HashFile(bundle)) : std::nullopt;
    return mark && *mark == bundle.hash;
}

/// Checks a file against the bundle's hash now, remembering the answer for this run.
bool CheckFile(const fs::path& file, const CatalogBundle& bundle) {
    const auto stamp = SizeAndTime(file);
    // A wrong size settles the matter without reading the file.
    if (!stamp || stamp->first != bundle.size) return false;
    const auto hash = FileSha256(file);
    if (!hash) return false;
    // The stamp was taken before hashing, so a file changed meanwhile no longer matches it and the
    // answer is not reused. The digest is remembered even when it is the wrong one.
    Shared().checked[file.string()] = {*hash, *stamp};
    return *hash == bundle.hash;
}

/// Replaces a file with `bytes` on the disk worker; the task fails with the write's FileError.
Task<void> WriteOnDisk(fs::path file, std::string bytes) {
    // Path and bytes are moved into the job, so it does not depend on what the caller keeps alive.
    return Workers::Run<void>(WorkerPool::Disk, [file = std::move(file), bytes = std::move(bytes)] {
        Files::WriteAtomic(file, bytes);
    });
}

std::string Trimmed(std::string text) {
    // The parameter is unsigned because isspace is undefined for negative values, which a plain
    // char may hold.
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(text.back())) text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    return text;
}

// The URL is taken by value, since a reference could dangle while the coroutine is suspended; the
// request likewise lives in the coroutine's frame until the response is there.
Task<WebResponse> Fetch(std::string url, int timeout) {
    WebRequest request = WebRequest::Get(std::move(url));
    request.SetTimeout(timeout);
    co_return co_await request.Send();
}

/// What the transfer thread writes into a partial bundle file.
struct PartSink {
    fs::path file;
    int64_t offset = 0;  // bytes already in the file before this transfer
    int64_t limit = 0;   // the bundle's size: a server sending more is cut off
    bool restarted = false;
    std::string buffer;
    // Set when Take refuses bytes or a write fails; Fetch turns it into a ContentError once the
    // transfer has ended.
    std::string error;
    // The SHA-256 of every byte kept so far, so that a finished file is not read again.
    std::shared_ptr<Sha256Stream> hash;
    // Guards the fields above between the transfer thread in Take and the coroutine that does the
    // last flush.
    std::mutex mutex;

    bool Take(long status, std::string_view bytes) {
        std::lock_guard lock(mutex);
        if (status != 200 && status != 206) return true;  // an error body is not content
        try {
            // Only the first piece of a 200 answer resets the part; later pieces append. A 206
            // answer carries on from `offset`.
            if (status == 200 && !restarted) {
                // The server sends the whole file: what was kept no longer counts.
                restarted = true;
                buffer.clear();
                if (offset > 0) Files::WriteAtomic(file, "");
                offset = 0;
                hash = std::make_shared<Sha256Stream>();
            }
            // Bytes on disk, bytes waiting and new bytes are summed before anything is kept: with
            // a limit of 1000, 600 on disk and 300 waiting, a piece of 101 is refused.
            if (offset + int64_t(buffer.size() + bytes.size()) > limit) {
                error = "the server sent more bytes than the catalogue lists";
                return false;
            }
            buffer.append(bytes);
            // Buffer and digest take the same bytes, so the digest covers `offset` plus the
            // buffer's length.
            hash->Add(bytes);
            if (buffer.size() >= kSinkBuffer) Flush();
            return true;
        } catch (const FileError& failure) {
            error = failure.what();
            return false;
        }
    }
    // The caller holds the mutex. `offset` moves only after Append has returned, so a failed write
    // is not counted as kept.
    void Flush() {
        if (buffer.empty()) return;
        Files::Append(file, buffer);
        offset += int64_t(buffer.size());
        buffer.clear();
    }
};

}  // namespace

// ---- configuration and catalogues -----------------------------------------------------------

void Content::Configure(ContentSettings settings) {
    State& state = Shared();
    // Starting from an empty State leaves `configured` false until the end, so a missing or
    // malformed shipped catalogue leaves the store unconfigured.
    state = State{};
    state.settings = std::move(settings);
    const fs::path shippedPath = state.settings.shippedFolder / kCatalogFile;
    const auto shippedText = Files::Read(shippedPath);
    if (!shippedText) throw ContentError("no shipped content catalogue at " + shippedPath.string());
    state.catalog = ContentCatalog::Parse(*shippedText, shippedPath.string());
    state.catalogHash = HexSha256(*shippedText);
    // Done before the cached catalogue is considered, so the default address comes from the
    // shipped one even when the cached one is served.
    if (state.settings.baseUrl.empty()) state.settings.baseUrl = state.catalog.BaseUrl();
    const fs::path cachedPath = state.settings.cacheFolder / kCatalogFile;
    try {
        if (const auto cachedText = Files::Read(cachedPath)) {
            ContentCatalog cached = ContentCatalog::Parse(*cachedText, cachedPath.string());
            // The newer catalogue serves, and a tie goes to the cached one: with shipped 200, a
            // cached 200 is used and a cached 199 is not.
            if (cached.Timestamp() >= state.catalog.Timestamp()) {
                state.catalog = std::move(cached);
                state.catalogHash = HexSha256(*cachedText);
            }
        }
    } catch (const std::exception& error) {
        Log::Error(fmt::format("The cached content catalogue was removed: {}", error.what()),
                   kLogEmitter);
        // Removed so that the next start does not meet the same error; the shipped catalogue goes
        // on serving.
        DeleteQuietly(cachedPath);
    }
    state.configured = true;
}

bool Content::IsConfigured() { return Shared().configured; }
const ContentSettings& Content::Settings() { return Configured().settings; }
const ContentCatalog& Content::Catalog() { return Configured().catalog; }
const std::string& Content::CatalogHash() { return Configured().catalogHash; }

void Content::Reset() {
    // The assets have to be released while the map still lists them, hence before the state is
    // replaced.
    UnloadAll();
    Shared() = State{};
}

Task<std::vector<std::string>> Content::CheckForCatalogUpdates() {
    // A copy, because the shared state may be replaced while this coroutine waits for the
    // response.
    const ContentSettings settings = Configured().settings;
    const std::string url = settings.baseUrl + "/catalog.hash";
    const WebResponse response = co_await Fetch(url, settings.catalogTimeoutSeconds);
    // A failed request is logged and answered with an empty list, which the caller sees as "no
    // update".
    if (!response.IsSuccess()) {
        Log::Error(
            fmt::format("Unable to load the catalogue hash from {}: {}", url, response.error),
            kLogEmitter);
        co_return std::vector<std::string>{};
    }
    if (Trimmed(response.body) == Shared().catalogHash) co_return std::vector<std::string>{};
    co_return std::vector<std::string>{"catalog"};
}

Task<std::vector<std::string>> Content::UpdateCatalogs(std::vector<std::string> ids) {
    std::vector<std::string> installed;
    const ContentSettings settings = Configured().settings;
    for (const std::string& id : ids) {
        // "catalog" is the one id that CheckForCatalogUpdates hands out; others are logged and
        // skipped without stopping the rest.
        if (id != "catalog") {
            Log::Error("Unable to load the content catalogue from an unknown id " + id,
                       kLogEmitter);
            continue;
        }
        const std::string url = settings.baseUrl + "/" + kCatalogFile;
        const WebResponse response = co_await Fetch(url, settings.catalogTimeoutSeconds);
        if (!response.IsSuccess()) {
            Log::Error(fmt::format("Unable to load the content catalogue from {}: {}", url,
                                   response.error),
                       kLogEmitter);
            continue;
        }
        try {
            // Parsed before it is written, so a malformed response does not replace the cached
            // file.
            ContentCatalog catalog = ContentCatalog::Parse(response.body, url);
            // On disk before it serves, so that the next start reads the catalogue this one uses.
            co_await WriteOnDisk(settings.cacheFolder / kCatalogFile, response.body);
            State& state = Shared();
            // Bundle pointers taken from the old catalogue end here, which is why a download keeps
            // copies of its bundles.
            state.catalog = std::move(catalog);
            state.catalogHash = HexSha256(response.body);
            installed.push_back(id);
        } catch (const std::exception& error) {
            Log::Error(error.what(), kLogEmitter);
        }
    }
    co_return installed;
}

// ---- sizes and downloads --------------------------------------------------------------------

bool Content::IsOnDevice(const CatalogBundle& bundle) {
    Configured();
    // Cheapest test first: a cached file may rely on its recorded hash, a shipped one only on a
    // check made this run. Failing both, the shipped file is hashed in full, and CheckFile
    // remembers the result for later calls.
    return FileHolds(CachedFile(bundle), bundle, true) ||
           FileHolds(ShippedFile(bundle), bundle, false) ||
           (SizeAndTime(ShippedFile(bundle)) && CheckFile(ShippedFile(bundle), bundle));
}

int64_t Content::DownloadSize(const std::vector<std::string>& keys) {
    int64_t size = 0;
    for (const CatalogBundle* bundle : Configured().catalog.Dependencies(keys)) {
        // A bundle that is missing counts in full, even if part of it has been kept; one needed by
        // several keys counts once, as Dependencies lists it once.
        if (!IsOnDevice(*bundle)) size += bundle->size;
    }
    return size;
}

Ref<ContentDownload> Content::DownloadDependencies(const std::vector<std::string>& keys,
                                                   bool autoRelease) {
    // Copies rather than pointers, since UpdateCatalogs may replace the catalogue while the
    // transfers run.
    std::vector<CatalogBundle> missing;
    for (const CatalogBundle* bundle : Configured().catalog.Dependencies(keys)) {
        if (!IsOnDevice(*bundle)) missing.push_back(*bundle);
    }
    ContentDownload& download = New<ContentDownload>();
    download.SetName("ContentDownload");
    // A download that releases itself at its end is nobody's to clean up after a scene.
    if (autoRelease) download.SetOutlivesScenes();
    for (const CatalogBundle& bundle : missing) download._totalBytes += bundle.size;
    download.Run(std::move(missing), autoRelease);
    return Ref<ContentDownload>(&download);
}

int64_t ContentDownload::DownloadedBytes() const {
    // Adds the bytes settled in each slot to those of its running request: a part resumed at 600
    // with 150 received counts 750.
    int64_t bytes = 0;
    for (const int64_t done : _doneBytes) bytes += done;
    for (const auto& request : _requests) bytes += request ? request->BytesReceived() : 0;
    return bytes;
}

float ContentDownload::PercentComplete() const {
    // With nothing to fetch the division has no meaning, so progress jumps from 0 to 1 when the
    // download ends.
    if (_totalBytes <= 0) return IsDone() ? 1.0f : 0.0f;
    // The sum can pass the total when the server answers a resumed part with the whole file: 600
    // kept plus 1000 received of 1000. The clamp holds that at 1.
    return std::clamp(float(double(DownloadedBytes()) / double(_totalBytes)), 0.0f, 1.0f);
}

Task<void> ContentDownload::Completion() {
    // After the end no one would complete a new waiter, so the result is answered at once from the
    // stored status.
    if (IsDone()) {
        if (_status == ContentStatus::Failed)
            return Task<void>::FromException(std::make_exception_ptr(ContentError(_error)));
        CompletionSource<void> done;
        done.TrySetResult();
        return done.Task();
    }
    auto source = std::make_shared<CompletionSource<void>>();
    _waiters.push_back(source);
    return source->Task();
}

void ContentDownload::Release() { DestroyImmediate(this); }

void ContentDownload::OnDestroyed() {
    for (const auto& request : _requests) {
        if (request) request->Abort();
    }
    if (!IsDone()) {
        // A download destroyed before its end counts as failed, so the waiters below get an error
        // instead of waiting forever. After a normal end Run has already taken the waiters and the
        // status stays.
        _status = ContentStatus::Failed;
        _error = std::string(ReleasedError);
    }
    for (const auto& waiter : _waiters)
        waiter->TrySetException(std::make_exception_ptr(ContentError(_error)));
    _waiters.clear();
}

Task<void> ContentDownload::Run(std::vector<CatalogBundle> bundles, bool autoRelease) {
    // Let the caller keep the handle before anything can end: the transfers start at the end
    // of the frame that asked for them, not a frame later.
    co_await EndOfFrame{};
    // Side by side: each bundle's transfer and disk steps wait for their own hand-overs, so that
    // a download of many small bundles takes the frames of one.
    _doneBytes.assign(bundles.size(), 0);
    // Both lists get their full length before the first Fetch, which indexes them by slot.
    _requests.assign(bundles.size(), nullptr);
    std::vector<Task<void>> fetches;
    fetches.reserve(bundles.size());
    for (size_t slot = 0; slot < bundles.size(); ++slot)
        fetches.push_back(Fetch(std::move(bundles[slot]), slot));
    std::optional<std::string> failure;
    // Every fetch is awaited even after one has failed, so none is still running when the status
    // is set. The error kept is the first in slot order, not in time.
    for (Task<void>& fetch : fetches) {
        try {
            co_await fetch;
        } catch (const std::exception& error) {
            if (!failure) failure = error.what();
        }
    }
    _status = failure ? ContentStatus::Failed : ContentStatus::Succeeded;
    if (failure) _error = std::move(*failure);
    _requests.clear();
    // Taken out of the member first, so code that runs when a waiter completes cannot change the
    // list being walked.
    auto waiters = std::move(_waiters);
    for (const auto& waiter : waiters) {
        if (_status == ContentStatus::Succeeded) {
            waiter->TrySetResult();
        } else {
            waiter->TrySetException(std::make_exception_ptr(ContentError(_error)));
        }
    }
    // Last, because Release destroys this object and its members may not be touched afterwards.
    if (autoRelease) Release();
}

Task<void> ContentDownload::Fetch(CatalogBundle bundle, size_t slot) {
    const ContentSettings settings = Content::Settings();
    Files::CreateFolder(settings.cacheFolder);
    const fs::path part = PartFile(bundle);
    const fs::path meta = PartMetaFile(bundle);
    // The meta file names the hash the part belongs to and the entity tag it came with. A new
    // one goes to the disk while the transfer runs: until it is there, the next start finds no
    // meta file, or one of another hash, and starts the part afresh.
    std::string etag;
    std::optional<Task<void>> metaWritten;
    const auto metaText = Files::Exists(meta) ? Files::Read(meta) : std::nullopt;
    // The first 64 characters are the hash. A shorter, truncated file simply compares unequal and
    // the part is dropped.
    if (!metaText || metaText->substr(0, 64) != bundle.hash) {
        DeleteQuietly(part);
        metaWritten = WriteOnDisk(meta, bundle.hash + "\n");
    } else if (metaText->size() > 65) {
        // Position 64 is the newline, so the tag begins at 65; a file of exactly 65 characters has
        // no tag.
        etag = Trimmed(metaText->substr(65));
    }
    // The length of the part is the point to resume from; no part means 0.
    int64_t offset = SizeAndTime(part).value_or(std::pair<int64_t, int64_t>{0, 0}).first;
    if (offset > bundle.size) {
        DeleteQuietly(part);
        offset = 0;
    }
    const std::string url = settings.baseUrl + "/" + bundle.FileName();
    std::shared_ptr<Sha256Stream> kept;
    // A part that is already complete skips the transfer. The second attempt is reached only after
    // a 416; other outcomes finish the file or throw.
    for (int attempt = 0; offset < bundle.size && attempt < 2; ++attempt) {
        auto sink = std::make_shared<PartSink>();
        sink->file = part;
        sink->offset = offset;
        sink->limit = bundle.size;
        const std::string partPath = part.string();
        // A resumed part is first hashed from the disk, so that the digest in the end covers the
        // kept bytes as well as the new ones.
        sink->hash = offset == 0 ? std::make_shared<Sha256Stream>()
                                 : co_await Workers::Run<std::shared_ptr<Sha256Stream>>(
                                       WorkerPool::Disk,
                                       [partPath, offset] { return PrefixHash(partPath, offset); });
        const auto request = std::make_shared<WebRequest>(WebRequest::Get(url));
        request->SetTimeout(settings.transferTimeoutSeconds);
        if (offset > 0) {
            request->SetHeader("Range", fmt::format("bytes={}-", offset));
            // With If-Range the server sends the remainder only if the file still has this tag,
            // and otherwise the whole file with 200, which PartSink::Take treats as a fresh start.
            if (!etag.empty()) request->SetHeader("If-Range", etag);
        }
        request->SetBodySink(
            [sink](long status, std::string_view bytes) { return sink->Take(status, bytes); });
        _doneBytes[slot] = offset;
        _requests[slot] = request;
        const WebResponse response = co_await request->Send();
        {
            std::lock_guard lock(sink->mutex);
            try {
                // Less than a full buffer may still be waiting. It is written even after a failed
                // transfer, so the next attempt can resume behind it.
                sink->Flush();
            } catch (const FileError& failure) {
                if (sink->error.empty()) sink->error = failure.what();
            }
            // Read back from the sink, because a 200 answer has set it to zero in between.
            offset = sink->offset;
            kept = sink->hash;
        }
        // Before anything else is written beside the part, or the download can end.
        if (metaWritten) co_await std::exchange(metaWritten, std::nullopt).value();
        // Settled bytes go up and the request goes away without a suspension between them, so
        // DownloadedBytes does not count the transfer twice.
        _doneBytes[slot] = offset;
        _requests[slot].reset();
        // The tag matters only to resume a part that is not complete.
        if (const auto tag = response.Header("ETag");
            tag && !tag->empty() && offset < bundle.size) {
            etag = std::string(*tag);
            co_await WriteOnDisk(meta, bundle.hash + "\n" + etag + "\n");
        }
        // Comes before the status checks so that the message names the cause and not the
        // broken-off transfer.
        if (!sink->error.empty())
            throw ContentError(
                fmt::format("the bundle {} could not be kept: {}", bundle.name, sink->error));
        if (response.status == 416) {
            // What we kept no longer fits the file on the server: start again from nothing.
            DeleteQuietly(part);
            // With an offset of zero the next attempt sends neither Range nor If-Range.
            offset = 0;
            continue;
        }
        // The part and its meta file stay in place here and below, so a later download can resume.
        if (!response.IsSuccess())
            throw ContentError(fmt::format("the bundle {} could not be downloaded from {}: {}",
                                           bundle.name, url, response.error));
        if (offset < bundle.size)
            throw ContentError(fmt::format("the bundle {} ended after {} of {} bytes", bundle.name,
                                           offset, bundle.size));
    }
    // Still pending only if the loop sent nothing, as for a bundle of size 0.
    if (metaWritten) co_await std::exchange(metaWritten, std::nullopt).value();
    std::optional<std::string> hash;
    // The running digest exists only if a transfer took place; a part completed by an earlier run
    // is read from the disk.
    if (kept && offset == bundle.size) {
        hash = ToHex(kept->Finish());
    } else {
        const std::string partPath = part.string();
        hash = co_await Workers::Run<std::optional<std::string>>(
            WorkerPool::Disk, [partPath] { return FileSha256(partPath); });
    }
    if (!hash || *hash != bundle.hash) {
        // Both go, as a kept part would otherwise be resumed with the same wrong bytes.
        DeleteQuietly(part);
        DeleteQuietly(meta);
        throw ContentError(
            fmt::format("the bundle {} does not match its SHA-256 and was removed", bundle.name));
    }
    try {
        // Opened only to have the archive checked; the result is dropped at once, which closes the
        // file before it is moved.
        ContentBundle::Open(part);
    } catch (const ContentError& error) {
        DeleteQuietly(part);
        DeleteQuietly(meta);
        throw ContentError(fmt::format("the bundle {} was removed: {}", bundle.name, error.what()));
    }
    // An archive opened from the earlier file is closed before another takes its place; the next
    // read opens the new one.
    Shared().opened.erase(bundle.name);
    // The cache trusts a file of the right size with a recorded hash, so its bytes are on the
    // disk before it moves in: after a power cut the file is not a right-sized hole. The file
    // joins the cache before its hash is recorded beside it, so that a recorded hash always
    // names a file in place.
    try {
        // The job gets copies, and the paths are worked out here because CachedFile and HashFile
        // read the shared state, which the worker should not touch.
        co_await Workers::Run<void>(WorkerPool::Disk, [part, cached = CachedFile(bundle),
                                                       hashFile = HashFile(bundle), bundle] {
            Files::Sync(part);
            Files::Move(part, cached);
            Files::WriteAtomic(hashFile, bundle.hash);
        });
    } catch (const FileError& failure) {
        // Bytes that may never have reached the disk are not kept: the next attempt fetches
        // the bundle again.
        DeleteQuietly(part);
        DeleteQuietly(meta);
        throw ContentError(
            fmt::format("the bundle {} could not be kept: {}", bundle.name, failure.what()));
    }
    State& state = Shared();
    DeleteQuietly(meta);
    // The stamp is taken after the move, so FileHolds can answer from memory for the file in its
    // final place.
    if (const auto stamp = SizeAndTime(CachedFile(bundle)))
        state.checked[CachedFile(bundle).string()] = {bundle.hash, *stamp};
    _doneBytes[slot] = bundle.size;
}

// ---- reading --------------------------------------------------------------------------------

namespace {

/// The opened bundle, checked by its hash the first time; a refused cached file is removed.
ContentBundle& OpenChecked(const CatalogBundle& bundle) {
    State& state = Shared();
    // The name alone is not enough: after a catalogue update an archive opened under the old hash
    // must not serve.
    if (auto found = state.opened.find(bundle.name);
        found != state.opened.end() && found->second.hash == bundle.hash)
        return *found->second.bundle;
    const fs::path cached = CachedFile(bundle);
    const fs::path shipped = ShippedFile(bundle);
    fs::path file;
    if (SizeAndTime(cached)) {
        // The bytes are hashed here whatever the .sha256 record says. If they differ, file and
        // record go and the shipped copy gets its turn.
        if (CheckFile(cached, bundle)) {
            file = cached;
        } else {
            DeleteQuietly(cached);
            DeleteQuietly(HashFile(bundle));
            Log::Error(fmt::format("the cached bundle {} did not match its SHA-256 and was "
                                   "removed",
                                   bundle.name),
                       kLogEmitter);
        }
    }
    if (file.empty() && SizeAndTime(shipped) && CheckFile(shipped, bundle)) file = shipped;
    if (file.empty())
        throw ContentError(fmt::format("the bundle {} is not on the device", bundle.name));
    std::unique_ptr<ContentBundle> opened;
    try {
        opened = ContentBundle::Open(file);
    } catch (const ContentError&) {
        // Only the cached copy is deleted; the shipped file is left alone.
        if (file == cached) {
            DeleteQuietly(cached);
            DeleteQuietly(HashFile(bundle));
        }
        throw;
    }
    auto& slot = state.opened[bundle.name];
    // Replaces an archive of an older hash. The reference returned lasts until the entry is
    // replaced or erased, which a download, a cache clearing or UnloadAll may do.
    slot = Opened{std::move(opened), bundle.hash};
    return *slot.bundle;
}

}  // namespace

bool Content::Knows(std::string_view address) {
    // Locations matches labels too, so this is also true for a label, although Load serves only
    // addresses.
    return IsConfigured() && !Shared().catalog.Locations(address).empty();
}

std::optional<Content::Entry> Content::Load(std::string_view address) {
    if (!IsConfigured()) return std::nullopt;
    for (const CatalogBundle* bundle : Shared().catalog.Locations(address)) {
        // Skips bundles that were found through a label of the same text.
        if (std::find(bundle->addresses.begin(), bundle->addresses.end(), address) ==
            bundle->addresses.end())
            continue;
        ContentBundle& opened = OpenChecked(*bundle);
        const auto entry = opened.EntryOf(address);
        // The catalogue promised this address, so its absence is an error; an address that no
        // bundle lists gives an empty result instead.
        if (!entry)
            throw ContentError(
                fmt::format("the bundle {} lacks the address {} its catalogue "
                            "lists",
                            bundle->name, address));
        return Entry{*entry, opened.Read(*entry)};
    }
    return std::nullopt;
}

namespace {

/// The object of one entry: a data asset for .yaml, a sprite for .svg, else its text.
Object* MakeAsset(std::string_view address, Content::Entry entry) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name;
    // "texts/en.csv" gives "en.csv".
    const std::string name = entry.name.substr(entry.name.rfind('/') + 1);
    if (entry.name.ends_with(".yaml")) {
        try {
            return Resources::ReadDataAsset(
                AssetDatabase::ReadYamlText(entry.bytes, "content:" + entry.name),
                "content:" + entry.name, name.substr(0, name.rfind('.')));
        } catch (const AssetError& error) {
            // Rethrown as ContentError, so a malformed data asset reaches the caller like other
            // faulty content.
            throw ContentError(error.what());
        }
    }
    if (entry.name.ends_with(".svg")) {
        // A sprite already registered at this address is used as it stands, and the entry's bytes
        // are not added again.
        if (!render::SpriteLibrary::Shared().Find(address))
            render::SpriteLibrary::Shared().AddSvg(address, entry.bytes);
        return &Addressables::LoadSprite(AssetReference{std::string(address)});
    }
    Object& text = New<TextAsset>(std::move(entry.bytes));
    text.SetName(name);
    return &text;
}

Object* Kept(std::string_view address) {
    State& state = Shared();
    const auto found = state.assets.find(address);
    // An entry whose object is gone counts as absent, so LoadAsset makes it anew.
    return found != state.assets.end() && found->second ? found->second.Get() : nullptr;
}

}  // namespace

Object* Content::LoadAsset(std::string_view address) {
    if (!IsConfigured()) return nullptr;
    if (Object* kept = Kept(address)) return kept;
    std::optional<Entry> entry = Load(address);
    if (!entry) return nullptr;
    Object* made = MakeAsset(address, std::move(*entry));
    // Overwrites an entry whose object is gone, so an address has at most one entry.
    Shared().assets[std::string(address)] = Ref<Object>(made);
    return made;
}

Object* Content::LoadAsset(const ContentBundle& bundle, std::string_view address) {
    // Shares the cache with the other overload: an object loaded earlier under this address is
    // returned whichever bundle it came from. The catalogue is not consulted.
    if (Object* kept = Kept(address)) return kept;
    const auto entry = bundle.EntryOf(address);
    if (!entry) return nullptr;
    Object* made = MakeAsset(address, Entry{*entry, bundle.Read(*entry)});
    Shared().assets[std::string(address)] = Ref<Object>(made);
    return made;
}

void Content::Unload(std::string_view address) {
    auto& assets = Shared().assets;
    const auto found = assets.find(address);
    if (found == assets.end()) return;
    // This copy keeps hold of the asset once the entry is erased, and the entry goes first so that
    // code run by the destruction no longer finds it.
    Ref<Object> asset = found->second;
    assets.erase(found);
    // Sprites came from Addressables::LoadSprite and go back through Release; other objects are
    // destroyed directly.
    if (auto* sprite = dynamic_cast<SpriteAsset*>(asset.Get())) {
        Addressables::Release(Ref<LoadedAsset>(sprite));
    } else if (asset) {
        Object::DestroyImmediate(asset.Get());
    }
}

bool Content::IsLoaded(std::string_view address) {
    const auto found = Shared().assets.find(address);
    return found != Shared().assets.end() && found->second;
}

std::vector<std::string> Content::AddressesOf(std::string_view key) {
    std::vector<std::string> addresses;
    if (!IsConfigured()) return addresses;
    for (const CatalogBundle* bundle : Shared().catalog.Locations(key)) {
        if (std::find(bundle->addresses.begin(), bundle->addresses.end(), key) !=
            bundle->addresses.end()) {
            // An address stands for itself, while a label expands to all addresses of its bundle:
            // "font_latin" gives "fonts/quicksand" if that is all the bundle lists. An address
            // held by two bundles appears twice.
            addresses.emplace_back(key);
            continue;
        }
        addresses.insert(addresses.end(), bundle->addresses.begin(), bundle->addresses.end());
    }
    return addresses;
}

void Content::ClearDependencyCache(const std::vector<std::string>& keys) {
    State& state = Configured();
    // Dependencies are cleared along with the keys' own bundles, including those that other keys
    // share.
    for (const CatalogBundle* bundle : state.catalog.Dependencies(keys)) {
        // The archive is closed before its file is deleted.
        state.opened.erase(bundle->name);
        state.checked.erase(CachedFile(*bundle).string());
        for (const fs::path& file :
             {CachedFile(*bundle), HashFile(*bundle), PartFile(*bundle), PartMetaFile(*bundle)})
            DeleteQuietly(file);
    }
}

void Content::ClearAll() {
    State& state = Configured();
    state.opened.clear();
    state.checked.clear();
    for (const std::string& name : Files::List(state.settings.cacheFolder)) {
        // The catalogue stays for the next start; bundles, parts and hash records go.
        if (name != kCatalogFile) DeleteQuietly(state.settings.cacheFolder / name);
    }
}

void Content::UnloadAll() {
    for (auto& [address, asset] : Shared().assets) {
        if (auto* sprite = dynamic_cast<SpriteAsset*>(asset.Get())) {
            Addressables::Release(Ref<SpriteAsset>(sprite));
        } else if (asset) {
            Object::DestroyImmediate(asset.Get());
        }
    }
    // Cleared after the loop, since erasing inside it would upset the iteration. Settings,
    // catalogue and file checks survive; Reset drops those as well.
    Shared().assets.clear();
    Shared().opened.clear();
}

// Registers the field under its own name, so that data read through the type registry can set it.
REGISTER_TYPE(AssetLabelReference) { type.Field("labelString", &AssetLabelReference::labelString); }

}  // namespace engine
