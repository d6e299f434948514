#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/networking/zem_api_v2_client.h"
#include "data/cloud/player_data_records.h"
#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/base/spare_entries.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}
namespace pellwick::backend::login {
class ZemLogin;
}

namespace pellwick::data {

class DataCacheLocal;
class DebouncedProcessor;
struct KeyComparerEntry;

/// The client of the back end's player-data routes. Every request carries the player's bearer
/// token; a failure throws `backend::apiv2::ApiV2Exception` with the server's message.
class DataCacheAPIClient : public backend::apiv2::ZemApiV2Client {
public:
    DataCacheAPIClient(DataCacheLocal& local, int timeoutSeconds);
    std::string Name() const override { return "DataCacheAPIClient"; }

    /// The base address of the player-data routes, read for every request.
    static const std::string& BaseUrl();

    /// Makes ahead what an upload's first send would make: its request, with room for a body
    /// of `bodyRoom` bytes and the player's token, and the reader of its answer.
    void PrepareUpload(size_t bodyRoom);

    engine::Task<GetPlayerDataResponse> GetPlayerData();
    engine::Task<UpsertPlayerDataResponse> UpsertPlayerData(UpsertPlayerDataParams params);
    /// The same for the parameters' JSON text, written by the caller and read before the call
    /// returns.
    engine::Task<UpsertPlayerDataResponse> UpsertPlayerDataJson(std::string_view json);
    engine::Task<DeletePlayerDataResponse> DeletePlayerData();

private:
    /// The upload's address, made again only when the base address changes.
    const std::string& BulkUrl();

    engine::Ref<DataCacheLocal> _dataCacheLocal;
    std::string _bulkUrl;
};

/// Keeps the player's data in step with the back end: the list of dirty keys and its debounced
/// upload, the fetch and merge at start, and the deletion of the account.
///
/// The dirty list is put in the store under "OnlineDataCache.DirtyKeys" at the end of the frame of
/// a change (or at once when the store saves, is reset or the controller goes) and read back by a
/// new controller, so keys changed offline, before a crash or before a reload are still
/// uploaded. One key has one entry, with the type of its latest marking. At most one upload is
/// in flight. Owned by the data cache, which makes a new one at every online start. Main thread.
class DataCacheController : public engine::Object {
public:
    static constexpr const char* DIRTY_KEYS_CACHE_KEY = "OnlineDataCache.DirtyKeys";

    DataCacheController(DataCacheLocal& local, backend::connectivity::OnlineCheckerService* online,
                        backend::login::ZemLogin* login, DataCacheAPIClient& client);
    ~DataCacheController() override;

    /// Marks the key and requests an upload (now with `saveNow`); after the upload in flight
    /// ends the key is marked again, since that upload may have missed its change.
    engine::Task<void> SetDirty(std::string key, int type, bool saveNow);
    /// The same, waiting only when an upload is in flight: a key already marked, or one marked
    /// before and uploaded since, is marked without allocating.
    void MarkDirty(std::string_view key, int type, bool saveNow);
    /// Makes ahead the room a first marking of `key` takes; marks nothing.
    void MakeRoomFor(std::string_view key);
    /// Uploads now, or joins the upload in flight.
    engine::Task<void> SaveNow();
    /// Fetches the back end's data and merges it into the device's; false offline, without a
    /// login, for a malformed answer or on failure.
    engine::Task<bool> FetchData();
    /// Deletes the player's data on the back end (unless offline mode), then the local data
    /// unless kept, and the dirty list with it.
    engine::Task<bool> DeleteCurrentAccount(bool offlineMode, bool keepLocalData = false);
    /// Stops a pending quiet-period wait.
    void Dispose();
    /// Makes the room the next upload needs: the upload often lands in a race, whose frames
    /// must not allocate. The body is written once for the keys dirty now and given twice its
    /// room, and the client makes its request; it follows the markings at the end of their
    /// frames. Called once the start has merged the back end's data.
    void PrepareUpload();

    /// Forgets every dirty key, in memory and on disk.
    void ClearDirtyKeys();
    const std::vector<DirtyKey>& DirtyKeys() const { return _dirtyKeys; }
    DebouncedProcessor& Processor() { return *_saveDebouncedProcessor; }

    /// Whether the back end's text for a key replaces the device's, for a value read as `type`.
    bool MustKeepRemoteData(std::string_view key, const std::optional<std::string>& remote,
                            int type, const KeyComparerEntry* entry);

    /// The last successful fetch found no items.
    bool HasEmptyRemoteData = false;

private:
    void AddDirtyKeyIfNotExists(std::string_view key, int type, bool saveNow);
    /// Makes the room keys new to the controller take (index entries, key texts, the stored
    /// list's entries) until each holds its count again.
    void TopUpSpareRoom();
    /// Forgets the marks and keeps their room: the keys stay in the index without a place, and
    /// their texts wait in `_spareKeys` for the next markings.
    void ForgetDirtyKeys();
    /// Marks the list for the store at the end of the frame.
    void SaveDirtyKeys();
    /// Puts the list in the store now when it changed since.
    void StoreDirtyKeys();
    void LoadDirtyKeys();
    void OnDestroyed() override;
    void RequestUpload(bool now);
    engine::Task<void> PerformSaveAction();
    engine::Task<bool> PerformSave();
    std::optional<std::string> ValueText(const DirtyKey& dirty);
    /// Makes room for an upload of twice the keys dirty now and twice their body; allocates
    /// nothing while they fit.
    void MakeRoom();
    /// Cuts the parts around the items from what the registry writes for no items, again when
    /// the application's entity changes; false when that text has no item list.
    bool CutBodyParts();
    /// The upload's body for the dirty keys, written as `engine::ToJson` writes their
    /// `UpsertPlayerDataParams`: each value read into kept room rather than copied into a list.
    const std::string& UploadBody();
    /// Reads the dirty key's value into `_item`; false for a key the store no longer holds.
    bool ReadValue(const DirtyKey& dirty);
    void ProcessDataMerge(const StoredDataItem& item);

    engine::Ref<DataCacheLocal> _dataCacheLocal;
    engine::Ref<backend::connectivity::OnlineCheckerService> _onlineChecker;
    engine::Ref<backend::login::ZemLogin> _zemLogin;
    engine::Ref<DataCacheAPIClient> _apiClient;
    engine::Ref<DebouncedProcessor> _saveDebouncedProcessor;
    std::vector<DirtyKey> _dirtyKeys;
    // A key's place in `_dirtyKeys`, or `kNotDirty` for a key marked before and uploaded since.
    using Index =
        std::unordered_map<std::string, size_t, engine::OrderedHash<std::string>, std::equal_to<>>;
    Index _dirtyIndex;
    std::vector<DirtyKey> _spareKeys;
    // Entries of the index with room for a key's name, taken by keys marked for the first time.
    engine::SpareEntries<Index> _spareIndex{64};
    static constexpr size_t kNotDirty = size_t(-1);
    bool _dirtyKeysChanged = false;
    bool _storeScheduled = false;
    bool _dryRun = false;  // an upload started meanwhile ends at once, sending nothing
    bool _roomMade = false;
    // The upload's room: one item written at a time, the parts around the items, the size of
    // the last body.
    DataItem _item;
    std::string _bodyHead;
    std::string _bodyTail;
    std::string _bodyEntityId;
    std::string _body;
    size_t _longestValue = 0;  // the longest value and key texts an upload has written
    size_t _longestKey = 0;
    // The list stored once no key is dirty, shared by every store of it: an upload's end
    // stores no new one.
    std::shared_ptr<std::vector<DirtyKey>> _noDirtyKeys;
    // The last list of dirty keys stored, written over for the next store while only the store
    // and this controller hold it.
    std::shared_ptr<std::vector<DirtyKey>> _storedKeys;
    // Entries of the stored list beyond the keys dirty now, kept with their texts' room.
    std::vector<DirtyKey> _storedSpare;
};

/// How a value text of the player's data is stored on the device, told from its form.
struct ValueForm {
    enum class Kind { Int, Long, Float, Text };
    /// 12 and -3 are ints, beyond the int range longs; 2.5 and 1E-05 floats; 2.0, 1E+20 and
    /// every other text are texts. `wholeOrHuge` marks a number that is a text because it has
    /// no fraction or does not fit a float.
    static ValueForm Of(std::string_view text);

    Kind kind = Kind::Text;
    int64_t integer = 0;
    double real = 0;
    bool wholeOrHuge = false;
};

}  // namespace pellwick::data
