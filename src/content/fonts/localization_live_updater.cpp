/*
 * Brings the text table and the font table to the remote section's time, from the kept file when
 * it is current and from the network otherwise. AsyncInit reads the section, clears the imported
 * terms and runs UpdateTables, which starts the stale downloads together and then imports the
 * tables in turn. A downloaded table goes to disk in a task held in _keeping, and its version
 * preference is set only after the write, so a matching version vouches for the file. ResetService
 * empties the versions and raises _resets, so that a write still under way cannot claim its file.
 */
#include "content/fonts/localization_live_updater.h"

#include "backend/remote_settings/remote_settings_service.h"
#include "core/data/data_downloader.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/async/workers.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "engine/text/terms.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {

using pellwick::backend::remote_settings::RemoteSettingsService;
using pellwick::logging::ZemLog;
using pellwick::services::ServiceInitializationResponse;
using pellwick::services::ServicesManager;

namespace {

std::filesystem::path CacheFile(const std::string& fileName) {
    return engine::DataFolder::Path() / LocalizationLiveUpdater::CacheFolderName() / fileName;
}

}  // namespace

std::vector<pellwick::services::ServiceClass> LocalizationLiveUpdater::GetDependencyClasses() {
    return {&engine::TypeOf<RemoteSettingsService>(),
            &engine::TypeOf<pellwick::data::DataCacheLocal>(),
            &engine::TypeOf<pellwick::data::date::OnlineDateService>()};
}

pellwick::data::DataCacheLocal* LocalizationLiveUpdater::DataCacheLocal() {
    // A lookup that finds nothing leaves the pointer null, so the next call looks again; callers
    // must handle null.
    if (!_dataCacheLocal)
        _dataCacheLocal = ServicesManager::Instance().GetService<pellwick::data::DataCacheLocal>();
    return _dataCacheLocal;
}

engine::Task<ServiceInitializationResponse> LocalizationLiveUpdater::AsyncInit() {
    if (!_remoteSettingsService)
        _remoteSettingsService = ServicesManager::Instance().GetService<RemoteSettingsService>();
    // A missing settings service ends the start with an exception. The Failure answer below is
    // left for a table update that caught one.
    if (!_remoteSettingsService) throw std::runtime_error("the remote settings have not started");
    _localizationData = _remoteSettingsService->GetConfig<gamedata::LocalizationData>();
    // This has to come before the updates, since it would otherwise wipe the terms they import.
    ClearCacheData();
    co_return co_await UpdateTables(_localizationData.localization)
        ? ServiceInitializationResponse::Success()
        : ServiceInitializationResponse::Failure();
}

engine::Task<bool> LocalizationLiveUpdater::UpdateTables(gamedata::LocalizationParams section) {
    const int64_t remoteTime = section.LastUpdateTimestamp();
    // Drops downloads that an earlier run started but never took. Left here, an entry under the
    // same address would be handed out as this run's table.
    _startedDownloads.clear();
    StartDownloadIfStale(CACHED_VERSION, remoteTime, section.CsvUrl());
    StartDownloadIfStale(CACHED_VERSION_FONT, remoteTime, section.FontUrl());
    const bool texts =
        co_await TryUpdateTranslation(CACHED_VERSION, remoteTime, section.Category(),
                                      section.CsvUrl(), LAST_UPDATE_KEY, CSV_FILENAME);
    // Attempted whatever the text table's outcome.
    const bool fonts =
        co_await TryUpdateTranslation(CACHED_VERSION_FONT, remoteTime, FONTS, section.FontUrl(),
                                      LAST_UPDATE_KEY_FONT, CSV_FILENAME_FONT);
    // Both results are already awaited, so the && skips no work.
    co_return texts&& fonts;
}

void LocalizationLiveUpdater::StartDownloadIfStale(const std::string& cachedVersionKey,
                                                   int64_t remoteTime, const std::string& url) {
    // Time 0 publishes no table; an empty address is refused by the update itself.
    if (remoteTime == 0 || url.empty() || _startedDownloads.contains(url)) return;
    // Versions are kept as decimal text: "1700" matches time 1700, while the empty string left by
    // a reset matches no time. If the version matches but the file is gone or empty, nothing
    // starts here and TryUpdateTranslation downloads in its turn.
    if (engine::Preferences::GetString(cachedVersionKey) == std::to_string(remoteTime)) return;
    _startedDownloads.emplace(url, TryDownloadCSV(url));
}

engine::Task<std::optional<std::string>> LocalizationLiveUpdater::TakeDownload(
    const std::string& url) {
    const auto started = _startedDownloads.find(url);
    if (started == _startedDownloads.end()) return TryDownloadCSV(url);
    // The task is moved out before the erase, which destroys the map entry. A started download
    // therefore serves one caller, and a second request for the same address begins a new one.
    engine::Task<std::optional<std::string>> download = std::move(started->second);
    _startedDownloads.erase(started);
    return download;
}

void LocalizationLiveUpdater::ResetService() {
    // SetLocalizationCache compares this count before and after its write, so a table still being
    // written now does not get its version set again.
    ++_resets;
    if (auto* store = DataCacheLocal()) {
        for (const char* key : {LAST_UPDATE_KEY, LAST_UPDATE_KEY_FONT})
            store->SetObject(key, std::make_shared<int64_t>(0), true);
    }
    // The versions are emptied before the files are deleted. If a delete fails, the file left
    // behind no longer counts as current.
    for (const char* key : {CACHED_VERSION, CACHED_VERSION_FONT})
        engine::Preferences::SetString(key, "");
    engine::Preferences::Save();
    for (const char* file : {CSV_FILENAME, CSV_FILENAME_FONT}) {
        // Each file has its own try, so a failure on the first does not keep the second from being
        // deleted.
        try {
            engine::Files::Delete(CacheFile(file));
        } catch (const engine::FileError& error) {
            ZemLog::Error(LOG_EMITTER, error.what());
        }
    }
}

bool LocalizationLiveUpdater::NeedsToUpdateLocalization(int64_t remoteTime,
                                                        const std::string& key) {
    auto* store = DataCacheLocal();
    // Without a store the saved time also counts as 0, so remote time 0 answers false and 1700
    // answers true.
    const auto stored = store ? store->GetObject<int64_t>(key, nullptr, true) : nullptr;
    return (stored ? *stored : 0) != remoteTime;
}

// The address is taken by value because the coroutine may outlive the caller's string while it
// waits for the network.
engine::Task<std::optional<std::string>> LocalizationLiveUpdater::TryDownloadCSV(std::string url) {
    if (url.empty()) {
        ZemLog::Error(LOG_EMITTER, "Invalid url for localization file");
        co_return std::nullopt;
    }
    DownloadFileResultData result = co_await DataDownloader::DownloadFileResult(url);
    if (result.status != engine::WebResult::Success) {
        ZemLog::Error(LOG_EMITTER, "Unable to download localization file");
        co_return std::nullopt;
    }
    co_return std::move(result.content);
}

void LocalizationLiveUpdater::ClearCacheData() { engine::Terms::ClearImported(); }

bool LocalizationLiveUpdater::TryImportLocalization(const std::string& category,
                                                    const std::string& csv) {
    // The import answers with an error text, and an empty one means success.
    const std::string error = engine::Terms::ImportCsv(csv, category);
    if (error.empty()) return true;
    ZemLog::Error(LOG_EMITTER, "Error while importing csv: " + error);
    return false;
}

engine::Task<bool> LocalizationLiveUpdater::TryUpdateTranslation(
    std::string cachedVersionKey, int64_t remoteTime, std::string category, std::string url,
    std::string lastUpdateKey, std::string fileName) {
    try {
        // Read even when the version is out of date, because an older table is the fallback if the
        // download brings nothing usable.
        const std::string cached = ReadCache(fileName);
        const bool cacheIsCurrent =
            engine::Preferences::GetString(cachedVersionKey) == std::to_string(remoteTime);
        // Remembers that the kept table was already tried, so a table that failed to import is not
        // imported a second time further down.
        bool triedCache = false;
        if (cacheIsCurrent && !cached.empty()) {
            triedCache = true;
            // A current table that does not import falls through to the download instead of ending
            // the update.
            if (TryImportLocalization(category, cached)) co_return true;
        }
        // Time 0: the section publishes no table, so whatever is kept serves.
        if (remoteTime == 0) {
            // With a stored version of "1699" and time 0 the table was not current above, so it is
            // imported here. Its result does not change the answer.
            if (!triedCache && !cached.empty()) TryImportLocalization(category, cached);
            co_return true;
        }
        if (const auto downloaded = co_await TakeDownload(url)) {
            if (TryImportLocalization(category, *downloaded)) {
                // This time records the import, while the version preference records the file on
                // disk. Only the preference decides above whether the kept table is current.
                if (auto* store = DataCacheLocal())
                    store->SetObject(lastUpdateKey, std::make_shared<int64_t>(remoteTime), true);
                // Finished writes are dropped so the list does not grow with each update;
                // KeepTable has already logged their failures.
                std::erase_if(_keeping, [](const auto& write) { return write.IsCompleted(); });
                _keeping.push_back(KeepTable(fileName, cachedVersionKey, remoteTime, *downloaded));
                co_return true;
            }
        }
        // Nothing new that imports: the table kept from an earlier version still serves.
        if (!triedCache && !cached.empty()) TryImportLocalization(category, cached);
        // A failed download or a rejected table still answers true. Only an exception makes the
        // update answer false.
        co_return true;
    } catch (const std::exception& error) {
        ZemLog::Error("Failed to update localization", error.what());
        co_return false;
    }
}

engine::Task<void> LocalizationLiveUpdater::SetLocalizationCache(std::string fileName,
                                                                 std::string cachedVersionKey,
                                                                 int64_t lastUpdateTime,
                                                                 std::string csv) {
    const uint64_t resets = _resets;
    co_await engine::Workers::Run<void>(engine::WorkerPool::Disk,
                                        [file = CacheFile(fileName), csv = std::move(csv)] {
                                            engine::Files::WriteAtomic(file, csv);
                                        });
    // A reset meanwhile forgot the table: its file stays unclaimed, and the next start downloads.
    if (resets != _resets) co_return;
    engine::Preferences::SetString(cachedVersionKey, std::to_string(lastUpdateTime));
    engine::Preferences::SaveSoon();
}

// Catching here keeps one failed write from throwing into TablesKept, which would then stop
// waiting for the others.
engine::Task<void> LocalizationLiveUpdater::KeepTable(std::string fileName,
                                                      std::string cachedVersionKey,
                                                      int64_t lastUpdateTime, std::string csv) {
    try {
        co_await SetLocalizationCache(std::move(fileName), std::move(cachedVersionKey),
                                      lastUpdateTime, std::move(csv));
    } catch (const std::exception& error) {
        ZemLog::Error("Failed to update localization", error.what());
    }
}

engine::Task<void> LocalizationLiveUpdater::TablesKept() {
    // The list is moved to a local because an update may push to _keeping while this waits, which
    // would upset the loop. Writes added in that time are not waited for by this call.
    const std::vector<engine::Task<void>> writes = std::move(_keeping);
    _keeping.clear();
    for (const engine::Task<void>& write : writes) co_await write;
}

std::string LocalizationLiveUpdater::ReadCache(const std::string& fileName) const {
    // A file that cannot be read gives an empty string, so callers treat a missing table and an
    // empty one alike.
    return engine::Files::Read(CacheFile(fileName)).value_or(std::string());
}

std::string LocalizationLiveUpdater::LocalizationCache() const { return ReadCache(CSV_FILENAME); }

std::string LocalizationLiveUpdater::LocalizationCacheFont() const {
    return ReadCache(CSV_FILENAME_FONT);
}

REGISTER_TYPE(LocalizationLiveUpdater, pellwick::services::Service) {
    type.Interface<pellwick::services::IServiceWithDependencies>();
}

}  // namespace game
