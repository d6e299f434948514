#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "gamedata/game_data_loader.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}
namespace pellwick::backend::remote_settings {
class RemoteSettingsService;
}

namespace game {

/// Fills the game's texts at start-up from the tables published on the content server: the
/// text table and the font table that the remote section "localization" names. A table is
/// downloaded when its time differs from the one stored on the device and is kept in a local
/// file; when no download arrives, the kept table is imported. A service of the process; main
/// thread only.
class LocalizationLiveUpdater : public pellwick::services::Service,
                                public pellwick::services::IServiceWithDependencies {
public:
    static constexpr const char* LOG_EMITTER = "LocalizationLiveUpdater";
    static constexpr const char* FONTS = "Fonts";
    static constexpr const char* LAST_UPDATE_KEY = "last_update_localization";
    static constexpr const char* LAST_UPDATE_KEY_FONT = "last_update_localization_font";
    static constexpr const char* CSV_FILENAME = "LingoLocalData.csv";
    static constexpr const char* CSV_FILENAME_FONT = "LingoLocalDataFont.csv";
    static constexpr const char* CACHED_VERSION = "LingoCSVCachedVersion";
    static constexpr const char* CACHED_VERSION_FONT = "LingoCSVCachedVersionFont";

    std::vector<pellwick::services::ServiceClass> GetDependencyClasses() override;
    /// Reads the section, empties the downloaded texts and updates both tables (UpdateTables).
    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    /// Updates the text table, then the font table, and answers whether both updates held. A
    /// table whose kept file is not of the section's time is certain to be downloaded, so both
    /// such downloads are under way together from the start; each table is still imported and
    /// kept in its turn, the text table first.
    engine::Task<bool> UpdateTables(gamedata::LocalizationParams section);
    /// Forgets both kept tables, so that the next start downloads them.
    void ResetService() override;
    /// Uses these collaborators instead of looking them up (tests).
    void UseServices(pellwick::data::DataCacheLocal* store,
                     pellwick::backend::remote_settings::RemoteSettingsService* remote) {
        _dataCacheLocal = store;
        _remoteSettingsService = remote;
    }

    /// True when the remote timestamp is not the one saved under `key` (none saved counts as 0).
    bool NeedsToUpdateLocalization(int64_t remoteTime, const std::string& key);
    /// The table at the address, or none (logged) when it cannot be downloaded.
    engine::Task<std::optional<std::string>> TryDownloadCSV(std::string url);
    /// Empties the downloaded texts.
    void ClearCacheData();
    bool TryImportLocalization(const std::string& category, const std::string& csv);
    /// Brings one table up to date: imports the kept table when it is current, else downloads
    /// it. A downloaded table that imports is kept (SetLocalizationCache) behind the answer: the
    /// texts serve as soon as they are imported, and nothing of this run reads the file. A table
    /// that cannot be kept is logged and still serves; the next start downloads it again.
    engine::Task<bool> TryUpdateTranslation(std::string cachedVersionKey, int64_t remoteTime,
                                            std::string category, std::string url,
                                            std::string lastUpdateKey, std::string fileName);
    /// Keeps the table in its file, written on the disk worker, then its time as the cached
    /// version; the task ends once the file is on disk and fails with the write's error. The
    /// version is saved behind the frame, after the file: a kill leaves at worst an old version
    /// beside a new table, which the next start downloads again.
    engine::Task<void> SetLocalizationCache(std::string fileName, std::string cachedVersionKey,
                                            int64_t lastUpdateTime, std::string csv);
    /// Ends once every table downloaded so far is kept, or its failure logged.
    engine::Task<void> TablesKept();
    /// The kept text table, empty when there is none.
    std::string LocalizationCache() const;
    std::string LocalizationCacheFont() const;

    /// The folder of the kept tables, inside the data folder.
    static std::string CacheFolderName() { return "Localization"; }

private:
    REFLECT(LocalizationLiveUpdater);

    pellwick::data::DataCacheLocal* DataCacheLocal();
    std::string ReadCache(const std::string& fileName) const;
    /// Starts the download of the table at `url` now when its kept version is not `remoteTime`,
    /// for the update of that table to take.
    void StartDownloadIfStale(const std::string& cachedVersionKey, int64_t remoteTime,
                              const std::string& url);
    /// The download of `url` started earlier, or a new one.
    engine::Task<std::optional<std::string>> TakeDownload(const std::string& url);
    /// SetLocalizationCache, its failure logged.
    engine::Task<void> KeepTable(std::string fileName, std::string cachedVersionKey,
                                 int64_t lastUpdateTime, std::string csv);

    pellwick::data::DataCacheLocal* _dataCacheLocal = nullptr;
    pellwick::backend::remote_settings::RemoteSettingsService* _remoteSettingsService = nullptr;
    gamedata::LocalizationData _localizationData;
    // Downloads started before their table's update, by address.
    std::map<std::string, engine::Task<std::optional<std::string>>> _startedDownloads;
    // The tables on their way to the disk, oldest first.
    std::vector<engine::Task<void>> _keeping;
    // Counts the resets: a table written across one is not claimed as kept.
    uint64_t _resets = 0;
};

}  // namespace game
