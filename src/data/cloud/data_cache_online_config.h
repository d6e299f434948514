#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/remote_settings/module_urls.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace pellwick::data {

/// The default rule of the merge of the back end's player data into the device's.
enum class OnlineDataAuthorityType : int32_t {
    CLIENT_AUTHORITY = 0,  // a value present on the device wins
    SERVER_AUTHORITY = 1,  // the back end's value wins
};

/// The merge rule of one key.
enum class OverrideAuthorityType : int32_t {
    CLIENT_AUTHORITY = 0,
    SERVER_AUTHORITY = 1,
    CUSTOM_AUTHORITY = 2,  // the entry's comparer decides
};

/// Decides, for one key, whether the back end's text replaces the device's. A data asset; the
/// game supplies its own.
class AKeyComparer : public engine::Object {
public:
    virtual bool ShouldKeepRemote(const std::optional<std::string>& local,
                                  const std::string& remote) const = 0;

protected:
    AKeyComparer() = default;
};

/// The merge rule of one key, as the settings list them.
struct KeyComparerEntry {
    KeyComparerEntry() = default;
    KeyComparerEntry(std::string key, OverrideAuthorityType rule,
                     engine::Ref<AKeyComparer> comparer = {}, bool readOnly = false)
        : Key(std::move(key)), AuthorityOverride(rule), Comparer(comparer), IsReadOnly(readOnly) {}

    /// Equal when both the authority rule and the comparer instance match.
    bool IsSame(const KeyComparerEntry& other) const {
        return AuthorityOverride == other.AuthorityOverride && Comparer == other.Comparer;
    }

    std::string Key;
    OverrideAuthorityType AuthorityOverride = OverrideAuthorityType::CLIENT_AUTHORITY;
    engine::Ref<AKeyComparer> Comparer;
    /// Flags a key as server-owned; nothing enforces it on the client.
    bool IsReadOnly = false;
};

/// The settings of the cloud data cache ("PellwickServices/AccountProgression/OnlineDataCache").
class DataCacheOnlineConfig : public backend::remote_settings::OverridableRemoteScriptableObject {
public:
    /// The asset, loaded once and kept; null (logged) while it is missing.
    static DataCacheOnlineConfig* Instance();

    const std::string* OverridableUrl() const override;

    bool OfflineMode() const { return _offlineMode; }
    bool FetchOnlineDataAtStart() const { return _fetchOnlineDataAtStart; }
    bool UploadDataAfterUnfocus() const { return _uploadDataAfterUnfocus; }
    int DebounceWindowMs() const { return _debounceWindowMs; }
    int DebounceMaxDelayMs() const { return _debounceMaxDelayMs; }
    bool IgnoreInventory() const { return _ignoreInventory; }
    OnlineDataAuthorityType AuthorityType() const { return _authorityType; }
    const std::vector<KeyComparerEntry>& GameKeyComparers() const { return _gameKeyComparers; }
    /// The first entry for the key, or null.
    const KeyComparerEntry* FindComparer(std::string_view key) const;

    bool _offlineMode = false;
    bool _fetchOnlineDataAtStart = true;
    bool _uploadDataAfterUnfocus = true;
    int _debounceWindowMs = 15000;
    int _debounceMaxDelayMs = 30000;
    /// Asks the back end to leave out the inventory when the device already holds it.
    bool _ignoreInventory = false;
    OnlineDataAuthorityType _authorityType = OnlineDataAuthorityType::CLIENT_AUTHORITY;
    std::vector<KeyComparerEntry> _gameKeyComparers;
};

}  // namespace pellwick::data
