/*
 * Gives access to the cloud cache's settings asset and describes it, its merge rules and their
 * enums to the type registry. Instance loads the asset on first use, and FindComparer then looks
 * up the rule of a single key in the list the asset carries. The registrations tie the names used
 * in the data to the members, so a member and its name string must change with care.
 */
#include "data/cloud/data_cache_online_config.h"

#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::data {

DataCacheOnlineConfig* DataCacheOnlineConfig::Instance() {
    static engine::Ref<DataCacheOnlineConfig> _instance;
    // A found asset is kept for later calls. While the reference is empty, each call tries the
    // load again.
    if (!_instance) {
        _instance = services::ConfigGetter::GetConfigOrCreateInEditor<DataCacheOnlineConfig>(
            "PellwickServices/AccountProgression", "OnlineDataCache");
    }
    return _instance.Get();
}

// Points into the module URLs instead of copying, so the result must not outlive them. Null means
// that no module URLs are set.
const std::string* DataCacheOnlineConfig::OverridableUrl() const {
    if (!moduleUrls) return nullptr;
    return &moduleUrls->data_cache;
}

// Keys are compared exactly, case included, and the first match wins, so a second entry for the
// same key has no effect here. The pointer goes into the vector and is no longer valid once the
// list is changed.
const KeyComparerEntry* DataCacheOnlineConfig::FindComparer(std::string_view key) const {
    for (const KeyComparerEntry& entry : _gameKeyComparers) {
        if (entry.Key == key) return &entry;
    }
    return nullptr;
}

REGISTER_TYPE(OnlineDataAuthorityType) {
    type.FullName("Pellwick.DataCacheNS.OnlineDataAuthorityType")
        .Value("CLIENT_AUTHORITY", OnlineDataAuthorityType::CLIENT_AUTHORITY)
        .Value("SERVER_AUTHORITY", OnlineDataAuthorityType::SERVER_AUTHORITY);
}
REGISTER_TYPE(OverrideAuthorityType) {
    type.FullName("Pellwick.DataCacheNS.OverrideAuthorityType")
        .Value("CLIENT_AUTHORITY", OverrideAuthorityType::CLIENT_AUTHORITY)
        .Value("SERVER_AUTHORITY", OverrideAuthorityType::SERVER_AUTHORITY)
        .Value("CUSTOM_AUTHORITY", OverrideAuthorityType::CUSTOM_AUTHORITY);
}
REGISTER_TYPE(AKeyComparer, engine::Object) { type.FullName("Pellwick.DataCacheNS.AKeyComparer"); }
// The comparer may be left out because only CUSTOM_AUTHORITY needs one to decide.
REGISTER_TYPE(KeyComparerEntry) {
    type.FullName("Pellwick.DataCacheNS.KeyComparerEntry")
        .Field("Key", &KeyComparerEntry::Key)
        .Field("AuthorityOverride", &KeyComparerEntry::AuthorityOverride)
        .Field("Comparer", &KeyComparerEntry::Comparer, engine::Optional)
        .Field("IsReadOnly", &KeyComparerEntry::IsReadOnly);
}
// OnEnable is not declared in this class but inherited, and it is registered to run after the
// fields are read.
REGISTER_TYPE(DataCacheOnlineConfig, backend::remote_settings::OverridableRemoteScriptableObject) {
    type.FullName("Pellwick.DataCacheNS.DataCacheOnlineConfig")
        .Field("_offlineMode", &DataCacheOnlineConfig::_offlineMode)
        .Field("_fetchOnlineDataAtStart", &DataCacheOnlineConfig::_fetchOnlineDataAtStart)
        .Field("_uploadDataAfterUnfocus", &DataCacheOnlineConfig::_uploadDataAfterUnfocus)
        .Field("_debounceWindowMs", &DataCacheOnlineConfig::_debounceWindowMs)
        .Field("_debounceMaxDelayMs", &DataCacheOnlineConfig::_debounceMaxDelayMs)
        .Field("_ignoreInventory", &DataCacheOnlineConfig::_ignoreInventory)
        .Field("_authorityType", &DataCacheOnlineConfig::_authorityType)
        .Field("_gameKeyComparers", &DataCacheOnlineConfig::_gameKeyComparers)
        .AfterRead(&DataCacheOnlineConfig::OnEnable);
}

}  // namespace pellwick::data
