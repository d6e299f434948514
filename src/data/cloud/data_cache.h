#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cloud/player_data_records.h"
#include "data/data_cache_local.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}
namespace pellwick::backend::login {
class ZemLogin;
}

namespace pellwick::data {

class DataCacheAPIClient;
class DataCacheController;
class DataCacheDebug;
class DataCachePatcher;
class DataCacheOnlineConfig;

/// Where the game keeps the player's progress. Values of several types are stored by key on
/// the device, through `DataCacheLocal`, and mirrored to the player's data on the back end.
///
/// A setter writes locally and answers whether the value changed; with `saveOnline` (and online
/// saving on) a changed key is marked dirty and uploaded with every other changed key after a
/// quiet period, or at once with `saveNow`, on a focus change and at quit. The start fetches the
/// back end's data, merges it into the device's under the settings' rules and applies the
/// server patches delivered with it. Reads never touch the back end.
///
/// A service of the framework, started after `DataCacheLocal`, the first-session detection, the
/// login and the online checker, without a time-out. Main thread only.
class DataCache : public services::Service,
                  public services::IServiceWithDependencies,
                  public services::IServiceTimeoutOverride {
public:
    template <class K, class V>
    using Dictionary = DataCacheLocal::Dictionary<K, V>;

    DataCache();
    ~DataCache() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    // Reading. The long, float and text getters also find a value in the form the merge of the
    // back end's data stored it (an int or float preference, or a file text).
    bool HasDataKey(std::string_view key);
    int GetInt(std::string_view key, int fallback = 0);
    int64_t GetLong(std::string_view key, int64_t fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0);
    bool GetBool(std::string_view key, bool fallback = false);
    std::optional<std::string> GetStringFromFile(std::string_view key,
                                                 std::optional<std::string> fallback = {});
    template <class T>
    std::shared_ptr<T> GetObject(std::string_view key, std::shared_ptr<T> fallback = nullptr,
                                 bool wrapInCacheObject = true) {
        return Local().GetObject<T>(key, std::move(fallback), wrapInCacheObject);
    }
    template <class K, class V>
    std::shared_ptr<Dictionary<K, V>> GetDictionary(
        std::string_view key, std::shared_ptr<Dictionary<K, V>> fallback = nullptr) {
        return Local().GetDictionary<K, V>(key, std::move(fallback));
    }

    // Writing. Each answers whether the stored value changed; only a change is marked.
    bool SetInt(std::string_view key, int value, bool saveOnline = false, bool saveNow = false);
    /// Makes ahead the room that the first write of the scalar `key`, and its marking for the
    /// upload, take: for a key written in a frame that must not allocate (a race's finish).
    /// Changes no value and marks nothing.
    void MakeRoomForScalar(std::string_view key);
    /// The same for a key stored as a file text (a free text, record, list or dictionary):
    /// its text is read into memory ahead, or the room of its first text is kept, so that a
    /// write that compares with it reads no file. Changes no value and marks nothing.
    void MakeRoomForText(std::string_view key, size_t textRoom = 64);
    bool SetBool(std::string_view key, bool value, bool saveOnline = false, bool saveNow = false);
    bool SetFloat(std::string_view key, float value, bool saveOnline = false, bool saveNow = false);
    bool SetLong(std::string_view key, int64_t value, bool saveOnline = false,
                 bool saveNow = false);
    bool SetStringInFile(std::string_view key, std::string_view value, bool saveOnline = false,
                         bool saveNow = false);
    template <class T>
    bool SetObject(std::string_view key, std::shared_ptr<T> value, bool saveOnline = false,
                   bool wrapInCacheObject = true, bool saveNow = false) {
        const bool wrote = Local().SetObject<T>(key, std::move(value), wrapInCacheObject);
        if (wrote && saveOnline) MarkDirty(key, DirtyKey::FILE_STORAGE_STRING, saveNow);
        return wrote;
    }
    template <class K, class V>
    bool SetDictionary(std::string_view key, std::shared_ptr<Dictionary<K, V>> dictionary,
                       bool saveOnline = false, bool saveNow = false) {
        const bool wrote = Local().SetDictionary<K, V>(key, std::move(dictionary));
        if (wrote && saveOnline) MarkDirty(key, DirtyKey::FILE_STORAGE_STRING, saveNow);
        return wrote;
    }
    /// Removes the key locally and, unless skipped, from the back end with the next upload.
    /// False when the device had no such key.
    bool DeleteKey(std::string_view key, bool skipOnlineDeletion = false, bool saveNow = false);

    bool OfflineMode() const;
    /// Whether the fetch of the last start succeeded.
    bool WasAbleToFetchData() const { return _wasAbleToFetchData; }
    /// Fetches the back end's data and merges it; false offline or on failure.
    engine::Task<bool> FetchData();
    /// The device had no progression at start while the back end had the player's data.
    bool IsReinstall() const;
    /// Writes the local store to disk now; uploads nothing. True when everything set before the
    /// call is on disk.
    bool Save();
    /// Has the local store written on the disk worker and answers at once, for values that
    /// nothing reports as stored; uploads nothing.
    void SaveSoon();
    /// Writes the local store on the disk worker; the task ends once it is written.
    engine::Task<void> SaveAsync();
    /// Writes the local store to disk, then uploads the changed keys now (or joins the upload
    /// in flight).
    engine::Task<void> SaveAndUpload();
    /// Deletes the player's data on the back end (online) and, unless kept, every local value
    /// with what the live stores hold in memory and have yet to write or upload. False when
    /// the back end could not be reached or refused.
    engine::Task<bool> DeleteCurrentAccount(bool keepLocalData = false);

    // Server patches (see `DataCachePatcher`); without a patcher (offline) none, and nothing.
    std::vector<ServerPatch> GetNonAcknowledgedPatches();
    void AcknowledgePatch(const ServerPatch& patch);

    // Snapshots of the whole local store. The login's own keys are never in one, and a restore
    // keeps the device's login.
    /// {"items":[{"data_key":...,"data":...}]} of every stored key.
    std::string GetSnapshot();
    /// Replaces the local store by the snapshot; marks nothing. Throws engine::JsonError, with
    /// nothing deleted, for a text that is not a JSON object.
    void RestoreFromSnapshot(std::string_view snapshot);
    /// Keeps the text as "DataCacheLocalSnapshot.json" in the saves, then restores it.
    void ForceReloadFromSnapshot(std::string_view snapshot);

    /// The controller of the last online start, or null (offline, or not started).
    DataCacheController* Controller() const;

    /// Uses these collaborators instead of the registered services (tests).
    void UseServices(DataCacheLocal* local, backend::login::ZemLogin* login,
                     backend::connectivity::OnlineCheckerService* onlineChecker,
                     std::optional<bool> isFirstSession = {});

    /// The keys whose presence tells that the device holds progression.
    static constexpr const char* LEGACY_KEYS_KEY = "OnlineDataCache_Keys";
    static constexpr const char* SNAPSHOT_FILE = "DataCacheLocalSnapshot.json";

private:
    DataCacheLocal& Local();
    void MarkDirty(std::string_view key, int type, bool saveNow);
    bool HasLocalDataKeys();
    bool ShouldFailIfDataNotFetched();
    /// Writes one snapshot value into the kind of storage its form calls for.
    void ProcessDataOverride(const std::string& key, const std::string& value);
    void Listen(bool on);
    void SaveOnUnfocus(bool focused);
    void SaveOnQuit();
    void OnDestroyed() override;

    engine::Ref<DataCacheLocal> _dataCacheLocal;
    std::optional<bool> _isFirstSession;
    engine::Ref<backend::connectivity::OnlineCheckerService> _onlineChecker;
    engine::Ref<backend::login::ZemLogin> _zemLogin;
    engine::Ref<DataCacheAPIClient> _apiClient;
    engine::Ref<DataCacheController> _dataCacheController;
    std::unique_ptr<DataCachePatcher> _dataCachePatcher;
    bool _isLocalProgressionDataEmpty = false;
    engine::Ref<DataCacheDebug> _debug;
    bool _wasAbleToFetchData = false;
    bool _listening = false;
    // Collaborators given by a test, kept across starts.
    bool _servicesGiven = false;
};

/// The package's version text; nothing reads it.
struct DatacacheVersion {
    static constexpr const char* Version = "8.6.0-preview-develop.6";
};

}  // namespace pellwick::data
