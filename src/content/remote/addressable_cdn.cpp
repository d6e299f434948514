/*
 * Drives downloadable content through a start sequence of catalogue update, mandatory download and
 * label preload, where a failed step ends the sequence. Mandatory and optional downloads meet in
 * `DownloadBundles`, which enters a handle in a table under a fresh id, races the transfer against
 * `ConnectionMonitor`, and has `ReleaseHandle` take the entry out again. The table and the
 * downloading flag are changed under a semaphore with one permit, while the transfers themselves
 * run outside it. Settings are static and loaded on first use. Content readers register while the
 * program starts, so that `GetDependencyClasses` can place them ahead of this service.
 */
#include "content/remote/addressable_cdn.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "content/remote/addressable_cdn_settings.h"
#include "core/helpers/byte_utility.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "services/threading/main_thread_executor.h"
#include "ui/flow/fonts/language_fonts.h"

namespace game::addressables_cdn {

using pellwick::analytics::AnalyticsParameters;
using pellwick::analytics::AnalyticsService;
using pellwick::backend::connectivity::OnlineCheckerService;
using pellwick::logging::ZemLog;
using pellwick::services::ServiceInitializationResponse;
using pellwick::services::ServicesManager;
using pellwick::services::ServiceStatus;

namespace {

// Builds the key list for error texts: {"a", "b"} becomes "a, b", and an empty list gives an empty
// string.
std::string Joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
    return text;
}

/// Real seconds since the application started.
float SecondsSinceStart() { return float(engine::Clock::UnscaledTime()); }

/// Watches the log while the catalogue update runs: the first error that carries one of the
/// failure texts marks the update failed. The engine may call it on any thread.
struct CatalogFailureWatch {
    // Guards `failed` and `details`, which a logging thread may write while the update coroutine
    // reads its result.
    std::mutex mutex;
    bool failed = false;
    std::string details;

    void Hear(const engine::LogEntry& entry) {
        if (entry.kind != engine::LogKind::Error && entry.kind != engine::LogKind::Exception)
            return;
        // Taken after the kind test, so ordinary log entries pass without touching the lock.
        std::lock_guard lock(mutex);
        if (failed) return;
        // Patterns are tried in array order and the first hit ends the search, so one entry yields
        // one detail text.
        for (const std::string& pattern : AddressableCDN::CatalogUpdateErrorMessages) {
            if (entry.text.find(pattern) == std::string_view::npos) continue;
            failed = true;
            // Keeps the start of the pattern, not of the logged text, so whatever the log adds
            // after it stays out of the result. "Unable to load the content catalogue from " is
            // stored as "Unable to load the content catal".
            details = pattern.substr(0, 32);
            return;
        }
    }
};

}  // namespace

// Searched as case-sensitive substrings, so the entries ending in "from " match whatever source
// follows. They must agree with the wording that is logged: an error worded otherwise passes
// unnoticed and `TryUpdateCatalogs` reports success.
const std::array<std::string, 5> AddressableCDN::CatalogUpdateErrorMessages = {
    "The content catalogue is not valid JSON",
    "Unable to load the content catalogue from ",
    "The content catalogue is malformed",
    "Unable to load the catalogue hash from ",
    "Unable to load the content catalogue from an unknown id",
};

AddressableCDNSettings* AddressableCDN::Settings() {
    // Loads once and keeps the result. The reference is empty on the first call and again after
    // `UseSettings(nullptr)`, and both cases lead to a fresh load.
    if (!_settings) {
        AddressableCDNSettings* loaded =
            engine::Resources::Load<AddressableCDNSettings>(AddressableCDNSettings::RESOURCES_PATH);
        if (!loaded) loaded = &engine::New<AddressableCDNSettings>();
        _settings = engine::Ref<AddressableCDNSettings>(loaded);
    }
    return _settings.Get();
}

// The flow's fonts find the font of each language in the content plan.
QUORVANE_LANGUAGE_FONTS("the content plan",
                        []() -> uiflow::LanguageFonts* { return AddressableCDN::Settings(); });

void AddressableCDN::UseSettings(AddressableCDNSettings* settings) {
    _settings = engine::Ref<AddressableCDNSettings>(settings);
}

namespace {

// The list lives inside a function because registrations run during static initialisation of other
// sources, whose order relative to this one is not fixed. The first call builds it, so a
// registration cannot reach an unbuilt vector.
std::vector<std::pair<std::string_view, AddressableCDN::ServiceClassOf>>& ContentReaders() {
    static std::vector<std::pair<std::string_view, AddressableCDN::ServiceClassOf>> readers;
    return readers;
}

}  // namespace

// Returns true so that the registration macro can initialise a static bool with the call. An
// exception thrown during that initialisation has no handler to reach and ends the program.
bool AddressableCDN::ReadsContentBeforeUpdate(std::string_view name, ServiceClassOf service) {
    for (const auto& [known, _] : ContentReaders()) {
        if (known == name)
            throw std::logic_error("the content reader " + std::string(name) +
                                   " is registered twice");
    }
    // Stores the view without copying its characters, so the name must outlive the list; the macro
    // passes a string literal, which does.
    ContentReaders().emplace_back(name, service);
    return true;
}

std::vector<pellwick::services::ServiceClass> AddressableCDN::GetDependencyClasses() {
    std::vector<pellwick::services::ServiceClass> classes = {
        &engine::TypeOf<AnalyticsService>(), &engine::TypeOf<pellwick::MainThreadExecutor>(),
        &engine::TypeOf<OnlineCheckerService>()};
    // The stored functions are called here and not at registration, so a reader's type is resolved
    // when the dependencies are asked for, after static initialisation.
    for (const auto& [_, service] : ContentReaders()) classes.push_back(service());
    return classes;
}

AnalyticsService* AddressableCDN::Analytics() {
    // A found service is kept for later calls, while a null result is looked up again next time. A
    // pointer given to `UseServices` takes precedence in the same way.
    if (!_analyticsCenter)
        _analyticsCenter = ServicesManager::Instance().GetService<AnalyticsService>();
    return _analyticsCenter;
}

OnlineCheckerService* AddressableCDN::OnlineChecker() {
    if (!_onlineChecker)
        _onlineChecker = ServicesManager::Instance().GetService<OnlineCheckerService>();
    return _onlineChecker;
}

// ---- start ----------------------------------------------------------------------------------

engine::Task<ServiceInitializationResponse> AddressableCDN::AsyncInit() {
    AddressableCDNSettings* settings = Settings();
    if (!settings) {
        ZemLog::Error(LOG_EMITTER, "[Init] Could not find the settings.");
        co_return ServiceInitializationResponse(ServiceStatus::FAILURE, "Settings not found");
    }
    if (!Analytics()) {
        ZemLog::Error(LOG_EMITTER,
                      "[Init] Couldn't find the Analytics Center Service, please check your "
                      "Services Manager init order");
        co_return ServiceInitializationResponse(ServiceStatus::FAILURE,
                                                "Analytics Center Service not found");
    }
    // With automatic loading off the start succeeds at once: no catalogue update, no download and
    // no preload.
    if (!settings->AutoLoadAtInit()) co_return ServiceInitializationResponse::Success();
    if (settings->GetAllAssetsToLoad(false).empty())
        co_return ServiceInitializationResponse::Success();
    // The catalogue comes first so that the size query and the download below work from the
    // updated one.
    const CatalogUpdate update = co_await TryUpdateCatalogs();
    if (!update.success)
        co_return ServiceInitializationResponse(ServiceStatus::FAILURE,
                                                "Catalog update failed: " + update.details);
    const ServiceInitializationResponse downloaded = co_await DownloadDefaultBundles();
    if (downloaded.Status() != ServiceStatus::SUCCESS) co_return downloaded;
    // Runs last, once the mandatory content is on the device. A preload error is not turned into a
    // response here; it leaves this coroutine as an exception.
    co_await PreloadAssetsByLabel();
    co_return ServiceInitializationResponse::Success();
}

engine::Task<AddressableCDN::CatalogUpdate> AddressableCDN::TryUpdateCatalogs() {
    OnlineCheckerService* checker = OnlineChecker();
    // Being offline, or having no checker, counts as success: the update is skipped and the start
    // goes on with the catalogue already held.
    if (!checker || !co_await checker->IsOnline()) co_return CatalogUpdate{true, ""};
    // Shared with the log listener, so the watch stays alive as long as either the listener or
    // this coroutine still holds it.
    auto watch = std::make_shared<CatalogFailureWatch>();
    const int sink =
        engine::Log::AddSink([watch](const engine::LogEntry& entry) { watch->Hear(entry); });
    // Removes the listener on every way out, including an exception from one of the awaits below;
    // otherwise it would keep hearing errors after the update ended.
    struct RemoveSink {
        int id;
        ~RemoveSink() { engine::Log::RemoveSink(id); }
    } remove{sink};
    // The listener is already in place, so a matching error logged during the check fails the
    // update even when no ids come back.
    const std::vector<std::string> ids = co_await engine::Content::CheckForCatalogUpdates();
    if (!ids.empty()) co_await engine::Content::UpdateCatalogs(ids);
    // Declared after `remove` and so destroyed before it: the mutex is free again by the time the
    // listener is removed.
    std::lock_guard lock(watch->mutex);
    co_return CatalogUpdate{!watch->failed, watch->details};
}

engine::Task<ServiceInitializationResponse> AddressableCDN::DownloadDefaultBundles() {
    AddressableCDNSettings* settings = Settings();
    const std::vector<engine::AssetReference> mandatory =
        settings->GetMandatoryDownloadAssets(true);
    // Measured before the transfer, because the store reports the bytes still missing and would
    // count less afterwards. The member holds -1 until a size is set.
    _mandatoryDownloadSize = co_await CalculateMandatoryDownloadSizeAsync(mandatory);
    float timer = SecondsSinceStart();
    std::string failure;
    // Turns a failed download into a FAILURE response that `AsyncInit` passes on, unlike
    // `DownloadOptionalAssets`, which raises its error to the caller.
    try {
        StartAnalyticsDownloadBundles(_mandatoryDownloadSize, timer);
        co_await DownloadBundles(GetAssetsToDownload(mandatory, settings->MandatoryLabelToLoad()));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure.empty()) {
        EndAnalyticsDownloadBundles(true, _mandatoryDownloadSize, timer);
        co_return ServiceInitializationResponse::Success();
    }
    EndAnalyticsDownloadBundles(false, _mandatoryDownloadSize, timer);
    ZemLog::Error(LOG_EMITTER,
                  "[DownloadDefaultBundles] Failed to download mandatory assets: " + failure);
    co_return ServiceInitializationResponse(ServiceStatus::FAILURE,
                                            "Failed to download mandatory assets: " + failure);
}

engine::Task<int64_t> AddressableCDN::CalculateMandatoryDownloadSizeAsync(
    std::vector<engine::AssetReference> references) {
    // The store measures at once, from what is on the device: no frame is waited for.
    co_return engine::Content::DownloadSize(
        GetAssetsToDownload(references, Settings()->MandatoryLabelToLoad()));
}

// Addresses and labels end up in one list of plain keys. Order is kept and duplicates are not
// removed.
std::vector<std::string> AddressableCDN::GetAssetsToDownload(
    const std::vector<engine::AssetReference>& references,
    const std::vector<engine::AssetLabelReference>& labels) {
    std::vector<std::string> keys;
    for (const engine::AssetReference& reference : references) keys.push_back(reference.address);
    for (const engine::AssetLabelReference& label : labels) keys.push_back(label.labelString);
    return keys;
}

void AddressableCDN::StartAnalyticsDownloadBundles(int64_t downloadSize, float& timer) {
    timer = SecondsSinceStart() - timer;
    AnalyticsParameters parameters;
    parameters["elapsed_time"] = timer;
    // A size of 0 or less sends the skip event without size fields. Only the event differs: the
    // callers still go on to `DownloadBundles`.
    if (downloadSize > 0) {
        parameters["total_size"] = downloadSize;
        // The float conversion rounds large sizes, for example 16777217 bytes to 16777216, so the
        // readable text is approximate; `total_size` is passed without that conversion.
        parameters["total_size_human"] = ByteUtility::ByteToString(float(downloadSize));
        if (auto* analytics = Analytics())
            analytics->SendEvent("start_download_cdn_bundles", 1, &parameters);
    } else if (auto* analytics = Analytics()) {
        analytics->SendEvent("skip_download_cdn_bundles", 1, &parameters);
    }
}

void AddressableCDN::EndAnalyticsDownloadBundles(bool success, int64_t totalDownloadSize,
                                                 float& timer) {
    timer = SecondsSinceStart() - timer;
    AnalyticsParameters parameters;
    parameters["elapsed_time"] = timer;
    parameters["total_size"] = totalDownloadSize;
    parameters["total_size_human"] = ByteUtility::ByteToString(float(totalDownloadSize));
    parameters["success"] = success;
    if (auto* analytics = Analytics())
        analytics->SendEvent("end_download_cdn_bundles", 1, &parameters);
}

// ---- preloads -------------------------------------------------------------------------------

engine::Task<void> AddressableCDN::PreloadAssetsByLabel() {
    std::string failure;
    bool first = true;
    for (const engine::AssetLabelReference& label : Settings()->GetPreloadLabels()) {
        // Skipped before `first` is consumed, so an empty label costs no frame.
        if (label.labelString.empty()) continue;
        // One label a frame, so that a long list does not hold up the loading screen; the
        // first loads at once, and nothing waits after the last.
        if (!std::exchange(first, false)) co_await engine::NextFrame{};
        PreloadedLabel& slot = _preloadedLabelHandles[label.labelString];
        // Clears what an earlier preload left, so that a repeated run replaces the assets and does
        // not append duplicates.
        slot = PreloadedLabel{};
        try {
            for (const std::string& address : engine::Content::AddressesOf(label.labelString)) {
                // An address that yields null is left out, and the label can still succeed.
                if (engine::Object* asset = engine::Content::LoadAsset(address))
                    slot.assets.emplace_back(asset);
            }
            // Reached only when no address threw. After an error the assets loaded so far stay in
            // the slot, but `GetPreloadedAddressables` returns null for it.
            slot.succeeded = true;
        } catch (const std::exception& error) {
            // Remembers the first error and carries on with the remaining labels. If B of A, B and
            // C throws, A and C are still loaded and B's error is raised at the end.
            if (failure.empty()) failure = error.what();
        }
    }
    if (!failure.empty()) throw engine::ContentError(failure);
}

bool AddressableCDN::IsLabelPreloaded(const std::string& label) const {
    // An entry exists from the moment a label's turn comes, so this is also true for a label whose
    // load failed; `GetPreloadedAddressables` tells the two apart.
    return _preloadedLabelHandles.contains(label);
}

const std::vector<engine::Ref<engine::Object>>* AddressableCDN::GetPreloadedAddressables(
    const std::string& label) const {
    const auto found = _preloadedLabelHandles.find(label);
    if (found == _preloadedLabelHandles.end() || !found->second.succeeded) return nullptr;
    // Points into the table, so the vector changes under the caller when the same label is
    // preloaded again.
    return &found->second.assets;
}

// ---- tracked downloads ----------------------------------------------------------------------

engine::Task<void> AddressableCDN::DownloadBundles(std::vector<std::string> keys) {
    // A new id for each call lets two downloads of the same keys be tracked and released
    // separately.
    const std::string id = engine::Guid::NewGuid().ToString();
    // The permit is held while the download is registered, not during the transfer, so several
    // downloads can run side by side.
    co_await _downloadStateSemaphore.Wait();
    engine::Ref<engine::ContentDownload> handle;
    try {
        // Must be set before the monitor starts, since its loop runs only while this flag is true.
        _isDownloadingAssets = true;
        handle = engine::Content::DownloadDependencies(keys, true);
        _activeDownloadHandles[id] = handle;
    } catch (...) {
        // Another download may still be in the table; the flag then has to stay up for its
        // monitor.
        if (_activeDownloadHandles.empty()) _isDownloadingAssets = false;
        _downloadStateSemaphore.Release();
        throw;
    }
    _downloadStateSemaphore.Release();

    // The error is carried out of the handler because C++ does not allow `co_await` inside a catch
    // block, and the cleanup below has to wait for the semaphore.
    std::exception_ptr failure;
    try {
        const engine::Task<void> download = handle->Completion();
        const engine::Task<void> monitor = ConnectionMonitor(id, handle);
        // Gives the index of the task that ended first: 0 for the transfer, 1 for the monitor.
        const size_t first = co_await engine::WhenAny({download, monitor});
        // A handle released from outside ends its download at once; that is the cut the
        // monitor reports, not a failure of the transfer.
        const bool released = download.IsFaulted() && [&] {
            try {
                download.Result();
            } catch (const std::exception& error) {
                // Compares the characters of the message, since a release is recognised by its
                // text alone.
                return std::string_view(error.what()) == engine::ContentDownload::ReleasedError;
            }
            return false;
        }();
        // Handles a transfer that ended by itself: without a fault it falls through to the
        // cleanup, with one it raises the reason together with the keys.
        if (first == 0 && !released) {
            if (download.IsFaulted()) {
                std::string reason = "Unknown";
                try {
                    download.Result();
                } catch (const std::exception& error) {
                    reason = error.what();
                }
                throw engine::ContentError(
                    fmt::format("Failed to download dependencies for {} (ID: {}): {}", Joined(keys),
                                id, reason));
            }
        } else {
            if (!released) monitor.Result();  // a lost connection raises here
            // Not reached when the monitor raised, since its exception goes straight to the
            // handler below. `ReleaseHandle` releases the handle again if its id is still in the
            // table, so this path relies on a repeated release being accepted.
            if (handle) handle->Release();
            Settings()->ClearCache();
            engine::Log::Error("Connection was cut before the downloading finished for " + id);
            throw engine::ContentError("Failed to download " + id);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike, before the error is passed on, so the entry and the
    // flag are settled when the caller hears of it.
    co_await ReleaseHandle(id);
    if (failure) std::rethrow_exception(failure);
}

engine::Task<void> AddressableCDN::ReleaseHandle(std::string downloadId) {
    co_await _downloadStateSemaphore.Wait();
    // The id may already be gone when `ReleaseAllActiveDownloads` emptied the table first; only
    // the flag is then brought up to date.
    if (const auto found = _activeDownloadHandles.find(downloadId);
        found != _activeDownloadHandles.end()) {
        if (found->second) found->second->Release();
        _activeDownloadHandles.erase(found);
    }
    if (_activeDownloadHandles.empty()) _isDownloadingAssets = false;
    _downloadStateSemaphore.Release();
}

// Polls progress about every 3 seconds and raises only when a stall coincides with being offline.
// A stall while online just starts a new count. The handle is taken by value, so the coroutine
// holds its own reference across its waits.
engine::Task<void> AddressableCDN::ConnectionMonitor(std::string downloadId,
                                                     engine::Ref<engine::ContentDownload> handle) {
    float last = 0;
    int stuck = 0;
    while (_isDownloadingAssets && handle) {
        const float progress = handle->PercentComplete();
        // Compares with the last recorded progress, not the previous poll, so slow movement adds
        // up. From 0.5, polls of 0.5004 and 0.5008 count as stuck, and 0.5012 resets the count.
        if (std::fabs(progress - last) < 0.001f) {
            // True at the fourth poll in a row without movement. A transfer stuck at 0 from the
            // start is polled at about 0, 3, 6 and 9 seconds, so the connection is first checked
            // after about 9.
            if (++stuck > 3) {
                OnlineCheckerService* checker = OnlineChecker();
                if (checker && !co_await checker->IsOnline())
                    throw engine::ContentError("Download stuck and connection lost for " +
                                               downloadId);
                stuck = 0;
            }
        } else {
            stuck = 0;
            last = progress;
        }
        // Tested again because the download may have ended during the online check, and before the
        // delay so that a finished one does not cost another 3 seconds.
        if (!_isDownloadingAssets || !handle || handle->IsDone()) break;
        co_await engine::Delay(std::chrono::milliseconds(3000));
    }
}

std::vector<engine::Ref<engine::ContentDownload>> AddressableCDN::GetActiveDownloadHandles() const {
    std::vector<engine::Ref<engine::ContentDownload>> handles;
    for (const auto& [id, handle] : _activeDownloadHandles) handles.push_back(handle);
    return handles;
}

engine::Task<void> AddressableCDN::ReleaseAllActiveDownloads() {
    // Holding the permit keeps `ReleaseHandle` from erasing entries while the loop walks the
    // table. Each interrupted `DownloadBundles` then fails with its own error.
    co_await _downloadStateSemaphore.Wait();
    for (auto& [id, handle] : _activeDownloadHandles) {
        if (handle) handle->Release();
    }
    _activeDownloadHandles.clear();
    _isDownloadingAssets = false;
    _downloadStateSemaphore.Release();
}

// ---- sizes, the optional download and the cache ---------------------------------------------

namespace {
constexpr std::string_view kReferencesSizeFailure =
    "[GetBundleDownloadSizeCoroutine] Failed to get download size for ";
}

int64_t AddressableCDN::SizeNow(const std::vector<std::string>& keys,
                                std::string_view failureText) {
    try {
        return engine::Content::DownloadSize(keys);
    } catch (const std::exception& error) {
        // Logged as the failed query it is, then raised: a size that cannot be known is not 0.
        ZemLog::Error(LOG_EMITTER,
                      std::string(failureText) + Joined(keys) + " with exception: " + error.what());
        // Rethrows the original exception with its type intact.
        throw;
    }
}

// Takes its arguments by value because it suspends before using them; references to the callers'
// temporaries would dangle by the next frame.
engine::Task<int64_t> AddressableCDN::SizeOf(std::vector<std::string> keys,
                                             std::string failureText) {
    co_await engine::NextFrame{};
    co_return SizeNow(keys, failureText);
}

int64_t AddressableCDN::DownloadSizeNow(const engine::AssetReference& reference) {
    return SizeNow({reference.address}, kReferencesSizeFailure);
}

engine::Task<int64_t> AddressableCDN::GetDownloadSize(
    std::vector<engine::AssetReference> references) {
    // Not a coroutine itself: the keys are built at once and handed to `SizeOf`, so nothing refers
    // to `references` after the return.
    return SizeOf(GetAssetsToDownload(references, {}), std::string(kReferencesSizeFailure));
}

engine::Task<int64_t> AddressableCDN::GetDownloadSize(
    std::vector<engine::AssetLabelReference> labels) {
    return SizeOf(GetAssetsToDownload({}, labels),
                  "[GetDownloadSize] Failed to get download size for labels ");
}

engine::Task<int64_t> AddressableCDN::GetDownloadSize(engine::AssetReference reference) {
    return GetDownloadSize(std::vector<engine::AssetReference>{std::move(reference)});
}

engine::Task<int64_t> AddressableCDN::GetMandatoryBundleSizeAsync() {
    // Covers the references alone, without the mandatory labels that
    // `CalculateMandatoryDownloadSizeAsync` adds, and leaves `_mandatoryDownloadSize` unchanged.
    return GetDownloadSize(Settings()->GetMandatoryDownloadAssets(false));
}

engine::Task<void> AddressableCDN::DownloadOptionalAssets() {
    AddressableCDNSettings* settings = Settings();
    const std::vector<engine::AssetReference> optional = settings->GetOptionalDownloadAssets(true);
    // Both size queries stand outside the try block, so a failing one goes straight to the caller
    // and no analytics event is sent.
    int64_t size = co_await GetDownloadSize(optional);
    size += co_await GetDownloadSize(settings->OptionalLabelToLoad());
    float timer = SecondsSinceStart();
    std::string failure;
    try {
        StartAnalyticsDownloadBundles(size, timer);
        co_await DownloadBundles(GetAssetsToDownload(optional, settings->OptionalLabelToLoad()));
        EndAnalyticsDownloadBundles(true, size, timer);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure.empty()) co_return;
    EndAnalyticsDownloadBundles(false, size, timer);
    ZemLog::Error(LOG_EMITTER, "Failed to download optional assets: " + failure);
    throw engine::ContentError("Failed to download optional assets: " + failure);
}

void AddressableCDN::ClearAllCachedAssetsAndUnloadThem() const {
    Settings()->ClearAllCachedAssetsAndUnloadThem();
}
void AddressableCDN::ClearAllCachedAssets() const { Settings()->ClearAllCachedAssets(); }
void AddressableCDN::ClearCache() const { Settings()->ClearCache(); }
void AddressableCDN::ClearCache(const std::vector<engine::AssetReference>& references) const {
    Settings()->ClearCache(&references);
}

std::map<std::string, std::string>& AddressableCDN::AssetReferencesNames() {
    static std::map<std::string, std::string> _assetReferencesNames;
    return _assetReferencesNames;
}

std::string AddressableCDN::GetAssetReferenceNameSync(const engine::AssetReference& reference) {
    // Uses `find` so that a lookup adds no entry; a reference without a registered name is shown
    // by its address.
    const auto found = AssetReferencesNames().find(reference.address);
    return found == AssetReferencesNames().end() ? reference.address : found->second;
}

REGISTER_TYPE(AddressableCDN, pellwick::services::Service) {
    // The registered name is spelled out here, so renaming the C++ class does not change it.
    type.FullName("AddressablesCDN.AddressableCDN")
        .Interface<pellwick::services::IServiceWithDependencies>()
        .Interface<pellwick::services::IServiceTimeoutOverride>();
}

}  // namespace game::addressables_cdn
