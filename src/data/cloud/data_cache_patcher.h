#pragma once

#include <string>
#include <vector>

#include "data/cloud/data_cache_online_config.h"
#include "data/cloud/player_data_records.h"
#include "engine/object/ref.h"

namespace pellwick::data {

class DataCacheLocal;
class DataCacheController;

/// Applies the corrections the back end places in the player's data: every start applies, in
/// time order, the patches not applied yet on this account, and uploads the corrected keys and
/// the list of applied ids. Separately, the game lists the patches the player has not
/// acknowledged and acknowledges them. Made by each online start of the data cache. Main thread.
class DataCachePatcher {
public:
    static constexpr const char* SERVER_PATCHES_CACHE_KEY = "OnlineDataCache.ServerPatches";
    static constexpr const char* CLIENT_APPLIED_PATCHES_CACHE_KEY =
        "OnlineDataCache.ClientAppliedPatches";
    static constexpr const char* CLIENT_ACKNOWLEDGED_PATCHES_KEY =
        "OnlineDataCache.ClientAcknowledgedPatches";

    DataCachePatcher(DataCacheLocal& local, DataCacheController& controller);

    /// Applies the pending patches; a patch always wins over the device's value.
    void ApplyPatches();
    /// The stored patches not acknowledged yet, applied or not, in stored order.
    std::vector<ServerPatch> GetNonAcknowledgedPatches();
    /// Adds the patch's id to the acknowledged list (again, when it is there) and marks the list
    /// for upload.
    void AcknowledgePatch(const ServerPatch& patch);

private:
    std::vector<ServerPatch> StoredPatches();
    std::vector<std::string> StoredIds(const char* key);
    void ApplyItem(const DataItem& item);
    void Mark(const std::string& key, int type);

    engine::Ref<DataCacheLocal> _dataCacheLocal;
    engine::Ref<DataCacheController> _dataCacheController;
};

/// Names a key the client must take from the back end and never change.
class ADataCacheReadOnlyKeySpecifier {
public:
    virtual ~ADataCacheReadOnlyKeySpecifier() = default;
    virtual KeyComparerEntry GetReadOnlyKey() const = 0;
};

/// The patch list is the back end's: it wins the merge and is read-only.
class ServerPatchKeyAuthority : public ADataCacheReadOnlyKeySpecifier {
public:
    KeyComparerEntry GetReadOnlyKey() const override {
        return KeyComparerEntry(DataCachePatcher::SERVER_PATCHES_CACHE_KEY,
                                OverrideAuthorityType::SERVER_AUTHORITY, {}, true);
    }
};

}  // namespace pellwick::data
